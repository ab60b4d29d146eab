#include "panels/AchievementStrip.h"

#include <string>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"

namespace {

constexpr const char* kStripFrame = "achieve_item_bg_act.png";
// A notice, not a panel: above the scene's own layers (added after them at the same z) and under
// every modal panel, prompt and overlay (z 1 and up), so it never covers a button that waits
// for the player.
constexpr int kStripZOrder = 0;
constexpr float kStripStartY = -20.0f;
constexpr float kStripRise = 200.0f;
constexpr float kStripMoveSeconds = 1.2f;
constexpr float kStripStaySeconds = 2.0f;
// Label layout is given for a 512 x 102 strip picture and scales with the real one.
constexpr float kStripRefWidth = 512.0f;
constexpr float kStripRefHeight = 102.0f;
constexpr int kNameTag = 123;
constexpr int kInfoTag = 124;

// Missing keys (or no table at all) give empty labels; the strip is shown all the same.
std::string textOf(const std::string& key) {
  const char* text = VTTextManager::shareManager()->getStringByName(key.c_str());
  return text != nullptr ? text : "";
}

}  // namespace

void showAchievementStrip(int id) {
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_ACHIEVEMENT);

  engine::Director* director = engine::Director::instance();
  engine::Scene* scene = director->getRunningScene();
  if (scene == nullptr) return;
  engine::Sprite* strip = engine::Sprite::createWithSpriteFrameName(kStripFrame);
  if (strip == nullptr) {
    engine::log("achievement %d: strip picture %s is missing", id, kStripFrame);
    return;
  }
  const engine::Size win = director->getWinSize();
  strip->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
  strip->setPosition(engine::Vec2(win.width / 2, kStripStartY));
  scene->addChild(strip, kStripZOrder);

  const engine::Size size = strip->getContentSize();
  const std::string index = std::to_string(id);
  engine::LabelTTF* name = engine::LabelTTF::create(textOf("achieve_" + index), "CourierNewPS-BoldMT", 35);
  name->setColor(engine::Color3B(95, 37, 18));
  name->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
  name->setPosition(engine::Vec2(80 * size.width / kStripRefWidth, 60 * size.height / kStripRefHeight));
  strip->addChild(name, 1, kNameTag);

  engine::LabelTTF* info = engine::LabelTTF::create(textOf("achieve_info_" + index), "AmericanTypewriter-Bold", 20);
  info->setColor(engine::Color3B(0, 0, 0));
  info->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
  info->setPosition(engine::Vec2(size.width - 40 * size.width / kStripRefWidth, 25 * size.height / kStripRefHeight));
  strip->addChild(info, 1, kInfoTag);

  strip->runAction(engine::Sequence::create({
      engine::MoveBy::create(kStripMoveSeconds, engine::Vec2(0, kStripRise)),
      engine::DelayTime::create(kStripStaySeconds),
      engine::MoveBy::create(kStripMoveSeconds, engine::Vec2(0, -kStripRise)),
      engine::CallFuncN::create(GameData::shareData(), ENGINE_SEL_NODE(GameData::removeAchievement)),
  }));
}
