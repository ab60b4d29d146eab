// Render textures and clipping: the headless screenshot file, the failure hook and unsafe names,
// capture through an installed backend, showing the picture centred on the node, and scissor
// around a clipping node's children.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <string>

#include "RecordingRenderer.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/RenderTexture.h"

using namespace engine;

namespace {

// True for whatever stat can find, folders included; a failed call for any reason counts as
// absent.
bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Each test writes into a temporary folder of its own, set as the writable path, and has a running
// scene. Save-failure switch and backend are global, so TearDown puts both back before the next
// test.
class RenderTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::instance()->reset();
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/widgets-rt-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    ASSERT_NE(dir, nullptr);
    // File names are appended directly to folder_, so it has to end in a slash.
    folder_ = std::string(dir) + "/";
    FileUtils::instance()->setWritablePath(folder_);
    scene_ = Scene::create();
    harness_.runScene(scene_);
  }
  void TearDown() override {
    RenderTexture::setSaveFailureForTesting(false);
    // The backend is a local object of a test body, so its pointer must not stay installed after
    // the test.
    RenderTargetBackend::install(nullptr);
    // rmdir removes only empty folders, so a test that saves under a new name must add it to this
    // list.
    for (const char* f : {"PrtScreen.png", "shot.png"}) std::remove((folder_ + f).c_str());
    ::rmdir(folder_.c_str());
    FileUtils::instance()->reset();
  }
  engine::testing::Harness harness_;
  Scene* scene_ = nullptr;
  std::string folder_;
};

// A backend that fills the whole capture with one colour and records the calls.
class SolidBackend : public RenderTargetBackend {
 public:
  // Remembers the size, because end() receives none and must return a matching buffer.
  bool begin(int w, int h) override {
    w_ = w;
    h_ = h;
    ++begins;
    return true;
  }
  std::vector<std::uint8_t> end() override {
    ++ends;
    // Four bytes per pixel. Each factor is widened before multiplying, so the product is not
    // computed in int.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * 4u);
    for (std::size_t i = 0; i < px.size(); i += 4) {
      px[i] = 10;
      px[i + 1] = 20;
      px[i + 2] = 30;
      px[i + 3] = 255;
    }
    return px;
  }
  int begins = 0;
  int ends = 0;

 private:
  int w_ = 0, h_ = 0;
};

}  // namespace

TEST_F(RenderTextureTest, HeadlessScreenshotIsABlankPngOfTheSizeInTheWritableFolder) {
  RenderTexture* rt = RenderTexture::create(800, 480);
  ASSERT_NE(rt, nullptr);
  // The order of a capture: begin, visit what should be drawn, end, then save. No backend is
  // installed here, yet the file must still have the full size.
  rt->begin();
  Director::instance()->getRunningScene()->visit();
  rt->end();
  ASSERT_TRUE(rt->saveToFile("PrtScreen.png"));
  Image img;
  ASSERT_TRUE(img.initWithFile(folder_ + "PrtScreen.png"));
  EXPECT_EQ(img.getWidth(), 800);
  EXPECT_EQ(img.getHeight(), 480);
  // Byte 3 is the alpha of the first pixel.
  EXPECT_EQ(img.getData()[3], 0);  // transparent
}

TEST_F(RenderTextureTest, FailureHookAndUnsafeNamesWriteNothing) {
  RenderTexture* rt = RenderTexture::create(64, 32);
  // The first row has a good name and fails only through the switch. The others leave the switch
  // off and fail on a path leading out of the folder, an absolute path, a subfolder, an empty name
  // or the JPEG format.
  struct Case {
    const char* name;
    bool forceFailure;
    RenderTexture::ImageFormat format;
  } cases[] = {
      {"PrtScreen.png", true, RenderTexture::ImageFormat::PNG},
      {"../PrtScreen.png", false, RenderTexture::ImageFormat::PNG},
      {"/tmp/PrtScreen.png", false, RenderTexture::ImageFormat::PNG},
      {"sub/PrtScreen.png", false, RenderTexture::ImageFormat::PNG},
      {"", false, RenderTexture::ImageFormat::PNG},
      {"PrtScreen.png", false, RenderTexture::ImageFormat::JPEG},
  };
  for (const Case& c : cases) {
    LogCapture capture;
    capture.setEcho(false);
    // Set anew for each case, so the forced failure of the first does not carry over.
    RenderTexture::setSaveFailureForTesting(c.forceFailure);
    EXPECT_FALSE(rt->saveToFile(c.name, c.format)) << c.name;
    EXPECT_FALSE(fileExists(folder_ + "PrtScreen.png")) << c.name;
    EXPECT_EQ(capture.count("RenderTexture:"), 1) << c.name;  // one clear line per refusal
  }
  RenderTexture::setSaveFailureForTesting(false);
  // The same object saves normally after six refusals, so a refusal leaves it usable.
  EXPECT_TRUE(rt->saveToFile("shot.png"));
  EXPECT_TRUE(fileExists(folder_ + "shot.png"));
}

