// The store: buying each kind of article with enough and with too little gold, what the record
// holds afterwards and after a restart, the host path, the tabs, and closing.
#include <gtest/gtest.h>

#include <string>

#include "StoreFixture.h"
#include "engine/platform/Device.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "services/VTTextManager.h"
#include "ui/PromptLayer.h"

namespace storetest {
namespace {

// Looks only at the scene's direct children, where prompts are added. A prompt from an earlier
// step may still be there, so most tests compare with a count taken just before.
int prompts(engine::Scene* scene) {
  int n = 0;
  for (engine::Node* child : scene->getChildren())
    if (dynamic_cast<PromptLayer*>(child)) ++n;
  return n;
}

// Every text a node shows through bitmap-font labels below it, joined by '|'.
void collectTexts(engine::Node* node, std::string* out) {
  // Appends to what the string already holds, so clear it before using it again. The separator
  // keeps the texts of two neighbouring labels from matching as one.
  if (auto* label = dynamic_cast<engine::LabelBMFont*>(node)) *out += label->getString() + "|";
  for (engine::Node* child : node->getChildren()) collectTexts(child, out);
}

// Forgets the record and loads it again from the settings store, like a restart.
GameData* restart() {
  // Changes that were never saved are lost here, and a GameData pointer taken earlier must not be
  // used afterwards.
  GameData::purgeSharedData();
  return GameData::shareData();
}

// One article sold for gold: view is the tab (0 weapons, 1 props), index the place within it, and
// price the gold it costs.
struct GoldCase {
  const char* name;
  int view;
  int index;
  unsigned price;
};

// These prices hold while the host's exchange answer is false, as it is by default. With real
// money on, weapons 2 to 4 go to the host instead.
const GoldCase kGoldCases[] = {
    {"weapon 0", 0, 0, 1000},   {"weapon 1", 0, 1, 5000},   {"weapon 2", 0, 2, 20000}, {"weapon 3", 0, 3, 50000},
    {"weapon 4", 0, 4, 100000}, {"double gold", 1, 0, 150}, {"ice", 1, 1, 150},        {"fire", 1, 2, 100},
    {"super shot", 1, 3, 350},  {"net storm", 1, 4, 100},
};

// What the record holds of the article: owned (weapon) or count (prop).
int holding(GameData* r, const GoldCase& c) { return c.view == 0 ? r->weaponState[c.index] : r->skillCount[c.index]; }

TEST_F(StoreTest, EachArticleBoughtForGoldWithEnoughGoldAndKeptAfterARestart) {
  for (const GoldCase& c : kGoldCases) {
    SCOPED_TRACE(c.name);
    GameData::purgeSharedData();
    // The 7 extra gold must be left over, which shows that exactly the price was taken: 1007 -
    // 1000 for weapon 0.
    setGold(c.price + 7);
    if (c.view == 0) record()->weaponState[c.index] = 0;  // weapon 0 is owned from the start
    const int before = holding(record(), c);
    StoreLayer* store = openStore();
    ASSERT_NE(store, nullptr);
    ItemPanel* panel = openItem(store, c.view, c.index);
    ASSERT_NE(panel, nullptr);
    // Calls the button's handler directly, so the purchase is tested without depending on where
    // the button sits.
    panel->onBuyCallback(nullptr);
    EXPECT_EQ(gold(), 7u);
    EXPECT_EQ(holding(record(), c), c.view == 0 ? 1 : before + 1);
    EXPECT_EQ(prompts(scene), 0);
    EXPECT_EQ(store->getItemPanel(), panel) << "a purchase never closes the item panel";
    // Closing also saves the record, so the restart below reads the state as it was when the store
    // closed. The run lets the store leave the scene before the next article opens a new one.
    store->onClose(nullptr);
    run(0.6f);
    GameData* again = restart();
    EXPECT_EQ(again->money.getValue(), 7u);
    EXPECT_EQ(holding(again, c), c.view == 0 ? 1 : before + 1);
  }
  EXPECT_TRUE(host.bought.empty());
}

TEST_F(StoreTest, TooLittleGoldBuysNothingShowsThePromptAndStillAnnouncesTheChange) {
  for (const GoldCase& c : kGoldCases) {
    SCOPED_TRACE(c.name);
    GameData::purgeSharedData();
    // One gold short is the tightest refusal: 999 against a price of 1000.
    setGold(c.price - 1);
    if (c.view == 0) record()->weaponState[c.index] = 0;
    const int before = holding(record(), c);
    StoreLayer* store = openStore();
    ItemPanel* panel = openItem(store, c.view, c.index);
    ASSERT_NE(panel, nullptr);
    engine::RefPtr<ChangeCounter> counter(new ChangeCounter());
    // Gives up the reference the object was created with, leaving the RefPtr as its only owner
    // here.
    counter->release();
    record()->addAListener(counter.get());
    // Set to zero after registering, so only announcements made by the purchase are counted.
    counter->changes = 0;
    const int promptsBefore = prompts(scene);
    panel->onBuyCallback(nullptr);
    EXPECT_EQ(gold(), c.price - 1);
    EXPECT_EQ(holding(record(), c), before);
    EXPECT_EQ(prompts(scene), promptsBefore + 1);
    // Exactly one announcement, even though neither the gold nor the article changed.
    EXPECT_EQ(counter->changes, 1);
    record()->removeAListener(counter.get());
    store->onClose(nullptr);
    run(3.5f);
    EXPECT_EQ(holding(restart(), c), before);
  }
}

// The newest prompt in the running scene, or null.
PromptLayer* lastPrompt(engine::Scene* scene) {
  // Later matches replace earlier ones, so the result is the last prompt in the scene's child
  // order. Check prompts() first, as the callers do, because the result is null when there is
  // none.
  PromptLayer* last = nullptr;
  for (engine::Node* child : scene->getChildren())
    if (auto* p = dynamic_cast<PromptLayer*>(child)) last = p;
  return last;
}

TEST_F(StoreTest, InTheStoreTheNotEnoughGoldPromptSaysWhatHelpsThereAndInTheHuntItSendsToTheStore) {
  const struct {
    bool chinese;
    bool realMoney;
    const char* storeText;  // the prompt of a refused purchase
  } cases[] = {
      {false, true, "Not enough gold!\nBuy gold on the Gold tab,\nor catch more birds."},
      {false, false, "Not enough gold!\nCatch more birds\nto earn more gold."},
      {true, true,
       "\xE9\x87\x91\xE5\xB8\x81\xE4\xB8\x8D\xE8\xB6\xB3\xEF\xBC\x81\n"                          // 金币不足！
       "\xE8\xAF\xB7\xE5\x9C\xA8\xE2\x80\x9C\xE9\x87\x91\xE5\xB8\x81\xE2\x80\x9D"                // 请在“金币”
       "\xE9\xA1\xB5\xE8\xB4\xAD\xE4\xB9\xB0\xE9\x87\x91\xE5\xB8\x81\xEF\xBC\x8C\n"              // 页购买金币，
       "\xE6\x88\x96\xE5\xA4\x9A\xE6\x8D\x95\xE5\x87\xA0\xE5\x8F\xAA\xE9\xB8\x9F\xE3\x80\x82"},  // 或多捕几只鸟。
      {true, false,
       "\xE9\x87\x91\xE5\xB8\x81\xE4\xB8\x8D\xE8\xB6\xB3\xEF\xBC\x81\n"              // 金币不足！
       "\xE5\xA4\x9A\xE6\x8D\x95\xE5\x87\xA0\xE5\x8F\xAA\xE9\xB8\x9F\xEF\xBC\x8C\n"  // 多捕几只鸟，
       "\xE5\xB0\xB1\xE8\x83\xBD\xE8\xB5\x9A\xE5\x88\xB0\xE6\x9B\xB4\xE5\xA4\x9A"
       "\xE9\x87\x91\xE5\xB8\x81\xE3\x80\x82"},  // 就能赚到更多金币。
  };
  // Out of the store the table's own text: the store is where more gold is to be had.
  const char* huntText[] = {"Not enough gold!\nGet more in the store.",
                            "\xE9\x87\x91\xE5\xB8\x81\xE4\xB8\x8D\xE8\xB6\xB3\xEF\xBC\x81\n"  // 金币不足！
                            "\xE8\xAF\xB7\xE5\x88\xB0\xE5\x95\x86\xE5\x9F\x8E\xE8\xB4\xAD\xE4\xB9\xB0"
                            "\xE9\x87\x91\xE5\xB8\x81\xE3\x80\x82"};  // 请到商城购买金币。
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.chinese ? "zh" : "en") << (c.realMoney ? ", real money" : ", gold only"));
    engine::Device::setLanguage(c.chinese ? engine::Language::Chinese : engine::Language::English);
    // The texts are read once per manager, so without the purge the second language would still
    // show the first one's.
    VTTextManager::purgeManager();
    // Set before the store opens, because the Gold tab is built at that moment and the prompt's
    // advice depends on the same answer.
    host.exchange = c.realMoney;
    setGold(0);
    StoreLayer* store = openStore();
    // A prop and a weapon sold for gold: both refusals say what helps in the store.
    for (int view : {1, 0}) {
      // Tab 0 opens weapon 1 and tab 1 opens prop 3. Weapon 1 costs gold even with real money on;
      // weapons 2 to 4 would go to the host in that case and no refusal would appear.
      ItemPanel* panel = openItem(store, view, view == 0 ? 1 : 3);
      ASSERT_NE(panel, nullptr);
      const int before = prompts(scene);
      panel->onBuyCallback(nullptr);
      ASSERT_EQ(prompts(scene), before + 1);
      PromptLayer* prompt = lastPrompt(scene);
      ASSERT_NE(prompt->getLabel(), nullptr);
      EXPECT_EQ(prompt->getLabel()->getString(), c.storeText);
      prompt->hideLayer();
      panel->onCloseCallback(nullptr);
      run(0.8f);
    }
    // The store has to be gone before the next refusal, since the wording depends on whether the
    // prompt appears inside the store.
    store->onClose(nullptr);
    run(0.8f);
    // The hunt's spending (a shot) refused: the table's text, whatever the host says.
    const int before = prompts(scene);
    // With 0 gold even a cost of 1 is refused, and reduceMoney() itself brings up the prompt.
    EXPECT_FALSE(record()->reduceMoney(1));
    ASSERT_EQ(prompts(scene), before + 1);
    EXPECT_EQ(lastPrompt(scene)->getLabel()->getString(), huntText[c.chinese ? 1 : 0]);
    lastPrompt(scene)->hideLayer();
    run(0.8f);
  }
}

