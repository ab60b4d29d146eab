// The main menu: which buttons exist and where, per host answer; Start with and without the
// tutorial; the log-on bonus; the Back key; ripples on touch; the birds' rhythm.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/LoadingScene.h"
#include "engine/input/Touch.h"
#include "engine/platform/Device.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "field/AnimalItem.h"
#include "leaderboard/LeaderBoardLayer.h"
#include "panels/AchieveListLayer.h"
#include "panels/QuitLayer.h"
#include "panels/SettingLayer.h"
#include "services/PgeRippleSprite.h"
#include "store/StoreLayer.h"
#include "tests/support/FrontEndTest.h"
#include "ui/PromptLayer.h"

namespace {

using MenuTest = frontendtest::FrontEndTest;

// Screen width that the expected x positions are worked out from; with kEdge the side margin is
// 0.080078125 * 800 = 64.0625 points.
constexpr float W = 800.f;
constexpr float kEdge = 0.080078125f;

// Collects the indexes whose getButton is not null, in rising order, so a test can compare the
// result with a plain sorted list. A button the host did not ask for has to be null here, not
// merely hidden.
std::vector<int> shownButtons(MenuLayer* menu) {
  std::vector<int> shown;
  for (int i = 0; i < MenuLayer::kButtonCount; ++i)
    if (menu->getButton(i)) shown.push_back(i);
  return shown;
}

// With no host answer set, five buttons remain, and the row is spaced for five rather than leaving
// gaps for the absent ones.
TEST_F(MenuTest, WithEveryHostQueryFalseOnlyTheFiveFixedButtonsExistAndTheRowClosesUp) {
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(shownButtons(menu), (std::vector<int>{0, 1, 2, 3, 4}));
  // The right edge is 800 - 64.0625 = 735.9375. The pitch is W / 5 = 160, so buttons 2, 3 and 4
  // are expected at 415.94, 575.94 and 735.94. Buttons 0 and 1 stand outside this row, at the
  // centre and at the left margin.
  const float right = W - kEdge * W;
  EXPECT_NEAR(menu->getButton(2)->getPositionX(), right - 2 * W / 5, 0.01f);  // help first
  EXPECT_NEAR(menu->getButton(3)->getPositionX(), right - W / 5, 0.01f);
  EXPECT_NEAR(menu->getButton(4)->getPositionX(), right, 0.01f);
  EXPECT_NEAR(menu->getButton(0)->getPositionX(), W / 2, 0.01f);
  EXPECT_NEAR(menu->getButton(1)->getPositionX(), kEdge * W, 0.01f);
  const float barHeight = menu->getBottomBar()->getContentSize().height;
  EXPECT_FLOAT_EQ(menu->getButton(3)->getPositionY(), 2 * barHeight);
  EXPECT_FLOAT_EQ(menu->getMainMenu()->getPositionY(), -barHeight);
  EXPECT_EQ(menu->getFreeGoldMenu(), nullptr);
}

// Checks that the pitch is the width divided by the number of shown buttons, so an added button
// tightens the row while the last one stays on the right edge.
TEST_F(MenuTest, EachHostAnswerAddsItsButtonAndTheRowKeepsItsRightEdge) {
  const struct {
    std::vector<std::string> on;
    std::vector<int> shown;
  } cases[] = {
      {{"isShowMoreGame"}, {0, 1, 2, 3, 4, 5}},
      {{"isShowShare", "isShowAboutUs"}, {0, 1, 2, 3, 4, 6, 8}},
      {{"isShowMoreGame", "isShowShare", "isShowLeaderboard", "isShowAboutUs", "isShowSwitchUser"},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    // The answers of the previous case are wiped and the new ones set before the menu is opened,
    // because the buttons are expected to be there as soon as openMenu returns.
    platform.answers.clear();
    for (const auto& q : c.on) platform.answers[q] = true;
    MenuLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(shownButtons(menu), c.shown);
    const int n = static_cast<int>(c.shown.size());
    // Rank is the place among the shown buttons, not the button index. Ranks 0 and 1 are buttons 0
    // and 1, which do not belong to the row, so the loop starts at 2.
    for (int rank = 2; rank < n; ++rank) {
      // With n = 6 the pitch is 133.33: rank 2 lies three steps left of the edge, at 335.94, and
      // rank 5 lies on it, at 735.94. With n = 10 the pitch is 80 and rank 2 moves out to 175.94.
      const float x = W - kEdge * W - static_cast<float>(n - 1 - rank) * W / static_cast<float>(n);
      EXPECT_NEAR(menu->getButton(c.shown[rank])->getPositionX(), x, 0.01f) << "button " << c.shown[rank];
    }
  }
}

TEST_F(MenuTest, TheBannerGrowsInAfterCreationAndTheBarRises) {
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  // Read before any run(), while the grow-in has not begun; one second later the growth and the
  // rise of the bar must both be complete.
  EXPECT_FLOAT_EQ(menu->getButton(0)->getScale(), 0.f);
  run(1.f);
  EXPECT_FLOAT_EQ(menu->getButton(0)->getScale(), 1.f);
  EXPECT_FLOAT_EQ(menu->getBottomBar()->getPositionY(), menu->getBottomBar()->getContentSize().height);
  // English: the title picture grows to the title scale.
  engine::Node* title = menu->getChildByTag(MenuLayer::kTitleTag);
  ASSERT_NE(title, nullptr);
  EXPECT_FLOAT_EQ(title->getScale(), 1.f);
}

TEST_F(MenuTest, TheChineseTitleIsFourBubblesAtTheirScales) {
  // The language has to be set before openMenu, since the menu picks its title when it is built.
  engine::Device::setLanguage(engine::Language::Chinese);
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  run(1.f);
  // The single title picture and the four bubbles exclude each other, so the picture's tag must
  // find nothing here.
  EXPECT_EQ(menu->getChildByTag(MenuLayer::kTitleTag), nullptr);
  const float scales[4] = {0.95f, 0.75f, 0.8f, 0.7f};
  for (int i = 0; i < 4; ++i) {
    engine::Node* bubble = menu->getChildByTag(MenuLayer::kBubbleTagBase + i);
    ASSERT_NE(bubble, nullptr);
    EXPECT_FLOAT_EQ(bubble->getScale(), scales[i]);
  }
  // 0.45 * 800 puts the first bubble at x = 360.
  EXPECT_FLOAT_EQ(menu->getChildByTag(MenuLayer::kBubbleTagBase)->getPositionX(), 0.45f * W);
}

TEST_F(MenuTest, StartPlaysTheTutorialOnAFirstInstallAndTheGameOnMapTwoAfterwards) {
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  GameData* record = GameData::shareData();
  ASSERT_TRUE(record->needTutorial);
  menu->startGameCallback(nullptr);
  // Starting the tutorial also clears the flag, which is what sends the second Start below to the
  // game.
  EXPECT_FALSE(record->needTutorial);
  // The loading scene is read from the director as the pending scene, so no frame has to run; its
  // layer knows which scene will follow the loading.
  auto* loading = dynamic_cast<LoadingScene*>(engine::Director::instance()->getNextScene());
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getLayer()->getNextScene(), SCENE_TUTORIAL);

  menu = openMenu();
  ASSERT_NE(menu, nullptr);
  // Set to a value other than 2, so the check below proves that Start itself chose the map.
  record->mapIndex = 0;
  menu->startGameCallback(nullptr);
  loading = dynamic_cast<LoadingScene*>(engine::Director::instance()->getNextScene());
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getLayer()->getNextScene(), SCENE_GAME);
  EXPECT_EQ(record->mapIndex, 2);
  // One button sound for each of the two starts; the count runs on across both menus.
  EXPECT_EQ(audio.countEffects("effect_button_in.mp3"), 2);
}

