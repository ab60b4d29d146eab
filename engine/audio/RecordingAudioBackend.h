#pragma once
// An audio backend for tests: plays nothing, records every call in order and keeps the state a listener
// would hear (current track, looping, paused, volumes, effects started).
//
//   RecordingAudioBackend rec;
//   AudioEngine::instance()->setBackend(&rec);
//   ... run the game ...
//   EXPECT_EQ(rec.getCurrentMusic(), "bgm_map_0.mp3");
//   EXPECT_EQ(rec.countEffects("effect_catch.mp3"), 1);
//   AudioEngine::instance()->setBackend(nullptr);   // before rec goes away
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class RecordingAudioBackend : public AudioBackend {
 public:
  enum class Call {
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    MusicVolume,
    PlayEffect,
    StopEffect,
    PauseAllEffects,
    ResumeAllEffects,
    StopAllEffects,
    EffectsVolume,
    PreloadEffect,
    UnloadEffect
  };
  struct Event {
    Call call;
    std::string file;  // name as the game passed it ("" for calls without a file)
    std::string path;  // as resolved by FileUtils
    bool loop = false;
    float volume = 0.f;
    unsigned id = 0;
  };

  void playMusic(const std::string& name, const std::string& path, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  void setMusicVolume(float volume) override;
  void playEffect(unsigned id, const std::string& name, const std::string& path, bool loop) override;
  void stopEffect(unsigned id) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void stopAllEffects() override;
  void setEffectsVolume(float volume) override;
  void preloadEffect(const std::string& name, const std::string& path) override;
  void unloadEffect(const std::string& name, const std::string& path) override;

  const std::vector<Event>& getEvents() const { return events_; }
  // Events of one kind, in order.
  std::vector<Event> eventsOf(Call call) const;
  // Names of the effects started, in order.
  std::vector<std::string> getEffectsPlayed() const;
  int countEffects(const std::string& file) const;

  // The track that plays or is paused ("" when stopped).
  const std::string& getCurrentMusic() const { return music_; }
  bool isMusicLooping() const { return musicLoop_; }
  bool isMusicPaused() const { return musicPaused_; }
  bool areEffectsPaused() const { return effectsPaused_; }
  float getMusicVolume() const { return musicVolume_; }
  float getEffectsVolume() const { return effectsVolume_; }

  // Forgets the events; the state stays.
  void clearEvents() { events_.clear(); }

 private:
  void record(Call call, const std::string& file = std::string(), const std::string& path = std::string(),
              bool loop = false, float volume = 0.f, unsigned id = 0);

  std::vector<Event> events_;
  std::string music_;
  bool musicLoop_ = false;
  bool musicPaused_ = false;
  bool effectsPaused_ = false;
  float musicVolume_ = 1.f;
  float effectsVolume_ = 1.f;
};

}  // namespace engine
