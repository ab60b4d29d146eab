#pragma once
// The top bar of the game scene: the level badge with the level title and the experience bar
// (and the level-up), the timer gold (6 gold every 60 s while the player holds under 200), the
// camera button, the props button that drops down the five skill buttons, the start and end
// effects of those skills, and the advert area: once advertising is on, the title folds away
// 60 s after it was shown and the host's banner appears in its place.
//
// Owned by the game scene (one extra reference in GameScene::topLayer). A data-change listener
// while it is on the running scene. All node fields are held in RefPtr members.
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Layer.h"
#include "record/DataChangeListener.h"

namespace engine {
class LabelAtlas;
class LabelBMFont;
class Menu;
class MenuItem;
class Node;
class ProgressTimer;
class Sprite;
}  // namespace engine

class GameStage;
class SkillButton;

class GameTopLayer : public engine::Layer, public DataChangeListener {
 public:
  ENGINE_CREATE_FUNC(GameTopLayer)
  bool init() override;
  ~GameTopLayer() override;

  void onEnter() override;
  void onExit() override;

  // Refreshes what the record's round changed, and celebrates a level-up the round settled.
  void datachangeHandler() override;

  // The game scene this bar asks for nets, coins, the super shot, the small head and the bars
  // (null: those requests are dropped). Handed on to the skill buttons. Not retained.
  void setStage(GameStage* stage);
  virtual void cameraCallback(engine::RefCounted* sender);
  // The props button: drops the skill panel down or folds it up; ignored while the button turns.
  virtual void propCallback(engine::RefCounted* sender);
  void movingPropBtnCallback(engine::Node* sender);

  // Handlers given to every skill button; the argument is the SkillButton.
  void propStartCallback(engine::RefCounted* button);
  void propEndCallback(engine::RefCounted* button);

  // Slides to (0, 0.25 H) in 0.5 s with back-in easing (closing an open skill panel first) /
  // back to (0, 0) with back-out easing while the title is shown again.
  void moveOut();
  void moveIn();

  // Timer gold: one tick a second.
  void actTimer(float dt);
  void resetTimer();

  // Title appearance and the experience bar's fill (one percent every 0.01 s).
  void showTitleBg();
  void showTitle(engine::Node* sender);
  void increaseExp(float dt);

  // The title folding away for the advert banner, and coming back on a level-up.
  void hideTitleBg();
  void setTitleCircleHide();
  void showAdBanner();
  void moveBackTitleCircle();
  void setTitleCircleVisible();

  // Experience needed at `level` for the next one: 200 L^2 + 500.
  static float expNeeded(int level);
  // `format` with its first integer conversion (%d or %i, with flags and width) replaced by
  // `value` and "%%" by "%"; any other conversion is kept as plain text.
  static std::string formatWithInt(const char* format, int value);

  static constexpr float kSlideTime = 0.5f;
  static constexpr float kSlideOffset = 0.25f;  // of the window height
  static constexpr int kCameraTag = 0xff01;
  static constexpr int kPropTag = 0xff02;
  static constexpr int kClockTag = 0xff04;
  static constexpr int kPanelTag = 0xff10;
  static constexpr int kScreenshotTag = 0xff110;
  static constexpr int kTimerStart = 60;
  static constexpr int kTimerGoldBelow = 200;
  static constexpr int kTimerCoinValue = 6;
  static constexpr int kLevelUpNets = 20;
  static constexpr int kNetBurstNets = 30;
  static constexpr float kTitleStay = 60.f;
  static constexpr float kPropTurnTime = 0.2f;
  static constexpr float kPropBusyWait = 0.6f;
  static constexpr float kButtonStep = 0.15f;
  // Tag of the countdown to the advert banner.
  static constexpr int kTitleFoldActionTag = 0x5D04;

  // For tests and the game scene.
  const engine::RefVector<SkillButton>& getSkillButtons() const { return skillButtons; }
  bool isPropBusy() const { return propBusy; }
  bool isPropPanelOpen() const { return propPanelOpen; }
  bool isTimerActive() const { return timerActive; }
  int getTimerSeconds() const { return timerSeconds; }
  int getExpFillPercent() const { return expFillPercent; }
  bool isExpFilling() const { return expFilling; }
  bool isTitleShown() const { return titleShown; }
  engine::ProgressTimer* getExpBar() const { return expBar.get(); }
  engine::LabelAtlas* getLevelLabel() const { return levelLabel.get(); }
  engine::LabelBMFont* getTitleLabel() const { return titleLabel.get(); }
  engine::LabelAtlas* getTimerLabel() const { return timerLabel.get(); }
  engine::Menu* getTopMenu() const { return topMenu.get(); }
  engine::Sprite* getTitleCircle() const { return titleCircle.get(); }
  engine::Sprite* getLevelNameBg() const { return levelNameBg.get(); }
  engine::Sprite* getLevelBg() const { return levelBg.get(); }
  engine::MenuItem* getPropButton() const;

 protected:
  GameTopLayer();

 private:
  void showLevel(int level);
  // The level badge flies back, the level-up sound, prompt and free nets.
  void celebrateLevelUp(int level);
  // The steps of init: camera and props buttons; the level badge with its title, experience bar
  // and number; the clock of the timer gold; the closed skill panel with its five buttons.
  bool buildButtons(const engine::Size& win);
  bool buildLevelBadge(const engine::Size& win);
  bool buildClock(const engine::Size& win);
  void buildSkillPanel(const engine::Vec2& propAt);

  engine::RefPtr<engine::ProgressTimer> expBar;
  engine::RefVector<SkillButton> skillButtons;
  bool propBusy = false;
  bool propPanelOpen = false;
  engine::RefPtr<engine::LabelAtlas> levelLabel;
  engine::RefPtr<engine::LabelBMFont> titleLabel;
  engine::RefPtr<engine::Menu> topMenu;
  engine::RefPtr<engine::LabelAtlas> timerLabel;
  engine::RefPtr<engine::Sprite> levelNameBg;
  engine::RefPtr<engine::Sprite> levelBg;
  engine::RefPtr<engine::Sprite> titleCircle;
  int timerSeconds = kTimerStart;
  bool timerActive = false;
  int expFillPercent = 0;
  bool expFilling = false;
  bool titleShown = true;
  bool bannerHidden = false;  // the banner was hidden when the bar first came on screen
  GameStage* stage = nullptr;
};
