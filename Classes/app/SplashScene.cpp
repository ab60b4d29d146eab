/*
 * Shows a picture with a filling bar for one second, then has GameLogic replace the splash with
 * the menu. The timing comes from an action that ends in progressEndCallback, so no input is
 * needed. A missing picture is only logged and does not stop the sequence.
 */
#include "app/SplashScene.h"

#include "app/GameLogic.h"
#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ProgressTo.h"

bool SplashLayer::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  const engine::Vec2 centre(win.width / 2, win.height / 2);

  if (engine::Sprite* picture = engine::Sprite::create(kPicture)) {
    picture->setPosition(centre);
    addChild(picture, 0);
  } else {
    engine::log("SplashLayer: picture %s missing", kPicture);
  }

  // Both branches below end in this one action, and just one of them runs, so the menu is
  // requested once.
  auto* done = engine::CallFunc::create(this, ENGINE_SEL_VOID(SplashLayer::progressEndCallback));
  engine::Sprite* barSprite = engine::Sprite::create(kBarPicture);
  engine::ProgressTimer* bar = barSprite ? engine::ProgressTimer::create(barSprite) : nullptr;
  if (bar) {
    bar->setType(engine::ProgressTimer::Type::Bar);
    // Midpoint x = 0 and a change rate of (1, 0) make the bar grow from its left edge in width
    // only; at 25 percent a quarter of the width shows.
    bar->setMidpoint(engine::Vec2(0, 0));
    bar->setBarChangeRate(engine::Vec2(1, 0));
    bar->setPosition(centre);
    addChild(bar, 1, kBarTag);
    bar->runAction(engine::Sequence::create({engine::ProgressFromTo::create(kFillTime, 0, 100), done}));
  } else {
    // Without the bar picture the splash still lasts its second and moves on.
    engine::log("SplashLayer: bar picture %s missing", kBarPicture);
    runAction(engine::Sequence::create({engine::DelayTime::create(kFillTime), done}));
  }
  return true;
}

SplashLayer::~SplashLayer() {
  engine::TextureCache::instance()->removeTexture(kPicture);
  engine::TextureCache::instance()->removeTexture(kBarPicture);
}

void SplashLayer::progressEndCallback() { GameLogic::sharedGameLogic()->runSceneWithID(SCENE_MENU, true); }

bool SplashScene::init() {
  if (!engine::Scene::init()) return false;
  engine::SpriteFrameCache::instance()->addSheet(kPromptSheet);
  SplashLayer* layer = SplashLayer::create();
  if (!layer) return false;
  addChild(layer);
  return true;
}