TEST_F(StoreTest, TheStoresGoldShowsAtOnceWhenItOpensAndRollsToWhatIsLeftAfterAPurchase) {
  setGold(1000);
  StoreLayer* store = openStore();
  ASSERT_NE(store->getGoldLabel(), nullptr);
  EXPECT_EQ(store->getGoldLabel()->getString(), "1000");
  // Opening sets the label straight to the record's gold; only a later change makes it roll.
  EXPECT_FALSE(store->isGoldRolling());
  ItemPanel* panel = openItem(store, 1, 3);  // super shot, 350
  ASSERT_NE(panel, nullptr);
  panel->onBuyCallback(nullptr);
  // The record is exact at once; the label counts down from what it showed.
  EXPECT_EQ(gold(), 650u);
  // No frame has run since the purchase, so the label still shows the old sum while the record
  // already holds 650.
  EXPECT_EQ(store->getGoldLabel()->getString(), "1000");
  EXPECT_TRUE(store->isGoldRolling());
  unsigned last = 1000;
  float t = 0;
  // The one-second limit ends the loop if the roll never finishes. Each frame may only lower the
  // number, and never below the final 650.
  while (store->isGoldRolling() && t < 1.f) {
    harness->step(1);
    t += engine::testing::Harness::kDefaultDt;
    const unsigned shown = static_cast<unsigned>(std::stoul(store->getGoldLabel()->getString()));
    EXPECT_LE(shown, last);
    EXPECT_GE(shown, 650u);
    last = shown;
  }
  // Time moves in whole frames, so the roll may be seen to end up to one frame after kRollTime.
  EXPECT_LE(t, VTCountRoll::kRollTime + engine::testing::Harness::kDefaultDt);
  EXPECT_EQ(store->getGoldLabel()->getString(), "650");
}

