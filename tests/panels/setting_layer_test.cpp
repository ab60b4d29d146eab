// The settings panel: the nickname's 20-character limit in UTF-8 characters, the cursor, the
// head grid, the sliders and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/Keyboard.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "panels/SettingLayer.h"
#include "record/VTCodec.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"
#include "tests/support/FrontEndTest.h"
#include "ui/VTControlSlider.h"
#include "ui/VTMenu.h"

namespace {

// Each test opens the panel through open() and drives it by activating menu items, typing through
// the harness or calling onQuit(). Those that need a given nickname or head write it to the record
// before open(), so that the panel starts from it.
class SettingTest : public frontendtest::FrontEndTest {
 protected:
  // A new scene replaces the last one on each call, and 0.6 s pass before the panel is handed
  // over. A failed creation comes back as null with a non-fatal EXPECT, because a gtest ASSERT
  // cannot stand in a function that returns a value; callers therefore assert the pointer
  // themselves.
  SettingLayer* open() {
    scene = engine::Scene::create();
    harness->runScene(scene);
    SettingLayer* panel = SettingLayer::create();
    EXPECT_NE(panel, nullptr);
    if (panel) scene->addChild(panel, 5, VTExitableLayer::kPanelTag);
    run(0.6f);
    return panel;
  }
  // Here n counts copies, not bytes: repeat("猎", 18) is 18 characters but 54 bytes of UTF-8.
  std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  }
  engine::Scene* scene = nullptr;
};

TEST_F(SettingTest, TheFieldShowsTheNicknameAndTheCursorOnlyWhileTheKeyboardIsOpen) {
  GameData::shareData()->playerName = "Ada";
  SettingLayer* panel = open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getNameField()->getString(), "Ada");
  // The place-holder comes from the text table (the Chinese one when the table lacks it).
  const char* hint = VTTextManager::shareManager()->getStringByName("setting_name_hint");
  EXPECT_EQ(panel->getNameField()->getPlaceHolder(), hint && *hint ? std::string(hint) : "请输入昵称");
  ASSERT_NE(panel->getCursor(), nullptr);
  EXPECT_FALSE(panel->getCursor()->isVisible());
  // The cursor stands at the right end of the text even while it is hidden.
  EXPECT_FLOAT_EQ(panel->getCursor()->getPositionX(), panel->getNameField()->getContentSize().width);
  panel->getNameItem()->activate();
  EXPECT_TRUE(panel->getNameField()->isAttached());
  EXPECT_TRUE(panel->getCursor()->isVisible());
  harness->typeText("\n");  // the line feed closes the keyboard
  EXPECT_FALSE(panel->getNameField()->isAttached());
  EXPECT_FALSE(panel->getCursor()->isVisible());
  // The line feed is taken as a command and must not end up in the nickname.
  EXPECT_EQ(panel->getNameField()->getString(), "Ada");
}

TEST_F(SettingTest, TwentyCharactersChineseOrLatinAcceptNoMoreAndNoCharacterIsCutInHalf) {
  // These characters take 3, 1 and 2 bytes in UTF-8, so a limit counted in bytes would stop each
  // row at a different length.
  const struct { const char* character; } cases[] = {{"中"}, {"a"}, {"é"}};
  for (const auto& c : cases) {
    // Closing the panel stores its nickname in the record, so without this the second round would
    // start with twenty characters already in the field.
    GameData::shareData()->playerName.clear();
    SettingLayer* panel = open();
    ASSERT_NE(panel, nullptr);
    panel->getNameItem()->activate();
    for (int i = 0; i < 25; ++i) harness->typeText(c.character);
    const std::string text = panel->getNameField()->getString();
    EXPECT_EQ(getStrLen(text.c_str()), 20) << c.character;
    // The length alone could hide a wrong or broken character, so the text itself is compared too.
    EXPECT_EQ(text, repeat(c.character, 20));
    panel->onQuit();
    run(0.6f);
  }
}

TEST_F(SettingTest, APastedTextIsCutAtTheLastWholeCharacterThatFits) {
  GameData::shareData()->playerName = repeat("猎", 18);
  SettingLayer* panel = open();
  ASSERT_NE(panel, nullptr);
  panel->getNameItem()->activate();
  // The paste arrives as one insertion: 18 + 4 would make 22, so the first two characters go in
  // and the rest is dropped, instead of the whole paste being refused.
  harness->typeText("鸟人王者");  // four characters, room for two
  EXPECT_EQ(panel->getNameField()->getString(), repeat("猎", 18) + "鸟人");
  EXPECT_FLOAT_EQ(panel->getCursor()->getPositionX(), panel->getNameField()->getContentSize().width);
}

TEST_F(SettingTest, BackspaceDeletesWholeCharactersDownToThePlaceHolderWithTheCursorAtZero) {
  // The middle character has three bytes between two of one byte, so the second backspace must
  // remove all three; taking one would leave a broken sequence.
  GameData::shareData()->playerName = "a中b";
  SettingLayer* panel = open();
  ASSERT_NE(panel, nullptr);
  panel->getNameItem()->activate();
  harness->pressDeleteBackward();
  EXPECT_EQ(panel->getNameField()->getString(), "a中");
  harness->pressDeleteBackward();
  EXPECT_EQ(panel->getNameField()->getString(), "a");
  harness->pressDeleteBackward();
  EXPECT_EQ(panel->getNameField()->getString(), "");
  // The empty field shows its place-holder, so the cursor has to go to 0 and not to the end of the
  // hint.
  EXPECT_FLOAT_EQ(panel->getCursor()->getPositionX(), 0.f);
  harness->pressDeleteBackward();  // nothing left: nothing happens
  EXPECT_EQ(panel->getNameField()->getString(), "");
  harness->typeText("中");
  EXPECT_EQ(panel->getNameField()->getString(), "中");
}

