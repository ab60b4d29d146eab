#pragma once
// The bottom bar of the game scene: the player's hand on the cannon.
//
// It owns the current weapon and turns every field touch nobody else took into a shot; a touch
// on the cannon opens a fan of the five weapon kinds around it. It shows the seven-digit gold
// counter, the two level buttons, the power bar that fills towards a free super-weapon shot at
// 5000, the gold (store) and pause buttons, and answers the Back key.
//
//   stage->setOnceSuperWeapon();   // the game scene -> the one-shot super weapon is in place
//   stage->hindBar();              // the game scene -> moveOut(): the bar slides off the screen
//
// Touch: all touches of a gesture together (standard handling) at priority 0, so menus, panels
// and skill buttons take theirs first. Only the first touch of a touch-began set is used.
// The layer is a data-change listener of the player record while it is in the running scene
// (registered on enter, which refreshes it at once; removed on exit). A full power charge is
// taken after the round that announced it, never inside it.
//
// Its weapons fire through it (it is their WeaponField): bullets and beams go to the field world
// the scene hands it (none: they are dropped), the super weapon's power release comes back to it.
//
// Ownership: owned by the game scene (one extra reference in GameScene::bottomLayer). The layer
// keeps one extra reference to the weapon, the weapon menu, the power bar and the seven digit
// labels (all also its children) in RefPtr members.
#include <cstdint>
#include <string>
#include <vector>

#include "arms/Weapon.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "record/DataChangeListener.h"
#include "record/RecordLimits.h"
#include "ui/VTCountRoll.h"

class FieldWorld;
class GameStage;

namespace engine {
class LabelAtlas;
class Menu;
class MenuItem;
class ProgressTimer;
}  // namespace engine

class GameBottomLayer : public engine::Layer, public DataChangeListener, public WeaponField {
 public:
  ENGINE_CREATE_FUNC(GameBottomLayer)
  bool init() override;
  ~GameBottomLayer() override;

  // Where the weapons' shots land; not retained (the scene holds both layers).
  void setFieldWorld(FieldWorld* world) { fieldWorld = world; }
  // The game scene that slides the bars and leaves for the menu; not retained (null: those
  // requests are dropped).
  void setStage(GameStage* s) { stage = s; }
  // --- WeaponField ---
  void addBullet(int kind, int level, float x, float y, float rotation, float delay) override;
  void addLight(const engine::Vec2& start, float rotation) override;

  void onEnter() override;
  void onExit() override;

  // --- press handlers (menu call-backs) and the listener operation ---
  // Store button: opens the store, the bars slide away and come back when it closes. Ignored
  // while the fan is open or another panel is shown.
  virtual void goldCallback(engine::RefCounted* sender);
  // Pause button and the Back key (sender null). Ignored while the fan is open or another
  // panel (a store, the egg game) is shown.
  virtual void pauseCallback(engine::RefCounted* sender);
  // Toggles the weapon fan.
  virtual void btnWeaponCallback();
  // Weapon level + 1 / - 1 (round from 4 to 0 and back). Ignored while the fan is open.
  virtual void btnPluseCallback(engine::RefCounted* sender);
  virtual void btnReduceCallback(engine::RefCounted* sender);
  // A weapon choice button of the fan (its tag is the kind): that kind at level 0, fan closes.
  virtual void onWeaponCallback(engine::RefCounted* button);
  // Gold digits, owned weapons' sheets and buttons, the free super shot at full charge, the bar.
  void datachangeHandler() override;

  // Makes `kind` (0 to 4) the current weapon at `level`. The current kind again is a no-op
  // (the level is kept too).
  void setWeapon(int kind, int level);

  // Puts the one-shot super weapon in place (an open fan is closed first). Remembers the kind
  // and level to come back to; while the shot is loaded the fan cannot be opened.
  void setOnceSuperWeapon();
  // After the one-shot super weapon has fired: the previous weapon comes back 2 s later.
  void setWeaponBackAfterPowerRelease() override;
  bool isSuperShotLoaded() const { return superShotLoaded; }

  // The weapon fan.
  void showWeaponBtn();
  void hindWeaponBtn();
  void showWeaponEndCallback();
  void hindWeaponEndCallback();

  // Panel buttons and the end of a panel (store or pause).
  void onContinue(engine::RefCounted* panel);
  void onBackToMenu(engine::RefCounted* panel);
  void panelExitCallback();

  // The counter rolls to the player's gold (VTCountRoll: kGoldRollTime, eased, a new amount
  // mid-roll turns from what is shown); before the bar is on screen it shows the gold at once.
  // The counter shows the lowest seven decimal digits of the amount it shows.
  void resetGoldNums();

  // Slides to (0, -0.25 H) in 0.5 s with back-in easing / back to (0, 0) with back-out easing.
  void moveOut();
  void moveIn();

  // First touch of a touch-began set: the cannon toggles the fan, elsewhere the weapon fires.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  // An open store, pause panel or screenshot view is closed, else the game pauses.
  void onBackKey() override;