TEST_F(StoreTest, AnOwnedWeaponCannotBeBoughtAgain) {
  record()->weaponState[1] = 1;
  // Four times the price of weapon 1, so a refusal there cannot come from lack of gold. It is also
  // exactly the price of weapon 2, which leaves 0 at the end.
  setGold(20000);
  StoreLayer* store = openStore();
  ItemPanel* panel = openItem(store, 0, 1);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->getBuyItem(), nullptr);
  EXPECT_FALSE(panel->getBuyItem()->isEnabled());
  // A touch on the disabled button does nothing; a stray call takes no gold either.
  panel->getBuyItem()->activate();
  // Goes past the button to the store's own purchase step, which has to refuse an owned weapon by
  // itself.
  store->onPurchaseItem(panel);
  EXPECT_EQ(gold(), 20000u);

  // Buying an unowned weapon turns its open panel's button off at once.
  ItemPanel* second = openItem(store, 0, 2);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->getBuyItem()->isEnabled());
  second->onBuyCallback(nullptr);
  // Checked without running a frame: the button is off as soon as the purchase returns, so a
  // second touch cannot pay twice.
  EXPECT_FALSE(second->getBuyItem()->isEnabled());
  EXPECT_EQ(gold(), 0u);
}

TEST_F(StoreTest, WeaponsZeroToThreeAddTheirSheetAndWeaponFourNone) {
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::instance();
  setGold(1000000);
  StoreLayer* store = openStore();
  // Weapon 4 comes first, while no other purchase has added a sheet, so the checks below can show
  // that it adds none. The five weapons cost 176000 together, well within the gold set above.
  ItemPanel* panel = openItem(store, 0, 4);
  ASSERT_NE(panel, nullptr);
  panel->onBuyCallback(nullptr);
  EXPECT_EQ(record()->weaponState[4], 1);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(frames->isSheetLoaded("weapon_" + std::to_string(k) + ".plist")) << k;
  EXPECT_FALSE(frames->isSheetLoaded("super_weapon.plist"));
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    record()->weaponState[k] = 0;  // weapon 0 is owned from the start
    ItemPanel* p = openItem(store, 0, k);
    ASSERT_NE(p, nullptr);
    p->onBuyCallback(nullptr);
    EXPECT_TRUE(frames->isSheetLoaded("weapon_" + std::to_string(k) + ".plist"));
  }
}

