// Named frame animations: built once per name from "<name>_<i>.png", then served from the cache.
#include <gtest/gtest.h>

#include "engine/sprites/Animation.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "services/VTAnimationManager.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using shelltest::ShellTest;

// Loads sprite sheets of made-up frame names and asks the animation manager for animations built
// from them, checking which frames go in and that a name is built just once. Sheets are loaded
// with the resource hooks on and looked up with them off. A test calls loadFrames before its first
// request for a name, since a later request gets the cached animation whatever its arguments.
class AnimationManagerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Real lookups: a frame that no sheet holds is missing.
    setResourceHooks(false);
  }
  // The hooks are on just while the sheet loads and go off again before a test looks frames up;
  // left on, a missing frame would no longer count as missing.
  void loadFrames(const std::string& sheet, const std::vector<std::string>& frames) {
    addFile(sheet, shelltest::sheetXml(frames));
    setResourceHooks(true);  // the sheet's texture is a placeholder
    ASSERT_TRUE(engine::SpriteFrameCache::instance()->addSheet(sheet));
    setResourceHooks(false);
  }
  static std::vector<std::string> names(const std::string& base, int count) {
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) result.push_back(base + "_" + std::to_string(i) + ".png");
    return result;
  }
};

TEST_F(AnimationManagerTest, TheFirstRequestFixesFramesAndTiming) {
  loadFrames("coins.plist", names("gold", 5));
  VTAnimationManager* manager = VTAnimationManager::shareManager();
  engine::Animation* first = manager->getAnimationByName("gold", 5, 0.1f);
  ASSERT_NE(first, nullptr);
  // Asks for other numbers on purpose: 3 frames at 1.0 s must still return the 5 frames at 0.1 s
  // built first, as the name alone picks the cached animation.
  engine::Animation* second = manager->getAnimationByName("gold", 3, 1.0f);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->getFrameCount(), 5u);
  EXPECT_FLOAT_EQ(second->getDelayPerUnit(), 0.1f);
  EXPECT_EQ(engine::AnimationCache::instance()->getAnimation("gold"), first);
  // The result belongs to the cache and outlives the frame.
  harness->step();
  EXPECT_EQ(manager->getAnimationByName("gold", 5, 0.1f), first);
}

TEST_F(AnimationManagerTest, FramesAreNumberedFromZeroWithoutLeadingZeros) {
  loadFrames("power.plist", names("collect_power", 12));
  // Twelve frames reach the two-digit numbers; a name padded to collect_power_00.png would miss
  // the sheet.
  engine::Animation* anim = VTAnimationManager::shareManager()->getAnimationByName("collect_power", 12, 0.12f);
  ASSERT_EQ(anim->getFrameCount(), 12u);
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::instance();
  EXPECT_EQ(anim->getFrames()[0], frames->findSpriteFrame("collect_power_0.png"));
  EXPECT_EQ(anim->getFrames()[10], frames->findSpriteFrame("collect_power_10.png"));
  EXPECT_EQ(anim->getFrames()[11], frames->findSpriteFrame("collect_power_11.png"));
}

TEST_F(AnimationManagerTest, ZeroFramesGiveAnEmptyAnimation) {
  engine::Animation* anim = VTAnimationManager::shareManager()->getAnimationByName("empty", 0, 0.1f);
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->getFrameCount(), 0u);
}

TEST_F(AnimationManagerTest, MissingFramesAreLeftOut) {
  // Frames 0, 1 and 3 exist; 2 and 4 do not.
  loadFrames("partial.plist", {"egg_new_0.png", "egg_new_1.png", "egg_new_3.png"});
  engine::Animation* anim = VTAnimationManager::shareManager()->getAnimationByName("egg_new", 5, 0.15f);
  ASSERT_EQ(anim->getFrameCount(), 3u);
  // Numbers 0 to 4 are tried and 2 and 4 dropped, so the positions close up: frame 3 lands at
  // index 2.
  EXPECT_EQ(anim->getFrames()[2], engine::SpriteFrameCache::instance()->findSpriteFrame("egg_new_3.png"));
  // None present: an empty animation, not a crash.
  EXPECT_EQ(VTAnimationManager::shareManager()->getAnimationByName("lightning", 4, 0.1f)->getFrameCount(), 0u);
}

TEST_F(AnimationManagerTest, ANullNameIsRefused) {
  EXPECT_EQ(VTAnimationManager::shareManager()->getAnimationByName(nullptr, 3, 0.1f), nullptr);
}

}  // namespace
