/*
 * Keeps sprite frames by name and loads them from property-list sheets. addSheet resolves the
 * sheet's path, gets its texture, and turns each valid entry into a retained frame tagged with
 * that path; removeSheet uses the tag to find the frames to drop. The resolved path is also the
 * key in the sets of loaded sheets and pages, so these must change together with the frames.
 * Lookups go through findSpriteFrame, and getSpriteFrame adds the hook and the log line for
 * missing names.
 */
#include "engine/sprites/SpriteFrameCache.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/render/Texture.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/TextureCache.h"

namespace engine {

namespace {

// The numbers of "{{x,y},{w,h}}" or "{x,y}", in order; false when the text has any other character or
// a count other than expected.
bool parseNumbers(const std::string& text, std::size_t expected, float* out) {
  // Braces, commas and white space are all plain separators, so nesting is not checked:
  // "{{2,3},{37,21}}" yields 2, 3, 37, 21.
  std::size_t count = 0;
  const char* p = text.c_str();
  while (*p) {
    const char c = *p;
    if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++p;
      continue;
    }
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    // strtod leaves end at p when no number starts there, and it accepts "inf" and "nan", hence
    // the finite test. The count test comes before the write, so out never gets more than expected
    // values.
    if (end == p || !std::isfinite(v) || count >= expected) return false;
    out[count++] = static_cast<float>(v);
    p = end;
  }
  return count == expected;
}

bool parseRect(const PlistValue& v, Rect& r) {
  float n[4];
  if (!v.isString() || !parseNumbers(v.asString(), 4, n)) return false;
  r = Rect(n[0], n[1], n[2], n[3]);
  return true;
}

bool parsePair(const PlistValue& v, float& a, float& b) {
  float n[2];
  if (!v.isString() || !parseNumbers(v.asString(), 2, n)) return false;
  a = n[0];
  b = n[1];
  return true;
}

// Only a dot after the last slash starts an extension: "ui/menu.plist" gives "ui/menu.png", but
// "a.b/menu" gives "a.b/menu.png".
std::string defaultTextureName(const std::string& sheetPath) {
  const std::size_t slash = sheetPath.find_last_of('/');
  const std::size_t dot = sheetPath.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return sheetPath.substr(0, dot) + ".png";
  return sheetPath + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::instance() {
  static SpriteFrameCache* cache = new SpriteFrameCache();  // lives for the whole run
  return cache;
}

bool SpriteFrameCache::addSheet(const std::string& plist) { return addSheet(plist, std::string()); }

bool SpriteFrameCache::isSheetLoaded(const std::string& plist) const {
  return sheets_.count(FileUtils::instance()->fullPathForFilename(plist)) != 0;
}

bool SpriteFrameCache::addSheet(const std::string& plist, const std::string& textureFile) {
  const std::string sheetPath = FileUtils::instance()->fullPathForFilename(plist);
  // The resolved path alone decides: a repeated add returns true without looking at textureFile,
  // even if it names another texture.
  if (sheets_.count(sheetPath)) return true;

  if (!FileUtils::instance()->isFileExist(sheetPath)) {
    log("SpriteFrameCache: sheet %s not found", plist.c_str());
    return false;
  }
  // Counted before reading, so a sheet that turns out to have no frames dictionary counts too.
  ++parseCount_;
  const PlistValue sheet = Plist::readFile(sheetPath);
  const PlistValue& frames = sheet["frames"];
  if (!frames.isDict()) {
    log("SpriteFrameCache: sheet %s has no frames dictionary", plist.c_str());
    return false;
  }

  // An explicit file wins, then the name in the metadata, then the name derived from the sheet.
  std::string texturePath;
  if (!textureFile.empty()) {
    texturePath = FileUtils::instance()->fullPathForFilename(textureFile);
  } else {
    const std::string named = sheet["metadata"]["textureFileName"].asString();
    texturePath = named.empty() ? defaultTextureName(sheetPath)
                                : FileUtils::instance()->fullPathFromRelativeFile(named, sheetPath);
  }
  // The texture is loaded before the first frame is stored, so a failure here leaves the frames
  // and the sheet set as they were.
  Texture* texture = TextureCache::instance()->addImage(texturePath);
  if (!texture) {
    log("SpriteFrameCache: sheet %s: texture %s cannot be loaded; no frames added", plist.c_str(), texturePath.c_str());
    return false;
  }

  const float texW = static_cast<float>(texture->getPixelsWide());
  const float texH = static_cast<float>(texture->getPixelsHigh());
  int skipped = 0;
  for (const auto& kv : frames.asDict()) {
    const std::string& name = kv.first;
    const PlistValue& f = kv.second;
    Rect rect;
    // A bad rectangle costs only this frame, not the sheet. Zero sizes pass; negative ones do not.
    if (!parseRect(f["frame"], rect) || rect.size.width < 0 || rect.size.height < 0) {
      log("SpriteFrameCache: sheet %s: frame %s has no valid \"frame\" rectangle; skipped", plist.c_str(),
          name.c_str());
      ++skipped;
      continue;
    }
    const bool rotated = f["rotated"].asBool(false);
    // Bounds in the texture: a rotated frame occupies height x width pixels.
    const float occW = rotated ? rect.size.height : rect.size.width;
    const float occH = rotated ? rect.size.width : rect.size.height;
    // This only logs; the frame is still added. A turned 20x40 frame at x 100 reaches 100 + 40 =
    // 140 and is reported in a 128 wide texture.
    if (rect.origin.x < 0 || rect.origin.y < 0 || rect.origin.x + occW > texW || rect.origin.y + occH > texH)
      log("SpriteFrameCache: sheet %s: frame %s lies outside its %gx%g texture", plist.c_str(), name.c_str(),
          static_cast<double>(texW), static_cast<double>(texH));

    // A missing, malformed or negative sourceSize leaves the frame untrimmed, with the rectangle's
    // own size.
    Size original = rect.size;
    float w = 0, h = 0;
    if (parsePair(f["sourceSize"], w, h) && w >= 0 && h >= 0) original = Size(w, h);
    Vec2 offset;
    float ox = 0, oy = 0;
    Rect colorRect;
    // An explicit offset wins over sourceColorRect; with neither it stays as constructed. For a
    // 100x80 original and a colour rect of {{10,5},{60,40}} the offset is x = 10 + 30 - 50 = -10
    // and y = 40 - (5 + 20) = 15, with y turned to point up.
    if (parsePair(f["offset"], ox, oy)) {
      offset = Vec2(ox, oy);
    } else if (parseRect(f["sourceColorRect"], colorRect)) {
      // sourceColorRect is measured from the top-left of the original picture.
      offset = Vec2(colorRect.origin.x + colorRect.size.width / 2 - original.width / 2,
                    original.height / 2 - (colorRect.origin.y + colorRect.size.height / 2));
    }

    if (frames_.count(name)) continue;  // the sheet added first keeps the name
    SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, original);
    if (!frame) continue;
    // create() returns an autoreleased frame; this is the reference the cache holds until the
    // entry is removed or replaced.
    frame->retain();
    frames_[name] = Entry{frame, sheetPath};
  }
  if (skipped > 0) log("SpriteFrameCache: sheet %s: %d malformed frames skipped", plist.c_str(), skipped);
  // Recorded only after the frames are in, so a sheet that failed earlier can be tried again.
  sheets_.insert(sheetPath);
  if (sheet["metadata"]["page"].asBool(false)) pages_[sheetPath] = texturePath;
  return true;
}

void SpriteFrameCache::removeSheet(const std::string& plist) {
  const std::string sheetPath = FileUtils::instance()->fullPathForFilename(plist);
  if (!sheets_.erase(sheetPath)) return;
  // Frames are released only after the map has been cleaned, so no entry ever points to a frame
  // already let go. Frames put in by addSpriteFrame have an empty owner and stay.
  std::vector<SpriteFrame*> dropped;
  for (auto it = frames_.begin(); it != frames_.end();) {
    if (it->second.ownerSheet == sheetPath) {
      dropped.push_back(it->second.frame);
      it = frames_.erase(it);
    } else {
      ++it;
    }
  }
  for (SpriteFrame* f : dropped) f->release();
  // A page shared by several sheets leaves the texture cache with the last of them.
  auto page = pages_.find(sheetPath);
  if (page == pages_.end()) return;
  // Copied because erasing the entry destroys the string it refers to.
  const std::string texturePath = page->second;
  pages_.erase(page);
  for (const auto& other : pages_) {
    if (other.second == texturePath) return;
  }
  TextureCache::instance()->removeTexture(texturePath);
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second.frame;
}

SpriteFrame* SpriteFrameCache::findWholePicture(const std::string& file) const {
  if (pages_.empty()) return nullptr;
  const std::size_t slash = file.find_last_of('/');
  // Only the last path component is looked up: "img/gold.png" searches for "gold.png".
  auto it = frames_.find(slash == std::string::npos ? file : file.substr(slash + 1));
  if (it == frames_.end() || !pages_.count(it->second.ownerSheet)) return nullptr;
  SpriteFrame* f = it->second.frame;
  // Equal rect and original sizes mean nothing was trimmed, so the caller can draw the rect as the
  // entire picture.
  if (!f->getTexture() || f->isRotated() || f->getRect().size.width != f->getOriginalSize().width ||
      f->getRect().size.height != f->getOriginalSize().height)
    return nullptr;
  return f;
}

SpriteFrame* SpriteFrameCache::getSpriteFrame(const std::string& name) {
  if (SpriteFrame* f = findSpriteFrame(name)) return f;
  if (missingHook_) {
    if (SpriteFrame* f = missingHook_(name)) {
      // Storing the answer gives the cache its own reference, and the next lookup finds it without
      // the hook. An empty name is not stored, so the hook is asked again.
      addSpriteFrame(f, name);
      return f;
    }
  }
  log("SpriteFrameCache: frame \"%s\" not found", name.c_str());
  return nullptr;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame || name.empty()) return;
  // Retained before the old frame is released, since both may be the same object. The empty owner
  // takes the name away from any sheet, so removing that sheet leaves this frame in place.
  frame->retain();
  auto it = frames_.find(name);
  if (it != frames_.end()) {
    SpriteFrame* old = it->second.frame;
    it->second = Entry{frame, std::string()};
    old->release();
  } else {
    frames_[name] = Entry{frame, std::string()};
  }
}

