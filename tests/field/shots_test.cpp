// Bullets, nets and light beams.
#include <cmath>
#include <cstdlib>

#include "FieldFixture.h"
#include "engine/base/RefPtr.h"
#include "engine/sprites/Sprite.h"

namespace {

using ShotTest = FieldFixture;

// The bullet is autoreleased and not added to the field, so nothing moves it but the test's own
// calls. A test that steps frames must hold its own reference, as the pool's would be gone by
// then.
Bullet* makeBullet(int kind, int level, float x, float y, float rotation, float delay) {
  auto* b = new Bullet(kind, level, x, y, rotation, delay);
  b->autorelease();
  return b;
}

TEST_F(ShotTest, BulletFliesAlongItsRotation) {
  struct Case {
    float rotation, dx, dy;
  };
  // Rotation is measured from straight up and grows clockwise, so a move adds speed * sin to x and
  // speed * cos to y. At 45 degrees both are 25 * 0.7071 = 17.68, which is why one value serves
  // for dx and dy.
  const double s45 = 25 * std::sin(45 * 3.1415925 / 180);
  const Case cases[] = {
      {0, 0, 25}, {90, 25, 0}, {-90, -25, 0}, {180, 0, -25}, {45, static_cast<float>(s45), static_cast<float>(s45)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    Bullet* b = makeBullet(2, 1, 400, 240, c.rotation, 0);
    EXPECT_TRUE(b->active);
    EXPECT_FLOAT_EQ(b->speed, 25);  // the stand-in bullet picture is 65 wide
    EXPECT_FLOAT_EQ(b->bulletSprite->getRotation(), c.rotation);
    b->move();
    EXPECT_NEAR(b->posX, 400 + c.dx, 1e-3);
    EXPECT_NEAR(b->posY, 240 + c.dy, 1e-3);
    EXPECT_NEAR(b->getPositionY(), b->posY, 1e-6);
  }
}

TEST_F(ShotTest, BulletOnTheWindowEdgeIsStillInside) {
  struct Case {
    float x, y;
    bool outside;
  };
  // The border belongs to the window on all four sides: x = 800 is inside and 800.01 is outside.
  // Corners count as inside too.
  const Case cases[] = {{0, 240, false},     {800, 240, false},   {400, 0, false},     {400, 480, false},
                        {0, 0, false},       {800, 480, false},   {-0.01f, 240, true}, {800.01f, 240, true},
                        {400, -0.01f, true}, {400, 480.01f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(makeBullet(0, 0, c.x, c.y, 0, 0)->isOutofScene(), c.outside);
  }
}

TEST_F(ShotTest, DelayedBulletWaitsInvisibleAndIsNeitherMovedTestedNorRemoved) {
  addStillBird(3, 400, 240);
  field->addBullet(0, 0, -10, 240, 90, 0.5f);  // outside the window while it waits
  field->addBullet(1, 0, 400, 240, 0, 0.5f);   // on a bird while it waits
  // References are taken while both bullets are still listed, because the field drops them from
  // bulletList later in the test and they are read after that.
  engine::RefPtr<Bullet> outside(field->bulletList[0]);
  engine::RefPtr<Bullet> onBird(field->bulletList[1]);
  EXPECT_FALSE(outside->active);
  EXPECT_EQ(outside->bulletSprite->getOpacity(), 0);
  // 0.45 s stops short of the 0.5 s delay. The bullet at x = -10 would be dropped and the one on
  // the bird would open a net if the delay did not shield them, so two bullets and no net prove it
  // does.
  harness->runFor(0.45f, kStep);
  EXPECT_EQ(field->bulletList.size(), 2u);
  EXPECT_FLOAT_EQ(outside->posX, -10);
  EXPECT_EQ(field->netList.size(), 0u);
  // The total is now 0.60 s, enough for both delays to end and for the next steps to drop the
  // outside bullet and turn the hit into one net.
  harness->runFor(0.15f, kStep);
  EXPECT_TRUE(outside->active);
  EXPECT_EQ(outside->bulletSprite->getOpacity(), 255);
  EXPECT_FALSE(field->bulletList.contains(outside.get()));
  EXPECT_EQ(field->netList.size(), 1u);
  EXPECT_TRUE(onBird->used);
}

TEST_F(ShotTest, MissingBulletPictureLogsAndGivesAStillBullet) {
  // Bullet speed comes from its picture, so without the hook to supply one the speed is 0 and
  // move() leaves the bullet where it was.
  engine::SpriteFrameCache::instance()->setMissingFrameHook(nullptr);
  Bullet* b = makeBullet(0, 0, 100, 100, 0, 0);
  EXPECT_FLOAT_EQ(b->speed, 0);
  b->move();
  EXPECT_FLOAT_EQ(b->posY, 100);
}

TEST_F(ShotTest, NetPowerTables) {
  // Rows are kinds and columns are levels. Kinds 0 to 3 grow in proportion to level + 1, for
  // example 3.45 * 5 = 17.25 for kind 2 at level 4. Kind 4 has power at level 0 only.
  const float expected[5][5] = {{0.8f, 1.6f, 2.4f, 3.2f, 4.0f},
                                {0.7f, 1.4f, 2.1f, 2.8f, 3.5f},
                                {3.45f, 6.9f, 10.35f, 13.8f, 17.25f},
                                {2.88f, 5.76f, 8.64f, 11.52f, 14.4f},
                                {600, 0, 0, 0, 0}};
  for (int kind = 0; kind < 5; ++kind)
    for (int level = 0; level < 5; ++level) {
      SCOPED_TRACE(testing::Message() << kind << "/" << level);
      EXPECT_NEAR(Net::powerOf(kind, level), expected[kind][level], 1e-4);
    }
  // An index outside the table, kind 5 or level -1, must give power 0, so such a net catches
  // nothing by strength.
  EXPECT_FLOAT_EQ(Net::powerOf(5, 0), 0);
  EXPECT_FLOAT_EQ(Net::powerOf(0, -1), 0);
}

TEST_F(ShotTest, NetOpensIsTestedOnceAndFades) {
  struct Case {
    float delay;
    bool catches;
  };
  // The cases are a net that opens at once, one that waits 0.2 s, and one that is only for show.
  // All later times are counted from the opening, so the delay is added to the first run alone.
  const Case cases[] = {{0, true}, {0.2f, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.delay << " catches " << c.catches);
    auto* net = new Net(0, 1, c.catches, c.delay);
    net->autorelease();
    engine::RefPtr<Net> keep(net);
    field->addChild(net, 3);  // a plain child: the loop does not clear its flag
    EXPECT_EQ(net->activated, c.delay <= 0);
    EXPECT_FLOAT_EQ(net->netSprite->getScale(), 0);
    harness->runFor(c.delay + 0.05f, 0.01f);
    EXPECT_TRUE(net->activated);
    EXPECT_FALSE(net->checkPending);
    // At about 0.12 s after opening the net asks for its hit test by raising checkPending. A net
    // that does not catch never asks and is already removable at this point.
    harness->runFor(0.07f, 0.01f);
    EXPECT_EQ(net->checkPending, c.catches);
    EXPECT_EQ(net->isCanRemove(), !c.catches);
    if (c.catches) {
      // The catching net fades longer: about 0.57 s after opening it must still be there, and
      // about 0.64 s after opening it must be removable.
      harness->runFor(0.45f, 0.01f);
      EXPECT_FALSE(net->isCanRemove());
      harness->runFor(0.07f, 0.01f);
      EXPECT_TRUE(net->isCanRemove());
    }
    field->removeChild(net, true);
  }
  // One hit sound per net, the delayed one and the one that does not catch included.
  EXPECT_EQ(audio.countEffects("effect_hit_1.mp3"), 3);
}

TEST_F(ShotTest, NetHitsTheBirdsUnderItOnceAndNotThoseThatArriveLater) {
  GameData::shareData()->money = 600000;
  AnimalItem* under = addStillBird(9, 400, 240);
  // This bird starts 160 pixels right of the net and flies left. It is too far away when the net
  // makes its single test, but is over the net before the fade ends.
  AnimalItem* arriving = addBird(9, MOVE_WAY_AXIS, 560, 240, 12, 180);
  field->addNet(0, 3, 400, 240, 0);
  engine::RefPtr<Net> net(field->netList.back());
  harness->runFor(0.7f, 0.01f);
  // By 0.7 s the net is either marked for removal or already taken off the list. Both are accepted
  // here, and the two steps further down settle it.
  EXPECT_TRUE(net->isCanRemove() || !field->netList.contains(net.get()));
  EXPECT_NE(under->lastNetHitMs, 0);
  EXPECT_FLOAT_EQ(under->catchResistance, 100);  // a second hit would have worn it
  EXPECT_EQ(arriving->lastNetHitMs, 0);
  EXPECT_LT(arriving->posX, 440);  // it did fly into the net while the net faded
  steps(2);
  EXPECT_EQ(field->netList.size(), 0u);
  EXPECT_EQ(net->getParent(), nullptr);
}

TEST_F(ShotTest, BeamLineAndItsHundredPixels) {
  struct Case {
    float sx, sy, rotation, px, py;
    bool inside;
  };
  // A point is in the beam when it is less than 100 pixels from the endless line through the
  // start. At 45 degrees a point 141 above the line is 141 / 1.4142 = 99.7 away and inside, while
  // 142 gives 100.4 and is outside.
  const Case cases[] = {
      {400, 50, 0, 499, 240, true},  // rotation 0: a (nearly) vertical line
      {400, 50, 0, 501, 240, false},     {400, 50, 0, 301, 240, true},
      {400, 50, 0, 299, 240, false},     {400, 50, 0, 400, 20, true},     // behind the start: the line runs both ways
      {400, 240, -90, 0, 240, false},                                     // on the window border: never in the beam
      {400, 240, -90, 0.5f, 240, true},  {400, 240, 90, 700, 339, true},  // rotation 90: horizontal
      {400, 240, 90, 700, 341, false},   {400, 240, 90, 800, 240, false},
      {400, 240, 90, 400, 480, false},   {0, 0, 45, 300, 300 + 141, true},  // 45 degrees: distance dy / sqrt(2)
      {0, 0, 45, 300, 300 + 142, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " at " << c.px << "," << c.py);
    auto* light = new Light(c.sx, c.sy, c.rotation);
    light->autorelease();
    EXPECT_FLOAT_EQ(light->lineB, -1);
    EXPECT_EQ(light->isInLightArea({c.px, c.py}), c.inside);
  }
}

TEST_F(ShotTest, BeamPlaysFadesAndIsRemoved) {
  field->addLight({400, 50}, 10);
  // The field lets go of the beam once it has finished, so this reference is what allows its flags
  // and parent to be read at the end.
  engine::RefPtr<Light> light(field->lightList.back());
  EXPECT_TRUE(light->pending);
  EXPECT_EQ(audio.countEffects("effect_laser.wav"), 1);
  // The beam must end between 1.7 s and 1.8 s. Its pending flag is cleared well before that, so
  // the hit test does not go on until the picture is gone.
  harness->runFor(1.7f, 0.01f);
  EXPECT_FALSE(light->finished);
  EXPECT_FALSE(light->pending);
  harness->runFor(0.1f, 0.01f);
  EXPECT_TRUE(light->finished);
  steps(2);
  EXPECT_EQ(field->lightList.size(), 0u);
  EXPECT_EQ(light->getParent(), nullptr);
}

}  // namespace
