#pragma once
// Delivers touches to targeted (one-by-one) and standard (all-at-once) delegates.
//
//   dispatcher->addTargetedDelegate(panel, -128, true);   // claims and swallows
//   dispatcher->addStandardDelegate(bottomBar, 0);
//   dispatcher->touchBegan(1, 400, 240);                  // injection, design points
//
// Rules:
// - for each touch-began, targeted delegates are offered the touch in ascending priority (most
//   negative first); at equal priority the one registered later is offered first;
// - a delegate whose touchBegan returns true has claimed the touch and gets its moved / ended /
//   cancelled, in claim order; others never see them; a claimant that swallows stops the touch
//   from reaching delegates after it and the standard delegates, in every phase;
// - standard delegates get, per phase, the touches nobody swallowed, in the order reported, and
//   are not called with an empty set;
// - registrations made while dispatching take effect for the next touch; removals take effect
//   at once (a removed delegate gets no further call, even in the same dispatch);
// - the dispatcher retains delegates that are RefCounted until they are removed, and keeps a
//   delegate alive during its own call-back.
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/input/Touch.h"

namespace engine {

class GlView;

class TargetedTouchDelegate {
 public:
  virtual ~TargetedTouchDelegate() = default;
  // Return true to claim the touch.
  virtual bool touchBegan(Touch* touch) = 0;
  virtual void touchMoved(Touch* touch) { (void)touch; }
  virtual void touchEnded(Touch* touch) { (void)touch; }
  virtual void touchCancelled(Touch* touch) { (void)touch; }
};

class StandardTouchDelegate {
 public:
  virtual ~StandardTouchDelegate() = default;
  virtual void touchesBegan(const std::vector<Touch*>& touches) { (void)touches; }
  virtual void touchesMoved(const std::vector<Touch*>& touches) { (void)touches; }
  virtual void touchesEnded(const std::vector<Touch*>& touches) { (void)touches; }
  virtual void touchesCancelled(const std::vector<Touch*>& touches) { (void)touches; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// A reported pointer: id and location (design points or pixels, as the call says).
struct TouchPoint {
  int id;
  Vec2 location;
};

class TouchDispatcher {
 public:
  static TouchDispatcher* instance();

  TouchDispatcher();
  ~TouchDispatcher();
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  // The view whose pixels dispatchPixels converts to design points, handed by the director
  // whenever it changes (null: pixels are taken as design points with y downwards). Not retained.
  void setGlView(GlView* view) { view_ = view; }

  // A delegate already registered is left as it is.
  void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
  void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
  void removeDelegate(TargetedTouchDelegate* delegate);
  void removeDelegate(StandardTouchDelegate* delegate);
  void removeAllDelegates();
  bool isRegistered(const TargetedTouchDelegate* delegate) const;
  bool isRegistered(const StandardTouchDelegate* delegate) const;

  // When disabled, reported touches are dropped.
  void setDispatchEvents(bool enabled) { enabled_ = enabled; }
  bool isDispatchEvents() const { return enabled_; }

  // Injection in design points. Touches of one call form one set for standard delegates.
  void dispatch(TouchPhase phase, const std::vector<TouchPoint>& designPoints);
  void touchBegan(int id, float x, float y) { dispatch(TouchPhase::Began, {{id, Vec2(x, y)}}); }
  void touchMoved(int id, float x, float y) { dispatch(TouchPhase::Moved, {{id, Vec2(x, y)}}); }
  void touchEnded(int id, float x, float y) { dispatch(TouchPhase::Ended, {{id, Vec2(x, y)}}); }
  void touchCancelled(int id, float x, float y) { dispatch(TouchPhase::Cancelled, {{id, Vec2(x, y)}}); }
  // Injection in frame pixels (origin top-left), converted through the director's GL view: a
  // touch beginning in the band beside a picture that keeps its proportions is dropped (its later
  // phases find no touch), later phases out on the band land on the picture's nearest edge.
  void dispatchPixels(TouchPhase phase, const std::vector<TouchPoint>& pixels);
  // The system took every active touch away: claimants get touchCancelled.
  void cancelAllTouches();

  std::size_t getActiveTouchCount() const;

  struct Handler;  // internal
  struct Active;   // internal

 private:
  void applyPending();
  void insertSorted(std::vector<std::shared_ptr<Handler>>& list, const std::shared_ptr<Handler>& h);

  std::vector<std::shared_ptr<Handler>> targeted_;
  std::vector<std::shared_ptr<Handler>> standard_;
  std::vector<std::shared_ptr<Handler>> pending_;
  std::vector<std::shared_ptr<Active>> active_;
  int dispatching_ = 0;
  bool enabled_ = true;
  GlView* view_ = nullptr;
};

}  // namespace engine
