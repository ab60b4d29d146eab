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
  // wall clock starts at --clock (or now) and advances only with the frames.
  void configure(bool simulatedClock);
  // Creates the application object for --scene and launches it. False when the launch failed.
  bool launch();

  // Runs the scripted touches of the given frame (1-based).
  void injectScripted(int frame);
  void injectTouch(TouchEvent::Kind kind, float x, float y);
  void backKey();
  void enterBackground();
  void enterForeground();
  bool isInBackground() const { return background_; }

  // Destroys the scenes and caches (textures leave GL while the context is current) and
  // uninstalls what configure installed. Safe to call twice.
  void shutdown();

  const HostOptions& getOptions() const { return options_; }
  DesktopPlatformBackend& getPlatform() { return platform_; }

 private:
  HostOptions options_;
  TouchScript touches_;
  DesktopPlatformBackend platform_;
  std::unique_ptr<AppDelegate> app_;
  bool touchDown_ = false;
  bool background_ = false;
  bool configured_ = false;
};

}  // namespace hosts
