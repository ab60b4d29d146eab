#pragma once
// What the desktop and headless hosts do alike to run the game: package folder, writable folder
// and settings store, language, clock, the view of the frame size, the platform bridge, the
// application object for the start scene, input injection and an orderly shutdown.
//
//   GameHost host(options);
//   host.configure(/*simulatedClock=*/true);
//   ... make a GL context, install the GL renderer ...
//   if (!host.launch()) return 1;
//   for (int f = 1; f <= n; ++f) { host.injectScripted(f); engine::Director::instance()->frame(1 / 60.f); }
//   host.shutdown();   // while the GL context is still current
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hosts/common/DesktopPlatformBackend.h"
#include "hosts/common/HostOptions.h"
#include "hosts/common/TouchScript.h"

class AppDelegate;

namespace hosts {

class GameHost {
 public:
  // The touch id the hosts use for the mouse and scripted touches.
  static constexpr int kTouchId = 1;

  explicit GameHost(HostOptions options);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // The package folder: --package, else the build's package (compiled in).
  std::string getPackageDir() const;
  std::string getDataDir() const;

  // Sets up files, settings, language, the view and the platform bridge. With simulatedClock the
  // wall clock starts at --clock (or now) and advances only with the frames. The bridge answers
  // getMachineId with the install's id in the data folder (MachineId.h), made on the first run, unless
  // --host getMachineId=... names one.
  void configure(bool simulatedClock);
  // Whether configure made the install's id just now (the browser page then copies it to IndexedDB).
  bool madeMachineId() const { return machineIdMade_; }
  // Creates the application object for --scene and launches it. False when the launch failed.
  bool launch();

  // The wall clock at the start: --clock, else the clock of a recorded session (--touches), else now.
  std::int64_t getStartClockMs();
  // The time step of a frame: the recorded one of a replayed session, else fallback.
  float frameTime(int frame, float fallback) const;

  // Runs the scripted events of the given frame (1-based): touches, Back, background and foreground,
  // scene changes.
  void injectScripted(int frame);
  void inject(const TouchEvent& e);
  // Switches to "menu", "game" or "tutorial" the way the game does (the last two through loading).
  void switchScene(const std::string& name);
  // Every event that reaches the game from now on (touches, Back, background, foreground, scene
  // changes) is also handed to recorder (frame left 0: the caller knows the frame). Empty: off.
  void setRecorder(std::function<void(const TouchEvent&)> recorder);
  void injectTouch(TouchEvent::Kind kind, float x, float y);
  void backKey();
  void enterBackground();
  void enterForeground();
  bool isInBackground() const { return background_; }

  // Destroys the scenes and caches (textures leave GL while the context is current) and
  // uninstalls what configure installed. Safe to call twice.
  void shutdown();

  const HostOptions& getOptions() const { return options_; }
  const TouchScript& getScript() const { return touches_; }
  DesktopPlatformBackend& getPlatform() { return platform_; }

 private:
  void record(const TouchEvent& e);

  HostOptions options_;
  TouchScript touches_;
  DesktopPlatformBackend platform_;
  std::unique_ptr<AppDelegate> app_;
  std::function<void(const TouchEvent&)> recorder_;
  bool clockChosen_ = false;
  std::int64_t startClockMs_ = 0;
  bool touchDown_ = false;
  bool background_ = false;
  bool configured_ = false;
  bool machineIdMade_ = false;
};

}  // namespace hosts
