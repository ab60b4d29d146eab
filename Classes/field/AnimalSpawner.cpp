// The field's spawner: count control, spawn events (single birds and groups on the path
// library) and the periodic formation show.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "field/AnimalFormation.h"
#include "field/AnimalItem.h"
#include "field/AnimalPath.h"
#include "field/GameMainLayer.h"
#include "record/VTCodec.h"
#include "services/VTMath.h"

namespace {

// Count control: above 44 birds nothing spawns; up to 24 every step spawns; in between half the
// steps do.
constexpr int kCountNoSpawnAbove = 44;
constexpr int kCountAlwaysSpawnUpTo = 24;
constexpr float kCountSpawnChance = 0.5f;

// Kind draw: 80 % kinds 0..7, 18 % kinds 8..15, 2 % the treasure test; a treasure bird at most
// once per 300 s, otherwise a kind-0 bird.
constexpr float kCommonKindsUpTo = 0.8f;
constexpr float kRareKindsUpTo = 0.98f;
constexpr int64_t kTreasureGapMs = 299999;
// Kinds 0..2 take a path with this chance; a group of them spreads with kSpreadChance.
constexpr float kSmallBirdPathChance = 0.6f;
constexpr float kSpreadChance = 0.3f;
// Formation shows: axis mode at 5 points per step, two formations per show.
constexpr float kShowSpeed = 5.0f;
constexpr int kShowFormations = 2;
// "r mod n" of the spawner: r = integer part of (uniform draw x 1000).
int drawMod(int n) { return static_cast<int>(AnimalItem::uniformDraw() * 1000) % n; }

// Direction from a to b in degrees in [0, 360).
float directionOf(const engine::Vec2& a, const engine::Vec2& b) {
  float dx = b.x - a.x;
  float dy = b.y - a.y;
  if (dx == 0) return dy > 0 ? 90.0f : 270.0f;
  if (dy == 0) return dx > 0 ? 0.0f : 180.0f;
  float deg = std::atan(dy / dx) * 180.0f / kVTPi;
  if (dx < 0) return deg + 180.0f;
  if (dy < 0) return deg + 360.0f;
  return deg;
}

}  // namespace

void GameMainLayer::animalCountControl() {
  const int n = animalCount;
  if (n > kCountNoSpawnAbove) return;
  if (n <= kCountAlwaysSpawnUpTo) {
    birthAnimal();
  } else if (AnimalItem::uniformDraw() > kCountSpawnChance) {
    birthAnimal();
  }
}

// One spawn event. The draws come in a fixed order: kind, count, mode, start, then (for a group)
// formation and spread; a seeded generator therefore always gives the same birds.
void GameMainLayer::birthAnimal() {
  const int kind = drawKind();
  const int count = drawMod(AnimalItem::groupSizeOf(kind)) + 1;
  const MOVE_WAY way = drawMoveWay(kind);
  const SpawnStart start = drawStart(way);
  if (count <= 1 || kind > 7) {
    auto* bird = new AnimalItem(kind, 0);
    bird->autorelease();
    bird->initMoveArgs(way, start.x, start.y, AnimalItem::speedOf(kind));
    bird->setAngle(start.heading);
    if (way == MOVE_WAY_BEZIER) bird->setBirdBezierArgs(start.path);
    addAnimal(bird, 0);
    return;
  }
  releaseGroup(kind, count, way, start);
}

int GameMainLayer::drawKind() {
  int kind = 0;
  bool treasureTest = false;
  const float u = AnimalItem::uniformDraw();
  if (u <= kCommonKindsUpTo) {
    kind = drawMod(8);
  } else if (u <= kRareKindsUpTo) {
    kind = 8 + drawMod(8);
    treasureTest = kind == AnimalItem::kTreasureKind;
  } else {
    treasureTest = true;
  }
  if (!treasureTest) return kind;
  const int64_t now = vtGetMillisecond();
  if (now - lastTreasureMs > kTreasureGapMs) {
    lastTreasureMs = now;
    return AnimalItem::kTreasureKind;
  }
  return 0;
}

