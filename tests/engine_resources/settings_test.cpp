// The settings store: typed round trips through the file, defaults, escaping, deterministic output,
// removal, the atomic flush and a corrupt store file.
#include <cmath>
#include <fstream>
#include <sstream>

#include "ResourceFixtures.h"
#include "engine/base/Log.h"

namespace engine::testing_resources {
namespace {

// Binary mode keeps line endings untranslated, so comparisons see the exact bytes on disk. A file
// that cannot be opened also reads as an empty string, so an empty result alone does not prove
// that the file exists.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class SettingsTest : public ResourceTest {
 protected:
  // The store is a singleton shared by the tests of the process. Each test therefore points the
  // writable path at its own scratch folder before it uses the store.
  void SetUp() override {
    ResourceTest::SetUp();
    FileUtils::instance()->setWritablePath(folder_.path());
    store_ = Settings::instance();
  }
  // What a restart sees: values dropped from memory, the file read again.
  void restart() { store_->reload(); }

  // GoogleTest builds a new fixture object for every test, so no settings.xml carries over from
  // one test to the next through this folder.
  ScratchFolder folder_;
  Settings* store_ = nullptr;
};

TEST_F(SettingsTest, TypedValuesSurviveFlushAndReload) {
  store_->setStringForKey("name", "Ana");
  // Both ends of the 32-bit range must survive. INT32_MIN has no positive counterpart, so a parser
  // that reads the digits first and negates them afterwards would overflow here.
  store_->setIntegerForKey("int_min", INT32_MIN);
  store_->setIntegerForKey("int_max", INT32_MAX);
  store_->setIntegerForKey("zero", 0);
  // The floats are compared exactly after the reload, so the text form needs enough digits. Six
  // significant digits would give 33.3333, which is a different float, and a fixed six-decimal
  // format would turn 1e-30 into 0.
  store_->setFloatForKey("musicValue", 33.333332f);
  store_->setFloatForKey("tiny", 1e-30f);
  store_->setDoubleForKey("pi", 3.141592653589793);
  store_->setBoolForKey("yes", true);
  store_->setBoolForKey("no", false);
  EXPECT_EQ(store_->getStringForKey("name"), "Ana");  // visible before any flush
  ASSERT_TRUE(store_->flush());
  EXPECT_EQ(store_->getFilePath(), folder_ / "settings.xml");
  restart();
  EXPECT_EQ(store_->getStringForKey("name"), "Ana");
  EXPECT_EQ(store_->getIntegerForKey("int_min"), INT32_MIN);
  EXPECT_EQ(store_->getIntegerForKey("int_max"), INT32_MAX);
  // The default differs from the stored value here and in the two bool checks below. A key lost on
  // the way would return 5 and fail, whereas a default of 0 would hide the loss.
  EXPECT_EQ(store_->getIntegerForKey("zero", 5), 0);
  EXPECT_EQ(store_->getFloatForKey("musicValue"), 33.333332f);
  EXPECT_EQ(store_->getFloatForKey("tiny"), 1e-30f);
  EXPECT_EQ(store_->getDoubleForKey("pi"), 3.141592653589793);
  EXPECT_TRUE(store_->getBoolForKey("yes", false));
  EXPECT_FALSE(store_->getBoolForKey("no", true));
}

TEST_F(SettingsTest, AbsentKeysAndUnparsableValuesGiveTheDefault) {
  // This key exists but holds neither a number nor a bool, so it must behave like the absent key
  // in every typed getter of the loop.
  store_->setStringForKey("text", "abc");
  struct Case {
    const char* key;
  } keys[] = {{"absent"}, {"text"}};
  for (const auto& c : keys) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store_->getIntegerForKey(c.key, 17), 17);
    EXPECT_EQ(store_->getFloatForKey(c.key, 2.5f), 2.5f);
    EXPECT_EQ(store_->getDoubleForKey(c.key, -1.0), -1.0);
    // Both defaults are tried because a getter that returned a fixed true or false on bad input
    // would still pass one of the two checks.
    EXPECT_TRUE(store_->getBoolForKey(c.key, true));
    EXPECT_FALSE(store_->getBoolForKey(c.key, false));
  }
  EXPECT_EQ(store_->getStringForKey("absent", "dflt"), "dflt");
  EXPECT_EQ(store_->getStringForKey("absent"), "");
  // The text is a proper number but exceeds INT32_MAX (2147483647). The getter has to return the
  // default 3, not a clamped or wrapped value.
  store_->setStringForKey("big", "99999999999");
  EXPECT_EQ(store_->getIntegerForKey("big", 3), 3);
}

