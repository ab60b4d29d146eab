// The text field and keyboard dispatcher; the notification centre; the application delegate.
#include <gtest/gtest.h>

#include "engine/input/Keyboard.h"
#include "engine/platform/Application.h"
#include "engine/platform/GlView.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/text/TextFieldTTF.h"

using namespace engine;

namespace {

// A delegate with scripted answers that records its calls.
struct ScriptedDelegate : TextFieldDelegate {
  // A true answer refuses the field's own action. The all-false defaults therefore let every
  // attach, detach, insert and delete go through, and each test switches on just the refusal it
  // needs.
  bool attachAnswer = false, detachAnswer = false, insertAnswer = false, deleteAnswer = false;
  bool removeBeforeAnswer = false;  // like a panel that trims the text itself
  std::vector<std::string> calls;
  // Counted in bytes, not characters; -1 means no delete has been reported yet.
  int lastDeleteLength = -1;
  bool onAttach(TextFieldTTF*) override {
    calls.push_back("attach");
    return attachAnswer;
  }
  bool onDetach(TextFieldTTF*) override {
    calls.push_back("detach");
    return detachAnswer;
  }
  bool onInsertText(TextFieldTTF*, const char* text, int length) override {
    // The text arrives as pointer plus length, so the recorded string is built from both and does
    // not rely on a terminator.
    calls.push_back("insert:" + std::string(text, static_cast<std::size_t>(length)));
    return insertAnswer;
  }
  bool onDeleteBackward(TextFieldTTF* f, const char*, int length) override {
    calls.push_back("delete");
    lastDeleteLength = length;
    if (removeBeforeAnswer) {
      // The old text is copied before setString replaces it. With "ab中" (5 bytes) and length 3,
      // the first 5 - 3 = 2 bytes stay, giving "ab".
      const std::string s = f->getString();
      f->setString(s.substr(0, s.size() - static_cast<std::size_t>(length)));
    }
    return deleteAnswer;
  }
};

// Members are built in declaration order, so the harness exists before the dispatcher is fetched
// and goes away after the rest.
struct KeyboardFixture : ::testing::Test {
  engine::testing::Harness h;
  KeyboardDispatcher* kb = KeyboardDispatcher::instance();
  ScriptedDelegate del;
  TextFieldTTF* field = nullptr;
  void SetUp() override {
    field = TextFieldTTF::create("请输入昵称", "Arial", 20);
    // The autorelease pool also holds a new field. This extra reference, given back in TearDown,
    // keeps the field alive should a test step the harness and drain the pool.
    field->retain();
    field->setDelegate(&del);
  }
  void TearDown() override { field->release(); }
};

}  // namespace

TEST_F(KeyboardFixture, InsertTextFollowsTheDelegateAnswer) {
  ASSERT_TRUE(field->attachKeyboard());
  kb->insertText("a");
  EXPECT_EQ(field->getString(), "a");
  // From here the delegate swallows the text: "b" is still offered to it, but the field keeps "a".
  del.insertAnswer = true;
  kb->insertText("b");
  EXPECT_EQ(field->getString(), "a");
  EXPECT_EQ(del.calls.back(), "insert:b");
}

TEST_F(KeyboardFixture, LineFeedDetachesAndInsertsNothing) {
  ASSERT_TRUE(field->attachKeyboard());
  EXPECT_TRUE(kb->isKeyboardOpen());
  kb->insertText("\n");
  EXPECT_EQ(field->getString(), "");
  EXPECT_FALSE(field->isAttached());
  EXPECT_FALSE(kb->isKeyboardOpen());
  EXPECT_EQ(kb->getCloseRequestCount(), 1);
  // The order matters: the line feed is offered to the delegate first, and the detach follows only
  // because the delegate did not refuse it.
  EXPECT_EQ(del.calls, (std::vector<std::string>{"attach", "insert:\n", "detach"}));
}

