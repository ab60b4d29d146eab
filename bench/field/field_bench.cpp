// Figures of the hunting field on the null renderer, with stand-in pictures of typical sizes
// (the package need not be built):
// - BM_GameLoopStep: one gameLoop step with 50 birds, 30 bullets and 10 nets in flight;
// - a simulated hour: the game scene running for 72,000 field steps (one frame per step) with
//   the spawner on and a shot every ten steps; time per step, total time and peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameScene.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/testing/Harness.h"
#include "field/AnimalItem.h"
#include "field/Bullet.h"
#include "field/GameMainLayer.h"
#include "field/Net.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"

namespace {

constexpr float kStep = 0.05f;
constexpr int kHourSteps = 72000;
constexpr int kShotEverySteps = 10;

engine::Texture* standInTexture() {
  static const std::uint8_t pixels[4 * 4 * 4] = {};
  return engine::Texture::createWithData(pixels, 4, 4);
}

// Stand-in frames: birds 80 x 60, bullets 40 x 60, nets 120 x 120, the rest 40 x 40.
engine::SpriteFrame* standInFrame(const std::string& name) {
  engine::Size size(40, 40);
  if (name.rfind("bird_", 0) == 0)
    size = engine::Size(80, 60);
  else if (name.rfind("bullet_", 0) == 0)
    size = engine::Size(40, 60);
  else if (name.rfind("net_", 0) == 0)
    size = engine::Size(120, 120);
  return engine::SpriteFrame::create(standInTexture(), engine::Rect(0, 0, 4, 4), false, engine::Vec2(0, 0), size);
}

// A quiet headless world: temporary settings folder, no host, stand-in pictures, no log output.
struct World {
  World() {
    char pattern[] = "/tmp/vt-field-bench-XXXXXX";
    if (mkdtemp(pattern)) folder = std::string(pattern) + "/";
    harness = std::make_unique<engine::testing::Harness>();
    engine::FileUtils::instance()->setWritablePath(folder);
    engine::Settings::instance()->reset();
    engine::Settings::instance()->setFolder(folder);
    PlatformHandler::setBackend(nullptr);
    engine::SpriteFrameCache::instance()->setMissingFrameHook(standInFrame);
    engine::TextureCache::instance()->setMissingTextureHook([](const std::string&) { return standInTexture(); });
    quiet.setEcho(false);
    GameData::purgeSharedData();
  }
  ~World() {
    if (GameScene::hasSharedScene()) GameScene::releaseScene();
    harness.reset();
    GameData::purgeSharedData();
    const std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", folder.c_str());
  }
  std::string folder;
  engine::LogCapture quiet;  // missing stand-in pictures log once each; keep the figures readable
  std::unique_ptr<engine::testing::Harness> harness;
};

// 50 still birds in the upper field, 30 bullets below them flying up, 10 nets under birds and
// due for their test. No treasure bird: its coins would pile up in the (not running) game
// scene from one iteration to the next.
void fillField(GameMainLayer* field) {
  for (int i = 0; i < 50; ++i) {
    auto* bird = new AnimalItem(i % AnimalItem::kTreasureKind, 0);
    bird->autorelease();
    bird->initMoveArgs(MOVE_WAY_LINE, 40.f + (i % 10) * 80, 260.f + (i / 10) * 45, 0);
    bird->setAngle(0);
    field->addAnimal(bird, 0);
  }
  for (int i = 0; i < 30; ++i) field->addBullet(i % 4, i % 5, 30.f + i * 25, 40.f + (i % 3) * 30, 0, 0);
  for (int i = 0; i < 10; ++i) {
    field->addNet(i % 4, 1, 60.f + i * 75, 300, 0);
    field->netList.back()->checkPending = true;
  }
}

void BM_GameLoopStep(benchmark::State& state) {
  World world;
  auto* scene = engine::Scene::create();
  world.harness->runScene(scene);
  GameData::shareData()->money = 600000;  // few catches: the birds stay
  for (auto _ : state) {
    state.PauseTiming();
    GameMainLayer* field = GameMainLayer::create();
    field->unschedule(ENGINE_SEL_TIMER(GameMainLayer::gameLoop));
    scene->addChild(field);
    fillField(field);
    field->animalCount = 1000;  // count control off: measure the loop, not spawning
    state.ResumeTiming();
    field->gameLoop(kStep);
    state.PauseTiming();
    scene->removeChild(field, true);
    world.harness->step(1, 0);  // drains the release pool
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GameLoopStep)->Unit(benchmark::kMicrosecond);

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void simulatedHour() {
  World world;
  GameScene* game = GameScene::shareScene();
  world.harness->runScene(game);
  GameMainLayer* field = game->getMainLayer();
  srand48(1);
  int maxBirds = 0;
  long birdSteps = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kHourSteps; ++i) {
    if (i % kShotEverySteps == 0)
      game->addBullet(i % 4, (i / 7) % 5, 400, 40, static_cast<float>((i / kShotEverySteps) % 121 - 60), 0);
    world.harness->step(1, kStep);
    if (i % 1000 == 0) world.quiet.clear();
    const int alive = static_cast<int>(field->animalList.size());
    birdSteps += alive;
    if (alive > maxBirds) maxBirds = alive;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  GameData* record = GameData::shareData();
  std::printf("\nSimulated hour: %d field steps (%.0f s of play) on the null renderer\n", kHourSteps,
              kHourSteps * kStep);
  std::printf("  total              %10.2f s\n", seconds);
  std::printf("  per step           %10.2f us\n", seconds / kHourSteps * 1e6);
  std::printf("  birds per step     %10.1f average, %d at most\n", static_cast<double>(birdSteps) / kHourSteps,
              maxBirds);
  std::printf("  shots, catches     %10d, %d\n", kHourSteps / kShotEverySteps, record->totalCatch);
  std::printf("  gold at the end    %10u\n", static_cast<unsigned>(record->money));
  std::printf("  peak memory        %10.1f MB (getrusage maximum resident set)\n", peakKilobytes() / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  simulatedHour();
  return 0;
}
