// The text-table loader: the language's table from the input, then a few look-ups.
#include <vector>

#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include "services/VTTextManager.h"

// Serves the input as the English text table through an overlay file, has the shared text manager
// load it, then looks up five fixed keys, among them an empty one and a lone backslash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vtfuzz::Quiet quiet;
  engine::Device::setLanguage(engine::Language::English);
  engine::FileUtils* files = engine::FileUtils::instance();
  const std::string name = VTTextManager::tableFileName(false);
  files->addOverlayFile(name, std::vector<std::uint8_t>(data, data + size));
  VTTextManager* texts = VTTextManager::shareManager();
  texts->loadVTStringData();
  for (const char* key : {"loading", "prompt_1", "level_up_info", "", "\\"}) (void)texts->getStringByName(key);
  // The manager outlives this call; only the overlay is taken away.
  files->removeOverlayFile(name);
  return 0;
}
