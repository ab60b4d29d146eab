#pragma once
// One button of the top bar's skill panel, one per skill kind (0 double gold, 1 ice, 2 fire,
// 3 super shot, 4 net burst). It shows the kind's picture, the uses left (the record's
// skillCount) and a radial overlay that sweeps away while the skill cools down.
//
// A press spends one use. Kinds 0, 3 and 4 start at once (the start handler runs at touch began
// and the end handler when the cooldown has run out); ice and fire are aimed: a range circle
// follows the finger and the effect lands where the finger is lifted.
//
//   auto* b = new SkillButton(kind);
//   b->autorelease();
//   b->setStartCallback(bar, ENGINE_SEL_SENDER(GameTopLayer::propStartCallback));
//   b->setEndCallback(bar, ENGINE_SEL_SENDER(GameTopLayer::propEndCallback));
//
// The handlers receive the button as their argument. The handler targets are not retained (the
// top bar owns its buttons). While on the running scene the button is a data-change listener and
// a swallowing targeted touch handler of priority -1; it leaves both when it leaves the scene.
// A button at scale 0 (the closed panel) can never be hit.
#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "record/DataChangeListener.h"

namespace engine {
class LabelBMFont;
class ProgressTimer;
class Sprite;
class SpriteFrame;
}  // namespace engine

class GameStage;

class SkillButton : public engine::Node, public engine::TargetedTouchDelegate, public DataChangeListener {
 public:
  static constexpr int kKindCount = 5;
  static constexpr int kTouchPriority = -1;
  static constexpr float kRangeTurnTime = 4.0f;
  // Tag of the overlay's sweep.
  static constexpr int kCoolActionTag = 0x5C01;

  explicit SkillButton(int kind);
  ~SkillButton() override;

  // Per-kind constants; 0 for a kind out of range.
  static float cooldownOf(int kind);
  static bool isAimed(int kind);
  static int rangeOf(int kind);

  void setStartCallback(engine::RefCounted* target, engine::SelSender handler);
  void setEndCallback(engine::RefCounted* target, engine::SelSender handler);
  // Where an aimed skill lands (the game scene, handed on by the top bar; null: nowhere). Not
  // retained.
  void setStage(GameStage* s) { stage = s; }
  void timeStartCallback();
  void timeEndCallback();

  void initDisplayStyle();
  void datachangeHandler() override;
  void setCount(int n);
  void resetSkill(int kind);
  engine::Size getBtnSize() const;

  void onEnter() override;
  void onExit() override;

  bool touchBegan(engine::Touch* touch) override;
  void touchMoved(engine::Touch* touch) override;
  void touchEnded(engine::Touch* touch) override;
  void touchCancelled(engine::Touch* touch) override;

  int getKind() const { return kind; }
  bool isTouching() const { return touching; }
  bool isCooling() const { return cooling; }
  bool isDisabled() const { return disabled; }
  engine::Sprite* getIcon() const { return icon.get(); }
  engine::Sprite* getRangeSprite() const { return rangeSprite.get(); }
  engine::ProgressTimer* getCoolOverlay() const { return coolOverlay.get(); }
  engine::LabelBMFont* getCountLabel() const { return countLabel.get(); }
  engine::SpriteFrame* getNormalFrame() const { return normalFrame.get(); }
  engine::SpriteFrame* getDisabledFrame() const { return disabledFrame.get(); }

 private:
  void takeFrames();
  void startCooldown();
  void spendOne();
  void dropRangeSprite();

  int kind;
  engine::RefPtr<engine::Sprite> icon;
  engine::RefPtr<engine::Sprite> rangeSprite;
  engine::RefPtr<engine::ProgressTimer> coolOverlay;
  engine::RefPtr<engine::SpriteFrame> normalFrame;
  engine::RefPtr<engine::SpriteFrame> disabledFrame;
  engine::RefPtr<engine::LabelBMFont> countLabel;
  bool touching = false;
  bool cooling = false;
  bool disabled = false;
  engine::Rect touchRect;
  engine::RefCounted* startTarget = nullptr;
  engine::SelSender startHandler = nullptr;
  engine::RefCounted* endTarget = nullptr;
  engine::SelSender endHandler = nullptr;
  GameStage* stage = nullptr;
};