TEST_F(MenuTest, HelpPlaysTheTutorialAndComesBackToTheMenu) {
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  // A different origin is planted first, so finding SCENE_MENU afterwards shows that the help
  // callback wrote it.
  GameLogic::sharedGameLogic()->setOriginScene(SCENE_GAME);
  menu->aidCallback(nullptr);
  EXPECT_EQ(GameLogic::sharedGameLogic()->getOriginScene(), SCENE_MENU);
  auto* loading = dynamic_cast<LoadingScene*>(engine::Director::instance()->getNextScene());
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getLayer()->getNextScene(), SCENE_TUTORIAL);
}

TEST_F(MenuTest, TheLogOnBonusIsPaidHalfASecondInAndPromptedOnlyUpTo2000Gold) {
  const struct {
    unsigned gold;
    bool prompt;
  } cases[] = {{300, true}, {2000, false}};
  // Both cases share one record, so gold, log-on days and last day are all reset before each menu
  // opens; otherwise the first payment would stop the second.
  for (const auto& c : cases) {
    GameData* record = GameData::shareData();
    record->money = EncryptData(c.gold);
    record->logOnDays = 0;
    // 86400000 is the number of milliseconds in a day, so the quotient is the day number on which
    // the harness clock starts. One less makes the last log-on yesterday, which earns the bonus.
    record->lastLogOnDay = static_cast<int>(engine::testing::Harness::kDefaultStartMs / 86400000) - 1;
    MenuLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The two runs straddle the half second: at 0.45 s the gold is unchanged, at 0.55 s it has
    // been paid.
    run(0.45f);
    EXPECT_EQ(record->money.getValue(), c.gold);
    run(0.1f);
    // 300 becomes 400 and is prompted; 2000 becomes 2100 and is not. A player who held exactly
    // 2000 before the bonus therefore gets the gold without a prompt.
    EXPECT_EQ(record->money.getValue(), c.gold + 100) << c.gold;
    run(0.3f);
    PromptLayer* prompt = nullptr;
    // The prompt is looked for among the children of the running scene, not of the menu, after a
    // further 0.3 s for it to appear.
    for (engine::Node* child : running()->getChildren())
      if (auto* p = dynamic_cast<PromptLayer*>(child)) prompt = p;
    EXPECT_EQ(prompt != nullptr, c.prompt) << c.gold;
    if (prompt) {
      EXPECT_EQ(prompt->getType(), PROMPT_TOUCH);
      EXPECT_EQ(prompt->getLabel()->getString(), "bonus 100");
    }
  }
}

