#pragma once
// The player record: everything the player owns and has done, one process-wide singleton.
//
// Any code may read and change the fields directly; after a change it calls dataChange(), which
// checks the achievements, tells every listener, then raises the all-time gold mark. Gold has its
// own operations because spending must be refused when the player cannot pay.
//
//   GameData* record = GameData::shareData();   // created and loaded on first use
//   if (record->reduceMoney(cost)) { ... }       // false: the "prompt_1" prompt is showing
//   record->catchCount[kind] += 1; record->totalCatch += 1; record->dataChange();
//
// Ownership: the record keeps one counted reference to each registered listener until it is
// removed. The record itself is never destroyed during a run (tests may purge it).
#include <string>
#include <vector>

#include "engine/base/RefCounted.h"
#include "engine/base/RefPtr.h"
#include "record/DataChangeListener.h"
#include "record/EncryptData.h"

namespace engine {
class Node;
}

constexpr int kAchievementCount = 34;
constexpr int kWeaponKinds = 5;
constexpr int kSkillKinds = 5;
constexpr int kLevelStateCount = 4;
constexpr int kCatchKinds = 20;
constexpr int kMaxPlayerLevel = 99;
constexpr unsigned kStartMoney = 300;
constexpr int kHeadCount = 14;  // head pictures "head_0.png" to "head_13.png"
// Valid ranges of loaded values (see GameData::clampLoadedValues): counters stay far enough below the int
// limit that the sums of a long session cannot overflow.
constexpr int kMaxLoadedCount = 1000000000;
constexpr int kMaxLogOnDays = 100000;
constexpr int kMaxLogOnDay = 10000000;  // days since 1970, far beyond any clock

class GameData : public engine::RefCounted {
 public:
  static GameData* shareData();

  // Credits n gold (held within 0..4294967295: a credit never wraps), then dataChange().
  void addMoney(int n);
  // Spends n gold and returns true; when n (taken as unsigned) exceeds the gold, shows the
  // "prompt_1" prompt and returns false without any change.
  bool reduceMoney(int n);
  // Achievements, then every listener in registration order, then the all-time gold mark.
  void dataChange();

  // Calls l->datachangeHandler() at once, then keeps l (with a counted reference).
  void addAListener(DataChangeListener* l);
  // Drops l and its reference; unknown listeners are ignored.
  void removeAListener(DataChangeListener* l);

  // Daily log-on bonus; returns the new logOnDays.
  int getContinousLogOn();

  void checkAchievement();
  void showAchievement(int id);
  // End of an achievement strip's actions: removes the strip from its parent.
  void removeAchievement(engine::Node* node);

  void saveNecessaryData();
  // Loads the record; every loaded value outside its valid range is clamped with a log line.
  void getNecessaryData();

  // Host call-backs (the two exports): gold bought through the host, and the advert area.
  static void hostAddMoney(int amount);
  static void hostControlAdState(int state);
  // Routes the host's two call-backs to hostAddMoney / hostControlAdState.
  static void registerHostCallbacks();

  // Tests only: forgets the singleton (and its listeners) so the next shareData() loads anew.
  static void purgeSharedData();

  // The record. Values are those of a new player.
  std::vector<DataChangeListener*> listeners;
  // One entry per listener, at the same index: the reference that keeps a framework object among
  // the listeners alive (null for a listener that is not one).
  std::vector<engine::RefPtr<engine::RefCounted>> listenerRefs;
  bool needTutorial = true;
  bool firstShare = true;
  bool hasRated = false;
  unsigned char achievementDone[kAchievementCount] = {};
  EncryptData money{kStartMoney};
  int logOnDays = 0;
  int lastLogOnDay = 0;
  int exp = 0;
  int level = 1;
  int bombNetKind = 0;
  int weaponState[kWeaponKinds] = {1, 0, 0, 0, 0};
  int skillCount[kSkillKinds] = {2, 2, 2, 2, 2};
  int levelState[kLevelStateCount] = {1, 0, 0, 0};
  int mapIndex = 0;
  int powerValue = 0;
  int catchCount[kCatchKinds] = {};
  int totalCatch = 0;
  int coinMultiplier = 1;
  int eggCount = 0;
  int taskDone = 0;
  unsigned char adState = 0;
  int headIndex = 0;
  std::string machineId;
  std::string playerName;
  EncryptData maxMoney{kStartMoney};

 protected:
  GameData() = default;
  ~GameData() override;

 private:
  void clampLoadedValues();
};
