// The one weapon factory (kind to class and arguments), and the practice cannon the tutorial
// fires: it aims and fires as the game's, costs and earns nothing, and its bullets leave from its
// centre; the shot gap of each kind goes over to the next weapon.
#include <gtest/gtest.h>

#include "ArmsFixture.h"
#include "arms/SingleShotWeapon.h"
#include "arms/SpreadShotWeapon.h"
#include "arms/SuperWeapon.h"
#include "arms/WeaponFactory.h"
#include "engine/sprites/Sprite.h"

namespace arms {
namespace {

using WeaponFactoryTest = ArmsTest;

TEST(WeaponFactory, BuildsEachKindWithItsBulletsAndNothingElse) {
  struct Case {
    int kind;
    int bullets;  // single-shot cannons; 0: not one
    int spread;   // the spread cannon's bullets; 0: not one
    bool super;
  };
  const Case cases[] = {{0, 1, 0, false}, {1, 3, 0, false}, {2, 1, 0, false}, {3, 0, 3, false}, {4, 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    engine::RefPtr<Weapon> w(vtNewWeapon(c.kind));
    w->release();
    ASSERT_NE(w.get(), nullptr);
    EXPECT_EQ(w->getWeaponType(), c.kind);
    EXPECT_EQ(w->getLevel(), 0);
    auto* single = dynamic_cast<SingleShotWeapon*>(w.get());
    auto* spread = dynamic_cast<SpreadShotWeapon*>(w.get());
    EXPECT_EQ(single ? single->getBulletCount() : 0, c.bullets);
    EXPECT_EQ(spread ? spread->getBulletCount() : 0, c.spread);
    EXPECT_FLOAT_EQ(spread ? spread->getSpreadAngle() : 30.f, 30.f);
    EXPECT_EQ(dynamic_cast<SuperWeapon*>(w.get()) != nullptr, c.super);
  }
  EXPECT_EQ(vtNewWeapon(5), nullptr);
  EXPECT_EQ(vtNewWeapon(-1), nullptr);
}

TEST_F(WeaponFactoryTest, APracticeCannonCostsNothingAndShootsFromItsCentre) {
  Weapon* w = place(vtNewWeapon(2));
  w->setPractice(true);
  w->setLevel(3);
  const unsigned goldBefore = gold();
  const int expBefore = record()->exp;
  EXPECT_TRUE(w->fire(kCannonPlace.x, 300));
  EXPECT_EQ(gold(), goldBefore);
  EXPECT_EQ(record()->exp, expBefore);
  ASSERT_EQ(field.bullets.size(), 1u);
  EXPECT_FLOAT_EQ(field.bullets[0].x, kCannonPlace.x);
  EXPECT_FLOAT_EQ(field.bullets[0].y, kCannonPlace.y);
  EXPECT_EQ(field.bullets[0].level, 3);
}

TEST_F(WeaponFactoryTest, EachKindKeepsItsOwnGapAndTheGapGoesOverToTheNextWeapon) {
  Weapon* cannon = place(vtNewWeapon(0));
  ASSERT_TRUE(cannon->fire(kCannonPlace.x, 300));
  const int64_t shot = cannon->getLastFireMs();
  EXPECT_TRUE(cannon->isTooSoon(shot + 299));
  EXPECT_FALSE(cannon->isTooSoon(shot + 300));
  Weapon* super = place(vtNewWeapon(4));
  super->setLastFireMs(shot);
  EXPECT_TRUE(super->isTooSoon(shot + 1999));
  EXPECT_FALSE(super->isTooSoon(shot + 2000));
}

TEST_F(WeaponFactoryTest, ShowingALevelChangesThePictureWithoutThePopIn) {
  Weapon* w = place(vtNewWeapon(1));
  const size_t children = w->getChildrenCount();
  w->showLevel(4);
  EXPECT_EQ(w->getLevel(), 4);
  EXPECT_FLOAT_EQ(w->getWeaponSprite()->getScale(), 1.f);
  EXPECT_EQ(w->getChildrenCount(), children);  // no burst of stars
  EXPECT_EQ(Weapon::levelAbove(4), 0);
  EXPECT_EQ(Weapon::levelBelow(0), 4);
}

}  // namespace
}  // namespace arms
