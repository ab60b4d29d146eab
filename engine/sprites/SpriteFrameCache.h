#pragma once
// Named sprite frames, loaded from sprite sheets (property lists, format in engine/README.md).
//
//   SpriteFrameCache::instance()->addSheet("menu.plist");      // a repeated add is a cheap no-op
//   SpriteFrame* f = SpriteFrameCache::instance()->getSpriteFrame("btn_close_nor.png");
//   SpriteFrameCache::instance()->removeSheet("menu.plist");
//
// The texture of a sheet is the file its metadata names in textureFileName (relative to the sheet's
// folder), else the sheet's own name with ".png" for ".plist". When two sheets name the same frame, the
// one added first keeps it, and removing a sheet removes only the frames that sheet added. The cache keeps
// one reference to each frame; frames handed out stay alive while someone retains them. A sheet whose
// metadata says "page" (true) shares its texture with other sheets: removing the last loaded sheet on
// that page also removes the page from the texture cache (frames still held keep it alive).
// Main-thread only.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/base/Types.h"

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
 public:
  static SpriteFrameCache* instance();

  // Loads every frame of the sheet. True when the sheet is loaded (now or by an earlier call); false when
  // the sheet or its texture cannot be read (a log line says which), and nothing is added then.
  bool addSheet(const std::string& plist);
  // As above with the texture named explicitly (resolved like any other file).
  bool addSheet(const std::string& plist, const std::string& textureFile);
  bool isSheetLoaded(const std::string& plist) const;
  // Removes the frames this sheet added; afterwards it can be added again.
  void removeSheet(const std::string& plist);

  // The frame, or null with a log line (or the missing-resource hook's frame when that hook is set).
  SpriteFrame* getSpriteFrame(const std::string& name);
  // The frame, or null; no log line, no hook.
  SpriteFrame* findSpriteFrame(const std::string& name) const;
  // The frame that holds the picture file whole on a loaded page: named like the file (its last
  // path component), untrimmed, not rotated, from a sheet whose metadata says "page". Pictures
  // loaded as files draw from there while the page is loaded, in the batches of what lies around
  // them (the page repeats a whole picture's edge texels, as its own file clamps to them). Null
  // otherwise.
  SpriteFrame* findWholePicture(const std::string& file) const;
  // Adds or replaces a frame under name; no sheet owns it, so only removeSpriteFrame removes it.
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  void removeSpriteFrame(const std::string& name);
  void removeAllSpriteFrames();
  std::size_t getFrameCount() const { return frames_.size(); }

  // Tests: when a frame is missing, getSpriteFrame asks hook(name); a non-null answer is added under the
  // name (as by addSpriteFrame) and returned. Empty = off, the default: missing frames are then null.
  void setMissingFrameHook(std::function<SpriteFrame*(const std::string& name)> hook);
  // Tests: a ready-made hook whose stand-ins are size x size frames of one white texture.
  void usePlaceholderFrames(const Size& size);
  // Tests: how many sheet files were actually parsed since the last reset.
  int getSheetParseCount() const { return parseCount_; }
  // Tests: forget every frame and sheet, the hook and the counter.
  void reset();

 private:
  SpriteFrameCache() = default;
  struct Entry {
    SpriteFrame* frame;      // one reference
    std::string ownerSheet;  // resolved sheet path, "" for frames added by hand
  };
  std::map<std::string, Entry> frames_;
  std::set<std::string> sheets_;              // resolved paths of the loaded sheets
  std::map<std::string, std::string> pages_;  // loaded sheet on a page -> the page's resolved path
  std::function<SpriteFrame*(const std::string&)> missingHook_;
  int parseCount_ = 0;
};

}  // namespace engine
