#include "hosts/common/GameHost.h"

#include <utility>

#include "app/AppDelegate.h"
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
#include "platform/PlatformHandler.h"

#ifndef VT_PACKAGE_DIR
#define VT_PACKAGE_DIR "package"
#endif

namespace hosts {

GameHost::GameHost(HostOptions options) : options_(std::move(options)) {}

GameHost::~GameHost() { shutdown(); }

std::string GameHost::getPackageDir() const {
  return options_.packageDir.empty() ? std::string(VT_PACKAGE_DIR) : options_.packageDir;
}

std::string GameHost::getDataDir() const { return options_.dataDir.empty() ? defaultDataDir() : options_.dataDir; }

void GameHost::configure(bool simulatedClock) {
  if (simulatedClock) {
    const std::int64_t start = options_.hasClock ? options_.clockMs : engine::Clock::nowMilliseconds();
    engine::Clock::useSimulated(start);
  }
  engine::FileUtils* files = engine::FileUtils::instance();
  files->setResourceRoot(getPackageDir());
  const std::string data = getDataDir();
  if (!engine::FileUtils::createDirectories(data)) {
    engine::log("host: cannot create the data folder %s", data.c_str());
  }
  files->setWritablePath(data);
  engine::Settings::instance()->setFolder(files->getWritablePath());
  if (options_.lang == "zh") {
    engine::Device::setLanguage(engine::Language::Chinese);
  } else if (options_.lang == "en") {
    engine::Device::setLanguage(engine::Language::English);
  }
  platform_.clearAnswers();
  platform_.setDesktopDefaults();
  for (const auto& a : options_.hostAnswers) platform_.setAnswer(a.first, a.second);
  PlatformHandler::setBackend(&platform_);
  if (!options_.touchesFile.empty()) touches_.loadFile(options_.touchesFile);

  engine::Director* director = engine::Director::instance();
  engine::GlView* view = director->getGlView();
  if (!view) {
    view = engine::GlView::create();
    director->setGlView(view);
  }
  view->setFrameSize(static_cast<float>(options_.width), static_cast<float>(options_.height));
  configured_ = true;
}

bool GameHost::launch() {
  app_.reset(new AppDelegate(options_.scene));
  const bool ok = app_->run();
  if (!ok) engine::log("host: the application did not launch");
  return ok;
}

void GameHost::injectScripted(int frame) {
  for (const TouchEvent& e : touches_.eventsForFrame(frame)) injectTouch(e.kind, e.x, e.y);
}

void GameHost::injectTouch(TouchEvent::Kind kind, float x, float y) {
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
  }
}

void GameHost::backKey() {
  if (engine::BackKeyDispatcher* back = engine::Director::instance()->getBackKeyDispatcher()) back->dispatchBackKey();
}

void GameHost::enterBackground() {
  if (background_ || !app_) return;
  background_ = true;
  app_->applicationDidEnterBackground();
}

void GameHost::enterForeground() {
  if (!background_ || !app_) return;
  background_ = false;
  app_->applicationWillEnterForeground();
}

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
