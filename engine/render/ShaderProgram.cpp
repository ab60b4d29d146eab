/*
 * Turns two GLSL sources into a GL program and sets its uniforms, or only records the values when
 * no GL renderer is available at initialisation. The order of calls matters: sources are compiled
 * and attached, attribute names bound, the program linked, and only then do real uniform locations
 * exist. A setter compares the new value with the last one noted for that location, calls GL when
 * it differs, and hands the value to record(). The kept sources, attribute list and recorded
 * values are what reload() rebuilds a program from. The glUniform calls write to the current GL
 * program, so use() must precede the setters.
 */
#include "engine/render/ShaderProgram.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <new>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GlDraw.h"
#include "engine/render/Matrix4.h"

namespace engine {

namespace {

// Plain pointers, not retained: a program enters at the end of a successful GL initWithSources()
// and leaves in its destructor.
std::vector<ShaderProgram*>& registry() {
  static std::vector<ShaderProgram*> programs;
  return programs;
}

// The length GL reports counts the closing zero, so 1 already means an empty log. For "ok" plus a
// newline it is 4, and the loop at the end trims the zero and the newline to leave "ok".
std::string infoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  if (length <= 1) return "";
  std::string log(static_cast<std::size_t>(length), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, &log[0]);
  } else {
    glGetShaderInfoLog(object, length, nullptr, &log[0]);
  }
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// Recording-only locations: stable per name within a program, never -1.
constexpr int kFirstFakeLocation = 1;

}  // namespace

ShaderProgram* ShaderProgram::create(const std::string& vertexFile, const std::string& fragmentFile) {
  auto* p = new (std::nothrow) ShaderProgram();
  if (p && p->initWithFilenames(vertexFile, fragmentFile)) {
    p->autorelease();
    return p;
  }
  // Deleted directly because autorelease() was not reached; delete on null does nothing, so a
  // failed allocation ends here too.
  delete p;
  return nullptr;
}

ShaderProgram* ShaderProgram::createWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
  auto* p = new (std::nothrow) ShaderProgram();
  if (p && p->initWithSources(vertexSource, fragmentSource)) {
    p->autorelease();
    return p;
  }
  delete p;
  return nullptr;
}

ShaderProgram::ShaderProgram() = default;

ShaderProgram::~ShaderProgram() {
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  // GL puts off deleting a shader that is still attached, so the program goes first.
  if (!recordingOnly_ && gl::isAvailable()) {
    if (program_) glDeleteProgram(program_);
    if (vertexShader_) glDeleteShader(vertexShader_);
    if (fragmentShader_) glDeleteShader(fragmentShader_);
  }
}

bool ShaderProgram::initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
  bool okV = false, okF = false;
  std::string vs = FileUtils::instance()->getStringFromFile(vertexFile, &okV);
  std::string fs = FileUtils::instance()->getStringFromFile(fragmentFile, &okF);
  if (!okV || !okF) {
    // When both files fail, only the vertex file is named.
    engine::log("ShaderProgram: cannot read %s", !okV ? vertexFile.c_str() : fragmentFile.c_str());
    return false;
  }
  return initWithSources(vs, fs);
}

// Writes *shader only on success; on failure the new GL shader is deleted here and the caller's
// field keeps its value.
bool ShaderProgram::compile(unsigned* shader, unsigned type, const std::string& source) {
  GLuint s = glCreateShader(type);
  const char* text = source.c_str();
  // With null for the lengths, GL reads up to the closing zero that c_str() supplies.
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    engine::log("ShaderProgram: %s shader does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                infoLog(s, false).c_str());
    // The log belongs to the shader object, so it is read before this call.
    glDeleteShader(s);
    return false;
  }
  *shader = s;
  return true;
}

bool ShaderProgram::initWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
  if (vertexSource.empty() || fragmentSource.empty()) {
    engine::log("ShaderProgram: empty shader source");
    return false;
  }
  vertexSource_ = vertexSource;
  fragmentSource_ = fragmentSource;
  // The mode is chosen once, here: a program made without a renderer goes on recording even if one
  // is installed later.
  recordingOnly_ = !gl::isAvailable();
  if (recordingOnly_) return true;
  if (!compile(&vertexShader_, GL_VERTEX_SHADER, vertexSource_)) return false;
  if (!compile(&fragmentShader_, GL_FRAGMENT_SHADER, fragmentSource_)) {
    glDeleteShader(vertexShader_);
    // Zero keeps the destructor from deleting the same name again.
    vertexShader_ = 0;
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertexShader_);
  glAttachShader(program_, fragmentShader_);
  bindStandardAttributes();
  registry().push_back(this);
  return true;
}

