/*
 * Builds the main menu on top of its sprite sheet and turns the routes the menu layer reports into
 * scene changes. The destructor undoes the loading, taking the textures and the sheet out of the
 * caches.
 */
#include "app/MenuScene.h"

#include "app/GameLogic.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "menu/MenuLayer.h"
#include "platform/PlatformHandler.h"

static_assert(MenuScene::kStartMapIndex == MenuLayer::kStartMapIndex, "one start map");

bool MenuScene::init() {
  if (!engine::Scene::init()) return false;
  engine::SpriteFrameCache::instance()->addSheet(kSheet);
  PlatformHandler::setAdBannerVisible(true);
  menuLayer = MenuLayer::create();
  if (!menuLayer) return false;
  menuLayer->setRouteHandler([](MenuLayer::Route route) {
    GameLogic* logic = GameLogic::sharedGameLogic();
    switch (route) {
      case MenuLayer::Route::Tutorial:
        logic->runSceneFromLoading(SCENE_TUTORIAL, true);
        break;
      case MenuLayer::Route::Game:
        logic->runSceneFromLoading(SCENE_GAME, true);
        break;
      case MenuLayer::Route::Help:
        // The tutorial's leave handler goes to the origin scene, so it is set before the switch to
        // bring the player back to the menu.
        logic->setOriginScene(SCENE_MENU);
        logic->runSceneFromLoading(SCENE_TUTORIAL, true);
        break;
    }
  });
  addChild(menuLayer);
  return true;
}

MenuScene::~MenuScene() {
  for (const char* texture : kTextures) engine::TextureCache::instance()->removeTexture(texture);
  engine::SpriteFrameCache::instance()->removeSheet(kSheet);
}
