#pragma once
// Shared set-up of the GL tests: one surfaceless EGL context for the whole test program, the GL
// renderer installed around each test, frame capture and golden-image comparison.
//
//   class MyTest : public GlTest {};
//   TEST_F(MyTest, Draws) { harness().runScene(scene); auto px = capture(); ... }
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/GlRenderer.h"
#include "engine/testing/Harness.h"
#include "hosts/common/EglOffscreen.h"

namespace rendertest {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;          // top row first
  engine::Color4B at(int x, int y) const;  // x from the left, y from the top
};

// Straight-alpha RGBA pixels of a procedural picture: w x h, colour chosen per pixel.
template <typename F>
std::vector<std::uint8_t> makePixels(int w, int h, F colourAt) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      engine::Color4B c = colourAt(x, y);
      std::uint8_t* d =
          &p[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
      d[0] = c.r;
      d[1] = c.g;
      d[2] = c.b;
      d[3] = c.a;
    }
  }
  return p;
}

// A PNG file's bytes for the pixels.
std::vector<std::uint8_t> encodePng(const std::vector<std::uint8_t>& rgba, int w, int h);

class GlTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 400;  // half the design size: the projection scales by 0.5
  static constexpr int kHeight = 240;

 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  engine::testing::Harness& harness() { return *harness_; }
  engine::GlRenderer& gl() { return *gl_; }
  // The framebuffer after the last frame.
  Picture capture() const;
  // Compares with tests/render/golden/<name>.png (or writes it when VT_UPDATE_GOLDENS=1).
  void expectMatchesGolden(const Picture& actual, const std::string& name) const;

  static std::unique_ptr<hosts::EglOffscreen>& context();

 private:
  std::unique_ptr<engine::testing::Harness> harness_;
  std::unique_ptr<engine::GlRenderer> gl_;
};

}  // namespace rendertest
