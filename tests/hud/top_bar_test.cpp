// The top bar in the running game scene: layout, level and experience, the level-up, the level
// titles, timer gold, the props button and the skill panel, sliding, the advert area.
#include <algorithm>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "app/GameScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "hud/GameTopLayer.h"
#include "hud/SkillButton.h"
#include "panels/ShowPrtScreenLayer.h"
#include "record/GameData.h"
#include "tasks/TaskLayer.h"
#include "ui/PromptLayer.h"

namespace hudtest {
namespace {

// Returns the first prompt in child order, or null when no scene runs or none is shown. Several
// prompts can be up at once, so a test that wants the newest one must first let the older ones go
// away.
PromptLayer* shownPrompt() {
  engine::Scene* running = engine::Director::instance()->getRunningScene();
  if (!running) return nullptr;
  for (engine::Node* child : running->getChildren())
    if (auto* prompt = dynamic_cast<PromptLayer*>(child)) return prompt;
  return nullptr;
}

// Counts the direct children of the running scene only. Unlike shownPrompt() it needs a running
// scene, so call it after startHud().
int promptCount() {
  int n = 0;
  for (engine::Node* child : engine::Director::instance()->getRunningScene()->getChildren())
    if (dynamic_cast<PromptLayer*>(child)) ++n;
  return n;
}

// Recognises the title by frame identity: the sprite has to show the very frame object that the
// cache returns for this name. Only direct children of the background are looked at, and an absent
// frame or background gives false.
bool promptHasTitle(PromptLayer* prompt, const char* frameName) {
  engine::SpriteFrame* wanted = engine::SpriteFrameCache::instance()->getSpriteFrame(frameName);
  engine::Sprite* background = prompt->getBackground();
  if (!wanted || !background) return false;
  for (engine::Node* child : background->getChildren()) {
    auto* sprite = dynamic_cast<engine::Sprite*>(child);
    if (sprite && sprite->getDisplayFrame() == wanted) return true;
  }
  return false;
}

// Compares addresses and never follows the pointer, so it asks only whether the record still holds
// this entry.
bool isListener(DataChangeListener* l) {
  const auto& list = GameData::shareData()->listeners;
  return std::find(list.begin(), list.end(), l) != list.end();
}

using TopBarTest = HudTest;

TEST_F(TopBarTest, BuildsButtonsPanelBadgeAndClockWhereTheyBelong) {
  startHud();
  GameTopLayer* bar = top();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getPosition(), engine::Vec2(0, 0));

  engine::Node* camera = bar->getTopMenu()->getChildByTag(GameTopLayer::kCameraTag);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->getPosition(), kCameraButton);
  ASSERT_NE(bar->getPropButton(), nullptr);
  EXPECT_EQ(bar->getPropButton()->getPosition(), kPropButton);

  // The panel starts folded flat at scale 0 and lies at depth -2, one step behind the skill
  // buttons at -1. Both are therefore behind the bar's children at depth 0 or more.
  engine::Node* panel = bar->getChildByTag(GameTopLayer::kPanelTag);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getZOrder(), -2);
  EXPECT_FLOAT_EQ(panel->getScaleY(), 0.f);
  ASSERT_EQ(bar->getSkillButtons().size(), 5u);
  // The buttons hang under the props button in steps of 50, the first 50 below it and the fifth
  // 250 below. They keep these places while folded, so opening the panel only has to change their
  // scale.
  for (int kind = 0; kind < 5; ++kind) {
    SCOPED_TRACE(kind);
    SkillButton* b = skill(kind);
    EXPECT_EQ(b->getKind(), kind);
    EXPECT_EQ(b->getParent(), bar);
    EXPECT_EQ(b->getZOrder(), -1);
    EXPECT_FLOAT_EQ(b->getScaleX(), 0.f);
    EXPECT_FLOAT_EQ(b->getPositionX(), kPropButton.x);
    EXPECT_FLOAT_EQ(b->getPositionY(), kPropButton.y - static_cast<float>(kind + 1) * 50.f);
  }

  // The badge is placed by fractions of the 800 by 480 layout, here x 48 and y 437.5.
  engine::Sprite* badge = bar->getTitleCircle();
  EXPECT_FLOAT_EQ(badge->getPositionX(), 0.06f * 800);
  EXPECT_FLOAT_EQ(badge->getPositionY(), 0.9114583f * 480);
  EXPECT_EQ(bar->getLevelLabel()->getParent(), badge);
  EXPECT_EQ(bar->getExpBar()->getParent(), badge);
  EXPECT_EQ(bar->getLevelLabel()->getString(), "01");
  EXPECT_EQ(bar->getTitleLabel()->getString(), "title 0");

  engine::Node* clock = bar->getChildByTag(GameTopLayer::kClockTag);
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(bar->getTimerLabel()->getString(), "60");
  // A new player holds 300 gold: no timer gold.
  EXPECT_FALSE(clock->isVisible());
  EXPECT_FALSE(bar->isTimerActive());
  // The scene shows the banner, the bar hides it once it is on screen.
  EXPECT_EQ(hudHost.bannerCalls(), (std::vector<bool>{true, false}));
  EXPECT_TRUE(isListener(bar));
}

