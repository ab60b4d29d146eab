// The localised text table: file choice by language, the backslash rule, replace_all, missing
// keys and tables, and the English picture names.
#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "services/VTTextManager.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using shelltest::ShellTest;
using shelltest::textTableXml;

// Adds nothing to the shell fixture. Each test must install its table with addFile() before its
// first shareManager() call, because the table is read then and kept. Tests that set no language
// expect the English file.
class TextManagerTest : public ShellTest {};

// Both texts are C++ literals, so "\\" in stored is a single backslash in the table, and "\n" in
// shown is a real line break.
struct BreakCase {
  const char* stored;
  const char* shown;
};

TEST_F(TextManagerTest, EveryBackslashBecomesALineBreak) {
  const BreakCase cases[] = {
      {"two\\lines", "two\nlines"},
      {"a\\\\b", "a\n\nb"},  // two in a row: an empty line between the words
      {"plain", "plain"},
      {"\\lead", "\nlead"},
      {"trail\\", "trail\n"},
      {"\\n stays \\n", "\nn stays \nn"},  // no other escape exists: "\n" is backslash + n
      {"", ""},
  };
  std::vector<std::pair<std::string, std::string>> entries;
  // The keys are k0, k1 and so on, so that any stored text, even the empty one, can be looked up
  // by its position.
  for (size_t i = 0; i < std::size(cases); ++i) entries.emplace_back("k" + std::to_string(i), cases[i].stored);
  addFile("vtgameinfo_en.plist", textTableXml(entries));

  VTTextManager* texts = VTTextManager::shareManager();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_STREQ(texts->getStringByName(("k" + std::to_string(i)).c_str()), cases[i].shown) << cases[i].stored;
  }
}

struct LanguageCase {
  engine::Language language;
  const char* file;
  bool chinese;
};

TEST_F(TextManagerTest, TheTableFileFollowsTheDeviceLanguage) {
  // The casts stand for languages other than the two named ones. Chinese alone selects the zh
  // table; everything else falls back to English.
  const LanguageCase cases[] = {
      {engine::Language::Chinese, "vtgameinfo_zh.plist", true},
      {engine::Language::English, "vtgameinfo_en.plist", false},
      {static_cast<engine::Language>(2), "vtgameinfo_en.plist", false},
      {static_cast<engine::Language>(7), "vtgameinfo_en.plist", false},
  };
  // Both tables hold the same key with different texts, so the text returned shows which file was
  // read.
  addFile("vtgameinfo_zh.plist", textTableXml({{"which", "zh"}}));
  addFile("vtgameinfo_en.plist", textTableXml({{"which", "en"}}));
  for (const LanguageCase& c : cases) {
    engine::Device::setLanguage(c.language);
    // The file is chosen when the manager is created. Without the purge, the table of the previous
    // case would still answer.
    VTTextManager::purgeManager();
    EXPECT_EQ(vtIsChineseLanguage(), c.chinese);
    EXPECT_EQ(VTTextManager::tableFileName(vtIsChineseLanguage()), c.file);
    EXPECT_STREQ(VTTextManager::shareManager()->getStringByName("which"), c.chinese ? "zh" : "en");
  }
}

TEST_F(TextManagerTest, AMissingKeyGivesAnEmptyTextNeverNull) {
  addFile("vtgameinfo_en.plist", textTableXml({{"loading", "Loading..."}}));
  VTTextManager* texts = VTTextManager::shareManager();
  EXPECT_STREQ(texts->getStringByName("loading"), "Loading...");
  ASSERT_NE(texts->getStringByName("no_such_key"), nullptr);
  EXPECT_STREQ(texts->getStringByName("no_such_key"), "");
  // A null key is answered like an unknown one, with an empty text.
  EXPECT_STREQ(texts->getStringByName(nullptr), "");
}