TEST_F(SettingsTest, SpecialCharactersAndUtf8RoundTrip) {
  // Values are stored as XML attributes, where a parser turns a literal newline or tab into a
  // space, so these must be written in escaped form. The text "&amp;" needs its own ampersand
  // escaped, or it would come back as a single "&".
  const std::string values[] = {
      "<&>\"'",       "玩家一号", "ABCxyz019+/=", "a\nb\tc\r", "  leading and trailing  ", "", "&amp; stays literal",
      "]]> <!-- -->",
  };
  for (std::size_t i = 0; i < std::size(values); ++i) store_->setStringForKey("k" + std::to_string(i), values[i]);
  ASSERT_TRUE(store_->flush());
  restart();
  // The default "<absent>" separates a stored empty string (index 5) from a key that was lost.
  // With the usual empty default both would look the same.
  for (std::size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(store_->getStringForKey("k" + std::to_string(i), "<absent>"), values[i]) << i;
}

TEST_F(SettingsTest, StringsWithNulAndControlBytesComeBackWhole) {
  // The explicit lengths are needed because a std::string built from a bare literal stops at the
  // first NUL: "name\0after" has 10 bytes but would be cut to 4. XML 1.0 allows NUL and 0x1B not
  // even as character references, and 0xFF 0xFE is not valid UTF-8, so ordinary escaping cannot
  // carry these values.
  const std::string values[] = {
      std::string("name\0after", 10), std::string(1, '\0'), "bell\x07and\x1b",
      std::string("\r\0\n", 3),       "\xff\xfe not UTF-8",
  };
  for (std::size_t i = 0; i < std::size(values); ++i) store_->setStringForKey("k" + std::to_string(i), values[i]);
  ASSERT_TRUE(store_->flush());
  restart();
  for (std::size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(store_->getStringForKey("k" + std::to_string(i), "<absent>"), values[i]) << i;
  ASSERT_TRUE(store_->flush());  // and again through a store that was loaded from them
  restart();
  EXPECT_EQ(store_->getStringForKey("k0"), values[0]);
}

TEST_F(SettingsTest, SavingTheSameValuesTwiceGivesIdenticalFiles) {
  // The keys are deliberately not in sorted order, and one starts with a capital, so the order of
  // insertion differs from a sorted one.
  const char* keys[] = {"zeta", "alpha", "dafh34yrgtjhment_33", "Mid"};
  for (const char* k : keys) store_->setStringForKey(k, std::string("v_") + k);
  store_->setFloatForKey("soundValue", 100.f);
  ASSERT_TRUE(store_->flush());
  const std::string first = readAll(store_->getFilePath());
  ASSERT_TRUE(store_->flush());
  EXPECT_EQ(readAll(store_->getFilePath()), first);
  // A fresh process that sets the same values in another order writes the same bytes.
  store_->reset();
  FileUtils::instance()->setWritablePath(folder_.path());
  // With the old file gone, the last comparison can only read a newly written one. The float is
  // now set first and the strings follow from "Mid" back to "zeta", so equal bytes mean that the
  // order of the calls leaves no trace in the file.
  std::filesystem::remove(folder_ / "settings.xml");
  store_->setFloatForKey("soundValue", 100.f);
  for (int i = 3; i >= 0; --i) store_->setStringForKey(keys[i], std::string("v_") + keys[i]);
  ASSERT_TRUE(store_->flush());
  EXPECT_EQ(readAll(store_->getFilePath()), first);
}

TEST_F(SettingsTest, RemovedKeyReadsAsDefaultAfterReload) {
  store_->setBoolForKey("isSaveFileXml_corvatine", true);
  store_->setIntegerForKey("keep", 4);
  ASSERT_TRUE(store_->flush());
  // The key is already in the file at this point, so the removal has to reach the disk with the
  // next flush. If it changed memory only, the reload would bring the key back.
  store_->removeKey("isSaveFileXml_corvatine");
  EXPECT_FALSE(store_->hasKey("isSaveFileXml_corvatine"));
  ASSERT_TRUE(store_->flush());
  restart();
  EXPECT_FALSE(store_->getBoolForKey("isSaveFileXml_corvatine", false));
  // Asking with false and then with true shows that no value is stored at all, since each call
  // returns its own default.
  EXPECT_TRUE(store_->getBoolForKey("isSaveFileXml_corvatine", true));
  EXPECT_EQ(store_->getIntegerForKey("keep"), 4);
}

TEST_F(SettingsTest, KillBeforeTheRenameLeavesTheOldStore) {
  store_->setStringForKey("money", "old");
  ASSERT_TRUE(store_->flush());
  const std::string before = readAll(store_->getFilePath());

  // This flag shows that flush() failed at the hook. Without it, an earlier write error would also
  // return false and leave the old file unchanged, and the test would pass for the wrong reason.
  bool reached = false;
  store_->setBeforeRenameHookForTests([&] {
    reached = true;
    // The new contents are complete on disk next to the old file at this moment.
    EXPECT_NE(readAll(folder_ / "settings.xml.tmp").find("new"), std::string::npos);
    return false;  // the process "dies" here
  });
  store_->setStringForKey("money", "new");
  EXPECT_FALSE(store_->flush());
  EXPECT_TRUE(reached);
  EXPECT_EQ(readAll(store_->getFilePath()), before);

  // The next launch reads the old store; the leftover temporary file does not disturb it.
  store_->setBeforeRenameHookForTests(nullptr);
  // Memory still holds "new" from the failed flush. The reload must replace it with "old", the
  // last value that reached settings.xml.
  restart();
  EXPECT_EQ(store_->getStringForKey("money"), "old");
  store_->setStringForKey("money", "newer");
  ASSERT_TRUE(store_->flush());
  restart();
  EXPECT_EQ(store_->getStringForKey("money"), "newer");
  // The successful flush has renamed its temporary file onto the store, so the leftover of the
  // stopped save is gone too.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "settings.xml.tmp"));
}

TEST_F(SettingsTest, TheAfterSaveHookRunsOnceAfterEverySaveThatReachedTheDisk) {
  std::vector<std::string> saved;  // the folder, and what the store file held at that moment
  // The file name is appended without a separator, so the folder passed to the hook has to end
  // with one. The lambda refers to the local vector while the store outlives the test, so the hook
  // is removed before the test ends.
  store_->setAfterSaveHook(
      [&](const std::string& folder) { saved.push_back(folder + "|" + readAll(folder + "settings.xml")); });
  store_->setIntegerForKey("a", 1);
  ASSERT_TRUE(store_->flush());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].substr(0, saved[0].find('|')), folder_.path());
  EXPECT_NE(saved[0].find("key=\"a\" value=\"1\""), std::string::npos);  // the new store is in place
  // Nothing has changed since the last flush, yet this one still counts as a save and calls the
  // hook again.
  ASSERT_TRUE(store_->flush());
  EXPECT_EQ(saved.size(), 2u);
  // A save that stops before the rename, or cannot write at all, reaches nothing: no call.
  store_->setBeforeRenameHookForTests([] { return false; });
  store_->setIntegerForKey("a", 2);
  EXPECT_FALSE(store_->flush());
  EXPECT_EQ(saved.size(), 2u);
  store_->setBeforeRenameHookForTests(nullptr);
  // A plain file stands where a parent folder is needed, so "sub" cannot be created below it.
  // Unlike permission bits, this also stops a user with full rights.
  ASSERT_TRUE(FileUtils::writeFile(folder_ / "file_not_folder", "x", 1));
  store_->setFolder(folder_ / "file_not_folder/sub");
  LogCapture capture;
  capture.setEcho(false);
  EXPECT_FALSE(store_->flush());
  EXPECT_EQ(saved.size(), 2u);
  // Removed, it is not called any more.
  store_->setFolder(folder_.path());
  store_->setAfterSaveHook(nullptr);
  // The folder is usable again and the rename hook is cleared, so this save succeeds. The count
  // can stay at 2 only because the after-save hook was removed.
  ASSERT_TRUE(store_->flush());
  EXPECT_EQ(saved.size(), 2u);
}

