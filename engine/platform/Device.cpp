/*
 * Answers language queries from an explicit setting held in an atomic, or from the environment
 * while none is set; the platform is fixed at compile time.
 */
#include "engine/platform/Device.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace engine {

namespace {
// -1: not set, follow the environment.
std::atomic<int> gLanguage{-1};
}  // namespace

TargetPlatform Device::getTargetPlatform() {
#ifdef __ANDROID__
  return TargetPlatform::Android;
#else
  return TargetPlatform::Linux;
#endif
}

Language Device::languageFromLocale(const char* locale) {
  if (locale && std::strncmp(locale, "zh", 2) == 0) return Language::Chinese;
  return Language::English;
}

Language Device::getLanguage() {
  const int set = gLanguage.load();
  // English is 0, so zero counts as an explicit choice.
  if (set >= 0) return static_cast<Language>(set);
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // The first non-empty variable decides alone: LC_ALL=C gives English even when LANG is
    // zh_CN.UTF-8.
    if (v && *v) return languageFromLocale(v);
  }
  return Language::English;
}

void Device::setLanguage(Language language) { gLanguage.store(static_cast<int>(language)); }

void Device::resetLanguage() { gLanguage.store(-1); }

}  // namespace engine
