#pragma once
// Where the engine finds its files and where it may write.
//
// Package files are looked up under a resource root, first in each search path (the game sets the single
// path "android"), then in the root itself. The writable folder holds the settings store and screenshots.
// Tests register files in an in-memory overlay, which always wins over the disk, so they need no package.
//
//   FileUtils::instance()->setResourceRoot("/opt/game/package");
//   FileUtils::instance()->setSearchPaths({"android"});
//   std::vector<std::uint8_t> bytes = FileUtils::instance()->getFileData("menu.plist");
//
// All members are safe to call from any thread (the leaderboard worker reads text tables).
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
 public:
  // The process-wide instance, created on first use.
  static FileUtils* instance();

  // Folder that relative names are resolved against ("" = the working folder). A trailing '/' is added.
  void setResourceRoot(const std::string& root);
  std::string getResourceRoot() const;

  // Sub-folders of the root tried, in order, before the root itself. Absolute entries are used as they are.
  void setSearchPaths(const std::vector<std::string>& paths);
  void addSearchPath(const std::string& path);
  std::vector<std::string> getSearchPaths() const;

  // The first existing candidate for name (overlay first, then the disk): root/<search path>/name for each
  // search path, then root/name. Absolute names are returned unchanged. When nothing exists the name itself
  // comes back, so the caller's open fails with that name in its log line.
  std::string fullPathForFilename(const std::string& name) const;
  // name resolved next to another file: the folder of relativeTo (already resolved or not) joined with name.
  std::string fullPathFromRelativeFile(const std::string& name, const std::string& relativeTo) const;

  // Both accept names (resolved as above) or full paths.
  bool isFileExist(const std::string& name) const;
  // The whole file; empty when it is missing or unreadable (ok, when given, tells the two apart from an
  // empty file).
  std::vector<std::uint8_t> getFileData(const std::string& name, bool* ok = nullptr) const;
  std::string getStringFromFile(const std::string& name, bool* ok = nullptr) const;

  // Folder for files the game writes; always ends with '/' and is created (with its parents) when missing.
  // Default: $XDG_DATA_HOME/vantrel/ (or ~/.local/share/vantrel/).
  std::string getWritablePath() const;
  void setWritablePath(const std::string& folder);

  // Writes bytes to a path on disk (not the overlay); false on any error.
  static bool writeFile(const std::string& path, const void* data, std::size_t size);
  // mkdir -p; true when the folder exists afterwards.
  static bool createDirectories(const std::string& folder);
  static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

  // Test overlay: a file that exists only in memory, under the exact path given (a bare name like
  // "birds_0.plist" is found when the root is empty or the candidate equals it).
  void addOverlayFile(const std::string& path, std::vector<std::uint8_t> bytes);
  void addOverlayFile(const std::string& path, const std::string& text);
  void removeOverlayFile(const std::string& path);
  void clearOverlay();

  // Back to a fresh state: empty root, no search paths, default writable folder, empty overlay.
  void reset();

 private:
  FileUtils() = default;
  std::vector<std::string> candidatesLocked(const std::string& name) const;
  bool diskExists(const std::string& path) const;

  mutable std::mutex mutex_;
  std::string root_;
  std::vector<std::string> searchPaths_;
  std::string writablePath_;
  std::map<std::string, std::vector<std::uint8_t>> overlay_;
};

}  // namespace engine