MOVE_WAY GameMainLayer::drawMoveWay(int kind) {
  int m = drawMod(4);
  if (kind >= 9) {
    if (m == MOVE_WAY_WANDER) m = drawMod(2);  // the big birds never wander
  } else if (kind <= 2) {
    if (AnimalItem::uniformDraw() < kSmallBirdPathChance) m = MOVE_WAY_BEZIER;
  }
  return static_cast<MOVE_WAY>(m);
}

GameMainLayer::SpawnStart GameMainLayer::drawStart(MOVE_WAY way) {
  const engine::Size win = engine::Director::instance()->getWinSize();
  const float W = win.width;
  const float H = win.height;
  const float R = fieldRadius;
  SpawnStart start;
  switch (way) {
    case MOVE_WAY_AXIS: {
      // 600 px beside, above or below the centre, the other coordinate inside the middle 80 %.
      const int a = drawMod(2);
      const int b = drawMod(2);
      const float p = AnimalItem::uniformDraw();
      if (a % 2 == 0) {
        start.y = static_cast<float>(static_cast<int>(p * (H * 4 / 5))) + H / 10;
        start.x = b % 2 == 0 ? W / 2 - R : W / 2 + R;
        start.heading = b % 2 == 0 ? 0.0f : 180.0f;
      } else {
        start.x = static_cast<float>(static_cast<int>(p * (W * 4 / 5))) + W / 10;
        start.y = b % 2 == 0 ? H / 2 - R : H / 2 + R;
        start.heading = b % 2 == 0 ? 90.0f : 270.0f;
      }
      break;
    }
    case MOVE_WAY_LINE:
    case MOVE_WAY_WANDER: {
      // On the field circle; a line bird aims at a point at least minCrossArc further round, so
      // its chord crosses the visible band; a wanderer heads for the centre.
      const float t = static_cast<float>(static_cast<int>(AnimalItem::uniformDraw() * 10000) % 360) * kVTPi / 180.0f;
      const engine::Vec2 from(W / 2 + R * std::cos(t), H / 2 + R * std::sin(t));
      engine::Vec2 to(W / 2, H / 2);
      if (way == MOVE_WAY_LINE) {
        const float e = t + minCrossArc + AnimalItem::uniformDraw() * (kVTPi - minCrossArc);
        to = engine::Vec2(W / 2 + R * std::cos(e), H / 2 + R * std::sin(e));
      }
      start.x = from.x;
      start.y = from.y;
      start.heading = directionOf(from, to);
      break;
    }
    case MOVE_WAY_BEZIER:
    default:
      pathIndex = (pathIndex + 2) % AnimalPath::kPathCount;
      start.path = AnimalPath::scaledPath(pathIndex, W, H);
      start.x = start.path.startPoint.x;
      start.y = start.path.startPoint.y;
      start.heading = 0;
      break;
  }
  return start;
}

