/*
 * Finds the id of this install in the data folder, or makes and stores one. A file with unusable
 * content is renamed, not overwritten, and a new id is written under a temporary name first, so an
 * interrupted write leaves no partial id under the real name.
 */
#include "hosts/common/MachineId.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <random>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace hosts {

namespace {

constexpr std::size_t kIdBytes = 16;

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// 16 bytes from the system's random source (getrandom on Linux, crypto.getRandomValues in a browser).
std::string newId() {
  std::random_device source;
  std::string id;
  static const char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < kIdBytes / 4; ++i) {
    // One word gives eight digits, highest four bits first, so four words make the 32 digits.
    const std::uint32_t word = source();
    for (int shift = 28; shift >= 0; shift -= 4) id.push_back(kHex[(word >> shift) & 0xFu]);
  }
  return id;
}

// Takes the first free number, since rename would replace an earlier aside file. An empty result
// means that nothing was moved.
std::string keepAside(const std::string& path) {
  for (int n = 1; n < 100000; ++n) {
    const std::string aside = path + ".broken-" + std::to_string(n);
    if (exists(aside)) continue;
    return std::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
  }
  return std::string();
}

}  // namespace

// Uppercase digits are refused, as newId writes only lowercase ones.
bool isMachineId(const std::string& text) {
  if (text.size() != kIdBytes * 2) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string installMachineId(const std::string& folder, bool* made) {
  if (made) *made = false;
  std::string dir = folder;
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  const std::string path = dir + kMachineIdFile;
  if (exists(path)) {
    bool ok = false;
    std::string text = engine::FileUtils::instance()->getStringFromFile(path, &ok);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Line ends are already stripped here, so the newline stored after the id does not spoil the
    // length check.
    if (ok && isMachineId(text)) return text;
    const std::string aside = keepAside(path);
    const std::string kept = aside.empty() ? "it could not be moved aside" : "it is kept as " + aside;
    engine::log("host: %s does not hold an install id; %s, and a new id replaces it", path.c_str(), kept.c_str());
  }
  const std::string id = newId();
  const std::string line = id + "\n";
  const std::string temp = path + ".tmp";
  if (engine::FileUtils::writeFile(temp, line.data(), line.size()) && std::rename(temp.c_str(), path.c_str()) == 0) {
    engine::log("host: made this install's id in %s", path.c_str());
    if (made) *made = true;
  } else {
    // The temporary file may be partly written; without this it would stay in the data folder.
    std::remove(temp.c_str());
    engine::log("host: cannot write the install id to %s; this run's id %s is not kept", path.c_str(), id.c_str());
  }
  return id;
}

}  // namespace hosts
