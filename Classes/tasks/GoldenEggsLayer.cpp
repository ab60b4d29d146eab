/*
 * Runs the egg game as a panel over the running scene: the player picks one egg, a hammer cracks
 * it, and the next touch collects its gold. Two flags carry the state: selecting while an egg may
 * be picked, and readyToClose once the gold is shown. Between them both are false, and touches and
 * the Back key do nothing while the hammer and the crack play. The hammer's swing leads to
 * waveEndCallback(), which starts the egg's crack, and the egg answers through
 * selectEggCallback(). The layer closes by collecting, or by the Back key before a pick.
 */
#include "tasks/GoldenEggsLayer.h"

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/LabelBMFont.h"
#include "field/GameStage.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"
#include "tasks/GoldenEgg.h"
#include "ui/VTExitableLayer.h"

namespace {
constexpr const char* kSheet = "egg_new.plist";
constexpr const char* kSheetTexture = "egg_new.vantrel1";
constexpr float kHammerScale = 0.7f;
constexpr float kHammerSwingTime = 0.3f;
constexpr float kHammerFadeTime = 0.5f;
constexpr int kSelectedZ = 1000;
// The line that tells the player what to do, along the top of the strip, above the eggs.
constexpr const char* kHintFont = "font_prop.fnt";
constexpr const char* kPickHintKey = "egg_pick_info";
constexpr const char* kCollectHintKey = "egg_collect_info";
constexpr float kHintScale = 0.75f;
constexpr float kHintMargin = 15.f;
constexpr int kHintZ = 2000;
}  // namespace

// The sheet is added here because init() builds the eggs, which look up their frames by name.
GoldenEggsLayer::GoldenEggsLayer() {
  if (!engine::SpriteFrameCache::instance()->addSheet(kSheet)) engine::log("GoldenEggsLayer: missing sheet %s", kSheet);
}

GoldenEggsLayer* GoldenEggsLayer::showEggLayer(GameStage* stage) {
  engine::Scene* scene = engine::Director::instance()->getRunningScene();
  if (!scene) return nullptr;
  // One panel at a time: the egg game never stands over (or under) a store or a pause panel.
  if (scene->getChildByTag(VTExitableLayer::kPanelTag)) return nullptr;
  GoldenEggsLayer* layer = create();
  if (!layer) return nullptr;
  layer->setStage(stage);
  // The layer carries the shared panel tag itself, so a second call finds it and returns null.
  scene->addChild(layer, kSceneZ, VTExitableLayer::kPanelTag);
  return layer;
}

// Undoes the constructor's work, not that of init(), so it fits a layer whose init() stopped early
// too.
GoldenEggsLayer::~GoldenEggsLayer() {
  engine::TextureCache::instance()->removeTexture(kSheetTexture);
  engine::SpriteFrameCache::instance()->removeSheet(kSheet);
}

bool GoldenEggsLayer::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  // Both sizes follow the window's width, so the strip keeps its proportions: a window 1024 wide
  // gives about 800 by 253.
  const float stripW = win.width * 800.f / 1024.f;
  const float stripH = win.width * 190.f / 768.f;
  eggStrip = engine::ColorLayer::create(engine::Color4B(20, 20, 20, 160), stripW, stripH);
  if (!eggStrip) return false;
  // The position is the strip's lower left corner; subtracting half of each size centres it across
  // the window and at 35 % of the height.
  eggStrip->setPosition(engine::Vec2(0.5f * win.width - 0.5f * stripW, 0.35f * win.height - 0.5f * stripH));
  addChild(eggStrip.get());

  // Eggs stand a fifth of the strip apart, at 160, 320, 480 and so on for a strip of 800. A fifth
  // egg would stand on the right edge, so a larger kEggCount needs another divisor.
  const float s = stripW / 5.f;
  for (int i = 0; i < kEggCount; ++i) {
    GoldenEgg* egg = GoldenEgg::create();
    if (!egg) return false;
    egg->setPosition(engine::Vec2(s * static_cast<float>(i + 1), 0.13f * stripH));
    eggStrip->addChild(egg);
    eggList.pushBack(egg);
  }
  hintLabel = engine::LabelBMFont::create(VTTextManager::shareManager()->getStringByName(kPickHintKey), kHintFont);
  // The hint is optional: without it the game still works, which is why later uses check for null.
  if (hintLabel) {
    hintLabel->setScale(kHintScale);
    hintLabel->setPosition(engine::Vec2(0.5f * stripW, stripH - kHintMargin));
    eggStrip->addChild(hintLabel.get(), kHintZ);
  }
  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  return true;
}

