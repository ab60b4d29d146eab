/*
 * Pins down how the player record handles gold, its listeners, the log-on streak and requests from
 * the host. The tests begin with a new player's record and either write its fields directly or go
 * through its methods; after a direct write, the highest-gold mark and the listeners follow only
 * at dataChange(). Where saving matters, the record is purged and fetched again, so that the
 * values must come from the store. Tests that register the host callbacks clear the handlers at
 * their end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordFixture.h"
#include "engine/base/Clock.h"
#include "engine/base/RefCounted.h"
#include "record/GameData.h"

namespace {

// A listener that is a framework object, as the HUD's are, and logs its calls.
class CountingListener : public engine::RefCounted, public DataChangeListener {
 public:
  // The log is borrowed, so it has to outlive the listener's registration; the tests declare it
  // first.
  CountingListener(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void datachangeHandler() override { log_->push_back(name_); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

}  // namespace

using GameDataTest = RecordFixture;

TEST_F(GameDataTest, NewPlayerStartsWithTheCreationValues) {
  GameData* r = GameData::shareData();
  EXPECT_EQ(r->money.getValue(), 300u);
  EXPECT_EQ(r->maxMoney.getValue(), 300u);
  EXPECT_EQ(r->level, 1);
  EXPECT_EQ(r->exp, 0);
  const int weapons[kWeaponKinds] = {1, 0, 0, 0, 0};
  for (int i = 0; i < kWeaponKinds; ++i) EXPECT_EQ(r->weaponState[i], weapons[i]);
  for (int count : r->skillCount) EXPECT_EQ(count, 2);
  const int levelState[kLevelStateCount] = {1, 0, 0, 0};
  for (int i = 0; i < kLevelStateCount; ++i) EXPECT_EQ(r->levelState[i], levelState[i]);
  EXPECT_TRUE(r->needTutorial);
  EXPECT_TRUE(r->firstShare);
  EXPECT_FALSE(r->hasRated);
  EXPECT_EQ(r->coinMultiplier, 1);
  EXPECT_EQ(r->adState, 0);
  for (unsigned char done : r->achievementDone) EXPECT_EQ(done, 0);
  // Until a purge, shareData() hands out the same object.
  EXPECT_EQ(GameData::shareData(), r);
}

TEST_F(GameDataTest, ReduceMoneyRefusesMoreThanTheGold) {
  // Exactly all the gold may be spent, one coin more may not. Zero is accepted and changes
  // nothing; a negative amount is refused, since subtracting it would add gold.
  const struct {
    int spend;
    bool accepted;
    unsigned left;
  } cases[] = {{301, false, 300}, {300, true, 0}, {1, true, 299}, {0, true, 300}, {-1, false, 300}};
  for (const auto& c : cases) {
    GameData* r = GameData::shareData();
    r->money = EncryptData(300);
    EXPECT_EQ(r->reduceMoney(c.spend), c.accepted) << c.spend;
    EXPECT_EQ(r->money.getValue(), c.left) << c.spend;
  }
}

TEST_F(GameDataTest, SpendingNeverLowersTheMarkAndEarningRaisesItAtTheNextChange) {
  GameData* r = GameData::shareData();
  // 300 - 200 leaves 100 gold under a mark of 300. The direct 500 makes 600, which the mark takes
  // over only at dataChange().
  ASSERT_TRUE(r->reduceMoney(200));
  EXPECT_EQ(r->maxMoney.getValue(), 300u);
  r->money += 500u;  // a direct change: the mark waits for dataChange()
  EXPECT_EQ(r->maxMoney.getValue(), 300u);
  r->dataChange();
  EXPECT_EQ(r->maxMoney.getValue(), 600u);
  // addMoney() raises the mark without a separate dataChange(): 600 + 50 = 650.
  r->addMoney(50);
  EXPECT_EQ(r->maxMoney.getValue(), 650u);
}

TEST_F(GameDataTest, ListenersAreCalledAtOnceThenInRegistrationOrderUntilRemoved) {
  GameData* r = GameData::shareData();
  std::vector<std::string> log;
  auto* a = new CountingListener(&log, "a");
  auto* b = new CountingListener(&log, "b");
  r->addAListener(a);
  r->addAListener(b);
  // Registering calls the new listener alone; had adding b told everyone, the log would read a, a,
  // b.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(a->getReferenceCount(), 2u);  // ours and the list's
  log.clear();
  r->addMoney(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  r->removeAListener(a);
  EXPECT_EQ(a->getReferenceCount(), 1u);
  // The test's reference is now the last one, so a second release by the list would free the
  // listener too early.
  r->removeAListener(a);  // not registered any more: nothing happens
  log.clear();
  r->dataChange();
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
  a->release();
  r->removeAListener(b);
  b->release();
}

TEST_F(GameDataTest, TheListKeepsARegisteredListenerAlive) {
  GameData* r = GameData::shareData();
  std::vector<std::string> log;
  auto* a = new CountingListener(&log, "a");
  r->addAListener(a);
  a->release();  // the list's reference is the last one
  // Registration has already logged one "a", which must not be mistaken for the call from
  // dataChange().
  log.clear();
  r->dataChange();
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  r->removeAListener(a);  // frees it
}

TEST_F(GameDataTest, LogOnBonusFollowsTheStreak) {
  GameData* r = GameData::shareData();
  r->logOnDays = 0;
  r->lastLogOnDay = 99;
  r->money = EncryptData(0);
  // The bonus is 100 per day of the streak and stays at 500 from the fifth day on. Day 107 is left
  // out, so day 108 starts again at 1 with 100; asking a second time on that day returns 0 and
  // pays nothing.
  const struct {
    int day;
    int streak;
    unsigned bonus;
  } days[] = {{100, 1, 100}, {101, 2, 200}, {102, 3, 300}, {103, 4, 400}, {104, 5, 500},
              {105, 6, 500}, {106, 7, 500}, {108, 1, 100}, {108, 0, 0}};
  for (const auto& d : days) {
    // Day numbers become milliseconds, with 12345 ms added to land inside the day. The cast comes
    // before the multiplication because the product no longer fits a signed 32-bit int from day 25
    // on.
    engine::Clock::useSimulated(static_cast<int64_t>(d.day) * 86400000 + 12345);
    const unsigned before = r->money.getValue();
    EXPECT_EQ(r->getContinousLogOn(), d.streak) << "day " << d.day;
    EXPECT_EQ(r->money.getValue() - before, d.bonus) << "day " << d.day;
    EXPECT_EQ(r->lastLogOnDay, d.day);
  }
}

TEST_F(GameDataTest, FirstLogOnOfANewPlayerPaysOneHundred) {
  GameData* r = GameData::shareData();
  EXPECT_EQ(r->getContinousLogOn(), 1);
  EXPECT_EQ(r->money.getValue(), 400u);
}

// Gold is an unsigned 32-bit number: every credit stops at its top instead of wrapping round to a few coins.
TEST_F(GameDataTest, CreditsStopAtTheTopOfTheGoldRange) {
  constexpr unsigned kTop = 4294967295u;
  GameData* r = GameData::shareData();
  r->money = EncryptData(kTop);
  // The top value does not fit a signed int, so it is first sent through the store and back to
  // show that it survives saving.
  r->saveNecessaryData();
  r = restart();
  ASSERT_EQ(r->money.getValue(), kTop);
  engine::Clock::useSimulated(static_cast<int64_t>(r->lastLogOnDay + 1) * 86400000 + 5);
  r->logOnDays = 2;  // the third day in a row pays 300
  EXPECT_EQ(r->getContinousLogOn(), 3);
  EXPECT_EQ(r->money.getValue(), kTop);
  r->saveNecessaryData();
  EXPECT_EQ(restart()->money.getValue(), kTop);

  // With kTop - 10, a credit of 10 lands exactly on the top and 11 would wrap to 0. Negative
  // credits stop at the other end: 5 - 6 gives 0.
  const struct {
    unsigned before;
    int credit;
    unsigned after;
  } credits[] = {{kTop - 10, 10, kTop}, {kTop - 10, 11, kTop}, {kTop, 2147483647, kTop}, {5, -3, 2}, {5, -6, 0}};
  GameData::registerHostCallbacks();
  for (const auto& c : credits) {
    r = GameData::shareData();
    r->money = EncryptData(c.before);
    r->addMoney(c.credit);
    EXPECT_EQ(r->money.getValue(), c.after) << c.before << " + " << c.credit;
    // Not an equality, because the mark keeps the top reached in earlier rows while the gold is
    // set back to 5.
    EXPECT_GE(r->maxMoney.getValue(), c.after);
    // The same credit is repeated from the same start through the host's entry, which must keep to
    // the same limits.
    r->money = EncryptData(c.before);
    PlatformHandler::hostAddMoney(c.credit);
    EXPECT_EQ(r->money.getValue(), c.after) << "from the host: " << c.before << " + " << c.credit;
  }
  PlatformHandler::setHostHandlers(nullptr, nullptr);
}

TEST_F(GameDataTest, HostCallbacksChangeTheRecordAsTheHostAsks) {
  PlatformHandler::setHostHandlers(nullptr, nullptr);
  GameData::registerHostCallbacks();
  GameData* r = GameData::shareData();
  std::vector<std::string> log;
  auto* hud = new CountingListener(&log, "hud");
  r->addAListener(hud);
  log.clear();

  PlatformHandler::hostAddMoney(1000);
  EXPECT_EQ(r->money.getValue(), 1300u);
  EXPECT_EQ(log.size(), 1u);
  // Saved at once: a restart sees the gold.
  engine::Settings::instance()->reload();
  GameData::purgeSharedData();
  EXPECT_EQ(GameData::shareData()->money.getValue(), 1300u);
  // The old pointer belongs to the purged record, so it is fetched again and the listener is
  // registered with the new one. The test's own reference keeps hud alive in between.
  r = GameData::shareData();
  r->addAListener(hud);
  log.clear();

  PlatformHandler::hostControlAdState(0);
  EXPECT_EQ(r->adState, 0);
  EXPECT_TRUE(log.empty());
  // The state is kept as 0 or 1, so 5 is stored as 1. The later 7 means 1 again, which is no
  // change, and the listener is not called.
  PlatformHandler::hostControlAdState(5);
  EXPECT_EQ(r->adState, 1);
  EXPECT_EQ(log.size(), 1u);
  PlatformHandler::hostControlAdState(7);
  EXPECT_EQ(log.size(), 1u);
  r->removeAListener(hud);
  hud->release();
  PlatformHandler::setHostHandlers(nullptr, nullptr);
}
