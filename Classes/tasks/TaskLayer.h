#pragma once
// The left-hand column of the hunting screen: the task button with its task panel and the
// pulsing new-task tip, the speech bubble that announces task events, the golden-egg button
// with the number of eggs held, and the small level head shown while the top bar's title is
// folded away.
//
// Pays a completed task's reward: the gold as ten coin flights from beside the task button,
// the experience at once (saved, then announced). Owned by the game scene (one extra reference
// in GameScene::taskLayer).
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
class LabelTTF;
class LabelBMFont;
class LabelAtlas;
class MenuItemSprite;
}  // namespace engine
class GameStage;
class TaskPanel;

class TaskLayer : public engine::Layer {
 public:
  ENGINE_CREATE_FUNC(TaskLayer)
  bool init() override;
  ~TaskLayer() override;

  // The game scene that pays task rewards and golden-egg gold as flying coins; not retained
  // (null: the rewards are counted but no coins fly). Handed on to the golden-egg game.
  void setStage(GameStage* s) { stage = s; }

  // The task button: toggles the panel, stops the tip, shrinks the bubble.
  void menuCallback(engine::RefCounted* sender);
  // The task panel's events.
  void taskCreatedCallback();
  void taskCompletedCallback(engine::RefCounted* award);
  void taskFailedCallback();

  // The egg button: spends one egg and opens the golden-egg game; nothing without eggs (or when
  // no game can open). A game left with Back before an egg was picked gives the egg back.
  void onEgg(engine::RefCounted* sender);
  void giveEggBack();
  // One more golden egg counted in the record (no data-change announcement).
  void addAnEgg();
  void setSmallHeadVisible(bool visible);
  // Appends the boxes, in window points, of what the layer shows over the field: the task and egg
  // buttons, the task panel and the small head while shown, the bubble while it shows or is on
  // its way in or out, at its full size, and the spot of a reward's coins while they wait there.
  void coveredBoxes(std::vector<engine::Rect>& out) const;
  // The spot where a reward's ten coins wait before they fly: the reward point with its spread
  // and a coin's size around it.
  static engine::Rect rewardCoinsBox();
  bool isSmallHeadVisible() const { return smallHeadVisible; }

  // Slides to (-0.4 W, 0) in 0.5 s with back-in easing / back to (0, 0) with back-out easing.
  void moveOut();
  void moveIn();

  TaskPanel* getTaskPanel() const { return taskPanel; }
  engine::Sprite* getTaskTip() const { return taskTip; }
  engine::Sprite* getTaskHint() const { return taskHint; }
  engine::LabelTTF* getHintLabel() const { return hintLabel; }
  engine::LabelBMFont* getEggCountLabel() const { return eggCountLabel.get(); }
  engine::MenuItemSprite* getEggButton() const { return eggButton.get(); }
  engine::MenuItemSprite* getTaskButton() const { return taskButton; }
  engine::Sprite* getSmallHead() const { return smallHead.get(); }
  engine::LabelAtlas* getSmallHeadLevelLabel() const { return smallHeadLevelLabel.get(); }

  static constexpr float kSlideTime = 0.5f;
  static constexpr float kSlideOffset = -0.4f;  // of the window width
  // Design places as fractions of the window.
  static constexpr float kButtonX = 70.f / 1024.f;
  static constexpr float kTaskButtonY = 450.f / 768.f;
  static constexpr float kEggButtonY = 0.4557292f;
  static constexpr float kCoinX = 120.f / 1024.f;
  static constexpr float kCoinY = 0.5598958f;
  static constexpr int kRewardFlights = 10;
  // The reward's coins lie up to this far from the reward point either way.
  static constexpr float kRewardSpread = 50.f;

 protected:
  TaskLayer();
  // Grows the bubble, keeps it `stay` seconds, shrinks it.
  void popHint(const std::string& text, float stay);
  void refreshEggs();
  void rewardCoinsGone() { rewardCoinsWaiting = false; }

  TaskPanel* taskPanel = nullptr;
  engine::Sprite* taskTip = nullptr;
  engine::Sprite* taskHint = nullptr;
  engine::LabelTTF* hintLabel = nullptr;
  engine::RefPtr<engine::LabelBMFont> eggCountLabel;
  engine::RefPtr<engine::MenuItemSprite> eggButton;
  engine::MenuItemSprite* taskButton = nullptr;
  engine::RefPtr<engine::LabelAtlas> smallHeadLevelLabel;
  engine::RefPtr<engine::Sprite> smallHead;
  bool smallHeadVisible = false;
  bool rewardCoinsWaiting = false;
  GameStage* stage = nullptr;
};
