#pragma once
// A GLSL ES program: two shader sources (from ".vsh"/".fsh" files or strings), attribute bindings
// fixed before linking, uniform locations and setters.
//
//   ShaderProgram* p = ShaderProgram::create("shaders/ripple.vsh", "shaders/ripple.fsh");  // compiled
//   p->addAttribute(ShaderProgram::kAttributeNamePosition, ShaderProgram::kAttributePosition);
//   p->addAttribute("a_edge", 4);
//   p->link();
//   p->lookupStandardUniforms();
//   int maxLoc = p->getUniformLocation("texture_max");
//   p->use();
//   p->setUniform2f(maxLoc, 1.0f, 1.0f);
//
// Standard names every program the framework draws quads with must use: attributes a_position
// (vec2, index 0), a_color (vec4, index 1), a_texCoord (vec2, index 2), bound to those indices
// for every program; uniforms u_mvp (mat4, model-view-projection) and u_texture (sampler2D,
// unit 0).
//
// Without a GL renderer (logic tests) no GL is called: compiling and linking succeed for any
// non-empty sources, uniform locations are stable numbers per name, and setters only record the
// value. Set values are recorded in both modes (getRecordedUniform), so tests can read them.
//
// Ownership: reference counted; nodes that use a program retain it. A program made while a GL
// context exists keeps its sources so it can be rebuilt after the context is lost (reload()).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/RefCounted.h"

namespace engine {

struct Matrix4;

class ShaderProgram : public RefCounted {
 public:
  static constexpr unsigned kAttributePosition = 0;
  static constexpr unsigned kAttributeColor = 1;
  static constexpr unsigned kAttributeTexCoord = 2;
  static constexpr const char* kAttributeNamePosition = "a_position";
  static constexpr const char* kAttributeNameColor = "a_color";
  static constexpr const char* kAttributeNameTexCoord = "a_texCoord";
  static constexpr const char* kUniformNameMvp = "u_mvp";
  static constexpr const char* kUniformNameTexture = "u_texture";

  // Reads both files through FileUtils and compiles them; null (and a log line) when a file is
  // missing or does not compile. Autoreleased; link() is still to be called.
  static ShaderProgram* create(const std::string& vertexFile, const std::string& fragmentFile);
  static ShaderProgram* createWithSources(const std::string& vertexSource, const std::string& fragmentSource);

  ShaderProgram();
  ~ShaderProgram() override;

  bool initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
  bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource);

  // Binds an attribute name to an index; takes effect at link().
  void addAttribute(const std::string& name, unsigned index);
  // Links; false (with the GL info log) on failure.
  bool link();
  // Looks up u_mvp and u_texture.
  void lookupStandardUniforms();
  // -1 when the program has no such active uniform (GL mode).
  int getUniformLocation(const std::string& name);
  int getMvpLocation() const { return mvpLocation_; }
  int getTextureLocation() const { return textureLocation_; }

  // Makes this the current GL program (nothing without GL).
  void use();
  // Uploads the current model-view-projection (see GlDraw.h) and texture unit 0.
  void uploadStandardUniforms();
  void setMvp(const Matrix4& mvp);

  void setUniform1i(int location, int v);
  void setUniform1f(int location, float v);
  void setUniform2f(int location, float x, float y);
  void setUniform3f(int location, float x, float y, float z);
  void setUniform4f(int location, float x, float y, float z, float w);
  void setUniformMatrix4fv(int location, const float* m16);

  // Last value set for a uniform by name (ints as floats); null when never set.
  const std::vector<float>* getRecordedUniform(const std::string& name) const;
  // Number of setter calls made (test and benchmark aid).
  int getUniformSetCount() const { return uniformSetCount_; }

  bool isLinked() const { return linked_; }
  // True when the program runs without GL (made while no GL renderer was installed).
  bool isRecordingOnly() const { return recordingOnly_; }
  unsigned getProgramName() const { return program_; }

  // Rebuilds the GL objects from the kept sources after a context loss (old names are
  // forgotten, not deleted). Locations are looked up again by name.
  bool reload();
  // Every live program made with GL (for reloading after a context loss).
  static std::vector<ShaderProgram*> livePrograms();

 private:
  bool compile(unsigned* shader, unsigned type, const std::string& source);
  void bindStandardAttributes();
  void record(int location, std::vector<float> values);
  bool uploadIfChanged(int location, const std::vector<float>& values);

  std::string vertexSource_;
  std::string fragmentSource_;
  std::vector<std::pair<std::string, unsigned>> attributes_;
  std::map<std::string, int> locations_;
  std::map<int, std::string> namesByLocation_;
  std::map<std::string, std::vector<float>> recorded_;
  std::map<int, std::vector<float>> uploaded_;
  std::map<int, bool> intLocations_;  // locations set with setUniform1i (sampler and int uniforms)
  unsigned program_ = 0;
  unsigned vertexShader_ = 0;
  unsigned fragmentShader_ = 0;
  int mvpLocation_ = -1;
  int textureLocation_ = -1;
  int uniformSetCount_ = 0;
  bool linked_ = false;
  bool recordingOnly_ = true;
  bool standardLookedUp_ = false;
};

}  // namespace engine