TEST_F(StoreTest, WithRealMoneyOnDearWeaponsAndGoldPacksGoToTheHost) {
  host.exchange = true;
  setGold(1000000);
  StoreLayer* store = openStore();
  for (int i = 2; i <= 4; ++i) {
    ItemPanel* p = openItem(store, 0, i);
    ASSERT_NE(p, nullptr);
    p->onBuyCallback(nullptr);
    // The gold would cover these weapons, yet the purchase is only passed on: neither ownership
    // nor gold changes in the record.
    EXPECT_EQ(record()->weaponState[i], 0) << "the host pays out through addMoney only";
  }
  for (int i = 0; i < 4; ++i) {
    ItemPanel* p = openItem(store, 2, i);
    ASSERT_NE(p, nullptr);
    p->onBuyCallback(nullptr);
  }
  EXPECT_EQ(gold(), 1000000u);
  // The host's numbers run on across the tabs: weapons keep their index, 2 to 4, and gold pack i
  // is sent as 5 + i, giving 5 to 8.
  EXPECT_EQ(host.bought, (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  // Weapon 1 is always paid with gold.
  ItemPanel* cheap = openItem(store, 0, 1);
  cheap->onBuyCallback(nullptr);
  EXPECT_EQ(gold(), 995000u);
  EXPECT_EQ(host.bought.size(), 7u);
}

TEST_F(StoreTest, TheRealMoneyAnswerIsAskedAtEveryUse) {
  host.exchange = false;
  setGold(1000000);
  StoreLayer* store = openStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getTab(2), nullptr);
  // The host starts selling after the store was built: the next item panel and purchase follow it.
  host.exchange = true;
  // Taken before the panel opens. The check below wants at least two more questions, so an answer
  // remembered from one use to the next would fail.
  const int asked = host.exchangeAsked;
  ItemPanel* panel = openItem(store, 0, 3);
  ASSERT_NE(panel, nullptr);
  std::string texts;
  collectTexts(panel, &texts);
  // The bytes are the full-width yen sign in UTF-8. The literal is split because a hex escape
  // takes in every hex digit that follows, so the "1" of the price would become part of it.
  EXPECT_NE(texts.find("\xEF\xBF\xA5"
                       "10.0"),
            std::string::npos)
      << texts;
  panel->onBuyCallback(nullptr);
  EXPECT_GT(host.exchangeAsked, asked + 1);
  EXPECT_EQ(host.bought, (std::vector<int>{3}));
  EXPECT_EQ(gold(), 1000000u);
  // And stops again: weapon 3 costs gold.
  host.exchange = false;
  // The same open panel now follows the new answer: 1000000 - 50000 leaves 950000. The earlier
  // host purchase had not marked the weapon as owned, so it can still be bought.
  panel->onBuyCallback(nullptr);
  EXPECT_EQ(gold(), 950000u);
  EXPECT_EQ(record()->weaponState[3], 1);
}

TEST_F(StoreTest, ItemPanelsShowTheArticleTextsAndPackTextsAreFilledWithTheirGold) {
  host.exchange = true;
  StoreLayer* store = openStore();
  // Each expected text is a part of what the panel shows: the name, the price and a piece of the
  // description. For the gold pack, the 6000 must already be filled into the sentence.
  struct Case {
    int view, index;
    const char* expected[3];
  } cases[] = {
      {0,
       2,
       {"Golden Cannon",
        "\xEF\xBF\xA5"
        "5.0",
        "mighty"}},
      {1, 3, {"Super Shot", "350", "free shot"}},
      {2,
       1,
       {"Box of Gold",
        "\xEF\xBF\xA5"
        "5.0",
        "Get 6000 gold"}},
  };
  for (const Case& c : cases) {
    ItemPanel* panel = openItem(store, c.view, c.index);
    ASSERT_NE(panel, nullptr);
    // Gathered from the panel down, so the same price or name in the store's own cells cannot
    // satisfy the check.
    std::string texts;
    collectTexts(panel, &texts);
    for (const char* e : c.expected) EXPECT_NE(texts.find(e), std::string::npos) << e << " in " << texts;
    panel->onCloseCallback(nullptr);
    run(0.6f);
    EXPECT_EQ(store->getItemPanel(), nullptr);
  }
}

TEST_F(StoreTest, BuyingAPropTwiceRaisesTheShownCountEachTimeWithAJump) {
  setGold(1000);
  StoreLayer* store = openStore();
  ItemPanel* panel = openItem(store, 1, 2);
  ASSERT_NE(panel, nullptr);
  engine::LabelBMFont* count = panel->getCountLabel();
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->getString(), "2");
  // The run between purchases lets the jump end, so the jump seen for 4 is a new one and not the
  // rest of the jump for 3.
  for (int n = 3; n <= 4; ++n) {
    panel->onBuyCallback(nullptr);
    EXPECT_EQ(count->getString(), std::to_string(n));
    EXPECT_NE(count->getActionByTag(ItemPanel::kJumpActionTag), nullptr);
    run(0.4f);
    EXPECT_EQ(count->getActionByTag(ItemPanel::kJumpActionTag), nullptr);
  }
  // A change that does not raise the count neither changes the label nor jumps it.
  record()->skillCount[2] = 1;
  record()->dataChange();
  EXPECT_EQ(count->getString(), "4");
  EXPECT_EQ(count->getActionByTag(ItemPanel::kJumpActionTag), nullptr);
  EXPECT_EQ(panel->getShownCount(), 1);
}

