/*
 * Runs a one-line text bar from opening the keyboard to removing itself. The layer is the field's
 * delegate: it applies insertions and deletions to its own text, keeps lengthCount in step and
 * writes the result back to the field. A line feed or a touch above the bar goes through close,
 * which detaches the keyboard. keyboardWillHide then takes the bar down and reports the final
 * text, and keyboardDidHide schedules the removal; checkHideCallback removes the layer if no hide
 * notice came.
 */
#include "ui/VTCustomEdit.h"

#include <cstdint>

#include "engine/actions/CallbackActions.h"
#include "engine/actions/Composition.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "ui/VTPanelParts.h"

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character.
bool isLeadByte(unsigned char c) { return (c & 0xC0) != 0x80; }

// Counts the starting bytes: "aé" is the three bytes 61 C3 A9 and counts as 2, because A9 is a
// continuation byte.
int characterCount(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += isLeadByte(c) ? 1 : 0;
  return n;
}

}  // namespace

VTCustomEdit* VTCustomEdit::create(const char* text, const char* caption, const char* placeHolder, int maxLength) {
  auto* edit = new VTCustomEdit();
  if (!edit->initWithTarget(text, caption, placeHolder, maxLength)) {
    delete edit;
    return nullptr;
  }
  edit->autorelease();
  return edit;
}

VTCustomEdit::~VTCustomEdit() {
  // The field refers to this layer as its delegate, so an open keyboard is detached before the
  // layer goes.
  if (textField && textField->isAttached()) textField->detachKeyboard();
}

bool VTCustomEdit::initWithTarget(const char* initial, const char* caption, const char* placeHolder, int maximum) {
  if (!engine::Layer::init()) return false;
  armed = false;
  keyboardHidden = false;
  // A maximum of zero or less becomes 0, and onInsertText then accepts no characters.
  maxLength = maximum > 0 ? maximum : 0;
  const engine::Size win = engine::Director::instance()->getWinSize();
  const float h = win.height * 0.07f;

  bar = engine::Sprite::create();
  if (!bar) return false;
  bar->setContentSize(engine::Size(win.width, h));
  bar->setAnchorPoint(engine::Vec2(0, 0));
  addChild(bar);

  if (engine::Sprite* white = engine::Sprite::create("white_box.png")) {
    const engine::Size s = white->getContentSize();
    white->setAnchorPoint(engine::Vec2(0, 0));
    if (s.width > 0 && s.height > 0) {
      white->setScaleX(win.width / s.width);
      white->setScaleY(h / s.height);
    }
    bar->addChild(white);
  } else {
    engine::log("VTCustomEdit: missing picture white_box.png");
  }
  if (engine::LabelTTF* label = engine::LabelTTF::create(caption ? caption : "", "Arial", kFontSize)) {
    label->setColor(engine::Color3B(0, 0, 0));
    // The caption's right edge and the field's left edge meet at 15 percent of the width, x 144 in
    // a 960 wide window.
    label->setAnchorPoint(engine::Vec2(1, 0.5f));
    label->setPosition(engine::Vec2(win.width * 0.15f, h / 2));
    bar->addChild(label);
  }
  textField = engine::TextFieldTTF::create(placeHolder ? placeHolder : "", "Arial", kFontSize);
  if (!textField) return false;
  textField->setColor(engine::Color3B(0, 0, 0));
  textField->setAnchorPoint(engine::Vec2(0, 0.5f));
  textField->setPosition(engine::Vec2(win.width * 0.15f, h / 2));
  bar->addChild(textField);

  text = initial ? initial : "";
  textField->setString(text);
  lengthCount = characterCount(text);
  // Set before the keyboard opens, so that input from the first key on comes to this layer.
  textField->setDelegate(this);
  textField->attachKeyboard();
  initCursorSprite();

  setTouchMode(engine::TouchMode::OneByOne);
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  // Arms the touches even if keyboardDidShow never comes; whichever happens first does it.
  scheduleOnce(ENGINE_SEL_TIMER(VTCustomEdit::delayEnableTouch), kArmDelay);
  return true;
}

void VTCustomEdit::initCursorSprite() {
  cursor = vtTextCursor(4, kFontSize);
  if (!cursor || !textField) return;
  textField->addChild(cursor);
  placeCursor();
}

void VTCustomEdit::placeCursor() { vtPlaceTextCursor(cursor, textField); }

void VTCustomEdit::delayEnableTouch(float) { armed = true; }

void VTCustomEdit::close() {
  // Touches go off first, so a second touch cannot start another close. Detaching may bring
  // keyboardWillHide at once, which clears the field pointers; nothing after it uses them.
  setTouchEnabled(false);
  if (textField && textField->isAttached()) textField->detachKeyboard();
  delayCheckHide();
}

