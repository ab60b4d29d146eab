#pragma once
// The tutorial on the null renderer: the headless harness on the simulated clock, a fresh player
// record over a settings store in a temporary folder, no host, recorded audio, an English text
// table with the tutorial's keys, and stand-in pictures of known sizes for every frame and
// texture the package would provide.
//
//   TutorialFixture: start() runs a TutorialsScene whose leave handler counts its calls;
//   startThroughGameLogic() goes the player's way (loading scene, then the tutorial, back to the
//   origin scene through GameLogic).
//
// loops(n) steps n frames of 0.05 s: one practice-field loop step each. TutorialWalker::walkStep()
// does what the current step asks (with a still bird in the field's way where the step needs a
// catch) and returns once the step has changed; walkTo(n) walks until step n.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameLogic.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/testing/Harness.h"
#include "field/AnimalItem.h"
#include "tests/support/GameWorld.h"
#include "tutorial/TipsLayer.h"
#include "tutorial/TutorialsLayer.h"
#include "tutorial/TutorialsScene.h"

namespace tutorialtest {

constexpr int64_t kStartMs = 1700000000000;
constexpr float kLoop = 0.05f;
// Stand-in picture sizes.
constexpr float kBirdW = 60, kBirdH = 40;
constexpr float kBulletW = 65, kBulletH = 30;
constexpr float kNetSide = 100;
constexpr float kButtonSide = 60;
constexpr float kCannonW = 60, kCannonH = 100;
constexpr float kOtherSide = 40;
// Where the still birds of the practices stand: straight above the cannon.
const engine::Vec2 kBirdSpot(400, 300);

inline engine::SpriteFrame* standInFrame(const std::string& name) {
  auto starts = [&name](const char* prefix) { return name.rfind(prefix, 0) == 0; };
  engine::Size size(kOtherSide, kOtherSide);
  if (starts("bird_"))
    size = engine::Size(kBirdW, kBirdH);
  else if (starts("bullet_"))
    size = engine::Size(kBulletW, kBulletH);
  else if (starts("net_"))
    size = engine::Size(kNetSide, kNetSide);
  else if (starts("light_"))
    size = engine::Size(60, 480);
  else if (starts("weapon_") && !starts("weapon_icon") && !starts("weapon_fire"))
    size = engine::Size(kCannonW, kCannonH);
  else if (starts("btn_"))
    size = engine::Size(kButtonSide, kButtonSide);
  else if (name == "tip_bg_0.png")
    size = engine::Size(TipsLayer::kBodyWidth, TipsLayer::kBodyHeight);
  else if (name == "tip_bg_1.png")
    size = engine::Size(315, 180);
  return vttest::blankFrame(size);
}

inline std::string textTable(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
  for (const auto& [key, value] : entries) xml += "<key>" + key + "</key><string>" + value + "</string>";
  return xml + "</dict></plist>";
}

// Walks the running tutorial step by step through a harness (the harness is asked for on each
// use, so the walker may be built before it).
class TutorialWalker {
 public:
  explicit TutorialWalker(std::function<engine::testing::Harness&()> harnessOf) : harness_(std::move(harnessOf)) {}

  TutorialsLayer* layer() const {
    auto* tutorial = dynamic_cast<TutorialsScene*>(engine::Director::instance()->getRunningScene());
    return tutorial ? tutorial->getLayer() : nullptr;
  }
  int step() const { return layer()->getStepIndex(); }
  engine::Vec2 elementAt(int index) const { return layer()->getElement(index)->getPosition(); }
  void loops(int n) { harness_().step(n, kLoop); }
  void tap(const engine::Vec2& p) { harness_().tap(p); }
  void tapElement() { tap(elementAt(step())); }
  // Loops until the step is no longer `from` (at most `limit` loop steps); true when it changed.
  bool loopUntilStepLeaves(int from, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (!layer() || step() != from) return true;
      loops(1);
    }
    return !layer() || step() != from;
  }
  // A bird of kind 0 that stands still at `at`, flying on the tutorial's field.
  AnimalItem* addStillBird(const engine::Vec2& at) {
    auto* bird = new AnimalItem(0, 0);
    bird->autorelease();
    bird->initMoveArgs(MOVE_WAY_LINE, at.x, at.y, 0);
    bird->setAngle(0);
    bird->setWorld(layer());
    layer()->addChild(bird, TutorialsLayer::kZBird);
    layer()->getAnimalList().pushBack(bird);
    kept_.emplace_back(bird);
    return bird;
  }
  // Marks every bird of the field for removal (the next loop step takes them out).
  void clearBirds() {
    for (size_t i = 0; i < layer()->getAnimalList().size(); ++i) layer()->getAnimalList()[i]->canRemove = true;
  }
  // Drags from the current element to `to` and lifts the finger there.
  void dragTo(const engine::Vec2& to) {
    const engine::Vec2 from = elementAt(step());
    harness_().touchDown(from);
    harness_().touchMove((from + to) * 0.5f);
    harness_().touchMove(to);
    harness_().touchUp(to);
  }
  // Does what the current step asks and loops until the step has changed. False when it did not.
  bool walkStep() {
    const int from = step();
    if (from < 0 || from >= TutorialsLayer::kClosingStep) {
      tap(engine::Vec2(400, 240));
      return true;
    }
    switch (from) {
      case 5:
      case 8:
        tapElement();
        addStillBird(kBirdSpot);
        for (int shot = 0; shot < 20; ++shot) {
          tap(kBirdSpot);
          if (loopUntilStepLeaves(from, 45)) return true;
        }
        return false;
      case 6:
      case 7:
        addStillBird(kBirdSpot);
        dragTo(kBirdSpot);
        return loopUntilStepLeaves(from, 40);
      case 15:
        tap(layer()->getWeaponButton(2)->getPosition());
        return loopUntilStepLeaves(from, 40);
      default:
        break;
    }
    if (TutorialsLayer::advanceOf(from) == TutorialsLayer::ADVANCE_TAP_ANYWHERE) {
      tap(engine::Vec2(200, 300));
    } else {
      tapElement();
    }
    return loopUntilStepLeaves(from, 200);
  }
  void forget() { kept_.clear(); }

