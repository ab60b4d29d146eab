// Frame animations and the Animate action, stepped frame by frame on the simulated clock.
#include "engine/sprites/Animate.h"
#include "ResourceFixtures.h"
#include "engine/actions/Composition.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/testing/Harness.h"

namespace engine::testing_resources {
namespace {

// Shows four 10 x 10 cuts of one 40 x 10 texture on a sprite and checks after each simulated step
// which cut is displayed. SetUp builds texture, frames, harness, scene and sprite in that order,
// because each builds on the ones before. Most tests make an Animation from the first n frames,
// run it on the sprite through an Animate action and move time only by stepping the harness.
// shown() turns the displayed frame into an index, so a whole run can be compared with a list of
// numbers.
class AnimateTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    // The pixel vector is a temporary that lives only until this statement ends, so its pointer
    // must not be used afterwards.
    texture_ = Texture::createWithData(patternPixels(40, 10).data(), 40, 10);
    // The fixture holds its own reference, which TearDown gives back; the texture thus outlives
    // any cache reset inside a test.
    texture_->retain();
    for (int i = 0; i < 4; ++i) {
      frames_.push_back(SpriteFrame::create(texture_, Rect(static_cast<float>(i * 10), 0, 10, 10)));
      SpriteFrameCache::instance()->addSpriteFrame(frames_.back(), "gold_" + std::to_string(i) + ".png");
    }
    // Shares its corner with frame 0 but is 5 x 5, so the content size also tells whether the
    // original or an animation frame is shown.
    original_ = SpriteFrame::create(texture_, Rect(0, 0, 5, 5));
    SpriteFrameCache::instance()->addSpriteFrame(original_, "original.png");
    harness_ = std::make_unique<testing::Harness>();
    scene_ = Scene::create();
    harness_->runScene(scene_);
    sprite_ = Sprite::createWithSpriteFrame(original_);
    scene_->addChild(sprite_);
  }
  void TearDown() override {
    // The harness goes first, while the texture and the caches used by its scene are still there.
    harness_.reset();
    texture_->release();
    ResourceTest::TearDown();
  }
  // Index of the shown frame among frames_, -1 for the original, -2 for anything else.
  int shown() const {
    for (std::size_t i = 0; i < frames_.size(); ++i)
      if (sprite_->isFrameDisplayed(frames_[i])) return static_cast<int>(i);
    return sprite_->isFrameDisplayed(original_) ? -1 : -2;
  }
  Animation* animation(std::size_t n, float delay) {
    // n must not exceed the four frames of SetUp, or the end iterator would run past the vector.
    return Animation::createWithSpriteFrames(std::vector<SpriteFrame*>(frames_.begin(), frames_.begin() + n), delay);
  }

  Texture* texture_ = nullptr;
  std::vector<SpriteFrame*> frames_;
  SpriteFrame* original_ = nullptr;
  std::unique_ptr<testing::Harness> harness_;
  Scene* scene_ = nullptr;
  Sprite* sprite_ = nullptr;
};

// The index is t x n rounded down and kept within 0 and n - 1: 0.74 x 4 = 2.96 gives 2, while t =
// 1 would give 4 and is held at 3. 0.24999999f lies just below 0.25 but must already give 1, so a
// tiny rounding error does not delay a frame; 0.2499f gives 0.9996 and stays at 0.
TEST(AnimateFrameIndexTest, FrameKShowsFromKOverN) {
  struct Case {
    float t;
    int n;
    int expected;
  } cases[] = {{0.f, 4, 0},   {0.2499f, 4, 0}, {0.25f, 4, 1},   {0.24999999f, 4, 1}, {0.5f, 4, 2},
               {0.74f, 4, 2}, {0.75f, 4, 3},   {0.9999f, 4, 3}, {1.f, 4, 3},         {1.2f, 4, 3},
               {-0.1f, 4, 0}, {0.f, 1, 0},     {1.f, 1, 0},     {0.5f, 2, 1}};
  for (const auto& c : cases) EXPECT_EQ(Animate::frameIndexFor(c.t, c.n), c.expected) << c.t << " of " << c.n;
}

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndKeepsTheLast) {
  Animate* a = Animate::create(animation(4, 0.1f));
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->getDuration(), 0.4f);
  sprite_->runAction(a);
  // Starting the action changes nothing yet; frame 0 appears with the first step.
  EXPECT_EQ(shown(), -1);
  // dt 0.05: frame k from k x 0.1 s; the action ends at 0.4 s (tick 8) on the last frame.
  const int expected[] = {0, 1, 1, 2, 2, 3, 3, 3, 3, 3};
  // Ticks 9 and 10 come after the end and show that the last frame stays.
  for (int tick = 1; tick <= 10; ++tick) {
    harness_->step(1, 0.05f);
    EXPECT_EQ(shown(), expected[tick - 1]) << "tick " << tick;
  }
  EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(sprite_->getContentSize(), Size(10, 10));
}

