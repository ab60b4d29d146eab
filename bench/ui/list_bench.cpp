// Cost of one frame of a list view that glides through its rows: the frame's tick and visit on
// the null renderer with 100, 500 and 2000 rows, each row a picture with two labels. Only the
// rows inside the list's window are visited, so the figure should barely grow with the rows.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/text/LabelTTF.h"
#include "ui/VTListView.h"

namespace {

constexpr float kDt = 1.f / 60.f;

engine::Node* makeRow(engine::Texture* texture, int i) {
  engine::Sprite* row = engine::Sprite::createWithTexture(texture);
  engine::LabelTTF* title = engine::LabelTTF::create("Row " + std::to_string(i), "Arial", 24);
  engine::LabelTTF* info = engine::LabelTTF::create("Catch 500 birds", "Arial", 16);
  title->setPosition(80, 60);
  info->setPosition(400, 25);
  row->addChild(title, 1);
  row->addChild(info, 1);
  return row;
}

void BM_GlidingListFrame(benchmark::State& state) {
  engine::testing::Harness h;
  engine::Scene* scene = engine::Scene::create();
  h.runScene(scene);
  std::vector<std::uint8_t> pixels(512 * 102 * 4, 200);
  engine::Texture* texture = engine::Texture::createWithData(pixels.data(), 512, 102);
  const int rows = static_cast<int>(state.range(0));
  VTListView* list = VTListView::createListView(engine::Size(576, 330), 122.4f, 0);
  for (int i = 0; i < rows; ++i) list->addItem(makeRow(texture, i));
  list->setPosition(400, 214);
  scene->addChild(list);
  bool up = true;
  for (auto _ : state) {
    // Keep it gliding: a fresh fling whenever it has stopped.
    if (list->getSpeed() == 0.f) {
      h.touchDown(400, up ? 150 : 300);
      h.touchUp(400, up ? 300 : 150);
      up = !up;
    }
    h.step(1, kDt);
  }
  state.counters["rows"] = rows;
  state.counters["visited"] = list->getLastVisitedRows();
}
BENCHMARK(BM_GlidingListFrame)->Arg(100)->Arg(500)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
