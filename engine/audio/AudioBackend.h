#pragma once
// What the audio engine forwards to: one music track and any number of short effects.
//
// AudioEngine keeps the state (volumes, what plays, paused or not) and calls these in the order the game
// asked; a backend only makes noise. The default backend does nothing; tests install a
// RecordingAudioBackend, hosts the SDL2_mixer one. Each call gets the name the game used and the path
// FileUtils resolved it to. Volumes are in [0, 1].
#include <string>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual void playMusic(const std::string& name, const std::string& path, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void setMusicVolume(float volume) = 0;
  // False once a track that does not loop has ended by itself (or failed to start).
  virtual bool isMusicActive() const { return true; }

  // id is the engine's number for this effect, for later per-effect calls.
  virtual void playEffect(unsigned id, const std::string& name, const std::string& path, bool loop) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void stopAllEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;
  virtual void preloadEffect(const std::string& name, const std::string& path) = 0;
  virtual void unloadEffect(const std::string& name, const std::string& path) = 0;
};

// Plays nothing.
class NullAudioBackend : public AudioBackend {
 public:
  void playMusic(const std::string&, const std::string&, bool) override {}
  void stopMusic() override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  void setMusicVolume(float) override {}
  void playEffect(unsigned, const std::string&, const std::string&, bool) override {}
  void stopEffect(unsigned) override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void stopAllEffects() override {}
  void setEffectsVolume(float) override {}
  void preloadEffect(const std::string&, const std::string&) override {}
  void unloadEffect(const std::string&, const std::string&) override {}
};

}  // namespace engine