TEST_F(AnimateTest, RestoreFlagBringsTheOriginalFrameBack) {
  Animation* anim = animation(2, 0.1f);
  EXPECT_FALSE(anim->getRestoreOriginalFrame());
  anim->setRestoreOriginalFrame(true);
  sprite_->runAction(Animate::create(anim));
  // 0.1 s of 0.2 s is t = 0.5, which gives frame 1; the next step finishes the action and only
  // then does the original return.
  harness_->step(1, 0.1f);
  EXPECT_EQ(shown(), 1);
  harness_->step(1, 0.1f);
  EXPECT_EQ(shown(), -1);
  EXPECT_EQ(sprite_->getContentSize(), Size(5, 5));
}

TEST_F(AnimateTest, RepeatedTwoFrameAnimationAlternatesOnTime) {
  sprite_->runAction(Repeat::create(Animate::create(animation(2, 0.15f)), 2));
  // dt 0.05: frames 0, 1, 0, 1 from 0, 0.15, 0.30, 0.45 s; done at 0.6 s.
  std::vector<int> seen;
  for (int tick = 1; tick <= 12; ++tick) {
    harness_->step(1, 0.05f);
    seen.push_back(shown());
  }
  // Tick 6 ends the first pass and must show frame 0 of the second within the same step. Tick 12
  // ends the last pass, so frame 1 stays.
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, AnimationWithoutFramesCompletesAtOnce) {
  Animation* empty = Animation::createWithFrameNames({"none_0.png", "none_1.png"}, 0.1f);
  EXPECT_EQ(empty->getFrameCount(), 0u);
  EXPECT_EQ(empty->getDuration(), 0.f);
  sprite_->runAction(Animate::create(empty));
  // The total duration is 0, so this also covers progress that cannot be had by dividing by the
  // duration.
  harness_->step(1, 0.05f);
  EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(shown(), -1);
}

TEST_F(AnimateTest, MissingNamesAreSkippedWhenBuildingFromNames) {
  Animation* a = Animation::createWithFrameNames({"gold_0.png", "gold_9.png", "gold_2.png"}, 0.1f);
  ASSERT_EQ(a->getFrameCount(), 2u);
  EXPECT_EQ(a->getFrames()[0], frames_[0]);
  EXPECT_EQ(a->getFrames()[1], frames_[2]);
  // Only the two frames found count towards the duration: 2 x 0.1 s.
  EXPECT_FLOAT_EQ(a->getDuration(), 0.2f);
  EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, ReverseShowsTheFramesBackwards) {
  sprite_->runAction(Animate::create(animation(3, 0.1f))->reverse());
  std::vector<int> seen;
  for (int tick = 0; tick < 3; ++tick) {
    harness_->step(1, 0.1f);
    seen.push_back(shown());
  }
  // The reversed order is 2, 1, 0. The first step already lands at 0.1 s, where frame 1 begins, so
  // frame 2 is never observed; the third step ends the action on frame 0.
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 0}));
}

TEST_F(AnimateTest, AnimationCacheKeepsAnimationsAndTheirFramesAlive) {
  AnimationCache* cache = AnimationCache::instance();
  Animation* a = animation(4, 0.1f);
  cache->addAnimation(a, "gold");
  EXPECT_EQ(cache->getAnimation("gold"), a);
  EXPECT_EQ(cache->getAnimation("nothing"), nullptr);
  // Emptying the frame cache and the pool drops their references, so the animation and its frames
  // must now live on what the animation cache holds.
  SpriteFrameCache::instance()->reset();
  AutoreleasePool::instance()->clear();
  ASSERT_EQ(cache->getAnimation("gold"), a);
  EXPECT_EQ(a->getFrames()[3]->getRect(), Rect(30, 0, 10, 10));
  cache->removeAnimation("gold");
  EXPECT_EQ(cache->getAnimation("gold"), nullptr);
}

}  // namespace
}  // namespace engine::testing_resources
