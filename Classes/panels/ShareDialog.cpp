/*
 * Builds the dialog shared by the quit and rate panels: a centred picture with a text and a menu
 * on it. build() attaches these to the given layer and returns the pointers and the panel size;
 * the caller then makes buttons with actionButton() and closeButton() and adds them to the menu.
 */
#include "panels/ShareDialog.h"

#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "services/VTTextManager.h"
#include "ui/VTPanelParts.h"

ShareDialog ShareDialog::build(engine::Node* layer, const char* text, float labelScale, const char* owner) {
  ShareDialog d;
  const engine::Size win = engine::Director::instance()->getWinSize();
  d.panel = vtFrameOrStandIn("panel_share.png", engine::Size(512, 300), owner);
  // Callers test the menu before adding buttons, so a dialog without a panel gets none.
  if (!d.panel) return d;
  d.panel->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  layer->addChild(d.panel);
  d.size = d.panel->getContentSize();
  d.label = engine::LabelBMFont::create(text ? text : "", kFont);
  if (d.label) {
    d.label->setPosition(engine::Vec2(d.size.width * 0.5f, d.size.height * 0.66f));
    // A negative scale means fit to the panel: a 768-wide one gives 1.5, a 512-wide one gives 1.
    d.label->setScale(labelScale < 0 ? d.size.width / 512.f : labelScale);
    d.panel->addChild(d.label);
  }
  d.menu = engine::Menu::create();
  if (d.menu) {
    // This point is the origin for the buttons: one added without a position sits centred in the
    // lower part of the panel.
    d.menu->setPosition(engine::Vec2(d.size.width * 0.5f, d.size.height * 0.2f));
    d.panel->addChild(d.menu);
  }
  return d;
}

engine::MenuItemSprite* ShareDialog::actionButton(const char* caption, engine::RefCounted* target,
                                                  engine::SelSender handler, const char* owner) {
  engine::MenuItemSprite* item =
      vtPictureItem("btn_bg_nor.png", "btn_bg_dow.png", engine::Size(150, 60), target, handler, owner);
  if (!item) return nullptr;
  // A missing caption picture leaves a plain but working button.
  if (engine::Sprite* word = vtFrameSprite(vtGetLocalizedString(caption), owner)) {
    const engine::Size s = item->getContentSize();
    word->setPosition(engine::Vec2(s.width / 2, s.height / 2));
    item->addChild(word);
  }
  return item;
}

// The caller has to place the button and add it to a menu.
engine::MenuItemSprite* ShareDialog::closeButton(engine::RefCounted* target, engine::SelSender handler,
                                                 const char* owner) {
  return vtPictureItem("btn_close_nor.png", "btn_close_dow.png", engine::Size(50, 50), target, handler, owner);
}
