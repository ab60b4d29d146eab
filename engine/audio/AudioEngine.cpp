/*
 * Keeps what the game last asked for (music state, both volumes, the next effect id) and passes
 * requests on to one installed backend. File names are resolved here, so a backend gets both the
 * name and the path. Music calls go through a three-state machine that ignores a stop, pause or
 * resume that does not fit the current state; effect calls are forwarded without such a check. The
 * backend pointer is never null, so the methods use it untested.
 */
#include "engine/audio/AudioEngine.h"

#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
// Never deleted, so a pointer to it stays valid even while other static objects are being
// destroyed.
NullAudioBackend& silentBackend() {
  static NullAudioBackend* b = new NullAudioBackend();  // lives for the whole run
  return *b;
}
}  // namespace

AudioEngine* AudioEngine::instance() {
  static AudioEngine* engine = new AudioEngine();  // lives for the whole run
  return engine;
}

AudioEngine::AudioEngine() : backend_(&silentBackend()) {}

float AudioEngine::clampVolume(float v) {
  if (!(v > 0.f)) return 0.f;  // also NaN
  return v > 1.f ? 1.f : v;
}

void AudioEngine::setBackend(AudioBackend* b) {
  backend_ = b ? b : &silentBackend();
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  // A paused track is stopped too, and so is one that ended by itself, since its state here is
  // still Playing.
  if (musicState_ != MusicState::Stopped) backend_->stopMusic();
  musicFile_ = file;
  musicState_ = MusicState::Playing;
  backend_->playMusic(file, FileUtils::instance()->fullPathForFilename(file), loop);
}

// musicFile_ is kept, so getBackgroundMusicFile still names the last track after a stop.
void AudioEngine::stopBackgroundMusic() {
  if (musicState_ == MusicState::Stopped) return;
  musicState_ = MusicState::Stopped;
  backend_->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
  if (musicState_ != MusicState::Playing) return;
  musicState_ = MusicState::Paused;
  backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
  if (musicState_ != MusicState::Paused) return;
  musicState_ = MusicState::Playing;
  backend_->resumeMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clampVolume(volume);
  backend_->setMusicVolume(musicVolume_);
}

bool AudioEngine::isBackgroundMusicPlaying() const {
  // The stored state does not change when a track runs out, so the backend has to confirm that it
  // is still active.
  return musicState_ == MusicState::Playing && backend_->isMusicActive();
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
  const unsigned id = nextEffectId_++;
  // Unsigned overflow wraps to 0, which must not be handed out: with 32 bits, id 4294967295 is
  // followed by 1.
  if (nextEffectId_ == 0) nextEffectId_ = 1;
  backend_->playEffect(id, file, FileUtils::instance()->fullPathForFilename(file), loop);
  return id;
}

void AudioEngine::stopEffect(unsigned id) { backend_->stopEffect(id); }
void AudioEngine::pauseAllEffects() { backend_->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { backend_->resumeAllEffects(); }
void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::preloadEffect(const std::string& file) {
  backend_->preloadEffect(file, FileUtils::instance()->fullPathForFilename(file));
}

void AudioEngine::unloadEffect(const std::string& file) {
  backend_->unloadEffect(file, FileUtils::instance()->fullPathForFilename(file));
}

void AudioEngine::reset() {
  backend_ = &silentBackend();
  musicState_ = MusicState::Stopped;
  musicFile_.clear();
  // Set directly rather than through the setters, as the silent backend has no use for a volume.
  musicVolume_ = 1.f;
  effectsVolume_ = 1.f;
  nextEffectId_ = 1;
}

}  // namespace engine
