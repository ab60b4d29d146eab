#pragma once
// Points the file utilities at a generated application package (its "android" folder), for the
// tests that build real panels from real pictures and texts.
//
//   if (!vttest::usePackage(VT_PACKAGE_DIR)) GTEST_SKIP() << "no generated package";
#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"

namespace vttest {

// False (and nothing changed) when `package` has no "android" folder.
inline bool usePackage(const std::string& package) {
  if (package.empty() || !std::filesystem::is_directory(package + "/android")) return false;
  engine::FileUtils::instance()->setResourceRoot(package);
  engine::FileUtils::instance()->setSearchPaths({"android"});
  return true;
}

}  // namespace vttest
