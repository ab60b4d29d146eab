/*
 * Tracks the newest application in a global pointer and remembers the outcome of its launch.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}

Application::Application() {
  if (g_application) log("Application: a second application replaces the first");
  g_application = this;
}

Application::~Application() {
  // An application that was already replaced must not clear the pointer to its successor.
  if (g_application == this) g_application = nullptr;
}

Application* Application::instance() { return g_application; }

bool Application::run() {
  if (!launched_) {
    // Set before the launch, so a nested run() made during it returns false instead of launching
    // again.
    launched_ = true;
    launchResult_ = applicationDidFinishLaunching();
    if (!launchResult_) log("Application: launch failed");
  }
  return launchResult_;
}

}  // namespace engine