void SpriteFrameCache::removeSpriteFrame(const std::string& name) {
  auto it = frames_.find(name);
  if (it == frames_.end()) return;
  SpriteFrame* f = it->second.frame;
  frames_.erase(it);
  f->release();
}

// Clearing the sheet set as well lets the sheets be added again. Unlike removeSheet, this leaves
// page textures in the texture cache, and the hook stays set.
void SpriteFrameCache::removeAllSpriteFrames() {
  std::map<std::string, Entry> old;
  old.swap(frames_);
  sheets_.clear();
  pages_.clear();
  for (auto& kv : old) kv.second.frame->release();
}

void SpriteFrameCache::setMissingFrameHook(std::function<SpriteFrame*(const std::string&)> hook) {
  missingHook_ = std::move(hook);
}

void SpriteFrameCache::usePlaceholderFrames(const Size& size) {
  // The lambda holds its own copy of size, so the hook does not depend on the caller's object.
  setMissingFrameHook([size](const std::string&) -> SpriteFrame* {
    static const std::uint8_t white[4] = {255, 255, 255, 255};
    Texture* t = Texture::createWithData(white, 1, 1);
    return t ? SpriteFrame::create(t, Rect(Vec2(), size)) : nullptr;
  });
}

void SpriteFrameCache::reset() {
  removeAllSpriteFrames();
  missingHook_ = nullptr;
  parseCount_ = 0;
}

}  // namespace engine