// The expected look after one showViewHandler() call: which strips are visible, and which sub-item
// each tab shows, 0 for the open tab and 1 for the others.
struct ViewCase {
  int view;
  bool strips[3];
  int tabs[3];  // selected sub-item of tabs 10456..10458; -1 = absent
};

TEST_F(StoreTest, ShowViewHandlerWithTwoAndThreeTabs) {
  for (bool realMoney : {false, true}) {
    SCOPED_TRACE(realMoney ? "three tabs" : "two tabs");
    host.exchange = realMoney;
    StoreLayer* store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getTabMenu()->getChildrenCount(), realMoney ? 3u : 2u);
    const int third = realMoney ? 1 : -1;
    const int thirdOn = realMoney ? 0 : -1;
    // The order counts: view 5 does not exist and must leave the state of the view 2 row before
    // it, and the last row proves that the store can still switch back.
    const ViewCase cases[] = {
        {0, {true, false, false}, {0, 1, third}},
        {1, {false, true, false}, {1, 0, third}},
        {2, {false, false, true}, {1, 1, thirdOn}},
        {5, {false, false, true}, {1, 1, thirdOn}},  // unchanged from view 2
        {0, {true, false, false}, {0, 1, third}},
    };
    // Fresh store: weapons shown.
    EXPECT_TRUE(store->getStrip(0)->isVisible());
    for (const ViewCase& c : cases) {
      SCOPED_TRACE(c.view);
      store->showViewHandler(c.view);
      for (int v = 0; v < 3; ++v) {
        // The third strip exists even with two tabs; only its tab button is left out. View 2
        // therefore shows the gold strip in both rounds.
        EXPECT_EQ(store->getStrip(v)->isVisible(), c.strips[v]) << "strip " << v;
        engine::MenuItemToggle* tab = store->getTab(v);
        if (c.tabs[v] < 0) {
          EXPECT_EQ(tab, nullptr);
        } else {
          ASSERT_NE(tab, nullptr);
          EXPECT_EQ(static_cast<int>(tab->getSelectedIndex()), c.tabs[v]) << "tab " << v;
        }
      }
    }
    store->onClose(nullptr);
    run(0.6f);
  }
}

