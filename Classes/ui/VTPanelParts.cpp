/*
 * Builds panel pieces that tolerate missing pictures. vtPictureItem() relies on
 * vtFrameOrStandIn(), which relies on vtFrameSprite() for the lookup and the log line. Frames come
 * from the shared cache, so a panel's VTSheetUse has to be constructed before the builders ask for
 * that sheet's frames.
 */
#include "ui/VTPanelParts.h"

#include <cstdint>

#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextFieldTTF.h"
#include "engine/ui/MenuItem.h"

engine::Sprite* vtFrameSprite(const std::string& name, const char* owner) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
  if (!sprite) engine::log("%s: missing frame %s", owner ? owner : "panel", name.c_str());
  return sprite;
}

engine::Sprite* vtFrameOrStandIn(const std::string& name, const engine::Size& fallback, const char* owner) {
  if (engine::Sprite* sprite = vtFrameSprite(name, owner)) return sprite;
  engine::Sprite* empty = engine::Sprite::create();
  if (empty) empty->setContentSize(fallback);
  return empty;
}

engine::MenuItemSprite* vtPictureItem(const std::string& normal, const std::string& pressed,
                                      const engine::Size& fallback, engine::RefCounted* target,
                                      engine::SelSender handler, const char* owner) {
  engine::Sprite* normalSprite = vtFrameOrStandIn(normal, fallback, owner);
  if (!normalSprite) return nullptr;
  engine::Sprite* pressedSprite = pressed.empty() ? nullptr : engine::Sprite::createWithSpriteFrameName(pressed);
  return engine::MenuItemSprite::create(normalSprite, pressedSprite, nullptr, target, handler);
}

engine::Sprite* vtTextCursor(float width, float height) {
  const std::uint8_t black[4] = {0, 0, 0, 255};
  engine::Texture* dot = engine::Texture::createWithData(black, 1, 1);
  engine::Sprite* cursor = dot ? engine::Sprite::createWithTexture(dot) : nullptr;
  if (!cursor) return nullptr;
  // The picture is one pixel, so the scale factors equal the size: 2 and 30 give a bar 2 wide and
  // 30 high.
  cursor->setScaleX(width);
  cursor->setScaleY(height);
  cursor->runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::FadeOut::create(0.3f), engine::FadeIn::create(0.3f)})));
  return cursor;
}

// Places the cursor once; call it again after each change of the text, as nothing here follows the
// field.
void vtPlaceTextCursor(engine::Sprite* cursor, const engine::TextFieldTTF* field) {
  if (!cursor || !field) return;
  const engine::Size s = field->getContentSize();
  cursor->setPosition(engine::Vec2(field->getString().empty() ? 0 : s.width, s.height / 2));
}

VTSheetUse::VTSheetUse(const char* sheet, std::vector<std::string> textures)
    : sheet_(sheet ? sheet : ""), textures_(std::move(textures)) {
  // A failed load is only logged: the object still exists, and its destructor still asks for the
  // removals. A null or empty sheet name skips both the adding and the removing of the sheet, but
  // the named textures are removed regardless.
  if (!sheet_.empty() && !engine::SpriteFrameCache::instance()->addSheet(sheet_)) {
    engine::log("panel: cannot load the sheet %s", sheet_.c_str());
  }
}

VTSheetUse::~VTSheetUse() {
  for (const std::string& texture : textures_) engine::TextureCache::instance()->removeTexture(texture);
  if (!sheet_.empty()) engine::SpriteFrameCache::instance()->removeSheet(sheet_);
}