TEST_F(RenderTextureTest, RefusesImpossibleSizes) {
  LogCapture capture;
  capture.setEcho(false);
  // Zero, negative and far too large; each must give null and one log line of its own.
  for (auto wh : {std::pair<int, int>{0, 10}, {10, -1}, {100000, 10}})
    EXPECT_EQ(RenderTexture::create(wh.first, wh.second), nullptr);
  EXPECT_EQ(capture.count("refusing"), 3);
}

TEST_F(RenderTextureTest, InstalledBackendCapturesAndThePictureIsShownCentred) {
  SolidBackend backend;
  // Must be installed before begin(), which is when the capture starts.
  RenderTargetBackend::install(&backend);
  widgets_test::RecordingRenderer recorder;
  RenderTexture* rt = RenderTexture::create(80, 48);
  rt->begin();
  EXPECT_TRUE(rt->isCapturing());
  rt->end();
  EXPECT_EQ(backend.begins, 1);
  EXPECT_EQ(backend.ends, 1);
  EXPECT_GE(recorder.flushes, 2);  // queued quads go out before and after the capture
  ASSERT_EQ(rt->getPixels().size(), 80u * 48u * 4u);
  // The first byte SolidBackend fills in, so the pixels really come from the backend.
  EXPECT_EQ(rt->getPixels()[0], 10);

  rt->setPosition(100, 200);
  // Different factors show up swapped axes: 80 x 0.5 = 40 wide and 48 x 0.25 = 12 high.
  rt->setScale(0.5f, 0.25f);
  scene_->addChild(rt, -1);
  // Drops what the capture recorded, so the first draw is the picture being shown.
  recorder.clear();
  harness_.step(1);
  ASSERT_EQ(recorder.quadCount(), 1u);
  const Quad& q = recorder.draws[0].quads[0];
  EXPECT_FLOAT_EQ((q.bl.x + q.tr.x) * 0.5f, 100.f);  // centred on its position
  EXPECT_FLOAT_EQ((q.bl.y + q.tr.y) * 0.5f, 200.f);
  EXPECT_FLOAT_EQ(q.tr.x - q.bl.x, 40.f);  // scaled per axis
  EXPECT_FLOAT_EQ(q.tr.y - q.bl.y, 12.f);
  EXPECT_FLOAT_EQ(q.tl.v, 0.f);  // upright: the first row on top
}

TEST_F(RenderTextureTest, ClippingNodeWrapsOnlyItsChildrenInScissor) {
  widgets_test::RecordingRenderer recorder;
  ClippingNode* clip = ClippingNode::create(Rect(10, 20, 300, 200));
  clip->addChild(RenderTexture::create(4, 4));
  scene_->addChild(clip);
  scene_->addChild(RenderTexture::create(4, 4));  // outside the clipping node
  harness_.step(1);
  // The clipping node was added first, so its child draws between the scissor events and the
  // sibling draws after the scissor is off again.
  const std::vector<std::string> expected{"scissor-on", "draw", "scissor-off", "draw"};
  EXPECT_EQ(recorder.events, expected);
  ASSERT_EQ(recorder.scissors.size(), 1u);
  EXPECT_EQ(recorder.scissors[0], Rect(10, 20, 300, 200));

  recorder.clear();
  // A hidden clipping node must not touch the scissor at all.
  clip->setVisible(false);
  harness_.step(1);
  EXPECT_EQ(recorder.scissors.size(), 0u);

  clip->setVisible(true);
  // From here the rectangle comes from the content size and position instead of the one given to
  // create().
  clip->setClipToContent(true);
  clip->setContentSize(Size(50, 40));
  clip->setPosition(100, 60);
  clip->setScale(2.f);  // the rectangle keeps the unscaled size, as the list views expect
  recorder.clear();
  harness_.step(1);
  ASSERT_EQ(recorder.scissors.size(), 1u);
  EXPECT_EQ(recorder.scissors[0].size, Size(50, 40));
  // Compared with the node's own transform of its local origin, so position, scale and anchor are
  // all taken into account.
  EXPECT_EQ(recorder.scissors[0].origin, clip->convertToWorldSpace(Vec2()));
}