// Programs that draw the framework's quads find the vertex arrays at the standard indices without
// binding them themselves; addAttribute may still rebind a name.
void ShaderProgram::bindStandardAttributes() {
  glBindAttribLocation(program_, kAttributePosition, kAttributeNamePosition);
  glBindAttribLocation(program_, kAttributeColor, kAttributeNameColor);
  glBindAttribLocation(program_, kAttributeTexCoord, kAttributeNameTexCoord);
}

void ShaderProgram::addAttribute(const std::string& name, unsigned index) {
  // Kept in call order, because reload() replays the list after the standard bindings and the last
  // binding of a name must win again.
  attributes_.emplace_back(name, index);
  if (!recordingOnly_ && program_) glBindAttribLocation(program_, index, name.c_str());
}

bool ShaderProgram::link() {
  if (recordingOnly_) {
    // initWithSources() refuses empty sources, so this is false only when it has not stored any.
    linked_ = !vertexSource_.empty();
    return linked_;
  }
  if (!program_) return false;
  glLinkProgram(program_);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    engine::log("ShaderProgram: link failed: %s", infoLog(program_, true).c_str());
    linked_ = false;
    return false;
  }
  linked_ = true;
  // A link may renumber the uniforms and resets their values to zero, so cached locations and
  // noted uploads no longer hold. recorded_ is kept: reload() needs it after this call.
  locations_.clear();
  namesByLocation_.clear();
  uploaded_.clear();
  return true;
}

void ShaderProgram::lookupStandardUniforms() {
  mvpLocation_ = getUniformLocation(kUniformNameMvp);
  textureLocation_ = getUniformLocation(kUniformNameTexture);
  // Set even when a name was not found, so setMvp() does not repeat the lookup on each call; the
  // location is then -1 and the setters make no GL call for it.
  standardLookedUp_ = true;
}

int ShaderProgram::getUniformLocation(const std::string& name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  int location = -1;
  if (recordingOnly_) {
    // Each new name adds one entry to locations_, so the first name asked for gets 1 + 0 = 1, the
    // second 1 + 1 = 2, and asking again returns the cached number.
    location = kFirstFakeLocation + static_cast<int>(locations_.size());
  } else if (program_ && linked_) {
    location = glGetUniformLocation(program_, name.c_str());
  }
  // Misses are cached as -1 too, but get no entry in namesByLocation_, where all missing names
  // would share one key.
  locations_[name] = location;
  if (location >= 0) namesByLocation_[location] = name;
  return location;
}

void ShaderProgram::use() {
  if (!recordingOnly_ && program_ && gl::isAvailable()) glUseProgram(program_);
}

void ShaderProgram::setMvp(const Matrix4& mvp) {
  if (!standardLookedUp_) lookupStandardUniforms();
  setUniformMatrix4fv(mvpLocation_, mvp.m);
}

void ShaderProgram::uploadStandardUniforms() {
  // Must come before the next line: on first use setMvp() does the lookup that fills
  // textureLocation_.
  setMvp(gl::currentMvp());
  setUniform1i(textureLocation_, 0);
}

// Runs after the setter's own GL call. It counts every call, also those with location -1, then
// stores the value by name for getRecordedUniform() and reload(), and by location for
// uploadIfChanged(). Setting 0.5 twice on a linked GL program gives a count of 2 but one
// glUniform1f.
void ShaderProgram::record(int location, std::vector<float> values) {
  ++uniformSetCount_;
  if (location < 0) return;
  auto name = namesByLocation_.find(location);
  if (name != namesByLocation_.end()) recorded_[name->second] = values;
  if (!recordingOnly_ && uploadIfChanged(location, values)) uploaded_[location] = std::move(values);
}

// Skips the GL call when the location already holds these values.
bool ShaderProgram::uploadIfChanged(int location, const std::vector<float>& values) {
  auto it = uploaded_.find(location);
  return it == uploaded_.end() || it->second != values;
}

// The change test has to run before record(), which notes the value as uploaded; in the other
// order GL would not receive it. The other setters follow the same pattern.
void ShaderProgram::setUniform1i(int location, int v) {
  if (location >= 0 && !recordingOnly_ && gl::isAvailable() && uploadIfChanged(location, {static_cast<float>(v)})) {
    glUniform1i(location, v);
  }
  // Values are recorded as floats, so this mark is what tells reload() to use glUniform1i; GL
  // rejects glUniform1f for a sampler.
  if (location >= 0) intLocations_[location] = true;
  record(location, {static_cast<float>(v)});
}

void ShaderProgram::setUniform1f(int location, float v) {
  if (location >= 0 && !recordingOnly_ && gl::isAvailable() && uploadIfChanged(location, {v})) glUniform1f(location, v);
  record(location, {v});
}

