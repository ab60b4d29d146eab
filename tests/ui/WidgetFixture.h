#pragma once
// A plain running scene on the headless harness for the widget kit's own tests, with helpers
// that make sprites of known sizes and count call-backs.
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Log.h"
#include "engine/base/RefCounted.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/Harness.h"
#include "tests/support/GameWorld.h"

namespace pausetest {

// Counts the call-backs it receives and remembers the last sender.
class Counter : public engine::RefCounted {
 public:
  void onVoid() { ++calls; }
  void onSender(engine::RefCounted* sender) {
    ++calls;
    last = sender;
  }
  int calls = 0;
  engine::RefCounted* last = nullptr;
};

// A layer behind everything that records which touches reached it, one by one (targeted) or
// all at once.
class Backdrop : public engine::Layer {
 public:
  static Backdrop* create(engine::TouchMode mode, int priority) {
    auto* layer = new Backdrop();
    layer->init();
    layer->setTouchMode(mode);
    layer->setTouchPriority(priority);
    layer->setTouchEnabled(true);
    layer->autorelease();
    return layer;
  }
  bool touchBegan(engine::Touch*) override {
    ++began;
    return true;
  }
  void touchesBegan(const std::vector<engine::Touch*>& touches) override { began += static_cast<int>(touches.size()); }
  int began = 0;
};

// A sprite showing a blank w x h texture, so its texture rectangle is (0, 0, w, h).
inline engine::Sprite* sizedSprite(int w, int h) {
  return engine::Sprite::createWithTexture(vttest::blankTexture(w, h));
}

inline engine::RefPtr<engine::Touch> touchAt(float x, float y) {
  return engine::RefPtr<engine::Touch>(engine::Touch::create(1, engine::Vec2(x, y)));
}

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logs.setEcho(false);
    harness = std::make_unique<engine::testing::Harness>();
    scene = engine::Scene::create();
    harness->runScene(scene);
    counter = engine::RefPtr<Counter>(new Counter());
    counter->release();  // RefPtr keeps the only reference
  }
  void TearDown() override {
    harness.reset();
    engine::AutoreleasePool::instance()->clear();
  }
  void run(float seconds) { harness->runFor(seconds, engine::testing::Harness::kDefaultDt); }

  engine::LogCapture logs;
  std::unique_ptr<engine::testing::Harness> harness;
  engine::Scene* scene = nullptr;
  engine::RefPtr<Counter> counter;
};

}  // namespace pausetest
