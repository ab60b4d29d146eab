// Files a person writes directly: the text tables, the particle file and the shaders are
// copied into the package as they stand.
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core.h"

namespace gen {

static std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

void writeParticlesAndShaders(const std::string& srcDir) {
  const char* files[][2] = {{"text/vtgameinfo_zh.plist", "vtgameinfo_zh.plist"},
                            {"text/vtgameinfo_en.plist", "vtgameinfo_en.plist"},
                            {"particles/dot.plist", "dot.plist"},
                            {"shaders/ripple.vsh", "shaders/ripple.vsh"},
                            {"shaders/ripple.fsh", "shaders/ripple.fsh"}};
  for (auto& f : files) writeText(f[1], slurp(srcDir + "/" + f[0]));
}

}  // namespace gen
