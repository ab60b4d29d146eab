#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/GlView.h"

namespace engine {

// One registration. Exactly one of targeted and standard is set, which is how applyPending picks
// the list. Lists, claimants and running loops share the same object, so setting removed once is
// seen by all of them.
struct TouchDispatcher::Handler {
  TargetedTouchDelegate* targeted = nullptr;
  StandardTouchDelegate* standard = nullptr;
  RefPtr<RefCounted> ref;  // the delegate as a counted object, if it is one
  int priority = 0;
  bool swallows = false;
  bool removed = false;
};

// One finger that is down. swallowed is decided during began and holds for the later phases, even
// if the swallowing handler is removed meanwhile.
struct TouchDispatcher::Active {
  RefPtr<Touch> touch;
  std::vector<std::shared_ptr<Handler>> claimants;  // in claim order
  bool swallowed = false;
};

TouchDispatcher* TouchDispatcher::instance() {
  static TouchDispatcher* d = new TouchDispatcher();
  return d;
}

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() { removeAllDelegates(); }

void TouchDispatcher::insertSorted(std::vector<std::shared_ptr<Handler>>& list, const std::shared_ptr<Handler>& h) {
  // Before every handler of the same or higher priority: at equal priority the later one is first.
  auto pos = std::find_if(list.begin(), list.end(),
                          [&](const std::shared_ptr<Handler>& x) { return x->priority >= h->priority; });
  // With priorities -5, 0, 3 in the list, a new 0 goes in front of the old 0, giving -5, new 0,
  // old 0, 3.
  list.insert(pos, h);
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches) {
  if (!delegate || isRegistered(delegate)) return;
  auto h = std::make_shared<Handler>();
  h->targeted = delegate;
  // Null when the delegate is not RefCounted; nothing is then retained, and the owner must remove
  // the delegate before destroying it.
  h->ref = dynamic_cast<RefCounted*>(delegate);
  h->priority = priority;
  h->swallows = swallowsTouches;
  if (dispatching_ > 0) {
    pending_.push_back(h);
  } else {
    insertSorted(targeted_, h);
  }
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
  if (!delegate || isRegistered(delegate)) return;
  auto h = std::make_shared<Handler>();
  h->standard = delegate;
  h->ref = dynamic_cast<RefCounted*>(delegate);
  h->priority = priority;
  if (dispatching_ > 0) {
    pending_.push_back(h);
  } else {
    insertSorted(standard_, h);
  }
}

namespace {
// Takes the first match out of the list, or returns null. The returned pointer keeps the handler
// alive so the caller can still mark it removed.
template <class Pred>
std::shared_ptr<TouchDispatcher::Handler> takeFrom(std::vector<std::shared_ptr<TouchDispatcher::Handler>>& list,
                                                   Pred pred) {
  auto it = std::find_if(list.begin(), list.end(), pred);
  if (it == list.end()) return nullptr;
  std::shared_ptr<TouchDispatcher::Handler> h = *it;
  list.erase(it);
  return h;
}
}  // namespace

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
  if (!delegate) return;
  auto match = [&](const std::shared_ptr<Handler>& h) { return h->targeted == delegate && !h->removed; };
  std::shared_ptr<Handler> h = takeFrom(targeted_, match);
  if (!h) h = takeFrom(pending_, match);
  if (!h) return;
  h->removed = true;  // takes effect at once, also inside a running dispatch
  h->ref = nullptr;
}

void TouchDispatcher::removeDelegate(StandardTouchDelegate* delegate) {
  if (!delegate) return;
  auto match = [&](const std::shared_ptr<Handler>& h) { return h->standard == delegate && !h->removed; };
  std::shared_ptr<Handler> h = takeFrom(standard_, match);
  if (!h) h = takeFrom(pending_, match);
  if (!h) return;
  h->removed = true;
  h->ref = nullptr;
}

// Empties the lists before dropping any reference, because a delegate destroyed by that may call
// back into the dispatcher. Fingers still down are forgotten too, without a cancelled call, so
// their later phases are ignored.
void TouchDispatcher::removeAllDelegates() {
  std::vector<std::shared_ptr<Handler>> all;
  all.insert(all.end(), targeted_.begin(), targeted_.end());
  all.insert(all.end(), standard_.begin(), standard_.end());
  all.insert(all.end(), pending_.begin(), pending_.end());
  targeted_.clear();
  standard_.clear();
  pending_.clear();
  active_.clear();
  for (auto& h : all) {
    h->removed = true;
    h->ref = nullptr;
  }
}

bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* delegate) const {
  for (const auto* list : {&targeted_, &pending_})
    for (const auto& h : *list)
      if (h->targeted == delegate && !h->removed) return true;
  return false;
}

bool TouchDispatcher::isRegistered(const StandardTouchDelegate* delegate) const {
  for (const auto* list : {&standard_, &pending_})
    for (const auto& h : *list)
      if (h->standard == delegate && !h->removed) return true;
  return false;
}

// Inserts in registration order, so among equal priorities the latest registration still ends up
// first. Swapping the list out first leaves pending_ empty for new arrivals.
void TouchDispatcher::applyPending() {
  std::vector<std::shared_ptr<Handler>> pending;
  pending.swap(pending_);
  for (auto& h : pending) {
    if (h->removed) continue;
    insertSorted(h->targeted ? targeted_ : standard_, h);
  }
}

