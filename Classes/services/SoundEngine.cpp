/*
 * Maps sound identifiers to file names, plays them through the audio service, and keeps two
 * volumes in the settings store. sharedEngine() builds the single object and loads its volumes
 * before handing it out. Volumes stay in percent inside the object and in the store, and are
 * scaled down only when passed to the audio service. Slider changes go through saveConfig(), which
 * stores, applies and flushes both values together. currentMusic is the state that keeps a
 * repeated music request from restarting the track.
 */
#include "services/SoundEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

namespace {

SoundEngine* s_engine = nullptr;

// Volumes are kept in percent; the audio service takes 0..1.
constexpr float kPercent = 100.0f;
constexpr float kInitialVolume = 100.0f;

struct EffectFile {
  SoundEffect id;
  const char* file;
};
constexpr EffectFile kEffectFiles[] = {
    {EFFECT_BUTTON_IN, "effect_button_in.mp3"},
    {EFFECT_BUTTON_OUT, "effect_button_out.wav"},
    {EFFECT_CAMERA, "effect_camera.wav"},
    {EFFECT_FIRE, "effect_fire_2.mp3"},
    {EFFECT_GETTING_COIN, "effect_gettingcoin.mp3"},
    {EFFECT_HIT, "effect_hit_1.mp3"},
    {EFFECT_CATCH, "effect_catch.mp3"},
    {EFFECT_LEVEL_UP, "effect_levelup.mp3"},
    {EFFECT_EGG, "effect_egg.wav"},
    {EFFECT_ACHIEVEMENT, "effect_achievement.wav"},
    {EFFECT_NO_BULLET, "effect_no_bullet.wav"},
    {EFFECT_FIREBALL, "effect_fireball.wav"},
    {EFFECT_LASER, "effect_laser.wav"},
    {EFFECT_POWER_UP, "effect_powerup.wav"},
    {EFFECT_ICEBALL, "effect_iceball.mp3"},
};

struct MusicFile {
  BGMusic id;
  const char* file;
};
constexpr MusicFile kMusicFiles[] = {
    {BGM_MENU, "bgm_menu_0.mp3"},
    {BGM_MAP_0, "bgm_map_0.m4a"},
    {BGM_MAP_1, "bgm_map_1.mp3"},
    {BGM_MAP_2, "bgm_map_2.mp3"},
};

// A stored volume outside 0..100 (a damaged store) is brought back into range; one that is not
// a number at all falls back to the initial volume.
float sanitizedVolume(const char* key, float stored) {
  if (std::isnan(stored)) {
    engine::log("SoundEngine: stored %s is not a number, using %.0f", key, kInitialVolume);
    return kInitialVolume;
  }
  if (stored < 0.0f || stored > kPercent) {
    const float clamped = std::clamp(stored, 0.0f, kPercent);
    engine::log("SoundEngine: stored %s %g is outside 0..100, using %g", key, stored, clamped);
    return clamped;
  }
  return stored;
}

}  // namespace

SoundEngine* SoundEngine::sharedEngine() {
  if (!s_engine) {
    s_engine = new SoundEngine();
    s_engine->loadConfig();
  }
  return s_engine;
}

// Clearing the pointer is what makes the next sharedEngine() build again; with no engine present
// this does nothing.
void SoundEngine::purgeSharedEngine() {
  if (s_engine) {
    s_engine->release();
    s_engine = nullptr;
  }
}

const char* SoundEngine::effectFile(SoundEffect effect) {
  for (const auto& e : kEffectFiles)
    if (e.id == effect) return e.file;
  return nullptr;
}

const char* SoundEngine::musicFile(BGMusic music) {
  for (const auto& m : kMusicFiles)
    if (m.id == music) return m.file;
  return nullptr;
}

// Both volumes are divided by 100, so 50 percent reaches the audio service as 0.5.
void SoundEngine::applyVolumes() {
  engine::AudioEngine* audio = engine::AudioEngine::instance();
  audio->setEffectsVolume(soundVolume / kPercent);
  audio->setBackgroundMusicVolume(musicVolume / kPercent);
}

void SoundEngine::loadConfig() {
  engine::Settings* store = engine::Settings::instance();
  if (store->getBoolForKey(kSavedMarkerKey, false)) {
    musicVolume = sanitizedVolume(kMusicKey, store->getFloatForKey(kMusicKey, kInitialVolume));
    soundVolume = sanitizedVolume(kSoundKey, store->getFloatForKey(kSoundKey, kInitialVolume));
    applyVolumes();
  } else {
    // Without the marker, the stored values are not read: the members' current values, 100 and 100
    // on a new object, are written instead. saveConfig() also applies them, so this branch needs
    // no applyVolumes() of its own.
    store->setBoolForKey(kSavedMarkerKey, true);
    store->flush();
    saveConfig();
  }
}

void SoundEngine::sliderMusicVolume(float value) {
  musicVolume = value;
  ENGINE_DLOG("%0.2f value", static_cast<double>(musicVolume));
  saveConfig();
}

void SoundEngine::sliderSoundVolume(float value) {
  soundVolume = value;
  saveConfig();
}

void SoundEngine::saveConfig() {
  engine::Settings* store = engine::Settings::instance();
  store->setFloatForKey(kMusicKey, musicVolume);
  store->setFloatForKey(kSoundKey, soundVolume);
  applyVolumes();
  store->flush();
}

void SoundEngine::playEffectSound(SoundEffect effect) {
  // Written as a negated comparison so that a NaN volume also counts as silent.
  if (!(soundVolume > 0.0f)) return;
  const char* file = effectFile(effect);
  if (file) engine::AudioEngine::instance()->playEffect(file);
}

void SoundEngine::playBackgroundSound(BGMusic music) {
  if (music == currentMusic) return;
  const char* file = musicFile(music);
  if (!file) return;
  // Recorded only once a file is found, so an identifier outside the table leaves both the playing
  // track and currentMusic untouched.
  currentMusic = music;
  engine::AudioEngine* audio = engine::AudioEngine::instance();
  audio->stopBackgroundMusic();
  audio->playBackgroundMusic(file, true);
}

void SoundEngine::playMapBg(int /*map: every map plays the same track*/) {
  if (currentMusic == kNoMusic) return;
  // The map track has no BGMusic value, so kNoMusic stands for it; a later playBackgroundSound()
  // then differs from currentMusic and can start even the track that played before.
  currentMusic = kNoMusic;
  engine::AudioEngine* audio = engine::AudioEngine::instance();
  audio->stopBackgroundMusic();
  audio->playBackgroundMusic(kMapMusicFile, true);
}