// Handles a touch according to the two flags. The first egg hit wins, and its amount is noted at
// once; selectedEgg must be set before waveHammer(), which uses it.
bool GoldenEggsLayer::touchBegan(engine::Touch* touch) {
  if (selecting) {
    for (GoldenEgg* egg : eggList) {
      if (egg->onTouchBegan(touch)) {
        selectedEgg = egg;
        waveHammer();
        selecting = false;
        rewardGold = egg->getGoldAmount();
        if (hintLabel) hintLabel->setVisible(false);
        break;
      }
    }
  } else if (readyToClose) {
    collect();
  }
  // Claims touches that hit no egg as well; together with swallowing, this keeps them from what
  // lies beneath the panel.
  return true;
}

// The flag is cleared first, so the gold is handed over once. Removal comes last because it may
// release the layer, and the stage and amount are read from its members.
void GoldenEggsLayer::collect() {
  readyToClose = false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  if (stage) stage->addFlyCoin(rewardGold, engine::Vec2(0.5f * win.width, 0.5f * win.height));
  removeFromParentAndCleanup(true);
}

// Stores both values or neither: a null target or selector clears the call-back.
void GoldenEggsLayer::setUnopenedCallback(engine::RefCounted* target, engine::SelVoid selector) {
  unopenedTarget = selector ? target : nullptr;
  unopenedSelector = target ? selector : nullptr;
}

// Collects when the gold is already shown; before a pick it closes without a reward and tells the
// unopened call-back.
void GoldenEggsLayer::onBackKey() {
  if (readyToClose) {
    collect();
    return;
  }
  if (!selecting) return;  // the hammer and the crack run to their end
  // Cleared before the call-back, so a Back key or touch arriving from within it finds no pick to
  // make.
  selecting = false;
  // The call-back may itself remove the layer; this reference keeps it alive until the method
  // ends.
  engine::RefPtr<GoldenEggsLayer> keep(this);
  if (unopenedTarget && unopenedSelector) engine::invokeSelector(unopenedTarget, unopenedSelector);
  removeFromParentAndCleanup(true);
}

void GoldenEggsLayer::waveHammer() {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
  // Puts the chosen egg and its hammer over the other eggs but still under the hint at z 2000.
  selectedEgg->setZOrder(kSelectedZ);
  selectedEgg->stopAct();
  // Stays zero when the frame is missing, which puts the hammer at the egg's foot.
  engine::Size shell;
  if (engine::SpriteFrame* f = engine::SpriteFrameCache::instance()->getSpriteFrame("egg_new_0.png"))
    shell = f->getOriginalSize();
  engine::Sprite* hammer = engine::Sprite::createWithSpriteFrameName("hammer.png");
  if (!hammer) {
    engine::log("GoldenEggsLayer: missing frame hammer.png");
    hammer = engine::Sprite::create();
  }
  // The hammer turns about the bottom middle of its picture, so the swing from 45 to -45 degrees
  // moves its upper end through a quarter circle.
  hammer->setAnchorPoint(engine::Vec2(0.5f, 0.f));
  hammer->setScale(kHammerScale);
  hammer->setPosition(engine::Vec2(0.4f * shell.width, 0.5f * shell.height));
  hammer->setRotation(45.f);
  selectedEgg->addChild(hammer);
  // The crack starts as soon as the swing ends, while the hammer is still fading out for half a
  // second.
  hammer->runAction(
      engine::Sequence::create({engine::RotateTo::create(kHammerSwingTime, -45.f),
                                engine::CallFuncN::create(this, ENGINE_SEL_NODE(GoldenEggsLayer::waveEndCallback)),
                                engine::FadeOut::create(kHammerFadeTime)}));
}

void GoldenEggsLayer::waveEndCallback(engine::Node*) {
  if (selectedEgg) selectedEgg->doEggFlashAction(this, ENGINE_SEL_SENDER(GoldenEggsLayer::selectEggCallback));
}

// The egg passed in is not needed, as touchBegan() has already noted its gold. From here a touch
// anywhere or the Back key collects.
void GoldenEggsLayer::selectEggCallback(engine::RefCounted*) {
  readyToClose = true;
  if (hintLabel) {
    hintLabel->setString(VTTextManager::shareManager()->getStringByName(kCollectHintKey));
    hintLabel->setVisible(true);
  }
}
