/*
 * Lays out the settings panel around the window's centre and carries each control's change to the
 * player record or the sound engine. Typed text passes through onInsertText, which cuts it to
 * whole characters that still fit, and placeCursor then rescales the field and moves the cursor. A
 * head picked in the pop-up grid is saved at once, while the name waits for onQuit. The quitting
 * flag, shared with the base class, makes most handlers ignore events once closing has begun.
 */
#include "panels/SettingLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "record/GameData.h"
#include "record/VTCodec.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"
#include "ui/VTControlSlider.h"
#include "ui/VTMenu.h"
#include "ui/VTPanelParts.h"
#include "ui/VTTextFit.h"

namespace {

constexpr const char* kOwner = "SettingLayer";
constexpr const char* kPlaceHolderKey = "setting_name_hint";
// The name box and the mark before it.
constexpr float kNameBoxWidth = 0.7f;  // of the panel's width: the touch area
// At a panel 473 wide the picture covers about 284 while the touch area, at 0.7, runs to about
// 331.
constexpr float kNameBoxShown = 0.6f;  // the picture, up to the panel's inner border
constexpr float kNameBoxHeight = 24.f;
constexpr float kNameMargin = 6.f;
constexpr float kMarkSize = 30.f;  // at a panel 473 wide
constexpr float kMarkGap = 4.f;

std::string headFrame(int head) {
  char name[32];
  std::snprintf(name, sizeof name, "head_%d.png", head);
  return name;
}

// In UTF-8 the bytes after a character's first have the form 10xxxxxx: 0xAF gives 0x80 here and
// continues a character, 0xE8 gives 0xC0 and starts one.
bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The bytes of the first `characters` UTF-8 characters of text[0, length).
int prefixOfCharacters(const char* text, int length, int characters) {
  int bytes = 0;
  int seen = 0;
  while (bytes < length) {
    const auto c = static_cast<unsigned char>(text[bytes]);
    if (!isContinuationByte(c)) {
      // Stopping at the first byte of the next character, not right after counting the last one,
      // keeps that last one's continuation bytes. For two three-byte characters and a limit of 1,
      // the result is 3.
      if (seen == characters) break;
      ++seen;
    }
    ++bytes;
  }
  return bytes;
}

}  // namespace