// Sets level and experience directly in the record, then lets a single dataChange() decide on the
// level-up, so each row is independent of the one before.
TEST_F(TopBarTest, LevelUpHappensExactlyAtTheThresholdAndStopsAtNinetyNine) {
  struct Case {
    int level, exp;
    bool levelsUp;
    int levelAfter;
    const char* badge;
  };
  // The rows lie around the threshold of 200 * level * level + 500, such as 699 and 700 at level
  // 1. At level 99 a full bar still empties the experience, gives the 20 nets and shows the
  // prompt, but the level stays at 99.
  const Case cases[] = {
      {1, 699, false, 1, "01"},       {1, 700, true, 2, "02"},       {2, 1299, false, 2, "02"},
      {2, 1300, true, 3, "03"},       {10, 20500, true, 11, "11"},   {98, 1921300, true, 99, "99"},
      {99, 1960699, false, 99, "99"}, {99, 1960700, true, 99, "99"}, {1, 5000, true, 2, "02"},
  };
  startHud();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " exp " << c.exp);
    run(4.f);  // earlier prompts go away
    GameData* rec = record();
    rec->level = c.level;
    rec->exp = c.exp;
    // Nets and prompts are counted before dataChange(), because the level-up happens inside that
    // call and its effects are checked without running any frames in between.
    const std::size_t netsBefore = nets();
    const int prompts = promptCount();
    rec->dataChange();
    EXPECT_EQ(rec->level, c.levelAfter);
    EXPECT_EQ(top()->getLevelLabel()->getString(), c.badge);
    if (c.levelsUp) {
      EXPECT_EQ(rec->exp, 0);  // experience above the threshold is dropped
      EXPECT_EQ(nets(), netsBefore + 20);
      ASSERT_EQ(promptCount(), prompts + 1);
      PromptLayer* prompt = shownPrompt();
      ASSERT_NE(prompt, nullptr);
      EXPECT_EQ(prompt->getType(), PROMPT_TIMED);
      EXPECT_EQ(prompt->getLabel()->getString(), "Level " + std::to_string(c.levelAfter) + " reached!");
      EXPECT_TRUE(promptHasTitle(prompt, "titile_levelup_en.png"));
    } else {
      // Without a level-up the experience has to survive the change untouched, otherwise progress
      // towards the next level would be lost.
      EXPECT_EQ(rec->exp, c.exp);
      EXPECT_EQ(nets(), netsBefore);
      EXPECT_EQ(promptCount(), prompts);
    }
  }
  // Six rows of the table level up, including the one at level 99, so this bound has to follow
  // when rows are added or removed.
  EXPECT_GE(audio.countEffects("effect_levelup.mp3"), 6);
}

// A million experience is far more than the 700 of level 1 and the 1300 of level 2 together. The
// threshold is still tested once per change and the surplus is dropped, so a second dataChange()
// would find 0 experience and level 2.
TEST_F(TopBarTest, OneChangeGainsAtMostOneLevel) {
  startHud();
  record()->level = 1;
  record()->exp = 1000000;
  record()->dataChange();
  EXPECT_EQ(record()->level, 2);
  EXPECT_EQ(record()->exp, 0);
}

