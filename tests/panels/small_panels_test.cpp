// The share, rate, quit, about, more-games, help and exit panels: texts, host calls, rewards,
// and every way each one opens and closes.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/input/Touch.h"
#include "engine/platform/Device.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "panels/AboutUsLayer.h"
#include "panels/ExitPanel.h"
#include "panels/HelpLayer.h"
#include "panels/MoreGamesLayer.h"
#include "panels/QuitLayer.h"
#include "panels/RateLayer.h"
#include "panels/ShareLayer.h"
#include "tests/support/FrontEndTest.h"
#include "ui/PromptLayer.h"

namespace {

// The small panels are each put into a running scene, given time to pop in, and worked through
// their menu items, found by tag. A recording platform counts the calls that reach the host, and
// the shared record shows rewards and flags. Purging that record and reading it again proves that
// a change was saved. Tests that open several panels let each one finish closing before the next.
class PanelTest : public frontendtest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    scene = engine::Scene::create();
    harness->runScene(scene);
  }
  // Takes a panel that has just been created, adds it under the common panel tag and runs the 0.6
  // s of the pop-in. The concrete type is kept, so callers can use the panel's own accessors. A
  // null panel is reported and handed back.
  template <typename T>
  T* show(T* panel) {
    EXPECT_NE(panel, nullptr);
    if (panel) scene->addChild(panel, 5, VTExitableLayer::kPanelTag);
    run(0.6f);
    return panel;
  }
  // A null menu, an unknown tag and a child that is no menu item all give null.
  engine::MenuItem* item(engine::Menu* menu, int tag) {
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
  }
  // Returns the first prompt among the scene's children, so an older prompt still present would
  // hide a newer one.
  PromptLayer* prompt() {
    for (engine::Node* child : scene->getChildren())
      if (auto* p = dynamic_cast<PromptLayer*>(child)) return p;
    return nullptr;
  }
  engine::Scene* scene = nullptr;
};

// ---- open and close ---------------------------------------------------------------------------

TEST_F(PanelTest, EveryPanelPopsInSwallowsTouchesAndClosesThroughItsCloseButtonOnce) {
  // Each row pairs a maker with the way to find that panel's close item. The casts from the base
  // type hold because a row's second function only receives the panel its first one made.
  const struct {
    const char* name;
    std::function<VTExitableLayer*()> make;
    std::function<engine::MenuItem*(VTExitableLayer*)> close;
  } cases[] = {
      {"rate", [] { return RateLayer::create(); },
       [](VTExitableLayer* p) {
         auto* r = static_cast<RateLayer*>(p);
         return dynamic_cast<engine::MenuItem*>(r->getDialog().menu->getChildByTag(RateLayer::kCloseTag));
       }},
      {"quit", [] { return QuitLayer::create(); },
       [](VTExitableLayer* p) {
         auto* q = static_cast<QuitLayer*>(p);
         return dynamic_cast<engine::MenuItem*>(q->getDialog().menu->getChildByTag(QuitLayer::kCloseTag));
       }},
      {"share", [] { return ShareLayer::create(); },
       [](VTExitableLayer* p) {
         auto* s = static_cast<ShareLayer*>(p);
         return dynamic_cast<engine::MenuItem*>(s->getDialog().menu->getChildByTag(ShareLayer::kCloseTag));
       }},
      {"about", [] { return AboutUsLayer::create(); },
       [](VTExitableLayer* p) {
         // This panel's menu is looked up by type among its direct children, and the first menu
         // found decides the result.
         for (engine::Node* child : p->getChildren())
           if (auto* menu = dynamic_cast<engine::Menu*>(child))
             return dynamic_cast<engine::MenuItem*>(menu->getChildByTag(AboutUsLayer::kCloseTag));
         // The cast gives both returns the same type. A bare nullptr has a type of its own, and
         // the lambda's result could not be deduced.
         return static_cast<engine::MenuItem*>(nullptr);
       }},
  };
  for (const auto& c : cases) {
    VTExitableLayer* panel = c.make();
    ASSERT_NE(panel, nullptr) << c.name;
    // A new panel starts at scale 0 and grows only once it is in the scene and time runs.
    EXPECT_FLOAT_EQ(panel->getScale(), 0.f);
    show(panel);
    EXPECT_GE(panel->getScale(), 1.f) << c.name;
    EXPECT_TRUE(panel->isTouchEnabled());
    engine::MenuItem* close = c.close(panel);
    ASSERT_NE(close, nullptr) << c.name;
    // Sounds add up over the four cases, so each case compares with the count taken just before
    // its own press.
    const int before = audio.countEffects("effect_button_out.wav");
    close->activate();
    EXPECT_TRUE(panel->isQuitting()) << c.name;
    close->activate();  // ignored once closing has begun
    EXPECT_EQ(audio.countEffects("effect_button_out.wav"), before + 1) << c.name;
    run(0.6f);
    EXPECT_EQ(openPanel(), nullptr) << c.name;
  }
}

// ---- rate -------------------------------------------------------------------------------------

