#pragma once
// The application object: launches the game (geometry, search path, frame rate, first scene)
// and reacts to the application going to the background and coming back.
//
//   AppDelegate app("splash");     // the hosts construct it; "" means "splash"
//   app.setFit(engine::ResolutionPolicy::ShowAll);   // optional: keep the design's proportions
//   app.run();                      // the framework calls applicationDidFinishLaunching once
//
// Start scenes: "" / "splash" (the normal start), "menu", "tutorial", and "game" (a developer
// option: the game's sheets are loaded at once and the game scene runs without the splash).
// An unknown name logs a line and starts at the splash.
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/GlView.h"
#include "record/GameData.h"

class AppDelegate : public engine::Application {
 public:
  explicit AppDelegate(std::string startScene = "splash");
  ~AppDelegate() override;

  bool applicationDidFinishLaunching() override;
  // Hands the widget kit its sounds (the game's sound engine); done at launch, and by tests that
  // build screens without launching.
  static void installWidgetSounds();
  // Hands the player record its presentation: the not-enough-gold prompt and the achievement
  // strip. Done at launch, and by tests that build screens without launching.
  static void installRecordPresentation();
  // The text key of the not-enough-gold prompt: "prompt_1" in the hunt; in the store, the Gold
  // tab when real money is on (the store has one), else more birds to catch.
  static const char* notEnoughGoldKey(GameData::Spending what, bool realMoney);
  static constexpr const char* kStoreBuyGoldKey = "store_no_gold_buy";
  static constexpr const char* kStoreCatchBirdsKey = "store_no_gold_hunt";
  // Stops the frame loop, pauses music and effects, saves the player record.
  void applicationDidEnterBackground() override;
  // Starts the frame loop again and resumes music and effects; no scene change.
  void applicationWillEnterForeground() override;

  const std::string& getStartScene() const { return startScene; }
  // How the design fills the host's screen, chosen by the host before the launch: the exact fit
  // (stretched, the default) or ShowAll (proportions kept, a band beside the picture).
  void setFit(engine::ResolutionPolicy policy) { fit = policy; }
  engine::ResolutionPolicy getFit() const { return fit; }

  // Design geometry the launch sets.
  static constexpr float kDesignWidth = 800.0f;
  static constexpr float kDesignHeight = 480.0f;
  static constexpr const char* kSearchPath = "android";

 private:
  void runFirstScene();
  std::string startScene;
  engine::ResolutionPolicy fit = engine::ResolutionPolicy::ExactFit;
};
