/*
 * Routes typed text to the single attached input and keyboard notices to the registered listeners.
 * Attaching and detaching first ask the inputs for consent, then update the attached pointer, call
 * the input back and finally issue an open or close request. Notices travel separately: they reach
 * listeners without changing the attachment or the recorded open state.
 */
#include "engine/input/Keyboard.h"

#include <algorithm>

#include "engine/platform/GlView.h"

namespace engine {

// Registration happens in the base constructor, before a derived class is fully built, so a notice
// must not be sent while one is still being constructed.
KeyboardListener::KeyboardListener() { KeyboardDispatcher::instance()->addListener(this); }

KeyboardListener::~KeyboardListener() { KeyboardDispatcher::instance()->removeListener(this); }

KeyboardInput::~KeyboardInput() { KeyboardDispatcher::instance()->forget(this); }

KeyboardDispatcher* KeyboardDispatcher::instance() {
  static KeyboardDispatcher* d = new KeyboardDispatcher();
  return d;
}

// State and counter are updated before the view and handler are told, so a handler that queries
// the dispatcher sees the new values.
void KeyboardDispatcher::requestOpen(bool open) {
  open_ = open;
  if (open) {
    ++openRequests_;
  } else {
    ++closeRequests_;
  }
  if (view_) view_->setKeyboardOpen(open);
  if (openHandler_) openHandler_(open);
}

bool KeyboardDispatcher::attach(KeyboardInput* input) {
  if (!input) return false;
  // Attaching the current input again succeeds without call-backs or another open request.
  if (attached_ == input) return true;
  // The newcomer is asked before the old input, so its refusal leaves the current attachment
  // untouched.
  if (!input->canAttachWithKeyboard()) return false;
  if (attached_) {
    KeyboardInput* old = attached_;
    if (!old->canDetachWithKeyboard()) return false;
    // Cleared before the call-back, so the old input already sees itself as detached. Switching
    // from one input to another issues no close request, only the open one below.
    attached_ = nullptr;
    old->didDetachWithKeyboard();
  }
  attached_ = input;
  input->didAttachWithKeyboard();
  requestOpen(true);
  return true;
}

bool KeyboardDispatcher::detach(KeyboardInput* input) {
  if (!input || attached_ != input) return false;
  if (!input->canDetachWithKeyboard()) return false;
  // Once consent is given the pointer is cleared first, so a detach() repeated from inside the
  // call-back returns false and does not request a second close.
  attached_ = nullptr;
  input->didDetachWithKeyboard();
  requestOpen(false);
  return true;
}

void KeyboardDispatcher::insertText(const char* text, std::size_t length) {
  if (attached_ && text) attached_->insertText(text, length);
}

void KeyboardDispatcher::deleteBackward() {
  if (attached_) attached_->deleteBackward();
}

void KeyboardDispatcher::addListener(KeyboardListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void KeyboardDispatcher::removeListener(KeyboardListener* listener) {
  // Null out rather than erase, so a notice being delivered skips it safely.
  std::replace(listeners_.begin(), listeners_.end(), listener, static_cast<KeyboardListener*>(nullptr));
}

void KeyboardDispatcher::notify(Notice which, const KeyboardNotificationInfo& info) {
  const std::size_t n = listeners_.size();  // listeners added meanwhile get the next notice
  // The second bound matters when a listener triggers another notice: that inner call may shrink
  // the list at its end.
  for (std::size_t i = 0; i < n && i < listeners_.size(); ++i) {
    KeyboardListener* l = listeners_[i];
    if (!l) continue;
    // Listeners receive a mutable reference, so each gets a fresh copy and cannot alter what the
    // next one sees.
    KeyboardNotificationInfo copy = info;
    switch (which) {
      case Notice::WillShow:
        l->keyboardWillShow(copy);
        break;
      case Notice::DidShow:
        l->keyboardDidShow(copy);
        break;
      case Notice::WillHide:
        l->keyboardWillHide(copy);
        break;
      case Notice::DidHide:
        l->keyboardDidHide(copy);
        break;
    }
  }
  // Sweeps out the slots nulled by removeListener(), which otherwise stay in the list until a
  // notice is sent.
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), static_cast<KeyboardListener*>(nullptr)),
                   listeners_.end());
}

void KeyboardDispatcher::keyboardWillShow(const KeyboardNotificationInfo& info) { notify(Notice::WillShow, info); }
void KeyboardDispatcher::keyboardDidShow(const KeyboardNotificationInfo& info) { notify(Notice::DidShow, info); }
void KeyboardDispatcher::keyboardWillHide(const KeyboardNotificationInfo& info) { notify(Notice::WillHide, info); }
void KeyboardDispatcher::keyboardDidHide(const KeyboardNotificationInfo& info) { notify(Notice::DidHide, info); }

// Drops the attachment silently: the input gets no call-back and no close request is made. The
// open handler goes too and must be installed again, while the view stays set.
void KeyboardDispatcher::reset() {
  attached_ = nullptr;
  open_ = false;
  openRequests_ = 0;
  closeRequests_ = 0;
  openHandler_ = nullptr;
}

void KeyboardDispatcher::forget(KeyboardInput* input) {
  // An input that is not attached can die without closing the keyboard for the one that is.
  if (attached_ != input) return;
  attached_ = nullptr;  // a dying input: no call-backs, but the keyboard closes
  requestOpen(false);
}

}  // namespace engine
