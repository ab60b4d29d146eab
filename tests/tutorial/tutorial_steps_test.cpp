// The tutorial's steps: the first screen, the tables, how each kind of step advances, the
// element lifted above the overlay, the busy windows of the props button and the weapon fan, the
// level buttons, the last step and the closing state.
#include <gtest/gtest.h>

#include <cmath>

#include "TutorialFixture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/text/LabelTTF.h"
#include "field/Bullet.h"

namespace tutorialtest {
namespace {

// Drives the tutorial layer through its steps with simulated touches and loop steps of 0.05 s,
// then reads back what the player would see. The fixture's tap, tapElement, loops and walkTo move
// the tutorial on, and each test compares step(), z-orders, scales, positions and the hand's text.
// Z-order carries much of the meaning: the overlay is at 6, a resting element at 5 or lower, and
// the element of the current step at 7. Every test begins at step -1, where the first touch only
// opens step 0.
class TutorialStepsTest : public TutorialFixture {
 protected:
  void SetUp() override {
    TutorialFixture::SetUp();
    start();
  }
  // Returns "?" when the hand has no label under that tag, so a missing label can't pass for the
  // empty text expected at step 4.
  std::string handText() const {
    auto* label = dynamic_cast<engine::LabelTTF*>(layer()->getHandHint()->getChildByTag(TutorialsLayer::kHandLabelTag));
    return label ? label->getString() : "?";
  }
};

TEST_F(TutorialStepsTest, TheTablesOfTheSteps) {
  using T = TutorialsLayer;
  // Both tables are indexed by step, so a step added or moved shifts the entries of each one.
  const T::Advance advance[T::kStepCount] = {T::ADVANCE_TAP_ANYWHERE, T::ADVANCE_TAP_ANYWHERE, T::ADVANCE_TAP_ANYWHERE,
                                             T::ADVANCE_TAP_ANYWHERE, T::ADVANCE_TAP_ELEMENT,  T::ADVANCE_TAP_ELEMENT,
                                             T::ADVANCE_DRAG,         T::ADVANCE_DRAG,         T::ADVANCE_TAP_ELEMENT,
                                             T::ADVANCE_TAP_ELEMENT,  T::ADVANCE_TAP_ANYWHERE, T::ADVANCE_TAP_ANYWHERE,
                                             T::ADVANCE_TAP_ELEMENT,  T::ADVANCE_TAP_ELEMENT,  T::ADVANCE_TAP_ELEMENT,
                                             T::ADVANCE_TAP_ELEMENT,  T::ADVANCE_TAP_ANYWHERE, T::ADVANCE_TAP_ANYWHERE};
  // Only the practice steps 5 to 9 have a goal. Using or dropping the element counts as 1, and the
  // result it has to produce brings the progress to 2.
  const int goal[T::kStepCount] = {0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < T::kStepCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(T::advanceOf(i), advance[i]);
    EXPECT_EQ(T::goalOf(i), goal[i]);
    EXPECT_NE(layer()->getElement(i), nullptr);
  }
  // The closing step comes right after the 18 table entries and -1 right before them, so both have
  // to give 0 without indexing the table.
  EXPECT_EQ(T::goalOf(T::kClosingStep), 0);
  EXPECT_EQ(T::goalOf(-1), 0);
}

TEST_F(TutorialStepsTest, TheFirstScreenIsTheMockupUnderTheOverlayWithTheHandAtTheCentre) {
  TutorialsLayer* t = layer();
  EXPECT_EQ(step(), -1);
  EXPECT_TRUE(t->getTipsLayer()->isVisible());
  EXPECT_FALSE(t->getTipsLayer()->getTipBubble()->isVisible());
  EXPECT_EQ(t->getTipsLayer()->getZOrder(), 6);
  EXPECT_TRUE(t->getHandHint()->isVisible());
  EXPECT_EQ(t->getHandHint()->getPosition(), engine::Vec2(400, 240));
  EXPECT_EQ(t->getHandHint()->getZOrder(), 8);
  EXPECT_EQ(handText(), "Tap to go on");
  EXPECT_FALSE(t->getRangeSprite()->isVisible());
  EXPECT_FLOAT_EQ(t->getFieldRadius(), 600.f);

  // The elements at their places of the 1024 x 768 layout, all under the overlay.
  struct Place {
    int tag;
    float x, y;
  };
  const Place places[] = {{0, 70, 710},   {1, 70, 550},
                          {2, 740, 710},  {3, 840, 710},
                          {4, 954, 710},  {5, 954, 614},
                          {9, 954, 230},  {10, 75, 60},
                          {11, 332, 30},  {12, 392, 30},
                          {13, 632, 30},  {16, 780, 30},
                          {17, 512, 384}, {TutorialsLayer::kSkillPanelTag, 954, 710}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.tag);
    engine::Node* node = t->getChildByTag(p.tag);
    ASSERT_NE(node, nullptr);
    // Layout points are scaled to the 800 x 480 window. Tag 4 at (954, 710) lands at (745.3125,
    // 443.75).
    EXPECT_NEAR(node->getPositionX(), p.x / 1024 * 800, 1e-3);
    EXPECT_NEAR(node->getPositionY(), p.y / 768 * 480, 1e-3);
    EXPECT_LE(node->getZOrder(), 5);
  }
  EXPECT_EQ(t->getCannon()->getTag(), 14);
  EXPECT_EQ(t->getCannon()->getPosition(), engine::Vec2(400, 48));
  EXPECT_EQ(t->getWeaponKind(), 0);
  EXPECT_EQ(t->getWeaponLevel(), 2);
  // The skill panel is folded in height only, while the elements 5 to 9 are scaled to nothing. The
  // props button of step 4 brings them all to full scale.
  EXPECT_FLOAT_EQ(t->getChildByTag(TutorialsLayer::kSkillPanelTag)->getScaleY(), 0.f);
  for (int i = 5; i <= 9; ++i) EXPECT_FLOAT_EQ(t->getElement(i)->getScale(), 0.f);
  EXPECT_FALSE(t->getElement(17)->isVisible());
  for (int kind = 0; kind < 5; ++kind) {
    engine::Node* button = t->getWeaponButton(kind);
    EXPECT_FALSE(button->isVisible());
    EXPECT_FLOAT_EQ(button->getScale(), 0.f);
    EXPECT_EQ(button->getZOrder(), 6);
  }
  EXPECT_EQ(t->getWeaponButton(2)->getTag(), 15);
  // This is the layout point (368, 710), scaled like the places above.
  EXPECT_NEAR(t->getExitButtonPosition().x, 287.5, 1e-3);
  EXPECT_NEAR(t->getExitButtonPosition().y, 443.75, 1e-3);
}

TEST_F(TutorialStepsTest, BirdsComeInWavesOfFiveFromTheSecondLoopStepOn) {
  loops(1);
  EXPECT_TRUE(layer()->getAnimalList().empty());
  loops(1);
  ASSERT_EQ(layer()->getAnimalList().size(), 5u);
  for (int i = 0; i < 5; ++i) {
    AnimalItem* bird = layer()->getAnimalList()[i];
    EXPECT_EQ(bird->getKind(), i);
    // The five birds enter at the right edge, 60 apart, at heights from 120 to 360.
    EXPECT_EQ(bird->getPosition(), engine::Vec2(800, 60.f * static_cast<float>(i + 2)));
    EXPECT_EQ(bird->getWorld(), layer());
  }
  loops(1);
  // A wave doesn't move in the loop step that creates it. The next step takes the bird 4 to the
  // left, from 800 to 796.
  EXPECT_FLOAT_EQ(layer()->getAnimalList()[0]->getPositionX(), 796.f);
  loops(19);  // 22 loop steps: no second wave yet
  EXPECT_EQ(layer()->getAnimalList().size(), 5u);
  // Loop step 23 is 21 after the first wave at step 2.
  loops(1);
  EXPECT_EQ(layer()->getAnimalList().size(), 10u);
}

TEST_F(TutorialStepsTest, TheFirstTouchOnlyStartsStepZero) {
  loops(3);
  tap(elementAt(4));  // even on an element, the first touch neither fires nor tests it
  EXPECT_EQ(step(), 0);
  EXPECT_TRUE(layer()->getBulletList().empty());
  EXPECT_FALSE(layer()->isBusy());
  EXPECT_EQ(layer()->getElement(0)->getZOrder(), 7);
  EXPECT_TRUE(layer()->getTipsLayer()->getTipBubble()->isVisible());
  EXPECT_EQ(layer()->getTipsLayer()->getTipLabel()->getString(), "tip 0");
  // The hand has to stay outside the tip's box, or it would cover the text.
  EXPECT_FALSE(layer()->getTipsLayer()->getTipBox().containsPoint(layer()->getHandHint()->getPosition()));
}

TEST_F(TutorialStepsTest, TapAnywhereStepsAdvanceOnAFieldTouchAndFireNothing) {
  // Uses up the touch that only starts step 0, so the loop below begins with s equal to the step.
  tap(engine::Vec2(400, 240));
  for (int s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    ASSERT_EQ(step(), s);
    tap(engine::Vec2(300 + 20.f * static_cast<float>(s), 300));
    EXPECT_EQ(step(), s + 1);
    EXPECT_EQ(layer()->getElement(s)->getZOrder(), 5);
    EXPECT_EQ(layer()->getElement(s + 1)->getZOrder(), 7);
    // An empty list says something only if a shot was possible, hence the pause of 7 loop steps
    // (0.35 s) before the next tap.
    EXPECT_TRUE(layer()->getBulletList().empty());
    loops(7);  // past the shot limit
  }
}

TEST_F(TutorialStepsTest, AtATapTheElementStepTheFieldFiresAboveTheCannonOnly) {
  walkTo(4);
  EXPECT_EQ(layer()->getHandHint()->getPosition(), elementAt(4));
  EXPECT_EQ(handText(), "");
  tap(engine::Vec2(200, 40));  // below the cannon's height: nothing
  // The limit is strict: the cannon stands at y 48, and a touch at exactly 48 still doesn't fire.
  tap(engine::Vec2(200, 48));  // at the cannon's height: nothing
  EXPECT_TRUE(layer()->getBulletList().empty());
  // The touch is 200 to the right of the cannon and 252 above it, about 38 degrees from straight
  // up, so the rotation has to fall between 0 and 90.
  tap(engine::Vec2(600, 300));
  ASSERT_EQ(layer()->getBulletList().size(), 1u);
  EXPECT_EQ(step(), 4);
  // A shot up and to the right turns the cannon clockwise.
  EXPECT_GT(layer()->getCannon()->getRotation(), 0.f);
  EXPECT_LT(layer()->getCannon()->getRotation(), 90.f);
}

TEST_F(TutorialStepsTest, ThePropsButtonKeepsTheTutorialBusyFor1Point3Seconds) {
  walkTo(4);
  tapElement();
  EXPECT_TRUE(layer()->isBusy());
  EXPECT_FALSE(layer()->getHandHint()->isVisible());
  EXPECT_FALSE(layer()->getTipsLayer()->isVisible());
  loops(4);
  tap(engine::Vec2(300, 300));  // not taken while busy
  tap(elementAt(4));
  EXPECT_TRUE(layer()->getBulletList().empty());
  // With the 4 loop steps above this makes 24. The panel and its buttons are already fully open,
  // yet the step hasn't advanced.
  loops(20);  // 1.2 s
  EXPECT_EQ(step(), 4);
  EXPECT_FLOAT_EQ(layer()->getChildByTag(TutorialsLayer::kSkillPanelTag)->getScaleY(), 1.f);
  for (int i = 5; i <= 9; ++i) EXPECT_FLOAT_EQ(layer()->getElement(i)->getScale(), 1.f);
  loops(2);  // 1.3 s
  EXPECT_EQ(step(), 5);
  EXPECT_FALSE(layer()->isBusy());
  EXPECT_TRUE(layer()->getTipsLayer()->isVisible());
  EXPECT_EQ(layer()->getElement(4)->getZOrder(), 5);
  EXPECT_EQ(layer()->getElement(5)->getZOrder(), 7);
}

TEST_F(TutorialStepsTest, TheLevelButtonsTurnTheCannonLevelAndAdvance) {
  walkTo(12);
  EXPECT_EQ(layer()->getHandHint()->getPosition(), elementAt(12));
  tapElement();
  // Level buttons advance at once. No loop steps are needed here, unlike after the props button or
  // the weapon fan.
  EXPECT_EQ(step(), 13);
  EXPECT_EQ(layer()->getWeaponLevel(), 1);
  tapElement();
  EXPECT_EQ(step(), 14);
  EXPECT_EQ(layer()->getWeaponLevel(), 2);
}

TEST_F(TutorialStepsTest, TheLevelButtonsWrapAround) {
  struct Case {
    int step, from, to;
  };
  for (const Case& c : {Case{12, 0, 4}, Case{13, 4, 0}}) {
    SCOPED_TRACE(c.step);
    // The tap of the first case already moves the tutorial from step 12 to 13, so the cases have
    // to stay in step order.
    walkTo(c.step);
    // The level is set by hand because the walk arrives at level 2, from which a single tap can't
    // wrap. Levels run from 0 to 4.
    layer()->setWeapon(0, c.from);
    tapElement();
    EXPECT_EQ(layer()->getWeaponLevel(), c.to);
    EXPECT_EQ(layer()->getWeaponKind(), 0);
  }
}

TEST_F(TutorialStepsTest, TheWeaponFanOpensAndFoldsInBusyWindowsOf1Point2Seconds) {
  walkTo(14);
  tapElement();
  EXPECT_TRUE(layer()->isBusy());
  // The window is checked one loop step before and one after 1.2 s, at 1.15 s and 1.25 s, not on
  // the boundary itself.
  loops(23);  // 1.15 s
  EXPECT_EQ(step(), 14);
  loops(2);
  ASSERT_EQ(step(), 15);
  EXPECT_FALSE(layer()->isBusy());
  // A half circle of radius 160 around the cannon at 10, 50, 90, 130 and 170 degrees.
  for (int kind = 0; kind < 5; ++kind) {
    SCOPED_TRACE(kind);
    engine::Node* button = layer()->getWeaponButton(kind);
    // Kind 2 is at 90 degrees, straight above the cannon at (400, 208). Kind 0 is at 10 degrees,
    // about (557.6, 75.8).
    const float a = (40.f * static_cast<float>(kind) + 10.f) * 3.1415925f / 180.f;
    EXPECT_TRUE(button->isVisible());
    EXPECT_NEAR(button->getPositionX(), 400.f + std::cos(a) * 160.f, 1e-2);
    EXPECT_NEAR(button->getPositionY(), 48.f + std::sin(a) * 160.f, 1e-2);
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);
  }
  // Button 2 is the element of step 15, so it is the one raised above the overlay.
  EXPECT_EQ(layer()->getWeaponButton(2)->getZOrder(), 7);

