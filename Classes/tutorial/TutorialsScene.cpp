/*
 * Ties the tutorial's sheets and textures to the life of one scene, from the constructor through
 * init to the destructor.
 */
#include "tutorial/TutorialsScene.h"

#include <utility>

#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "platform/PlatformHandler.h"
#include "tutorial/TutorialsLayer.h"

// Runs before init, so the frames are registered by the time the layer is built.
TutorialsScene::TutorialsScene() { engine::SpriteFrameCache::instance()->addSheet(kSheet); }

bool TutorialsScene::init() {
  if (!engine::Scene::init()) return false;
  PlatformHandler::setAdBannerVisible(false);
  layer = TutorialsLayer::create();
  if (!layer) return false;
  addChild(layer);
  return true;
}

TutorialsScene::~TutorialsScene() {
  for (const char* texture : kTextures) engine::TextureCache::instance()->removeTexture(texture);
  for (const char* sheet : kSheets) engine::SpriteFrameCache::instance()->removeSheet(sheet);
}

void TutorialsScene::setLeaveHandler(std::function<void()> handler) {
  // Without a layer the handler is silently dropped, so call this after init has succeeded.
  if (layer) layer->setLeaveHandler(std::move(handler));
}
