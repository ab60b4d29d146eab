#include "field/FloatNum.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "record/VTCodec.h"

namespace {
constexpr const char* kDigitAtlas = "float_nums.png";
// The atlas holds the ten digits side by side, starting with '0'.
constexpr int kGlyphsInAtlas = 10;
constexpr int kFirstGlyph = '0';
// The times sign stands this far left of the digits.
constexpr float kSignGap = 5.0f;

// `box` grown by `scale` about the node's origin, then moved to `at`.
engine::Rect scaledAt(const engine::Rect& box, float scale, const engine::Vec2& at) {
  return engine::Rect(at.x + box.origin.x * scale, at.y + box.origin.y * scale, box.size.width * scale,
                      box.size.height * scale);
}

// Overlap with some area: boxes that only touch do not cover each other.
bool covers(const engine::Rect& a, const engine::Rect& b) {
  return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
         b.getMinY() < a.getMaxY();
}

bool inside(const engine::Rect& r, const engine::Rect& bounds) {
  return r.getMinX() >= bounds.getMinX() && r.getMaxX() <= bounds.getMaxX() && r.getMinY() >= bounds.getMinY() &&
         r.getMaxY() <= bounds.getMaxY();
}
}  // namespace

FloatNum::FloatNum(int number, float duration) : lifetime(duration) {
  setCascadeOpacityEnabled(true);

  engine::Texture* atlas = engine::TextureCache::instance()->addImage(kDigitAtlas);
  if (atlas) {
    int glyphWidth = static_cast<int>(atlas->getContentSize().width) / kGlyphsInAtlas;
    int glyphHeight = static_cast<int>(atlas->getContentSize().height);
    if (engine::LabelAtlas* digits =
            engine::LabelAtlas::create("0", kDigitAtlas, glyphWidth, glyphHeight, kFirstGlyph)) {
      digits->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
      digits->setPosition(engine::Vec2::ZERO);
      digits->setString(vtIntToStr(number));
      digits->setOpacity(255);
      addChild(digits);
    }
  } else {
    engine::log("FloatNum: missing digit atlas %s", kDigitAtlas);
  }

  if (engine::Sprite* times = engine::Sprite::createWithSpriteFrameName("num_x.png")) {
    times->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    times->setPosition(-kSignGap, 0.0f);
    times->setOpacity(255);
    addChild(times);
  } else {
    engine::log("FloatNum: missing frame num_x.png");
  }

  // It pops up a little larger than it stays, so the eye catches it as it starts to rise.
  setScale(kPopFrom);
  runAction(
      engine::Sequence::create({engine::ScaleTo::create(kPopTime, kPopOver), engine::ScaleTo::create(kPopTime, 1.f)}));
  runAction(engine::Sequence::create({
      engine::Spawn::create(
          {engine::FadeOut::create(duration), engine::MoveBy::create(duration, engine::Vec2(0.0f, kRise))}),
      engine::CallFunc::create(this, ENGINE_SEL_VOID(FloatNum::floatEndCallback)),
  }));
}

engine::Rect FloatNum::getOwnBox() const {
  bool any = false;
  engine::Rect box;
  for (engine::Node* child : getChildren()) {
    const engine::Rect b = child->getBoundingBox();
    box = any ? box.unionWithRect(b) : b;
    any = true;
  }
  return box;
}

engine::Rect FloatNum::getPopBox() const { return scaledAt(getOwnBox(), kPopOver, getPosition()); }

float FloatNum::getBrightRise() const { return lifetime > kBrightTime ? kRise * kBrightTime / lifetime : kRise; }