TEST_F(KeyboardFixture, DeleteBackwardRemovesOneUtf8CharacterOnce) {
  struct Case {
    bool trimsItself;
  };
  // First the field trims the text alone, then the delegate trims it before answering false. Both
  // passes must end alike: a field that deleted again after the delegate's trim would leave "a"
  // where "ab" is expected.
  for (Case c : {Case{false}, Case{true}}) {
    field->setString("ab中");
    del.removeBeforeAnswer = c.trimsItself;
    // The second pass starts with the field still attached, so this also needs a repeated attach
    // to succeed.
    ASSERT_TRUE(field->attachKeyboard());
    kb->deleteBackward();
    // 中 takes three bytes in UTF-8. The following delete meets the one-byte "b" and reports 1.
    EXPECT_EQ(del.lastDeleteLength, 3);
    EXPECT_EQ(field->getString(), "ab");
    kb->deleteBackward();
    EXPECT_EQ(del.lastDeleteLength, 1);
    EXPECT_EQ(field->getString(), "a");
  }
  field->setString("");
  del.calls.clear();
  // With nothing to delete, the delegate is not even asked.
  kb->deleteBackward();
  EXPECT_TRUE(del.calls.empty());
  del.deleteAnswer = true;  // refused, and the delegate leaves the text alone
  del.removeBeforeAnswer = false;
  field->setString("xy");
  kb->deleteBackward();
  EXPECT_EQ(field->getString(), "xy");
}

TEST_F(KeyboardFixture, ContentSizeIsThePlaceHoldersWhileEmpty) {
  // A second field with the same place-holder, font and size supplies the expected value, so no
  // font-dependent number is written into the test.
  TextFieldTTF* ref = TextFieldTTF::create("请输入昵称", "Arial", 20);
  const Size placeHolder = ref->getContentSize();
  EXPECT_GT(placeHolder.width, 0.f);
  EXPECT_EQ(field->getContentSize(), placeHolder);
  field->setString("ab");
  LabelTTF* label = LabelTTF::create("ab", "Arial", 20);
  EXPECT_EQ(field->getContentSize(), label->getContentSize());
  EXPECT_EQ(field->getCharCount(), 2);
  field->setString("");
  EXPECT_EQ(field->getContentSize(), placeHolder);
}

TEST_F(KeyboardFixture, ThePlaceHolderKeepsItsOwnColourApartFromTheText) {
  // setColor changes the text's colour, while getColor answers with the colour of whatever is
  // showing. The two differ as long as the field is empty.
  field->setColor({0, 0, 0});
  EXPECT_EQ(field->getColor(), TextFieldTTF::kPlaceHolderGrey);  // empty: the place-holder shows
  EXPECT_EQ(field->getTextColor(), Color3B(0, 0, 0));
  field->setString("ab");
  EXPECT_EQ(field->getColor(), Color3B(0, 0, 0));
  // Changing the place-holder's colour while text shows has no visible effect until the text is
  // emptied again.
  field->setPlaceHolderColor({200, 0, 0});
  EXPECT_EQ(field->getColor(), Color3B(0, 0, 0));
  field->setString("");
  EXPECT_EQ(field->getColor(), Color3B(200, 0, 0));
}

TEST_F(KeyboardFixture, AttachAsksTheDelegateAndASecondFieldTakesOver) {
  del.attachAnswer = true;
  EXPECT_FALSE(field->attachKeyboard());
  EXPECT_FALSE(field->isAttached());
  // A refused attach must stop before the keyboard is asked to open.
  EXPECT_EQ(kb->getOpenRequestCount(), 0);
  del.attachAnswer = false;
  EXPECT_TRUE(field->attachKeyboard());
  TextFieldTTF* other = TextFieldTTF::create("", "Arial", 20);
  EXPECT_TRUE(other->attachKeyboard());
  EXPECT_FALSE(field->isAttached());
  EXPECT_TRUE(other->isAttached());
  // The refused attach, the accepted one, then the detach caused by the other field taking over.
  // The other field has no delegate and adds nothing.
  EXPECT_EQ(del.calls, (std::vector<std::string>{"attach", "attach", "detach"}));
  kb->insertText("q");
  EXPECT_EQ(other->getString(), "q");
  EXPECT_EQ(field->getString(), "");
  // Detach refused by the delegate keeps the field attached.
  EXPECT_TRUE(field->attachKeyboard());
  del.detachAnswer = true;
  EXPECT_FALSE(field->detachKeyboard());
  EXPECT_TRUE(field->isAttached());
}

