/*
 * Resolves file names to paths and reads them from an in-memory overlay or from disk. Lookups go
 * through fullPathForFilename(), which tries the paths built by candidatesLocked(); the readers
 * then check the overlay for the resolved path before they touch the disk. One non-recursive mutex
 * guards the root, search paths, writable folder and overlay, so a method must not call another
 * locking method while it holds the lock.
 */
#include "engine/platform/FileUtils.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// An empty string stays empty: a lone "/" would turn "the working folder" into the root of the
// file system.
std::string withTrailingSlash(std::string s) {
  if (!s.empty() && s.back() != '/') s.push_back('/');
  return s;
}

// Removes repeated prefixes too, so "././a.png" becomes "a.png"; a bare "./" is left as it is.
std::string stripDotSlash(const std::string& s) {
  std::string r = s;
  while (r.size() > 2 && r[0] == '.' && r[1] == '/') r.erase(0, 2);
  return r;
}

std::string defaultWritablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return withTrailingSlash(xdg) + "vantrel/";
  const char* home = std::getenv("HOME");
  if (home && *home) return withTrailingSlash(home) + ".local/share/vantrel/";
  return "/tmp/vantrel/";
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  std::uint8_t buf[16384];
  bool ok = true;
  for (;;) {
    std::size_t n = std::fread(buf, 1, sizeof buf, f);
    out.insert(out.end(), buf, buf + n);
    // A short read means end of file or an error, and ferror() tells which. A file of 20000 bytes
    // takes reads of 16384 and 3616; one of exactly 16384 needs a second read that returns 0.
    if (n < sizeof buf) {
      ok = std::ferror(f) == 0;
      break;
    }
  }
  std::fclose(f);
  return ok;
}

}  // namespace

FileUtils* FileUtils::instance() {
  static FileUtils* utils = new FileUtils();  // lives for the whole run, never destroyed
  return utils;
}

void FileUtils::setResourceRoot(const std::string& root) {
  std::lock_guard<std::mutex> lock(mutex_);
  root_ = withTrailingSlash(root);
}

std::string FileUtils::getResourceRoot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return root_;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  std::lock_guard<std::mutex> lock(mutex_);
  searchPaths_.clear();
  for (const auto& p : paths)
    if (!p.empty()) searchPaths_.push_back(withTrailingSlash(p));
}

void FileUtils::addSearchPath(const std::string& path) {
  if (path.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  std::string p = withTrailingSlash(path);
  for (const auto& existing : searchPaths_)
    if (existing == p) return;
  searchPaths_.push_back(p);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return searchPaths_;
}

// The caller must hold mutex_, since this reads root_ and searchPaths_ without locking.
std::vector<std::string> FileUtils::candidatesLocked(const std::string& name) const {
  std::vector<std::string> out;
  const std::string n = stripDotSlash(name);
  // With root "/opt/game/package/" and search path "android/", "./menu.plist" gives
  // "/opt/game/package/android/menu.plist", then "/opt/game/package/menu.plist".
  for (const auto& sp : searchPaths_) out.push_back(isAbsolutePath(sp) ? sp + n : root_ + sp + n);
  out.push_back(root_ + n);
  return out;
}

bool FileUtils::diskExists(const std::string& path) const {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty() || isAbsolutePath(name)) return name;
  std::lock_guard<std::mutex> lock(mutex_);
  const std::vector<std::string> candidates = candidatesLocked(name);
  // The overlay is checked for all candidates before the disk is, so an overlay file under the
  // last candidate still beats a disk file under the first.
  for (const auto& c : candidates)
    if (overlay_.count(c)) return c;
  for (const auto& c : candidates)
    if (diskExists(c)) return c;
  return name;
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& name, const std::string& relativeTo) const {
  if (isAbsolutePath(name)) return name;
  const std::size_t slash = relativeTo.find_last_of('/');
  // Without a folder part there is nothing to join, so the name gets the ordinary lookup.
  if (slash == std::string::npos) return fullPathForFilename(name);
  const std::string folder = relativeTo.substr(0, slash + 1);
  // Under an absolute folder the joined path is returned without checking that it exists, and the
  // search paths play no part.
  if (isAbsolutePath(folder)) return folder + stripDotSlash(name);
  // A relative sheet folder ("ui/menu.plist"): resolve the joined name through the search paths.
  return fullPathForFilename(folder + stripDotSlash(name));
}

bool FileUtils::isFileExist(const std::string& name) const {
  if (name.empty()) return false;
  // Resolved before the lock below is taken, because fullPathForFilename() locks the same mutex.
  const std::string path = fullPathForFilename(name);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (overlay_.count(path)) return true;
  }
  return diskExists(path);
}

std::vector<std::uint8_t> FileUtils::getFileData(const std::string& name, bool* ok) const {
  std::vector<std::uint8_t> out;
  bool found = false;
  if (!name.empty()) {
    const std::string path = fullPathForFilename(name);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = overlay_.find(path);
      if (it != overlay_.end()) {
        out = it->second;
        found = true;
      }
    }
    if (!found) {
      found = readWholeFile(path, out);
      // A read that fails midway may have left some bytes in out; dropping them keeps a failed
      // result empty.
      if (!found) out.clear();
    }
  }
  if (ok) *ok = found;
  return out;
}

std::string FileUtils::getStringFromFile(const std::string& name, bool* ok) const {
  std::vector<std::uint8_t> bytes = getFileData(name, ok);
  return std::string(bytes.begin(), bytes.end());
}

std::string FileUtils::getWritablePath() const {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The lock covers just this choice and is released before the folders are created on disk.
    path = writablePath_.empty() ? defaultWritablePath() : writablePath_;
  }
  createDirectories(path);
  return path;
}

void FileUtils::setWritablePath(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty folder stays empty here, which brings back the default location.
  writablePath_ = withTrailingSlash(folder);
}

bool FileUtils::writeFile(const std::string& path, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // Zero bytes skip fwrite(), so an empty file can be written with a null data pointer.
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // fclose() flushes buffered bytes and can fail even after a full fwrite(). It stands first in
  // the condition so that the file is closed after a failed write as well.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

bool FileUtils::createDirectories(const std::string& folder) {
  if (folder.empty()) return false;
  std::string partial;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    // Searching from pos + 1 skips a leading slash and moves past the last one found.
    // "/tmp/vantrel/" tries "/tmp", "/tmp/vantrel" and finally the whole string, where pos becomes
    // npos and ends the loop.
    pos = folder.find('/', pos + 1);
    partial = folder.substr(0, pos);
    if (partial.empty() || partial == "/") continue;
    if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also reported when a plain file has that name, so the last word is whether the path
  // is a folder.
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void FileUtils::addOverlayFile(const std::string& path, std::vector<std::uint8_t> bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Keys lose their "./" just as looked-up names do; otherwise "./a.txt" would never match the
  // candidate "a.txt".
  overlay_[stripDotSlash(path)] = std::move(bytes);
}

void FileUtils::addOverlayFile(const std::string& path, const std::string& text) {
  addOverlayFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void FileUtils::removeOverlayFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  overlay_.erase(stripDotSlash(path));
}

void FileUtils::clearOverlay() {
  std::lock_guard<std::mutex> lock(mutex_);
  overlay_.clear();
}

void FileUtils::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  root_.clear();
  searchPaths_.clear();
  writablePath_.clear();
  overlay_.clear();
}

}  // namespace engine