engine::Vec2 FloatNum::findFreeSpot(const engine::Node* parent, const FloatNum* incoming, const engine::Vec2& wanted,
                                    const engine::Rect& bounds, const std::vector<engine::Rect>& clearOf) {
  if (!parent || !incoming) return wanted;
  const engine::Rect own = incoming->getOwnBox();
  if (own.size.width <= 0 || own.size.height <= 0) return wanted;
  std::vector<engine::Rect> taken;
  for (engine::Node* child : parent->getChildren()) {
    const auto* other = dynamic_cast<const FloatNum*>(child);
    if (other && other != incoming) taken.push_back(other->getPopBox());
  }
  // The boxes to keep clear of, in the parent's space.
  std::vector<engine::Rect> covered;
  for (const engine::Rect& c : clearOf) {
    const engine::Vec2 a = parent->convertToNodeSpace(engine::Vec2(c.getMinX(), c.getMinY()));
    const engine::Vec2 b = parent->convertToNodeSpace(engine::Vec2(c.getMaxX(), c.getMaxY()));
    covered.emplace_back(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  }
  const float rise = incoming->getBrightRise();
  const auto free = [&](const engine::Vec2& at) {
    const engine::Rect r = scaledAt(own, kPopOver, at);
    if (std::any_of(taken.begin(), taken.end(), [&r](const engine::Rect& t) { return covers(r, t); })) return false;
    // Its way up while it is bright.
    const engine::Rect way(r.origin.x, r.origin.y, r.size.width, r.size.height + rise);
    return std::none_of(covered.begin(), covered.end(), [&way](const engine::Rect& c) { return covers(way, c); });
  };
  // Where it was asked for, even partly out of the window, as long as it covers nothing.
  if (free(wanted)) return wanted;
  const engine::Rect pop = scaledAt(own, kPopOver, engine::Vec2(0, 0));  // its box at the origin
  const auto fits = [&](const engine::Vec2& at) { return inside(scaledAt(own, kPopOver, at), bounds) && free(at); };
  // The nearest of the spots where its box rests against one already taken, side by side or one
  // above the other and lined up with it, so that a crowd of numbers packs into tidy rows. At
  // equal distance: higher first (they rise), then further right.
  struct Spot {
    engine::Vec2 at;
    float d;
  };
  const auto nearer = [](const Spot& a, const Spot& b) {
    if (a.d != b.d) return a.d < b.d;
    if (a.at.y != b.at.y) return a.at.y > b.at.y;
    return a.at.x > b.at.x;
  };
  // How far a spot is from `wanted`. A number stands right of its coins (which wait there for a
  // second) and rises: a step back to the left, over the coins, counts four times, a step up,
  // into where it rises, twice, so a crowd grows to the right and downwards.
  const auto distance = [&wanted](const engine::Vec2& at) {
    const float x = at.x - wanted.x, y = at.y - wanted.y;
    return x * x * (x < 0 ? 4.f : 1.f) + y * y * (y > 0 ? 2.f : 1.f);
  };
  bool found = false;
  Spot best{wanted, 0};
  const auto consider = [&](const engine::Vec2& corner) {  // where the box's lower left corner goes
    const Spot measured{corner - pop.origin, distance(corner - pop.origin)};
    if ((!found || nearer(measured, best)) && fits(measured.at)) {
      best = measured;
      found = true;
    }
  };
  for (const engine::Rect& t : taken) {
    consider({t.getMinX(), t.getMaxY()});                    // above
    consider({t.getMaxX(), t.getMinY()});                    // to the right
    consider({t.getMinX(), t.getMinY() - pop.size.height});  // below
    consider({t.getMinX() - pop.size.width, t.getMinY()});   // to the left
  }
  // Just beside or below a covered box, at the wanted height or column or lined up with the box;
  // below means low enough that its way up while bright stays under it.
  const engine::Vec2 wantedCorner = wanted + pop.origin;
  for (const engine::Rect& c : covered) {
    const float under = c.getMinY() - rise - pop.size.height;
    consider({c.getMaxX(), wantedCorner.y});
    consider({c.getMaxX(), c.getMinY()});
    consider({wantedCorner.x, under});
    consider({c.getMinX(), under});
    consider({c.getMinX() - pop.size.width, wantedCorner.y});
  }
  if (found) return best.at;
  // Hemmed in on every side: the nearest cell of a grid of half its box around `wanted`.
  const float dx = pop.size.width / 2, dy = pop.size.height / 2;
  std::vector<Spot> cells;
  for (int j = -kSearchRings; j <= kSearchRings; ++j)
    for (int i = -kSearchRings; i <= kSearchRings; ++i) {
      const engine::Vec2 at(wanted.x + static_cast<float>(i) * dx, wanted.y + static_cast<float>(j) * dy);
      if (i != 0 || j != 0) cells.push_back({at, distance(at)});
    }
  std::stable_sort(cells.begin(), cells.end(), nearer);
  for (const Spot& c : cells)
    if (fits(c.at)) return c.at;
  return wanted;
}

FloatNum* FloatNum::create(int number, float duration) {
  FloatNum* n = new (std::nothrow) FloatNum(number, duration);
  if (n) n->autorelease();
  return n;
}

void FloatNum::floatEndCallback() {
  removeAllChildren(true);
  removeFromParentAndCleanup(true);
}
