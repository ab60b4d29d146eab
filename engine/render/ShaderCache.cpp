/*
 * Keeps shader programs by key and builds the two built-in ones, textured and plain colour, when
 * they are first asked for. getProgram searches the map and falls back to buildBuiltin, which
 * stores what it builds. The map holds one reference to each program, either taken by addProgram
 * or left from creation, and gives it up on replacement, removal or reset.
 */
#include "engine/render/ShaderCache.h"

#include "engine/base/Log.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

namespace {

const char kTexturedVsh[] = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
  gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
  v_color = a_color;
  v_texCoord = a_texCoord;
}
)";

const char kTexturedFsh[] = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
  gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

const char kColorVsh[] = R"(
attribute vec2 a_position;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
void main() {
  gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
  v_color = a_color;
}
)";

const char kColorFsh[] = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
  gl_FragColor = v_color;
}
)";

}  // namespace

ShaderCache* ShaderCache::instance() {
  static ShaderCache cache;
  return &cache;
}

const char* ShaderCache::texturedVertexSource() { return kTexturedVsh; }
const char* ShaderCache::texturedFragmentSource() { return kTexturedFsh; }
const char* ShaderCache::colorVertexSource() { return kColorVsh; }
const char* ShaderCache::colorFragmentSource() { return kColorFsh; }

// The pointer returned is borrowed: a caller that keeps it past a replacement or reset() needs its
// own reference. Unknown keys give null, and a failed build is not stored, so the next request
// tries again.
ShaderProgram* ShaderCache::getProgram(const std::string& key) {
  auto it = programs_.find(key);
  if (it != programs_.end()) return it->second;
  return buildBuiltin(key);
}

void ShaderCache::addProgram(ShaderProgram* program, const std::string& key) {
  // Retaining before the release below matters when the same program is added again under its key:
  // the cache's reference may be the last one. A null program removes the entry.
  if (program) program->retain();
  auto it = programs_.find(key);
  if (it != programs_.end()) {
    if (it->second) it->second->release();
    if (program) {
      it->second = program;
    } else {
      programs_.erase(it);
    }
    return;
  }
  if (program) programs_[key] = program;
}

ShaderProgram* ShaderCache::buildBuiltin(const std::string& key) {
  const bool textured = key == kProgramTextured;
  if (!textured && key != kProgramColor) return nullptr;
  auto* p = new ShaderProgram();
  const bool ok = textured ? p->initWithSources(kTexturedVsh, kTexturedFsh) : p->initWithSources(kColorVsh, kColorFsh);
  if (ok) {
    // GL applies attribute locations at link time, so they must be set before link().
    p->addAttribute(ShaderProgram::kAttributeNamePosition, ShaderProgram::kAttributePosition);
    p->addAttribute(ShaderProgram::kAttributeNameColor, ShaderProgram::kAttributeColor);
    if (textured) p->addAttribute(ShaderProgram::kAttributeNameTexCoord, ShaderProgram::kAttributeTexCoord);
  }
  if (!ok || !p->link()) {
    engine::log("ShaderCache: the built-in program %s does not build", key.c_str());
    p->release();
    return nullptr;
  }
  p->lookupStandardUniforms();
  programs_[key] = p;  // the cache keeps the creation reference
  return p;
}

bool ShaderCache::loadDefaultPrograms() {
  return getProgram(kProgramTextured) != nullptr && getProgram(kProgramColor) != nullptr;
}

void ShaderCache::reset() {
  // Emptying the member before releasing means that code reaching the cache during a release finds
  // no entry about to go. The built-ins are built afresh on the next request.
  auto programs = std::move(programs_);
  programs_.clear();
  for (auto& p : programs) {
    if (p.second) p.second->release();
  }
}

}  // namespace engine
