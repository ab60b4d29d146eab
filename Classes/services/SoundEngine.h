#pragma once
// The one place that turns a sound identifier into a file and plays it through the framework's
// audio service (one looping music track at a time, any number of one-shot effects). It also
// owns the two volume settings, keeps them in the settings store under "musicValue" and
// "soundValue" (percent, floats) and applies them to the audio service.
//
//   SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_IN);
//   SoundEngine::sharedEngine()->soundVolume = sliderValue;   // settings panel
//   SoundEngine::sharedEngine()->saveConfig();
//
// Process-wide singleton, created on first use (which loads the volumes) and kept for the run.
// GL thread only.
#include "engine/base/RefCounted.h"

enum SoundEffect : int {
  EFFECT_BUTTON_IN = 1,
  EFFECT_BUTTON_OUT = 2,
  EFFECT_CAMERA = 3,
  EFFECT_FIRE = 4,
  EFFECT_GETTING_COIN = 5,
  EFFECT_HIT = 6,
  EFFECT_CATCH = 7,
  EFFECT_LEVEL_UP = 8,
  EFFECT_EGG = 9,
  EFFECT_ACHIEVEMENT = 10,
  EFFECT_NO_BULLET = 11,
  EFFECT_FIREBALL = 12,
  EFFECT_LASER = 13,
  EFFECT_POWER_UP = 14,
  EFFECT_ICEBALL = 15,
};

enum BGMusic : int {
  BGM_MENU = 1,
  BGM_MAP_0 = 2,
  BGM_MAP_1 = 3,
  BGM_MAP_2 = 4,
};

class SoundEngine : public engine::RefCounted {
 public:
  static SoundEngine* sharedEngine();
  // Drops the singleton so the next sharedEngine() builds and loads a new one (tests).
  static void purgeSharedEngine();

  // Reads the stored volumes (first run: stores the initial 100 / 100) and applies them.
  void loadConfig();
  // Stores both volumes, applies them (volume / 100) and flushes the store.
  void saveConfig();
  // A volume slider moved (pause and settings panels): the volume becomes `value` (music also
  // writes the log line "%0.2f value"), then saveConfig().
  void sliderMusicVolume(float value);
  void sliderSoundVolume(float value);

  // Plays the effect once, unless soundVolume is 0.
  void playEffectSound(SoundEffect effect);
  // Starts `music` looping unless it is already the current track.
  void playBackgroundSound(BGMusic music);
  // Starts the map track (always "bgm_map_0.mp3") unless it is already playing.
  void playMapBg(int map);

  // File of an identifier; nullptr for a value outside the table.
  static const char* effectFile(SoundEffect effect);
  static const char* musicFile(BGMusic music);

  static constexpr const char* kMusicKey = "musicValue";
  static constexpr const char* kSoundKey = "soundValue";
  static constexpr const char* kSavedMarkerKey = "isHaveSaveFileXml_zimbrook";
  static constexpr const char* kMapMusicFile = "bgm_map_0.mp3";
  static constexpr int kNoMusic = -1;

  // Percent, 0 to 100; the sliders write them directly and then call saveConfig().
  float musicVolume = 100.0f;
  float soundVolume = 100.0f;
  // The BGMusic last started by playBackgroundSound, or -1 while the map track (or nothing) plays.
  int currentMusic = kNoMusic;

 private:
  SoundEngine() = default;
  void applyVolumes();
};
