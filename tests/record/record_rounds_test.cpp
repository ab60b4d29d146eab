// The record's verbs and the delivery of its changes: what a round announces, that a change asked
// for during a round comes after it (never inside), that listeners cannot write, and that the
// presentation is only what the app installs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecordFixture.h"
#include "engine/base/Log.h"
#include "engine/base/RefCounted.h"
#include "record/GameData.h"

namespace {

// Logs "<name>:<mask>" for every call and how deeply calls nest; runs `onCall` inside its handler.
class RoundListener : public engine::RefCounted, public DataChangeListener {
 public:
  // The log and both counters are borrowed from the fixture and shared by its listeners, so
  // nesting is measured across all of them.
  RoundListener(std::vector<std::string>* log, std::string name, int* depth, int* deepest)
      : log_(log), name_(std::move(name)), depth_(depth), deepest_(deepest) {}
  // The mask has to be read here, during delivery, since changes() is 0 between rounds. `onCall`
  // runs before the depth drops again, so a handler entered from inside it would raise the deepest
  // value to 2.
  void datachangeHandler() override {
    ++*depth_;
    if (*depth_ > *deepest_) *deepest_ = *depth_;
    log_->push_back(name_ + ":" + std::to_string(GameData::shareData()->changes()));
    if (onCall) onCall();
    --*depth_;
  }
  std::function<void()> onCall;

 private:
  std::vector<std::string>* log_;
  std::string name_;
  int* depth_;
  int* deepest_;
};

std::string entry(const char* name, unsigned mask) { return std::string(name) + ":" + std::to_string(mask); }

}  // namespace

class RecordRoundsTest : public RecordFixture {
 protected:
  // Outside a round, registering calls the handler at once, so the log already holds an entry with
  // kChangeAll when this returns; tests that compare the log afterwards clear it first. The
  // release must come after addAListener(), or the object's one reference would be gone before the
  // record took its own.
  RoundListener* listen(const char* name) {
    auto* l = new RoundListener(&log, name, &depth, &deepest);
    GameData::shareData()->addAListener(l);
    l->release();  // the record's list keeps it
    added.push_back(l);
    return l;
  }
  // The listeners point into this fixture, so they leave the record's list before its members are
  // destroyed.
  void TearDown() override {
    for (RoundListener* l : added) GameData::shareData()->removeAListener(l);
    RecordFixture::TearDown();
  }
  std::vector<std::string> log;
  std::vector<RoundListener*> added;
  int depth = 0, deepest = 0;
};

// The cases share one record, so their order counts: 300 gold goes to 305, back to 300, then to
// 290 and 280 after the two purchases. Experience ends at 6, far below the 700 that would add
// level bits to a mask.
TEST_F(RecordRoundsTest, EachVerbMarksWhatItChangedAndOneRoundAnnouncesTheStep) {
  GameData* r = GameData::shareData();
  const struct {
    const char* verb;
    std::function<void()> act;
    unsigned mask;
  } cases[] = {
      {"credit", [r] { r->credit(5); }, kChangeMoney},
      {"spend", [r] { r->spend(5); }, kChangeMoney},
      {"earnExperience", [r] { r->earnExperience(3); }, kChangeExperience},
      {"addPower", [r] { r->addPower(3); }, kChangePower},
      {"buyWeapon", [r] { r->buyWeapon(1, 10); }, kChangeMoney | kChangeWeapons},
      {"buySkill", [r] { r->buySkill(2, 10); }, kChangeMoney | kChangeSkills},
      {"useSkill", [r] { r->useSkill(0); }, kChangeSkills},
      {"countCatch", [r] { r->countCatch(4); }, kChangeCatches},
      {"countEgg", [r] { r->countEgg(); }, kChangeEggs},
      {"countTask", [r] { r->countTask(); }, kChangeTasks},
      {"markShared", [r] { r->markShared(); }, kChangeFlags},
      {"a shot",
       [r] {
         // Experience follows only if the gold was taken; both marks wait for the one dataChange()
         // and come out as a single mask.
         if (r->spend(3)) r->earnExperience(3);
       },
       kChangeMoney | kChangeExperience},
  };
  listen("a");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verb);
    log.clear();
    c.act();
    EXPECT_TRUE(log.empty());  // a verb alone announces nothing
    r->dataChange();
    EXPECT_EQ(log, (std::vector<std::string>{entry("a", c.mask)}));
  }
}

