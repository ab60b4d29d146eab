/*
 * Pins down when achievements are reached and what an unlock sets off. A table drives
 * isAchievementReached() directly with one value that fails and one that passes. The other tests
 * go through dataChange(), which marks achievementDone, plays the sound and only then calls the
 * listeners. Strips are counted by their sound, so no scene has to run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecordFixture.h"
#include "record/Achievements.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"

namespace {

struct Boundary {
  int id;
  std::function<void(GameData&)> below;  // the test does not hold
  std::function<void(GameData&)> at;     // the test holds
};

// The failing value is not always the smaller one. Where a mark must be met exactly it lies just
// past it: 1000 catches reach achievement 1 and 1001 do not. Gold must exceed a round sum, so 1000
// fails and 1001 passes for achievement 3.
std::vector<Boundary> boundaries() {
  return {
      {0, [](GameData& r) { r.totalCatch = 2; }, [](GameData& r) { r.totalCatch = 1; }},
      {1, [](GameData& r) { r.totalCatch = 1001; }, [](GameData& r) { r.totalCatch = 1000; }},
      {2, [](GameData& r) { r.totalCatch = 99999; }, [](GameData& r) { r.totalCatch = 100000; }},
      {3, [](GameData& r) { r.money = EncryptData(1000); }, [](GameData& r) { r.money = EncryptData(1001); }},
      {4, [](GameData& r) { r.money = EncryptData(10000); }, [](GameData& r) { r.money = EncryptData(10001); }},
      {5, [](GameData& r) { r.money = EncryptData(500000); }, [](GameData& r) { r.money = EncryptData(500001); }},
      {6, [](GameData& r) { r.level = 1; }, [](GameData& r) { r.level = 2; }},
      {7, [](GameData& r) { r.level = 11; }, [](GameData& r) { r.level = 10; }},
      {14, [](GameData& r) { r.level = 98; }, [](GameData& r) { r.level = 99; }},
      {15, [](GameData& r) { r.taskDone = 2; }, [](GameData& r) { r.taskDone = 1; }},
      {17, [](GameData& r) { r.taskDone = 999; }, [](GameData& r) { r.taskDone = 1000; }},
      {18, [](GameData& r) { r.hasRated = false; }, [](GameData& r) { r.hasRated = true; }},
      {19, [](GameData& r) { r.eggCount = 11; }, [](GameData& r) { r.eggCount = 10; }},
      {20, [](GameData& r) { r.weaponState[3] = 2; }, [](GameData& r) { r.weaponState[3] = 1; }},
      {21, [](GameData& r) { r.weaponState[4] = 0; }, [](GameData& r) { r.weaponState[4] = 1; }},
      {22,
       [](GameData& r) {
         // Four of the five weapons: one short of the full set.
         for (int i = 0; i < 4; ++i) r.weaponState[i] = 1;
       },
       [](GameData& r) {
         for (int& w : r.weaponState) w = 1;
       }},
      {23, [](GameData& r) { r.catchCount[19] = 2; }, [](GameData& r) { r.catchCount[19] = 1; }},
      {24, [](GameData& r) { r.firstShare = true; }, [](GameData& r) { r.firstShare = false; }},
      {25, [](GameData& r) { r.catchCount[0] = 999; }, [](GameData& r) { r.catchCount[0] = 1000; }},
      {29, [](GameData& r) { r.catchCount[12] = 99; }, [](GameData& r) { r.catchCount[12] = 100; }},
      {33, [](GameData& r) { r.catchCount[7] = 501; }, [](GameData& r) { r.catchCount[7] = 500; }},
  };
}

}  // namespace

class AchievementTest : public RecordFixture {
 protected:
  // The count runs over the whole test, so a test with earlier unlocks has to compare against a
  // count taken before.
  int strips() const { return audio.countEffects(SoundEngine::effectFile(EFFECT_ACHIEVEMENT)); }
};

TEST_F(AchievementTest, TestsHoldExactlyAtTheirBoundaries) {
  for (const Boundary& b : boundaries()) {
    // Each case needs a fresh record. Otherwise weaponState[4] = 1 from case 21 would remain, and
    // the four weapons set by case 22 would complete the set of five where the test expects it
    // incomplete.
    GameData::purgeSharedData();
    GameData* r = GameData::shareData();
    b.below(*r);
    EXPECT_FALSE(isAchievementReached(*r, b.id)) << "achievement " << b.id;
    b.at(*r);
    EXPECT_TRUE(isAchievementReached(*r, b.id)) << "achievement " << b.id;
  }
  // Ids on either side of the valid range 0 to kAchievementCount - 1 answer false.
  EXPECT_FALSE(isAchievementReached(*GameData::shareData(), -1));
  EXPECT_FALSE(isAchievementReached(*GameData::shareData(), kAchievementCount));
}

// The creation values must not meet a test by themselves. For instance, firstShare has to start as
// true, because achievement 24 is reached when it is false.
TEST_F(AchievementTest, NewPlayerHoldsNone) {
  GameData* r = GameData::shareData();
  for (int i = 0; i < kAchievementCount; ++i) EXPECT_FALSE(isAchievementReached(*r, i)) << i;
}

TEST_F(AchievementTest, FirstCatchUnlocksOnceWithTheSound) {
  GameData* r = GameData::shareData();
  r->totalCatch = 1;
  r->dataChange();
  EXPECT_EQ(r->achievementDone[0], 1);
  EXPECT_EQ(strips(), 1);
  r->dataChange();  // already unlocked: no second strip
  EXPECT_EQ(strips(), 1);
}

// Achievement 1 holds at exactly 1000 catches. A count that is already 1500 and moves on to 1501
// does not pass through that value, so the check finds nothing to unlock.
TEST_F(AchievementTest, ACounterLoadedPastItsMarkNeverUnlocks) {
  GameData* r = GameData::shareData();
  r->totalCatch = 1500;
  r->dataChange();
  r->totalCatch += 1;
  r->dataChange();
  EXPECT_EQ(r->achievementDone[1], 0);
}

TEST_F(AchievementTest, SeveralInOneCheckEachGetTheirOwnStrip) {
  GameData* r = GameData::shareData();
  r->money = EncryptData(20000);  // 3 and 4 together
  r->dataChange();
  EXPECT_EQ(r->achievementDone[3], 1);
  EXPECT_EQ(r->achievementDone[4], 1);
  // 20000 is short of the 500001 that achievement 5 needs.
  EXPECT_EQ(r->achievementDone[5], 0);
  EXPECT_EQ(strips(), 2);
}

TEST_F(AchievementTest, BuyingTheFifthWeaponUnlocksItsAchievementsTogether) {
  GameData* r = GameData::shareData();
  for (int i = 0; i < 4; ++i) r->weaponState[i] = 1;
  r->dataChange();
  EXPECT_EQ(r->achievementDone[20], 1);
  EXPECT_EQ(r->achievementDone[22], 0);
  // The fourth weapon has already unlocked achievement 20 with a strip of its own; taking the
  // count here leaves just the two strips of 21 and 22 in the difference.
  const int before = strips();
  r->weaponState[4] = 1;
  r->dataChange();
  EXPECT_EQ(r->achievementDone[21], 1);
  EXPECT_EQ(r->achievementDone[22], 1);
  EXPECT_EQ(strips() - before, 2);
}

TEST_F(AchievementTest, UnlocksHappenBeforeTheListenersRefresh) {
  // Notes what the record shows at the moment the handler runs. Registration already calls it
  // once, before hasRated is set, so the value checked at the end comes from the later
  // dataChange().
  struct Probe : DataChangeListener {
    GameData* record = nullptr;
    int seen = -1;
    void datachangeHandler() override { seen = record->achievementDone[18]; }
  } probe;
  GameData* r = GameData::shareData();
  probe.record = r;
  r->addAListener(&probe);
  r->hasRated = true;
  r->dataChange();
  EXPECT_EQ(probe.seen, 1);
  // The probe is a local object, so it must leave the list before it goes out of scope.
  r->removeAListener(&probe);
}
