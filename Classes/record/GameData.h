#pragma once
// The player record: everything the player owns and has done, one process-wide singleton.
//
// The rules of the economy live in the record's verbs (spend, credit, earn experience, add power,
// buy, use a skill, count a catch or an egg...). A verb changes the fields and marks what it
// changed; dataChange() then announces the step: it checks the achievements, settles a level-up
// that is due, tells every listener (which read changes() and refresh only that), then raises the
// all-time gold mark. Code outside the record reads the fields and changes them only through verbs.
//
//   GameData* record = GameData::shareData();   // created and loaded on first use
//   if (record->spend(cost)) record->earnExperience(cost);
//   record->dataChange();                        // one round for the whole step
//
// Delivery is an event queue: a dataChange() asked for while a round is being delivered (by the
// achievement check, or by a step a listener deferred with afterThisRound) is merged into one more
// round after the running one, never delivered inside it. Listeners only read: a verb called from
// inside a listener's handler is refused (with a log line; an assertion in debug builds).
//
// The record shows nothing itself: the not-enough-gold prompt and the achievement strip are
// presentation hooks the app installs (setPresentation); without them a refusal or an unlock is
// silent.
//
// Ownership: the record keeps one counted reference to each registered listener until it is
// removed. The record itself is never destroyed during a run (tests may purge it).
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefCounted.h"
#include "engine/base/RefPtr.h"
#include "record/DataChangeListener.h"
#include "record/EncryptData.h"
#include "record/RecordLimits.h"

namespace engine {
class Node;
}

class GameData : public engine::RefCounted {
 public:
  static GameData* shareData();

  // What a spend pays for: a shot or another cost of the hunt, or an article bought in the store.
  enum class Spending { Play, Purchase };
  // What the record shows through the app (each may be empty: nothing is shown).
  struct Presentation {
    std::function<void(Spending what)> notEnoughGold;  // a spend was refused
    std::function<void(int id)> achievementUnlocked;   // achievement id (0..33) was just unlocked
  };
  // Replaces the installed hooks (process-wide; they outlive a purge of the record).
  static void setPresentation(Presentation hooks);

  // --- gold ---
  // Credits n gold (held within 0..4294967295: a credit never wraps), then dataChange().
  void addMoney(int n);
  // Spends n gold and returns true (then dataChange()); when n (taken as unsigned) exceeds the
  // gold, shows the not-enough-gold prompt (for `what`) and returns false without any change.
  bool reduceMoney(int n, Spending what = Spending::Play);
  // The verbs under the two: change and mark, without announcing.
  void credit(int n);
  bool spend(int n, Spending what = Spending::Play);

  // --- the verbs of a game (each marks what it changed; the caller announces with dataChange()) ---
  // Experience inside the current level; a level-up that is due is settled by the next round.
  void earnExperience(int n);
  // Gold gathered toward the super weapon; returns whether the charge is full.
  bool addPower(int n);
  // Empties a full charge and returns true (the bearer grants its free shot and shows the empty
  // charge; nothing is announced); false otherwise.
  bool takeFullCharge();
  // Weapon `kind` becomes owned for `price` gold; false (nothing bought) when it cannot be paid.
  // Both are purchases: a refusal shows the store's own not-enough-gold prompt.
  bool buyWeapon(int kind, int price);
  // One more use of skill `kind` for `price` gold; false when it cannot be paid.
  bool buySkill(int kind, int price);
  // Spends one use of skill `kind`; false (no change) when none is left.
  bool useSkill(int kind);
  // A bird of `kind` caught with reward.
  void countCatch(int kind);
  // A golden egg won; takeEgg() spends one and returns false when none is held.
  void countEgg();
  bool takeEgg();
  // A hunting task completed.
  void countTask();
  // Coins per catch (2 while the double-gold skill runs); written without announcing a change.
  void setCoinMultiplier(int n);
  // The rate panel's reward: rated, `gold` gold and one use of every skill.
  void rewardRating(int gold);
  // The player shared the game.
  void markShared();
  // The menu's Start: true (and cleared) when the tutorial is due first.
  bool takeTutorialTurn();
  void setMapIndex(int map);
  void setHeadIndex(int head);
  void setPlayerName(const std::string& name);

  // --- announcing ---
  // One round: achievements, a due level-up, every listener in registration order, then the
  // all-time gold mark. Called while a round runs, it is merged into one more round afterwards.
  void dataChange();
  // What the round being delivered announces (RecordChange bits); kChangeAll for a listener's
  // first call, and for a round that no verb marked (fields written directly, as tests do).
  unsigned changes() const { return delivered; }
  bool changed(unsigned parts) const { return (delivered & parts) != 0; }
  // Runs `step` after the round that is being delivered (at once outside a round). A listener
  // that must change the record asks for it this way; the step's own dataChange() is merged into
  // the next round.
  void afterThisRound(std::function<void()> step);
  // A due level-up: while exp reaches 200 x level x level + 500, the level goes up by one (at
  // most 99) and exp starts again from 0; at most one level per call. Returns whether it did.
  bool levelUpIfDue();
  // Experience needed at `level` for the next one: 200 x level x level + 500.
  static float expNeeded(int level);

  // Calls l->datachangeHandler() at once, then keeps l (with a counted reference). Registered from
  // inside a handler, l is kept at once and first called after the running round.
  void addAListener(DataChangeListener* l);
  // Drops l and its reference; unknown listeners are ignored.
  void removeAListener(DataChangeListener* l);

  // Daily log-on bonus; returns the new logOnDays.
  int getContinousLogOn();

  void checkAchievement();
  // Announces an unlock through the installed hook.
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
  // False (with a log line, and an assertion in debug builds) while a listener is being told.
  bool writable(const char* verb) const;
  void mark(unsigned parts) { pending |= parts; }
  void deliverRounds();
  // A listener's first call, announcing everything.
  void tellFirst(DataChangeListener* l);
  void runDeferred();

  unsigned pending = 0;    // marked by verbs since the last round
  unsigned delivered = 0;  // announced by the round being delivered
  int telling = 0;         // > 0 while listeners are being told
  bool delivering = false;
  bool roundAsked = false;
  std::vector<std::function<void()>> deferred;
};
