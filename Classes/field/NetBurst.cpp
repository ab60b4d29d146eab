/*
 * Scatters a burst of nets over the field in one loop, handing each to the world with its own
 * place and delay.
 */
#include "field/NetBurst.h"

#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "field/AnimalItem.h"
#include "field/FieldWorld.h"

namespace {
constexpr float kNetGapSeconds = 0.1f;
constexpr float kSpanX = 0.8f, kMarginX = 0.1f;
constexpr float kSpanY = 0.6f, kMarginY = 0.2f;
}  // namespace

void vtAddNetBurst(FieldWorld* world, int count, int kind, int level) {
  srand48(static_cast<long>(engine::Clock::timeSeconds()));
  const engine::Size win = engine::Director::instance()->getWinSize();
  for (int i = 0; i < count; ++i) {
    // x is drawn first.
    const float x = AnimalItem::uniformDraw() * win.width * kSpanX + win.width * kMarginX;
    const float y = AnimalItem::uniformDraw() * win.height * kSpanY + win.height * kMarginY;
    // Net i waits i * 0.1 s, so the first opens at once and the twentieth after 1.9 s.
    world->addNet(kind, level, x, y, static_cast<float>(i) * kNetGapSeconds);
  }
}