TEST_F(MenuTest, NoBonusTheSameDay) {
  GameData* record = GameData::shareData();
  // The last log-on is the day the harness clock starts, so no day has passed and one second, well
  // beyond the half second of the payment, must leave the gold alone.
  record->lastLogOnDay = static_cast<int>(engine::testing::Harness::kDefaultStartMs / 86400000);
  const unsigned gold = record->money.getValue();
  openMenu();
  run(1.f);
  EXPECT_EQ(record->money.getValue(), gold);
}

TEST_F(MenuTest, BackWithNothingOpenShowsTheQuitPanelAndBackAgainClosesIt) {
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  run(1.f);
  harness->pressBack();
  auto* quit = dynamic_cast<QuitLayer*>(openPanel());
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->getZOrder(), MenuLayer::kQuitZOrder);
  run(1.f);
  EXPECT_FLOAT_EQ(menu->getButton(0)->getScale(), 0.f);  // the banner is hidden
  harness->pressBack();
  // The second Back starts the closing and no more: the panel is already quitting but still in the
  // scene, and it is gone once the next run has let the closing finish.
  EXPECT_TRUE(quit->isQuitting());
  run(1.f);
  EXPECT_EQ(openPanel(), nullptr);
  EXPECT_FLOAT_EQ(menu->getButton(0)->getScale(), 1.f);  // and back
}