// The title number is the level divided by 8, rounded down: 7 gives 0, 8 gives 1, 95 gives 11 and
// 99 gives 12. Experience is set to 0 so that no level-up moves the level before the title is
// read.
TEST_F(TopBarTest, TitlesFollowTheLevelInStepsOfEight) {
  const std::pair<int, const char*> cases[] = {{1, "title 0"},  {7, "title 0"},   {8, "title 1"},   {15, "title 1"},
                                               {16, "title 2"}, {95, "title 11"}, {96, "title 12"}, {99, "title 12"}};
  startHud();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    record()->level = c.first;
    record()->exp = 0;
    record()->dataChange();
    EXPECT_EQ(top()->getTitleLabel()->getString(), c.second);
  }
}

TEST_F(TopBarTest, TheBarFillsOnePercentAtATimeUpToTheTrueRatio) {
  struct Case {
    int exp;
    int percent;
  };
  // Level 1 needs 700: 350 is 50 %, 7 is 1 %, 8 rounds up to 2 %, nothing still shows 1 %.
  for (const Case& c : {Case{350, 50}, Case{7, 1}, Case{8, 2}, Case{0, 1}}) {
    SCOPED_TRACE(c.exp);
    // The experience has to be in the record before startHud(), since the fill towards it begins
    // when the bar is built.
    record()->exp = c.exp;
    startHud();
    EXPECT_TRUE(top()->isExpFilling());
    // Long enough for the longest fill here, 50 steps of one percent.
    run(3.f);
    EXPECT_FALSE(top()->isExpFilling());
    EXPECT_EQ(top()->getExpFillPercent(), c.percent);
    EXPECT_FLOAT_EQ(top()->getExpBar()->getPercentage(), static_cast<float>(c.percent));
    // Once the fill is over the bar shows the record's true share.
    record()->dataChange();
    // Dividing by 7 gives the percentage of 700. For 8 experience the fill stopped at 2 and the
    // bar now shows about 1.14; for 0 it stopped at 1 and now shows 0.
    EXPECT_NEAR(top()->getExpBar()->getPercentage(), c.exp / 7.f, 1e-3);
    // Another scene takes over before the shared game scene is released, and the pointer is
    // cleared because it would dangle. The next round then builds a new bar whose fill starts
    // again.
    harness->runScene(engine::Scene::create());
    run(0.1f);
    GameScene::releaseScene();
    scene = nullptr;
    run(0.1f);
  }
}

// Starts from the 300 gold of a new player. The limit is strict: 200 gold keeps the clock still,
// 199 starts it.
TEST_F(TopBarTest, TimerGoldRunsBelowTwoHundredAndPaysSixEveryMinute) {
  startHud();
  GameTopLayer* bar = top();
  engine::Node* clock = bar->getChildByTag(GameTopLayer::kClockTag);
  // 200 gold: hidden and standing still.
  ASSERT_TRUE(record()->reduceMoney(100));
  EXPECT_FALSE(bar->isTimerActive());
  run(5.f);
  EXPECT_EQ(bar->getTimerSeconds(), 60);
  // 199 gold: counts.
  ASSERT_TRUE(record()->reduceMoney(1));
  EXPECT_TRUE(bar->isTimerActive());
  EXPECT_TRUE(clock->isVisible());
  // The clock ticks on its own second; wait for its first tick, then 58 more.
  ASSERT_TRUE(runUntilTimerShows(59));
  // The half second keeps the reading between two ticks: 58 ticks take the clock from 59 to 1.
  run(58.5f);
  EXPECT_EQ(bar->getTimerSeconds(), 1);
  EXPECT_EQ(bar->getTimerLabel()->getString(), "01");
  EXPECT_EQ(flyingCoins(), 0);
  // The 59th tick ends the minute, which sends the coin off and puts the clock back to 60 at once.
  // The gold itself is added only when the coin lands.
  run(1.f);
  EXPECT_EQ(flyingCoins(), 1);
  EXPECT_EQ(bar->getTimerSeconds(), 60);
  EXPECT_EQ(bar->getTimerLabel()->getString(), "60");
  run(5.f);  // the coin arrives
  // 199 plus 6 is 205, which is no longer below 200, so the payment also hides and stops the
  // clock.
  EXPECT_EQ(gold(), 205u);
  EXPECT_FALSE(clock->isVisible());
  EXPECT_FALSE(bar->isTimerActive());
}