TEST_F(PanelTest, TheFirstRatingPaysOnceAndEveryRatingCallsTheHost) {
  GameData* record = GameData::shareData();
  const unsigned gold = record->money.getValue();
  const struct {
    const char* text;
    unsigned gold;
    // Both rows expect the same gold and the same 3 of each skill: the reward comes with the first
    // rating, and the second must add nothing. Only the prompt's text differs.
    int props;
  } presses[] = {{"thanks", gold + 500, 3}, {"again", gold + 500, 3}};
  // Counts the ratings so far, since the host is called every time: 1 after the first and 2 after
  // the second.
  int n = 0;
  for (const auto& press : presses) {
    RateLayer* panel = show(RateLayer::create());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getDialog().label->getString(), "rate");
    item(panel->getDialog().menu, RateLayer::kRateTag)->activate();
    ++n;
    EXPECT_TRUE(panel->isQuitting());
    EXPECT_EQ(platform.count("rateGame"), n);
    EXPECT_TRUE(record->hasRated);
    EXPECT_EQ(record->money.getValue(), press.gold);
    for (int count : record->skillCount) EXPECT_EQ(count, press.props);
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->getLabel()->getString(), press.text);
    EXPECT_EQ(prompt()->getType(), PROMPT_TOUCH);
    run(1.f);
    // The prompt is sent away and given a second to leave. Otherwise the next round would find
    // this one and read "thanks" where "again" is expected.
    prompt()->hideLayer();
    run(1.f);
  }
  GameData::purgeSharedData();  // saved
  EXPECT_TRUE(GameData::shareData()->hasRated);
  EXPECT_EQ(GameData::shareData()->money.getValue(), gold + 500);
}

// ---- quit -------------------------------------------------------------------------------------

TEST_F(PanelTest, QuitOkSavesTheRecordAndAsksTheHostToExit) {
  QuitLayer* panel = show(QuitLayer::create());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getDialog().label->getString(), "quit");
  // The amount changes after the panel has opened, so only the press on OK can have saved it.
  GameData::shareData()->money = EncryptData(4321);
  item(panel->getDialog().menu, QuitLayer::kOkTag)->activate();
  EXPECT_EQ(platform.count("exitGame"), 1);
  GameData::purgeSharedData();
  EXPECT_EQ(GameData::shareData()->money.getValue(), 4321u);
}

// ---- share ------------------------------------------------------------------------------------

TEST_F(PanelTest, TheShareMessageFollowsWallAdvertsAndTheFirstShare) {
  const struct {
    bool wallAd;
    bool firstShare;
    const char* text;
  } cases[] = {
      {false, true, "share off"}, {false, false, "share off"}, {true, true, "share"}, {true, false, "share again"}};
  for (const auto& c : cases) {
    // Both inputs are set before the panel is created, because the message is not refreshed later.
    platform.answers["isShowWallAd"] = c.wallAd;
    GameData::shareData()->firstShare = c.firstShare;
    ShareLayer* panel = show(ShareLayer::create());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getDialog().label->getString(), c.text);
    panel->onQuit();
    run(0.6f);
  }
}

TEST_F(PanelTest, BothShareButtonsShareOnTheirChannelAndClearTheFirstShareFlag) {
  // The bridge does not pass the channel on: each press is one shareLink call.
  const struct {
    int tag;
    const char* call;
  } cases[] = {{ShareLayer::kWeiboTag, "shareLink"}, {ShareLayer::kWeixinTag, "shareLink"}};
  for (const auto& c : cases) {
    // The recorded calls are cleared so that each button is judged on its own single call.
    platform.calls.clear();
    GameData::shareData()->firstShare = true;
    ShareLayer* panel = show(ShareLayer::create());
    ASSERT_NE(panel, nullptr);
    item(panel->getDialog().menu, c.tag)->activate();
    EXPECT_EQ(platform.count(c.call), 1) << c.call;
    EXPECT_FALSE(GameData::shareData()->firstShare);
    EXPECT_EQ(panel->getDialog().label->getString(), "share off");  // not refreshed
    GameData::purgeSharedData();
    EXPECT_FALSE(GameData::shareData()->firstShare);  // saved
    panel->onQuit();
    item(panel->getDialog().menu, c.tag)->activate();  // closing: ignored
    // Still 1: a press after closing has begun must not reach the host a second time.
    EXPECT_EQ(platform.count(c.call), 1);
    run(0.6f);
  }
}

// ---- more games -------------------------------------------------------------------------------

