// Cannon costs, aim, payment, recoil, level changes and the 300 ms shot limit.
#include <gtest/gtest.h>

#include <cmath>

#include "ArmsFixture.h"
#include "arms/SingleShotWeapon.h"
#include "arms/SpreadShotWeapon.h"
#include "arms/SuperWeapon.h"
#include "arms/WeaponFactory.h"
#include "engine/sprites/Sprite.h"
#include "ui/PromptLayer.h"

namespace arms {
namespace {

// The muzzle of an upright cannon at kCannonPlace: half the cannon's height above its centre.
const engine::Vec2 kMuzzle(kCannonPlace.x, kCannonPlace.y + kCannonH / 2);
// A touch well above the cannon.
const engine::Vec2 kAbove(kCannonPlace.x, 300);

using WeaponTest = ArmsTest;

// Counts the PromptLayer nodes among the scene's direct children. Callers compare the count before
// and after a touch, because prompts from earlier cases may still be on the scene.
int promptsOn(engine::Node* scene) {
  int n = 0;
  for (engine::Node* child : scene->getChildren()) n += dynamic_cast<PromptLayer*>(child) ? 1 : 0;
  return n;
}

// Kinds 0 to 3 follow one formula: kind 2 at level 3 costs (2 + 1) x (3 + 1) = 12.
TEST(WeaponCost, IsKindPlusOneTimesLevelPlusOneAndThreeHundredForTheSuperWeapon) {
  for (int kind = 0; kind < 4; ++kind)
    for (int level = 0; level < 5; ++level)
      EXPECT_EQ(Weapon::costOf(kind, level), (kind + 1) * (level + 1)) << kind << "/" << level;
  // Only level 0 of the super weapon has a price. The one-shot super weapon stands at level 1, so
  // its shot takes no gold.
  const int super[5] = {300, 0, 0, 0, 0};
  for (int level = 0; level < 5; ++level) EXPECT_EQ(Weapon::costOf(4, level), super[level]) << level;
  // A kind outside 0 to 4 or a level outside 0 to 4 costs 0.
  EXPECT_EQ(Weapon::costOf(5, 0), 0);
  EXPECT_EQ(Weapon::costOf(0, 5), 0);
  EXPECT_EQ(Weapon::costOf(-1, 0), 0);
}

// The angle follows from the ratio of the horizontal to the vertical distance, so 200 / 200 gives
// 45 degrees. Below the centre the sign flips: for the last case -200 / -0.1 is positive, and
// about 89.97 is expected where the level touch beside it gives -90.
TEST(WeaponAim, TurnsClockwiseFromStraightUp) {
  const struct {
    float x, y, rotation;
  } cases[] = {
      {400, 300, 0},                                                // straight above
      {400, 10, 0},                                                 // straight below: same x still gives 0
      {400, 48, 0},                                                 // on the cannon's centre: no NaN
      {600, 248, 45},                                               // up and right
      {200, 248, -45},                                              // up and left
      {600, 48, 90},                                                // level, to the right
      {200, 48, -90},                                               // level, to the left
      {200, 47.9f, 90 - 180 * std::atan(0.1f / 200) / 3.1415925f},  // just below the left: turns right
  };
  for (const auto& c : cases) {
    float r = Weapon::aimRotation(kCannonPlace.x, kCannonPlace.y, c.x, c.y);
    // On the centre both distances are 0, and a plain 0 / 0 would be NaN.
    EXPECT_FALSE(std::isnan(r)) << c.x << "," << c.y;
    EXPECT_NEAR(r, c.rotation, 1e-3) << c.x << "," << c.y;
  }
}

// The cost is also the experience earned: kind 0 at level 2 costs 1 x 3 = 3, so 100 gold becomes
// 97 and experience rises by 3. Kind 3 at level 4 costs 20, so 20 gold is just enough and 19 is
// refused.
TEST_F(WeaponTest, PaysTheCostCreditsExperienceOrRefusesAndFallsBackToLevelZero) {
  const struct {
    int kind, level;
    unsigned goldBefore;
    bool result;
    unsigned goldAfter;
    int expGained;
    int levelAfter;
    std::size_t bullets;
  } cases[] = {
      {0, 2, 100, true, 97, 3, 2, 1}, {1, 0, 2, true, 0, 2, 0, 3},    {2, 0, 2, false, 2, 0, 0, 0},  // cost 3
      {2, 3, 2, false, 2, 0, 0, 0},  // cost 12, and the cannon drops to level 0
      {3, 4, 20, true, 0, 20, 4, 3},  {3, 4, 19, false, 19, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " level " << c.level << " gold " << c.goldBefore);
    // The field and the audio log outlive a case, so both are emptied to make the counts below
    // belong to this touch alone.
    field.bullets.clear();
    audio.clearEvents();
    record()->money = c.goldBefore;
    record()->exp = 0;
    Weapon* w = place(vtNewWeapon(c.kind));
    w->setLevel(c.level);
    // One second is longer than the 300 ms shot gap, so gold alone decides the result.
    advanceMs(1000);
    const int promptsBefore = promptsOn(scene);

    EXPECT_EQ(w->fire(kAbove.x, kAbove.y), c.result);
    EXPECT_EQ(promptsOn(scene) - promptsBefore, c.result ? 0 : 1);  // "not enough gold"
    EXPECT_EQ(gold(), c.goldAfter);
    EXPECT_EQ(record()->exp, c.expGained);
    EXPECT_EQ(w->getLevel(), c.levelAfter);
    EXPECT_EQ(field.bullets.size(), c.bullets);
    EXPECT_EQ(audio.countEffects("effect_no_bullet.wav"), c.result ? 0 : 1);
    EXPECT_EQ(audio.countEffects("effect_fire_2.mp3"), 1);  // the shot sounds either way
    w->removeFromParent();
  }
}

// The result of fire tells whether bullets left, not whether gold was taken. After a 250 ms gap
// the second touch returns false, yet 100 gold has become 94, two payments of 3.
TEST_F(WeaponTest, TouchesWithinThreeHundredMillisecondsPayButMakeNoBullets) {
  // Gap after an accepted shot -> does the second touch make a bullet?
  const struct {
    int gapMs;
    bool secondBullet;
  } cases[] = {{250, false}, {299, false}, {300, true}, {1000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gapMs);
    field.bullets.clear();
    record()->money = 100;
    record()->exp = 0;
    Weapon* w = place(new SingleShotWeapon(0, 1));
    w->setLevel(2);
    advanceMs(1000);

    EXPECT_TRUE(w->fire(600, 248));
    // Read before the second touch, which turns the cannon the other way.
    float firstRotation = w->getWeaponSprite()->getRotation();
    advanceMs(c.gapMs);
    EXPECT_EQ(w->fire(200, 248), c.secondBullet);

    // Both touches turn the cannon, cost 3 and earn 3 experience.
    EXPECT_NEAR(firstRotation, 45, 1e-3);
    EXPECT_NEAR(w->getWeaponSprite()->getRotation(), -45, 1e-3);
    EXPECT_EQ(gold(), 94u);
    EXPECT_EQ(record()->exp, 6);
    EXPECT_EQ(field.bullets.size(), c.secondBullet ? 2u : 1u);
    w->removeFromParent();
  }
}

// The gap runs from the last touch that reached the cannon, even if it was refused for lack of
// gold. Both touches here fail, for different reasons.
TEST_F(WeaponTest, RefusedTouchStillStartsTheShotGap) {
  record()->money = 0;
  Weapon* w = place(new SingleShotWeapon(0, 1));
  advanceMs(1000);
  EXPECT_FALSE(w->fire(kAbove.x, kAbove.y));
  record()->money = 100;
  advanceMs(100);
  EXPECT_FALSE(w->fire(kAbove.x, kAbove.y));  // paid, but within 300 ms of the refused touch
  // Kind 0 at level 0 costs 1, and the touch inside the gap still pays it.
  EXPECT_EQ(gold(), 99u);
  EXPECT_TRUE(field.bullets.empty());
}

// All three bullets are handed to the field within the one call to fire. Their spacing lies in the
// delay each one carries, so no frames need to be stepped before counting them.
TEST_F(WeaponTest, KindOneReleasesThreeBulletsFromOneMuzzleTwoTenthsApart) {
  Weapon* w = place(new SingleShotWeapon(1, 3));
  advanceMs(1000);
  ASSERT_TRUE(w->fire(kAbove.x, kAbove.y));
  ASSERT_EQ(field.bullets.size(), 3u);
  const float delays[3] = {0.0f, 0.2f, 0.4f};
  for (int i = 0; i < 3; ++i) {
    const Shot& s = field.bullets[i];
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.level, 0);
    EXPECT_NEAR(s.x, kMuzzle.x, 1e-3);
    EXPECT_NEAR(s.y, kMuzzle.y, 1e-3);
    EXPECT_NEAR(s.rotation, 0, 1e-3);
    EXPECT_NEAR(s.delay, delays[i], 1e-6);
  }
}

TEST_F(WeaponTest, MuzzleFollowsTheCannonsRotation) {
  Weapon* w = place(new SingleShotWeapon(2, 1));
  advanceMs(1000);
  ASSERT_TRUE(w->fire(600, 248));
  ASSERT_EQ(field.bullets.size(), 1u);
  // Sine and cosine of 45 degrees are both the root of 0.5, so the muzzle moves right and up from
  // the centre by the same part of half the cannon's height.
  const float half = kCannonH / 2, diag = std::sqrt(0.5f);
  EXPECT_NEAR(field.bullets[0].x, kCannonPlace.x + half * diag, 1e-2);
  EXPECT_NEAR(field.bullets[0].y, kCannonPlace.y + half * diag, 1e-2);
  EXPECT_NEAR(field.bullets[0].rotation, 45, 1e-3);
}

// Payment comes before the height check, so both cases end with 9 of 10 gold. The limit includes
// the muzzle's own height: exactly there fires, one unit lower does not.
TEST_F(WeaponTest, TouchBelowTheMuzzleIsChargedButFiresNothing) {
  const struct {
    float y;
    bool bullet;
  } cases[] = {{kMuzzle.y - 1, false}, {kMuzzle.y, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    field.bullets.clear();
    record()->money = 10;
    Weapon* w = place(new SingleShotWeapon(0, 1));
    advanceMs(1000);
    EXPECT_EQ(w->fire(kMuzzle.x, c.y), c.bullet);
    EXPECT_EQ(gold(), 9u);
    EXPECT_EQ(field.bullets.size(), c.bullet ? 1u : 0u);
    w->removeFromParent();
  }
}

// The order of the bullets matters here: right side, left side, then centre. The outer two start a
// third of the cannon's height to either side, and all three leave at once, unlike those of kind
// 1.
TEST_F(WeaponTest, SpreadShotFansAPairOutThenTheCentreBullet) {
  Weapon* w = place(new SpreadShotWeapon(3, 3, 30));
  w->setLevel(1);
  advanceMs(1000);
  ASSERT_TRUE(w->fire(kAbove.x, kAbove.y));
  // Kind 3 at level 1 costs (3 + 1) x (1 + 1) = 8.
  EXPECT_EQ(gold(), 1000u - 8u);
  ASSERT_EQ(field.bullets.size(), 3u);
  const float side = kCannonH / 3;
  const struct { float x, rotation; } expected[3] = {{kMuzzle.x + side, 30}, {kMuzzle.x - side, -30}, {kMuzzle.x, 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(field.bullets[i].kind, 3);
    EXPECT_EQ(field.bullets[i].level, 1);
    EXPECT_NEAR(field.bullets[i].x, expected[i].x, 1e-3);
    EXPECT_NEAR(field.bullets[i].y, kMuzzle.y, 1e-3);
    EXPECT_NEAR(field.bullets[i].rotation, expected[i].rotation, 1e-3);
    EXPECT_EQ(field.bullets[i].delay, 0.0f);
  }
}

// Levels run from 0 to 4 and wrap at both ends. One cannon serves all cases, since setLevel puts
// it at the starting level each time.
TEST_F(WeaponTest, LevelButtonsWrapRound) {
  const struct {
    int from;
    bool up;
    int to;
  } cases[] = {{4, true, 0}, {0, true, 1}, {0, false, 4}, {3, false, 2}};
  Weapon* w = place(new SingleShotWeapon(0, 1));
  for (const auto& c : cases) {
    w->setLevel(c.from);
    if (c.up)
      w->levelUp();
    else
      w->levelDow();
    EXPECT_EQ(w->getLevel(), c.to) << c.from << (c.up ? " up" : " down");
  }
}

// The picture changes at once, while the size starts at 0 and grows to full over later frames. The
// frame name holds the kind, then the level.
TEST_F(WeaponTest, LevelChangeShowsTheLevelsCannonAndPopsItIn) {
  Weapon* w = place(new SingleShotWeapon(2, 1));
  w->setLevel(3);
  engine::SpriteFrame* shown = w->getWeaponSprite()->getDisplayFrame();
  EXPECT_EQ(shown, engine::SpriteFrameCache::instance()->getSpriteFrame("weapon_2_3_0.png"));
  EXPECT_EQ(w->getWeaponSprite()->getScale(), 0.0f);
  harness->step(10, 0.05f);
  EXPECT_NEAR(w->getWeaponSprite()->getScale(), 1.0f, 1e-4);
  EXPECT_EQ(w->getContentSize(), engine::Size(kCannonW, kCannonH));
}

// The recoil stretches the height only: up to 1.2 after 0.1 s and back to 1 after another 0.1 s.
TEST_F(WeaponTest, PaidShotRecoilsAndSettles) {
  Weapon* w = place(new SingleShotWeapon(0, 1));
  // The pop-in also works on the scale, so a shot fired during it would blur the values measured
  // below.
  harness->step(10, 0.05f);  // the pop-in is over
  advanceMs(1000);
  ASSERT_TRUE(w->fire(kAbove.x, kAbove.y));
  harness->step(2, 0.05f);
  EXPECT_NEAR(w->getWeaponSprite()->getScaleY(), 1.2f, 1e-3);
  EXPECT_NEAR(w->getWeaponSprite()->getScaleX(), 1.0f, 1e-4);
  harness->step(2, 0.05f);
  EXPECT_NEAR(w->getWeaponSprite()->getScaleY(), 1.0f, 1e-3);
}

}  // namespace
}  // namespace arms
