/*
 * Turns the parsed options into a running game: it sets up the engine's shared objects, launches
 * the application object, feeds it input and takes it all down again. The calls run in the order
 * configure, launch, input frame by frame, shutdown. Live and scripted events end in the same
 * handlers, which hand an event to the recorder before acting on it, so a recorded session replays
 * along the path it was made on. The flags background_ and touchDown_ decide which events go on to
 * the game.
 */
#include "hosts/common/GameHost.h"

#include <utility>

#include "app/AppDelegate.h"
#include "app/GameLogic.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/BackKeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GlView.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "hosts/common/MachineId.h"
#include "platform/PlatformHandler.h"

#ifndef VT_PACKAGE_DIR
#define VT_PACKAGE_DIR "package"
#endif

namespace hosts {

GameHost::GameHost(HostOptions options) : options_(std::move(options)) {}

// shutdown returns at once when nothing is configured, so an explicit call followed by destruction
// does the work only once.
GameHost::~GameHost() { shutdown(); }

std::string GameHost::getPackageDir() const {
  return options_.packageDir.empty() ? std::string(VT_PACKAGE_DIR) : options_.packageDir;
}

std::string GameHost::getDataDir() const { return options_.dataDir.empty() ? defaultDataDir() : options_.dataDir; }

void GameHost::configure(bool simulatedClock) {
  // The script has to be loaded before the clock is chosen, because getStartClockMs asks it for a
  // recorded clock and then keeps its answer.
  if (!options_.touchesFile.empty()) touches_.loadFile(options_.touchesFile);
  if (simulatedClock) engine::Clock::useSimulated(getStartClockMs());
  engine::FileUtils* files = engine::FileUtils::instance();
  files->setResourceRoot(getPackageDir());
  const std::string data = getDataDir();
  // A failure here is only logged; the folder is still set below and the run goes on.
  if (!engine::FileUtils::createDirectories(data)) {
    engine::log("host: cannot create the data folder %s", data.c_str());
  }
  files->setWritablePath(data);
  // The path is read back from FileUtils, so the settings and the install id share the folder
  // exactly as FileUtils reports it.
  engine::Settings::instance()->setFolder(files->getWritablePath());
  // Any other value, the empty default included, leaves the engine's language as it is.
  if (options_.lang == "zh") {
    engine::Device::setLanguage(engine::Language::Chinese);
  } else if (options_.lang == "en") {
    engine::Device::setLanguage(engine::Language::English);
  }
  // Answers go from general to specific: old ones cleared, desktop defaults, the install id, then
  // those from the options.
  platform_.clearAnswers();
  platform_.setDesktopDefaults();
  // This install's own id, unless the options name one.
  bool idGiven = false;
  for (const auto& a : options_.hostAnswers) idGiven = idGiven || a.first == "getMachineId";
  machineIdMade_ = false;
  // With an id from the options installMachineId is not called, so no id file is read or made and
  // madeMachineId stays false.
  if (!idGiven) platform_.setAnswer("getMachineId", installMachineId(files->getWritablePath(), &machineIdMade_));
  for (const auto& a : options_.hostAnswers) platform_.setAnswer(a.first, a.second);
  // The bridge keeps a pointer to a member of this object, so shutdown has to take it out before
  // the object is gone.
  PlatformHandler::setBackend(&platform_);

  engine::Director* director = engine::Director::instance();
  engine::GlView* view = director->getGlView();
  // A view the Director already has is kept and only gets the new frame size.
  if (!view) {
    view = engine::GlView::create();
    director->setGlView(view);
  }
  view->setFrameSize(static_cast<float>(options_.width), static_cast<float>(options_.height));
  configured_ = true;
}

bool GameHost::launch() {
  // app_ stays set when run fails; shutdown or the next launch destroys it.
  app_.reset(new AppDelegate(options_.scene));
  app_->setFit(options_.fit);
  const bool ok = app_->run();
  if (!ok) engine::log("host: the application did not launch");
  return ok;
}

// The first call decides and later calls return the same value, even though the real clock has
// moved on. Asking before configure has loaded the script would settle on a clock without the
// recorded one.
std::int64_t GameHost::getStartClockMs() {
  if (!clockChosen_) {
    clockChosen_ = true;
    // --clock wins; a recorded session brings the clock it was recorded with.
    startClockMs_ = options_.hasClock     ? options_.clockMs
                    : touches_.hasClock() ? touches_.getClockMs()
                                          : engine::Clock::nowMilliseconds();
  }
  return startClockMs_;
}

float GameHost::frameTime(int frame, float fallback) const { return touches_.frameTime(frame, fallback); }

void GameHost::injectScripted(int frame) {
  for (const TouchEvent& e : touches_.eventsForFrame(frame)) inject(e);
}

// The event's frame number is not looked at: the event takes effect now, and choosing the moment
// is up to the caller.
void GameHost::inject(const TouchEvent& e) {
  switch (e.kind) {
    case TouchEvent::Kind::Down:
    case TouchEvent::Kind::Move:
    case TouchEvent::Kind::Up:
      injectTouch(e.kind, e.x, e.y);
      break;
    case TouchEvent::Kind::Back:
      backKey();
      break;
    case TouchEvent::Kind::Background:
      enterBackground();
      break;
    case TouchEvent::Kind::Foreground:
      enterForeground();
      break;
    case TouchEvent::Kind::Scene:
      switchScene(e.scene);
      break;
  }
}

// Before launch and in the background the request is dropped without being recorded, so a replay
// does not see it either.
void GameHost::switchScene(const std::string& name) {
  if (!app_ || background_) return;
  record(TouchEvent{0, TouchEvent::Kind::Scene, 0.f, 0.f, name});
  GameLogic* logic = GameLogic::sharedGameLogic();
  if (name == "menu") {
    logic->runSceneWithID(SCENE_MENU, true);
  } else if (name == "game") {
    logic->runSceneFromLoading(SCENE_GAME, true);
  } else if (name == "tutorial") {
    logic->runSceneFromLoading(SCENE_TUTORIAL, true);
  } else {
    engine::log("host: no scene \"%s\" to switch to", name.c_str());
  }
}

void GameHost::setRecorder(std::function<void(const TouchEvent&)> recorder) { recorder_ = std::move(recorder); }

void GameHost::record(const TouchEvent& e) {
  if (recorder_) recorder_(e);
}

// A move or up without a down is recorded but not dispatched; a replay passes through the same
// touchDown_ test and drops it again.
void GameHost::injectTouch(TouchEvent::Kind kind, float x, float y) {
  // Other kinds are turned away before record, so they leave no line in a recording.
  if (kind != TouchEvent::Kind::Down && kind != TouchEvent::Kind::Move && kind != TouchEvent::Kind::Up) return;
  record(TouchEvent{0, kind, x, y, std::string()});
  engine::TouchDispatcher* touches = engine::Director::instance()->getTouchDispatcher();
  if (!touches) return;
  switch (kind) {
    case TouchEvent::Kind::Down:
      // A second down without an up: end the first touch where it is now.
      if (touchDown_) touches->touchEnded(kTouchId, x, y);
      touches->touchBegan(kTouchId, x, y);
      touchDown_ = true;
      break;
    case TouchEvent::Kind::Move:
      if (touchDown_) touches->touchMoved(kTouchId, x, y);
      break;
    case TouchEvent::Kind::Up:
      if (touchDown_) touches->touchEnded(kTouchId, x, y);
      touchDown_ = false;
      break;
    default:
      break;
  }
}

void GameHost::backKey() {
  record(TouchEvent{0, TouchEvent::Kind::Back, 0.f, 0.f, std::string()});
  if (engine::BackKeyDispatcher* back = engine::Director::instance()->getBackKeyDispatcher()) back->dispatchBackKey();
}

// Together with enterForeground this keeps the two notices alternating: a second call in a row is
// neither recorded nor passed on. The flag changes before the application is told, so
// isInBackground already gives the new state during the callback.
void GameHost::enterBackground() {
  if (background_ || !app_) return;
  record(TouchEvent{0, TouchEvent::Kind::Background, 0.f, 0.f, std::string()});
  background_ = true;
  app_->applicationDidEnterBackground();
}

void GameHost::enterForeground() {
  if (!background_ || !app_) return;
  record(TouchEvent{0, TouchEvent::Kind::Foreground, 0.f, 0.f, std::string()});
  background_ = false;
  app_->applicationWillEnterForeground();
}

// Scenes go first, then the sprite frames, textures and shaders, then the application object. The
// render backends stay installed while those resets run and are removed last. Clearing configured_
// up front makes a repeated call do nothing.
void GameHost::shutdown() {
  if (!configured_) return;
  configured_ = false;
  engine::Director::instance()->reset();
  engine::SpriteFrameCache::instance()->reset();
  engine::TextureCache::instance()->reset();
  engine::ShaderCache::instance()->reset();
  app_.reset();
  PlatformHandler::setBackend(nullptr);
  engine::RenderTargetBackend::install(nullptr);
  engine::Renderer::install(nullptr);
}

}  // namespace hosts