TEST_F(KeyboardFixture, NoticesReachEveryListenerInDesignPoints) {
  // No test code registers these listeners: constructing one is enough to receive the notices.
  struct Listener : KeyboardListener {
    std::vector<std::string> seen;
    Rect end;
    void keyboardWillShow(KeyboardNotificationInfo& i) override {
      seen.push_back("willShow");
      end = i.end;
    }
    void keyboardDidShow(KeyboardNotificationInfo&) override { seen.push_back("didShow"); }
    void keyboardWillHide(KeyboardNotificationInfo&) override { seen.push_back("willHide"); }
    void keyboardDidHide(KeyboardNotificationInfo&) override { seen.push_back("didHide"); }
  };
  Listener a, b;
  KeyboardNotificationInfo info;
  // Pixel rows count down from the top and design points count up from the bottom, so the lower
  // half of the view, y 240 to 480 in pixels, becomes y 0 to 240.
  info.end = h.director()->getGlView()->pixelRectToDesign(Rect(0, 240, 800, 240));
  kb->keyboardWillShow(info);
  kb->keyboardDidShow(info);
  {
    Listener gone;  // leaves on destruction
  }
  kb->keyboardWillHide(info);
  kb->keyboardDidHide(info);
  const std::vector<std::string> all{"willShow", "didShow", "willHide", "didHide"};
  EXPECT_EQ(a.seen, all);
  EXPECT_EQ(b.seen, all);
  EXPECT_EQ(a.end, Rect(0, 0, 800, 240));
  EXPECT_FLOAT_EQ(a.end.getMaxY(), 240.f);
}

TEST_F(KeyboardFixture, DestroyedAttachedFieldClosesTheKeyboard) {
  TextFieldTTF* temp = TextFieldTTF::create("", "Arial", 20);
  // This retain and the release below cancel out, leaving the pool's reference as the last. The
  // dispatcher must not own the field, or the step would not destroy it.
  temp->retain();
  ASSERT_TRUE(temp->attachKeyboard());
  temp->release();
  h.step(1);  // the pool drops the last reference
  EXPECT_EQ(kb->getAttached(), nullptr);
  EXPECT_FALSE(kb->isKeyboardOpen());
  kb->insertText("x");  // nobody attached: dropped
}

namespace {
class Observer : public RefCounted {
 public:
  void seen(RefCounted* obj) {
    ++count;
    last = obj;
    // Changes the centre's list of observers while a post is still walking through it.
    if (removeSelf) NotificationCenter::instance()->removeAllObservers(this);
  }
  int count = 0;
  RefCounted* last = nullptr;
  bool removeSelf = false;
};
}  // namespace

TEST(NotificationCenterTest, DeliversByNameInOrderAndSurvivesRemovalDuringDelivery) {
  engine::testing::Harness h;
  NotificationCenter* nc = NotificationCenter::instance();
  Observer a, b;
  // a comes before b in the list and leaves during the first post; b must still be reached in that
  // same post.
  a.removeSelf = true;
  nc->addObserver(&a, ENGINE_SEL_SENDER(Observer::seen), "event_come_to_foreground");
  nc->addObserver(&a, ENGINE_SEL_SENDER(Observer::seen), "event_come_to_foreground");  // once only
  nc->addObserver(&b, ENGINE_SEL_SENDER(Observer::seen), "event_come_to_foreground");
  nc->addObserver(&b, ENGINE_SEL_SENDER(Observer::seen), "other");
  // The repeated registration of a is not counted, nor is b's entry under "other".
  EXPECT_EQ(nc->getObserverCount("event_come_to_foreground"), 2u);
  nc->postNotification("event_come_to_foreground", &b);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(b.count, 1);
  EXPECT_EQ(b.last, &b);
  nc->postNotification("event_come_to_foreground");
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(b.count, 2);
  nc->removeObserver(&b, "event_come_to_foreground");
  nc->postNotification("event_come_to_foreground");
  nc->postNotification("other");
  // Two foreground posts reached b before its removal; the third post misses it and "other" brings
  // the count to 3.
  EXPECT_EQ(b.count, 3);
  // b is a local variable, so its remaining entry under "other" must go before the scope ends.
  nc->removeAllObservers(&b);
}

namespace {
class App : public Application {
 public:
  // run() passes this answer on: a false one makes run() fail.
  bool applicationDidFinishLaunching() override {
    ++launches;
    return ok;
  }
  void applicationDidEnterBackground() override { Director::instance()->stopLoop(); }
  void applicationWillEnterForeground() override { Director::instance()->startLoop(); }
  int launches = 0;
  bool ok = true;
};
}  // namespace

TEST(ApplicationTest, RunLaunchesOnceAndLifecycleHooksDriveTheLoop) {
  engine::testing::Harness h;
  App app;
  // Constructing an App is enough to make it the current application.
  EXPECT_EQ(Application::instance(), &app);
  EXPECT_TRUE(app.run());
  // A second run reports success without launching again.
  EXPECT_TRUE(app.run());
  EXPECT_EQ(app.launches, 1);
  app.applicationDidEnterBackground();
  EXPECT_TRUE(h.director()->isLoopStopped());
  app.applicationWillEnterForeground();
  EXPECT_FALSE(h.director()->isLoopStopped());
  App failing;
  failing.ok = false;
  EXPECT_FALSE(failing.run());
}