TEST_F(PanelTest, MoreGamesShowsFourOfTheFiveNeverTheFifthOfItsOrder) {
  std::set<int> seenHidden;
  for (int opening = 0; opening < 6; ++opening) {
    harness->runFor(1.f);  // a new second: a new draw
    MoreGamesLayer* panel = show(MoreGamesLayer::create());
    ASSERT_NE(panel, nullptr);
    const int* order = panel->getOrder();
    // A set drops duplicates, so a size of 5 proves that the order names five different games.
    std::set<int> all(order, order + 5);
    EXPECT_EQ(all.size(), 5u);
    ASSERT_EQ(panel->getMenu()->getChildrenCount(), 4u);
    // An icon's tag is 10000 plus its game's number. With an order of 2, 0, 4, 1, 3 the tags
    // 10002, 10000, 10004 and 10001 must be there, and 10003 must not.
    for (int s = 0; s < 4; ++s) EXPECT_NE(panel->getMenu()->getChildByTag(10000 + order[s]), nullptr);
    EXPECT_EQ(panel->getMenu()->getChildByTag(10000 + order[4]), nullptr);
    seenHidden.insert(order[4]);
    panel->onQuit();
    run(0.6f);
  }
  EXPECT_GE(seenHidden.size(), 1u);
}

TEST_F(PanelTest, MoreGamesOpensTheStorePageAndClosesOnlyOnATouchOutsideItsRectangle) {
  MoreGamesLayer* panel = show(MoreGamesLayer::create());
  ASSERT_NE(panel, nullptr);
  auto* first = dynamic_cast<engine::MenuItem*>(panel->getMenu()->getChildren().at(0));
  ASSERT_NE(first, nullptr);
  first->activate();
  // The host gets the game's number without the 10000 of the tag.
  EXPECT_EQ(platform.count("showMoreGame(" + std::to_string(first->getTag() - 10000) + ")"), 1);
  const engine::Rect r = panel->getTouchRect();
  // Inside the rectangle, away from the icons: nothing.
  engine::RefPtr<engine::Touch> inside(engine::Touch::create(1, engine::Vec2(r.getMidX(), r.getMaxY() - 2)));
  EXPECT_TRUE(panel->touchBegan(inside.get()));
  EXPECT_FALSE(panel->isQuitting());
  // Five points left of the rectangle count as outside and close the panel.
  harness->tap(r.getMinX() - 5, r.getMidY());
  EXPECT_TRUE(panel->isQuitting());
  EXPECT_EQ(audio.countEffects("effect_button_out.wav"), 1);
}

// ---- help -------------------------------------------------------------------------------------

TEST_F(PanelTest, HelpIgnoresTouchesWhileFadingInThenShowsItsCaptionsAndClosesOnAnyTouch) {
  HelpLayer* panel = show(HelpLayer::create());
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->getCaptions().size(), 12u);
  EXPECT_EQ(panel->getCaptions()[7]->getString(), "Switch Weapons");
  EXPECT_FALSE(panel->getCaptions()[0]->isVisible());
  // This tap comes at 0.6 s, when the pop-in time of other panels is over but this one is still
  // fading in. At 0.9 s the panel must still be open.
  harness->tap(400, 240);
  run(0.3f);
  EXPECT_EQ(openPanel(), panel);
  run(0.2f);  // 1.1 s: faded in
  for (const auto& caption : panel->getCaptions()) EXPECT_TRUE(caption->isVisible());
  harness->tap(400, 240);
  EXPECT_TRUE(panel->isQuitting());
  // The captions vanish as soon as closing begins, not at the end of it.
  EXPECT_FALSE(panel->getCaptions()[0]->isVisible());
  run(0.6f);
  EXPECT_EQ(openPanel(), nullptr);
}

TEST_F(PanelTest, HelpCaptionsAreChineseOnAChineseDevice) {
  // The language is set before the panel is created, since the captions are checked without any
  // later refresh.
  engine::Device::setLanguage(engine::Language::Chinese);
  HelpLayer* panel = show(HelpLayer::create());
  ASSERT_NE(panel, nullptr);
  // The caption is written downwards, one character to a line.
  EXPECT_EQ(panel->getCaptions()[3]->getString(), "道\n具");
}

// ---- exit -------------------------------------------------------------------------------------

TEST_F(PanelTest, ExitPanelCancelGoesAwayAndOkLeavesThroughItsHandler) {
  for (int tag : {ExitPanel::kCancelTag, ExitPanel::kOkTag}) {
    ExitPanel* panel = ExitPanel::create();
    ASSERT_NE(panel, nullptr);
    // Leaving the scene could drop the last reference, and the checks below still read the panel.
    engine::RefPtr<ExitPanel> keep(panel);  // to look at it after it went
    int left = 0;
    panel->setLeaveHandler([&left] { ++left; });
    scene->addChild(panel, 5);
    run(0.1f);
    engine::Menu* menu = nullptr;
    // The menu sits two levels down, inside a child of the panel, so the search goes through the
    // grandchildren.
    for (engine::Node* child : panel->getChildren())
      for (engine::Node* grand : child->getChildren())
        if (auto* m = dynamic_cast<engine::Menu*>(grand)) menu = m;
    ASSERT_NE(menu, nullptr);
    // The touch is null, so the panel must answer without looking at it.
    EXPECT_TRUE(panel->touchBegan(nullptr));  // swallows everything
    item(menu, tag)->activate();
    // No time is run after the press: both buttons remove the panel at once, but only OK calls the
    // leave handler.
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(left, tag == ExitPanel::kOkTag ? 1 : 0);
  }
}

}  // namespace
