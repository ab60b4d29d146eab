#pragma once
// Named shader programs, including the framework's built-in ones.
//
//   ShaderProgram* p = ShaderCache::instance()->getProgram(ShaderCache::kProgramTextured);
//   ShaderCache::instance()->addProgram(myProgram, "ripple");   // the cache retains it
//
// Built-ins (standard attributes and uniforms of ShaderProgram.h):
//   kProgramTextured: texel x vertex colour;  kProgramColor: vertex colour only.
// They are built on first use (GL or recording mode, see ShaderProgram.h).
#include <map>
#include <string>

namespace engine {

class ShaderProgram;

class ShaderCache {
 public:
  static constexpr const char* kProgramTextured = "engine.textured";
  static constexpr const char* kProgramColor = "engine.color";

  static ShaderCache* instance();

  // Null when no program has that key (built-ins are built on demand).
  ShaderProgram* getProgram(const std::string& key);
  // Retains the program; replaces (and releases) an earlier one with the same key.
  void addProgram(ShaderProgram* program, const std::string& key);
  // Builds the built-in programs; false (with a log line) when one does not build.
  bool loadDefaultPrograms();
  // Drops every program (the built-ins are built again on next use); call when the GL renderer
  // is installed or removed so programs match the mode.
  void reset();

  static const char* texturedVertexSource();
  static const char* texturedFragmentSource();
  static const char* colorVertexSource();
  static const char* colorFragmentSource();

 private:
  ShaderCache() = default;
  ShaderProgram* buildBuiltin(const std::string& key);
  std::map<std::string, ShaderProgram*> programs_;
};

}  // namespace engine
