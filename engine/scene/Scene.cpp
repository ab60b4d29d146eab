/*
 * Makes a scene take the director's window size, with a centred anchor ignored for positioning.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene::Scene() {
  anchorPoint_ = Vec2(0.5f, 0.5f);
  ignoreAnchor_ = true;
}

bool Scene::init() {
  setContentSize(Director::instance()->getWinSize());
  return true;
}

}  // namespace engine
