#pragma once
// Observer of the player record. GameData::dataChange() calls datachangeHandler() on every
// registered listener; a handler reads the record (GameData::changes() says what changed since the
// last round) and refreshes only that part of its own display. A handler never writes the record
// (the record refuses it) and never registers or unregisters listeners itself.
//
// An implementer is also an engine::RefCounted (HUD bars, skill buttons, panels), so that the
// record's list can keep it alive while it is registered: register when shown, unregister at the
// latest when leaving the screen.
class DataChangeListener {
 public:
  virtual ~DataChangeListener() = default;
  virtual void datachangeHandler() = 0;
};

// What a round of GameData::dataChange() announces: one bit per part of the record a verb changed.
// A listener's first call (at registration) announces kChangeAll.
enum RecordChange : unsigned {
  kChangeMoney = 1u << 0,       // money (and with it the all-time mark)
  kChangeExperience = 1u << 1,  // exp
  kChangeLevel = 1u << 2,       // level
  kChangeWeapons = 1u << 3,     // weaponState
  kChangeSkills = 1u << 4,      // skillCount
  kChangePower = 1u << 5,       // powerValue
  kChangeCatches = 1u << 6,     // catchCount, totalCatch
  kChangeEggs = 1u << 7,        // eggCount
  kChangeTasks = 1u << 8,       // taskDone
  kChangeFlags = 1u << 9,       // hasRated, firstShare, needTutorial, adState
  kChangeProfile = 1u << 10,    // headIndex, playerName, mapIndex
  kChangeAll = (1u << 11) - 1,
  // Not a part but an event: a level was gained in this round (never part of kChangeAll, so a
  // listener's first call does not celebrate one).
  kChangeLevelGained = 1u << 16,
};
