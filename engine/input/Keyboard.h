#pragma once
// The on-screen keyboard: one text input attached at a time, and notices to listeners.
//
//   KeyboardDispatcher* kb = KeyboardDispatcher::instance();
//   kb->attach(field);                 // asks field->canAttachWithKeyboard(), opens the keyboard
//   kb->insertText("a");               // host or test: goes to the attached input
//   kb->deleteBackward();
//   kb->keyboardWillShow(info);        // notices to every KeyboardListener
//
// Opening and closing are requests recorded here and passed to the open handler the host
// installs (and to the GL view's setKeyboardOpen).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class GlView;

// Hosts convert the system's pixel rectangles with GlView::pixelRectToDesign().
struct KeyboardNotificationInfo {
  Rect begin;  // design points
  Rect end;    // design points: where the keyboard will be (or was) at the end
  float duration = 0.f;
};

// Receives keyboard notices from construction to destruction.
class KeyboardListener {
 public:
  KeyboardListener();
  virtual ~KeyboardListener();
  KeyboardListener(const KeyboardListener&) = delete;
  KeyboardListener& operator=(const KeyboardListener&) = delete;

  virtual void keyboardWillShow(KeyboardNotificationInfo& info) { (void)info; }
  virtual void keyboardDidShow(KeyboardNotificationInfo& info) { (void)info; }
  virtual void keyboardWillHide(KeyboardNotificationInfo& info) { (void)info; }
  virtual void keyboardDidHide(KeyboardNotificationInfo& info) { (void)info; }
};

// Something that takes typed text while attached.
class KeyboardInput {
 public:
  virtual ~KeyboardInput();
  virtual bool canAttachWithKeyboard() { return true; }
  virtual void didAttachWithKeyboard() {}
  virtual bool canDetachWithKeyboard() { return true; }
  virtual void didDetachWithKeyboard() {}
  virtual void insertText(const char* text, std::size_t length) {
    (void)text;
    (void)length;
  }
  virtual void deleteBackward() {}
};

class KeyboardDispatcher {
 public:
  static KeyboardDispatcher* instance();

  // Detaches the current input first (if another). Returns false when the input refuses.
  bool attach(KeyboardInput* input);
  // Returns false when the input is not attached or refuses.
  bool detach(KeyboardInput* input);
  KeyboardInput* getAttached() const { return attached_; }

  // Host / test input, delivered to the attached input (dropped when none).
  void insertText(const char* text, std::size_t length);
  void insertText(const std::string& text) { insertText(text.c_str(), text.size()); }
  void deleteBackward();

  void addListener(KeyboardListener* listener);
  void removeListener(KeyboardListener* listener);
  void keyboardWillShow(const KeyboardNotificationInfo& info);
  void keyboardDidShow(const KeyboardNotificationInfo& info);
  void keyboardWillHide(const KeyboardNotificationInfo& info);
  void keyboardDidHide(const KeyboardNotificationInfo& info);

  // Open/close requests made by attach/detach.
  void setOpenHandler(std::function<void(bool open)> handler) { openHandler_ = std::move(handler); }
  bool isKeyboardOpen() const { return open_; }
  int getOpenRequestCount() const { return openRequests_; }
  int getCloseRequestCount() const { return closeRequests_; }

  // The view told when the keyboard opens and closes, handed by the director whenever it changes.
  // Not retained.
  void setGlView(GlView* view) { view_ = view; }

  // Forgets the attached input and the request counts (listeners stay: they leave on destruction).
  void reset();
  // Called by a dying input.
  void forget(KeyboardInput* input);

 private:
  KeyboardDispatcher() = default;
  enum class Notice { WillShow, DidShow, WillHide, DidHide };
  void notify(Notice which, const KeyboardNotificationInfo& info);
  void requestOpen(bool open);

  KeyboardInput* attached_ = nullptr;
  GlView* view_ = nullptr;
  std::vector<KeyboardListener*> listeners_;
  std::function<void(bool)> openHandler_;
  bool open_ = false;
  int openRequests_ = 0;
  int closeRequests_ = 0;
};

}  // namespace engine
