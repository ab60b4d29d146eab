/*
 * Builds counted strings already handed to the release pool, and parses numbers from the start of
 * their text with the C library.
 */
#include "engine/base/RefString.h"

#include <cstdlib>

namespace engine {

RefString* RefString::create(const std::string& text) {
  RefString* s = new RefString(text);
  s->autorelease();
  return s;
}

int RefString::intValue() const { return static_cast<int>(std::strtol(text_.c_str(), nullptr, 10)); }

double RefString::doubleValue() const { return std::strtod(text_.c_str(), nullptr); }

}  // namespace engine
