#pragma once
// The key-value settings store: typed values kept in memory and written to "settings.xml" in the writable
// folder when flushed.
//
// Values set are visible to the getters at once; nothing reaches the disk until flush(). A flush writes a
// temporary file next to the store, syncs it to the disk and renames it over the old file, so a crash at
// any moment leaves either the old store or the new one, never half of one. Keys are written sorted, so
// flushing the same values twice gives byte-identical files. A store file that cannot be parsed is moved
// aside to "settings.xml.broken-<n>" (the first free n from 1) with a log line, and the store starts empty.
//
//   Settings* s = Settings::instance();
//   int level = s->getIntegerForKey("level", 1);
//   s->setStringForKey("playerName", "Ana");
//   s->flush();
//
// The store is loaded on first use. Main-thread only.
#include <functional>
#include <map>
#include <string>

namespace engine {

class Settings {
 public:
  static constexpr const char* kFileName = "settings.xml";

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

  // Folder of the store file; by default the writable folder of FileUtils at the time of loading.
  // Setting it drops the values in memory; the store loads from the new folder on next use.
  void setFolder(const std::string& folder);
  std::string getFilePath();

  // Tests: called after the temporary file is complete and synced, just before the rename. Returning
  // false stops the flush there, as if the process had been killed (the temporary file stays behind).
  void setBeforeRenameHookForTests(std::function<bool()> hook);
  // Tests: forget everything in memory, the folder and the hook; the next use loads again.
  void reset();

 private:
  Settings() = default;
  void ensureLoaded();
  void loadFromFile();
  void moveAsideBrokenFile(const std::string& path, const char* reason);
  const std::string* find(const std::string& key);
  void set(const std::string& key, std::string value);

  bool loaded_ = false;
  std::string folder_;
  std::map<std::string, std::string> values_;
  std::function<bool()> beforeRename_;
};

}  // namespace engine
