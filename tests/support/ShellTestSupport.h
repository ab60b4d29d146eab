#pragma once
// A clean world for each shell test: the headless harness on the simulated clock, fresh caches
// and game singletons, a settings store in a temporary folder, a recording audio backend, a host
// bridge whose wall-advert answer the test sets, and package files served from memory.
//
// Pictures and sprite frames that no test file defines are synthesised (32 x 32) by the
// missing-resource hooks unless a test switches them off to check the real "missing" path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/testing/Harness.h"
#include "platform/PlatformBackend.h"

namespace shelltest {

// A host that answers only what the shell asks: isShowWallAd and setAdBannerVisible.
class FakeHost : public PlatformBackend {
 public:
  bool wallAd = false;
  std::vector<bool> bannerCalls;
  std::vector<std::string> voidCalls;

  bool callBool(const char* method, bool* result) override {
    if (std::string(method) == "isShowWallAd") {
      *result = wallAd;
      return true;
    }
    return false;
  }
  bool callVoid(const char* method) override {
    voidCalls.emplace_back(method);
    return true;
  }
  bool callVoidInt(const char*, int) override { return false; }
  bool callVoidBool(const char* method, bool arg) override {
    if (std::string(method) == "setAdBannerVisible") bannerCalls.push_back(arg);
    return true;
  }
  bool callString(const char*, std::string*) override { return false; }
  bool callStringInt(const char*, int, std::string*) override { return false; }
};

// A sprite sheet with the given frames (each 16 x 16) on the sheet's own texture.
std::string sheetXml(const std::vector<std::string>& frames);
// A sprite sheet with frames of the given sizes.
struct SizedFrame {
  std::string name;
  int width;
  int height;
};
std::string sizedSheetXml(const std::vector<SizedFrame>& frames);
// A bitmap font that has the lower-case letters, each 10 points wide.
std::string fontFnt(const std::string& page);

// A layer under the overlays that counts the touches it is offered (targeted, not swallowing
// unless told), standing for the game below a prompt.
class TouchCounter;
// A text table property list of key / value pairs.
std::string textTableXml(const std::vector<std::pair<std::string, std::string>>& entries);

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Serves a package file from memory.
  void addFile(const std::string& name, const std::string& text);
  // Switches the placeholder frames and textures on or off (on by default).
  void setResourceHooks(bool on);

  std::unique_ptr<engine::testing::Harness> harness;
  engine::RecordingAudioBackend audio;
  FakeHost host;
  engine::LogCapture logs;
  std::string tempFolder;
};

}  // namespace shelltest

#include "engine/scene/Layer.h"

namespace shelltest {

class TouchCounter : public engine::Layer {
 public:
  static TouchCounter* create(int priority);
  bool touchBegan(engine::Touch*) override {
    ++began;
    return true;
  }
  int began = 0;
};

}  // namespace shelltest
