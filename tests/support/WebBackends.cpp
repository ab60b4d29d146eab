// Linked into a test program, runs all of its tests on the browser build's back ends: pictures through
// stb_image (the web/ files are compiled into the same program). The same
// test files thus hold both builds' readers to the same cases.
#include <gtest/gtest.h>

#include "engine/render/ImageCodec.h"

namespace vttest {
namespace {

class WebBackends : public ::testing::Environment {
 public:
  void SetUp() override {
    engine::setImageCodecForTests(&engine::stbImageCodec());
  }
  void TearDown() override {
    engine::setImageCodecForTests(nullptr);
  }
};

// Registered before main() runs the tests.
[[maybe_unused]] ::testing::Environment* const kWebBackends = ::testing::AddGlobalTestEnvironment(new WebBackends);

}  // namespace
}  // namespace vttest
