/*
 * Keeps loaded textures in one map keyed by resolved path, so names that resolve alike share a
 * texture. addImage fills the map and takes one reference per entry; the remove methods erase the
 * entry first and release its reference afterwards. When neither the file nor the hook yields a
 * texture, no entry is stored, so the next addImage tries again.
 */
#include "engine/sprites/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

TextureCache* TextureCache::instance() {
  static TextureCache* cache = new TextureCache();  // lives for the whole run
  return cache;
}

Texture* TextureCache::addImage(const std::string& file) {
  if (file.empty()) return nullptr;
  const std::string path = FileUtils::instance()->fullPathForFilename(file);
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;

  Texture* texture = nullptr;
  Image image;
  if (image.initWithFile(path)) texture = Texture::createTakingImage(image);
  if (texture) {
    // Path and reload flag are set before textureLoaded, so the renderer already sees them there.
    texture->setPath(path);
    texture->setReloadableFromFile(true);
    // The renderer may take the picture now (the GL renderer uploads it and the pixels go).
    Renderer::current().textureLoaded(texture);
  }
  if (!texture && missingHook_) {
    // The hook receives the name as the caller passed it, not the resolved path used as the key.
    texture = missingHook_(file);
    if (texture) log("TextureCache: %s could not be loaded; using the test hook's placeholder", file.c_str());
  }
  if (!texture) return nullptr;
  if (!texture->isReloadableFromFile()) texture->setPath(path);
  texture->retain();
  textures_[path] = texture;
  return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& file) const {
  auto it = textures_.find(FileUtils::instance()->fullPathForFilename(file));
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(const std::string& file) {
  auto it = textures_.find(FileUtils::instance()->fullPathForFilename(file));
  if (it == textures_.end()) return;
  Texture* t = it->second;
  textures_.erase(it);
  t->release();
}

void TextureCache::removeTexture(Texture* texture) {
  if (!texture) return;
  // Keys are paths, so finding a pointer takes a scan, which ends at the first match.
  for (auto it = textures_.begin(); it != textures_.end(); ++it) {
    if (it->second == texture) {
      textures_.erase(it);
      texture->release();
      return;
    }
  }
}

void TextureCache::removeAllTextures() {
  std::map<std::string, Texture*> old;
  // The swap empties textures_ before the first release, so anything a release sets off finds an
  // empty cache and cannot disturb the loop.
  old.swap(textures_);
  for (auto& kv : old) kv.second->release();
}

std::vector<Texture*> TextureCache::getLiveTextures() const { return Texture::getLiveTextures(); }

void TextureCache::setMissingTextureHook(std::function<Texture*(const std::string&)> hook) {
  missingHook_ = std::move(hook);
}

void TextureCache::reset() {
  removeAllTextures();
  missingHook_ = nullptr;
}

}  // namespace engine
