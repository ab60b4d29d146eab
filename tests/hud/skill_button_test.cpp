// The five skill buttons in the running game scene: counts, disabled pictures, cooldowns, the
// instant skills (double gold, super shot, net burst) and the aimed ones (ice, fire).
#include <string>

#include "HudFixture.h"
#include "app/GameScene.h"
#include "arms/SuperWeapon.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/ProgressTimer.h"
#include "hud/GameBottomLayer.h"
#include "hud/GameTopLayer.h"
#include "hud/SkillButton.h"
#include "record/GameData.h"

namespace hudtest {
namespace {

using SkillButtonTest = HudTest;

// The counts are set before startHud(), so the buttons read them while being built. The later
// change goes through dataChange() instead, which covers the other way a button learns its count.
// Both routes have to update label, picture and disabled state together.
TEST_F(SkillButtonTest, ShowsTheUsesLeftAndTheMatchingPicture) {
  record()->skillCount[2] = 0;
  record()->skillCount[3] = 7;
  startHud();
  EXPECT_EQ(skill(3)->getCountLabel()->getString(), "7");
  EXPECT_EQ(skill(2)->getCountLabel()->getString(), "0");
  EXPECT_TRUE(skill(2)->isDisabled());
  EXPECT_EQ(skill(2)->getIcon()->getDisplayFrame(), skill(2)->getDisabledFrame());
  EXPECT_FALSE(skill(3)->isDisabled());
  EXPECT_EQ(skill(3)->getIcon()->getDisplayFrame(), skill(3)->getNormalFrame());
  EXPECT_NE(skill(2)->getNormalFrame(), skill(3)->getNormalFrame());
  // Buying raises the count and re-enables the button through the change.
  record()->skillCount[2] = 4;
  record()->dataChange();
  EXPECT_FALSE(skill(2)->isDisabled());
  EXPECT_EQ(skill(2)->getCountLabel()->getString(), "4");
  EXPECT_EQ(skill(2)->getIcon()->getDisplayFrame(), skill(2)->getNormalFrame());
}

// Without toggleProps() the skill buttons are still folded away at scale 0. The tap at the
// button's place must pass through to the cannon, so the use count stays at 2 and one bullet
// appears.
TEST_F(SkillButtonTest, AButtonAtScaleZeroIsNeverHitAndTheTouchGoesToTheField) {
  startHud();
  const std::size_t before = bullets();
  const std::size_t netsBefore = nets();
  harness->tap(skillSpot(4));
  EXPECT_EQ(record()->skillCount[4], 2);
  EXPECT_EQ(nets(), netsBefore);
  EXPECT_FALSE(skill(4)->isCooling());
  EXPECT_EQ(bullets(), before + 1);  // the field took it: the cannon fired
}

// Cooling and being disabled are separate states. Spending the last use sets both at once; after
// 2.1 s the 2 s cooldown is over, but the button stays disabled because its count is 0.
TEST_F(SkillButtonTest, NetBurstWithOneUseLeftSpendsItAndStaysDisabled) {
  record()->skillCount[4] = 1;
  startHud();
  toggleProps();
  const std::size_t before = bullets();
  const std::size_t netsBefore = nets();
  harness->tap(skillSpot(4));
  EXPECT_EQ(bullets(), before);  // a skill press never fires the cannon
  EXPECT_EQ(nets(), netsBefore + 30);
  EXPECT_EQ(record()->skillCount[4], 0);
  EXPECT_EQ(skill(4)->getCountLabel()->getString(), "0");
  EXPECT_TRUE(skill(4)->isDisabled());
  EXPECT_EQ(skill(4)->getIcon()->getDisplayFrame(), skill(4)->getDisabledFrame());
  EXPECT_TRUE(skill(4)->isCooling());
  run(2.1f);
  EXPECT_FALSE(skill(4)->isCooling());
  EXPECT_FLOAT_EQ(skill(4)->getCoolOverlay()->getPercentage(), 0.f);
  EXPECT_TRUE(skill(4)->isDisabled());
  // No use left: the press is not claimed and falls through to the field.
  const std::size_t netsNow = nets();
  harness->tap(skillSpot(4));
  EXPECT_EQ(record()->skillCount[4], 0);
  EXPECT_EQ(nets(), netsNow);
}

TEST_F(SkillButtonTest, EachKindCoolsDownForItsOwnTime) {
  struct Case {
    int kind;
    float cooldown;
  };
  for (const Case& c : {Case{0, 60.f}, Case{1, 15.f}, Case{2, 15.f}, Case{3, 60.f}, Case{4, 2.f}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_FLOAT_EQ(SkillButton::cooldownOf(c.kind), c.cooldown);
  }
  EXPECT_EQ(SkillButton::rangeOf(1), 180);
  EXPECT_EQ(SkillButton::rangeOf(2), 180);
  EXPECT_FALSE(SkillButton::isAimed(0));
  EXPECT_TRUE(SkillButton::isAimed(1));
  EXPECT_TRUE(SkillButton::isAimed(2));
  EXPECT_FALSE(SkillButton::isAimed(4));
  // A kind outside 0 to 4 gives no cooldown instead of reading past the table's ends.
  EXPECT_FLOAT_EQ(SkillButton::cooldownOf(5), 0.f);
  EXPECT_FLOAT_EQ(SkillButton::cooldownOf(-1), 0.f);

  startHud();
  toggleProps();
  // Each kind starts with 2 uses, so one press leaves 1. Kind 1 is aimed and is released on the
  // field; the other two act when touched and are released in place.
  for (const Case& c : {Case{4, 2.f}, Case{1, 15.f}, Case{0, 60.f}}) {
    SCOPED_TRACE(c.kind);
    SkillButton* b = skill(c.kind);
    harness->touchDown(skillSpot(c.kind));
    harness->touchUp(c.kind == 1 ? engine::Vec2(300, 250) : skillSpot(c.kind));
    EXPECT_TRUE(b->isCooling());
    EXPECT_EQ(record()->skillCount[c.kind], 1);
    // A press during cooling is not claimed.
    harness->tap(skillSpot(c.kind));
    EXPECT_EQ(record()->skillCount[c.kind], 1);
    // Brackets the end of the cooldown from both sides: for kind 4 the button is still cooling at
    // 1.8 s and ready at 2.2 s.
    run(c.cooldown - 0.2f);
    EXPECT_TRUE(b->isCooling());
    EXPECT_GT(b->getCoolOverlay()->getPercentage(), 0.f);
    run(0.4f);
    EXPECT_FALSE(b->isCooling());
    EXPECT_FLOAT_EQ(b->getCoolOverlay()->getPercentage(), 0.f);
  }
}

TEST_F(SkillButtonTest, DoubleGoldDoublesEveryCatchUntilItsMinuteEnds) {
  startHud();
  toggleProps();
  harness->tap(skillSpot(0));
  EXPECT_EQ(record()->coinMultiplier, 2);
  EXPECT_EQ(record()->skillCount[0], 1);
  const unsigned before = gold();
  // The multiplier is 2 here, so 5 pays 10. The gold is added when the coins arrive, hence the run
  // before the check.
  scene->addFlyCoin(5, engine::Vec2(400, 300));  // a caught bird pays 5
  EXPECT_EQ(flyingCoins(), 2);
  run(5.f);
  EXPECT_EQ(gold(), before + 10);
  // Together with the 5 s above this makes 60.2 s, just past the minute. The next coin pays its
  // plain 5, for 15 in all.
  run(55.2f);
  EXPECT_EQ(record()->coinMultiplier, 1);
  EXPECT_FALSE(skill(0)->isCooling());
  scene->addFlyCoin(5, engine::Vec2(400, 300));
  run(5.f);
  EXPECT_EQ(gold(), before + 15);
}

// The multiplier is kept in the record, which outlives the scene. If leaving did not set it back
// to 1, the doubling would carry on with no button left to end it.
TEST_F(SkillButtonTest, LeavingTheGameDuringDoubleGoldEndsIt) {
  startHud();
  toggleProps();
  harness->tap(skillSpot(0));
  ASSERT_EQ(record()->coinMultiplier, 2);
  harness->runScene(engine::Scene::create());
  run(0.1f);
  EXPECT_EQ(record()->coinMultiplier, 1);
}

TEST_F(SkillButtonTest, SuperShotPutsTheOneShotWeaponInTheCannon) {
  startHud();
  toggleProps();
  harness->tap(skillSpot(3));
  EXPECT_EQ(record()->skillCount[3], 1);
  EXPECT_NE(dynamic_cast<SuperWeapon*>(scene->getBottomLayer()->getWeapon()), nullptr);
}

TEST_F(SkillButtonTest, IceIsDraggedOnTheFieldAndLandsWhereTheFingerIsLifted) {
  startHud();
  toggleProps();
  SkillButton* ice = skill(1);
  const engine::Vec2 at = skillSpot(1);
  const std::size_t before = bullets();
  harness->touchDown(at);
  ASSERT_NE(ice->getRangeSprite(), nullptr);
  // The scale compares diameters: 2 x 180 = 360 points over a picture 20 points wide gives 18.
  EXPECT_FLOAT_EQ(ice->getRangeSprite()->getScaleX(), 18.f);  // radius 180 points over a 20-point circle
  EXPECT_EQ(record()->skillCount[1], 2);                      // not spent before release
  const float turn = ice->getRangeSprite()->getRotation();
  harness->touchMove(300, 250);
  // The circle's position is relative to the button, so the button's own place is subtracted from
  // the finger's.
  EXPECT_EQ(ice->getRangeSprite()->getPosition(), engine::Vec2(300 - at.x, 250 - at.y));
  run(1.f);
  EXPECT_NE(ice->getRangeSprite()->getRotation(), turn);
  EXPECT_EQ(skillEffects(1), 0);
  harness->touchUp(300, 250);
  EXPECT_EQ(ice->getRangeSprite(), nullptr);
  EXPECT_EQ(skillEffects(1), 1);
  EXPECT_EQ(record()->skillCount[1], 1);
  EXPECT_TRUE(ice->isCooling());
  EXPECT_EQ(bullets(), before);  // the drag never fired the cannon
}

// An aimed skill spends its use on release, so a cancel has nothing to give back. It does have to
// remove the circle and clear the touch state, or the next press would be refused.
TEST_F(SkillButtonTest, ACancelledFireDragSpendsNothing) {
  startHud();
  toggleProps();
  SkillButton* fire = skill(2);
  harness->touchDown(skillSpot(2));
  ASSERT_NE(fire->getRangeSprite(), nullptr);
  harness->touchMove(300, 250);
  harness->touchCancel(300, 250);
  EXPECT_EQ(fire->getRangeSprite(), nullptr);
  EXPECT_EQ(skillEffects(2), 0);
  EXPECT_EQ(record()->skillCount[2], 2);
  EXPECT_FALSE(fire->isCooling());
  EXPECT_FALSE(fire->isTouching());
  // At once pressable again.
  harness->touchDown(skillSpot(2));
  EXPECT_NE(fire->getRangeSprite(), nullptr);
  harness->touchUp(skillSpot(2));  // lands on the button itself
  EXPECT_EQ(skillEffects(2), 1);
  EXPECT_EQ(record()->skillCount[2], 1);
}

TEST_F(SkillButtonTest, ACancelledInstantPressStaysSpentAndCoolsWhileTheSweepRuns) {
  // The net burst starts (and spends its use) at touch began; a cancel cannot undo that, so the
  // button keeps cooling until its sweep ends instead of taking a second press at once.
  startHud();
  toggleProps();
  SkillButton* burst = skill(4);
  const std::size_t netsBefore = nets();
  harness->touchDown(skillSpot(4));
  harness->touchCancel(skillSpot(4).x, skillSpot(4).y);
  EXPECT_EQ(nets(), netsBefore + 30);
  EXPECT_EQ(record()->skillCount[4], 1);
  EXPECT_FALSE(burst->isTouching());
  EXPECT_TRUE(burst->isCooling());
  // The button is no longer touched but still cooling, so this tap is refused and the count stays
  // at 1. Once the 2 s are over, the last tap takes it to 0.
  harness->tap(skillSpot(4));
  EXPECT_EQ(record()->skillCount[4], 1);
  run(2.1f);
  EXPECT_FALSE(burst->isCooling());
  harness->tap(skillSpot(4));
  EXPECT_EQ(record()->skillCount[4], 0);
}

// The button follows the finger that pressed it. Lifting finger 2 must not release the skill, and
// its touch must not replace the circle. Lifting finger 1 then places the ice and spends the one
// use.
TEST_F(SkillButtonTest, ASecondFingerOnAPressedButtonIsNotClaimed) {
  startHud();
  toggleProps();
  SkillButton* ice = skill(1);
  harness->touchDown(skillSpot(1), 1);
  engine::Sprite* circle = ice->getRangeSprite();
  ASSERT_NE(circle, nullptr);
  harness->touchDown(skillSpot(1), 2);
  harness->touchUp(skillSpot(1), 2);
  EXPECT_EQ(ice->getRangeSprite(), circle);
  EXPECT_EQ(record()->skillCount[1], 2);
  EXPECT_FALSE(ice->isCooling());
  harness->touchUp(320, 200, 1);
  EXPECT_EQ(record()->skillCount[1], 1);
  EXPECT_EQ(skillEffects(1), 1);
}

// The cooldown of an instant skill starts at touch began, so here it ends at 2 s with the finger
// still down. The release at 3 s must not start it again or leave the button marked as touched;
// the next tap proves this by making 30 nets and using up the second use.
TEST_F(SkillButtonTest, HoldingAnInstantSkillPastItsCooldownDoesNotLockTheButton) {
  startHud();
  toggleProps();
  harness->touchDown(skillSpot(4));
  run(3.f);  // longer than the 2 s cooldown
  harness->touchUp(skillSpot(4));
  EXPECT_FALSE(skill(4)->isCooling());
  const std::size_t netsBefore = nets();
  harness->tap(skillSpot(4));
  EXPECT_EQ(nets(), netsBefore + 30);
  EXPECT_EQ(record()->skillCount[4], 0);
}

// The button is switched while it cools, from kind 4 to kind 1, whose count is 0. The running
// sweep has to stop, and picture, label and disabled state have to follow the new kind.
TEST_F(SkillButtonTest, ResetSkillTurnsTheButtonIntoAnotherKind) {
  record()->skillCount[1] = 0;
  startHud();
  toggleProps();
  SkillButton* b = skill(4);
  harness->tap(skillSpot(4));
  ASSERT_TRUE(b->isCooling());
  b->resetSkill(1);
  EXPECT_EQ(b->getKind(), 1);
  EXPECT_FALSE(b->isCooling());
  EXPECT_TRUE(b->isDisabled());
  EXPECT_EQ(b->getIcon()->getDisplayFrame(), b->getDisabledFrame());
  EXPECT_FLOAT_EQ(b->getCoolOverlay()->getPercentage(), 0.f);
  EXPECT_EQ(b->getCountLabel()->getString(), "0");
  // Longer than the old 2 s cooldown, so a sweep left running would have finished by now.
  run(3.f);  // the stopped sweep never ends the old skill
  EXPECT_FALSE(b->isCooling());
}

TEST_F(SkillButtonTest, LeavingTheSceneMidDragDropsTheCircleAndSpendsNothing) {
  startHud();
  toggleProps();
  harness->touchDown(skillSpot(1));
  ASSERT_NE(skill(1)->getRangeSprite(), nullptr);
  SkillButton* ice = skill(1);
  // Changing scenes lets go of the button along with its parents. The extra reference keeps it
  // alive for the checks, and the release() at the end balances it.
  ice->retain();
  harness->runScene(engine::Scene::create());
  run(0.1f);
  EXPECT_EQ(ice->getRangeSprite(), nullptr);
  EXPECT_EQ(record()->skillCount[1], 2);
  ice->release();
}

}  // namespace
}  // namespace hudtest
