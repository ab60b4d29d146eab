#pragma once
// What the engine knows about the device: the player's language and the kind of target it runs on.
//
//   if (Device::getLanguage() == Language::Chinese) ...
//
// By default the language comes from the locale in the environment (LC_ALL, then LC_MESSAGES, then LANG):
// a value starting "zh" means Chinese, anything else English. Hosts and tests may set it explicitly.
namespace engine {

enum class Language : int {
  English = 0,
  Chinese = 1,
  // every other language has a value >= 2; the game shows English text for them
};

// The targets this engine is built for never report the phone or tablet kinds of other systems, so
// features meant only for those stay off.
enum class TargetPlatform : int { Linux = 0, Android = 1, Iphone = 2, Ipad = 3 };

class Device {
 public:
  static TargetPlatform getTargetPlatform();

  static Language getLanguage();
  static void setLanguage(Language language);
  // Back to the environment's locale.
  static void resetLanguage();
  // The rule used for the environment, exposed for tests: "zh_CN.UTF-8" -> Chinese.
  static Language languageFromLocale(const char* locale);
};

}  // namespace engine
