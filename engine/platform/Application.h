#pragma once
// The application delegate: the game derives from it and the host drives it.
//
//   class AppDelegate : public engine::Application {
//     bool applicationDidFinishLaunching() override;   // set up the director, run the first scene
//     void applicationDidEnterBackground() override;   // Director::stopLoop(), pause audio
//     void applicationWillEnterForeground() override;  // Director::startLoop(), resume audio
//   };
//   AppDelegate app;  app.run();   // host: calls the launch once, then drives frames
//
// One application exists at a time; Application::instance() is the live one (null if none).
namespace engine {

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* instance();

  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  // Calls applicationDidFinishLaunching() the first time and returns its result; later calls
  // return the first result without launching again.
  bool run();
  bool hasLaunched() const { return launched_; }

 private:
  bool launched_ = false;
  bool launchResult_ = false;
};

}  // namespace engine