TEST_F(TopBarTest, ThePausedClockGoesOnFromWhereItStood) {
  startHud();
  GameTopLayer* bar = top();
  ASSERT_TRUE(record()->reduceMoney(101));  // 199
  ASSERT_TRUE(runUntilTimerShows(59));
  // Nine ticks fall into 9.5 s, so 59 becomes 50.
  run(9.5f);
  EXPECT_EQ(bar->getTimerSeconds(), 50);
  record()->addMoney(1);  // 200
  // At 200 gold the clock stands for 20 s and must neither count on nor return to 60. Back at 199
  // gold, three more seconds take it from 50 to 47.
  run(20.f);
  EXPECT_EQ(bar->getTimerSeconds(), 50);
  ASSERT_TRUE(record()->reduceMoney(1));
  run(3.f);
  EXPECT_EQ(bar->getTimerSeconds(), 47);
  EXPECT_EQ(bar->getTimerLabel()->getString(), "47");
}

TEST_F(TopBarTest, TimerGoldFliesTwoCoinsWhileGoldIsDoubled) {
  startHud();
  ASSERT_TRUE(record()->reduceMoney(101));
  record()->coinMultiplier = 2;
  ASSERT_TRUE(runUntilTimerShows(59));
  // 59 ticks from 59 reach the end of the minute, and the half second left over is short enough to
  // find both coins still in the air.
  run(59.5f);
  EXPECT_EQ(top()->getTimerSeconds(), 60);
  EXPECT_EQ(flyingCoins(), 2);
}

TEST_F(TopBarTest, PropsButtonOpensThePanelAndIgnoresPressesWhileItTurns) {
  startHud();
  GameTopLayer* bar = top();
  engine::Node* panel = bar->getChildByTag(GameTopLayer::kPanelTag);
  harness->tap(kPropButton);
  EXPECT_TRUE(bar->isPropPanelOpen());
  EXPECT_TRUE(bar->isPropBusy());
  // Halfway through the turn a press still gives its click, hence two sounds, but it must not
  // toggle the panel. Otherwise the closing would start on top of an unfinished opening.
  run(0.5f);
  harness->tap(kPropButton);  // only clicks
  EXPECT_TRUE(bar->isPropPanelOpen());
  EXPECT_EQ(audio.countEffects("effect_button_in.mp3"), 2);
  run(0.4f);
  EXPECT_FALSE(bar->isPropBusy());
  EXPECT_FLOAT_EQ(panel->getScaleY(), 1.f);
  for (int kind = 0; kind < 5; ++kind) EXPECT_FLOAT_EQ(skill(kind)->getScaleX(), 1.f) << kind;
  EXPECT_FLOAT_EQ(bar->getPropButton()->getRotation(), 180.f);

  harness->tap(kPropButton);
  EXPECT_FALSE(bar->isPropPanelOpen());
  run(1.1f);
  EXPECT_FLOAT_EQ(panel->getScaleY(), 0.f);
  for (int kind = 0; kind < 5; ++kind) EXPECT_FLOAT_EQ(skill(kind)->getScaleX(), 0.f) << kind;
}

TEST_F(TopBarTest, ButtonsDropOneAfterAnotherTopFirst) {
  startHud();
  harness->tap(kPropButton);
  // The drops are staggered: after 0.2 s the first button has begun to grow while the fifth is
  // still at scale 0.
  run(0.2f);
  EXPECT_GT(skill(0)->getScaleX(), 0.f);
  EXPECT_FLOAT_EQ(skill(4)->getScaleX(), 0.f);
}

