#pragma once
// What the store sells: five weapons, five props (prop i is skill i) and four gold packs, with
// their pictures, text keys and prices. Fixed data; the texts behind the keys are in the text
// table. Whether a dear weapon is paid with real money depends on the host's answer at the
// moment of asking (PlatformHandler::isShowExchange()), so callers pass that answer in.
//
//   const StoreWeapon& w = kStoreWeapons[2];
//   const char* price = storeWeaponPriceText(2, PlatformHandler::isShowExchange());   // "￥5.0" or "20000"
enum ITEM_TYPE {
  ITEM_TYPE_WEAPON = 0,
  ITEM_TYPE_PROP = 1,
  ITEM_TYPE_MONEY = 2,
};

struct StoreWeapon {
  const char* icon;
  const char* nameKey;
  const char* infoKey;
  int goldPrice;
  const char* moneyPriceText;  // with real money on
  bool paidWithMoney;          // with real money on
  const char* goldPriceText;   // with real money off
  const char* sheet;           // added when bought with gold; null for none
};

struct StoreProp {
  const char* icon;
  const char* nameKey;
  const char* infoKey;
  int goldPrice;
};

struct StoreGoldPack {
  const char* icon;
  const char* nameKey;
  const char* infoKey;  // one integer conversion, filled with `gold`
  int gold;
  const char* priceText;
  int hostItem;  // the number handed to PlatformHandler::buyItem
};

constexpr int kStoreWeaponCount = 5;
constexpr int kStorePropCount = 5;
constexpr int kStoreGoldPackCount = 4;

inline constexpr StoreWeapon kStoreWeapons[kStoreWeaponCount] = {
    {"weapon_0.png", "weapon_name_0", "weapon_info_0", 1000, "1000", false, "1000", "weapon_0.plist"},
    {"weapon_1.png", "weapon_name_1", "weapon_info_1", 5000, "5000", false, "5000", "weapon_1.plist"},
    {"weapon_2.png", "weapon_name_2", "weapon_info_2", 20000,
     "\xEF\xBF\xA5"
     "5.0",
     true, "20000", "weapon_2.plist"},
    {"weapon_3.png", "weapon_name_3", "weapon_info_3", 50000,
     "\xEF\xBF\xA5"
     "10.0",
     true, "50000", "weapon_3.plist"},
    {"weapon_4.png", "weapon_name_4", "weapon_info_4", 100000,
     "\xEF\xBF\xA5"
     "20.0",
     true, "100000", nullptr},
};

inline constexpr StoreProp kStoreProps[kStorePropCount] = {
    {"prop_bianshen.png", "prop_name_0", "prop_info_0", 150}, {"prop_bingdong.png", "prop_name_1", "prop_info_1", 150},
    {"prop_huoyan.png", "prop_name_2", "prop_info_2", 100},   {"prop_jiabei.png", "prop_name_3", "prop_info_3", 350},
    {"prop_wang.png", "prop_name_4", "prop_info_4", 100},
};

inline constexpr StoreGoldPack kStoreGoldPacks[kStoreGoldPackCount] = {
    {"money_0.png", "money_name_0", "money_info_0", 1000,
     "\xEF\xBF\xA5"
     "1.0",
     5},
    {"money_1.png", "money_name_1", "money_info_1", 6000,
     "\xEF\xBF\xA5"
     "5.0",
     6},
    {"money_2.png", "money_name_2", "money_info_2", 14000,
     "\xEF\xBF\xA5"
     "10.0",
     7},
    {"money_3.png", "money_name_3", "money_info_3", 30000,
     "\xEF\xBF\xA5"
     "20.0",
     8},
};

// Weapon i is paid through the host: real money is on and the weapon is one of the dear ones.
inline bool storeWeaponPaidWithMoney(int i, bool realMoney) {
  return i >= 0 && i < kStoreWeaponCount && realMoney && kStoreWeapons[i].paidWithMoney;
}
// The price text of weapon i under the real-money answer.
inline const char* storeWeaponPriceText(int i, bool realMoney) {
  if (i < 0 || i >= kStoreWeaponCount) return "";
  return realMoney ? kStoreWeapons[i].moneyPriceText : kStoreWeapons[i].goldPriceText;
}
