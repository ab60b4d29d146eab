/*
 * Turns each backend call into an event at the end of one list, and updates a few state fields
 * beside it for the calls that change the music, a volume or the pause of effects. Tests then read
 * either the history or the current state. The query methods scan the whole list each time, so
 * they see only what came after the last clearEvents.
 */
#include "engine/audio/RecordingAudioBackend.h"

namespace engine {

// Arguments a call does not have keep the defaults from the declaration, so an event with volume 0
// or id 0 may simply have none.
void RecordingAudioBackend::record(Call call, const std::string& file, const std::string& path, bool loop, float volume,
                                   unsigned id) {
  Event e;
  e.call = call;
  e.file = file;
  e.path = path;
  e.loop = loop;
  e.volume = volume;
  e.id = id;
  events_.push_back(std::move(e));
}

// A change of track through AudioEngine shows up as StopMusic followed by PlayMusic, because the
// engine stops the current track first.
void RecordingAudioBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
  record(Call::PlayMusic, name, path, loop);
  music_ = name;
  musicLoop_ = loop;
  musicPaused_ = false;
}

void RecordingAudioBackend::stopMusic() {
  record(Call::StopMusic);
  music_.clear();
  musicLoop_ = false;
  musicPaused_ = false;
}

void RecordingAudioBackend::pauseMusic() {
  record(Call::PauseMusic);
  musicPaused_ = true;
}

void RecordingAudioBackend::resumeMusic() {
  record(Call::ResumeMusic);
  musicPaused_ = false;
}

// AudioEngine::setBackend sends both volumes at once, so a freshly installed recorder already
// holds a MusicVolume and an EffectsVolume event before the game does anything.
void RecordingAudioBackend::setMusicVolume(float volume) {
  record(Call::MusicVolume, std::string(), std::string(), false, volume);
  musicVolume_ = volume;
}

// Effects leave no state besides the event; what was started is worked out from the list later.
void RecordingAudioBackend::playEffect(unsigned id, const std::string& name, const std::string& path, bool loop) {
  record(Call::PlayEffect, name, path, loop, 0.f, id);
}

void RecordingAudioBackend::stopEffect(unsigned id) {
  record(Call::StopEffect, std::string(), std::string(), false, 0.f, id);
}

void RecordingAudioBackend::pauseAllEffects() {
  record(Call::PauseAllEffects);
  effectsPaused_ = true;
}

void RecordingAudioBackend::resumeAllEffects() {
  record(Call::ResumeAllEffects);
  effectsPaused_ = false;
}

void RecordingAudioBackend::stopAllEffects() { record(Call::StopAllEffects); }

void RecordingAudioBackend::setEffectsVolume(float volume) {
  record(Call::EffectsVolume, std::string(), std::string(), false, volume);
  effectsVolume_ = volume;
}

void RecordingAudioBackend::preloadEffect(const std::string& name, const std::string& path) {
  record(Call::PreloadEffect, name, path);
}

void RecordingAudioBackend::unloadEffect(const std::string& name, const std::string& path) {
  record(Call::UnloadEffect, name, path);
}

// Returns copies, so the result stays valid after clearEvents or further recording.
std::vector<RecordingAudioBackend::Event> RecordingAudioBackend::eventsOf(Call call) const {
  std::vector<Event> out;
  for (const auto& e : events_)
    if (e.call == call) out.push_back(e);
  return out;
}

std::vector<std::string> RecordingAudioBackend::getEffectsPlayed() const {
  std::vector<std::string> out;
  for (const auto& e : events_)
    if (e.call == Call::PlayEffect) out.push_back(e.file);
  return out;
}

// Compares the name the game passed, not the resolved path, and counts starts: an effect stopped
// later still counts.
int RecordingAudioBackend::countEffects(const std::string& file) const {
  int n = 0;
  for (const auto& e : events_)
    if (e.call == Call::PlayEffect && e.file == file) ++n;
  return n;
}

}  // namespace engine
