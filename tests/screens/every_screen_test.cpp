// Every screen and state a player can reach, in both languages, drawn from the generated
// package on the software GL: the menu and its panels (the store's two tabs and every item
// panel, achievements, settings with an empty and a 20-character name, the leaderboard with
// long names and big scores, rate, quit, about, more games), and the game with each state of
// its HUD (task bubbles new, done and failed; the egg game picking and opened; level-up; pause;
// the skill panel; the weapon fan; the achievement strip), and the eighteen steps of the
// tutorial. Every text lies inside its panel or
// bubble and the window, nothing drawn later covers it, its type is at least 12 points and it
// stands out 4.5:1 from what lies under it. Every frame goes to one contact sheet per language
// (build/screens/<lang>.png, with a legend and each frame on its own) for a person to look at.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/LoadingScene.h"
#include "app/MenuScene.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextFieldTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "hud/GameBottomLayer.h"
#include "hud/GameTopLayer.h"
#include "hud/PauseLayer.h"
#include "leaderboard/LeaderBoardLayer.h"
#include "leaderboard/VTLeaderBoardItemData.h"
#include "menu/MenuLayer.h"
#include "panels/ExitPanel.h"
#include "panels/HelpLayer.h"
#include "panels/SettingLayer.h"
#include "panels/ShareLayer.h"
#include "panels/ShowPrtScreenLayer.h"
#include "record/EncryptData.h"
#include "record/GameData.h"
#include "services/VTTextManager.h"
#include "store/ItemPanel.h"
#include "store/StoreItemPanel.h"
#include "store/StoreLayer.h"
#include "store/ToggleItem.h"
#include "tasks/AwardData.h"
#include "tasks/GoldenEgg.h"
#include "tasks/GoldenEggsLayer.h"
#include "tasks/TaskLayer.h"
#include "tests/support/ScreenLook.h"
#include "tutorial/TutorialsLayer.h"
#include "tutorial/TutorialsScene.h"
#include "ui/PromptLayer.h"
#include "ui/VTExitableLayer.h"
#include "ui/VTListView.h"

