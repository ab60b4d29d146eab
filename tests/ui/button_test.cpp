// The three-state picture button, driven by touch calls the way its container forwards them.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/sprites/SpriteFrame.h"
#include "ui/VTButton.h"

namespace pausetest {
namespace {

// A 40 x 20 button at (100, 100) of the scene: its area is x 80..120, y 90..110.
class ButtonTest : public WidgetTest {
 protected:
  // Builds a button whose pictures are all 40 x 20, so the touch area doesn't depend on which one
  // shows. A picture that isn't wanted is passed as null, and the shared counter receives the
  // press call-back.
  VTButton* makeButton(bool withSelected, bool withDisabled) {
    VTButton* button = VTButton::create(sizedSprite(40, 20), withSelected ? sizedSprite(40, 20) : nullptr,
                                        withDisabled ? sizedSprite(40, 20) : nullptr, counter.get(),
                                        ENGINE_SEL_SENDER(Counter::onSender));
    button->setPosition(engine::Vec2(100, 100));
    scene->addChild(button);
    return button;
  }
  // Which picture shows: "normal", "selected", "disabled", or a description of what is wrong.
  static std::string shown(const VTButton* b) {
    const bool n = b->getNormalSprite()->isVisible();
    const bool s = b->getSelectedSprite() && b->getSelectedSprite()->isVisible();
    const bool d = b->getDisabledSprite() && b->getDisabledSprite()->isVisible();
    // The three flags add up as integers, so two pictures showing at once, or none, is reported
    // instead of being hidden by the order of the choice below. Optional pictures that are null
    // count as not showing.
    if (n + s + d != 1) return "not exactly one";
    return n ? "normal" : s ? "selected" : "disabled";
  }
};

TEST_F(ButtonTest, TheTouchAreaIsTheNormalPictureCentredOnTheButton) {
  VTButton* button = makeButton(true, false);
  // The rectangle is in the button's own coordinates, with the origin at its centre; the touches
  // below are in scene coordinates.
  EXPECT_EQ(button->getTouchRect(), engine::Rect(-20, -10, 40, 20));
  // The points lie one unit inside or outside an edge: with the left edge at x 80, 81 hits and 79
  // misses. Points exactly on an edge are not covered.
  const struct {
    float x, y;
    bool inside;
  } cases[] = {{100, 100, true},  {81, 91, true},   {119, 109, true}, {79, 100, false},
               {121, 100, false}, {100, 89, false}, {100, 111, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(button->onTouchBegan(touchAt(c.x, c.y).get()), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(button->isPressed(), c.inside);
    // Cancelling clears the press, so each case starts from a released button and the call count
    // stays 0. After a miss it runs with no press to clear and must be harmless.
    button->onTouchCancelled(touchAt(c.x, c.y).get());
  }
  EXPECT_EQ(counter->calls, 0);
}

TEST_F(ButtonTest, APressReleasedInsideFiresOnceWithTheButtonAsSender) {
  VTButton* button = makeButton(true, false);
  EXPECT_EQ(shown(button), "normal");
  auto t = touchAt(100, 100);
  ASSERT_TRUE(button->onTouchBegan(t.get()));
  EXPECT_EQ(shown(button), "selected");
  // The same touch object is moved, then reported. (110, 105) is still inside the area, so the
  // press holds.
  t->moveTo(engine::Vec2(110, 105));
  button->onTouchMoved(t.get());
  EXPECT_EQ(shown(button), "selected");
  EXPECT_TRUE(button->onTouchEnded(t.get()));
  EXPECT_EQ(shown(button), "normal");
  EXPECT_EQ(counter->calls, 1);
  // The sender is compared by address: the target must be handed this very button.
  EXPECT_EQ(counter->last, button);
  // A second end without a press does nothing.
  EXPECT_FALSE(button->onTouchEnded(t.get()));
  EXPECT_EQ(counter->calls, 1);
}

TEST_F(ButtonTest, DraggedOutItShowsItsNormalPictureAndDoesNotFire) {
  VTButton* button = makeButton(true, false);
  auto t = touchAt(100, 100);
  ASSERT_TRUE(button->onTouchBegan(t.get()));
  // x 150 is beyond the right edge at 120, so the move ends the press for good. A new touch has to
  // begin before the button can fire again.
  t->moveTo(engine::Vec2(150, 100));
  button->onTouchMoved(t.get());
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(shown(button), "normal");
  // Coming back does not press it again, and the release fires nothing.
  t->moveTo(engine::Vec2(100, 100));
  button->onTouchMoved(t.get());
  EXPECT_EQ(shown(button), "normal");
  EXPECT_FALSE(button->onTouchEnded(t.get()));
  EXPECT_EQ(counter->calls, 0);
}

TEST_F(ButtonTest, AReleaseOutsideAfterAJumpDoesNotFire) {
  VTButton* button = makeButton(false, false);
  auto t = touchAt(100, 100);
  ASSERT_TRUE(button->onTouchBegan(t.get()));
  EXPECT_EQ(shown(button), "normal");  // no pressed picture: the normal one stays
  // No move is reported here, so the button still counts as pressed when the end arrives. The
  // release must therefore test the touch's position itself and not rely on an earlier move having
  // cleared the press.
  t->moveTo(engine::Vec2(300, 300));
  EXPECT_FALSE(button->onTouchEnded(t.get()));
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(counter->calls, 0);
}

TEST_F(ButtonTest, ACancelledPressFiresNothing) {
  VTButton* button = makeButton(true, false);
  auto t = touchAt(100, 100);
  ASSERT_TRUE(button->onTouchBegan(t.get()));
  button->onTouchCancelled(t.get());
  EXPECT_EQ(shown(button), "normal");
  // An end that arrives after the cancel finds no press, so it is refused and the target isn't
  // called.
  EXPECT_FALSE(button->onTouchEnded(t.get()));
  EXPECT_EQ(counter->calls, 0);
}

TEST_F(ButtonTest, DisabledItIgnoresTouchesAndShowsItsDisabledPictureIfItHasOne) {
  const struct {
    bool withDisabled;
    const char* picture;
  } cases[] = {{false, "normal"}, {true, "disabled"}};
  // Without a disabled picture the normal one stays up, so the button never goes blank. A refused
  // touch must not change the picture, and enabling brings the normal one back in both cases.
  for (const auto& c : cases) {
    VTButton* button = makeButton(true, c.withDisabled);
    button->setDisable(true);
    EXPECT_TRUE(button->isDisabled());
    EXPECT_EQ(shown(button), c.picture);
    auto t = touchAt(100, 100);
    EXPECT_FALSE(button->onTouchBegan(t.get()));
    EXPECT_EQ(shown(button), c.picture);
    EXPECT_FALSE(button->onTouchEnded(t.get()));
    button->setDisable(false);
    EXPECT_EQ(shown(button), "normal");
    // Both rounds place their button at the same spot, so the first is taken out of the scene
    // before the second is made.
    button->removeFromParent();
  }
  EXPECT_EQ(counter->calls, 0);
}

TEST_F(ButtonTest, DisablingWhilePressedShowsTheDisabledPicture) {
  VTButton* button = makeButton(true, true);
  auto t = touchAt(100, 100);
  ASSERT_TRUE(button->onTouchBegan(t.get()));
  // Disabling takes the press away along with the selected picture, so the finger lifting
  // afterwards fires nothing.
  button->setDisable(true);
  EXPECT_EQ(shown(button), "disabled");
  EXPECT_FALSE(button->onTouchEnded(t.get()));
  EXPECT_EQ(counter->calls, 0);
}

TEST_F(ButtonTest, NewFramesReplaceOnlyThePicturesGiven) {
  VTButton* button = makeButton(true, false);
  // The new frame is 60 x 30 while the old pictures are 40 x 20, and the old selected frame is
  // noted beforehand so that the null argument can be shown to leave it in place.
  engine::SpriteFrame* wide = vttest::blankFrame(engine::Size(60, 30));
  engine::SpriteFrame* oldSelected = button->getSelectedSprite()->getDisplayFrame();
  button->resetBtnSpriteFrame(wide, nullptr, wide);  // no disabled sprite: ignored
  EXPECT_TRUE(button->getNormalSprite()->isFrameDisplayed(wide));
  EXPECT_EQ(button->getSelectedSprite()->getDisplayFrame(), oldSelected);
  // A frame passed for a picture the button was made without must not create that picture.
  EXPECT_EQ(button->getDisabledSprite(), nullptr);
}

TEST_F(ButtonTest, WithoutANormalPictureThereIsNoButton) {
  // The trap has to be in place before the create call, since it counts the assertion that call
  // fails. Creation then returns null instead of a half-built button.
  engine::AssertTrap trap;
  EXPECT_EQ(VTButton::create(nullptr, sizedSprite(10, 10), nullptr, counter.get(), nullptr), nullptr);
  EXPECT_EQ(trap.failures(), 1);
  EXPECT_TRUE(logs.contains("VTButton needs a normal sprite"));
}

}  // namespace
}  // namespace pausetest
