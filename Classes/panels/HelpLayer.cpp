/*
 * Shows one picture and hangs its captions and their plates on it as hidden children, so they
 * scale with it. The inherited quitting flag is the lock: init sets it, the callback at the end of
 * the fade clears it and reveals the captions, and while it is set neither a touch nor onQuit
 * closes anything. Closing hides captions and plates first, then hands over to the base class.
 */
#include "panels/HelpLayer.h"

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/LabelTTF.h"
#include "services/VTTextManager.h"

// x and y are the centre of a caption in the picture's own points, not the window's; they fit a
// 1024 x 768 picture.
const HelpCaption HelpLayer::kCaptions[12] = {
    {110, 620, "截图分享", "ScreenShot"}, {490, 635, "经验栏", "Exp Bar"},
    {750, 635, "金蛋", "Gold Egg"},       {840, 457, "道\n具", "Props"},
    {61, 190, "商城", "Store"},           {206, 105, "资产", "Property"},
    {275, 202, "武器降级", "Demote"},     {512, 202, "更换武器", "Switch Weapons"},
    {749, 202, "武器升级", "Upgrade"},    {806, 86, "能量条", "Super Power"},
    {960, 164, "暂停", "Pause"},          {290, 635, "免费金币", "Free Gold"},
};

bool HelpLayer::init() {
  if (!VTExitableLayer::init()) return false;
  // Touches are ignored until the picture has faded in.
  quitting = true;
  const engine::Size win = engine::Director::instance()->getWinSize();
  engine::Texture* texture = engine::TextureCache::instance()->addImage(kPicture);
  picture = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
  if (!picture) {
    engine::log("HelpLayer: missing picture %s", kPicture);
    // An empty sprite of 1024 x 768 takes the picture's place, so the scale and the caption
    // positions still work.
    picture = engine::Sprite::create();
    if (!picture) return false;
    picture->setContentSize(engine::Size(1024, 768));
  }
  const engine::Size p = picture->getContentSize();
  picture->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  // Height alone sets the scale: a 768-point picture in a 640-point window gets 0.833, whatever
  // the window's width.
  picture->setScale(p.height > 0 ? win.height / p.height : 1.f);
  addChild(picture.get());
  const bool chinese = vtIsChineseLanguage();
  for (const HelpCaption& c : kCaptions) {
    engine::LabelTTF* label = engine::LabelTTF::create(chinese ? c.zh : c.en, kFont, kFontSize);
    if (!label) continue;
    label->setPosition(engine::Vec2(c.x, c.y));
    label->setVisible(false);
    // A dark plate under the caption: the picture's sky and clouds are as light as the words.
    const engine::Size t = label->getContentSize();
    // A 120 x 36 caption gets a 136 x 44 plate: 8 points spare left and right, 4 above and below.
    // The plate is added before its label, so the words are drawn over it.
    if (engine::ColorLayer* plate =
            engine::ColorLayer::create(kPlateColour, t.width + 2 * kPlatePad, t.height + kPlatePad)) {
      plate->setPosition(engine::Vec2(c.x - t.width / 2 - kPlatePad, c.y - t.height / 2 - kPlatePad / 2));
      plate->setVisible(false);
      picture->addChild(plate);
      plates.emplace_back(plate);
    }
    picture->addChild(label);
    captions.emplace_back(label);
  }
  picture->setOpacity(0);
  picture->runAction(
      engine::Sequence::create({engine::FadeIn::create(kFadeTime),
                                engine::CallFunc::create(this, ENGINE_SEL_VOID(HelpLayer::showEndCallback))}));
  return true;
}

HelpLayer::HelpLayer() = default;

HelpLayer::~HelpLayer() { engine::TextureCache::instance()->removeTexture(kPicture); }

void HelpLayer::showEndCallback() {
  quitting = false;
  for (const auto& label : captions) label->setVisible(true);
  for (const auto& plate : plates) plate->setVisible(true);
}

bool HelpLayer::touchBegan(engine::Touch*) {
  if (!quitting) onQuit();
  // Claimed even during the fade, when the touch closes nothing.
  return true;
}

void HelpLayer::onQuit() {
  if (quitting) return;
  for (const auto& label : captions) label->setVisible(false);
  for (const auto& plate : plates) plate->setVisible(false);
  VTExitableLayer::onQuit();
}