bool SettingLayer::init() {
  if (!VTExitableLayer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();
  const float wx = win.width / 2, wy = win.height / 2;
  engine::Sprite* panel = vtFrameOrStandIn("pause_panel.png", engine::Size(473, 320), kOwner);
  // Nothing can be laid out without the panel, since the other positions and widths derive from
  // its size.
  if (!panel) return false;
  panel->setPosition(engine::Vec2(wx, wy));
  addChild(panel);
  panelPicture = panel;
  panelSize = panel->getContentSize();
  const float pw = panelSize.width, ph = panelSize.height;

  engine::Menu* menu = engine::Menu::create();
  if (!menu) return false;
  // With the menu at the layer's origin, its items take the same window-based coordinates as the
  // sprites added directly to the layer.
  menu->setPosition(engine::Vec2(0, 0));
  addChild(menu, 1);

  // The name box: its picture stretched over the whole area that takes the touch.
  const engine::Size box(pw * kNameBoxWidth, kNameBoxHeight);
  nameItem = vtPictureItem("nameBg.png", "", box, this, ENGINE_SEL_SENDER(SettingLayer::onNameCallback), kOwner);
  const engine::Vec2 boxAt(wx - pw * 0.15f, wy + ph * 0.13f);
  if (nameItem) {
    // The picture spans the box up to the panel's inner border (the touch area goes on past it).
    if (engine::Node* picture = nameItem->getNormalImage()) {
      const engine::Size p = picture->getContentSize();
      if (p.width > 0 && p.height > 0) {
        picture->setScaleX(pw * kNameBoxShown / p.width);
        picture->setScaleY(box.height / p.height);
      }
    }
    nameItem->setContentSize(box);
    // The anchor puts boxAt on the left edge, three quarters of the way up: a box 24 high reaches
    // 18 below that point and 6 above it. The middle line computed below is therefore boxAt.y - 6.
    nameItem->setAnchorPoint(engine::Vec2(0, 0.75f));
    nameItem->setPosition(boxAt);
    menu->addChild(nameItem);
  }
  // The ">" that points at the box stands just left of it, on its middle line.
  const float boxMiddle = boxAt.y - 0.75f * box.height + 0.5f * box.height;
  if (engine::LabelTTF* mark = engine::LabelTTF::create(">", "", pw * kMarkSize / 473)) {
    mark->setColor(engine::Color3B(0, 0, 0));
    mark->setAnchorPoint(engine::Vec2(1, 0.5f));
    mark->setPosition(engine::Vec2(boxAt.x - kMarkGap, boxMiddle));
    addChild(mark, 1);
  }

  GameData* record = GameData::shareData();
  // The place-holder in the player's language (the Chinese one when the table lacks it).
  const char* hint = VTTextManager::shareManager()->getStringByName(kPlaceHolderKey);
  nameField = engine::TextFieldTTF::create(hint && *hint ? hint : kPlaceHolder, "Arial", 20);
  if (nameField) {
    // From just inside the box's left end, so that 20 characters keep a readable size.
    const float fieldX = boxAt.x + kNameMargin;
    // One margin is kept free at each end: a panel 473 wide leaves 283.8 - 12 = 271.8. This must
    // be set before placeCursor runs, which skips shrinking while the room is 0.
    nameRoom = pw * kNameBoxShown - 2 * kNameMargin;
    nameField->setString(record->playerName);
    nameField->setColor(engine::Color3B(0, 0, 0));
    // On the box's middle line, so that its letters stay inside it.
    nameField->setAnchorPoint(engine::Vec2(0, 0.5f));
    nameField->setPosition(engine::Vec2(fieldX, boxMiddle));
    nameField->setDelegate(this);
    addChild(nameField, 2);
    cursor = vtTextCursor(4, 20);
    if (cursor) {
      cursor->setVisible(false);
      // As a child of the field, the cursor shares its scale when a long name shrinks.
      nameField->addChild(cursor);
      placeCursor();
    }
  }

  int head = record->headIndex;
  // An index outside 0 to 13 in the record falls back to head 0, so the frame name stays within
  // the range of heads offered.
  if (head < 0 || head >= kHeadCount) head = 0;
  headItem = vtPictureItem(headFrame(head), "", engine::Size(64, 64), this,
                           ENGINE_SEL_SENDER(SettingLayer::onHeadCallback), kOwner);
  if (headItem) {
    headItem->setPosition(engine::Vec2(wx - pw * 0.3f, wy + ph * 0.2f));
    const engine::Size h = headItem->getContentSize();
    if (engine::Sprite* border = vtFrameSprite("nameBorder.png", kOwner)) {
      border->setPosition(engine::Vec2(h.width, h.height / 2));
      // The border hangs on the item, not on its picture, because onOtherHeadCallback replaces the
      // picture.
      headItem->addChild(border);
    }
    menu->addChild(headItem);
  }

  // The heights are fractions of the panel's height from the window's centre. The sliders below
  // repeat -0.04 and -0.3, so a word and its slider must be moved together.
  const struct {
    const char* name;
    float y;
  } words[] = {{"str_music.png", -0.04f}, {"str_sound.png", -0.3f}};
  for (const auto& w : words) {
    if (engine::Sprite* word = vtFrameSprite(vtGetLocalizedString(w.name), kOwner)) {
      word->setPosition(engine::Vec2(wx - pw * 0.35f, wy + ph * w.y));
      addChild(word, 1);
    }
  }

  SoundEngine* sound = SoundEngine::sharedEngine();
  musicSlider =
      makeSlider(wx + pw * 0.05f, wy - ph * 0.04f, sound->musicVolume, ENGINE_SEL_SENDER(SettingLayer::onSliderMusic));
  soundSlider =
      makeSlider(wx + pw * 0.05f, wy - ph * 0.3f, sound->soundVolume, ENGINE_SEL_SENDER(SettingLayer::onSliderSound));

  closeItem = vtPictureItem("btn_close_nor.png", "btn_close_dow.png", engine::Size(50, 50), this,
                            ENGINE_SEL_SENDER(SettingLayer::onCloseCallback), kOwner);
  if (closeItem) {
    closeItem->setPosition(engine::Vec2(wx + pw * 0.4f, wy + ph * 0.38f));
    menu->addChild(closeItem);
  }
  popIn(kOpenScale);
  return true;
}

VTControlSlider* SettingLayer::makeSlider(float x, float y, float value, engine::SelSender handler) {
  VTControlSlider* slider = VTControlSlider::create("slide_bar_bg.png", "slide_bar.png", "slide.png");
  if (!slider) return nullptr;
  slider->setMinimumValue(0);
  slider->setMaximumValue(100);
  slider->setValue(value);
  // Attached after the range and the starting value, so that setting up the slider cannot reach
  // the handler and store a volume the player did not choose.
  slider->setValueChangedCallback(this, handler);
  slider->setPosition(engine::Vec2(x, y));
  addChild(slider, 1);
  return slider;
}

// Covers a panel that leaves the scene without passing through onQuit, which does its own
// detaching.
void SettingLayer::onExit() {
  // The keyboard must not keep a field that is leaving the screen.
  if (nameField && nameField->isAttached()) nameField->detachKeyboard();
  VTExitableLayer::onExit();
}

// The grid is looked up by tag at each use instead of being kept in a field, so no pointer is left
// over once it is removed; null means no grid is open.
VTMenu* SettingLayer::getHeadGrid() const { return dynamic_cast<VTMenu*>(getChildByTag(kHeadGridTag)); }

// ---- name -------------------------------------------------------------------------------------

void SettingLayer::placeCursor() {
  // A long name shrinks to stay inside its box (20 characters fit at the smallest type).
  if (nameField) {
    // Back to full scale first, so that a name that has become shorter grows again.
    nameField->setScale(1.f);
    const float width = nameField->getContentSize().width;
    // The divisor 20 is the type size the field was created with, which makes kMinType the
    // smallest type shown. A name 302 wide in a room of 271.8 gets a scale of 0.9, unless the
    // floor is higher.
    if (width > nameRoom && nameRoom > 0) nameField->setScale(std::max(kMinType / 20.f, nameRoom / width));
  }
  vtPlaceTextCursor(cursor, nameField);
}

void SettingLayer::onNameCallback(engine::RefCounted*) {
  if (quitting || !nameField) return;
  nameField->attachKeyboard();
  // The state is read back after the request, so the cursor stays hidden if the keyboard was not
  // attached.
  if (cursor) cursor->setVisible(nameField->isAttached());
}

bool SettingLayer::onAttach(engine::TextFieldTTF*) { return false; }

bool SettingLayer::onDetach(engine::TextFieldTTF*) {
  if (cursor) cursor->setVisible(false);
  return false;
}

bool SettingLayer::onInsertText(engine::TextFieldTTF* field, const char* text, int length) {
  if (!text || length <= 0) return true;
  // A line feed is the field's: it closes the keyboard.
  if (text[0] == '\n') return false;
  const int have = getStrLen(field->getString().c_str());
  // A full field swallows the input: true tells the field that there is nothing left for it to
  // insert.
  if (have >= maxNameLength) return true;
  // Only whole characters, and only as many as still fit.
  const int bytes = prefixOfCharacters(text, length, maxNameLength - have);
  const std::string old = field->getString();
  std::string inserted(text, static_cast<std::size_t>(bytes));
  const std::size_t lineFeed = inserted.find('\n');
  // A line feed further inside the text ends it there, which keeps the name on one line: "ab\ncd"
  // adds "ab".
  if (lineFeed != std::string::npos) inserted.resize(lineFeed);
  field->setString(old + inserted);
  placeCursor();
  // Handled here: the field inserts nothing more.
  return true;
}

bool SettingLayer::onDeleteBackward(engine::TextFieldTTF* field, const char*, int length) {
  std::string text = field->getString();
  const std::size_t n = static_cast<std::size_t>(length > 0 ? length : 0);
  // The length counts bytes. A negative one removes nothing, and one longer than the text empties
  // it instead of wrapping the unsigned subtraction.
  text.resize(n < text.size() ? text.size() - n : 0);
  field->setString(text);
  placeCursor();
  return false;
}

void SettingLayer::keyboardWillHide(engine::KeyboardNotificationInfo&) {
  if (cursor) cursor->setVisible(false);
}

// ---- head -------------------------------------------------------------------------------------

void SettingLayer::onHeadCallback(engine::RefCounted*) {
  // A second tap while the grid is open is ignored, so there is at most one grid under the tag.
  if (quitting || getHeadGrid()) return;
  VTMenu* grid = VTMenu::create();
  if (!grid) return;
  const engine::Size win = engine::Director::instance()->getWinSize();
  // The same point as the head picture's centre, so the grid's first item opens right over it.
  grid->setPosition(engine::Vec2(win.width / 2 - panelSize.width * 0.3f, win.height / 2 + panelSize.height * 0.2f));
  int current = GameData::shareData()->headIndex;
  if (current < 0 || current >= kHeadCount) current = 0;
  for (int k = 0; k < kHeadCount; ++k) {
    // The current head comes first and head 0 takes its usual place. With head 5 current, the
    // order is 5, 1, 2, 3, 4, 0, 6 and so on, each head appearing once.
    const int head = k == 0 ? current : (k == current ? 0 : k);
    engine::MenuItemSprite* item = vtPictureItem(headFrame(head), "", engine::Size(64, 64), this,
                                                 ENGINE_SEL_SENDER(SettingLayer::onOtherHeadCallback), kOwner);
    if (!item) continue;
    const engine::Size s = item->getContentSize();
    // Rows of five run rightwards and down: k = 7 stands in column 2 of row 1, at (2 * width,
    // -height).
    item->setPosition(engine::Vec2(static_cast<float>(k % 5) * s.width, -static_cast<float>(k / 5) * s.height));
    // The tag carries the head number, not the grid position; onOtherHeadCallback reads it back.
    grid->addChild(item, 0, head);
  }
  addChild(grid, 2, kHeadGridTag);
}

void SettingLayer::onOtherHeadCallback(engine::RefCounted* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  if (!item) return;
  const int head = item->getTag();
  if (headItem) {
    if (engine::Sprite* picture = vtFrameSprite(headFrame(head), kOwner)) headItem->setNormalImage(picture);
  }
  GameData* record = GameData::shareData();
  // The choice is recorded even if its picture could not be made and the old one stays on the
  // button.
  record->setHeadIndex(head);
  record->saveNecessaryData();
  // Removed last, because the tapped item belongs to this grid; its tag has already been copied,
  // and the item is not touched again.
  if (VTMenu* grid = getHeadGrid()) removeChild(grid, true);
}

// ---- volumes ----------------------------------------------------------------------------------

void SettingLayer::onSliderMusic(engine::RefCounted* sender) {
  auto* slider = dynamic_cast<VTControlSlider*>(sender);
  // Changes that arrive while the panel is closing leave the volume as it is. The value passed on
  // lies on the slider's scale of 0 to 100.
  if (quitting || !slider) return;
  SoundEngine::sharedEngine()->sliderMusicVolume(slider->getValue());
}

void SettingLayer::onSliderSound(engine::RefCounted* sender) {
  auto* slider = dynamic_cast<VTControlSlider*>(sender);
  if (quitting || !slider) return;
  SoundEngine::sharedEngine()->sliderSoundVolume(slider->getValue());
}

// ---- closing ----------------------------------------------------------------------------------

void SettingLayer::onCloseCallback(engine::RefCounted*) {
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
  onQuit();
}

void SettingLayer::onQuit() {
  // A second call while closing must not save and play the sound again. The base class comes last,
  // once the name has been read from the field.
  if (quitting) return;
  // The nickname is kept whichever way the panel closes (close button or Back key).
  if (nameField) {
    if (nameField->isAttached()) nameField->detachKeyboard();
    GameData* record = GameData::shareData();
    record->setPlayerName(nameField->getString());
    record->saveNecessaryData();
  }
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
  VTExitableLayer::onQuit();
}
