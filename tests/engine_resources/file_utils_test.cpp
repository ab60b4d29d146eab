// File look-up: search paths before the root, missing names, the writable folder, the overlay.
#include "ResourceFixtures.h"

namespace engine::testing_resources {
namespace {

// Follows a file name to the path and contents it stands for, using real files in scratch folders
// and overlay files held in memory. FileUtils is a singleton that the fixture resets around each
// test, so each test sets up the root, search paths or writable folder it needs. The checks show
// the order of the look-up: overlay before disk, and within each the search paths before the root.
// The last test stands apart, runs without the fixture and maps locale names to languages.
class FileUtilsTest : public ResourceTest {};

// Makes the missing parent folders first, so tests can name nested files directly. The assertion
// ends only this helper; the calling test is marked as failed but goes on.
void writeText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(FileUtils::writeFile(path, text.data(), text.size()));
}

TEST_F(FileUtilsTest, SearchPathIsTriedBeforeTheRootAndMissingNamesComeBackUnchanged) {
  ScratchFolder root;
  writeText(root / "android/both.txt", "from android");
  writeText(root / "both.txt", "from root");
  writeText(root / "rootonly.txt", "root only");
  FileUtils* fu = FileUtils::instance();
  fu->setResourceRoot(root.path());
  fu->setSearchPaths({"android"});

  struct Case {
    const char* name;
    std::string expectedPath;
    const char* expectedText;
  } cases[] = {
      {"both.txt", root / "android/both.txt", "from android"},
      {"rootonly.txt", root / "rootonly.txt", "root only"},
      {"./both.txt", root / "android/both.txt", "from android"},
      {"missing.png", "missing.png", ""},
  };
  // both.txt exists in two places and must come from the search path. A leading "./" disappears
  // from the result, while a name found nowhere comes back as it was and reads as empty text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fu->fullPathForFilename(c.name), c.expectedPath);
    EXPECT_EQ(fu->getStringFromFile(c.name), c.expectedText);
  }
  // Starts as true, so the false below shows that the call itself reported the failure.
  bool ok = true;
  EXPECT_TRUE(fu->getFileData("missing.png", &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_FALSE(fu->isFileExist("missing.png"));
  EXPECT_TRUE(fu->isFileExist("rootonly.txt"));
  // Absolute names are used as they are.
  EXPECT_EQ(fu->fullPathForFilename(root / "both.txt"), root / "both.txt");
}

TEST_F(FileUtilsTest, AddSearchPathKeepsOrderAndIgnoresDuplicates) {
  FileUtils* fu = FileUtils::instance();
  fu->addSearchPath("android");
  fu->addSearchPath("extra/");
  // Entries are stored with a closing slash, so this equals the first one and is dropped without
  // changing the order.
  fu->addSearchPath("android/");
  EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{"android/", "extra/"}));
  // Replaces the whole list rather than adding to it, so extra/ is gone.
  fu->setSearchPaths({"android"});
  EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{"android/"}));
}

TEST_F(FileUtilsTest, WritablePathEndsWithSlashAndIsCreated) {
  ScratchFolder scratch;
  FileUtils* fu = FileUtils::instance();
  fu->setWritablePath(scratch / "data/nested");
  const std::string w = fu->getWritablePath();
  // The slash is added although the path was set without one, so callers can append a file name
  // directly.
  EXPECT_EQ(w, scratch / "data/nested/");
  EXPECT_EQ(w.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(w));
  // The default folder has to keep the same rule about the closing slash.
  fu->reset();
  EXPECT_EQ(fu->getWritablePath().back(), '/');
}

TEST_F(FileUtilsTest, OverlayWinsOverTheDisk) {
  ScratchFolder root;
  writeText(root / "android/menu.plist", "disk");
  writeText(root / "menu.plist", "disk root");
  FileUtils* fu = FileUtils::instance();
  fu->setResourceRoot(root.path());
  fu->setSearchPaths({"android"});
  // Same path as the disk file, and a lower-priority candidate: the overlay still wins.
  fu->addOverlayFile(root / "menu.plist", std::string("overlay"));
  // The disk has a match in the earlier place, android/, yet the overlay in the root wins: the
  // overlay is searched through all places before the disk.
  EXPECT_EQ(fu->getStringFromFile("menu.plist"), "overlay");
  fu->addOverlayFile(root / "android/menu.plist", std::string("overlay android"));
  // With two overlay files, the order of the places decides again, so android/ comes before the
  // root.
  EXPECT_EQ(fu->getStringFromFile("menu.plist"), "overlay android");
  fu->removeOverlayFile(root / "android/menu.plist");
  fu->removeOverlayFile(root / "menu.plist");
  // Removing the overlay files uncovers the disk files, which were never changed.
  EXPECT_EQ(fu->getStringFromFile("menu.plist"), "disk");
  // With no root, a bare overlay name is found as it is.
  fu->reset();
  fu->addOverlayFile("only_in_memory.txt", std::string("mem"));
  EXPECT_TRUE(fu->isFileExist("only_in_memory.txt"));
  EXPECT_EQ(fu->getStringFromFile("only_in_memory.txt"), "mem");
}

TEST_F(FileUtilsTest, RelativeFileIsResolvedNextToItsSheet) {
  ScratchFolder root;
  writeText(root / "android/ui/menu.png", "png");
  FileUtils* fu = FileUtils::instance();
  fu->setResourceRoot(root.path());
  fu->setSearchPaths({"android"});
  // The sheet itself is never written; only its folder matters. The second check names the sheet
  // relative to the search paths, so ui/ is joined with menu.png and then looked up as usual. An
  // absolute picture name ignores the sheet.
  EXPECT_EQ(fu->fullPathFromRelativeFile("menu.png", root / "android/ui/menu.plist"), root / "android/ui/menu.png");
  EXPECT_EQ(fu->fullPathFromRelativeFile("menu.png", "ui/menu.plist"), root / "android/ui/menu.png");
  EXPECT_EQ(fu->fullPathFromRelativeFile("/abs/x.png", "ui/menu.plist"), "/abs/x.png");
}

TEST(DeviceTest, LanguageFollowsTheLocaleUnlessSet) {
  struct Case {
    const char* locale;
    Language expected;
  } cases[] = {{"zh_CN.UTF-8", Language::Chinese}, {"zh_TW", Language::Chinese}, {"en_US.UTF-8", Language::English},
               {"C", Language::English},           {"", Language::English},      {nullptr, Language::English}};
  // Region and encoding do not matter, only the language at the start. "C", an empty name and a
  // null pointer all fall back to English.
  for (const auto& c : cases)
    EXPECT_EQ(Device::languageFromLocale(c.locale), c.expected) << (c.locale ? c.locale : "null");
  // Pins the numbers, so reordering the enum fails here.
  EXPECT_EQ(static_cast<int>(Language::English), 0);
  EXPECT_EQ(static_cast<int>(Language::Chinese), 1);
  Device::setLanguage(Language::Chinese);
  EXPECT_EQ(Device::getLanguage(), Language::Chinese);
  Device::setLanguage(Language::English);
  EXPECT_EQ(Device::getLanguage(), Language::English);
  // The language that was set holds for the whole process, so it is undone for the tests that
  // follow.
  Device::resetLanguage();
  EXPECT_NE(Device::getTargetPlatform(), TargetPlatform::Iphone);
  EXPECT_NE(Device::getTargetPlatform(), TargetPlatform::Ipad);
}

}  // namespace
}  // namespace engine::testing_resources