TEST_F(StoreTest, TabsFollowTouchesAndAreIgnoredWhileClosing) {
  host.exchange = true;
  StoreLayer* store = openStore();
  engine::MenuItemToggle* props = store->getTab(1);
  ASSERT_NE(props, nullptr);
  // The tab's centre, turned from its own coordinates into the scene's, so the tap goes through
  // real touch handling and not through a direct call.
  const engine::Vec2 at =
      props->convertToWorldSpace(engine::Vec2(props->getContentSize().width / 2, props->getContentSize().height / 2));
  harness->tap(at);
  EXPECT_TRUE(store->getStrip(1)->isVisible());
  EXPECT_EQ(props->getSelectedIndex(), 0u);
  EXPECT_EQ(store->getTab(0)->getSelectedIndex(), 1u);
  store->onClose(nullptr);
  // No time has passed since onClose(), so the store is still there but closing. The Gold tab's
  // handler must then do nothing.
  store->onBtnExchange(nullptr);
  EXPECT_FALSE(store->getStrip(2)->isVisible());
}

// Stands in the opener's place and counts how often the store calls back on closing.
class Opener : public engine::RefCounted {
 public:
  void onClosed() { ++closed; }
  int closed = 0;
};

TEST_F(StoreTest, ClosingSavesCallsTheOpenerBackOnceAndRemovesTheStore) {
  engine::RefPtr<Opener> opener(new Opener());
  opener->release();
  StoreLayer* store = StoreLayer::openInRunningScene(opener.get(), ENGINE_SEL_VOID(Opener::onClosed));
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getParent(), scene);
  EXPECT_EQ(scene->getChildByTag(VTExitableLayer::kPanelTag), store);
  EXPECT_EQ(store->getZOrder(), StoreLayer::kPanelZ);
  run(0.6f);
  // Only a save made by closing can carry this 9 through the restart below.
  record()->skillCount[4] = 9;  // changed without a save
  store->onClose(nullptr);
  store->onClose(nullptr);
  store->onQuit();
  // Three attempts to close give one call-back, and it comes at once, before any frame runs. The
  // store itself leaves the scene only after the closing time.
  EXPECT_EQ(opener->closed, 1);
  run(0.6f);
  EXPECT_EQ(scene->getChildByTag(VTExitableLayer::kPanelTag), nullptr);
  EXPECT_EQ(restart()->skillCount[4], 9) << "closing the store saves the record";
  // The store's picture frames leave the cache with it, so opening it again has to load them anew.
  EXPECT_TRUE(engine::SpriteFrameCache::instance()->findSpriteFrame("store_bg.png") == nullptr);
}

