#pragma once
// The localised text table: every text the game shows is looked up by key. The table is the
// property-list dictionary "vtgameinfo_zh.plist" on a Chinese device and "vtgameinfo_en.plist"
// on any other, read once on first use; in its values a backslash stands for a line break.
//
//   const char* text = VTTextManager::shareManager()->getStringByName("loading");
//   auto word = vtGetLocalizedString("btn_str_ok.png");   // "btn_str_ok_en.png" unless Chinese
//
// Process-wide singleton, created by the first lookup and kept for the run. GL thread only.
// A missing or unreadable table leaves it empty: every lookup then yields "".
#include <map>
#include <string>

#include "engine/base/RefCounted.h"

class VTTextManager : public engine::RefCounted {
 public:
  static VTTextManager* shareManager();
  // Drops the singleton so that the next shareManager() reads the table again (tests, or a
  // language change that should take effect before the next start).
  static void purgeManager();

  // Reads the table of the current language and turns every backslash into a newline.
  void loadVTStringData();
  // The text of `key`: "" when the table lacks the key, nullptr only when no table was loaded.
  // The pointer stays valid until the table is loaded again.
  const char* getStringByName(const char* key) const;
  bool isLoaded() const { return loaded; }
  size_t size() const { return texts.size(); }

  // Replaces every occurrence of `from` in `text`, left to right; the search goes on just
  // behind each inserted `to`, so inserted text is never searched again. Returns `text`.
  static std::string& replace_all(std::string& text, const std::string& from, std::string to);
  // "vtgameinfo.plist" with its last dot replaced by "_zh." or "_en.".
  static std::string tableFileName(bool chinese);

  static constexpr const char* kTableFile = "vtgameinfo.plist";

 private:
  VTTextManager() = default;
  std::map<std::string, std::string> texts;
  bool loaded = false;
};

// `name` unchanged on a Chinese device; otherwise the character at length - 4 (the dot of a
// three-letter extension) becomes "_en.". Names shorter than four characters come back as they are.
std::string vtGetLocalizedString(const char* name);
// True when the device language is Chinese.
bool vtIsChineseLanguage();