TEST_F(RecordRoundsTest, ARegistrationAndARoundNoVerbMarkedAnnounceEverything) {
  GameData* r = GameData::shareData();
  r->credit(1);
  r->dataChange();  // clears what was marked
  listen("a");
  EXPECT_EQ(log, (std::vector<std::string>{entry("a", kChangeAll)}));
  log.clear();
  // A plain field write leaves no mark, so dataChange() finds nothing pending and announces
  // kChangeAll instead of an empty mask.
  r->totalCatch = 7;  // written directly, as a test does
  r->dataChange();
  EXPECT_EQ(log, (std::vector<std::string>{entry("a", kChangeAll)}));
  EXPECT_EQ(r->changes(), 0u);  // nothing is being delivered between rounds
}

TEST_F(RecordRoundsTest, AChangeAskedForDuringARoundIsMergedAndDeliveredAfterIt) {
  GameData* r = GameData::shareData();
  RoundListener* a = listen("a");
  listen("b");
  log.clear();
  int asked = 0;
  a->onCall = [r, &asked] {
    // The follow-up round calls this handler again; without the guard it would ask for two more
    // changes after every round, without end.
    if (asked++ > 0) return;
    // Twice in one round: both land in the one round that follows.
    r->afterThisRound([r] {
      r->credit(10);
      r->dataChange();
    });
    r->afterThisRound([r] {
      r->countEgg();
      r->dataChange();
    });
  };
  r->countCatch(1);
  r->dataChange();
  // "b" hears of the catch before either deferred change runs, although "a" asked for them first.
  // Both callbacks call dataChange(), yet a single round follows, with the money and egg bits
  // joined.
  EXPECT_EQ(log,
            (std::vector<std::string>{entry("a", kChangeCatches), entry("b", kChangeCatches),
                                      entry("a", kChangeMoney | kChangeEggs), entry("b", kChangeMoney | kChangeEggs)}));
  EXPECT_EQ(deepest, 1);  // no listener ran inside another's notification
  EXPECT_EQ(r->money.getValue(), 310u);
  EXPECT_EQ(r->maxMoney.getValue(), 310u);
}

TEST_F(RecordRoundsTest, AVerbCalledByAListenerIsRefused) {
  GameData* r = GameData::shareData();
  RoundListener* a = listen("a");
  bool paid = true;
  a->onCall = [r, &paid] {
    r->credit(1000);
    r->countCatch(0);
    paid = r->spend(1);
  };
  engine::LogCapture capture;
  capture.setEcho(false);
  // In a debug build a refusal also fails an assertion. The trap counts these failures so that the
  // test can carry on, and the count is checked only where NDEBUG is not defined.
  engine::AssertTrap trap;
  r->dataChange();
  EXPECT_FALSE(paid);
  EXPECT_EQ(r->money.getValue(), 300u);
  EXPECT_EQ(r->totalCatch, 0);
  EXPECT_EQ(capture.count("from inside a listener refused"), 3);
#ifndef NDEBUG
  EXPECT_EQ(trap.failures(), 3);
#endif
  // The callback refers to the local `paid`, which is gone after this test, while the listener
  // stays registered until TearDown().
  a->onCall = nullptr;
}