TEST_F(StoreTest, EveryTabStartsOnItsFirstArticleWithItsCells) {
  host.exchange = true;
  StoreLayer* store = openStore();
  const size_t counts[] = {5, 5, 4};
  for (int v = 0; v < 3; ++v) {
    StoreItemPanel* strip = store->getStrip(v);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->getItems().size(), counts[v]);
    EXPECT_EQ(strip->getCurrentIndex(), 0);
    for (size_t i = 0; i < counts[v]; ++i) {
      // onItem() receives only the cell, so its index and type have to name the article: type is
      // the tab and index the place in the strip.
      EXPECT_EQ(strip->getItems()[i]->getIndex(), static_cast<int>(i));
      EXPECT_EQ(static_cast<int>(strip->getItems()[i]->getType()), v);
    }
  }
  // With real money on, weapon 2 shows the money sign and its yen price in its cell.
  std::string texts;
  collectTexts(cell(store, 0, 2), &texts);
  EXPECT_NE(texts.find("\xEF\xBF\xA5"
                       "5.0"),
            std::string::npos)
      << texts;
  // collectTexts() appends, so without this the texts of the weapon's cell would be searched along
  // with the prop's.
  texts.clear();
  collectTexts(cell(store, 1, 3), &texts);
  EXPECT_NE(texts.find("350"), std::string::npos) << texts;
}

TEST_F(StoreTest, EveryArticleFindsItsPicturesAndGlyphsInBothLanguages) {
  host.exchange = true;
  for (bool chinese : {true, false}) {
    SCOPED_TRACE(chinese ? "zh" : "en");
    engine::Device::setLanguage(chinese ? engine::Language::Chinese : engine::Language::English);
    VTTextManager::purgeManager();
    // Cleared after the language switch and before the store opens, so the counts below cover this
    // language and include the building of the store.
    logs.clear();
    StoreLayer* store = openStore();
    ASSERT_NE(store, nullptr);
    const int counts[] = {kStoreWeaponCount, kStorePropCount, kStoreGoldPackCount};
    for (int v = 0; v < 3; ++v) {
      for (int i = 0; i < counts[v]; ++i) {
        ItemPanel* panel = openItem(store, v, i);
        ASSERT_NE(panel, nullptr);
        panel->onCloseCallback(nullptr);
      }
    }
    run(0.6f);
    // A missing glyph or picture does not stop the store; it shows only in the log, so the
    // messages are counted after every panel has been opened.
    EXPECT_EQ(logs.count("no glyph"), 0);
    EXPECT_EQ(logs.count("stand-in"), 0);
    EXPECT_EQ(logs.count("not found"), 0);
    store->onClose(nullptr);
    run(0.6f);
  }
}

TEST_F(StoreTest, ButtonsSoundInAndClosingSoundsOut) {
  setGold(1000);
  StoreLayer* store = openStore();
  // Opening the store may sound too, so the four expected sounds are counted from here: tab,
  // arrow, cell and purchase.
  const int in0 = audio.countEffects("effect_button_in.mp3");
  store->onBtnProp(nullptr);                 // in
  store->onArrowRight(nullptr);              // in
  ItemPanel* panel = openItem(store, 1, 0);  // in
  panel->onBuyCallback(nullptr);             // in (the store's purchase)
  EXPECT_EQ(audio.countEffects("effect_button_in.mp3"), in0 + 4);
  // Counted afresh after the purchase, so the two sounds belong to closing the panel and closing
  // the store.
  const int out0 = audio.countEffects("effect_button_out.wav");
  panel->onCloseCallback(nullptr);
  store->onClose(nullptr);
  EXPECT_EQ(audio.countEffects("effect_button_out.wav"), out0 + 2);
}

}  // namespace
}  // namespace storetest
