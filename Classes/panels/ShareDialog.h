#pragma once
// The dialog shape the share, rate and quit panels have in common: the picture
// "panel_share.png" centred in the window (from "share_scene.plist"), a message in
// "font_prompt.fnt" at (0.5, 0.66) of it, and a menu on it at (0.5, 0.2) for the buttons.
//
//   ShareDialog d = ShareDialog::build(this, text, pw / 512, "RateLayer");
//   d.menu->addChild(...);
#include "engine/base/Callbacks.h"
#include "engine/base/Types.h"

namespace engine {
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Node;
class Sprite;
}  // namespace engine

struct ShareDialog {
  engine::Sprite* panel = nullptr;       // child of the layer
  engine::LabelBMFont* label = nullptr;  // child of the panel (null without the font)
  engine::Menu* menu = nullptr;          // child of the panel
  engine::Size size;                     // of the panel picture

  static constexpr const char* kSheet = "share_scene.plist";
  static constexpr const char* kTexture = "share_scene.png";
  static constexpr const char* kFont = "font_prompt.fnt";

  // `labelScale` < 0: pw / 512.
  static ShareDialog build(engine::Node* layer, const char* text, float labelScale, const char* owner);
  // "btn_bg_nor/dow.png" carrying the localised caption picture, centred on it.
  static engine::MenuItemSprite* actionButton(const char* caption, engine::RefCounted* target,
                                              engine::SelSender handler, const char* owner);
  static engine::MenuItemSprite* closeButton(engine::RefCounted* target, engine::SelSender handler, const char* owner);
};