void VTCustomEdit::delayCheckHide() {
  runAction(
      engine::Sequence::create({engine::DelayTime::create(kHideCheckDelay),
                                engine::CallFunc::create(this, ENGINE_SEL_VOID(VTCustomEdit::checkHideCallback))}));
}

void VTCustomEdit::checkHideCallback() {
  // The keyboard has announced its hiding, so removal is left to keyboardDidHide.
  if (keyboardHidden) return;
  setTouchEnabled(false);
  // The parent may hold the last reference; this one keeps the layer alive until the method
  // returns.
  engine::RefPtr<VTCustomEdit> keep(this);
  removeFromParentAndCleanup(true);
}

void VTCustomEdit::removeSchedule(float) {
  engine::RefPtr<VTCustomEdit> keep(this);
  removeFromParentAndCleanup(true);
}

bool VTCustomEdit::touchBegan(engine::Touch* touch) {
  // With the bar at y 300 and 45 high, only touches above 345 close it. The touch is claimed in
  // either case, so nothing underneath receives it.
  if (armed && touch && bar && touch->getLocation().y > bar->getBoundingBox().getMaxY()) close();
  return true;
}

bool VTCustomEdit::onAttach(engine::TextFieldTTF*) { return false; }

bool VTCustomEdit::onDetach(engine::TextFieldTTF*) { return false; }

bool VTCustomEdit::onInsertText(engine::TextFieldTTF*, const char* inserted, int length) {
  if (!inserted || length <= 0) return true;
  // Only a lone line feed closes the bar; one inside a longer insertion just ends what is taken.
  if (length == 1 && inserted[0] == '\n') {
    close();
    return true;
  }
  // Whole characters while the count stays within the maximum; a line feed ends the taking.
  int taken = 0;
  int count = lengthCount;
  while (taken < length) {
    if (inserted[taken] == '\n') break;
    // Moves end past the continuation bytes, so a character is taken or dropped whole. With
    // maximum 3 and text "ab", inserting "éx" takes the two bytes of é, reaches 3 and drops x.
    int end = taken + 1;
    while (end < length && !isLeadByte(static_cast<unsigned char>(inserted[end]))) ++end;
    if (count + 1 > maxLength) break;
    ++count;
    taken = end;
  }
  // Nothing fitted, so the listener is not called.
  if (taken == 0) return true;
  text.append(inserted, static_cast<std::size_t>(taken));
  lengthCount = count;
  textField->setString(text);
  if (textListener) textListener(std::string(text));
  placeCursor();
  return true;
}

bool VTCustomEdit::onDeleteBackward(engine::TextFieldTTF*, const char*, int length) {
  // The length is applied as bytes: 2 taken from "aé" leaves "a". A length beyond the text empties
  // it, and a negative one removes nothing. Characters are then recounted from what is left.
  const std::size_t n = static_cast<std::size_t>(length > 0 ? length : 0);
  text.resize(n < text.size() ? text.size() - n : 0);
  lengthCount = characterCount(text);
  textField->setString(text);
  placeCursor();
  return false;
}

void VTCustomEdit::keyboardWillShow(engine::KeyboardNotificationInfo& info) {
  // The bar is anchored at its bottom, so it rests on the keyboard's top edge.
  if (bar) bar->setPositionY(info.end.getMaxY());
}

void VTCustomEdit::keyboardDidShow(engine::KeyboardNotificationInfo&) { armed = true; }

void VTCustomEdit::keyboardWillHide(engine::KeyboardNotificationInfo&) {
  if (keyboardHidden) return;
  // Set before the detach below, so a repeated notice caused by it returns at once.
  keyboardHidden = true;
  setTouchEnabled(false);
  if (bar) {
    if (textField && textField->isAttached()) textField->detachKeyboard();
    removeChild(bar, true);
    // The field and cursor go with the bar they belong to, so all three unretained pointers are
    // cleared together.
    bar = nullptr;
    textField = nullptr;
    cursor = nullptr;
  }
  if (textListener) textListener(std::string(text));
}

void VTCustomEdit::keyboardDidHide(engine::KeyboardNotificationInfo&) {
  if (!getParent()) return;
  // Removal waits for the next scheduler tick, so the layer is not removed in the middle of the
  // keyboard's notification.
  scheduleOnce(ENGINE_SEL_TIMER(VTCustomEdit::removeSchedule), 0);
}

void VTCustomEdit::onExit() {
  // Stops the pending hide check and timers, so none of them fires after the layer has left the
  // scene.
  stopAllActions();
  unscheduleAllSelectors();
  if (textField && textField->isAttached()) textField->detachKeyboard();
  engine::Layer::onExit();
}