 private:
  std::function<engine::testing::Harness&()> harness_;
  std::vector<engine::RefPtr<AnimalItem>> kept_;
};

class TutorialFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = vttest::enterGameWorld("tutorial", &audio);
    ASSERT_FALSE(folder.empty());
    harness = std::make_unique<engine::testing::Harness>(kStartMs);
    harness->setDefaultDt(kLoop);
    engine::SpriteFrameCache::instance()->setMissingFrameHook(standInFrame);
    engine::TextureCache::instance()->setMissingTextureHook([](const std::string& file) {
      // Digit atlases need ten glyph cells.
      return file.find("num") != std::string::npos ? vttest::blankTexture(100, 10) : vttest::blankTexture(4, 4);
    });
    std::vector<std::pair<std::string, std::string>> texts = {{"help_tips_touch_next", "Tap to go on"},
                                                              {"help_tips_fire", "Tap the field to fire"},
                                                              {"help_tips_end", "That is all!"},
                                                              {"level_title_0", "Trainee"}};
    for (int i = 0; i < TipsLayer::kTipCount; ++i)
      texts.emplace_back("help_label_" + std::to_string(i), "tip " + std::to_string(i));
    const std::string table = textTable(texts);
    engine::FileUtils::instance()->addOverlayFile("vtgameinfo_en.plist",
                                                  std::vector<std::uint8_t>(table.begin(), table.end()));
  }

  void TearDown() override {
    walker.forget();
    GameLogic::sharedGameLogic()->setOriginScene(SCENE_MENU);
    vttest::leaveGameScene();
    harness.reset();
    scene = nullptr;
    vttest::leaveGameWorld(folder);
  }

  // A tutorial scene of its own, its leave handler counting.
  void start() {
    scene = TutorialsScene::create();
    ASSERT_NE(scene.get(), nullptr);
    scene->setLeaveHandler([this] { ++leaves; });
    harness->runScene(scene.get());
  }

  // The player's way in: the loading scene, then the tutorial; it goes back through GameLogic.
  void startThroughGameLogic() {
    GameLogic::sharedGameLogic()->runSceneFromLoading(SCENE_TUTORIAL, true);
    harness->step(1, 0);
    for (int i = 0; i < 20 && !running<TutorialsScene>(); ++i) loops(1);
    ASSERT_NE(running<TutorialsScene>(), nullptr);
  }

  template <typename T>
  T* running() const {
    return dynamic_cast<T*>(engine::Director::instance()->getRunningScene());
  }
  TutorialsLayer* layer() const { return walker.layer(); }
  int step() const { return walker.step(); }
  engine::Vec2 elementAt(int index) const { return walker.elementAt(index); }
  void loops(int n) { walker.loops(n); }
  void tap(const engine::Vec2& p) { harness->tap(p); }
  void tapElement() { walker.tapElement(); }
  bool loopUntilStepLeaves(int from, int limit) { return walker.loopUntilStepLeaves(from, limit); }
  AnimalItem* addStillBird(const engine::Vec2& at) { return walker.addStillBird(at); }
  void clearBirds() { walker.clearBirds(); }
  void walkTo(int target) {
    while (layer() && step() < target) ASSERT_TRUE(walker.walkStep()) << "stuck at step " << step();
  }

  std::string folder;
  engine::RecordingAudioBackend audio;
  std::unique_ptr<engine::testing::Harness> harness;
  engine::RefPtr<TutorialsScene> scene;
  TutorialWalker walker{[this]() -> engine::testing::Harness& { return *harness; }};
  int leaves = 0;
};

}  // namespace tutorialtest
