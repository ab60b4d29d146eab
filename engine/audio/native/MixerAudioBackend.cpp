/*
 * Plays the engine's music and effects through SDL2_mixer. The constructor opens the device, and
 * every later call checks open_ first, so a failed start leaves a silent object. Music is loaded
 * anew for each playMusic and freed on stop, while effects go through a cache keyed by path and
 * play on a fixed set of channels. The map from effect id to channel lets a single effect be
 * stopped; its entries can outlive the sound and are cleaned up when a channel is reused.
 */
#include "engine/audio/native/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;
// Upper limit of effects sounding at once. unloadEffect scans the same number of channels, so it
// must match what was allocated.
constexpr int kMixChannels = 16;

// Scales [0, 1] to the mixer's 0 to 128 and rounds to nearest: 0.7 gives 89.6 + 0.5 = 90.1, so 90,
// where plain truncation would give 89.
int mixVolume(float v) { return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f); }

// The ALSA library (which SDL loads for its ALSA driver) prints its own lines to stderr when it
// finds no sound card. While the device opens those lines are dropped: the failure is reported
// once, in the log line below, with SDL's reason.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

// Scope guard: silences the library's error handler on construction and restores it on
// destruction. It does nothing when the library or the function is not found.
class QuietAlsa {
 public:
  QuietAlsa() {
    // Only when SDL has already loaded the library: it is never loaded here for its own sake.
    lib_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!lib_) return;
    set_ = reinterpret_cast<AlsaSetErrorHandler>(dlsym(lib_, "snd_lib_error_set_handler"));
    if (set_) set_(quietAlsaError);
  }
  ~QuietAlsa() {
    if (set_) set_(nullptr);  // back to the library's default
    // RTLD_NOLOAD still adds a reference when it finds the library, so the handle has to be
    // closed. This is also why the class cannot be copied.
    if (lib_) dlclose(lib_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  void* lib_ = nullptr;
  AlsaSetErrorHandler set_ = nullptr;
};
}  // namespace

MixerAudioBackend::MixerAudioBackend() {
  // The host may have started SDL audio already. initedAudio_ records whether it was started here,
  // so that only then is it shut down here.
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log("Audio: no audio device (%s); sound is off", SDL_GetError());
      return;
    }
    initedAudio_ = true;
  }
  // Not fatal: the device is still opened, and other formats can play.
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
    log("Audio: no MP3 decoder (%s); MP3 files will not play", Mix_GetError());
  int opened = 0;
  {
    QuietAlsa quiet;
    opened = Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize);
  }
  if (opened != 0) {
    log("Audio: cannot open the audio device (%s); sound is off", Mix_GetError());
    Mix_Quit();
    if (initedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initedAudio_ = false;
    return;
  }
  Mix_AllocateChannels(kMixChannels);
  open_ = true;
}

MixerAudioBackend::~MixerAudioBackend() {
  // Nothing to release: a constructor that failed has already undone its own steps.
  if (!open_) return;
  // Channels must be silent before their chunks are freed, and chunks and music must be freed
  // before the mixer closes.
  Mix_HaltChannel(-1);
  freeMusic();
  for (auto& kv : chunks_) Mix_FreeChunk(static_cast<Mix_Chunk*>(kv.second));
  chunks_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  if (initedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::freeMusic() {
  if (!music_) return;
  Mix_HaltMusic();
  Mix_FreeMusic(static_cast<Mix_Music*>(music_));
  music_ = nullptr;
}

void MixerAudioBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
  if (!open_) return;
  freeMusic();
  Mix_Music* m = Mix_LoadMUS(path.c_str());
  if (!m) {
    log("Audio: cannot load music %s (%s)", name.c_str(), Mix_GetError());
    return;
  }
  music_ = m;
  // The two play calls count differently: for music 1 means play once, while for Mix_PlayChannel 0
  // means no repeats. In both, -1 loops without end.
  if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) log("Audio: cannot play music %s (%s)", name.c_str(), Mix_GetError());
}

void MixerAudioBackend::stopMusic() {
  if (open_) freeMusic();
}

void MixerAudioBackend::pauseMusic() {
  if (open_) Mix_PauseMusic();
}

void MixerAudioBackend::resumeMusic() {
  if (open_) Mix_ResumeMusic();
}

void MixerAudioBackend::setMusicVolume(float volume) {
  if (open_) Mix_VolumeMusic(mixVolume(volume));
}

bool MixerAudioBackend::isMusicActive() const {
  if (!open_) return true;  // silent: report what the engine believes
  // A paused track still counts as playing for the mixer. After a failed load music_ is null, so
  // the engine reports no music although its own state is Playing.
  return music_ != nullptr && Mix_PlayingMusic() != 0;
}

// Names that resolve to the same path share one chunk. A failed load is not remembered, so the
// next request tries the file again.
void* MixerAudioBackend::chunkFor(const std::string& path) {
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = Mix_LoadWAV(path.c_str());
  if (!c) {
    log("Audio: cannot load effect %s (%s)", path.c_str(), Mix_GetError());
    return nullptr;
  }
  chunks_[path] = c;
  return c;
}

void MixerAudioBackend::playEffect(unsigned id, const std::string&, const std::string& path, bool loop) {
  if (!open_) return;
  Mix_Chunk* c = static_cast<Mix_Chunk*>(chunkFor(path));
  if (!c) return;
  const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (channel < 0) return;  // every channel busy: the effect is dropped
  Mix_Volume(channel, mixVolume(effectsVolume_));
  // The mixer may hand out a channel whose earlier effect has ended. If effect 3 ran on channel 0
  // and effect 9 now gets it, entry 3 must go, or stopEffect(3) would cut off effect 9.
  for (auto it = channels_.begin(); it != channels_.end();) {
    if (it->second == channel)
      it = channels_.erase(it);
    else
      ++it;
  }
  channels_[id] = channel;
}

void MixerAudioBackend::stopEffect(unsigned id) {
  if (!open_) return;
  auto it = channels_.find(id);
  if (it == channels_.end()) return;
  Mix_HaltChannel(it->second);
  channels_.erase(it);
}

void MixerAudioBackend::pauseAllEffects() {
  if (open_) Mix_Pause(-1);
}

void MixerAudioBackend::resumeAllEffects() {
  if (open_) Mix_Resume(-1);
}

void MixerAudioBackend::stopAllEffects() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  channels_.clear();
}

void MixerAudioBackend::setEffectsVolume(float volume) {
  // Stored even when closed; playEffect applies it to the channel of each new effect.
  effectsVolume_ = volume;
  if (open_) Mix_Volume(-1, mixVolume(volume));
}

void MixerAudioBackend::preloadEffect(const std::string&, const std::string& path) {
  if (open_) chunkFor(path);
}

void MixerAudioBackend::unloadEffect(const std::string&, const std::string& path) {
  if (!open_) return;
  auto it = chunks_.find(path);
  if (it == chunks_.end()) return;
  Mix_Chunk* c = static_cast<Mix_Chunk*>(it->second);
  // A chunk must not be freed while a channel still plays it.
  for (int ch = 0; ch < kMixChannels; ++ch)
    if (Mix_GetChunk(ch) == c) Mix_HaltChannel(ch);
  Mix_FreeChunk(c);
  chunks_.erase(it);
}

}  // namespace engine
