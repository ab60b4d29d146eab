// The list view: rows hanging from the top, dragging within half a view past the ends, the
// release speed and the glide with friction, settling onto the nearest rest position, the
// scissor clip, and that long lists visit only the rows in the window.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/text/LabelTTF.h"
#include "tests/engine_widgets/RecordingRenderer.h"
#include "ui/VTListView.h"

namespace pausetest {
namespace {

// A 400 x 300 list with rows 50 apart, centred at (400, 240): its view spans x 200..600 and
// y 90..390 of the window, and its content rests at y 150 (rows start at the top).
constexpr float kW = 400, kH = 300, kRowStep = 50;

class ListViewTest : public WidgetTest {
 protected:
  VTListView* makeList(int rows) {
    VTListView* list = VTListView::createListView(engine::Size(kW, kH), kRowStep, 0);
    for (int i = 0; i < rows; ++i) list->addItem(sizedSprite(300, 40));
    list->setPosition(400, 240);
    scene->addChild(list);
    return list;
  }
  static float y(VTListView* list) { return list->getContentNode()->getPositionY(); }
};

TEST_F(ListViewTest, RowsHangFromTheTopOneItemHeightApart) {
  VTListView* list = makeList(4);
  EXPECT_EQ(list->getViewRect(), engine::Rect(-200, -150, 400, 300));
  EXPECT_FLOAT_EQ(y(list), kH / 2);
  ASSERT_EQ(list->getItems().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    engine::Node* row = list->getItems()[i];
    EXPECT_EQ(row->getAnchorPoint(), engine::Vec2(0.5f, 1.f));
    EXPECT_EQ(row->getPosition(), engine::Vec2(0, -kRowStep * i));
    EXPECT_EQ(row->getParent(), list->getContentNode());
  }
  // Row 0's top edge lies on the view's top edge.
  EXPECT_FLOAT_EQ(list->getItems()[0]->convertToWorldSpace(engine::Vec2(0, 40)).y, 390.f);
  EXPECT_FALSE(list->getWaitLayer()->isVisible());
  EXPECT_EQ(list->getWaitLayer()->getPosition(), engine::Vec2(-200, -150));
}

TEST_F(ListViewTest, ClampedMovesStayWithinHalfAViewPastTheEnds) {
  const struct {
    int rows;
    float dy;
    float expected;
  } cases[] = {
      // 30 rows (1500 points): held in [0, 1500].
      {30, -400, 0},
      {30, 100, 250},
      {30, 5000, 1500},
      // No rows: held in [-150, 150] and resting at the top of that.
      {0, 100, 150},
      {0, -250, -100},
      {0, -1000, -150},
      // 4 rows (200 points): held in [-50, 250].
      {4, 200, 250},
      {4, -300, -50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, dy " << c.dy);
    VTListView* list = makeList(c.rows);
    list->moveByDis(c.dy, true);
    EXPECT_FLOAT_EQ(y(list), c.expected);
    list->moveByDis(0, true);
    EXPECT_FLOAT_EQ(y(list), c.expected);
    list->removeFromParent();
  }
}

TEST_F(ListViewTest, AReleaseGlidesFromItsLastStepWithUpwardSpeedCutTo40) {
  const struct {
    float from, move, release, speed;
  } cases[] = {{200, 250, 350, 40}, {350, 300, 200, -100}, {200, 230, 250, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release - c.move);
    VTListView* list = makeList(60);
    list->moveByDis(1000, true);  // in the middle of the list
    harness->touchDown(400, c.from);
    EXPECT_TRUE(list->isDragging());
    harness->touchMove(400, c.move);
    EXPECT_FLOAT_EQ(y(list), 1150 + c.move - c.from);
    harness->touchUp(400, c.release);
    EXPECT_FALSE(list->isDragging());
    EXPECT_FLOAT_EQ(list->getSpeed(), c.speed);
    const float released = y(list);
    harness->step(1);
    EXPECT_FLOAT_EQ(list->getSpeed(), c.speed * 0.95f);
    EXPECT_FLOAT_EQ(y(list), released + c.speed * 0.95f);
    list->removeFromParent();
  }
}

TEST_F(ListViewTest, AGlideSlowsDownAndStopsWhereItIsInsideTheList) {
  VTListView* list = makeList(60);
  list->moveByDis(500, true);
  harness->touchDown(400, 200);
  harness->touchMove(400, 200);
  harness->touchUp(400, 240);
  run(3.f);
  EXPECT_FLOAT_EQ(list->getSpeed(), 0.f);
  // 40 * 0.95 + 40 * 0.95^2 + ... until the speed drops below 1: about 700 points.
  EXPECT_GT(y(list), 650 + 600);
  EXPECT_LT(y(list), 650 + 800);
  EXPECT_FALSE(list->isSettling());
}

TEST_F(ListViewTest, GlidesAndDragsPastEitherEndSettleOntoTheNearestRest) {
  // 30 rows: rests between 150 and 1350.
  VTListView* list = makeList(30);
  // A fling towards the end overshoots, stops there and jumps back to the last rest.
  list->moveByDis(1100, true);
  harness->touchDown(400, 200);
  harness->touchUp(400, 300);
  run(3.f);
  EXPECT_FLOAT_EQ(y(list), 1350.f);
  // A drag past the top, released without speed, settles at the next 0.05 s tick.
  harness->touchDown(400, 380);
  harness->touchMove(400, 100);
  EXPECT_FLOAT_EQ(y(list), 1350.f - 280);
  list->moveByDis(-2000, true);
  EXPECT_FLOAT_EQ(y(list), 0.f);
  harness->touchUp(400, 100);
  EXPECT_FLOAT_EQ(list->getSpeed(), 0.f);
  EXPECT_TRUE(list->isSettling());
  EXPECT_FLOAT_EQ(y(list), 0.f);
  harness->step(4);  // 4 frames of 1/60 s: the first 0.05 s tick
  EXPECT_FLOAT_EQ(y(list), 150.f);
  EXPECT_FALSE(list->isSettling());
  // A short list always settles with its rows at the top.
  VTListView* shortList = makeList(3);
  shortList->moveByDis(-200, true);
  shortList->reposition();
  harness->step(4);
  EXPECT_FLOAT_EQ(y(shortList), 150.f);
}

TEST_F(ListViewTest, ADragLeavingTheViewEndsThereWithItsSpeed) {
  VTListView* list = makeList(60);
  list->moveByDis(1000, true);
  harness->touchDown(400, 240);
  harness->touchMove(400, 300);
  EXPECT_FLOAT_EQ(y(list), 1210.f);
  harness->touchMove(400, 420);  // above the view's top edge (390)
  EXPECT_FALSE(list->isDragging());
  EXPECT_FLOAT_EQ(list->getSpeed(), 40.f);
  EXPECT_FLOAT_EQ(y(list), 1210.f);
  harness->touchMove(400, 300);
  harness->touchUp(400, 200);
  EXPECT_FLOAT_EQ(list->getSpeed(), 40.f);
}

TEST_F(ListViewTest, TouchesOutsideTheViewOrOnAHiddenListAreNotTakenAndNoneIsSwallowed) {
  Backdrop* behind = Backdrop::create(engine::TouchMode::OneByOne, -128);
  scene->addChild(behind);
  VTListView* list = makeList(30);
  harness->touchDown(100, 240);
  EXPECT_FALSE(list->isDragging());
  harness->touchUp(100, 240);
  harness->touchDown(400, 240);
  EXPECT_TRUE(list->isDragging());
  harness->touchUp(400, 240);
  EXPECT_EQ(behind->began, 2) << "the list does not swallow";
  list->setVisible(false);
  harness->touchDown(400, 240);
  EXPECT_FALSE(list->isDragging());
  harness->touchUp(400, 240);
  // A new touch stops a glide and a settling.
  list->setVisible(true);
  harness->touchDown(400, 200);
  harness->touchUp(400, 240);
  EXPECT_NE(list->getSpeed(), 0.f);
  harness->touchDown(400, 240);
  EXPECT_FLOAT_EQ(list->getSpeed(), 0.f);
  harness->touchUp(400, 240);
}

TEST_F(ListViewTest, DrawsClippedToItsViewAndVisitsOnlyTheRowsInIt) {
  widgets_test::RecordingRenderer renderer;
  VTListView* list = makeList(300);
  harness->step(1);
  ASSERT_FALSE(renderer.scissors.empty());
  EXPECT_EQ(renderer.scissors.back(), engine::Rect(200, 90, 400, 300));
  ASSERT_GE(renderer.events.size(), 2u);
  EXPECT_EQ(renderer.events.back(), "scissor-off");
  // Rows 0..5 reach into the 300-point view; the other 294 are skipped.
  EXPECT_EQ(list->getLastVisitedRows(), 6);
  list->moveByDis(1025, true);
  harness->step(1);
  EXPECT_EQ(list->getLastVisitedRows(), 7);
  // The clip follows the list when it moves, with its unscaled size.
  list->setPosition(300, 200);
  harness->step(1);
  EXPECT_EQ(renderer.scissors.back(), engine::Rect(100, 50, 400, 300));
  list->setVisible(false);
  renderer.scissors.clear();
  harness->step(1);
  EXPECT_TRUE(renderer.scissors.empty());
}

TEST_F(ListViewTest, TheRowsVisitedAreExactlyThoseOverlappingTheViewAnywhereInALongList) {
  VTListView* list = makeList(300);
  for (float dy : {0.f, 20.f, 333.f, 7777.f, 14850.f, 15000.f, -150.f}) {
    SCOPED_TRACE(dy);
    list->getContentNode()->setPositionY(150.f + dy);
    harness->step(1);
    int expected = 0;
    for (engine::Node* row : list->getItems()) {
      const engine::Rect box = row->getBoundingBox();
      const float y = list->getContentNode()->getPositionY();
      if (y + box.getMaxY() > -150.f && y + box.getMinY() < 150.f) ++expected;
    }
    EXPECT_EQ(list->getLastVisitedRows(), expected);
  }
}

TEST_F(ListViewTest, TheWaitOverlayShowsItsTextAndHides) {
  VTListView* list = makeList(3);
  list->showWaitLayer("Loading...");
  EXPECT_TRUE(list->getWaitLayer()->isVisible());
  EXPECT_EQ(list->getWaitLabel()->getString(), "Loading...");
  EXPECT_EQ(list->getWaitLabel()->getPosition(), engine::Vec2(200, 150));
  EXPECT_EQ(list->getWaitLayer()->getZOrder(), VTListView::kWaitZ);
  list->showWaitLayer(nullptr);
  EXPECT_EQ(list->getWaitLabel()->getString(), "");
  list->hindWaitLayer();
  EXPECT_FALSE(list->getWaitLayer()->isVisible());
}

}  // namespace
}  // namespace pausetest
