#pragma once
// The root of a tree the director runs: window-sized, anchor (0.5, 0.5) ignored for position.
//
//   Scene* s = Scene::create();
//   s->addChild(GameLayer::create());
//   Director::instance()->replaceScene(s);
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
 public:
  ENGINE_CREATE_FUNC(Scene)
  bool init() override;

 protected:
  Scene();
};

}  // namespace engine
