#include "app/MenuScene.h"

#include "app/GameLogic.h"
#include "app/LoadingScene.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"

namespace {

// Stands where the menu layer goes: starts a game the way the menu's Start button does.
class MenuStartLayer : public engine::Layer {
 public:
  static MenuStartLayer* create() {
    auto* layer = new MenuStartLayer();
    if (!layer->init()) {
      delete layer;
      return nullptr;
    }
    layer->autorelease();
    return layer;
  }

  bool init() override {
    if (!engine::Layer::init()) return false;
    SoundEngine::sharedEngine()->playBackgroundSound(BGM_MENU);
    // This menu is on the screen for the one frame before the loading scene: it shows what the
    // loading scene shows, so that frame is not an empty black one.
    if (LoadingLayer* look = LoadingLayer::create()) addChild(look);
    // Scheduled rather than called here: the switch must not happen while the menu is being built.
    scheduleOnce(ENGINE_SEL_TIMER(MenuStartLayer::start), 0);
    return true;
  }

  void start(float /*dt*/) {
    GameData::shareData()->mapIndex = MenuScene::kStartMapIndex;
    GameLogic::sharedGameLogic()->runSceneFromLoading(SCENE_GAME, true);
  }
};

}  // namespace

bool MenuScene::init() {
  if (!engine::Scene::init()) return false;
  engine::SpriteFrameCache::instance()->addSheet(kSheet);
  PlatformHandler::setAdBannerVisible(true);
  MenuStartLayer* layer = MenuStartLayer::create();
  if (!layer) return false;
  addChild(layer);
  return true;
}

MenuScene::~MenuScene() {
  for (const char* texture : kTextures) engine::TextureCache::instance()->removeTexture(texture);
  engine::SpriteFrameCache::instance()->removeSheet(kSheet);
}
