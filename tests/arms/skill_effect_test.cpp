// Ice and fire blasts: range, which birds they strike, timing of the picture and the sound.
#include <gtest/gtest.h>

#include <cmath>

#include "ArmsFixture.h"
#include "engine/base/RefVector.h"
#include "engine/sprites/Sprite.h"
#include "field/AnimalItem.h"
#include "field/SkillEffect.h"

namespace arms {
namespace {

using SkillEffectTest = ArmsTest;

// The delays and durations below are counted in these 50 ms frames, 20 to the second.
constexpr float kFrame = 0.05f;
// Whole coordinates, because effects are created with integer positions and the cast must lose
// nothing. The tests that pass 400, 240 directly mean this same point.
const engine::Vec2 kCentre(400, 240);

// A still bird at `distance` from kCentre, at `degrees` around it.
AnimalItem* birdAt(engine::Node* parent, engine::RefVector<AnimalItem>& list, float distance, float degrees) {
  // The parent and the list each keep a reference, and the release below gives up the one from
  // new. The returned pointer therefore stays valid after the bird leaves its parent, for as long
  // as the list lives.
  auto* bird = new AnimalItem(0, 0);
  float r = degrees * 3.1415925f / 180.0f;
  bird->initMoveArgs(MOVE_WAY_LINE, kCentre.x + distance * std::cos(r), kCentre.y + distance * std::sin(r), 0);
  parent->addChild(bird);
  list.pushBack(bird);
  bird->release();
  return bird;
}

// The range is an open limit: a bird at 179.9 is struck and one at exactly 180 is not, whatever
// its direction from the centre.
TEST_F(SkillEffectTest, StrikesBirdsCloserThanTheRangeInWholePoints) {
  const struct {
    float distance;
    float degrees;
    bool hit;
  } cases[] = {
      {0, 0, true},       {100, 30, true}, {179.9f, 0, true},  // 179 < 180
      {179.9f, 90, true}, {180, 0, false}, {180, 180, false}, {250, 45, false},
  };
  // The pointer to member picks the flag each kind must set, so the same loop checks frozen for
  // ice and burning for fire.
  const struct {
    int kind;
    bool AnimalItem::*state;
  } kinds[] = {{SkillEffect::kIce, &AnimalItem::frozen}, {SkillEffect::kFire, &AnimalItem::burning}};
  for (const auto& k : kinds) {
    // New birds for each kind, so a bird frozen in the first round cannot disturb the checks for
    // fire.
    engine::RefVector<AnimalItem> birds;
    for (const auto& c : cases) birdAt(scene, birds, c.distance, c.degrees);
    SkillEffect* effect =
        SkillEffect::create(k.kind, static_cast<int>(kCentre.x), static_cast<int>(kCentre.y), 0.1f, 0.8f);
    scene->addChild(effect);
    EXPECT_EQ(effect->getEffectRange(), 180);
    // Called before any frame has run: the strike does not wait for the 0.1 s delay that holds
    // back the picture and the sound.
    effect->attackMonster(birds);
    for (std::size_t i = 0; i < birds.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "kind " << k.kind << " distance " << cases[i].distance << " at "
                                      << cases[i].degrees);
      EXPECT_EQ(birds.at(i)->*k.state, cases[i].hit);
      EXPECT_FALSE(birds.at(i)->frozen && birds.at(i)->burning);
    }
    // The list still holds the birds, so its size and indices stay stable while they leave the
    // scene.
    for (std::size_t i = 0; i < birds.size(); ++i) birds.at(i)->removeFromParent();
  }
}

// The strike does not filter by life: a bird already caught and dead still gets the burning flag.
TEST_F(SkillEffectTest, StrikesDeadBirdsToo) {
  engine::RefVector<AnimalItem> birds;
  AnimalItem* bird = birdAt(scene, birds, 50, 0);
  bird->catchAction(true);
  ASSERT_TRUE(bird->isAnimalDead());
  SkillEffect* effect = SkillEffect::create(SkillEffect::kFire, 400, 240, 0.1f, 0.8f);
  scene->addChild(effect);
  effect->attackMonster(birds);
  EXPECT_TRUE(bird->burning);
}

// The second blast does not skip a bird that is already frozen. It overwrites the start time and
// adds another frost node beside the first, so the count goes from 1 to 2.
TEST_F(SkillEffectTest, SecondIceOnAFrozenBirdRestartsItsTimerWithASecondFrostNode) {
  constexpr int kFrostTag = 65298;
  engine::RefVector<AnimalItem> birds;
  AnimalItem* bird = birdAt(scene, birds, 20, 0);
  auto frostNodes = [bird] {
    int n = 0;
    for (engine::Node* child : bird->getChildren()) n += child->getTag() == kFrostTag ? 1 : 0;
    return n;
  };
  SkillEffect* first = SkillEffect::create(SkillEffect::kIce, 400, 240, 0.1f, 0.8f);
  scene->addChild(first);
  first->attackMonster(birds);
  // Copied now, because the second blast overwrites the field on the same bird.
  const int64_t firstStart = bird->iceStartMs;
  EXPECT_EQ(frostNodes(), 1);

  harness->runFor(5.0f, kFrame);
  SkillEffect* second = SkillEffect::create(SkillEffect::kIce, 400, 240, 0.1f, 0.8f);
  scene->addChild(second);
  second->attackMonster(birds);
  EXPECT_TRUE(bird->frozen);
  EXPECT_GE(bird->iceStartMs - firstStart, 5000);
  EXPECT_EQ(frostNodes(), 2);
}

// The total is the 0.1 s delay, the animation and the fade. Ice takes 0.1 + 0.72 + 2.0 = 2.82 s,
// which ends during frame 57; fire takes 0.1 + 0.64 + 2.0 = 2.74 s, which ends during frame 55.
TEST_F(SkillEffectTest, PictureShowsAfterTheDelayCoversTheRangeAndFadesUntilDone) {
  // Ice: 9 frames of 0.08 s = 0.72 s, fire: 8 frames = 0.64 s; then 2.0 s of fading.
  const struct {
    int kind;
    const char* sound;
    int framesToDone;  // of 50 ms, from the drop
  } cases[] = {{SkillEffect::kIce, "effect_iceball.mp3", 57}, {SkillEffect::kFire, "effect_fireball.wav", 55}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    audio.clearEvents();
    SkillEffect* effect = SkillEffect::create(c.kind, 300, 200, 0.1f, 0.8f);
    scene->addChild(effect);
    EXPECT_EQ(effect->getChildrenCount(), 0u);
    EXPECT_EQ(audio.countEffects(c.sound), 0);
    // Two frames are the 0.1 s delay, after which the picture and the sound must appear together.
    harness->step(2, kFrame);
    ASSERT_EQ(effect->getChildrenCount(), 1u);
    EXPECT_EQ(audio.countEffects(c.sound), 1);
    EXPECT_EQ(effect->getPosition(), engine::Vec2(300, 200));
    auto* picture = dynamic_cast<engine::Sprite*>(effect->getChildren().at(0));
    ASSERT_NE(picture, nullptr);
    // The picture is scaled so that half its side reaches the range: 20 x 0.5 = 10 points, and 180
    // / 10 = 18.
    EXPECT_NEAR(picture->getScale(), 180 / (kOtherSide * 0.5f), 1e-4);

    // Two frames have already run, so this stops one short of the end: for ice 2 + 54 = 56 frames,
    // or 2.80 s. The single step after it must finish the effect.
    harness->step(c.framesToDone - 3, kFrame);
    EXPECT_FALSE(effect->isDone());
    harness->step(1, kFrame);
    EXPECT_TRUE(effect->isDone());
    EXPECT_EQ(picture->getOpacity(), 0);
    EXPECT_EQ(effect->getParent(), scene);  // stays as an invisible child
  }
}

// The bird stands 10 points from the centre, well inside a live blast's 180, so its untouched
// flags come from the effect being over or of an empty kind and not from distance.
TEST_F(SkillEffectTest, DoneEffectAndEmptyKindsStrikeNothing) {
  engine::RefVector<AnimalItem> birds;
  AnimalItem* bird = birdAt(scene, birds, 10, 0);

  SkillEffect* done = SkillEffect::create(SkillEffect::kIce, 400, 240, 0.1f, 0.8f);
  scene->addChild(done);
  harness->runFor(3.0f, kFrame);
  ASSERT_TRUE(done->isDone());
  done->attackMonster(birds);
  EXPECT_FALSE(bird->frozen);

  // Kinds other than ice and fire have range 0. The 0.2 s run passes the 0.1 s delay, showing that
  // no picture turns up late.
  for (int kind : {0, 3, 4, 7, -1}) {
    SCOPED_TRACE(kind);
    SkillEffect* empty = SkillEffect::create(kind, 400, 240, 0.1f, 0.8f);
    scene->addChild(empty);
    EXPECT_EQ(empty->getEffectRange(), 0);
    empty->attackMonster(birds);
    harness->runFor(0.2f, kFrame);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
  }
  EXPECT_FALSE(bird->frozen);
  EXPECT_FALSE(bird->burning);
}

TEST_F(SkillEffectTest, DestructionRemovesTheSheetTexture) {
  engine::TextureCache* textures = engine::TextureCache::instance();
  ASSERT_NE(textures->addImage("fire_effect.vantrel1"), nullptr);
  // Built with new and released, so that the scene and the running actions are its holders.
  // Removing it then destroys it at once, and the texture can be checked on the next line without
  // running another frame.
  SkillEffect* effect = new SkillEffect(SkillEffect::kFire, 400, 240, 0.1f, 0.8f);
  scene->addChild(effect);
  effect->release();
  harness->step(1, kFrame);
  // The texture must stay cached while the effect lives; it goes with the destruction, not before.
  EXPECT_NE(textures->getTextureForKey("fire_effect.vantrel1"), nullptr);
  effect->removeFromParent();  // cleanup stops its actions, which held it too
  EXPECT_EQ(textures->getTextureForKey("fire_effect.vantrel1"), nullptr);
}

}  // namespace
}  // namespace arms