TEST_F(RecordRoundsTest, ADueLevelUpIsSettledInTheRoundAndAnnouncedOnce) {
  GameData* r = GameData::shareData();
  listen("a");
  log.clear();
  // Leaving level 1 takes 700: 699 falls one short, and the next point gives level 2 with 0
  // experience. The level bits join the round that announces that point, so two dataChange() calls
  // give two entries, not three.
  r->earnExperience(699);
  r->dataChange();
  EXPECT_EQ(r->level, 1);
  r->earnExperience(1);
  r->dataChange();
  EXPECT_EQ(r->level, 2);
  EXPECT_EQ(r->exp, 0);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], entry("a", kChangeExperience | kChangeLevel | kChangeLevelGained));
  r->dataChange();
  EXPECT_EQ(log.back(), entry("a", kChangeAll));  // kChangeAll never includes a level gained
}

TEST_F(RecordRoundsTest, TheChargeIsFullAtFiveThousandAndTakenOnce) {
  GameData* r = GameData::shareData();
  // addPower() returns whether the charge is full: 4999 is one short and the next 1 fills it.
  // Taking the charge resets it to 0, so a second take fails.
  EXPECT_FALSE(r->addPower(4999));
  EXPECT_FALSE(r->takeFullCharge());
  EXPECT_TRUE(r->addPower(1));
  EXPECT_TRUE(r->takeFullCharge());
  EXPECT_EQ(r->powerValue, 0);
  EXPECT_FALSE(r->takeFullCharge());
}

TEST_F(RecordRoundsTest, TheRecordShowsOnlyWhatTheAppInstalled) {
  GameData* r = GameData::shareData();
  std::vector<std::string> shown;
  // Both callbacks refer to the local `shown`, so they have to be replaced before the test
  // returns.
  GameData::setPresentation({[&shown](GameData::Spending what) {
                               shown.push_back(what == GameData::Spending::Purchase ? "not enough gold to buy"
                                                                                    : "not enough gold");
                             },
                             [&shown](int id) { shown.push_back("achievement " + std::to_string(id)); }});
  EXPECT_FALSE(r->reduceMoney(301));
  r->countCatch(0);
  r->dataChange();
  // The store's two purchases say that they are purchases.
  EXPECT_FALSE(r->buyWeapon(4, 100000));
  EXPECT_FALSE(r->buySkill(0, 301));
  EXPECT_EQ(shown, (std::vector<std::string>{"not enough gold", "achievement 0", "not enough gold to buy",
                                             "not enough gold to buy"}));
  // Nothing installed: a refusal and an unlock are silent, and the rules hold all the same.
  GameData::setPresentation({});
  EXPECT_FALSE(r->buyWeapon(4, 100000));
  // 700 is enough for level 2, but this round checks achievements while the level is still 1. The
  // check in the next round sees level 2 and marks achievement 6.
  r->earnExperience(700);
  r->dataChange();
  EXPECT_EQ(r->level, 2);
  EXPECT_EQ(r->achievementDone[6], 0);  // the check runs before the level-up is settled
  r->dataChange();
  EXPECT_EQ(r->achievementDone[6], 1);
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_EQ(r->weaponState[4], 0);
}

TEST_F(RecordRoundsTest, AListenerRegisteredDuringARoundIsFirstToldAfterIt) {
  GameData* r = GameData::shareData();
  RoundListener* a = listen("a");
  log.clear();
  RoundListener* late = nullptr;
  // Going through listen() also puts the newcomer in `added`, so TearDown() removes it; the null
  // check keeps later rounds from adding another.
  a->onCall = [this, &late] {
    if (late == nullptr) late = listen("late");
  };
  r->countEgg();
  r->dataChange();
  // "late" gets no entry for the egg: its first call is the one owed for registering, held back
  // until the round is over. From the next round on it is told along with "a".
  EXPECT_EQ(log, (std::vector<std::string>{entry("a", kChangeEggs), entry("late", kChangeAll)}));
  EXPECT_EQ(deepest, 1);
  a->onCall = nullptr;
  log.clear();
  r->dataChange();
  EXPECT_EQ(log, (std::vector<std::string>{entry("a", kChangeAll), entry("late", kChangeAll)}));
}