void ShaderProgram::setUniform2f(int location, float x, float y) {
  if (location >= 0 && !recordingOnly_ && gl::isAvailable() && uploadIfChanged(location, {x, y})) {
    glUniform2f(location, x, y);
  }
  record(location, {x, y});
}

void ShaderProgram::setUniform3f(int location, float x, float y, float z) {
  if (location >= 0 && !recordingOnly_ && gl::isAvailable() && uploadIfChanged(location, {x, y, z})) {
    glUniform3f(location, x, y, z);
  }
  record(location, {x, y, z});
}

void ShaderProgram::setUniform4f(int location, float x, float y, float z, float w) {
  if (location >= 0 && !recordingOnly_ && gl::isAvailable() && uploadIfChanged(location, {x, y, z, w})) {
    glUniform4f(location, x, y, z, w);
  }
  record(location, {x, y, z, w});
}

// m16 must point to 16 floats in column-major order; GLES 2 accepts only GL_FALSE for the
// transpose argument.
void ShaderProgram::setUniformMatrix4fv(int location, const float* m16) {
  std::vector<float> values(m16, m16 + 16);
  if (location >= 0 && !recordingOnly_ && gl::isAvailable() && uploadIfChanged(location, values)) {
    glUniformMatrix4fv(location, 1, GL_FALSE, m16);
  }
  record(location, std::move(values));
}

// The pointer leads into recorded_, which is not erased from, so it lasts as long as the program,
// but its contents change with the next set of that uniform.
const std::vector<float>* ShaderProgram::getRecordedUniform(const std::string& name) const {
  auto it = recorded_.find(name);
  return it == recorded_.end() ? nullptr : &it->second;
}

bool ShaderProgram::reload() {
  if (recordingOnly_ || !gl::isAvailable()) return false;
  // The old context took the old objects with it: forget their names, do not delete them.
  program_ = vertexShader_ = fragmentShader_ = 0;
  linked_ = false;
  if (!compile(&vertexShader_, GL_VERTEX_SHADER, vertexSource_)) return false;
  if (!compile(&fragmentShader_, GL_FRAGMENT_SHADER, fragmentSource_)) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, vertexShader_);
  glAttachShader(program_, fragmentShader_);
  bindStandardAttributes();
  // After the standard bindings, so that a name rebound through addAttribute() keeps its own
  // index.
  for (const auto& a : attributes_) glBindAttribLocation(program_, a.second, a.first.c_str());
  std::vector<std::string> names;
  std::vector<std::string> intNames;
  // Names are gathered before link() empties locations_. The int marks are keyed by location
  // number, which the new program may change: a sampler marked at 3 may come back at 5, so its
  // mark is carried over by name.
  for (const auto& l : locations_) {
    names.push_back(l.first);
    if (intLocations_.count(l.second)) intNames.push_back(l.first);
  }
  intLocations_.clear();
  if (!link()) return false;
  // Asking for each name again refills locations_ and namesByLocation_ with the new numbers.
  for (const auto& n : names) getUniformLocation(n);
  for (const auto& n : intNames) intLocations_[locations_[n]] = true;
  // Refreshes mvpLocation_ and textureLocation_, which still hold the old numbers.
  if (standardLookedUp_) lookupStandardUniforms();
  // Uniform values live in the program object: upload the recorded ones again.
  for (const auto& r : recorded_) {
    auto loc = locations_.find(r.first);
    // A uniform the new program does not have is skipped.
    if (loc == locations_.end() || loc->second < 0) continue;
    // Needed because glUniform calls write to the current program; this one is still current on
    // return.
    glUseProgram(program_);
    const auto& v = r.second;
    // The number of floats picks the call: 16 is a matrix, 2 to 4 a vector, and 1 a float or, if
    // marked, an int.
    if (v.size() == 16) {
      glUniformMatrix4fv(loc->second, 1, GL_FALSE, v.data());
    } else if (v.size() == 1 && intLocations_.count(loc->second)) {
      glUniform1i(loc->second, static_cast<int>(v[0]));
    } else if (v.size() == 1) {
      glUniform1f(loc->second, v[0]);
    } else if (v.size() == 2) {
      glUniform2f(loc->second, v[0], v[1]);
    } else if (v.size() == 3) {
      glUniform3f(loc->second, v[0], v[1], v[2]);
    } else if (v.size() == 4) {
      glUniform4f(loc->second, v[0], v[1], v[2], v[3]);
    }
    // link() emptied uploaded_; noting the value lets the next equal set skip GL.
    uploaded_[loc->second] = v;
  }
  return true;
}

// Returns a copy, so the caller can walk it while programs come and go; the pointers are not
// retained.
std::vector<ShaderProgram*> ShaderProgram::livePrograms() { return registry(); }

}  // namespace engine
