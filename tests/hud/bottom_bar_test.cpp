// The bottom bar in the running game scene: what a field touch does, the HUD buttons, the
// weapon fan, the level buttons, the gold counter and the power bar.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "BottomFixture.h"
#include "app/GameScene.h"
#include "arms/SuperWeapon.h"
#include "arms/Weapon.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "field/Bullet.h"
#include "field/GameMainLayer.h"
#include "hud/GameBottomLayer.h"
#include "record/GameData.h"
#include "services/ParticleEffects.h"

namespace bottomtest {
namespace {

// Plays the bottom bar as a finger would: BottomTest starts the real game scene, the harness taps
// design points, and the tests read the result from GameBottomLayer, the bullet list of
// GameMainLayer and the player record. Record changes reach the bar through dataChange, which
// refreshes power, buttons and sheets at once, while the gold counter rolls over several frames.
// The fan has an open flag that flips on the touch and a moving flag that clears when the
// animation ends. Tests therefore have to run time forward before they tap again or compare the
// gold text.
engine::MenuItem* fanButton(GameBottomLayer* bar, int kind) {
  return dynamic_cast<engine::MenuItem*>(bar->getWeaponMenu()->getChildByTag(kind));
}

bool iconShows(GameBottomLayer* bar, int kind, const std::string& frame) {
  // The button itself must exist, since it is used unchecked here. A missing icon gives null and
  // makes the function return false.
  auto* icon = dynamic_cast<engine::Sprite*>(fanButton(bar, kind)->getChildByTag(GameBottomLayer::kWeaponIconTag));
  return icon && icon->isFrameDisplayed(engine::SpriteFrameCache::instance()->getSpriteFrame(frame));
}

// Looks at direct children only, so the parent has to be the node the burst is attached to, here
// the bar.
int changeBursts(engine::Node* parent) {
  int n = 0;
  for (engine::Node* child : parent->getChildren())
    if (dynamic_cast<ParticleChangeWeapon*>(child)) ++n;
  return n;
}

// Long enough for the gold counter's roll to end.
constexpr float kGoldSettle = GameBottomLayer::kGoldRollTime + 0.05f;

// Opens the fan with a touch on the cannon and waits until it has settled.
void openFan(BottomTest* t, engine::testing::Harness* h, GameBottomLayer* bar) {
  (void)t;
  h->tap(kCannon);
  // A fatal failure in a helper returns only from the helper, so the calling test goes on after
  // it.
  ASSERT_TRUE(bar->isWeaponPanelOpen());
  // The last of the five buttons settles after 0.5 + 0.05 * 4 = 0.7 s, so 0.8 s covers the whole
  // opening.
  h->runFor(0.8f);
  ASSERT_FALSE(bar->isWeaponPanelMoving());
}

using BottomBarTest = BottomTest;

TEST_F(BottomBarTest, BuildsTheBarWithTheFirstCannonAtLevelZero) {
  startGame();
  GameBottomLayer* b = bar();
  ASSERT_NE(b->getWeapon(), nullptr);
  EXPECT_EQ(b->getWeaponKind(), 0);
  EXPECT_EQ(b->getWeapon()->getWeaponType(), 0);
  EXPECT_EQ(b->getWeapon()->getLevel(), 0);
  EXPECT_EQ(b->getWeapon()->getPosition(), kCannon);
  EXPECT_EQ(b->getWeapon()->getParent(), b);
  // The rectangle is centred on the cannon: 400 - 23 = 377 and 48 - 40 = 8 for its corner, 46 by
  // 80 in size.
  EXPECT_EQ(b->getWeaponRect(), engine::Rect(kCannon.x - kCannonW / 2, kCannon.y - kCannonH / 2, kCannonW, kCannonH));
  // The cannon pops in from 0.2 to full size in 0.8 s.
  EXPECT_FLOAT_EQ(b->getWeapon()->getScale(), GameBottomLayer::kWeaponStartScale);
  run(0.85f);
  EXPECT_FLOAT_EQ(b->getWeapon()->getScale(), 1.f);
  // Seven digits, units rightmost, one cell apart, left of the reduce button.
  for (int i = 0; i < GameBottomLayer::kGoldDigitCount; ++i) {
    engine::LabelAtlas* digit = b->getGoldDigit(i);
    ASSERT_NE(digit, nullptr);
    // Index 0 is the units digit at x 259.375; each higher one lies 18 points further left, so the
    // seventh stands at 151.375.
    EXPECT_FLOAT_EQ(digit->getPositionX(), 259.375f - kDigitCellW * static_cast<float>(i));
    EXPECT_FLOAT_EQ(digit->getPositionY(), 18.75f);
    // The atlas holds ten digits side by side: 180 / 10 = 18.
    EXPECT_EQ(digit->getItemWidth(), kDigitsW / 10);
    EXPECT_EQ(digit->getItemHeight(), kDigitsH);
  }
  // A fresh record starts with 300 gold; the sums in the tests below build on that.
  EXPECT_EQ(b->getGoldText(), "0000300");
  // The five fan buttons wait folded into the cannon, hidden; only the first kind is owned.
  for (int kind = 0; kind < GameBottomLayer::kWeaponKindCount; ++kind) {
    engine::MenuItem* item = fanButton(b, kind);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isVisible());
    EXPECT_FLOAT_EQ(item->getScale(), 0.f);
    // A disabled button also shows a different picture, so both have to follow the ownership of
    // the kind.
    EXPECT_EQ(item->isEnabled(), kind == 0);
    EXPECT_TRUE(iconShows(b, kind, kind == 0 ? "weapon_icon_0.png" : "weapon_not_own.png"));
  }
  engine::ProgressTimer* power = b->getPowerBar();
  ASSERT_NE(power, nullptr);
  EXPECT_EQ(power->getType(), engine::ProgressTimer::Type::Bar);
  EXPECT_EQ(power->getMidpoint(), engine::Vec2(0.f, 0.5f));
  EXPECT_EQ(power->getBarChangeRate(), engine::Vec2(1.f, 0.f));
  EXPECT_EQ(power->getPosition(), engine::Vec2(609.375f, 18.75f));
  EXPECT_FLOAT_EQ(power->getPercentage(), 0.f);  // refreshed on entering
}

TEST_F(BottomBarTest, PowerBarStartsAtTenPercentUntilTheFirstRefresh) {
  // The layer is created on its own and does not enter a scene, so no refresh replaces the initial
  // value.
  GameBottomLayer* layer = GameBottomLayer::create();
  ASSERT_NE(layer, nullptr);
  EXPECT_FLOAT_EQ(layer->getPowerBar()->getPercentage(), GameBottomLayer::kInitialPowerPercent);
}

TEST_F(BottomBarTest, ATapOnTheFieldFiresTheCannon) {
  startGame();
  const size_t before = field()->getBulletList().size();
  harness->tap(kField);
  EXPECT_EQ(gold(), 299u);
  EXPECT_EQ(record()->exp, 1);
  ASSERT_EQ(field()->getBulletList().size(), before + 1);
  // New bullets go to the end of the list, so the old size is the index of the new one.
  Bullet* bullet = field()->getBulletList().at(before);
  EXPECT_EQ(bullet->weaponType, 0);
  EXPECT_EQ(bullet->level, 0);
  // The counter rolls to the new amount.
  run(kGoldSettle);
  EXPECT_EQ(bar()->getGoldText(), "0000299");
  // Only the touch-began fires; moving and lifting the finger do nothing more.
  harness->touchDown(300, 320);
  harness->touchMove(320, 330);
  harness->touchUp(320, 330);
  // A whole drag of down, move and up costs one gold: 299 to 298.
  EXPECT_EQ(gold(), 298u);
}

TEST_F(BottomBarTest, TapsOnHudButtonsDoNotFire) {
  startGame();
  struct Case {
    const char* name;
    engine::Vec2 at;
  };
  const Case cases[] = {
      {"plus", kPlusButton}, {"reduce", kReduceButton}, {"gold", kGoldButton}, {"pause", kPauseButton}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both values are taken anew before each tap, so each button is judged by its own effect.
    const size_t bullets = field()->getBulletList().size();
    const unsigned money = gold();
    harness->tap(c.at);
    EXPECT_EQ(gold(), money);
    EXPECT_EQ(field()->getBulletList().size(), bullets);
    EXPECT_FALSE(bar()->isWeaponPanelOpen());
  }
}

TEST_F(BottomBarTest, LevelButtonsWrapAndAreIgnoredWhileTheFanIsOpen) {
  startGame();
  Weapon* w = bar()->getWeapon();
  // There are five levels, 0 to 4. The fifth press goes from 4 back to 0, and the first press on
  // reduce goes from 0 to 4.
  const int expectedAfterPlus[] = {1, 2, 3, 4, 0};
  for (int expected : expectedAfterPlus) {
    harness->tap(kPlusButton);
    EXPECT_EQ(w->getLevel(), expected);
  }
  harness->tap(kReduceButton);
  EXPECT_EQ(w->getLevel(), 4);
  harness->tap(kReduceButton);
  EXPECT_EQ(w->getLevel(), 3);
  // Five presses on plus and two on reduce, each with one sound.
  EXPECT_EQ(audio.countEffects("effect_button_in.mp3"), 7);

  // A shot at level 3 costs 4 gold.
  harness->tap(kField);
  // 300 - 4 = 296. Changing the level on the way was free.
  EXPECT_EQ(gold(), 296u);

  openFan(this, harness.get(), bar());
  harness->tap(kPlusButton);
  harness->tap(kReduceButton);
  EXPECT_EQ(w->getLevel(), 3);
  // The same object as at the start: level changes alter the weapon in place and do not replace
  // it.
  EXPECT_EQ(bar()->getWeapon(), w);
}

TEST_F(BottomBarTest, TheCannonOpensTheFanAndATouchElsewhereClosesItWithoutFiring) {
  startGame();
  GameBottomLayer* b = bar();
  harness->tap(kCannon);
  EXPECT_TRUE(b->isWeaponPanelOpen());
  EXPECT_TRUE(b->isWeaponPanelMoving());
  ASSERT_NE(b->getChildByTag(GameBottomLayer::kDimLayerTag), nullptr);
  // The dim layer lies between the rest of the bar and the menu and cannon, which are lifted to 2
  // so that they stay in front of it.
  EXPECT_EQ(b->getChildByTag(GameBottomLayer::kDimLayerTag)->getZOrder(), 1);
  EXPECT_EQ(b->getWeaponMenu()->getZOrder(), 2);
  EXPECT_EQ(b->getWeapon()->getZOrder(), 2);
  EXPECT_EQ(gold(), 300u);

  // Touches while the fan moves are ignored: neither a shot nor a close.
  harness->tap(kField);
  harness->tap(kCannon);
  EXPECT_TRUE(b->isWeaponPanelOpen());
  EXPECT_EQ(gold(), 300u);

  // Button i settles after 0.5 + 0.05 i s at 10 + 40 i degrees; the last one ends the opening.
  run(0.65f);
  // At 0.65 s the fifth button is still on its way, as it needs 0.7 s; the further 0.1 s takes the
  // fan past that.
  EXPECT_TRUE(b->isWeaponPanelMoving());
  run(0.1f);
  EXPECT_FALSE(b->isWeaponPanelMoving());
  for (int kind = 0; kind < GameBottomLayer::kWeaponKindCount; ++kind) {
    SCOPED_TRACE(kind);
    engine::MenuItem* item = fanButton(b, kind);
    EXPECT_TRUE(item->isVisible());
    EXPECT_NEAR(item->getPositionX(), fanSpot(kind).x, 1e-3);
    EXPECT_NEAR(item->getPositionY(), fanSpot(kind).y, 1e-3);
    EXPECT_FLOAT_EQ(item->getScale(), 1.f);
  }

  const size_t bullets = field()->getBulletList().size();
  harness->tap(kField);
  // The open flag drops with the touch, while the moving flag stays up until the buttons have
  // folded in. Code that waits for the fan has to look at the moving flag.
  EXPECT_FALSE(b->isWeaponPanelOpen());
  EXPECT_TRUE(b->isWeaponPanelMoving());
  EXPECT_EQ(gold(), 300u);
  // The closing touch is used up: it costs no gold and adds no bullet, although it landed on the
  // open field.
  EXPECT_EQ(field()->getBulletList().size(), bullets);
  run(0.75f);
  EXPECT_FALSE(b->isWeaponPanelMoving());
  // The dim layer is removed when the closing ends, not just hidden.
  EXPECT_EQ(b->getChildByTag(GameBottomLayer::kDimLayerTag), nullptr);
  for (int kind = 0; kind < GameBottomLayer::kWeaponKindCount; ++kind) {
    EXPECT_FALSE(fanButton(b, kind)->isVisible());
    EXPECT_FLOAT_EQ(fanButton(b, kind)->getScale(), 0.f);
  }
  // Closed again: the next tap fires.
  advanceMs(400);
  // The clock was moved on by 400 ms without running a frame, so the gap between shots cannot hold
  // this tap back.
  harness->tap(kField);
  EXPECT_EQ(gold(), 299u);
}

TEST_F(BottomBarTest, GoldAndPauseAreIgnoredWhileTheFanIsOpen) {
  startGame();
  openFan(this, harness.get(), bar());
  harness->tap(kPauseButton);
  harness->tap(kGoldButton);
  // Both taps leave no trace: the bar is still shown and the host was not asked for a full-screen
  // ad.
  EXPECT_TRUE(scene->isBarShown());
  EXPECT_EQ(host.count("showFullScreenAd"), 0);
}

TEST_F(BottomBarTest, ChoosingAWeaponInTheFanStartsItAtLevelZero) {
  startGame();
  // Marks kind 2 as owned and announces it; the bar enables the button in response, without a
  // restart of the scene.
  own(2);
  GameBottomLayer* b = bar();
  EXPECT_TRUE(fanButton(b, 2)->isEnabled());
  // Raises the first cannon to level 1, so the level 0 found after the change must belong to the
  // new weapon.
  harness->tap(kPlusButton);
  openFan(this, harness.get(), b);
  // Kept only for comparing addresses. The bar may have let go of the old weapon by then, so it
  // must not be read through.
  Weapon* before = b->getWeapon();
  const int burstsBefore = changeBursts(b);
  harness->tap(fanSpot(2));
  ASSERT_NE(b->getWeapon(), before);
  EXPECT_EQ(b->getWeaponKind(), 2);
  EXPECT_EQ(b->getWeapon()->getWeaponType(), 2);
  EXPECT_EQ(b->getWeapon()->getLevel(), 0);
  EXPECT_EQ(b->getPreviousWeaponKind(), 0);
  // The burst is added to the bar itself, where changeBursts counts it.
  EXPECT_EQ(changeBursts(b), burstsBefore + 1);
  EXPECT_FALSE(b->isWeaponPanelOpen());
  // Choosing a weapon starts the closing, and touches are ignored while the fan moves, so a shot
  // has to wait for its end.
  run(0.8f);
  // Kind 2 at level 0 costs 3 gold a shot.
  harness->tap(kField);
  EXPECT_EQ(gold(), 297u);
}

TEST_F(BottomBarTest, ChoosingTheKindInUseKeepsTheWeaponAndItsLevel) {
  startGame();
  GameBottomLayer* b = bar();
  harness->tap(kPlusButton);
  harness->tap(kPlusButton);
  Weapon* w = b->getWeapon();
  openFan(this, harness.get(), b);
  // Kind 0 is the cannon already in use, so the tap only closes the fan.
  harness->tap(fanSpot(0));
  EXPECT_EQ(b->getWeapon(), w);
  EXPECT_EQ(w->getLevel(), 2);
  EXPECT_FALSE(b->isWeaponPanelOpen());
  // setWeapon with the current kind changes nothing either.
  b->setWeapon(0, 4);
  EXPECT_EQ(b->getWeapon(), w);
  // The level passed along is ignored too: it stays at 2 and does not become 4.
  EXPECT_EQ(w->getLevel(), 2);
}

TEST_F(BottomBarTest, AWeaponNotOwnedCannotBeChosenUntilItIsBought) {
  startGame();
  GameBottomLayer* b = bar();
  openFan(this, harness.get(), b);
  // The disabled button lets the touch through to the bar, which closes the fan.
  harness->tap(fanSpot(3));
  EXPECT_EQ(b->getWeaponKind(), 0);
  EXPECT_FALSE(b->isWeaponPanelOpen());
  // The touch that closes the fan is not passed on as a shot.
  EXPECT_EQ(gold(), 300u);
  // The fan has to finish folding, or the touch on the cannon in the next openFan would be
  // ignored.
  run(0.8f);

  own(3);
  // Owning the kind takes effect on the running bar, both for the button's state and for its icon.
  EXPECT_TRUE(fanButton(b, 3)->isEnabled());
  EXPECT_TRUE(iconShows(b, 3, "weapon_icon_3.png"));
  openFan(this, harness.get(), b);
  harness->tap(fanSpot(3));
  EXPECT_EQ(b->getWeaponKind(), 3);
  EXPECT_EQ(b->getWeapon()->getWeaponType(), 3);
}

TEST_F(BottomBarTest, GoldCounterShowsTheLowestSevenDigitsWithLeadingZeros) {
  startGame();
  struct Case {
    unsigned money;
    const char* shown;
  };
  // Amounts of eight digits and more lose their leading ones: 12345678 shows 2345678, and 10000000
  // shows only zeros. 4294967295 is the largest 32-bit unsigned value and checks that nothing on
  // the way turns it negative.
  const Case cases[] = {{300, "0000300"},      {0, "0000000"},           {12345678, "2345678"}, {9999999, "9999999"},
                        {10000000, "0000000"}, {4294967295u, "4967295"}, {1000001, "1000001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    record()->money = c.money;
    record()->dataChange();
    run(kGoldSettle);
    EXPECT_EQ(bar()->getGoldText(), c.shown);
    // Only the text is cut to seven digits; the counter itself still holds the full amount.
    EXPECT_EQ(bar()->getGoldShown(), c.money);
  }
}

// Steps the game frame by frame for `seconds` and checks, at every frame, that the counter shows
// an amount between `low` and `high`, moving only towards `target`, with the digits of the amount
// it shows. Returns the time at which it arrived at `target` (or `seconds`).
float watchTheRoll(engine::testing::Harness* h, GameBottomLayer* b, std::uint64_t low, std::uint64_t high,
                   std::uint64_t target, float seconds) {
  // Taken before the first step, so the first frame is checked against the starting amount as
  // well.
  std::uint64_t last = b->getGoldShown();
  // arrived starts at the full time, which also stands for "not there yet".
  float t = 0, arrived = seconds;
  while (t < seconds) {
    h->step(1);
    t += engine::testing::Harness::kDefaultDt;
    const std::uint64_t now = b->getGoldShown();
    EXPECT_GE(now, low);
    EXPECT_LE(now, high);
    // The direction is worked out anew from the last amount seen, so the same loop serves rolls up
    // and down.
    if (target >= last) {
      EXPECT_GE(now, last);
    } else {
      EXPECT_LE(now, last);
    }
    char digits[16];
    // The text the bar should show: the lowest seven digits, padded with zeros. 299 gives 0000299.
    std::snprintf(digits, sizeof digits, "%07llu", static_cast<unsigned long long>(now % 10000000u));
    EXPECT_EQ(b->getGoldText(), digits);
    // Only the first frame on target is recorded, because arrived no longer equals seconds
    // afterwards.
    if (now == target && arrived == seconds) arrived = t;
    last = now;
  }
  return arrived;
}

TEST_F(BottomBarTest, TheGoldCounterRollsToTheNewAmountAndArrivesExactlyOnTime) {
  startGame();
  const struct {
    const char* name;
    unsigned money;
  } cases[] = {{"a task's reward", 700}, {"a big jump", 9999000}, {"all spent", 0}, {"one shot", 299}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from 300 and waits for the counter to settle there, so the cases do
    // not depend on their order.
    record()->money = EncryptData(300);
    record()->dataChange();
    run(kGoldSettle);
    ASSERT_EQ(bar()->getGoldShown(), 300u);
    record()->money = EncryptData(c.money);
    record()->dataChange();
    // The record holds the new amount at once; the counter starts from what it showed.
    EXPECT_EQ(gold(), c.money);
    // No frame has run since the change, so the counter has not moved yet although the record has.
    EXPECT_EQ(bar()->getGoldShown(), 300u);
    EXPECT_TRUE(bar()->isGoldRolling());
    // The range lies between 300 and the target, whichever is larger: 299 to 300 for one shot, 300
    // to 700 for the reward. Overshooting on either side fails.
    const std::uint64_t low = c.money < 300 ? c.money : 300, high = c.money < 300 ? 300 : c.money;
    // Time is sampled once a frame, so the check below allows one frame more than the roll time.
    const float arrived = watchTheRoll(harness.get(), bar(), low, high, c.money, kGoldSettle);
    // However far, it arrives within the roll time, exactly, and stays.
    EXPECT_LE(arrived, GameBottomLayer::kGoldRollTime + engine::testing::Harness::kDefaultDt);
    EXPECT_EQ(bar()->getGoldShown(), c.money);
    EXPECT_FALSE(bar()->isGoldRolling());
  }
  // A big jump is on its way halfway through, not there at once nor at the end.
  record()->money = EncryptData(1000300);
  record()->dataChange();
  run(GameBottomLayer::kGoldRollTime / 2);
  // The last case left the counter at 299, so anything above 300 shows that it has moved.
  EXPECT_GT(bar()->getGoldShown(), 300u);
  EXPECT_LT(bar()->getGoldShown(), 1000300u);
}

TEST_F(BottomBarTest, AChangeDuringTheRollTurnsFromWhatTheCounterShows) {
  startGame();
  record()->addMoney(1000);  // 1300
  run(0.2f);
  const std::uint64_t seen = bar()->getGoldShown();
  // Fatal checks that the roll is really under way; outside this range the rest would test
  // nothing.
  ASSERT_GT(seen, 300u);
  ASSERT_LT(seen, 1300u);
  // Spent down to 100 before the counter got to 1300: it turns where it stands and rolls down.
  ASSERT_TRUE(record()->reduceMoney(1200));
  EXPECT_EQ(gold(), 100u);
  EXPECT_EQ(bar()->getGoldShown(), seen);
  // The upper bound is the amount seen at the change, so the counter may not run on towards 1300
  // first. The roll time counts from this change.
  const float arrived = watchTheRoll(harness.get(), bar(), 100, seen, 100, kGoldSettle);
  EXPECT_LE(arrived, GameBottomLayer::kGoldRollTime + engine::testing::Harness::kDefaultDt);
  EXPECT_EQ(bar()->getGoldText(), "0000100");
}

TEST_F(BottomBarTest, GoldDigitsFollowTheCoinsOfACatch) {
  startGame();
  scene->addFlyCoin(25, engine::Vec2(500, 300));
  // Flying coins are not counted at the start of the flight; the gold arrives later.
  EXPECT_EQ(bar()->getGoldText(), "0000300");
  // Covers both the flight and the roll that follows it.
  run(3.0f);
  EXPECT_EQ(gold(), 325u);
  EXPECT_EQ(bar()->getGoldText(), "0000325");
  // The catch also charges the power bar by its value: 25 of 5000 is 0.5 percent.
  EXPECT_FLOAT_EQ(bar()->getPowerBar()->getPercentage(), 25.f * 100.f / 5000.f);
}

TEST_F(BottomBarTest, PowerBarShowsTheChargeAsAPercentage) {
  startGame();
  struct Case {
    int power;
    float percent;
  };
  // 4999 is one short of full, so it shows 99.98 percent and must not load the super shot yet.
  const Case cases[] = {{0, 0.f}, {1, 0.02f}, {2500, 50.f}, {4999, 99.98f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.power);
    record()->powerValue = c.power;
    record()->dataChange();
    // No frame is run in between: unlike the gold counter, the power bar jumps to its value on the
    // refresh.
    EXPECT_NEAR(bar()->getPowerBar()->getPercentage(), c.percent, 1e-3);
    EXPECT_FALSE(bar()->isSuperShotLoaded());
  }
}

TEST_F(BottomBarTest, OwnedWeaponSheetsAreLoadedOnRefresh) {
  // The smallest sheet that will do: one frame of 4 by 4 points, unrotated.
  const std::string sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
      "<key>mark.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key>"
      "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>"
      "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n";
  // The sheets have to be in place before the scene starts, as the refresh on entering already
  // loads the owned ones.
  for (int kind = 0; kind < 4; ++kind)
    engine::FileUtils::instance()->addOverlayFile("weapon_" + std::to_string(kind) + ".plist", sheet);
  startGame();
  auto* frames = engine::SpriteFrameCache::instance();
  EXPECT_TRUE(frames->isSheetLoaded("weapon_0.plist"));
  // Sheets of kinds not owned stay unloaded until the purchase is announced.
  EXPECT_FALSE(frames->isSheetLoaded("weapon_1.plist"));
  own(1);
  EXPECT_TRUE(frames->isSheetLoaded("weapon_1.plist"));
  EXPECT_FALSE(frames->isSheetLoaded("weapon_2.plist"));
  EXPECT_TRUE(fanButton(bar(), 1)->isEnabled());
}

TEST_F(BottomBarTest, ButtonsSoundAsTheyArePressed) {
  startGame();
  harness->tap(kPlusButton);
  EXPECT_EQ(audio.countEffects("effect_button_in.mp3"), 1);
  harness->tap(kCannon);
  // The cannon has its own sound, different from that of the level buttons.
  EXPECT_EQ(audio.countEffects("effect_button_out.wav"), 1);
}

TEST_F(BottomBarTest, WithoutItsPicturesTheBarStillWorks) {
  // The hooks supply pictures for missing names. They are removed before the scene is built, so
  // the bar really has to do without.
  engine::TextureCache::instance()->setMissingTextureHook(nullptr);
  engine::SpriteFrameCache::instance()->setMissingFrameHook(nullptr);
  startGame();
  for (const char* frame : {"btn_gold_nor.png", "btn_weapon_exchange_nor.png", "gold_num_bg.png", "power_bg.png"})
    EXPECT_TRUE(logs.contains(std::string("GameBottomLayer: missing frame ") + frame)) << frame;
  EXPECT_TRUE(logs.contains("game_gold_num.png"));
  ASSERT_NE(bar()->getWeapon(), nullptr);
  EXPECT_EQ(bar()->getGoldText(), "0000300");
  // Firing and counting must not depend on any picture: the gold still drops and the text still
  // rolls to it.
  harness->tap(kField);
  EXPECT_EQ(gold(), 299u);
  run(kGoldSettle);
  EXPECT_EQ(bar()->getGoldText(), "0000299");
  record()->powerValue = GameBottomLayer::kFullPower;
  record()->dataChange();
  // At exactly full power the super shot loads, also without pictures.
  EXPECT_TRUE(bar()->isSuperShotLoaded());
}

}  // namespace
}  // namespace bottomtest