TEST_F(MenuTest, BackWithAPanelOpenClosesThatPanelOnly) {
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  menu->settingCallback(nullptr);
  auto* settings = dynamic_cast<SettingLayer*>(openPanel());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->getZOrder(), MenuLayer::kPanelZOrder);
  run(1.f);
  harness->pressBack();
  EXPECT_TRUE(settings->isQuitting());
  run(1.f);
  // No panel at all is left, which also shows that the one Back press did not go on to open the
  // quit panel.
  EXPECT_EQ(openPanel(), nullptr);
  EXPECT_FLOAT_EQ(menu->getButton(0)->getScale(), 1.f);
}

TEST_F(MenuTest, TheAboutPanelOpensOverTheBanner) {
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  run(1.f);
  menu->aboutUsCallback(nullptr);
  ASSERT_NE(openPanel(), nullptr);
  run(1.f);
  // Unlike the store and quit panels, which shrink the banner to scale 0, this one leaves it at
  // full size.
  EXPECT_FLOAT_EQ(menu->getButton(0)->getScale(), 1.f);
}

TEST_F(MenuTest, TheStoreAndAchievementButtonsOpenTheirPanels) {
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  run(1.f);
  menu->storeCallback(nullptr);
  auto* store = dynamic_cast<StoreLayer*>(openPanel());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getZOrder(), MenuLayer::kPanelZOrder);
  run(1.f);
  EXPECT_FLOAT_EQ(menu->getButton(0)->getScale(), 0.f);  // the banner makes way
  harness->pressBack();
  run(1.f);
  // The store has to be gone before the next button is tried, so that the panel found afterwards
  // can be only the achievement list.
  EXPECT_EQ(openPanel(), nullptr);
  EXPECT_FLOAT_EQ(menu->getButton(0)->getScale(), 1.f);

  menu->achieveCallback(nullptr);
  auto* achievements = dynamic_cast<AchieveListLayer*>(openPanel());
  ASSERT_NE(achievements, nullptr);
  run(1.f);
  harness->pressBack();
  run(1.f);
  EXPECT_EQ(openPanel(), nullptr);
}

TEST_F(MenuTest, TheLeaderboardButtonOpensTheLeaderboard) {
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  run(1.f);
  menu->leaderboardCallback(nullptr);
  auto* board = dynamic_cast<LeaderBoardLayer*>(openPanel());
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->getZOrder(), MenuLayer::kPanelZOrder);
  // Back comes with no run() after the opening, so the panel is closed early in its pop-in, and
  // the banner must still return to full scale.
  harness->pressBack();
  run(1.f);
  EXPECT_EQ(openPanel(), nullptr);
  EXPECT_FLOAT_EQ(menu->getButton(0)->getScale(), 1.f);
}

TEST_F(MenuTest, WithRipplesOffTheWaterIsStillAndNoTouchIsClaimed) {
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->getRippleBackground(), nullptr);
  ASSERT_NE(dynamic_cast<engine::Sprite*>(menu->getBackground()), nullptr);
  engine::RefPtr<engine::Touch> touch(engine::Touch::create(1, engine::Vec2(400, 300)));
  // An unclaimed touch is free to go on to whatever lies behind the menu.
  EXPECT_FALSE(menu->touchBegan(touch.get()));
}