TEST_F(SettingsTest, CorruptStoreIsKeptAsideAndTheStoreStartsEmpty) {
  // The truncated case holds a complete entry for "a" before the cut. The checks for a missing "a"
  // therefore prove that a partly read file contributes nothing.
  struct Case {
    const char* name;
    std::string contents;
  } cases[] = {
      {"truncated", "<?xml version=\"1.0\"?>\n<settings>\n\t<entry key=\"a\" value=\"1\"/>\n\t<entr"},
      {"binary", std::string("\0\x01\x02garbage", 10)},
      {"empty", ""},
      {"other root", "<plist><dict/></plist>"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The files set aside stay in the folder between cases, so the suffix rises with each one:
    // "truncated" ends up as .broken-1 and "other root" as .broken-4.
    ++n;
    const std::string path = folder_ / "settings.xml";
    ASSERT_TRUE(FileUtils::writeFile(path, c.contents.data(), c.contents.size()));
    LogCapture capture;
    capture.setEcho(false);
    restart();
    EXPECT_FALSE(store_->hasKey("a"));
    EXPECT_EQ(store_->getIntegerForKey("a", -1), -1);
    const std::string aside = path + ".broken-" + std::to_string(n);
    EXPECT_TRUE(std::filesystem::exists(aside));
    EXPECT_EQ(readAll(aside), c.contents);
    // The store file is moved and not copied, which leaves its name free for the flush below.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(capture.count(aside), 1);
    // The store works normally afterwards.
    store_->setIntegerForKey("a", 2);
    ASSERT_TRUE(store_->flush());
    restart();
    EXPECT_EQ(store_->getIntegerForKey("a"), 2);
    // Without the file, the reload also drops the value 2 from memory, so the next case starts
    // from an empty store.
    std::filesystem::remove(path);
    restart();
  }
}

TEST_F(SettingsTest, UnreadableStoreIsMovedAsideBeforeAnyFlushCanReplaceIt) {
  // A folder where the file should be cannot be read, whoever runs the test.
  std::filesystem::create_directories(folder_ / "settings.xml");
  LogCapture capture;
  capture.setEcho(false);
  // The reload itself has to move the folder away. If it merely started empty, the next flush
  // would find a folder under the store's name, and renaming a file cannot replace a folder.
  restart();
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "settings.xml.broken-1"));
  EXPECT_EQ(capture.count("settings.xml.broken-1"), 1);
  store_->setIntegerForKey("a", 1);
  ASSERT_TRUE(store_->flush());
  restart();
  EXPECT_EQ(store_->getIntegerForKey("a"), 1);
}

