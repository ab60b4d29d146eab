// The tutorial's tip bubble: its parts, the placement table with the mirroring of each row, the
// text of each step, and an index outside the table.
#include <gtest/gtest.h>

#include "TutorialFixture.h"
#include "engine/base/Log.h"

namespace tutorialtest {
namespace {

class TipsLayerTest : public TutorialFixture {
 protected:
  void SetUp() override {
    TutorialFixture::SetUp();
    tips = TipsLayer::create();
    ASSERT_NE(tips.get(), nullptr);
  }
  void TearDown() override {
    tips = nullptr;
    TutorialFixture::TearDown();
  }
  engine::RefPtr<TipsLayer> tips;
};

TEST_F(TipsLayerTest, IsBuiltWithTheDimLayerAndAHiddenBubble) {
  engine::ColorLayer* dim = tips->getDimLayer();
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->getColor(), engine::Color3B(20, 20, 20));
  EXPECT_EQ(dim->getOpacity(), 160);
  EXPECT_EQ(dim->getContentSize(), engine::Size(800, 480));
  EXPECT_FALSE(tips->getTipBubble()->isVisible());
  EXPECT_EQ(tips->getTipBody()->getParent(), tips->getTipBubble());
  EXPECT_EQ(tips->getTipLabel()->getParent(), tips->getTipBody());
  EXPECT_EQ(tips->getTipSize(), engine::Size(339, 244));
  // Half of the 339 x 244 body: the label is the body's child, so its position counts from the
  // body's lower left corner.
  EXPECT_EQ(tips->getTipLabel()->getPosition(), engine::Vec2(169.5f, 122));
  EXPECT_FLOAT_EQ(tips->getTipLabel()->getScale(), 339.0f / 328.0f);
  EXPECT_EQ(tips->getTipLabel()->getColor(), engine::Color3B(20, 44, 132));
  EXPECT_EQ(tips->getTipLabel()->getHorizontalAlignment(), engine::TextAlignment::Left);
  EXPECT_FALSE(tips->isTouchEnabled());