  tap(layer()->getWeaponButton(2)->getPosition());
  EXPECT_TRUE(layer()->isBusy());
  // The new weapon is in place as soon as the button is tapped, at level 0. Only the step waits
  // for the fan to fold.
  EXPECT_EQ(layer()->getWeaponKind(), 2);
  EXPECT_EQ(layer()->getWeaponLevel(), 0);
  loops(23);
  EXPECT_EQ(step(), 15);
  loops(2);
  EXPECT_EQ(step(), 16);
  EXPECT_FALSE(layer()->isBusy());
  for (int kind = 0; kind < 5; ++kind) {
    // Folded buttons stay visible at scale 0, unlike on the first screen, where they are hidden as
    // well.
    EXPECT_TRUE(layer()->getWeaponButton(kind)->isVisible());
    EXPECT_FLOAT_EQ(layer()->getWeaponButton(kind)->getScale(), 0.f);
  }
  EXPECT_EQ(layer()->getHandHint()->getPosition(), engine::Vec2(400, 360));
  EXPECT_EQ(handText(), "Tap to go on");
}

TEST_F(TutorialStepsTest, TheLastStepShowsTheBirdsPictureOverADarkLayerAndTheClosingStateTheEndText) {
  walkTo(17);
  engine::Node* dark = layer()->getChildByTag(TutorialsLayer::kDarkLayerTag);
  ASSERT_NE(dark, nullptr);
  EXPECT_EQ(dark->getOpacity(), 200);
  EXPECT_EQ(dark->getZOrder(), 6);
  EXPECT_TRUE(layer()->getElement(17)->isVisible());
  EXPECT_EQ(layer()->getElement(17)->getZOrder(), 7);
  EXPECT_FALSE(layer()->getTipsLayer()->isVisible());
  EXPECT_FALSE(layer()->getHandHint()->isVisible());

  tap(engine::Vec2(100, 100));
  EXPECT_EQ(step(), TutorialsLayer::kClosingStep);
  EXPECT_FALSE(layer()->getElement(17)->isVisible());
  // The dark layer outlives step 17 and stays behind the end text; only the picture goes.
  EXPECT_NE(layer()->getChildByTag(TutorialsLayer::kDarkLayerTag), nullptr);
  EXPECT_TRUE(layer()->getHandHint()->isVisible());
  EXPECT_EQ(layer()->getHandHint()->getPosition(), engine::Vec2(400, 240));
  EXPECT_EQ(handText(), "That is all!");
  // The tap that ends step 17 must not leave as well. Leaving takes a second touch.
  EXPECT_EQ(leaves, 0);

  // This point is above the cannon and would fire at a tap-the-element step. Here it has to leave
  // exactly once, without a bullet.
  tap(engine::Vec2(600, 300));
  EXPECT_EQ(leaves, 1);
  EXPECT_TRUE(layer()->getBulletList().empty());
}