// Returns the item tags in reading order, top row first and left to right within a row. The key is
// -y * 10000 + x, so that height outweighs x: an item at (100, 0) gets 100 and one at (0, -80)
// gets 800000, which puts it later.
std::vector<int> gridHeads(VTMenu* grid) {
  std::vector<int> heads;
  std::vector<std::pair<float, int>> order;
  for (engine::Node* item : grid->getChildren()) {
    const engine::Vec2 p = item->getPosition();
    order.emplace_back(-p.y * 10000 + p.x, item->getTag());
  }
  std::sort(order.begin(), order.end());
  for (const auto& o : order) heads.push_back(o.second);
  return heads;
}

TEST_F(SettingTest, TheHeadGridPutsTheCurrentHeadFirstInFiveColumns) {
  // The current head changes places with head 0 and the others stay: with 5 current, 5 comes first
  // and 0 stands where 5 was.
  const struct {
    int current;
    std::vector<int> heads;
  } cases[] = {{0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
               {5, {5, 1, 2, 3, 4, 0, 6, 7, 8, 9, 10, 11, 12, 13}}};
  for (const auto& c : cases) {
    GameData::shareData()->headIndex = c.current;
    SettingLayer* panel = open();
    ASSERT_NE(panel, nullptr);
    panel->getHeadItem()->activate();
    VTMenu* grid = panel->getHeadGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getTag(), SettingLayer::kHeadGridTag);
    EXPECT_EQ(grid->getPosition(), panel->getHeadItem()->getPosition());
    EXPECT_EQ(gridHeads(grid), c.heads);
    EXPECT_EQ(grid->getChildByTag(c.current)->getPosition(), engine::Vec2(0, 0));
    panel->onQuit();
    run(0.6f);
  }
}

TEST_F(SettingTest, ChoosingAHeadStoresAndSavesItAndClosesTheGrid) {
  SettingLayer* panel = open();
  ASSERT_NE(panel, nullptr);
  for (int head : {7, 7}) {  // the same head again is stored again
    panel->getHeadItem()->activate();
    ASSERT_NE(panel->getHeadGrid(), nullptr);
    // Items carry their head index as tag. The cast gives null if the child is missing or is no
    // menu item, and the next line reports it.
    auto* item = dynamic_cast<engine::MenuItem*>(panel->getHeadGrid()->getChildByTag(head));
    ASSERT_NE(item, nullptr);
    item->activate();
    EXPECT_EQ(panel->getHeadGrid(), nullptr);
    EXPECT_EQ(GameData::shareData()->headIndex, head);
    // With the record in memory dropped, shareData() has to read the head back from the store.
    GameData::purgeSharedData();  // the saved record says so too
    EXPECT_EQ(GameData::shareData()->headIndex, head);
  }
}

TEST_F(SettingTest, SlidersSetAndStoreTheVolumesUntilClosingBegins) {
  SettingLayer* panel = open();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->getMusicSlider(), nullptr);
  panel->getMusicSlider()->setValue(30);
  panel->getSoundSlider()->setValue(40);
  EXPECT_FLOAT_EQ(SoundEngine::sharedEngine()->musicVolume, 30.f);
  EXPECT_FLOAT_EQ(SoundEngine::sharedEngine()->soundVolume, 40.f);
  panel->onQuit();
  // No time has passed since onQuit(), so the slider still exists while the panel closes, and
  // moving it must leave the volume at 30.
  panel->getMusicSlider()->setValue(90);
  EXPECT_FLOAT_EQ(SoundEngine::sharedEngine()->musicVolume, 30.f);
}

TEST_F(SettingTest, ClosingStoresTheNicknameAndSavesTheRecord) {
  GameData::shareData()->playerName = "x";
  SettingLayer* panel = open();
  ASSERT_NE(panel, nullptr);
  panel->getNameItem()->activate();
  harness->typeText("yz");
  panel->getCloseItem()->activate();
  EXPECT_TRUE(panel->isQuitting());
  // The keyboard is let go and the name stored as soon as closing begins, before a single frame
  // runs; the panel itself is checked to be gone only after 0.6 s.
  EXPECT_FALSE(panel->getNameField()->isAttached());
  EXPECT_EQ(GameData::shareData()->playerName, "xyz");
  // Two items were activated, the name and the close item, and two button sounds are expected in
  // all.
  EXPECT_EQ(audio.countEffects("effect_button_out.wav"), 2);
  run(0.6f);
  EXPECT_EQ(openPanel(), nullptr);
  EXPECT_EQ(engine::KeyboardDispatcher::instance()->getAttached(), nullptr);
  GameData::purgeSharedData();
  EXPECT_EQ(GameData::shareData()->playerName, "xyz");
}

}  // namespace