// Calls the touch handlers directly, so the time limit is tested apart from the order in which
// touches are dispatched.
TEST_F(MenuTest, WithRipplesOnATouchRipplesAtMostEvery300Milliseconds) {
  platform.answers["isShowWave"] = true;
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  PgeRippleSprite* water = menu->getRippleBackground();
  ASSERT_NE(water, nullptr);
  engine::RefPtr<engine::Touch> touch(engine::Touch::create(1, engine::Vec2(400, 300)));
  EXPECT_TRUE(menu->touchBegan(touch.get()));
  ASSERT_EQ(water->getRippleList().size(), 1u);
  EXPECT_EQ(water->getRippleList().back().center, engine::Vec2(400, 300));
  EXPECT_EQ(water->getRippleList().back().ripple_type, RIPPLE_TYPE_WATER);
  run(0.2f);
  EXPECT_FALSE(menu->touchBegan(touch.get()));  // too soon: not claimed
  run(0.2f);
  // 0.4 s after the first ripple but 0.2 s after the refused touch, so a refusal must not restart
  // the 300 ms wait. A move makes ripples as well as a press.
  menu->touchMoved(touch.get());
  EXPECT_GE(water->getRippleList().size(), 2u);
}

// The layer takes touches at priority -128 and swallows the ones it claims (those that ripple), so a
// ripple touch reaches nothing under the menu; its buttons, registered after it, still come first.
TEST_F(MenuTest, TheLayerClaimsRippleTouchesAtPriorityMinus128SwallowingAndItsButtonsComeFirst) {
  platform.answers["isShowWave"] = true;
  GameData::shareData()->money = EncryptData(5000);  // no log-on prompt over the menu
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->getTouchPriority(), -128);
  EXPECT_TRUE(menu->isSwallowsTouches());
  EXPECT_EQ(menu->getTouchMode(), engine::TouchMode::OneByOne);
  // Lower priority numbers are served first, so at -1 this counter sees just the touches that the
  // menu at -128 lets through.
  auto* below = shelltest::TouchCounter::create(-1);  // anything at a later priority, as a skill button
  running()->addChild(below);
  run(1.f);
  PgeRippleSprite* water = menu->getRippleBackground();
  ASSERT_NE(water, nullptr);
  // Ripples are counted as differences from a baseline, so the checks do not depend on what the
  // list held before.
  const std::size_t ripples = water->getRippleList().size();
  harness->tap(400, 300);  // the water: a ripple, swallowed
  EXPECT_EQ(water->getRippleList().size(), ripples + 1);
  EXPECT_EQ(below->began, 0);
  harness->tap(400, 300);  // too soon for another ripple: not claimed, so it goes on
  EXPECT_EQ(water->getRippleList().size(), ripples + 1);
  EXPECT_EQ(below->began, 1);

  // This wait outlasts the 300 ms limit. Without it, a missing ripple under the button could come
  // from the limit instead of from the button taking the touch.
  run(0.5f);
  engine::MenuItem* store = menu->getButton(1);
  ASSERT_NE(store, nullptr);
  // The button's position is relative to its parent, while a tap needs world coordinates.
  const engine::Vec2 at = store->getParent()->convertToWorldSpace(store->getPosition());
  const std::size_t before = water->getRippleList().size();
  harness->tap(at.x, at.y);
  EXPECT_NE(dynamic_cast<StoreLayer*>(openPanel()), nullptr) << "the button took the tap";
  EXPECT_EQ(water->getRippleList().size(), before) << "no ripple under a button";
  EXPECT_EQ(below->began, 1);
}

// The title bubbles (at -128 too, registered after the layer, not swallowing) are offered a touch
// first and still follow the finger, and the water under them still ripples.
TEST_F(MenuTest, ATitleBubbleFollowsTheFingerOverTheRipplingLayer) {
  engine::Device::setLanguage(engine::Language::Chinese);
  platform.answers["isShowWave"] = true;
  GameData::shareData()->money = EncryptData(5000);  // no log-on prompt over the menu
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  run(1.f);
  engine::Node* bubble = menu->getChildByTag(MenuLayer::kBubbleTagBase);
  ASSERT_NE(bubble, nullptr);
  // Taken after the opening second, when the bubble has settled; the spring back at the end has to
  // reach this exact point.
  const engine::Vec2 home = bubble->getPosition();
  PgeRippleSprite* water = menu->getRippleBackground();
  ASSERT_NE(water, nullptr);
  const std::size_t ripples = water->getRippleList().size();
  harness->touchDown(home.x, home.y);
  // The finger is on the bubble, yet the water gains a ripple: the bubble takes the touch without
  // swallowing it.
  EXPECT_EQ(water->getRippleList().size(), ripples + 1);
  // Pulls the finger 60 points away in four steps, with frames between them because the bubble
  // trails behind it. The check therefore asks for just over 10 points of movement, not the full
  // 60.
  for (int i = 1; i <= 4; ++i) {
    harness->touchMove(home.x + 15.f * i, home.y);
    run(0.1f);
  }
  EXPECT_GT(bubble->getPositionX(), home.x + 10.f) << "the bubble follows the finger";
  harness->touchUp(home.x + 60.f, home.y);
  run(1.f);
  EXPECT_EQ(bubble->getPosition(), home);
}

