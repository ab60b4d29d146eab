// Linked into a test program, runs all of its tests on the browser build's back ends: pictures through
// stb_image and XML through rapidxml (the web/ files are compiled into the same program). The same
// test files thus hold both builds' readers to the same cases.
#include <gtest/gtest.h>

#include "engine/platform/XmlTree.h"
#include "engine/render/ImageCodec.h"

namespace vttest {
namespace {

class WebBackends : public ::testing::Environment {
 public:
  void SetUp() override {
    engine::setImageCodecForTests(&engine::stbImageCodec());
    engine::setXmlReaderForTests(engine::readXmlWithRapidXml);
  }
  void TearDown() override {
    engine::setImageCodecForTests(nullptr);
    engine::setXmlReaderForTests(nullptr);
  }
};

// Registered before main() runs the tests.
[[maybe_unused]] ::testing::Environment* const kWebBackends = ::testing::AddGlobalTestEnvironment(new WebBackends);

}  // namespace
}  // namespace vttest