  tips->setLayerColorVisible(false);
  EXPECT_FALSE(dim->isVisible());
  tips->setLayerColorVisible(true);
  EXPECT_TRUE(dim->isVisible());
}

TEST_F(TipsLayerTest, TheTwoCornerCasesOfThePlacement) {
  // Step 0 at (100, 700): the top-left corner at (130, 670), mirrored horizontally.
  tips->setTipString(0, engine::Vec2(100, 700));
  engine::Sprite* bubble = tips->getTipBubble();
  EXPECT_TRUE(bubble->isVisible());
  EXPECT_EQ(bubble->getAnchorPoint(), engine::Vec2(0, 1));
  EXPECT_EQ(bubble->getPosition(), engine::Vec2(130, 670));
  EXPECT_TRUE(bubble->isFlipX());
  EXPECT_FALSE(bubble->isFlipY());
  EXPECT_TRUE(tips->getTipBody()->isFlipX());
  EXPECT_EQ(tips->getTipBody()->getPosition(), engine::Vec2(325, 30));

  // Step 8 at (745, 250): the bottom-right corner at (715, 280), mirrored vertically only. Here the
  // bubble would reach 72 points past the top: at its smallest readable scale (0.85) it still
  // reaches 31.2 past it, and slides down by that.
  tips->setTipString(8, engine::Vec2(745, 250));
  EXPECT_EQ(bubble->getAnchorPoint(), engine::Vec2(1, 0));
  EXPECT_FLOAT_EQ(bubble->getScale(), TipsLayer::kSmallestScale);
  EXPECT_FLOAT_EQ(bubble->getPositionX(), 715);
  EXPECT_NEAR(bubble->getPositionY(), 280 - 31.2f, 1e-3);
  EXPECT_FALSE(bubble->isFlipX());
  EXPECT_TRUE(bubble->isFlipY());
  EXPECT_FALSE(tips->getTipBody()->isFlipX());
  EXPECT_FALSE(tips->getTipBody()->isFlipY());
  EXPECT_EQ(tips->getTipBody()->getPosition(), engine::Vec2(-10, 150));
}

TEST_F(TipsLayerTest, EveryRowPlacesAndMirrorsTheBubbleAndShowsItsText) {
  struct Row {
    int ax, ay;
  };
  const Row rows[TipsLayer::kTipCount] = {{0, 1}, {0, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 0},
                                          {1, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {1, 0}};
  for (int i = 0; i < TipsLayer::kTipCount; ++i) {
    SCOPED_TRACE(i);
    // An element from which the row's bubble fits the window whole.
    const engine::Vec2 p(rows[i].ax == 0 ? 200.f : 600.f, rows[i].ay == 0 ? 150.f : 330.f);
    tips->setTipString(i, p);
    engine::Sprite* bubble = tips->getTipBubble();
    engine::Sprite* body = tips->getTipBody();
    EXPECT_EQ(bubble->getAnchorPoint(), engine::Vec2(static_cast<float>(rows[i].ax), static_cast<float>(rows[i].ay)));
    // The anchor corner stands 30 points diagonally away from the element, on the bubble's side.
    EXPECT_FLOAT_EQ(bubble->getScale(), 1.f);
    EXPECT_FLOAT_EQ(bubble->getPositionX(), rows[i].ax == 0 ? 230.f : 570.f);
    EXPECT_FLOAT_EQ(bubble->getPositionY(), rows[i].ay == 0 ? 180.f : 300.f);
    EXPECT_EQ(bubble->isFlipX(), rows[i].ax == 0);
    EXPECT_EQ(body->isFlipX(), rows[i].ax == 0);
    EXPECT_EQ(bubble->isFlipY(), rows[i].ay == 0);
    EXPECT_FALSE(body->isFlipY());
    EXPECT_EQ(body->getPosition(), engine::Vec2(rows[i].ax == 0 ? 325.f : -10.f, rows[i].ay == 0 ? 150.f : 30.f));
    EXPECT_EQ(tips->getTipLabel()->getString(), "tip " + std::to_string(i));
  }
}

TEST_F(TipsLayerTest, ABubbleNextToAnElementInTheWindowShrinksToAReadableSizeAndSlidesInside) {
  // The bubble is 315 x 180 here, the body 339 x 244: in an 800 x 480 window the cannon's tip
  // (right and above) would run past the right edge and the super weapon's past the top.
  struct Case {
    int step;
    engine::Vec2 element;
    bool shrinks;
    bool slides;
  };
  const Case cases[] = {{14, {400, 48}, true, true},
                        {8, {745.3f, 203.75f}, true, false},
                        {0, {54.7f, 443.75f}, false, false},
                        {9, {745.3f, 143.75f}, false, false},
                        {16, {609.4f, 18.75f}, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    tips->setTipString(c.step, c.element);
    engine::Sprite* bubble = tips->getTipBubble();
    EXPECT_EQ(bubble->getScale() < 1.f, c.shrinks);
    // Never below a readable type: 12 px at the design size.
    EXPECT_GE(TipsLayer::kFontSize * tips->getTipLabel()->getScale() * bubble->getScale(), 12.f);
    // The corner stays where the table puts it, unless the bubble had to slide back in; then it
    // still points at the element from the table's side.
    const TipsLayer::Placement place = TipsLayer::placementOf(c.step);
    const float cornerX = c.element.x + (place.ax == 0 ? 30.f : -30.f);
    if (c.slides) {
      EXPECT_LT(bubble->getPositionX(), cornerX);
      EXPECT_GT(bubble->getPositionX(), c.element.x - 30.f);
    } else {
      EXPECT_FLOAT_EQ(bubble->getPositionX(), cornerX);
    }
    EXPECT_FLOAT_EQ(bubble->getPositionY(), c.element.y + (place.ay == 0 ? 30.f : -30.f));
    // The tip's box is the bubble's and the body's.
    const engine::Rect tipBox = tips->getTipBox();
    EXPECT_GE(tipBox.size.width, bubble->getBoundingBox().size.width);
    // Bubble and body inside the window.
    const engine::Vec2 bodyLow =
        bubble->convertToWorldSpace(tips->getTipBody()->getPosition() - engine::Vec2(339.f / 2, 244.f / 2));
    const engine::Vec2 bodyHigh =
        bubble->convertToWorldSpace(tips->getTipBody()->getPosition() + engine::Vec2(339.f / 2, 244.f / 2));
    const engine::Rect box = bubble->getBoundingBox();
    for (float x :
         {bodyLow.x, bodyHigh.x, box.origin.x, box.origin.x + box.size.width, tipBox.getMinX(), tipBox.getMaxX()}) {
      EXPECT_GE(x, -0.01f);
      EXPECT_LE(x, 800.01f);
    }
    for (float y : {bodyLow.y, bodyHigh.y, box.origin.y, box.origin.y + box.size.height}) {
      EXPECT_GE(y, -0.01f);
      EXPECT_LE(y, 480.01f);
    }
  }
}

TEST_F(TipsLayerTest, AnIndexOutsideTheTableChangesNothing) {
  // A valid step first, so there is a position and a text to keep: the corner stands at (470,
  // 370).
  tips->setTipString(3, engine::Vec2(500, 400));
  const engine::Vec2 before = tips->getTipBubble()->getPosition();
  // Created before the calls below, so that their messages are captured. The valid steps are 0 to
  // 16, which makes 17 the first one past the end.
  engine::LogCapture logs;
  tips->setTipString(17, engine::Vec2(100, 100));
  tips->setTipString(-1, engine::Vec2(100, 100));
  EXPECT_EQ(tips->getTipBubble()->getPosition(), before);
  EXPECT_EQ(tips->getTipLabel()->getString(), "tip 3");
  EXPECT_TRUE(logs.contains("no tip for step 17"));
}

}  // namespace
}  // namespace tutorialtest
