#pragma once
// The audio service: one background music track at a time and any number of short effects, with a
// volume each. Files are resolved through FileUtils; a missing file is the backend's concern and never
// surfaces as an error here.
//
//   AudioEngine::instance()->playBackgroundMusic("bgm_menu_0.mp3", true);
//   unsigned id = AudioEngine::instance()->playEffect("effect_fire_2.mp3");
//   AudioEngine::instance()->setEffectsVolume(0.5f);
//
// The engine forwards every call to the installed AudioBackend (a silent one by default). It does not own
// the backend: whoever installs one keeps it alive until it is uninstalled. Main-thread only.
#include <string>

namespace engine {

class AudioBackend;

class AudioEngine {
 public:
  static AudioEngine* instance();

  // Installs b (nullptr = the silent backend). The current volumes are applied to it at once; what the
  // old backend was playing is not carried over (hosts install theirs before anything plays).
  void setBackend(AudioBackend* b);
  AudioBackend* getBackend() const { return backend_; }

  // Stops the current track first, then plays file; loop repeats it for ever.
  void playBackgroundMusic(const std::string& file, bool loop = true);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();   // only when a track plays
  void resumeBackgroundMusic();  // only when a track is paused
  // Clamped to [0, 1] (NaN counts as 0). A volume change never restarts the track.
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const { return musicVolume_; }
  // A track was started, is not stopped or paused, and has not ended by itself.
  bool isBackgroundMusicPlaying() const;
  bool isBackgroundMusicPaused() const { return musicState_ == MusicState::Paused; }
  const std::string& getBackgroundMusicFile() const { return musicFile_; }

  // Plays an effect once (or looping); returns its id (never 0).
  unsigned playEffect(const std::string& file, bool loop = false);
  void stopEffect(unsigned id);
  void pauseAllEffects();
  void resumeAllEffects();
  void stopAllEffects();
  // Clamped to [0, 1]; applies to every effect, playing or to come.
  void setEffectsVolume(float volume);
  float getEffectsVolume() const { return effectsVolume_; }
  void preloadEffect(const std::string& file);
  void unloadEffect(const std::string& file);

  // Tests: the silent backend, volumes 1, nothing playing, ids from 1 again.
  void reset();

 private:
  enum class MusicState { Stopped, Playing, Paused };
  AudioEngine();
  static float clampVolume(float v);

  AudioBackend* backend_;
  MusicState musicState_ = MusicState::Stopped;
  std::string musicFile_;
  float musicVolume_ = 1.f;
  float effectsVolume_ = 1.f;
  unsigned nextEffectId_ = 1;
};

}  // namespace engine
