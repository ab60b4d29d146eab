#pragma once
// Small builders the menu and its panels share: a sprite of a sheet frame that stands in with
// an empty sprite of a given size (and a log line) when the frame is missing, so a panel keeps
// its shape and its buttons still work; a picture menu item of two frames; and the use of a
// sprite sheet for the life of a panel.
//
//   VTSheetUse sheet("share_scene.plist", "share_scene.png");   // member: added now, removed with the panel
//   engine::Sprite* bg = vtFrameOrStandIn("panel_share.png", engine::Size(480, 320), "ShareLayer");
//   engine::MenuItemSprite* ok = vtPictureItem("btn_bg_nor.png", "btn_bg_dow.png", engine::Size(150, 60),
//                                              this, ENGINE_SEL_SENDER(Panel::onOk), "ShareLayer");
#include <string>
#include <vector>

#include "engine/base/Callbacks.h"
#include "engine/base/Types.h"

namespace engine {
class MenuItemSprite;
class RefCounted;
class Sprite;
class TextFieldTTF;
}  // namespace engine

// The frame's sprite, or (with "<owner>: missing frame <name>") an empty one of `fallback` size.
engine::Sprite* vtFrameOrStandIn(const std::string& name, const engine::Size& fallback, const char* owner);
// The frame's sprite or null (with the same log line).
engine::Sprite* vtFrameSprite(const std::string& name, const char* owner);
// A menu item of the normal frame (or its stand-in) and the pressed frame (if there is one).
engine::MenuItemSprite* vtPictureItem(const std::string& normal, const std::string& pressed,
                                      const engine::Size& fallback, engine::RefCounted* target,
                                      engine::SelSender handler, const char* owner);

// A text cursor: one opaque black pixel stretched to width x height points, blinking for ever
// (fade out over 0.3 s, fade in over 0.3 s). Null when it cannot be made.
engine::Sprite* vtTextCursor(float width, float height);
// Puts a cursor that is a child of `field` after its text (at x = 0 while the text is empty, when
// the field shows its place-holder), half-way up.
void vtPlaceTextCursor(engine::Sprite* cursor, const engine::TextFieldTTF* field);

// Adds a sprite sheet on construction; on destruction removes its frames and the named textures.
class VTSheetUse {
 public:
  VTSheetUse(const char* sheet, std::vector<std::string> textures);
  ~VTSheetUse();
  VTSheetUse(const VTSheetUse&) = delete;
  VTSheetUse& operator=(const VTSheetUse&) = delete;

 private:
  std::string sheet_;
  std::vector<std::string> textures_;
};