TEST_F(TextManagerTest, AMissingOrBrokenTableLeavesEveryTextBlank) {
  // No file at all.
  EXPECT_STREQ(VTTextManager::shareManager()->getStringByName("loading"), "");
  // The failed load still leaves a usable manager with no entries, so lookups need no check for a
  // missing table.
  EXPECT_EQ(VTTextManager::shareManager()->size(), 0u);
  // A file that is not a property list.
  VTTextManager::purgeManager();
  // Cut off inside the value's tag: the key is complete but its text is not, and the lookup stays
  // blank.
  addFile("vtgameinfo_en.plist", "<plist><dict><key>loading</key><str");
  EXPECT_STREQ(VTTextManager::shareManager()->getStringByName("loading"), "");
}

TEST_F(TextManagerTest, TheTableIsReadOnceForTheRun) {
  addFile("vtgameinfo_en.plist", textTableXml({{"loading", "first"}}));
  EXPECT_STREQ(VTTextManager::shareManager()->getStringByName("loading"), "first");
  // Replaces the file under the same name. The manager keeps the entries it has already loaded, so
  // the new text stays unseen until a purge.
  addFile("vtgameinfo_en.plist", textTableXml({{"loading", "second"}}));
  EXPECT_STREQ(VTTextManager::shareManager()->getStringByName("loading"), "first");
}

struct ReplaceCase {
  const char* text;
  const char* from;
  const char* to;
  const char* result;
};

TEST_F(TextManagerTest, ReplaceAllNeverSearchesTheInsertedText) {
  // The search goes on behind each insert. In "aaaa" with "aa" to "a", the pairs at 0 and 2 are
  // replaced, giving "aa"; starting over after each replacement would shrink it to "a".
  const ReplaceCase cases[] = {
      {"a\\b\\c", "\\", "\n", "a\nb\nc"},
      {"aaa", "a", "aa", "aaaaaa"},  // would never end if the insert were searched again
      {"abab", "ab", "b", "bb"},
      {"xyz", "q", "r", "xyz"},
      {"", "a", "b", ""},
      {"aaaa", "aa", "a", "aa"},  // left to right, no overlap
      {"keep", "", "x", "keep"},  // an empty pattern changes nothing
      {"%d%d", "%d", "", ""},
  };
  for (const ReplaceCase& c : cases) {
    std::string text = c.text;
    // The text is changed in place and the same string is returned, so the caller needs a string
    // of its own; the address check below confirms that no copy comes back.
    std::string& returned = VTTextManager::replace_all(text, c.from, c.to);
    EXPECT_EQ(&returned, &text);
    EXPECT_EQ(text, c.result) << c.text << " / " << c.from << " -> " << c.to;
  }
}

struct PictureCase {
  const char* name;
  const char* english;
};

TEST_F(TextManagerTest, PictureNamesGetTheEnglishSuffixUnlessChinese) {
  // The character four from the end gives way to "_en.". In "a.png", five characters long, that is
  // the dot at index 1: "a" + "_en." + "png". A name with a longer extension would be split in the
  // wrong place.
  const PictureCase cases[] = {
      {"btn_str_ok.png", "btn_str_ok_en.png"},
      {"label_store.png", "label_store_en.png"},
      {"titile_levelup.png", "titile_levelup_en.png"},
      {"a.png", "a_en.png"},
      {"abcd", "_en.bcd"},  // the character at length - 4 is replaced, whatever it is
      {"png", "png"},       // shorter than four characters: unchanged
      {"", ""},
  };
  for (const PictureCase& c : cases) {
    engine::Device::setLanguage(engine::Language::English);
    EXPECT_EQ(vtGetLocalizedString(c.name), c.english) << c.name;
    // The language is asked on every call, so unlike the text table this needs no purge after a
    // switch.
    engine::Device::setLanguage(engine::Language::Chinese);
    EXPECT_EQ(vtGetLocalizedString(c.name), c.name) << c.name;
  }
  EXPECT_EQ(vtGetLocalizedString(nullptr), "");
}

}  // namespace
