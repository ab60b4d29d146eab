#pragma once
// A reference-counted string, for APIs that hand out a string object rather than a copy
// (text tables, dictionaries of counted values).
//
//   RefString* s = RefString::create("Level 3");   // autoreleased
//   label->setString(s->c_str());
#include <string>

#include "engine/base/RefCounted.h"

namespace engine {

class RefString : public RefCounted {
 public:
  static RefString* create(const std::string& text);
  explicit RefString(std::string text = std::string()) : text_(std::move(text)) {}

  const char* c_str() const { return text_.c_str(); }
  const std::string& getString() const { return text_; }
  std::size_t length() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  // The leading number of the text, 0 when there is none.
  int intValue() const;
  double doubleValue() const;
  bool operator==(const RefString& o) const { return text_ == o.text_; }

 private:
  std::string text_;
};

}  // namespace engine
