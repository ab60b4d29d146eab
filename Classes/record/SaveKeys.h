#pragma once
// The settings-store keys of the saved player record. They are part of the save format: changing
// one loses that value from every existing save.

// Encoded numbers, written in this order.
constexpr const char* kKeyLevel = "datsadgj345vel";
constexpr const char* kKeyMoney = "dataghrou3op6dafodfnjmoney";
constexpr const char* kKeyLogOnDays = "dageh2563ghfdsfasount";
constexpr const char* kKeyLastLogOnDay = "data23rgrtjqlogon";
constexpr const char* kKeyTotalCatch = "datasgd24t6ehpoint";
constexpr const char* kKeyExp = "daq236t34ysdfhgexp";
constexpr const char* kKeyPowerValue = "datuahdkafjavalue";
constexpr const char* kKeyEggCount = "datidklajeiorekj8dfcount";
constexpr const char* kKeyTaskDone = "dadhe0nee4didjame";
constexpr const char* kKeyMaxMoney = "data8dujehglpdjejd88score";

// Indexed keys: prefix followed by the index ("%s%d").
constexpr const char* kKeySkillCountPrefix = "dag24ah453count_";
constexpr const char* kKeyCatchCountPrefix = "dadoxmhdsae832oount_";
constexpr const char* kKeyLevelStatePrefix = "dahlweklfjkdattate_";
constexpr const char* kKeyWeaponStatePrefix = "daeiarjoowedhakfstate_";
constexpr const char* kKeyAchievementPrefix = "dafh34yrgtjhment_";

// Flags, the plain integer and the texts.
constexpr const char* kKeyFirstShare = "ag3fhhahh452tgsds";
constexpr const char* kKeyHasRated = "dadheiche4didjame";
constexpr const char* kKeyNeedTutorial = "dadidhdjahedtech";
constexpr const char* kKeyHeadIndex = "daudjahk3uddlkfajdex";
constexpr const char* kKeyMachineId = "da83hrudiyuiarekuid";
constexpr const char* kKeyPlayerName = "da2ehewjkeju8ddajdbname";

// True once a save exists.
constexpr const char* kKeySaveMarker = "isSaveFileXml_corvatine";
