#include "hosts/common/LibraryPin.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace hosts {

void pinLoadedLibraries() {
  std::vector<std::string> paths;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name && info->dlpi_name[0])
          static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
        return 0;
      },
      &paths);
  // RTLD_NOLOAD: only a new reference to what is already there; RTLD_NODELETE: never unloaded.
  // The handles are deliberately not closed.
  for (const std::string& p : paths) (void)dlopen(p.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace hosts
