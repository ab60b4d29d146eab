#include "field/FloatNum.h"

#include <new>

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
// The pop when it appears.
constexpr float kPopFrom = 0.6f, kPopOver = 1.25f, kPopTime = 0.12f;
}  // namespace

FloatNum::FloatNum(int number, float duration) {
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

FloatNum* FloatNum::create(int number, float duration) {
  FloatNum* n = new (std::nothrow) FloatNum(number, duration);
  if (n) n->autorelease();
  return n;
}

void FloatNum::floatEndCallback() {
  removeAllChildren(true);
  removeFromParentAndCleanup(true);
}
