#pragma once
// The sizes and limits of the player record (record/GameData.h), in a header of their own so that
// code that only needs a number does not compile the whole record.

constexpr int kAchievementCount = 34;
constexpr int kWeaponKinds = 5;
constexpr int kSkillKinds = 5;
constexpr int kLevelStateCount = 4;
constexpr int kCatchKinds = 20;
constexpr int kMaxPlayerLevel = 99;
// The super-weapon charge is full at this much gathered gold.
constexpr int kFullPower = 5000;
constexpr unsigned kStartMoney = 300;
constexpr int kHeadCount = 14;  // head pictures "head_0.png" to "head_13.png"
// Valid ranges of loaded values (see GameData::clampLoadedValues): counters stay far enough below the int
// limit that the sums of a long session cannot overflow.
constexpr int kMaxLoadedCount = 1000000000;
constexpr int kMaxLogOnDays = 100000;
constexpr int kMaxLogOnDay = 10000000;  // days since 1970, far beyond any clock
