#pragma once
// The key-value settings store: typed values kept in memory and written to "settings.xml" in the writable
// folder when flushed.
//
// Values set are visible to the getters at once; nothing reaches the disk until flush(). A flush first makes
// the file on disk the previous save, "settings.xml.prev", then writes the new store; each of the two is
// written to a temporary file next to it, synced to the disk and renamed over the old one, so a crash at any
// moment leaves two whole files, never half of one. Keys are written sorted, so flushing the same values twice
// gives byte-identical files. Values holding bytes that XML cannot carry (NUL and most control characters)
// are written base64-encoded and come back exactly.
//
// Loading: a store file that cannot be read (missing, empty, not XML, another document, larger than
// kMaxFileBytes) is moved aside to "settings.xml.broken-<n>" (the first free n from 1) with a log line and
// the previous save is loaded instead, with a log line. Only when that one cannot be read either is it moved
// aside too and the store starts empty.
//
//   Settings* s = Settings::instance();
//   int level = s->getIntegerForKey("level", 1);
//   s->setStringForKey("playerName", "Ana");
//   s->flush();
//
// The store is loaded on first use. Main-thread only. In the browser the writable folder lives in memory
// until the host's after-save hook (setAfterSaveHook) copies it to IndexedDB.
#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace engine {

class Settings {
 public:
  static constexpr const char* kFileName = "settings.xml";
  // The previous good store, kept beside the current one: "settings.xml.prev".
  static constexpr const char* kPreviousSuffix = ".prev";
  // A store file larger than this is treated as damaged (the game's store is a few kilobytes).
  static constexpr std::size_t kMaxFileBytes = 4u << 20;

  static Settings* instance();

  // Getters return def when the key is absent or its text does not parse as the asked type.
  std::string getStringForKey(const std::string& key, const std::string& def = std::string());
  int getIntegerForKey(const std::string& key, int def = 0);
  float getFloatForKey(const std::string& key, float def = 0.f);
  double getDoubleForKey(const std::string& key, double def = 0.0);
  bool getBoolForKey(const std::string& key, bool def = false);
  bool hasKey(const std::string& key);

  void setStringForKey(const std::string& key, const std::string& value);
  void setIntegerForKey(const std::string& key, int value);
  void setFloatForKey(const std::string& key, float value);  // written so that it reads back exactly
  void setDoubleForKey(const std::string& key, double value);
  void setBoolForKey(const std::string& key, bool value);  // "true" / "false"
  void removeKey(const std::string& key);

  // Writes the store to its file (synchronously). False when the file could not be written; the old file
  // is then left as it was.
  bool flush();
  // Drops the values in memory and reads the file again (what a restart would see).
  void reload();
  // Keeps a copy of the store file as it was loaded (or last flushed) under the first free
  // "settings.xml.broken-<n>", for a person to look at, while the store itself goes on; for callers that
  // find values in it they cannot use. Logs a line with `why`; returns the copy's path, or "" when there
  // was no file to keep or the copy could not be written.
  std::string keepAside(const std::string& why);

  // Folder of the store file; by default the writable folder of FileUtils at the time of loading.
  // Setting it drops the values in memory; the store loads from the new folder on next use.
  void setFolder(const std::string& folder);
  std::string getFilePath();

  // The store file's format: parses a document into values ("" on success, else the reason it cannot be
  // read), and writes values as a document that parses back to the same values.
  static std::string parseDocument(const char* data, std::size_t size, std::map<std::string, std::string>* values);
  static std::string writeDocument(const std::map<std::string, std::string>& values);

  // Called after every flush that put a new store file in place (never after one that failed), with the
  // folder of the store. The browser host persists its file system there: its writable folder is an
  // IndexedDB-backed mount (IDBFS) whose writes stay in memory until synced. Null removes the hook.
  void setAfterSaveHook(std::function<void(const std::string& folder)> hook);

  // Tests: called after the temporary file is complete and synced, just before the rename. Returning
  // false stops the flush there, as if the process had been killed (the temporary file stays behind).
  void setBeforeRenameHookForTests(std::function<bool()> hook);
  // Tests: forget everything in memory, the folder and both hooks; the next use loads again.
  void reset();

 private:
  Settings() = default;
  void ensureLoaded();
  void loadFromFile();
  // Parses one store file into values and its bytes into text; "" on success, else the reason.
  static std::string readStoreFile(const std::string& path, std::map<std::string, std::string>* values,
                                   std::string* text);
  // Renames path to the first free "<path>.broken-<n>"; the new name, or "" when it could not be moved.
  static std::string moveAside(const std::string& path);
  // The first "<path>.broken-<n>" (n from 1) that does not exist yet.
  static std::string freeAsideName(const std::string& path);
  static bool writeAndRename(const std::string& path, const std::string& text,
                             const std::function<bool()>* beforeRename);
  const std::string* find(const std::string& key);
  void set(const std::string& key, std::string value);

  bool loaded_ = false;
  std::string folder_;
  std::map<std::string, std::string> values_;
  std::string currentText_;   // what the store file holds (as loaded or last flushed)
  std::string previousText_;  // what the previous-save file holds
  std::function<bool()> beforeRename_;
  std::function<void(const std::string&)> afterSave_;
};

}  // namespace engine
