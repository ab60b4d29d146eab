#pragma once
// Real playback through SDL2_mixer, for the desktop and headless hosts.
//
//   MixerAudioBackend mixer;               // opens the audio device (SDL_AUDIODRIVER=dummy works too)
//   AudioEngine::instance()->setBackend(&mixer);
//   ...
//   AudioEngine::instance()->setBackend(nullptr);   // before mixer is destroyed
//
// When no device can be opened the constructor writes one log line and the backend stays silent:
// every call is then a no-op. Effects are decoded once per file and cached until unloaded or until the
// backend is destroyed. SDL types stay inside the .cpp so this header needs no SDL.
#include <map>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class MixerAudioBackend : public AudioBackend {
 public:
  MixerAudioBackend();
  ~MixerAudioBackend() override;
  MixerAudioBackend(const MixerAudioBackend&) = delete;
  MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

  // True when the device opened.
  bool isOpen() const { return open_; }

  void playMusic(const std::string& name, const std::string& path, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  void setMusicVolume(float volume) override;
  bool isMusicActive() const override;
  void playEffect(unsigned id, const std::string& name, const std::string& path, bool loop) override;
  void stopEffect(unsigned id) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void stopAllEffects() override;
  void setEffectsVolume(float volume) override;
  void preloadEffect(const std::string& name, const std::string& path) override;
  void unloadEffect(const std::string& name, const std::string& path) override;

 private:
  void* chunkFor(const std::string& path);  // Mix_Chunk*, loaded on demand
  void freeMusic();

  bool open_ = false;
  bool initedAudio_ = false;
  void* music_ = nullptr;                // Mix_Music*
  std::map<std::string, void*> chunks_;  // path -> Mix_Chunk*
  std::map<unsigned, int> channels_;     // effect id -> mixer channel
  float effectsVolume_ = 1.f;
};

}  // namespace engine
