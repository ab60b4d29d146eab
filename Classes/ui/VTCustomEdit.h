#pragma once
// A one-line input bar: a full-width white strip with a caption and a text field that opens the
// keyboard on creation, rides on the keyboard while it shows, keeps at most `maxLength`
// characters (whole UTF-8 characters only: a character that does not fit is dropped, never cut)
// and removes itself when the keyboard closes, on a line feed, or on a touch above the bar.
//
//   VTCustomEdit* edit = VTCustomEdit::create("", "Name:", "tap to type", 10);
//   edit->setTextListener([](const std::string& text) { ... });
//   scene->addChild(edit, 20);
//
// Touch: targeted at priority -138, swallowing everything; touches act only once armed (0.5 s
// after creation, or when the keyboard reports it has shown). Single use: after closing it is
// gone from its parent (the next frame after the keyboard hid, or 0.3 s after closing began when
// the keyboard never tells). Ownership: children only; the listener is a copied function.
#include <functional>
#include <string>

#include "engine/input/Keyboard.h"
#include "engine/scene/Layer.h"
#include "engine/text/TextFieldTTF.h"

namespace engine {
class Sprite;
}

class VTCustomEdit : public engine::Layer, public engine::TextFieldDelegate, public engine::KeyboardListener {
 public:
  using TextListener = std::function<void(const std::string&)>;

  static VTCustomEdit* create(const char* text, const char* caption, const char* placeHolder, int maxLength);
  bool initWithTarget(const char* text, const char* caption, const char* placeHolder, int maxLength);
  ~VTCustomEdit() override;

  void setTextListener(TextListener listener) { textListener = std::move(listener); }

  void initCursorSprite();
  void delayEnableTouch(float dt);
  void delayCheckHide();
  void checkHideCallback();
  void removeSchedule(float dt);

  bool onAttach(engine::TextFieldTTF* field) override;
  bool onDetach(engine::TextFieldTTF* field) override;
  bool onInsertText(engine::TextFieldTTF* field, const char* text, int length) override;
  bool onDeleteBackward(engine::TextFieldTTF* field, const char* deleted, int length) override;
  void keyboardWillShow(engine::KeyboardNotificationInfo& info) override;
  void keyboardDidShow(engine::KeyboardNotificationInfo& info) override;
  void keyboardWillHide(engine::KeyboardNotificationInfo& info) override;
  void keyboardDidHide(engine::KeyboardNotificationInfo& info) override;

  bool touchBegan(engine::Touch* touch) override;
  void onExit() override;

  const std::string& getText() const { return text; }
  int getLengthCount() const { return lengthCount; }
  bool isArmed() const { return armed; }
  engine::TextFieldTTF* getTextField() const { return textField; }
  engine::Sprite* getCursor() const { return cursor; }
  engine::Sprite* getBar() const { return bar; }

  static constexpr int kTouchPriority = -138;
  static constexpr float kArmDelay = 0.5f;
  static constexpr float kHideCheckDelay = 0.3f;
  static constexpr float kFontSize = 32;

 protected:
  VTCustomEdit() = default;
  void close();
  void placeCursor();

  TextListener textListener;
  engine::TextFieldTTF* textField = nullptr;  // child of the bar
  engine::Sprite* cursor = nullptr;           // child of the field
  engine::Sprite* bar = nullptr;              // child of the edit
  std::string text;
  int lengthCount = 0;
  int maxLength = 0;
  bool armed = false;
  bool keyboardHidden = false;
};
