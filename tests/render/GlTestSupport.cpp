/*
 * Runs each GL test against one offscreen EGL context that the whole test program shares, and
 * judges frames by comparing pixels with stored PNGs. The context is created by the first suite
 * that needs it, while the harness and renderer are built anew for each test and installed as the
 * engine's global ones. A test draws, takes the pixels with capture() and may hand them to
 * expectMatchesGolden().
 */
#include "GlTestSupport.h"

#include <cmath>
#include <cstdlib>

#include "engine/platform/FileUtils.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"

#ifndef VT_GOLDEN_DIR
#define VT_GOLDEN_DIR "golden"
#endif
#ifndef VT_ACTUAL_DIR
#define VT_ACTUAL_DIR "actual"
#endif

namespace rendertest {

namespace {
// Background of every test frame: opaque, so goldens hold no alpha.
constexpr engine::Color4F kClear{0.10f, 0.14f, 0.22f, 1.0f};
// A pixel counts as different when a channel differs by more than this...
constexpr int kChannelTolerance = 24;
// ...and the picture as different when more than this share of pixels do.
constexpr double kMaxDifferentShare = 0.004;
}  // namespace

// Rows are packed without padding, four bytes a pixel: at width 400, at(10, 2) starts at byte (2 *
// 400 + 10) * 4 = 3240. The caller keeps x and y inside the picture.
engine::Color4B Picture::at(int x, int y) const {
  const std::uint8_t* p =
      &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  return engine::Color4B(p[0], p[1], p[2], p[3]);
}

std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int w, int h) {
  return engine::Image::encodePng(rgba.data(), w, h);
}

std::unique_ptr<hosts::EglOffscreen>& GlTest::context() {
  static std::unique_ptr<hosts::EglOffscreen> ctx;
  return ctx;
}

void GlTest::SetUpTestSuite() {
  if (!context()) {
    context().reset(new hosts::EglOffscreen());
    // A failed create leaves the pointer null, so SetUp fails each test with a message, and the
    // next suite tries again.
    if (!context()->create(kWidth, kHeight)) context().reset();
  }
}

// Empty on purpose of sharing: the context must outlive the suite for the next one to reuse it.
void GlTest::TearDownTestSuite() {}

void GlTest::SetUp() {
  ASSERT_TRUE(context() != nullptr) << "no surfaceless EGL context";
  harness_.reset(new engine::testing::Harness(engine::testing::Harness::kDefaultStartMs, kWidth, kHeight));
  gl_.reset(new engine::GlRenderer());
  gl_->setDefaultFramebuffer(context()->getFramebuffer());
  gl_->setViewportSize(kWidth, kHeight);
  gl_->setClearColor(kClear);
  ASSERT_TRUE(gl_->init());
  engine::Renderer::install(gl_.get());
  gl_->setWindowView(engine::Director::instance()->getGlView());
  engine::RenderTargetBackend::install(&gl_->renderTargets());
}

// The global pointers to the renderer and its render targets are cleared before gl_ is destroyed,
// so none is left dangling between tests.
void GlTest::TearDown() {
  harness_.reset();
  engine::SpriteFrameCache::instance()->reset();
  engine::TextureCache::instance()->reset();
  engine::FileUtils::instance()->clearOverlay();
  engine::ShaderCache::instance()->reset();
  engine::RenderTargetBackend::install(nullptr);
  engine::Renderer::install(nullptr);
  gl_.reset();
}

Picture GlTest::capture() const {
  Picture p;
  p.width = kWidth;
  p.height = kHeight;
  p.rgba = context()->readPixels();
  return p;
}

void GlTest::expectMatchesGolden(const Picture& actual, const std::string& name) const {
  const std::string golden = std::string(VT_GOLDEN_DIR) + "/" + name + ".png";
  const char* update = std::getenv("VT_UPDATE_GOLDENS");
  // Only the exact value 1 rewrites the golden, and nothing is compared then.
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(engine::Image::writePng(golden, actual.rgba.data(), actual.width, actual.height)) << golden;
    return;
  }
  engine::Image expected;
  ASSERT_TRUE(expected.initWithFile(golden)) << "missing golden " << golden << " (run tests/render/update-goldens.sh)";
  // Both sizes must match before the loop, which is bounded by the golden's data but indexes the
  // actual pixels too.
  ASSERT_EQ(expected.getWidth(), actual.width);
  ASSERT_EQ(expected.getHeight(), actual.height);
  const auto& e = expected.getData();
  std::size_t different = 0;
  int worst = 0;
  for (std::size_t i = 0; i + 3 < e.size(); i += 4) {
    // The largest of the four channel differences decides: 3, 25, 0, 0 gives 25 and counts, while
    // 24 is still tolerated.
    int d = 0;
    for (int c = 0; c < 4; ++c)
      d = std::max(d, std::abs(static_cast<int>(e[i + c]) - static_cast<int>(actual.rgba[i + c])));
    worst = std::max(worst, d);
    if (d > kChannelTolerance) ++different;
  }
  const double share = static_cast<double>(different) / static_cast<double>(actual.width * actual.height);
  // A 400 x 240 frame has 96000 pixels, so 384 different ones still pass and 385 fail.
  if (share > kMaxDifferentShare) {
    engine::FileUtils::createDirectories(VT_ACTUAL_DIR);
    const std::string out = std::string(VT_ACTUAL_DIR) + "/" + name + ".png";
    engine::Image::writePng(out, actual.rgba.data(), actual.width, actual.height);
    ADD_FAILURE() << name << ": " << different << " pixels differ from the golden (worst channel difference " << worst
                  << "); the frame is in " << out;
  }
}

}  // namespace rendertest
