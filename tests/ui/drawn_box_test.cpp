// Where a node shows: the union of it and its shown descendants in window points, a layer by
// what it holds, nothing for what is hidden or scaled to nothing; and where a node popping in
// from scale 0 will stand.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "ui/VTDrawnBox.h"

namespace pausetest {
namespace {

using DrawnBoxTest = WidgetTest;

TEST_F(DrawnBoxTest, AUnionOfWhatShowsWithLayersCountedByWhatTheyHold) {
  engine::Layer* holder = engine::Layer::create();  // window-sized
  holder->setPosition(engine::Vec2(100, 50));
  scene->addChild(holder);
  engine::Sprite* a = sizedSprite(40, 20);  // centred on its position
  a->setPosition(engine::Vec2(20, 10));
  holder->addChild(a);
  engine::Sprite* b = sizedSprite(10, 10);
  b->setPosition(engine::Vec2(200, 100));
  b->setScale(2.f);
  holder->addChild(b);
  engine::Sprite* hidden = sizedSprite(500, 500);
  hidden->setVisible(false);
  holder->addChild(hidden);
  engine::Sprite* folded = sizedSprite(500, 500);
  folded->setScaleY(0.f);
  holder->addChild(folded);

  engine::Rect box;
  ASSERT_TRUE(vtDrawnBox(holder, box));
  // a: (100..140, 50..70); b: (290..310, 140..160).
  EXPECT_EQ(box, engine::Rect(100, 50, 210, 110));
  ASSERT_TRUE(vtDrawnBox(b, box));
  EXPECT_EQ(box, engine::Rect(290, 140, 20, 20));
  EXPECT_FALSE(vtDrawnBox(hidden, box));
  EXPECT_FALSE(vtDrawnBox(folded, box));
  EXPECT_FALSE(vtDrawnBox(engine::Layer::create(), box));
  EXPECT_FALSE(vtDrawnBox(nullptr, box));
}

TEST_F(DrawnBoxTest, AFullSizeBoxIsWhereANodeGrowingFromNothingWillStand) {
  engine::Layer* holder = engine::Layer::create();
  holder->setPosition(engine::Vec2(100, 50));
  scene->addChild(holder);
  engine::Sprite* bubble = sizedSprite(180, 60);
  bubble->setAnchorPoint(engine::Vec2(0, 0.5f));
  bubble->setPosition(engine::Vec2(30, 200));
  bubble->setScale(0.f);
  holder->addChild(bubble);
  EXPECT_EQ(vtFullSizeBox(bubble), engine::Rect(130, 220, 180, 60));
}

}  // namespace
}  // namespace pausetest
