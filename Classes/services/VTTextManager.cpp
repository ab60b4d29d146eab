#include "services/VTTextManager.h"

#include "engine/platform/Device.h"
#include "engine/platform/Plist.h"

namespace {

VTTextManager* s_manager = nullptr;

// A backslash in a stored text stands for a line break.
const std::string kLineBreakMark = "\\";
const std::string kLineBreak = "\n";

// A picture name's three-letter extension starts this many characters from the end.
constexpr std::size_t kExtensionLength = 4;

}  // namespace

VTTextManager* VTTextManager::shareManager() {
  if (!s_manager) {
    s_manager = new VTTextManager();
    s_manager->loadVTStringData();
  }
  return s_manager;
}

void VTTextManager::purgeManager() {
  if (s_manager) {
    s_manager->release();
    s_manager = nullptr;
  }
}

std::string VTTextManager::tableFileName(bool chinese) {
  std::string name = kTableFile;
  const std::size_t dot = name.rfind('.');
  name.replace(dot, 1, chinese ? "_zh." : "_en.");
  return name;
}

void VTTextManager::loadVTStringData() {
  texts.clear();
  // A missing or broken table gives an empty dictionary (the reader logs it): blank labels.
  const engine::PlistValue table = engine::Plist::readFile(tableFileName(vtIsChineseLanguage()));
  for (const auto& entry : table.asDict()) {
    std::string text = entry.second.asString();
    replace_all(text, kLineBreakMark, kLineBreak);
    texts.emplace(entry.first, std::move(text));
  }
  loaded = true;
}

const char* VTTextManager::getStringByName(const char* key) const {
  if (!loaded) return nullptr;
  if (!key) return "";
  const auto it = texts.find(key);
  return it == texts.end() ? "" : it->second.c_str();
}

std::string& VTTextManager::replace_all(std::string& text, const std::string& from, std::string to) {
  if (from.empty()) return text;  // an empty pattern would match everywhere forever
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

bool vtIsChineseLanguage() { return engine::Device::getLanguage() == engine::Language::Chinese; }

std::string vtGetLocalizedString(const char* name) {
  std::string result = name ? name : "";
  if (vtIsChineseLanguage() || result.size() < kExtensionLength) return result;
  result.replace(result.size() - kExtensionLength, 1, "_en.");
  return result;
}