TEST_F(MenuTest, TheTimerRipplesEveryThreeSeconds) {
  platform.answers["isShowWave"] = true;
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  PgeRippleSprite* water = menu->getRippleBackground();
  ASSERT_NE(water, nullptr);
  run(2.9f);
  // Nothing touches the water in this test, so the list stays empty until the timer fires between
  // 2.9 s and 3.1 s.
  EXPECT_TRUE(water->getRippleList().empty());
  run(0.2f);
  ASSERT_FALSE(water->getRippleList().empty());
  // The timer's ripple starts at mid-width and 0.3 of the height: (400, 144).
  EXPECT_EQ(water->getRippleList().front().center, engine::Vec2(400, 0.3f * 480));
}

TEST_F(MenuTest, TheFlocksStartInTheirRhythmAndFlyAgainEvery18Seconds) {
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->getMovingBirds().empty());
  run(0.05f);
  EXPECT_EQ(menu->getMovingBirds().size(), 1u);
  run(2.5f);  // flock 1 all out, flock 2 from 2 s
  // At 2.55 s the five birds of the first flock are flying and the first bird of the second has
  // joined them.
  EXPECT_EQ(menu->getMovingBirds().size(), 5u + 1u);
  run(5.f);
  EXPECT_EQ(menu->getMovingBirds().size(), 13u);
  // A count alone would not show movement, so one bird's position is kept and compared a second
  // later.
  const engine::Vec2 before = menu->getChildByTag(65312)->getPosition();
  run(1.f);
  EXPECT_NE(menu->getChildByTag(65312)->getPosition(), before);
  // 0.05 + 2.5 + 5 + 1 = 8.55 s have run, so this brings the total to 18.01 s, just past the
  // restart. At most one bird may be moving by then: the first of the new round.
  run(18.f - 8.55f + 0.01f);
  EXPECT_LE(menu->getMovingBirds().size(), 1u);  // emptied and started again
  run(8.f);
  EXPECT_EQ(menu->getMovingBirds().size(), 13u);
  // Counts the bird nodes after the second round has filled up. If each round made new birds and
  // kept the old ones, there would be 26.
  int birds = 0;
  for (engine::Node* child : menu->getChildren()) birds += dynamic_cast<AnimalItem*>(child) ? 1 : 0;
  EXPECT_EQ(birds, 13);  // the same birds fly again
}

TEST_F(MenuTest, WallAdvertsAddTheFreeGoldButtonThatOpensTheRatePanel) {
  platform.answers["isShowWallAd"] = true;
  MenuLayer* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->getFreeGoldMenu(), nullptr);
  ASSERT_EQ(menu->getFreeGoldMenu()->getChildrenCount(), 1u);
  auto* gold = dynamic_cast<engine::MenuItem*>(menu->getFreeGoldMenu()->getChildren().at(0));
  ASSERT_NE(gold, nullptr);
  // Runs the item's callback directly, with no touch, so the test does not depend on where the
  // button stands.
  gold->activate();
  EXPECT_NE(openPanel(), nullptr);
}

}  // namespace