TEST_F(TopBarTest, SlidingOutClosesAnOpenPanelFirst) {
  startHud();
  toggleProps();
  ASSERT_TRUE(top()->isPropPanelOpen());
  // Counted after toggleProps(), so that only the click of the closing caused by hindBar() is
  // measured.
  const int clicks = audio.countEffects("effect_button_in.mp3");
  scene->hindBar();
  EXPECT_FALSE(top()->isPropPanelOpen());
  EXPECT_EQ(audio.countEffects("effect_button_in.mp3"), clicks + 1);
  run(1.2f);
  EXPECT_FLOAT_EQ(top()->getPositionY(), 120.f);
  for (int kind = 0; kind < 5; ++kind) EXPECT_FLOAT_EQ(skill(kind)->getScaleX(), 0.f) << kind;
  // Sliding back in restores the position only; the panel that was closed on the way out stays
  // closed.
  scene->showBar();
  run(0.6f);
  EXPECT_EQ(top()->getPosition(), engine::Vec2(0, 0));
  EXPECT_FALSE(top()->isPropPanelOpen());
}

// A press during the turn is ignored, so sliding out must close the panel without waiting for the
// opening to finish. The busy mark also has to be cleared at the end, or the props button would
// ignore later presses.
TEST_F(TopBarTest, SlidingOutRightAfterOpeningStillClosesThePanel) {
  startHud();
  harness->tap(kPropButton);
  run(0.3f);
  ASSERT_TRUE(top()->isPropBusy());
  scene->hindBar();
  EXPECT_FALSE(top()->isPropPanelOpen());
  run(1.2f);
  for (int kind = 0; kind < 5; ++kind) EXPECT_FLOAT_EQ(skill(kind)->getScaleX(), 0.f) << kind;
  EXPECT_FLOAT_EQ(top()->getChildByTag(GameTopLayer::kPanelTag)->getScaleY(), 0.f);
  EXPECT_FALSE(top()->isPropBusy());
}

TEST_F(TopBarTest, CameraButtonOnlyClicksAndTouchesOnTheBarNeverFire) {
  startHud();
  const std::size_t before = bullets();
  // The props button is tapped first, because nothing on the bar can be reached once the
  // screenshot panel is open.
  harness->tap(kPropButton);
  // The camera opens the screenshot panel, which then takes every touch.
  harness->tap(kCameraButton);
  EXPECT_EQ(bullets(), before);
  EXPECT_EQ(audio.countEffects("effect_button_in.mp3"), 2);
  EXPECT_NE(dynamic_cast<ShowPrtScreenLayer*>(
                engine::Director::instance()->getRunningScene()->getChildByTag(GameTopLayer::kScreenshotTag)),
            nullptr);
}

TEST_F(TopBarTest, AfterLeavingTheGameNoChangeReachesTheBar) {
  startHud();
  GameTopLayer* bar = top();
  // The conversion to DataChangeListener* matters: the record stores listener pointers, and with
  // several base classes that address can differ from the address of the object itself.
  std::vector<DataChangeListener*> hud{bar};
  for (SkillButton* b : bar->getSkillButtons()) hud.push_back(b);
  for (DataChangeListener* l : hud) EXPECT_TRUE(isListener(l));
  harness->runScene(engine::Scene::create());
  run(0.1f);
  // Checked while the game scene has not yet been released. An entry left in the record after the
  // release would point to a destroyed bar or button, and the next dataChange() would call it.
  for (DataChangeListener* l : hud) EXPECT_FALSE(isListener(l));
  GameScene::releaseScene();
  scene = nullptr;
  run(0.1f);
  GameData::hostAddMoney(500);  // gold bought through the host
  EXPECT_EQ(GameData::shareData()->money.getValue(), 800u);
}

TEST_F(TopBarTest, WithoutAdvertsTheTitleNeverFolds) {
  startHud();
  // Longer than the minute after which the title folds with adverts on. The dataChange() and
  // second wait cover a countdown that would start on a change.
  run(70.f);
  record()->dataChange();
  run(70.f);
  EXPECT_TRUE(top()->getTitleCircle()->isVisible());
  EXPECT_TRUE(top()->isTitleShown());
  EXPECT_EQ(hudHost.bannerCalls(), (std::vector<bool>{true, false}));
  // Folding is refused while adverts are off, even when asked for.
  top()->hideTitleBg();
  run(2.f);
  EXPECT_TRUE(top()->getTitleCircle()->isVisible());
}

