#pragma once
// The real game scene (see BottomFixture.h) with what the top bar needs on top: a text table
// with the level-up line and the level titles, the skill buttons' font, a panel background tall
// enough that the five buttons do not overlap, and a host that records the banner requests.
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "tests/hud/BottomFixture.h"

class GameTopLayer;
class SkillButton;

namespace hudtest {

// Stand-in sizes.
constexpr float kPanelW = 40, kPanelH = 285;  // step between buttons: 285 / 5.7 = 50 points
constexpr float kBadgeSide = 60;
constexpr float kRangeSide = 20;  // "skill_effect_range.png": scale 180 / 10 = 18

// Design points at 800 x 480.
const engine::Vec2 kPropButton(0.931640625f * 800, 0.9244792f * 480);
const engine::Vec2 kCameraButton(0.8203125f * 800, 0.9244792f * 480);

class HudHost : public bottomtest::FakeHost {
 public:
  bool callVoidBool(const char* method, bool value) override {
    boolCalls.emplace_back(method, value);
    return true;
  }
  std::vector<bool> bannerCalls() const {
    std::vector<bool> out;
    for (const auto& c : boolCalls)
      if (c.first == "setAdBannerVisible") out.push_back(c.second);
    return out;
  }
  std::vector<std::pair<std::string, bool>> boolCalls;
};

class HudTest : public bottomtest::BottomTest {
 protected:
  void SetUp() override;

  // Runs the game scene and lets the bar slide into view.
  void startHud();
  GameTopLayer* top() const;
  SkillButton* skill(int kind) const;
  engine::Vec2 skillSpot(int kind) const;
  // Presses the props button and waits until the panel has dropped down (or folded up).
  void toggleProps();
  // Steps single frames (at most 2 s) until the top bar's clock shows `seconds`.
  bool runUntilTimerShows(int seconds);
  int flyingCoins() const;
  int skillEffects(int kind) const;
  std::size_t nets() const;
  std::size_t bullets() const;

  HudHost hudHost;
};

}  // namespace hudtest
