#pragma once
// Pictures loaded once per file: addImage(file) returns the same texture for the same resolved path.
//
//   Texture* bg = TextureCache::instance()->addImage("game_bg.png");   // null + log line when unreadable
//   ...
//   TextureCache::instance()->removeTexture("game_bg.png");
//
// The cache keeps one reference to each cached texture. removeTexture drops only that reference: sprites,
// frames and animations still showing the texture keep it alive, and a later addImage of the same file
// loads a new texture. Main-thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Texture;

class TextureCache {
 public:
  static TextureCache* instance();

  // The cached texture of file, loading it first when needed. Null when the file is missing or does not
  // decode (the image loader logs why), unless the missing-resource hook supplies one.
  Texture* addImage(const std::string& file);
  // The cached texture of file, or null; never loads.
  Texture* getTextureForKey(const std::string& file) const;
  // Drops the cache's reference (no-op when not cached).
  void removeTexture(const std::string& file);
  void removeTexture(Texture* texture);
  void removeAllTextures();
  std::size_t getCachedCount() const { return textures_.size(); }

  // Every texture alive now, cached or not (see Texture::getLiveTextures).
  std::vector<Texture*> getLiveTextures() const;

  // Tests: when a picture cannot be loaded, ask hook(file) for a stand-in (it returns an autoreleased or
  // otherwise owned texture, or null). The stand-in is cached under the file. Empty = off (the default).
  void setMissingTextureHook(std::function<Texture*(const std::string& file)> hook);

  // Tests: drop every cached texture and the hook.
  void reset();

 private:
  TextureCache() = default;
  std::map<std::string, Texture*> textures_;  // resolved path -> texture (one reference each)
  std::function<Texture*(const std::string&)> missingHook_;
};

}  // namespace engine