  // --- read access (game scene, tutorial, tests) ---
  Weapon* getWeapon() const { return weapon.get(); }
  int getWeaponKind() const { return weaponKind; }
  engine::LabelAtlas* getGoldDigit(int i) const {
    return i >= 0 && i < kGoldDigitCount ? goldDigits[i].get() : nullptr;
  }
  // The counter as shown, leftmost digit first ("0000300"); during a roll, the amount on its way.
  std::string getGoldText() const;
  // The amount the counter shows (all its digits) and whether it is still rolling to the gold.
  std::uint64_t getGoldShown() const { return goldRoll.shown(); }
  bool isGoldRolling() const { return goldRoll.rolling(); }
  bool isWeaponPanelOpen() const { return weaponPanelOpen; }
  bool isWeaponPanelMoving() const { return weaponPanelMoving; }
  engine::Menu* getWeaponMenu() const { return weaponMenu.get(); }
  const engine::Rect& getWeaponRect() const { return weaponRect; }
  engine::ProgressTimer* getPowerBar() const { return powerBar.get(); }
  int getPreviousWeaponKind() const { return previousWeaponKind; }
  int getPreviousWeaponLevel() const { return previousWeaponLevel; }

  static constexpr int kGoldDigitCount = 7;
  static constexpr float kGoldRollTime = VTCountRoll::kRollTime;
  static constexpr int kWeaponKindCount = 5;
  // Charge of the power bar that loads a free super-weapon shot.
  static constexpr int kFullPower = ::kFullPower;
  static constexpr float kInitialPowerPercent = 10.f;

  static constexpr float kSlideTime = 0.5f;
  static constexpr float kSlideOffset = -0.25f;  // of the window height
  static constexpr float kWeaponBackDelay = 2.0f;
  static constexpr float kWeaponPopTime = 0.8f;
  static constexpr float kWeaponStartScale = 0.2f;

  // Fan: button i moves in 0.5 + 0.05 i s to angle 10 + 40 i degrees on a circle of
  // 256/768 H around the cannon.
  static constexpr float kFanBaseTime = 0.5f;
  static constexpr float kFanStepTime = 0.05f;
  static constexpr float kFanBaseAngle = 10.f;
  static constexpr float kFanStepAngle = 40.f;
  static constexpr float kFanRadius = 256.f / 768.f;  // of the window height
  static constexpr float kFanSpin = 720.f;

  // Node tags.
  static constexpr int kDimLayerTag = 0xff11;
  static constexpr int kWeaponIconTag = 0xff12;
  static constexpr int kPanelTag = 0xff110;

  // Layout, fractions of the window size.
  static constexpr float kCannonX = 0.5f, kCannonY = 0.1f;
  static constexpr float kGoldButtonX = 0.0732421875f, kGoldButtonY = 0.078125f;
  static constexpr float kPauseButtonX = 0.9248046875f, kPauseButtonY = 0.065104164f;
  static constexpr float kPlusButtonX = 0.6171875f, kPlusButtonY = 0.0390625f;
  static constexpr float kReduceButtonX = 0.3828125f, kReduceButtonY = 0.0390625f;
  static constexpr float kGoldUnitsX = 0.32421875f, kGoldY = 0.0390625f;
  static constexpr float kPowerBarX = 0.76171875f, kPowerBarY = 0.0390625f;

 protected:
  GameBottomLayer();
  // The previous weapon comes back at the level it had.
  void setWeaponBackCallback();
  // A full charge (and no free shot loaded yet): the charge is emptied and the free shot loaded.
  void grantFullCharge();
  // Loads the owned weapons' sheets; the fan's buttons of owned kinds work and show their icons.
  void refreshWeaponButtons();
  // One frame of the gold counter's roll; unscheduled when it has arrived.
  void rollGold(float dt);
  // Writes the lowest seven decimal digits of `amount` into the counter.
  void showGold(std::uint64_t amount);
  // Builds `kind` at `level` in place of the current weapon, whatever the current kind.
  void replaceWeapon(int kind, int level);
  // Closes an open store, pause panel or screenshot view.
  void quitPanel(engine::Node* panel);
  // The steps of init, in this order: the gold, pause and level buttons; the folded weapon fan;
  // (the first cannon;) the seven-cell gold counter; the power bar.
  bool buildButtons(const engine::Size& win);
  bool buildWeaponFan(const engine::Size& win);
  bool buildGoldCounter(const engine::Size& win);
  bool buildPowerBar(const engine::Size& win);

  // Fields.
  FieldWorld* fieldWorld = nullptr;
  GameStage* stage = nullptr;
  engine::RefPtr<Weapon> weapon;
  int weaponKind = 0;
  engine::RefPtr<engine::LabelAtlas> goldDigits[kGoldDigitCount];  // index 0 = units
  VTCountRoll goldRoll{kGoldRollTime};                             // the amount the digits show
  bool weaponPanelOpen = false;
  bool weaponPanelMoving = false;
  engine::RefPtr<engine::Menu> weaponMenu;  // items tagged with their kind
  engine::Rect weaponRect;                  // the cannon's touch box, window coordinates
  engine::RefPtr<engine::ProgressTimer> powerBar;
  int previousWeaponKind = 0;
  int previousWeaponLevel = 0;
  bool superShotLoaded = false;
};