TEST_F(TopBarTest, WithAdvertsTheTitleFoldsAfterAMinuteAndComesBackOnALevelUp) {
  startHud();
  GameTopLayer* bar = top();
  record()->adState = 1;
  // This change starts the minute. From here isTitleShown() is false although the badge stays in
  // view, so it must not be read as the badge's visibility.
  record()->dataChange();
  EXPECT_FALSE(bar->isTitleShown());
  run(59.5f);
  EXPECT_TRUE(bar->getTitleCircle()->isVisible());
  EXPECT_EQ(hudHost.bannerCalls(), (std::vector<bool>{true, false}));
  run(0.6f);  // hideTitleBg
  // The title text and the experience bar vanish as soon as the fold begins, while the badge
  // itself is still flying.
  EXPECT_FALSE(bar->getTitleLabel()->isVisible());
  EXPECT_FALSE(bar->getExpBar()->isVisible());
  run(1.6f);  // the badge has flown to the small head, the banner is up
  EXPECT_FALSE(bar->getTitleCircle()->isVisible());
  EXPECT_FLOAT_EQ(bar->getTitleCircle()->getScaleX(), 0.7f);
  EXPECT_TRUE(scene->getTaskLayer()->isSmallHeadVisible());
  EXPECT_EQ(hudHost.bannerCalls(), (std::vector<bool>{true, false, true}));

  // 700 experience is the threshold of level 1, so this change is a level-up. The badge shows
  // again and the small head and banner go at once; only the flight back to full size takes time.
  record()->exp = 700;
  record()->dataChange();
  EXPECT_TRUE(bar->getTitleCircle()->isVisible());
  EXPECT_FALSE(scene->getTaskLayer()->isSmallHeadVisible());
  EXPECT_EQ(hudHost.bannerCalls(), (std::vector<bool>{true, false, true, false}));
  run(1.6f);
  EXPECT_FLOAT_EQ(bar->getTitleCircle()->getPositionX(), 0.06f * 800);
  EXPECT_FLOAT_EQ(bar->getTitleCircle()->getScaleX(), 1.f);
  EXPECT_TRUE(bar->isTitleShown());
  EXPECT_TRUE(bar->getTitleLabel()->isVisible());
  // The next change starts a new minute towards the banner.
  record()->dataChange();
  EXPECT_FALSE(bar->isTitleShown());
  // One minute of waiting plus the flight of the badge, after which the banner is asked for again.
  run(62.f);
  EXPECT_EQ(hudHost.bannerCalls(), (std::vector<bool>{true, false, true, false, true}));
}

// Only the first integer conversion is replaced, and all other conversions stay as text. Passed to
// printf with a single integer, "%s %n %d" would read arguments that do not exist, and %n would
// even write through one. "%%" still becomes one percent sign, and a null format gives an empty
// string.
TEST(TopBarFormat, TheLevelLineTakesOneIntegerAndNothingElse) {
  const std::pair<const char*, const char*> cases[] = {
      {"Level %d reached!", "Level 7 reached!"},
      {"%02d", "07"},
      {"%i up", "7 up"},
      {"100%% at %d", "100% at 7"},
      {"%d and %d", "7 and %d"},
      {"%s %n %d", "%s %n 7"},
      {"no number", "no number"},
      {"trailing %", "trailing %"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GameTopLayer::formatWithInt(c.first, 7), c.second) << c.first;
  EXPECT_EQ(GameTopLayer::formatWithInt(nullptr, 7), "");
}

// The values follow 200 * level * level + 500: level 10 needs 20000 + 500 = 20500. Level 99 has a
// threshold too, although no level comes after it.
TEST(TopBarFormat, ExperienceNeededGrowsWithTheSquareOfTheLevel) {
  const std::pair<int, float> cases[] = {{1, 700.f}, {2, 1300.f}, {10, 20500.f}, {98, 1921300.f}, {99, 1960700.f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(GameTopLayer::expNeeded(c.first), c.second) << c.first;
}

}  // namespace
}  // namespace hudtest
