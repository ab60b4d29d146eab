/*
 * Keeps the typed text apart from the label's displayed string, which is either that text or the
 * place-holder. Setters change the stored text or colours and then call refreshDisplay, which
 * pushes the matching string and colour into LabelTTF. Typed input passes the delegate first and
 * ends in setString. The attached state is not stored here but asked of KeyboardDispatcher.
 */
#include "engine/text/TextFieldTTF.h"

#include <algorithm>
#include <new>

#include "engine/base/RefPtr.h"

namespace engine {

TextFieldTTF::TextFieldTTF() = default;

TextFieldTTF::~TextFieldTTF() = default;

TextFieldTTF* TextFieldTTF::create(const std::string& placeHolder, const std::string& fontName, float fontSize) {
  TextFieldTTF* f = new (std::nothrow) TextFieldTTF();
  if (f && f->initWithPlaceHolder(placeHolder, fontName, fontSize)) {
    f->autorelease();
    return f;
  }
  delete f;
  return nullptr;
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeHolder, const std::string& fontName, float fontSize) {
  placeHolder_ = placeHolder;
  input_.clear();
  if (!LabelTTF::initWithString(placeHolder, fontName, fontSize)) return false;
  // Must come before refreshDisplay, which overwrites the label's colour with the place-holder's
  // while the text is empty.
  textColor_ = getColor();
  refreshDisplay();
  return true;
}

void TextFieldTTF::refreshDisplay() {
  // The qualified calls bypass this class's overrides, which call refreshDisplay themselves and
  // would recurse without end.
  LabelTTF::setString(input_.empty() ? placeHolder_ : input_);
  LabelTTF::setColor(input_.empty() ? placeHolderColor_ : textColor_);
}

void TextFieldTTF::setColor(const Color3B& color) {
  textColor_ = color;
  refreshDisplay();
}

void TextFieldTTF::setPlaceHolderColor(const Color3B& color) {
  placeHolderColor_ = color;
  refreshDisplay();
}

void TextFieldTTF::setString(const std::string& text) {
  input_ = text;
  refreshDisplay();
}

void TextFieldTTF::setPlaceHolder(const std::string& placeHolder) {
  placeHolder_ = placeHolder;
  refreshDisplay();
}

int TextFieldTTF::getCharCount() const {
  int n = 0;
  // Continuation bytes (10xxxxxx) are skipped, so the 5 bytes of "ab中" count as 3.
  for (unsigned char c : input_)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool TextFieldTTF::attachKeyboard() { return KeyboardDispatcher::instance()->attach(this); }

bool TextFieldTTF::detachKeyboard() { return KeyboardDispatcher::instance()->detach(this); }

bool TextFieldTTF::isAttached() const { return KeyboardDispatcher::instance()->getAttached() == this; }

bool TextFieldTTF::canAttachWithKeyboard() { return !(delegate_ && delegate_->onAttach(this)); }

bool TextFieldTTF::canDetachWithKeyboard() { return !(delegate_ && delegate_->onDetach(this)); }

void TextFieldTTF::insertText(const char* text, std::size_t length) {
  if (!text || length == 0) return;
  const std::string typed(text, length);
  RefPtr<TextFieldTTF> keep(this);  // the delegate may remove the field
  if (delegate_ && delegate_->onInsertText(this, typed.c_str(), static_cast<int>(typed.size()))) return;
  const std::size_t lineFeed = typed.find('\n');
  // "ab\ncd" appends "ab" and drops "cd"; without a line feed, npos makes substr take everything.
  // input_ is read after the delegate ran, so its changes are kept.
  if (lineFeed != 0) setString(input_ + typed.substr(0, lineFeed));
  if (lineFeed != std::string::npos) detachKeyboard();  // Enter closes the keyboard
}

void TextFieldTTF::deleteBackward() {
  const std::size_t before = input_.size();
  if (before == 0) return;
  // The last character: its lead byte and the continuation bytes after it.
  std::size_t n = 1;
  while (n < before && (static_cast<unsigned char>(input_[before - n]) & 0xC0) == 0x80) ++n;
  // Copied before the delegate runs, as it may change input_.
  const std::string deleted = input_.substr(before - n);
  RefPtr<TextFieldTTF> keep(this);
  if (delegate_ && delegate_->onDeleteBackward(this, deleted.c_str(), static_cast<int>(n))) return;
  // For "a中" (4 bytes) n is 3, leaving 1 byte; min covers a delegate that shortened the text
  // further.
  const std::size_t keepBytes = before - n;
  setString(input_.substr(0, std::min(keepBytes, input_.size())));
}

}  // namespace engine