TEST_F(TutorialStepsTest, TheHandStandsBesideTheFirstTipsAndHigherFromStepTen) {
  for (int s = 0; s <= 3; ++s) {
    SCOPED_TRACE(s);
    walkTo(s);
    // The hand, its circle and its label (about 130 x 145 around the point) clear of the tip.
    const engine::Vec2 at = layer()->getHandHint()->getPosition();
    // The box reaches 65 to each side of the hand's point, 102 below it and 43 above. For a hand
    // at (400, 240) that is x 335 to 465 and y 138 to 283.
    const engine::Rect hand(at.x - 65, at.y - 102, 130, 145);
    EXPECT_FALSE(hand.intersectsRect(layer()->getTipsLayer()->getTipBox()));
    EXPECT_GE(hand.getMinX(), 0.f);
    EXPECT_LE(hand.getMaxX(), 800.f);
    EXPECT_EQ(handText(), "Tap to go on");
  }
  for (int s : {10, 11}) {
    walkTo(s);
    EXPECT_EQ(layer()->getHandHint()->getPosition(), engine::Vec2(400, 360));
    EXPECT_EQ(handText(), "Tap to go on");
  }
}

TEST_F(TutorialStepsTest, TheExitButtonStandsClearOfTheEggButton) {
  engine::Node* egg = layer()->getElement(1);
  // The exit button's centre is (287.5, 443.75), so its box covers x 257.5 to 317.5 and y 413.75
  // to 473.75. The egg button is placed at about (54.7, 343.75), to the left and lower.
  const engine::Vec2 exit = layer()->getExitButtonPosition();
  const engine::Rect exitBox(exit.x - 30, exit.y - 30, 60, 60);  // the stand-in button is 60 x 60
  EXPECT_FALSE(exitBox.intersectsRect(egg->getBoundingBox()));
}

}  // namespace
}  // namespace tutorialtest
