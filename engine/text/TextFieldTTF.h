#pragma once
// A one-line editable TTF label: shows its text, or its place-holder while the text is empty,
// and takes typed text from the on-screen keyboard while attached.
//
//   TextFieldTTF* name = TextFieldTTF::create("请输入昵称", "Arial", 20);
//   name->setDelegate(panel);          // not retained: the delegate must outlive the field
//   name->attachKeyboard();            // asks the delegate, opens the keyboard
//
// Delegate answers: false = "go on / allowed", true = "refused / handled by me".
// - attach / detach: the delegate is asked first; true keeps the state as it is.
// - insert: the delegate is asked with the typed text; on false, text before a line feed is
//   appended and a line feed detaches the field (closing the keyboard).
// - delete backward (nothing when the text is empty): the delegate gets the bytes of the last
//   UTF-8 character; on false the text becomes its first L - n bytes, L being the length before
//   the call, so a delegate that already removed them causes no second deletion.
// The content size is the displayed string's (the place-holder's while the text is empty).
// setColor sets the text's colour; the place-holder is drawn in its own colour, a mid grey by
// default, so an empty field never looks as if a name had been typed.
#include <string>

#include "engine/input/Keyboard.h"
#include "engine/text/LabelTTF.h"

namespace engine {

class TextFieldTTF;

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool onAttach(TextFieldTTF* field) {
    (void)field;
    return false;
  }
  virtual bool onDetach(TextFieldTTF* field) {
    (void)field;
    return false;
  }
  virtual bool onInsertText(TextFieldTTF* field, const char* text, int length) {
    (void)field;
    (void)text;
    (void)length;
    return false;
  }
  virtual bool onDeleteBackward(TextFieldTTF* field, const char* deleted, int length) {
    (void)field;
    (void)deleted;
    (void)length;
    return false;
  }
};

class TextFieldTTF : public LabelTTF, public KeyboardInput {
 public:
  static TextFieldTTF* create(const std::string& placeHolder, const std::string& fontName, float fontSize);
  virtual bool initWithPlaceHolder(const std::string& placeHolder, const std::string& fontName, float fontSize);
  ~TextFieldTTF() override;

  void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
  TextFieldDelegate* getDelegate() const { return delegate_; }

  // Returns whether the field is attached afterwards / was detached.
  virtual bool attachKeyboard();
  virtual bool detachKeyboard();
  bool isAttached() const;

  // The text (not the place-holder).
  void setString(const std::string& text) override;
  const std::string& getString() const override { return input_; }
  void setPlaceHolder(const std::string& placeHolder);
  const std::string& getPlaceHolder() const { return placeHolder_; }
  // The text's colour (shown while there is text) and the place-holder's (while there is none).
  void setColor(const Color3B& color) override;
  const Color3B& getTextColor() const { return textColor_; }
  void setPlaceHolderColor(const Color3B& color);
  const Color3B& getPlaceHolderColor() const { return placeHolderColor_; }
  // Grey that keeps 4.5:1 against a white or light box.
  static constexpr Color3B kPlaceHolderGrey{80, 80, 80};
  // Characters of the text (UTF-8 lead bytes).
  int getCharCount() const;

  // Keyboard input.
  bool canAttachWithKeyboard() override;
  bool canDetachWithKeyboard() override;
  void insertText(const char* text, std::size_t length) override;
  void deleteBackward() override;

 protected:
  TextFieldTTF();
  void refreshDisplay();

  std::string input_;
  std::string placeHolder_;
  Color3B textColor_{255, 255, 255};
  Color3B placeHolderColor_ = kPlaceHolderGrey;
  TextFieldDelegate* delegate_ = nullptr;
};

}  // namespace engine
