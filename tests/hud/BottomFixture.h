#pragma once
// The real game scene running on the headless harness (null renderer, simulated clock) with a
// fresh player record over a settings store in a temporary folder, recorded audio, a host that
// records what it is asked, and stand-in pictures of known sizes for every frame and texture
// the package would provide.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Types.h"
#include "engine/testing/Harness.h"
#include "platform/PlatformBackend.h"

class GameScene;
class GameBottomLayer;
class GameMainLayer;
class GameData;

namespace bottomtest {

// Stand-in sizes: the cannon, the buttons, one cell of the gold counter and the digit atlas.
constexpr float kCannonW = 46, kCannonH = 80;
constexpr float kButtonSide = 40;
constexpr float kDigitCellW = 18, kDigitCellH = 30;
constexpr int kDigitsW = 180, kDigitsH = 30;
constexpr float kOtherSide = 20;

// Design points of the bar at 800 x 480.
const engine::Vec2 kCannon(400, 48);
const engine::Vec2 kGoldButton(0.0732421875f * 800, 0.078125f * 480);
const engine::Vec2 kPauseButton(0.9248046875f * 800, 0.065104164f * 480);
const engine::Vec2 kPlusButton(0.6171875f * 800, 0.0390625f * 480);
const engine::Vec2 kReduceButton(0.3828125f * 800, 0.0390625f * 480);
// A point of the open field, above the muzzle and clear of every button.
const engine::Vec2 kField(400, 300);

// Where fan button `kind` comes to rest: angle 10 + 40 kind degrees, 160 points from the cannon.
engine::Vec2 fanSpot(int kind);

class FakeHost : public PlatformBackend {
 public:
  bool callBool(const char*, bool*) override { return false; }
  bool callVoid(const char* method) override {
    voidCalls.emplace_back(method);
    return true;
  }
  bool callVoidInt(const char*, int) override { return false; }
  bool callVoidBool(const char*, bool) override { return true; }
  bool callString(const char*, std::string*) override { return false; }
  bool callStringInt(const char*, int, std::string*) override { return false; }
  int count(const std::string& method) const;

  std::vector<std::string> voidCalls;
};

class BottomTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the game scene singleton; the bar is refreshed when it enters.
  void startGame();
  // Steps frames of 1/60 s for at least `seconds`.
  void run(float seconds);
  // Advances the game's millisecond clock without running a frame (shot gaps).
  static void advanceMs(int ms);
  // Marks a weapon kind as owned and announces the change.
  void own(int kind);

  GameData* record() const;
  unsigned gold() const;
  GameBottomLayer* bar() const;
  GameMainLayer* field() const;

  std::unique_ptr<engine::testing::Harness> harness;
  engine::RecordingAudioBackend audio;
  FakeHost host;
  engine::LogCapture logs;
  std::string folder;
  GameScene* scene = nullptr;
};

}  // namespace bottomtest
