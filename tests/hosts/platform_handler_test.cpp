// The platform bridge: every operation's fallback with no host, the host method each one calls
// (name, signature shape, argument), the screenshot channels, texts that stay valid, and the
// two host call-backs.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "platform/PlatformBackend.h"
#include "platform/PlatformHandler.h"

namespace {

// A host that offers the methods in `present` and records every call as "name:shape(arg)".
class FakeHost : public PlatformBackend {
 public:
  // A test edits this map between calls to change how the host behaves. The text "<null>" is
  // special: it stands for a method that exists but yields no text.
  std::map<std::string, std::string> present;  // method -> answer ("" for actions)
  std::vector<std::string> calls;

  bool has(const char* m) const { return present.count(m) != 0; }
  bool callBool(const char* m, bool* r) override {
    // The call is recorded before the lookup, so a test can see that a method was asked for even
    // when the host does not have it.
    calls.push_back(std::string(m) + ":()Z");
    if (!has(m)) return false;
    *r = present[m] == "true";
    return true;
  }
  bool callVoid(const char* m) override {
    calls.push_back(std::string(m) + ":()V");
    return has(m);
  }
  bool callVoidInt(const char* m, int a) override {
    calls.push_back(std::string(m) + ":(I)V(" + std::to_string(a) + ")");
    return has(m);
  }
  bool callVoidBool(const char* m, bool a) override {
    calls.push_back(std::string(m) + ":(Z)V(" + (a ? "true" : "false") + ")");
    return has(m);
  }
  bool callString(const char* m, std::string* r) override {
    calls.push_back(std::string(m) + ":()S");
    // A "<null>" answer fails just like a missing method. An empty string passes this check and is
    // returned as a real text.
    if (!has(m) || present[m] == "<null>") return false;
    *r = present[m];
    return true;
  }
  bool callStringInt(const char* m, int a, std::string* r) override {
    calls.push_back(std::string(m) + ":(I)S(" + std::to_string(a) + ")");
    if (!has(m) || present[m] == "<null>") return false;
    *r = present[m];
    return true;
  }
};

class PlatformHandlerTest : public ::testing::Test {
 protected:
  // Backends and handlers belong to the test bodies, and the handlers may capture their locals by
  // reference. None may stay registered, as the next test starts from the state without a host.
  void TearDown() override {
    PlatformHandler::setBackend(nullptr);
    PlatformHandler::setHostHandlers(nullptr, nullptr);
  }
};

struct BoolCase {
  const char* method;
  bool (*op)();
};

// Shared by the test without a host and the one with a fake host, so a new yes/no query added here
// is covered by both.
const BoolCase kBoolCases[] = {
    {"isShowLeaderboard", &PlatformHandler::isShowLeaderboard},
    {"isShowWallAd", &PlatformHandler::isShowWallAd},
    {"isShowMoreGame", &PlatformHandler::isShowMoreGame},
    {"isShowShare", &PlatformHandler::isShowShare},
    {"isShowExchange", &PlatformHandler::isShowExchange},
    {"isShowWave", &PlatformHandler::isShowWave},
    {"isShowAboutUs", &PlatformHandler::isShowAboutUs},
    {"isShowSwitchUser", &PlatformHandler::isShowSwitchUser},
};

// Installs no backend, so it depends on each earlier test having removed its own in TearDown.
TEST_F(PlatformHandlerTest, WithoutAHostEveryQueryFallsBack) {
  for (const BoolCase& c : kBoolCases) EXPECT_FALSE(c.op()) << c.method;
  EXPECT_STREQ(PlatformHandler::getPlayerName(), "me");
  EXPECT_STREQ(PlatformHandler::getMachineId(), "vantrel-110");
  EXPECT_STREQ(PlatformHandler::getGameNameByIndex(3), "Quelvar");
  // Actions do nothing and do not fail.
  PlatformHandler::showWallAd();
  PlatformHandler::showFullScreenAd();
  PlatformHandler::loadFullScreenAd();
  PlatformHandler::showMoreGame(1);
  PlatformHandler::sendEmail();
  PlatformHandler::shareLink(2);
  PlatformHandler::saveScreenShot(2);
  PlatformHandler::rateGame();
  PlatformHandler::exitGame();
  PlatformHandler::buyItem(3);
  PlatformHandler::setAdBannerVisible(true);
  PlatformHandler::switchUser();
  PlatformHandler::showLeaderboard(10);
}

TEST_F(PlatformHandlerTest, QueriesAskTheirMethodAndFallBackWhenItIsMissing) {
  FakeHost host;
  PlatformHandler::setBackend(&host);
  for (const BoolCase& c : kBoolCases) {
    // Emptying the map makes the first query of each round find no method at all; the two after it
    // find one answering true, then false.
    host.present.clear();
    host.calls.clear();
    EXPECT_FALSE(c.op()) << c.method << " missing";
    host.present[c.method] = "true";
    EXPECT_TRUE(c.op()) << c.method << " present";
    host.present[c.method] = "false";
    EXPECT_FALSE(c.op()) << c.method << " answering false";
    // Three queries must leave three identical entries: the answer is asked for anew each time and
    // not remembered, and a missing method is still tried once.
    EXPECT_EQ(host.calls, std::vector<std::string>(3, std::string(c.method) + ":()Z"));
  }
}

struct ActionCase {
  const char* name;
  std::function<void()> run;
  // The complete list of calls the action may make; an empty one means the host must not be
  // reached.
  std::vector<std::string> expectedCalls;
};

TEST_F(PlatformHandlerTest, ActionsCallTheirHostMethodWithTheirArgument) {
  // The screenshot channel picks the host method: 2 calls shareGame, 3 calls saveScreenShot, and
  // 0, 1 and 4 call nothing. shareLink(7) and showLeaderboard(99) lose their argument, the first
  // by calling a method without one, the second by making no call.
  const std::vector<ActionCase> cases = {
      {"showWallAd", [] { PlatformHandler::showWallAd(); }, {"showWallAd:()V"}},
      {"showFullScreenAd", [] { PlatformHandler::showFullScreenAd(); }, {"showFullScreenAd:()V"}},
      {"loadFullScreenAd", [] { PlatformHandler::loadFullScreenAd(); }, {"loadFullScreenAd:()V"}},
      {"showMoreGame", [] { PlatformHandler::showMoreGame(4); }, {"showMoreGame:(I)V(4)"}},
      {"sendEmail", [] { PlatformHandler::sendEmail(); }, {"sendEmail:()V"}},
      {"shareLink drops the channel", [] { PlatformHandler::shareLink(7); }, {"shareLink:()V"}},
      {"saveScreenShot 0", [] { PlatformHandler::saveScreenShot(0); }, {}},
      {"saveScreenShot 1", [] { PlatformHandler::saveScreenShot(1); }, {}},
      {"saveScreenShot 2", [] { PlatformHandler::saveScreenShot(2); }, {"shareGame:()V"}},
      {"saveScreenShot 3", [] { PlatformHandler::saveScreenShot(3); }, {"saveScreenShot:()V"}},
      {"saveScreenShot 4", [] { PlatformHandler::saveScreenShot(4); }, {}},
      {"rateGame", [] { PlatformHandler::rateGame(); }, {"rateGame:()V"}},
      {"exitGame", [] { PlatformHandler::exitGame(); }, {"exitGame:()V"}},
      {"buyItem", [] { PlatformHandler::buyItem(2); }, {"buyItem:(I)V(2)"}},
      {"setAdBannerVisible true", [] { PlatformHandler::setAdBannerVisible(true); }, {"setAdBannerVisible:(Z)V(true)"}},
      {"setAdBannerVisible false",
       [] { PlatformHandler::setAdBannerVisible(false); },
       {"setAdBannerVisible:(Z)V(false)"}},
      {"switchUser", [] { PlatformHandler::switchUser(); }, {"switchUser:()V"}},
      {"showLeaderboard calls nothing", [] { PlatformHandler::showLeaderboard(99); }, {}},
  };
  // The fake host offers no methods here, so every action it receives is answered with false. The
  // exact lists then also show that a refused action is neither repeated nor replaced by another
  // call.
  FakeHost host;
  PlatformHandler::setBackend(&host);
  for (const ActionCase& c : cases) {
    // Without this, the calls of the case before would be compared too, and the cases that expect
    // no call would fail.
    host.calls.clear();
    c.run();
    EXPECT_EQ(host.calls, c.expectedCalls) << c.name;
  }
}

struct TextCase {
  const char* method;
  const char* answer;  // "<missing>", "<null>" or the text
  const char* expected;
};

TEST_F(PlatformHandlerTest, TextsComeFromTheHostOrFallBack) {
  const TextCase cases[] = {
      {"getPlayerName", "Ada", "Ada"},
      {"getPlayerName", "<null>", "me"},
      {"getPlayerName", "<missing>", "me"},
      {"getMachineId", "dev-42", "dev-42"},
      {"getMachineId", "<null>", "vantrel-110"},
      {"getMachineId", "<missing>", "vantrel-110"},
      {"getGameNameByIndex", "Other Game", "Other Game"},
      {"getGameNameByIndex", "<null>", "Quelvar"},
      {"getGameNameByIndex", "<missing>", "Quelvar"},
      {"getPlayerName", "", ""},  // an empty text is a text, not a missing one
  };
  FakeHost host;
  PlatformHandler::setBackend(&host);
  for (const TextCase& c : cases) {
    host.present.clear();
    // "<missing>" leaves the method out of the map, while "<null>" is stored and refused by the
    // fake host. Both must end in the same fallback text, although they take different ways
    // through the fake.
    if (std::string(c.answer) != "<missing>") host.present[c.method] = c.answer;
    const std::string method = c.method;
    const char* got = method == "getPlayerName"  ? PlatformHandler::getPlayerName()
                      : method == "getMachineId" ? PlatformHandler::getMachineId()
                                                 : PlatformHandler::getGameNameByIndex(5);
    EXPECT_STREQ(got, c.expected) << c.method << " answering " << c.answer;
  }
  // The last case answers with an empty text; its entry shows that the host really was asked for
  // it.
  EXPECT_EQ(host.calls.back(), "getPlayerName:()S");
}

TEST_F(PlatformHandlerTest, ReturnedTextsStayValidAndAreShared) {
  FakeHost host;
  PlatformHandler::setBackend(&host);
  host.present["getPlayerName"] = "First";
  const char* first = PlatformHandler::getPlayerName();
  host.present["getPlayerName"] = "Second";
  const char* second = PlatformHandler::getPlayerName();
  // Many more calls in between, so that a copy kept in a reused or moving buffer would show up as
  // a changed text in the checks below.
  for (int i = 0; i < 100; ++i) PlatformHandler::getPlayerName();
  EXPECT_STREQ(first, "First");
  EXPECT_STREQ(second, "Second");
  // Compares the two addresses, not the characters: asking again for "Second" must give back the
  // very same copy, so repeated queries do not pile up new ones.
  EXPECT_EQ(PlatformHandler::getPlayerName(), second);  // equal texts share one copy
}

TEST_F(PlatformHandlerTest, HostCallbacksOnlyLogUntilTheGameRegisters) {
  engine::LogCapture log;
  PlatformHandler::hostAddMoney(1000);
  PlatformHandler::hostControlAdState(5);
  EXPECT_EQ(log.count("addMoney(1000)"), 1);
  EXPECT_EQ(log.count("controlAdState(5)"), 1);

  std::vector<int> money, ads;
  // Both handlers capture the local vectors by reference, so they have to be cleared before the
  // vectors go away.
  PlatformHandler::setHostHandlers([&](int a) { money.push_back(a); }, [&](int s) { ads.push_back(s); });
  PlatformHandler::hostAddMoney(1000);
  PlatformHandler::hostAddMoney(-5);
  PlatformHandler::hostControlAdState(0);
  // Amounts arrive unchanged, negative ones too, and a state of 0 is passed on like any other.
  EXPECT_EQ(money, (std::vector<int>{1000, -5}));
  EXPECT_EQ(ads, std::vector<int>{0});

  PlatformHandler::setHostHandlers(nullptr, nullptr);
  // Drops the earlier entries so the count below covers only the call made after the handlers were
  // cleared. That call is logged again and leaves the money list at its two entries.
  log.clear();
  PlatformHandler::hostAddMoney(1);
  EXPECT_EQ(money.size(), 2u);
  EXPECT_EQ(log.count("addMoney(1)"), 1);
}

}  // namespace