TEST_F(SettingsTest, FlushIntoAnUnwritableFolderFailsAndKeepsTheValues) {
  store_->setFolder(folder_ / "file_not_folder/sub");
  // The blocking file is created only after setFolder(), so it is the flush that runs into the
  // unusable path.
  ASSERT_TRUE(FileUtils::writeFile(folder_ / "file_not_folder", "x", 1));
  store_->setIntegerForKey("a", 5);
  LogCapture capture;
  capture.setEcho(false);
  EXPECT_FALSE(store_->flush());
  EXPECT_EQ(capture.count("Settings: cannot write"), 1);
  // A failed write must not cost the player's values, so memory still holds them after flush() has
  // returned false.
  EXPECT_EQ(store_->getIntegerForKey("a"), 5);
}

TEST_F(SettingsTest, SetFolderMovesTheStore) {
  ScratchFolder other;
  store_->setIntegerForKey("here", 1);
  ASSERT_TRUE(store_->flush());
  // Changing the folder switches to the store kept there and drops the values in memory. Nothing
  // is merged: "here" is not carried over, and it can be read again later only because it was
  // flushed first.
  store_->setFolder(other.path());
  EXPECT_FALSE(store_->hasKey("here"));
  store_->setIntegerForKey("there", 2);
  ASSERT_TRUE(store_->flush());
  EXPECT_TRUE(std::filesystem::exists(other / "settings.xml"));
  store_->setFolder(folder_.path());
  EXPECT_EQ(store_->getIntegerForKey("here"), 1);
  EXPECT_FALSE(store_->hasKey("there"));
}

}  // namespace
}  // namespace engine::testing_resources