std::size_t TouchDispatcher::getActiveTouchCount() const { return active_.size(); }

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<TouchPoint>& points) {
  if (!enabled_ || points.empty()) return;
  // Counts nesting: a call-back may dispatch again, and only a call that brings the count back to
  // 0 merges pending handlers.
  ++dispatching_;
  // Keeps touches alive to the end of the call: unswallowed holds raw pointers, and ended touches
  // leave active_ before the standard handlers run.
  std::vector<RefPtr<Touch>> keepTouches;
  std::vector<Touch*> unswallowed;
  std::vector<std::shared_ptr<Active>> finished;

  for (const TouchPoint& p : points) {
    auto found = std::find_if(active_.begin(), active_.end(),
                              [&](const std::shared_ptr<Active>& a) { return a->touch->getId() == p.id; });
    if (phase == TouchPhase::Began) {
      if (found != active_.end()) {
        // A new touch with the id of one still down: the old one is taken away first.
        --dispatching_;
        // With the count lowered, an outermost call lets this nested one merge pending
        // registrations, so they can be offered the new touch. The cancel erases from active_, so
        // found must not be used afterwards.
        dispatch(TouchPhase::Cancelled, {{p.id, (*found)->touch->getLocation()}});
        ++dispatching_;
      }
      auto a = std::make_shared<Active>();
      a->touch = new Touch(p.id, p.location);
      a->touch->release();  // the RefPtr holds the only reference
      keepTouches.push_back(a->touch);
      active_.push_back(a);
      std::vector<std::shared_ptr<Handler>> handlers = targeted_;
      for (auto& h : handlers) {
        if (h->removed) continue;
        const RefPtr<RefCounted> hold(h->ref);  // alive during its own call-back
        if (h->targeted->touchBegan(a->touch.get())) {
          // A handler that claimed the touch and left during its own began gets nothing more, but
          // its claim still swallows this touch: it was meant for it, not for the handlers below.
          if (!h->removed) a->claimants.push_back(h);
          if (h->swallows) {
            a->swallowed = true;
            break;
          }
        }
      }
      if (!a->swallowed) unswallowed.push_back(a->touch.get());
      continue;
    }

    if (found == active_.end()) continue;  // not down (or already ended): nothing to deliver
    std::shared_ptr<Active> a = *found;
    keepTouches.push_back(a->touch);
    a->touch->moveTo(p.location);
    std::vector<std::shared_ptr<Handler>> claimants = a->claimants;
    for (auto& h : claimants) {
      if (h->removed) continue;
      const RefPtr<RefCounted> hold(h->ref);  // alive during its own call-back
      switch (phase) {
        case TouchPhase::Moved:
          h->targeted->touchMoved(a->touch.get());
          break;
        case TouchPhase::Ended:
          h->targeted->touchEnded(a->touch.get());
          break;
        case TouchPhase::Cancelled:
          h->targeted->touchCancelled(a->touch.get());
          break;
        case TouchPhase::Began:
          break;
      }
    }
    if (!a->swallowed) unswallowed.push_back(a->touch.get());
    // Erased only after the loop, so the touch still counts as active while its claimants get the
    // ended or cancelled call.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) finished.push_back(a);
  }

  // Compares entries, not ids: if a call-back already dropped the entry, nothing is erased, and a
  // new touch under the same id stays.
  for (auto& f : finished) active_.erase(std::remove(active_.begin(), active_.end(), f), active_.end());

  if (!unswallowed.empty()) {
    std::vector<std::shared_ptr<Handler>> handlers = standard_;
    for (auto& h : handlers) {
      if (h->removed) continue;
      const RefPtr<RefCounted> hold(h->ref);  // alive during its own call-back
      switch (phase) {
        case TouchPhase::Began:
          h->standard->touchesBegan(unswallowed);
          break;
        case TouchPhase::Moved:
          h->standard->touchesMoved(unswallowed);
          break;
        case TouchPhase::Ended:
          h->standard->touchesEnded(unswallowed);
          break;
        case TouchPhase::Cancelled:
          h->standard->touchesCancelled(unswallowed);
          break;
      }
    }
  }

  if (--dispatching_ == 0) applyPending();
}

void TouchDispatcher::dispatchPixels(TouchPhase phase, const std::vector<TouchPoint>& pixels) {
  GlView* view = view_;
  std::vector<TouchPoint> design;
  design.reserve(pixels.size());
  for (const TouchPoint& p : pixels) {
    if (!view) {
      design.push_back({p.id, Vec2(p.location.x, GlView::kDesignHeight - p.location.y)});
      continue;
    }
    // A touch that starts in the band beside the picture is none; one that moves out onto the
    // band stays on the picture's edge.
    if (phase == TouchPhase::Began && !view->isPixelOnPicture(p.location.x, p.location.y)) continue;
    design.push_back({p.id, view->pixelToDesignOnPicture(p.location.x, p.location.y)});
  }
  dispatch(phase, design);
}

void TouchDispatcher::cancelAllTouches() {
  // The points are collected first because dispatch changes active_. Reusing the current location
  // makes getDelta zero in the cancelled call.
  std::vector<TouchPoint> points;
  for (auto& a : active_) points.push_back({a->touch->getId(), a->touch->getLocation()});
  if (!points.empty()) dispatch(TouchPhase::Cancelled, points);
}

}  // namespace engine
