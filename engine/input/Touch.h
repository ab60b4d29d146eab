#pragma once
// One finger on the screen, in design points (origin bottom-left, y up).
//
//   bool Panel::touchBegan(Touch* t) {
//     Vec2 p = convertTouchToNodeSpace(t);  ...
//   }
#include "engine/base/RefCounted.h"
#include "engine/base/Types.h"

namespace engine {

class Touch : public RefCounted {
 public:
  static Touch* create(int id, const Vec2& location);
  explicit Touch(int id = 0, const Vec2& location = Vec2::ZERO);

  int getId() const { return id_; }
  const Vec2& getLocation() const { return location_; }
  const Vec2& getPreviousLocation() const { return previous_; }
  const Vec2& getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }

  // Moves the touch: the current location becomes the previous one.
  void moveTo(const Vec2& location) {
    previous_ = location_;
    location_ = location;
  }

 private:
  int id_;
  Vec2 location_;
  Vec2 previous_;
  Vec2 start_;
};

}  // namespace engine
