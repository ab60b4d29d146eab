/*
 * Keeps settings as text in a sorted map and persists that map as a small XML document. Typed
 * getters look the text up through find() and parse it; typed setters format their value and pass
 * it to set(). Both load the store on first use. Beside the map, currentText_ and previousText_
 * mirror the bytes of the store file and of its predecessor, and flush() compares them to decide
 * whether the file on disk must first become the previous save. Loading fills the same two
 * strings, so whatever changes a file must keep them in step.
 */
#include "engine/platform/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/platform/XmlTree.h"

namespace engine {

namespace {

constexpr const char* kRootElement = "settings";
constexpr const char* kEntryElement = "entry";

bool pathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Returns true only when all bytes were written, synced and the descriptor closed without error.
// Callers rename the file afterwards, so the sync has to come first: otherwise a crash could leave
// the final name on incomplete data.
bool writeAllAndSync(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = text.data();
  std::size_t left = text.size();
  bool ok = true;
  while (left > 0) {
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  return ok;
}

// A rename is an entry in the folder, so the folder itself must be synced for it to outlast a
// power loss. Failure is ignored: the files are already whole by then.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

// XML 1.0 cannot carry NUL nor most control characters, not even as character references; such values
// are written base64-encoded in a "data" attribute instead of "value".
bool fitsAnAttribute(const std::string& s) {
  // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and
  // count as control characters.
  for (unsigned char c : s) {
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

std::string withTrailingSlash(std::string s) {
  if (!s.empty() && s.back() != '/') s.push_back('/');
  return s;
}

}  // namespace

Settings* Settings::instance() {
  static Settings* settings = new Settings();  // lives for the whole run
  return settings;
}

// The flag is set whatever the load finds, so a damaged store is moved aside and logged once, not
// again at each look-up.
void Settings::ensureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  loadFromFile();
}

// The result ends in kFileName; flush() and keepAside() cut that many characters off to get the
// folder back, slash included.
std::string Settings::getFilePath() {
  std::string folder = folder_.empty() ? FileUtils::instance()->getWritablePath() : folder_;
  return withTrailingSlash(folder) + kFileName;
}

// With "settings.xml.broken-1" already there, the answer is "settings.xml.broken-2", so earlier
// copies are kept.
std::string Settings::freeAsideName(const std::string& path) {
  std::string aside;
  for (int n = 1; n < 100000; ++n) {
    aside = path + ".broken-" + std::to_string(n);
    if (!pathExists(aside)) break;
  }
  return aside;
}

std::string Settings::moveAside(const std::string& path) {
  const std::string aside = freeAsideName(path);
  if (std::rename(path.c_str(), aside.c_str()) != 0) return std::string();
  return aside;
}

// The copy is written from currentText_, not from the file, so values set since the last flush are
// not in it. Loading comes first because that is what fills currentText_.
std::string Settings::keepAside(const std::string& why) {
  ensureLoaded();
  const std::string path = getFilePath();
  if (currentText_.empty()) {
    log("Settings: %s (%s); there is no store file to keep", path.c_str(), why.c_str());
    return std::string();
  }
  const std::string aside = freeAsideName(path);
  if (!writeAndRename(aside, currentText_, nullptr)) {
    log("Settings: %s (%s); a copy could not be kept", path.c_str(), why.c_str());
    return std::string();
  }
  log("Settings: %s (%s); a copy is kept as %s", path.c_str(), why.c_str(), aside.c_str());
  // The copy is a new file in the store's folder, so the host gets the same chance to persist it
  // as after a flush.
  if (afterSave_) afterSave_(path.substr(0, path.size() - std::strlen(kFileName)));
  return aside;
}

// Elements of other names, and entries with an empty or unstorable key or with neither attribute,
// are skipped without failing the document. On an error the reason is returned and no entry has
// been added.
std::string Settings::parseDocument(const char* data, std::size_t size, std::map<std::string, std::string>* values) {
  values->clear();
  if (size == 0) return "empty file";
  if (size > kMaxFileBytes) return "larger than " + std::to_string(kMaxFileBytes) + " bytes";
  XmlDocument doc;
  const std::string error = readXml(data, size, &doc);
  if (!error.empty()) return error;
  if (!doc.hasRoot || doc.root.name != kRootElement) return "not a settings document";
  for (const XmlElement& e : doc.root.children) {
    if (e.name != kEntryElement) continue;
    const std::string* key = e.attribute("key");
    if (!key || key->empty() || !fitsAnAttribute(*key)) continue;
    if (const std::string* value = e.attribute("value")) {
      // emplace() leaves an existing key alone, so of two entries with the same key the first one
      // counts.
      values->emplace(*key, *value);
    } else if (const std::string* encoded = e.attribute("data")) {
      const std::vector<std::uint8_t> raw = Plist::base64Decode(*encoded);
      values->emplace(*key, std::string(raw.begin(), raw.end()));
    }
  }
  return std::string();
}

// The map's order makes the output depend on the values alone, which lets flush() compare whole
// texts.
std::string Settings::writeDocument(const std::map<std::string, std::string>& values) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings>\n";
  for (const auto& kv : values) {
    if (kv.first.empty()) continue;
    if (!fitsAnAttribute(kv.first)) continue;  // refused by set(); only a hand-made map holds such keys
    text += "\t<entry key=\"";
    Plist::appendXmlText(text, kv.first, true);
    if (fitsAnAttribute(kv.second)) {
      text += "\" value=\"";
      Plist::appendXmlText(text, kv.second, true);
    } else {
      text += "\" data=\"";
      text += Plist::base64Encode(reinterpret_cast<const std::uint8_t*>(kv.second.data()), kv.second.size());
    }
    text += "\"/>\n";
  }
  text += "</settings>\n";
  return text;
}

// The text is assigned only after a successful parse, so an unreadable file never ends up in
// currentText_ or previousText_.
std::string Settings::readStoreFile(const std::string& path, std::map<std::string, std::string>* values,
                                    std::string* text) {
  bool ok = false;
  const std::vector<std::uint8_t> bytes = FileUtils::instance()->getFileData(path, &ok);
  if (!ok) return "cannot be opened";
  const std::string error = parseDocument(reinterpret_cast<const char*>(bytes.data()), bytes.size(), values);
  if (!error.empty()) {
    values->clear();
    return error;
  }
  text->assign(bytes.begin(), bytes.end());
  return std::string();
}

void Settings::loadFromFile() {
  values_.clear();
  currentText_.clear();
  previousText_.clear();
  const std::string path = getFilePath();
  const std::string previous = path + kPreviousSuffix;
  const bool haveCurrent = pathExists(path);
  const bool havePrevious = pathExists(previous);

  std::string previousError = "missing";
  std::map<std::string, std::string> previousValues;
  // The previous save is read even when the current store turns out fine, because flush() needs
  // its text for the comparison. If it is unreadable, previousText_ stays empty and the next flush
  // that has a current text replaces it.
  if (havePrevious) previousError = readStoreFile(previous, &previousValues, &previousText_);
  if (!havePrevious && !haveCurrent) return;  // first run

  std::string currentError = "missing";
  if (haveCurrent) {
    currentError = readStoreFile(path, &values_, &currentText_);
    if (currentError.empty()) return;
    values_.clear();
    // Moved aside even when nothing replaces it, so that the next flush cannot overwrite what a person may
    // still want to look at.
    const std::string aside = moveAside(path);
    if (aside.empty()) {
      log("Settings: %s cannot be read (%s) and could not be moved aside", path.c_str(), currentError.c_str());
    } else {
      log("Settings: %s cannot be read (%s); kept as %s", path.c_str(), currentError.c_str(), aside.c_str());
    }
  }
  if (previousError.empty()) {
    log("Settings: loading the previous save %s instead of %s (%s)", previous.c_str(), path.c_str(),
        currentError.c_str());
    values_ = std::move(previousValues);
    // There is normally no current file at this point. Making both texts equal lets the next flush
    // skip the step that would link it, and leaves the previous save untouched until a new store
    // is in place.
    currentText_ = previousText_;
    return;
  }
  previousText_.clear();
  if (havePrevious) {
    const std::string aside = moveAside(previous);
    log("Settings: the previous save %s cannot be read either (%s); kept as %s, starting with an empty store",
        previous.c_str(), previousError.c_str(), aside.empty() ? "it is" : aside.c_str());
  } else {
    log("Settings: no previous save to fall back on; starting with an empty store");
  }
}

// The pointer leads into values_, so it is good only until that entry is removed or the store is
// reloaded.
const std::string* Settings::find(const std::string& key) {
  ensureLoaded();
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void Settings::set(const std::string& key, std::string value) {
  if (key.empty()) return;
  if (!fitsAnAttribute(key)) {
    log("Settings: a key holding control characters cannot be stored; ignored");
    return;
  }
  // Loading must precede the change; a later first load would clear the map and lose the new
  // value.
  ensureLoaded();
  values_[key] = std::move(value);
}

std::string Settings::getStringForKey(const std::string& key, const std::string& def) {
  const std::string* v = find(key);
  return v ? *v : def;
}

// The whole text must be a number: "12" gives 12, while "12px" gives def. An empty text is caught
// first, as strtol would stop at its end and report 0.
int Settings::getIntegerForKey(const std::string& key, int def) {
  const std::string* v = find(key);
  if (!v || v->empty()) return def;
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(v->c_str(), &end, 10);
  // long can be wider than int, so 3000000000 may pass strtol without ERANGE and is turned away by
  // the range test.
  if (*end != '\0' || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return def;
  return static_cast<int>(n);
}

double Settings::getDoubleForKey(const std::string& key, double def) {
  const std::string* v = find(key);
  if (!v || v->empty()) return def;
  char* end = nullptr;
  const double d = std::strtod(v->c_str(), &end);
  return *end == '\0' ? d : def;
}

float Settings::getFloatForKey(const std::string& key, float def) {
  const std::string* v = find(key);
  if (!v || v->empty()) return def;
  char* end = nullptr;
  const float f = std::strtof(v->c_str(), &end);
  return *end == '\0' ? f : def;
}

// Just the two exact words count, so a 1 stored through setIntegerForKey() yields def here.
bool Settings::getBoolForKey(const std::string& key, bool def) {
  const std::string* v = find(key);
  if (!v) return def;
  if (*v == "true") return true;
  if (*v == "false") return false;
  return def;
}

bool Settings::hasKey(const std::string& key) { return find(key) != nullptr; }

void Settings::setStringForKey(const std::string& key, const std::string& value) { set(key, value); }

void Settings::setIntegerForKey(const std::string& key, int value) { set(key, std::to_string(value)); }

void Settings::setFloatForKey(const std::string& key, float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));  // 9 digits round-trip a float
  set(key, buf);
}

void Settings::setDoubleForKey(const std::string& key, double value) {
  // The longest result, such as "-1.7976931348623157e+308", takes 24 characters and the closing
  // NUL.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", value);  // 17 digits round-trip a double
  set(key, buf);
}

void Settings::setBoolForKey(const std::string& key, bool value) { set(key, value ? "true" : "false"); }

void Settings::removeKey(const std::string& key) {
  ensureLoaded();
  values_.erase(key);
}

// With S1 on disk, flushing S2 leaves S1 as the previous save and S2 as the store. Flushing S2
// again makes both files S2, so S1 is then gone.
bool Settings::flush() {
  ensureLoaded();
  const std::string path = getFilePath();
  const std::string folder = path.substr(0, path.size() - std::strlen(kFileName));
  FileUtils::createDirectories(folder);

  std::string text = writeDocument(values_);

  // The store on disk becomes the previous save first, so that at every moment both files are whole and
  // the previous one is never newer than the current one. A second name for the same file (a hard link,
  // renamed into place) costs no copy and no sync of the data, which is on the disk already; where links
  // are not available the known contents are written and renamed like the store itself.
  if (!currentText_.empty() && currentText_ != previousText_) {
    const std::string previous = path + kPreviousSuffix;
    // link() refuses a name that exists, so the link is made under a temporary name, cleared of
    // any leftover, and then renamed over the old previous save.
    const std::string linkTemp = previous + ".tmp";
    ::unlink(linkTemp.c_str());
    // Sharing one file between two names works because the store is replaced by rename and not
    // written in place: the new store is a new file, and the previous name keeps the old contents.
    const bool linked =
        ::link(path.c_str(), linkTemp.c_str()) == 0 && std::rename(linkTemp.c_str(), previous.c_str()) == 0;
    if (!linked) {
      ::unlink(linkTemp.c_str());
      if (!writeAndRename(previous, currentText_, nullptr)) return false;
    }
    // Recorded before the store is written, so if that write fails, a retry finds the texts equal
    // and skips this step.
    previousText_ = currentText_;
  }
  if (!writeAndRename(path, text, &beforeRename_)) return false;
  // Updated only after the rename succeeded, since currentText_ must describe the file really on
  // disk.
  currentText_ = std::move(text);
  syncFolder(folder);
  if (afterSave_) afterSave_(folder);
  return true;
}

// The temporary file sits in the same folder because rename() cannot cross file systems. On
// failure the file at path is untouched.
bool Settings::writeAndRename(const std::string& path, const std::string& text,
                              const std::function<bool()>* beforeRename) {
  const std::string temp = path + ".tmp";
  if (!writeAllAndSync(temp, text)) {
    log("Settings: cannot write %s: %s", temp.c_str(), std::strerror(errno));
    std::remove(temp.c_str());
    return false;
  }
  // The hook may be absent as a null pointer or as an empty function; both mean going on. A
  // leftover temporary file is truncated by the next write.
  if (beforeRename && *beforeRename && !(*beforeRename)()) return false;
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    log("Settings: cannot replace %s: %s", path.c_str(), std::strerror(errno));
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

void Settings::reload() {
  loaded_ = true;
  loadFromFile();
}

// Values not yet flushed are lost. Both hooks stay, unlike in reset().
void Settings::setFolder(const std::string& folder) {
  folder_ = folder;
  values_.clear();
  currentText_.clear();
  previousText_.clear();
  loaded_ = false;
}

void Settings::setBeforeRenameHookForTests(std::function<bool()> hook) { beforeRename_ = std::move(hook); }

void Settings::setAfterSaveHook(std::function<void(const std::string& folder)> hook) { afterSave_ = std::move(hook); }

void Settings::reset() {
  folder_.clear();
  values_.clear();
  currentText_.clear();
  previousText_.clear();
  loaded_ = false;
  beforeRename_ = nullptr;
  afterSave_ = nullptr;
}

}  // namespace engine
