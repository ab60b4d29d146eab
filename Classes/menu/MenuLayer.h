#pragma once
// The main menu: rippling water (or a still picture when the host says no), three flocks of
// birds that fly over again every 18 s, the title (four draggable glass bubbles in Chinese, the
// title picture otherwise), the bottom bar with Start, Store and the row of round buttons the
// host allows, the free-gold button when wall adverts are on, and the daily log-on bonus.
//
//   MenuLayer* menu = MenuLayer::create();
//   menu->setRouteHandler([](MenuLayer::Route r) { ... run the tutorial or the game ... });
//   menuScene->addChild(menu);
//
// Panels opened from the menu go into the running scene at z 5 with the tag
// VTExitableLayer::kPanelTag; their exit callback shows the banner (bar, buttons, title) again.
// The Back key closes the open panel, or opens the quit panel when none is open.
// Touch: one by one at priority -128, swallowing; a touch is claimed only when it made a ripple, so
// with ripples off the layer claims nothing. Its buttons and title bubbles (also at -128) register after
// it and so are offered every touch first; panels opened over it come first too.
//
// The scene switches the menu asks for (tutorial, game, help) go through the route handler its
// scene hands it; the menu itself only changes the record (needTutorial, mapIndex).
//
// Ownership: the scene owns the layer; the layer holds its button menu, bottom bar and moving
// birds (RefPtr); everything else is a child.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class Menu;
class MenuItem;
class Node;
class Sprite;
}  // namespace engine
class AnimalItem;
class Bubble;
class PgeRippleSprite;
class VTExitableLayer;

class MenuLayer : public engine::Layer {
 public:
  enum class Route {
    Tutorial,  // first Start on a new install
    Game,      // Start afterwards (the record's map is set)
    Help,      // the help button: the tutorial, returning to the menu
  };
  using RouteHandler = std::function<void(Route)>;

  ENGINE_CREATE_FUNC(MenuLayer)
  bool init() override;
  ~MenuLayer() override;

  void setRouteHandler(RouteHandler handler) { routeHandler = std::move(handler); }

  void startGameCallback(engine::RefCounted* sender);
  void aidCallback(engine::RefCounted* sender);
  void storeCallback(engine::RefCounted* sender);
  void achieveCallback(engine::RefCounted* sender);
  void settingCallback(engine::RefCounted* sender);
  void leaderboardCallback(engine::RefCounted* sender);
  void shareCallback(engine::RefCounted* sender);
  void moregameCallback(engine::RefCounted* sender);
  void rateCallback(engine::RefCounted* sender);
  void aboutUsCallback(engine::RefCounted* sender);
  void switchUserCallback(engine::RefCounted* sender);
  void gameCenterCallback(engine::RefCounted* sender);

  void continueLogOn(float dt);
  void showBanner();
  void hideBanner();
  void createAnimals();
  void animalTimer(float dt);
  void animationTimer(float dt);
  void moveCallback(engine::Node* bird);
  void rippleTimer(float dt);

  // Adds a panel opened from the menu to the running scene (z 5, kPanelTag) with showBanner as
  // its exit callback; hides the banner first unless `overBanner`.
  void openPanel(VTExitableLayer* panel, bool overBanner = false);

  void onBackKey() override;
  bool touchBegan(engine::Touch* touch) override;
  void touchMoved(engine::Touch* touch) override;

  // --- read access (tests) ---
  engine::Menu* getMainMenu() const { return mainMenu.get(); }
  engine::Menu* getFreeGoldMenu() const { return freeGoldMenu; }
  engine::Sprite* getBottomBar() const { return bottomBar.get(); }
  engine::Node* getBackground() const { return background; }
  PgeRippleSprite* getRippleBackground() const;
  // The button of index 0..9, null when not shown.
  engine::MenuItem* getButton(int index) const;
  const std::vector<engine::RefPtr<AnimalItem>>& getMovingBirds() const { return movingBirds; }
  float getTitleScale() const { return titleScale; }

  // Button tags: kButtonTagBase + index.
  static constexpr int kTouchPriority = -128;
  static constexpr int kButtonTagBase = 0xFF200;
  static constexpr int kButtonCount = 10;
  static constexpr int kBubbleTagBase = 65360;
  static constexpr int kTitleTag = 65376;
  static constexpr int kPanelZOrder = 5;
  static constexpr int kQuitZOrder = 1;
  static constexpr int kStartMapIndex = 2;
  static constexpr int64_t kRippleGapMs = 300;
  static constexpr float kRippleStrength = 1.f;
  // Gold above which the log-on bonus is paid without a prompt.
  static constexpr unsigned kQuietBonusGold = 2000;
  static constexpr float kLogOnDelay = 0.5f;
  // While a panel or the quit panel is open the menu behind it is dimmed (a black veil that
  // fades in and out with the banner).
  static constexpr int kDimZOrder = 1000;
  static constexpr std::uint8_t kDimOpacity = 130;
  engine::Node* getDim() const { return dim; }

 protected:
  MenuLayer();
  void buildBackground();
  void buildTitle();
  void buildBottomBar();
  void buildFreeGold();
  bool addRippleAt(const engine::Vec2& worldPoint);
  void route(Route r);
  void dimBehindPanel();
  // The buttons whose panels are built elsewhere.
  void openStore();
  void openAchievements();
  void openLeaderBoard();

  RouteHandler routeHandler;
  engine::RefPtr<engine::Menu> mainMenu;
  engine::RefPtr<engine::Sprite> bottomBar;
  engine::Menu* freeGoldMenu = nullptr;  // a child
  engine::Node* background = nullptr;    // a child
  engine::Node* dim = nullptr;           // a child
  float titleScale = 1.f;
  std::vector<engine::RefPtr<AnimalItem>> movingBirds;
  int64_t lastRippleTime = 0;
};
