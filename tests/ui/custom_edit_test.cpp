// The input bar: the length limit in whole characters, deletion, the cursor, arming, riding on
// the keyboard and the ways it goes away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/input/Keyboard.h"
#include "ui/VTCustomEdit.h"

namespace {

using pausetest::WidgetTest;

// Opens the input bar in a running scene and feeds it typed text, deletions, taps and keyboard
// notifications through the harness and the keyboard dispatcher. The tests follow the text into
// the field, its length and its listener, then follow the bar as it arms, closes and leaves the
// scene. Closing happens in two stages: the keyboard is let go first, and the bar is removed after
// the hide notification or, if none comes, after a short delay.
class CustomEditTest : public WidgetTest {
 protected:
  VTCustomEdit* open(const char* text, int max) {
    VTCustomEdit* e = VTCustomEdit::create(text, "Name:", "type here", max);
    // An ASSERT can't be used in a function that returns a value, so the null check here only
    // records a failure and each test asserts again before using the bar.
    EXPECT_NE(e, nullptr);
    if (e) scene->addChild(e);
    held = e;  // kept, so the test can look at it after it went
    harness->step(1);
    return e;
  }
  // The kept bar is let go and the shared dispatcher reset while the harness still exists, so that
  // no attached field carries over into the next test.
  void TearDown() override {
    held = nullptr;
    engine::KeyboardDispatcher::instance()->reset();
    WidgetTest::TearDown();
  }
  // Holds a reference so that asking for the parent after removal doesn't touch a freed object.
  engine::RefPtr<VTCustomEdit> held;
};

TEST_F(CustomEditTest, TwelveTypedCharactersKeepTheFirstTenAndADeletionMakesRoomForOne) {
  VTCustomEdit* e = open("", 10);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->getTextField()->isAttached());
  std::vector<std::string> heard;
  e->setTextListener([&heard](const std::string& t) { heard.push_back(t); });
  // Characters go in one at a time. "k" and "l" are refused at the limit, and refused input isn't
  // reported, so the listener hears 10 changes and not 12.
  for (char c : std::string("abcdefghijkl")) harness->typeText(std::string(1, c));
  EXPECT_EQ(e->getText(), "abcdefghij");
  EXPECT_EQ(e->getLengthCount(), 10);
  EXPECT_EQ(heard.size(), 10u);
  harness->pressDeleteBackward();
  EXPECT_EQ(e->getLengthCount(), 9);
  harness->typeText("z");
  EXPECT_EQ(e->getText(), "abcdefghiz");
}

TEST_F(CustomEditTest, APasteKeepsWhatFitsInWholeCharacters) {
  const struct {
    const char* paste;
    // The second text has 14 characters of three bytes each in UTF-8. Ten are kept, which is 30
    // bytes; a limit counted in bytes would cut into the fourth character.
    const char* kept;
  } cases[] = {{"0123456789abcde", "0123456789"}, {"中文输入法的测试用例文本很长", "中文输入法的测试用例"}};
  for (const auto& c : cases) {
    VTCustomEdit* e = open("", 10);
    ASSERT_NE(e, nullptr);
    harness->typeText(c.paste);
    EXPECT_EQ(e->getText(), c.kept);
    EXPECT_EQ(e->getTextField()->getString(), c.kept);
    scene->removeChild(e, true);
  }
}

TEST_F(CustomEditTest, DeletingEverythingPutsTheCursorAtZeroOverThePlaceHolder) {
  VTCustomEdit* e = open("ab", 10);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->getLengthCount(), 2);
  EXPECT_FLOAT_EQ(e->getCursor()->getPositionX(), e->getTextField()->getContentSize().width);
  harness->pressDeleteBackward();
  harness->pressDeleteBackward();
  EXPECT_EQ(e->getText(), "");
  // The cursor follows the width of the typed text, not of the place holder now shown, so it goes
  // back to 0.
  EXPECT_FLOAT_EQ(e->getCursor()->getPositionX(), 0.f);
  EXPECT_EQ(e->getTextField()->getPlaceHolder(), "type here");
}

TEST_F(CustomEditTest, TouchesAreSwallowedWithoutEffectForHalfASecondThenOneAboveTheBarCloses) {
  VTCustomEdit* e = open("", 10);
  ASSERT_NE(e, nullptr);
  scene->addChild(pausetest::Backdrop::create(engine::TouchMode::OneByOne, 0));
  // This comes before the half second is over, so the bar stays and keeps the keyboard.
  harness->tap(400, 400);
  EXPECT_EQ(e->getParent(), scene);
  EXPECT_TRUE(e->getTextField()->isAttached());
  run(0.5f);
  EXPECT_TRUE(e->isArmed());
  harness->tap(400, 10);  // on the bar: nothing
  EXPECT_EQ(e->getParent(), scene);
  harness->tap(400, 400);
  EXPECT_FALSE(engine::KeyboardDispatcher::instance()->getAttached());
  run(0.35f);  // the keyboard never said it hid: gone 0.3 s later
  EXPECT_EQ(e->getParent(), nullptr);
}

TEST_F(CustomEditTest, TheBarRidesOnTheKeyboardAndGoesWhenItHides) {
  VTCustomEdit* e = open("hi", 10);
  ASSERT_NE(e, nullptr);
  std::string last;
  e->setTextListener([&last](const std::string& t) { last = t; });
  engine::KeyboardNotificationInfo info;
  info.end = engine::Rect(0, 0, 800, 200);
  engine::KeyboardDispatcher::instance()->keyboardWillShow(info);
  // The bar sits on top of the keyboard: a keyboard 200 high puts it at y 200.
  EXPECT_FLOAT_EQ(e->getBar()->getPositionY(), 200.f);
  engine::KeyboardDispatcher::instance()->keyboardDidShow(info);
  // The keyboard having appeared arms the bar at once, without the half-second wait.
  EXPECT_TRUE(e->isArmed());
  engine::KeyboardDispatcher::instance()->keyboardWillHide(info);
  EXPECT_EQ(e->getBar(), nullptr);
  // The listener gets the final text on closing even though nothing was typed.
  EXPECT_EQ(last, "hi");
  engine::KeyboardDispatcher::instance()->keyboardDidHide(info);
  // The hide notification doesn't remove the bar right away; that happens in the next frame.
  EXPECT_EQ(e->getParent(), scene);
  harness->step(1);
  EXPECT_EQ(e->getParent(), nullptr);
}

TEST_F(CustomEditTest, ALineFeedClosesWithoutInserting) {
  VTCustomEdit* e = open("ok", 10);
  ASSERT_NE(e, nullptr);
  // A line feed acts as the end of input: it adds nothing to the text and lets the keyboard go. No
  // hide notification follows here, so the bar leaves by the delay.
  harness->typeText("\n");
  EXPECT_EQ(e->getText(), "ok");
  EXPECT_FALSE(engine::KeyboardDispatcher::instance()->getAttached());
  run(0.35f);
  EXPECT_EQ(e->getParent(), nullptr);
}

}  // namespace
