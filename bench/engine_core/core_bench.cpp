// Cost of one frame of the framework core over a tree of 500 nodes, each running a move and a
// repeat-forever action (plus a timer on every tenth node): the action manager and scheduler tick
// alone, and the whole frame (tick, visit on the null renderer, pool drain).
#include <benchmark/benchmark.h>

#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

constexpr int kNodes = 500;
constexpr float kDt = 1.f / 60.f;

class Ticker : public Node {
 public:
  ENGINE_CREATE_FUNC(Ticker)
  void tick(float) { ++ticks; }
  int ticks = 0;
};

// A scene with kNodes nodes under a few layers, every node animated.
Scene* buildScene() {
  Scene* scene = Scene::create();
  Layer* layers[4];
  for (Layer*& l : layers) {
    l = Layer::create();
    scene->addChild(l);
  }
  for (int i = 0; i < kNodes; ++i) {
    Ticker* n = Ticker::create();
    n->setContentSize(Size(40, 40));
    n->setPosition(static_cast<float>(i % 800), static_cast<float>(i % 480));
    layers[i % 4]->addChild(n, i % 3);
    // Long moves restart now and then so the benchmark never runs out of work.
    n->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(2.f + (i % 7) * 0.1f, Vec2(30, 10)), MoveBy::create(2.f, Vec2(-30, -10))})));
    n->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.3f, 1.f), RotateBy::create(0.6f, 30.f)})));
    if (i % 10 == 0) n->schedule(ENGINE_SEL_TIMER(Ticker::tick), 0.05f);
  }
  return scene;
}

void BM_TickActionsAndScheduler(benchmark::State& state) {
  engine::testing::Harness h;
  h.runScene(buildScene());
  ActionManager* actions = Director::instance()->getActionManager();
  Scheduler* scheduler = Director::instance()->getScheduler();
  for (auto _ : state) {
    actions->update(kDt);
    scheduler->update(kDt);
  }
  state.counters["nodes"] = kNodes;
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickActionsAndScheduler)->Unit(benchmark::kMicrosecond);

void BM_WholeFrame(benchmark::State& state) {
  engine::testing::Harness h;
  h.runScene(buildScene());
  for (auto _ : state) Director::instance()->frame(kDt);
  state.counters["nodes"] = kNodes;
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