void GameMainLayer::releaseGroup(int kind, int count, MOVE_WAY way, const SpawnStart& start) {
  const engine::Size win = engine::Director::instance()->getWinSize();
  const int formation = static_cast<int>(AnimalItem::uniformDraw() * 100) % 4;
  const float s = std::min(win.width / 1024, win.height / 768);
  _birdSpeedRange steps[AnimalPath::kSpeedSteps];
  for (int k = 0; k < AnimalPath::kSpeedSteps; ++k) steps[k] = AnimalPath::speedStep(pathIndex, k, s);
  const bool spread = kind >= 3 ? true : AnimalItem::uniformDraw() < kSpreadChance;
  for (int i = 0; i < count; ++i) {
    const engine::Vec2 offset = AnimalPath::groupOffset(formation, i);
    auto* bird = new AnimalItem(kind, 0);
    bird->autorelease();
    const engine::Size size = bird->getAnimalSize();
    bird->setAngle(start.heading);
    if (way != MOVE_WAY_BEZIER) {
      // Offsets in screen axes, whatever the heading.
      bird->initMoveArgs(way, start.x + offset.x * size.width, start.y + offset.y * size.height,
                         AnimalItem::speedOf(kind));
      addAnimal(bird, 0);
      continue;
    }
    // A spread group shares start and end and fans out through the control points; a
    // single-file group flies the same curve one after another.
    bird->initMoveArgs(way, start.x, start.y, AnimalItem::speedOf(kind));
    _birdBezierConfig member(start.path);
    if (spread) {
      const engine::Vec2 shift(offset.x * size.width, offset.y * size.height);
      member.controlPoint1 = member.controlPoint1 + shift;
      member.controlPoint2 = member.controlPoint2 + shift;
    }
    bird->setBirdBezierArgs(member);
    if (kind <= 2) bird->runSpeedActions(4, steps[0], steps[1], steps[2], steps[3]);
    addAnimal(bird, spread ? 0 : static_cast<float>(i) * AnimalPath::followDelay(pathIndex));
  }
}

void GameMainLayer::addAnimal(AnimalItem* bird, float delay) {
  if (!bird) return;
  animalCount += 1;
  bird->setWorld(this);
  addChild(bird, kZBird);
  if (delay <= 0) {
    animalList.pushBack(bird);
  } else {
    bird->runAction(
        engine::Sequence::create({engine::DelayTime::create(delay),
                                  engine::CallFuncN::create(this, ENGINE_SEL_NODE(GameMainLayer::addAnimalCallback))}));
  }
}

void GameMainLayer::addAnimalCallback(engine::Node* bird) {
  if (auto* animal = dynamic_cast<AnimalItem*>(bird)) animalList.pushBack(animal);
}

void GameMainLayer::readyForQueneShow() {
  queueShowMode = true;
  for (size_t i = 0; i < animalList.size(); ++i) animalList[i]->letAnimalStraightMove();
  queueCount = 0;
}

void GameMainLayer::createAnimalQuene() {
  queueCount += 1;
  if (queueCount > kShowFormations) {
    queueShowMode = false;
    loopCount = 0;
    return;
  }
  const engine::Size win = engine::Director::instance()->getWinSize();
  const float W = win.width;
  const float H = win.height;
  const AnimalFormation::Formation& f = AnimalFormation::get(drawMod(AnimalFormation::kFormationCount));
  const float fw = (f.maxX - f.minX) / AnimalFormation::kDesignWidth * W;
  const float fh = (f.maxY - f.minY) / AnimalFormation::kDesignHeight * H;

  enum { kFromRight, kFromLeft, kFromTop, kFromBottom };
  const int side = f.rightOnly ? kFromRight : drawMod(4);
  engine::Vec2 origin;
  float heading = 0;
  switch (side) {
    case kFromRight:
      origin = engine::Vec2(W, H / 2 - fh / 2);
      heading = 180;
      break;
    case kFromLeft:
      origin = engine::Vec2(-fw, H / 2 - fh / 2);
      heading = 0;
      break;
    case kFromTop:
      origin = engine::Vec2(W / 2 - fw / 2, H);
      heading = 270;
      break;
    default:
      origin = engine::Vec2(W / 2 - fw / 2, -fh);
      heading = 90;
      break;
  }
  for (int i = 0; i < f.count; ++i) {
    const AnimalFormation::Bird& b = f.birds[i];
    auto* bird = new AnimalItem(b.kind, 0);
    bird->autorelease();
    bird->initMoveArgs(MOVE_WAY_AXIS, origin.x + (b.x - f.minX) / AnimalFormation::kDesignWidth * W,
                       origin.y + (b.y - f.minY) / AnimalFormation::kDesignHeight * H, kShowSpeed);
    bird->setAngle(heading);
    addAnimal(bird, 0);
  }
}
