/*
 * Builds a touch whose three locations start equal, so its first delta is zero.
 */
#include "engine/input/Touch.h"

namespace engine {

Touch::Touch(int id, const Vec2& location) : id_(id), location_(location), previous_(location), start_(location) {}

Touch* Touch::create(int id, const Vec2& location) {
  Touch* t = new Touch(id, location);
  t->autorelease();
  return t;
}

}  // namespace engine