namespace {

using vtlook::shown;
using vtlook::worldBox;

// The part of the window a list shows (its view rectangle lies in the list's own space).
vtlook::Box listWindow(const VTListView* list) {
  const engine::Rect& view = list->getViewRect();
  const engine::Vec2 a = list->convertToWorldSpace(view.origin);
  const engine::Vec2 b = list->convertToWorldSpace(view.origin + engine::Vec2(view.size.width, view.size.height));
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// A row's text that the list shows (scrolled into its window from top to bottom): the ones a
// player reads, which must then keep inside the window from left to right as well.
bool inRowsShown(const engine::Node* text, const vtlook::Box& window) {
  const vtlook::Box b = worldBox(text);
  return b.y0 >= window.y0 && b.y1 <= window.y1;
}

// Rows of the leaderboard built the way the panel builds them from a reply.
struct BoardRows : LeaderBoardLayer {
  static engine::Node* row(const LeaderBoardLayer* board, const VTLeaderBoardItemData& line, int position) {
    return (board->*(&BoardRows::makeRow))(line, position);
  }
  static void own(LeaderBoardLayer* board, const VTLeaderBoardItemData& line) {
    (board->*(&BoardRows::fillOwnLine))(line);
  }
};

class EveryScreen : public vtlook::ScreenLookTest {
 protected:
  // One sheet per language over all the tests (each test adds its part), written when they
  // have run.
  static std::map<std::pair<std::string, std::string>, vtlook::ContactSheet>& sheets() {
    static std::map<std::pair<std::string, std::string>, vtlook::ContactSheet> all;
    return all;
  }
  static void TearDownTestSuite() {
    for (const auto& [which, sheet] : sheets()) EXPECT_TRUE(sheet.write(VT_SCREENS_DIR, which.first, which.second));
    vtlook::ScreenLookTest::TearDownTestSuite();
  }
  // Where this test's frames stand on the sheet: the parts in the order of their names.
  std::string part = "0";
  void startScreens(const std::string& scene, std::vector<std::pair<std::string, std::string>> answers) {
    startHost(scene, std::move(answers));
    if (HasFatalFailure()) return;
    // The day's log-on bonus is its own screen: looked at, then out of the way.
    run(1.0f);
    if (PromptLayer* bonus = find<PromptLayer>()) {
      snap(scene + "-log-on-bonus");
      check(bonus, nullptr, "log-on bonus prompt");
      bonus->removeFromParentAndCleanup(true);
    }
  }

  engine::Scene* running() const { return engine::Director::instance()->getRunningScene(); }
  // Is `n` part of the running scene (a node of no scene is drawn nowhere)?
  bool onScreen(const engine::Node* n) const {
    while (n && n->getParent()) n = n->getParent();
    return n && n == running();
  }
  engine::Node* panel() const { return running() ? running()->getChildByTag(VTExitableLayer::kPanelTag) : nullptr; }
  template <class T>
  T* find() const {
    if (!running()) return nullptr;
    for (engine::Node* child : running()->getChildren())
      if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
  }
  void snap(const std::string& name) { sheets()[{GetParam(), part}].add(draw(), name); }
  // Every text of `root` inside `box`; at least one; its texts and pictures in the test's
  // language (but for `data`, names a player typed).
  int check(engine::Node* root, const engine::Node* box, const std::string& what,
            const std::vector<std::string>& data = {}) {
    SCOPED_TRACE(what);
    const int texts = expectTextsFit(root, box, what);
    EXPECT_GT(texts, 0) << "no text to look at";
    expectLanguage(root, what, data);
    return texts;
  }
  // Is `text` the text table's text of `key`?
  static bool says(const engine::Node* text, const char* key) {
    const std::string* s = vtlook::textOf(text);
    const char* table = VTTextManager::shareManager()->getStringByName(key);
    return s && table && *s == table;
  }
  // Closes the open panel and lets the menu come back.
  void closePanel() {
    if (auto* p = dynamic_cast<VTExitableLayer*>(panel())) p->onQuit();
    run(1.0f);
  }
  MenuLayer* menu() const { return find<MenuLayer>(); }
};

const std::vector<std::pair<std::string, std::string>> kMenuHost = {
    {"isShowLeaderboard", "true"}, {"isShowShare", "true"},  {"isShowAboutUs", "true"},
    {"isShowMoreGame", "true"},    {"isShowWallAd", "true"}, {"isShowExchange", "true"}};

TEST_P(EveryScreen, TheMenuAndItsPanels) {
  part = "1-menu";
  startScreens("menu", kMenuHost);
  ASSERT_FALSE(HasFatalFailure());
  run(2.0f);
  ASSERT_NE(menu(), nullptr);
  snap("menu");
  EXPECT_GT(expectLanguage(running(), "menu"), 0);

  // The store, both tabs, every item panel.
  menu()->storeCallback(nullptr);
  run(1.0f);
  auto* store = dynamic_cast<StoreLayer*>(panel());
  ASSERT_NE(store, nullptr);
  // The player's gold shows in the store, and an owned weapon shows that it is owned.
  ASSERT_NE(store->getGoldLabel(), nullptr);
  EXPECT_TRUE(shown(store->getGoldLabel()) && onScreen(store->getGoldLabel())) << "the store shows no gold";
  expectLabelFits(store->getGoldLabel(), store->getBackground(), "the store's gold");
  EXPECT_EQ(store->getGoldLabel()->getString(), std::to_string(static_cast<unsigned>(GameData::shareData()->money)));
  for (ToggleItem* cell : store->getStrip(0)->getItems()) {
    const bool owned = GameData::shareData()->weaponState[cell->getIndex()] > 0;
    SCOPED_TRACE("weapon " + std::to_string(cell->getIndex()));
    EXPECT_EQ(cell->getChildByTag(StoreLayer::kCellOwnedTag)->isVisible(), owned);
    EXPECT_EQ(cell->getChildByTag(StoreLayer::kCellPriceTag)->isVisible(), !owned);
  }
  for (int view = 0; view < 3; ++view) {
    StoreItemPanel* strip = store->getStrip(view);
    if (!strip) continue;
    store->showViewHandler(view);
    run(0.3f);
    const std::string tab = "store-tab-" + std::to_string(view);
    snap(tab);
    check(store->getBackground(), store->getBackground(), tab);
    for (ToggleItem* cell : strip->getItems()) {
      const std::string name = tab + "-item-" + std::to_string(cell->getIndex());
      store->onItem(cell);
      run(0.8f);
      ItemPanel* item = store->getItemPanel();
      ASSERT_NE(item, nullptr) << name;
      snap(name);
      check(item->getBackground(), item->getBackground(), name);
      item->onCloseCallback(nullptr);
      run(0.8f);
    }
  }
  closePanel();

  menu()->achieveCallback(nullptr);
  run(1.0f);
  ASSERT_NE(panel(), nullptr);
  snap("achievements");
  expectLanguage(panel(), "achievements");
  for (engine::Node* n : std::vector<engine::Node*>(panel()->getChildren().begin(), panel()->getChildren().end())) {
    for (engine::Node* c : n->getChildren())
      if (auto* list = dynamic_cast<VTListView*>(c)) {
        // The rows wholly inside the list's window are the ones a player reads.
        const vtlook::Box window = listWindow(list);
        for (engine::Node* t : vtlook::collectTexts(list)) {
          if (!inRowsShown(t, window)) continue;
          EXPECT_TRUE(worldBox(t).inside(window, 0.5f)) << vtlook::describe(t) << " leaves the list";
          expectLabelFits(t, nullptr, "achievement row");
          expectReadable(t, "achievement row");
        }
      }
  }
  closePanel();

  // Settings with an empty name and with 20 characters.
  for (const std::string& name : {std::string(), std::string("WWWWWWWWWWWWWWWWWWWW")}) {
    GameData::shareData()->playerName = name;
    menu()->settingCallback(nullptr);
    run(1.0f);
    auto* settings = dynamic_cast<SettingLayer*>(panel());
    ASSERT_NE(settings, nullptr);
    const std::string what = name.empty() ? "settings-empty-name" : "settings-long-name";
    // The place-holder speaks the player's language.
    EXPECT_EQ(settings->getNameField()->getPlaceHolder(),
              std::string(VTTextManager::shareManager()->getStringByName("setting_name_hint")));
    EXPECT_FALSE(settings->getNameField()->getPlaceHolder().empty());
    // An empty field must not look as if a name had been typed.
    if (name.empty()) {
      EXPECT_NE(settings->getNameField()->getColor(), settings->getNameField()->getTextColor());
    }
    snap(what);
    check(settings, nullptr, what);
    // The name and its mark stay inside the name box, clear of each other.
    const vtlook::Box box = worldBox(settings->getNameItem()->getNormalImage());
    EXPECT_TRUE(worldBox(settings->getNameField()).inside(box, 0.5f)) << what << ": the name leaves its box";
    EXPECT_TRUE(box.inside(worldBox(settings->getPanelPicture()), 0.5f)) << what << ": the name box leaves the panel";
    int marks = 0;
    for (engine::Node* t : vtlook::collectTexts(settings))
      if (auto* mark = dynamic_cast<engine::LabelTTF*>(t); mark && mark->getString() == ">") {
        ++marks;
        EXPECT_FALSE(worldBox(mark).intersects(box)) << what << ": the mark lies on the name box";
      }
    EXPECT_EQ(marks, 1);
    closePanel();
  }

  // The leaderboard with long names and big scores.
  menu()->leaderboardCallback(nullptr);
  run(1.5f);
  auto* board = dynamic_cast<LeaderBoardLayer*>(panel());
  ASSERT_NE(board, nullptr);
  LeaderBoardLayer::waitForWorkers(10.0);
  run(0.3f);
  board->getList()->hindWaitLayer();
  for (int i = 0; i < 6; ++i) {
    engine::RefPtr<VTLeaderBoardItemData> line = VTLeaderBoardItemData::make();
    line->nickname = i % 2 ? "WWWWWWWWWWWWWWWWWWWW" : "猎鸟高手猎鸟高手猎鸟高手猎鸟高手猎鸟高手";
    line->score = 2147483647 - i;
    line->avatar = i;
    board->getList()->addItem(BoardRows::row(board, *line, i));
  }
  engine::RefPtr<VTLeaderBoardItemData> me = VTLeaderBoardItemData::make();
  me->nickname = "WWWWWWWWWWWWWWWWWWWW";
  me->score = 1999999999;
  me->rankIndex = 123456;
  BoardRows::own(board, *me);
  run(0.3f);
  snap("leaderboard");
  expectLanguage(board, "leaderboard", {"WWWWWWWWWWWWWWWWWWWW", "猎鸟高手猎鸟高手猎鸟高手猎鸟高手猎鸟高手"});
  {
    const vtlook::Box window = listWindow(board->getList());
    for (engine::Node* row : board->getList()->getChildren()) {
      for (engine::Node* t : vtlook::collectTexts(row)) {
        if (!inRowsShown(t, window)) continue;
        EXPECT_TRUE(worldBox(t).inside(window, 0.5f)) << vtlook::describe(t) << " leaves the list";
        expectLabelFits(t, t->getParent(), "leaderboard row");
      }
    }
    expectLabelFits(board->getOwnNameLabel(), nullptr, "leaderboard own name");
    expectLabelFits(board->getOwnScoreLabel(), nullptr, "leaderboard own score");
  }
  closePanel();

  // The small panels.
  for (const char* which : {"rate", "about", "more-games"}) {
    if (std::string(which) == "rate") menu()->rateCallback(nullptr);
    if (std::string(which) == "about") menu()->aboutUsCallback(nullptr);
    if (std::string(which) == "more-games") menu()->moregameCallback(nullptr);
    run(1.0f);
    ASSERT_NE(panel(), nullptr) << which;
    snap(which);
    check(panel(), nullptr, which);
    expectLanguage(panel(), which);
    closePanel();
  }
  host->backKey();
  run(1.0f);
  ASSERT_NE(panel(), nullptr) << "quit";
  snap("quit");
  check(panel(), nullptr, "quit");
  closePanel();

  // The loading screen on the way to the game: the title in the player's language.
  host->switchScene("game");
  engine::Director::instance()->frame(vtlook::kFrame);  // the loading scene takes over
  ASSERT_NE(dynamic_cast<LoadingScene*>(running()), nullptr);
  engine::Sprite* title = nullptr;
  std::vector<engine::Node*> all;
  vtlook::collectShown(running(), &all);
  for (engine::Node* n : all)
    if (auto* sprite = dynamic_cast<engine::Sprite*>(n))
      if (sprite->getTexture() && sprite->getTexture()->getPath().find("title") != std::string::npos) title = sprite;
  ASSERT_NE(title, nullptr) << "no title on the loading screen";
  const std::string picture = title->getTexture()->getPath();
  EXPECT_EQ(picture.substr(picture.rfind('/') + 1), std::string(GetParam()) == "zh" ? "title.png" : "title_en.png");
  snap("loading");
  check(running(), nullptr, "loading");
}

TEST_P(EveryScreen, TheGameAndEachStateOfItsHud) {
  part = "2-game";
  startScreens("game", {{"isShowWallAd", "true"}});
  ASSERT_FALSE(HasFatalFailure());
  GameScene* scene = GameScene::shareScene();
  ASSERT_NE(scene, nullptr);
  GameData* record = GameData::shareData();
  record->money = EncryptData(150);
  record->dataChange();
  run(6.5f);  // the first task opens after 6 s
  TaskLayer* tasks = scene->getTaskLayer();
  snap("game-task-new");
  check(tasks->getTaskHint(), tasks->getTaskHint(), "task bubble, new task");

  auto* award = new AwardData(100, 10);
  tasks->taskCompletedCallback(award);
  award->release();
  run(0.5f);
  snap("game-task-done");
  check(tasks->getTaskHint(), tasks->getTaskHint(), "task bubble, task done");

  tasks->taskFailedCallback();
  run(0.5f);
  snap("game-task-failed");
  check(tasks->getTaskHint(), tasks->getTaskHint(), "task bubble, task failed");
  run(4.0f);

  // The task panel and the skill panel.
  tasks->menuCallback(nullptr);
  scene->getTopLayer()->propCallback(scene->getTopLayer()->getPropButton());
  run(1.5f);
  snap("game-skills-and-task-panel");
  check(scene->getTopLayer(), nullptr, "top bar and skills");
  check(tasks, nullptr, "task layer");
  scene->getTopLayer()->propCallback(scene->getTopLayer()->getPropButton());
  tasks->menuCallback(nullptr);
  run(1.0f);

  // The weapon fan.
  scene->getBottomLayer()->btnWeaponCallback();
  run(1.0f);
  snap("game-weapon-fan");
  expectLanguage(scene->getBottomLayer(), "weapon fan");
  scene->getBottomLayer()->btnWeaponCallback();
  run(1.0f);

  // The egg game: picking, then the opened egg.
  record->eggCount = 0;
  tasks->addAnEgg();
  run(0.5f);
  tasks->onEgg(nullptr);
  run(0.5f);
  GoldenEggsLayer* eggs = find<GoldenEggsLayer>();
  ASSERT_NE(eggs, nullptr);
  snap("game-eggs-pick");
  check(eggs, eggs->getEggStrip(), "egg game, picking");
  // A line tells the player to pick an egg.
  int pickHints = 0;
  for (engine::Node* t : vtlook::collectTexts(eggs)) pickHints += says(t, "egg_pick_info");
  EXPECT_EQ(pickHints, 1) << "no line telling the player to pick an egg";
  // Back before a pick closes the egg game and gives the egg back, and no pause panel opens
  // under it; the egg button opens it again.
  host->backKey();
  run(1.0f);
  EXPECT_EQ(dynamic_cast<PauseLayer*>(panel()), nullptr) << "Back in the egg game opened the pause panel";
  EXPECT_EQ(find<GoldenEggsLayer>(), nullptr) << "Back did not close the egg game";
  if (auto* p = dynamic_cast<VTExitableLayer*>(panel())) p->onQuit();
  run(1.0f);
  tasks->onEgg(nullptr);
  run(0.5f);
  eggs = find<GoldenEggsLayer>();
  ASSERT_NE(eggs, nullptr) << "the egg was not given back";
  GoldenEgg* egg = eggs->getEggList()[1];
  const engine::Vec2 spot = egg->convertToWorldSpace(engine::Vec2(0, 30));
  host->injectTouch(hosts::TouchEvent::Kind::Down, spot.x, spot.y);
  host->injectTouch(hosts::TouchEvent::Kind::Up, spot.x, spot.y);
  run(2.2f);
  ASSERT_TRUE(eggs->isReadyToClose());
  snap("game-eggs-opened");
  check(eggs, eggs->getEggStrip(), "egg game, opened");
  // The gold and its amount stand on the egg.
  const vtlook::Box shell = worldBox(egg->getShellSprite());
  EXPECT_TRUE(shown(egg->getGoldSprite()));
  EXPECT_TRUE(worldBox(egg->getGoldSprite()).intersects(shell));
  expectUncovered(egg->getGoldSprite(), "the egg's gold");
  int collectHints = 0;
  for (engine::Node* t : vtlook::collectTexts(eggs)) collectHints += says(t, "egg_collect_info");
  EXPECT_EQ(collectHints, 1) << "no line telling the player to collect the gold";
  for (engine::Node* t : vtlook::collectTexts(egg)) EXPECT_TRUE(worldBox(t).intersects(shell)) << vtlook::describe(t);
  host->backKey();
  run(2.0f);

  // Level-up.
  record->exp = 100000;
  record->dataChange();
  run(1.0f);
  PromptLayer* levelUp = find<PromptLayer>();
  ASSERT_NE(levelUp, nullptr);
  snap("game-level-up");
  check(levelUp, nullptr, "level-up prompt");
  run(4.0f);

  // The achievement strip, and the pause panel opened while it shows: the panel stays on top.
  record->totalCatch = 0;
  record->achievementDone[0] = 0;
  record->totalCatch = 1;
  record->dataChange();
  run(1.5f);
  snap("game-achievement-strip");
  for (engine::Node* child : running()->getChildren())
    if (child->getChildByTag(123)) check(child, child, "achievement strip");
  host->backKey();
  run(1.0f);
  auto* pause = dynamic_cast<PauseLayer*>(panel());
  ASSERT_NE(pause, nullptr);
  snap("game-pause-over-the-strip");
  expectLanguage(pause, "pause panel");
  int words = 0;
  for (engine::Node* item : pause->getButtonMenu()->getChildren())
    if (engine::Node* word = item->getChildByTag(PauseLayer::kWordTag)) {
      // The button's word: nothing drawn later (the strip) lies over it.
      expectUncovered(word, "pause button word");
      ++words;
    }
  EXPECT_EQ(words, 2);
  closePanel();

  // Not enough gold, inside the store.
  record->money = EncryptData(0);
  record->dataChange();
  scene->getBottomLayer()->goldCallback(nullptr);
  run(1.0f);
  auto* store = dynamic_cast<StoreLayer*>(panel());
  ASSERT_NE(store, nullptr);
  snap("game-store");
  check(store->getBackground(), store->getBackground(), "store in the game");
  store->onItem(store->getStrip(1)->getItems()[0]);
  run(0.8f);
  ASSERT_NE(store->getItemPanel(), nullptr);
  store->onPurchaseItem(store->getItemPanel());
  run(1.0f);
  PromptLayer* broke = find<PromptLayer>();
  ASSERT_NE(broke, nullptr);
  snap("game-store-not-enough-gold");
  check(broke, nullptr, "not-enough-gold prompt in the store");
}

// Steps of the tutorial whose layout is known to be at fault while it is being mended: they are
// drawn and looked at, and what is wrong with them is listed, not failed; a step that comes out
// clean is named so that it leaves the list. None is at fault today.
const std::set<int> kKnownTutorialFaults = {};
// Chinese strokes at least this share of the Latin ones' width and at most the second (heavier
// strokes close the small counters of Chinese glyphs), and an outline that stands out from the
// fill at least this share as much as the Latin's.
constexpr double kWeightShare = 0.75;
constexpr double kHeaviest = 1.5;
constexpr double kOutlineShare = 0.7;
// The last step shows the birds' picture and no text.
constexpr int kBirdsPictureStep = 17;

TEST_P(EveryScreen, EveryStepOfTheTutorial) {
  part = "3-tutorial";
  startScreens("tutorial", {});
  ASSERT_FALSE(HasFatalFailure());
  auto* tutorial = dynamic_cast<TutorialsScene*>(running());
  ASSERT_NE(tutorial, nullptr);
  TutorialsLayer* layer = tutorial->getLayer();
  ASSERT_NE(layer, nullptr);
  // The exit button: the one item of the layer's own menu.
  engine::Node* exitButton = nullptr;
  for (engine::Node* child : layer->getChildren())
    if (dynamic_cast<engine::Menu*>(child) && !child->getChildren().empty()) exitButton = child->getChildren().front();
  ASSERT_NE(exitButton, nullptr) << "no exit button";
  const engine::Size win = engine::Director::instance()->getWinSize();
  for (int step = 0; step < 18; ++step) {
    SCOPED_TRACE("tutorial step " + std::to_string(step));
    for (int tries = 0; layer->getStepIndex() < step && tries < 4; ++tries) {
      layer->nextStep();
      run(0.6f);
    }
    ASSERT_EQ(layer->getStepIndex(), step);
    run(1.0f);
    snap("tutorial-step-" + std::to_string(step));
    // What the player reads at this step: the tip and the hand's words.
    auto look = [&] {
      int texts = 0;
      for (engine::Node* root : {static_cast<engine::Node*>(layer->getTipsLayer()), layer->getHandHint()})
        if (root) texts += expectTextsFit(root, nullptr, "tutorial step " + std::to_string(step));
      if (step != kBirdsPictureStep) {
        EXPECT_GT(texts, 0) << "no text to read";
      }
      expectLanguage(layer, "tutorial step " + std::to_string(step));
      // The tip's bubble, and its text inside the bubble's body, lie inside the window.
      if (TipsLayer* tips = layer->getTipsLayer(); tips && shown(tips->getTipLabel())) {
        const vtlook::Box window{0, 0, vtlook::kW, vtlook::kH};
        for (const engine::Node* piece : {static_cast<const engine::Node*>(tips->getTipBody()),
                                          static_cast<const engine::Node*>(tips->getTipBubble())})
          EXPECT_TRUE(worldBox(piece).inside(window, 1.f))
              << "the tip's bubble leaves the window: " << vtlook::describe(piece);
        EXPECT_TRUE(worldBox(tips->getTipLabel()).inside(worldBox(tips->getTipBody()), 0.5f))
            << "the tip's text leaves its bubble";
      }
      // The exit button stands clear of every button of the mock-up (the elements smaller than
      // an eighth of the window; the larger ones are the bars and pictures behind).
      expectUncovered(exitButton, "exit button");
      for (int e = 0; e < 18; ++e) {
        engine::Node* element = layer->getElement(e);
        if (!element || !shown(element)) continue;
        const vtlook::Box b = worldBox(element);
        if ((b.x1 - b.x0) * (b.y1 - b.y0) * 8 > win.width * win.height) continue;
        expectApart(exitButton, element, "the exit button and element " + std::to_string(e));
      }
    };
    if (kKnownTutorialFaults.count(step) == 0) {
      look();
      continue;
    }
    ::testing::TestPartResultArray found;
    {
      ::testing::ScopedFakeTestPartResultReporter catcher(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &found);
      look();
    }
    std::printf("[ KNOWN    ] tutorial step %d (%s): %d layout problem(s)%s\n", step, GetParam(), found.size(),
                found.size() == 0 ? "; none left, take it off the known list" : "");
    for (int i = 0; i < found.size(); ++i) std::printf("             %s\n", found.GetTestPartResult(i).summary());
  }

  // The closing state says where its tap leads, and the tap goes there: the menu.
  layer->nextStep();
  run(1.0f);
  snap("tutorial-closing");
  ASSERT_NE(layer->getHandHint(), nullptr);
  std::string closing;
  for (engine::Node* t : vtlook::collectTexts(layer->getHandHint())) closing += *vtlook::textOf(t);
  EXPECT_GT(expectTextsFit(layer->getHandHint(), nullptr, "tutorial closing"), 0);
  std::string lower = closing;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_NE(lower.find(std::string(GetParam()) == "zh" ? "菜单" : "menu"), std::string::npos)
      << "the closing text \"" << closing << "\" does not say that the tap goes back to the menu";
  EXPECT_EQ(lower.find(std::string(GetParam()) == "zh" ? "狩猎" : "hunt"), std::string::npos)
      << "the closing text \"" << closing << "\" promises the hunt";
  host->injectTouch(hosts::TouchEvent::Kind::Down, win.width / 2, win.height / 2);
  host->injectTouch(hosts::TouchEvent::Kind::Up, win.width / 2, win.height / 2);
  run(2.0f);
  EXPECT_NE(dynamic_cast<MenuScene*>(running()), nullptr) << "the closing tap did not lead to the menu";
}

// The panels no list above reaches: the share panel of the menu, the help picture and the exit
// panel (which no screen opens yet: built the way an owner would) and the game's screenshot view.
TEST_P(EveryScreen, TheShareScreenshotHelpAndExitPanels) {
  part = "4-more-panels";
  startScreens("menu", kMenuHost);
  ASSERT_FALSE(HasFatalFailure());
  run(1.0f);
  ASSERT_NE(menu(), nullptr);

  menu()->shareCallback(nullptr);
  run(1.0f);
  auto* share = dynamic_cast<ShareLayer*>(panel());
  ASSERT_NE(share, nullptr);
  snap("share");
  check(share, share->getDialog().panel, "share panel");
  for (int tag : {ShareLayer::kWeiboTag, ShareLayer::kWeixinTag, ShareLayer::kCloseTag}) {
    engine::Node* button = share->getDialog().menu->getChildByTag(tag);
    ASSERT_NE(button, nullptr) << "share button " << tag;
    EXPECT_TRUE(worldBox(button).inside(worldBox(share->getDialog().panel), 24.f))
        << "share button " << tag << " leaves the panel";
    expectUncovered(button, "share button");
  }
  closePanel();

  // The help picture: its captions show once it has faded in; a touch closes it.
  HelpLayer* help = HelpLayer::create();
  ASSERT_NE(help, nullptr);
  running()->addChild(help, 5, VTExitableLayer::kPanelTag);
  run(1.5f);
  snap("help");
  EXPECT_EQ(check(help, help->getPicture(), "help picture"), 12);
  host->injectTouch(hosts::TouchEvent::Kind::Down, 400, 240);
  host->injectTouch(hosts::TouchEvent::Kind::Up, 400, 240);
  run(1.0f);
  EXPECT_EQ(panel(), nullptr) << "a touch did not close the help picture";

  // In the game: the screenshot view and the exit panel.
  host->switchScene("game");
  run(3.0f);
  GameScene* scene = GameScene::shareScene();
  ASSERT_NE(scene, nullptr);
  for (int i = 0; i < 3 && find<PromptLayer>(); ++i) {
    find<PromptLayer>()->removeFromParentAndCleanup(true);
    run(0.1f);
  }
  scene->getTopLayer()->cameraCallback(nullptr);
  run(1.0f);
  ShowPrtScreenLayer* shot = find<ShowPrtScreenLayer>();
  ASSERT_NE(shot, nullptr);
  ASSERT_TRUE(shot->isContentShown());
  engine::Sprite* frame = shot->getFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(shown(frame)) << "the screenshot was not taken";
  snap("game-screenshot");
  EXPECT_GT(expectLanguage(shot, "screenshot view"), 0);
  std::vector<engine::Node*> parts;
  vtlook::collectShown(frame, &parts);
  int buttons = 0;
  for (engine::Node* n : parts)
    if (auto* item = dynamic_cast<engine::MenuItemSprite*>(n)) {
      ++buttons;
      EXPECT_TRUE(worldBox(item).inside(worldBox(frame), 0.5f)) << vtlook::describe(item) << " leaves the frame";
      expectUncovered(item, "screenshot button");
    }
  EXPECT_EQ(buttons, 3);
  shot->onSaveNative(nullptr);
  run(1.0f);  // the prompt comes after 0.5 s
  PromptLayer* saved = find<PromptLayer>();
  ASSERT_NE(saved, nullptr);
  snap("game-screenshot-saved");
  check(saved, nullptr, "screenshot saved prompt");
  saved->removeFromParentAndCleanup(true);
  host->injectTouch(hosts::TouchEvent::Kind::Down, 5, 5);
  host->injectTouch(hosts::TouchEvent::Kind::Up, 5, 5);
  run(1.0f);
  EXPECT_EQ(find<ShowPrtScreenLayer>(), nullptr) << "a touch outside the frame did not close the view";

  ExitPanel* exitPanel = ExitPanel::create();
  ASSERT_NE(exitPanel, nullptr);
  running()->addChild(exitPanel, 5);
  run(0.5f);
  snap("game-exit-panel");
  EXPECT_GT(expectLanguage(exitPanel, "exit panel"), 0);
  engine::Node* ok = nullptr;
  engine::Node* cancel = nullptr;
  std::vector<engine::Node*> pieces;
  vtlook::collectShown(exitPanel, &pieces);
  engine::Node* prompt = nullptr;
  for (engine::Node* n : pieces) {
    if (n->getTag() == ExitPanel::kOkTag) ok = n;
    if (n->getTag() == ExitPanel::kCancelTag) cancel = n;
    if (dynamic_cast<engine::Sprite*>(n) && n->getParent() == exitPanel) prompt = n;
  }
  ASSERT_TRUE(ok && cancel && prompt);
  expectApart(ok, cancel, "exit panel buttons");
  for (engine::Node* button : {ok, cancel}) {
    EXPECT_TRUE(worldBox(button).inside(vtlook::Box{0, 0, vtlook::kW, vtlook::kH}, 0.5f))
        << vtlook::describe(button) << " leaves the window";
    expectUncovered(button, "exit panel button");
  }
  exitPanel->CancelCallback(nullptr);
  run(0.5f);
  EXPECT_EQ(find<ExitPanel>(), nullptr);
}

// Chinese text stands as heavy as the Latin beside it, in the same font at the same size: in
// every bitmap font of the package (a light fill in a dark outline) and in the device fonts of
// the TTF labels (bold and plain). Measured on a flat ground: the mean width of the strokes and
// the share of the edge that is darker than the ground (the outline).
class TextWeight : public vtlook::ScreenLookTest {};
using vtlook::ContactSheet;

TEST_P(TextWeight, ChineseAsHeavyAsLatin) {
  startHost("menu");
  ASSERT_FALSE(HasFatalFailure());
  engine::Scene* scene = engine::Director::instance()->getRunningScene();
  ASSERT_NE(scene, nullptr);
  engine::ColorLayer* ground = engine::ColorLayer::create(engine::Color4B(70, 110, 150, 255));
  ASSERT_NE(ground, nullptr);
  scene->addChild(ground, 10000);
  const std::string latin = "Gold Hunter Store";
  const std::string chinese = "金币商城截图分享";
  // Made one pair at a time: a frame drawn lets go of labels that nothing holds yet.
  struct Pair {
    std::string font;
    bool bitmap;
  };
  std::vector<Pair> pairs;
  for (const char* font : {"font_prompt.fnt", "font_prop.fnt", "font_prop_info.fnt", "font_achievement.fnt",
                           "store_price.fnt", "toast_font.fnt"})
    pairs.push_back({font, true});
  for (const char* font : {"CourierNewPS-BoldMT", "AmericanTypewriter-Bold", "Arial"}) pairs.push_back({font, false});
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.font);
    struct {
      engine::Node* en;
      engine::Node* zh;
    } p;
    if (pair.bitmap) {
      p.en = engine::LabelBMFont::create(latin, pair.font);
      p.zh = engine::LabelBMFont::create(chinese, pair.font);
    } else {
      p.en = engine::LabelTTF::create(latin, pair.font, 26);
      p.zh = engine::LabelTTF::create(chinese, pair.font, 26);
    }
    ASSERT_TRUE(p.en && p.zh);
    const float y = 455.f - 50.f * static_cast<float>(&pair - pairs.data());
    p.en->setPosition(engine::Vec2(220, y));
    p.zh->setPosition(engine::Vec2(600, y));
    ground->addChild(p.en);
    ground->addChild(p.zh);
    const vtlook::Ink en = inkOf(p.en), zh = inkOf(p.zh);
    std::printf("[   INK    ] %-24s Latin: %s; Chinese: %s\n", pair.font.c_str(), en.str().c_str(), zh.str().c_str());
    EXPECT_GT(en.pixels, 100);
    EXPECT_GT(zh.pixels, 100);
    EXPECT_GE(zh.strokeWidth, kWeightShare * en.strokeWidth)
        << "Chinese strokes " << zh.strokeWidth << " px against Latin " << en.strokeWidth << " px: too thin";
    EXPECT_LE(zh.strokeWidth, kHeaviest * en.strokeWidth)
        << "Chinese strokes " << zh.strokeWidth << " px against Latin " << en.strokeWidth << " px: too heavy";
    EXPECT_GE(zh.outline, kOutlineShare * en.outline)
        << "Chinese edge to fill " << zh.outline << ":1 against Latin " << en.outline << ":1: the outline is missing";
  }
  ContactSheet sheet;
  sheet.add(draw(), "text-weight");
  EXPECT_TRUE(sheet.write(VT_SCREENS_DIR, GetParam(), "5-weight"));
}

INSTANTIATE_TEST_SUITE_P(Chinese, TextWeight, ::testing::Values("zh"));

INSTANTIATE_TEST_SUITE_P(BothLanguages, EveryScreen, ::testing::Values("en", "zh"));

}  // namespace
