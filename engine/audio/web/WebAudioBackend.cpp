#include "engine/audio/web/WebAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#include <cstdint>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

// The page's side: the audio context of the OpenAL context (Emscripten's OpenAL keeps it in AL),
// its decoder, and the listeners that let the audio run at the first gesture.

// Starts decoding `size` bytes at `bytes` (copied at once); the answer comes through
// engine::WebAudioBackend::decoded with the same token. The decoded samples wait in the page until
// vt_audio_take_samples or vt_audio_drop_samples.
EM_JS(void, vt_audio_decode, (int token, const std::uint8_t* bytes, int size), {
  var audio = (typeof AL != 'undefined' && AL.currentCtx) ? AL.currentCtx.audioCtx : null;
  var answer = function(buffer) {
    var frames = 0, channels = 0, rate = 0;
    if (buffer) {
      Module.vtAudioDecoded = Module.vtAudioDecoded || {};
      Module.vtAudioDecoded[token] = buffer;
      frames = buffer.length;
      channels = buffer.numberOfChannels;
      rate = buffer.sampleRate;
    }
    _vt_audio_decoded(token, frames, channels, rate);
  };
  if (!audio) {
    setTimeout(
        function() { answer(null); }, 0);
    return;
  }
  var data = HEAPU8.slice(bytes, bytes + size).buffer;
  try {
    // The callback form works in every browser; newer ones also return a promise, whose rejection is
    // already answered by the error callback.
    var promise = audio.decodeAudioData(
        data, function(buffer) { answer(buffer); }, function() { answer(null); });
    if (promise && promise.catch) promise.catch(function(){});
  } catch (e) {
    setTimeout(
        function() { answer(null); }, 0);
  }
});

// Interleaves the first `channels` channels of a decoded file into `out` (frames x channels floats)
// and forgets the file.
EM_JS(void, vt_audio_take_samples, (int token, float* out, int channels), {
  var buffer = Module.vtAudioDecoded[token];
  delete Module.vtAudioDecoded[token];
  var frames = buffer.length;
  var base = out >> 2;
  for (var c = 0; c < channels; ++c) {
    var samples = buffer.getChannelData(c);
    for (var i = 0, k = base + c; i < frames; ++i, k += channels) HEAPF32[k] = samples[i];
  }
});

EM_JS(void, vt_audio_drop_samples, (int token), {
  if (Module.vtAudioDecoded) delete Module.vtAudioDecoded[token];
});

// Running, or resuming on a gesture: what the gesture itself plays sounds as soon as the context runs.
EM_JS(int, vt_audio_running, (), {
  var audio = (typeof AL != 'undefined' && AL.currentCtx) ? AL.currentCtx.audioCtx : null;
  if (!audio) return 0;
  return audio.state == 'running' || (audio.state == 'suspended' && Module.vtAudioResuming) ? 1 : 0;
});

// The browser lets a page's audio context run only once the player has touched, clicked or typed
// (a touchstart alone does not count, and touch handlers that prevent the default also prevent the
// mouse events that follow). Every such gesture resumes it while it is suspended; listening on the
// window in the capture phase sees them before any handler of the page can stop them.
EM_JS(void, vt_audio_listen_for_gestures, (), {
  var audio = (typeof AL != 'undefined' && AL.currentCtx) ? AL.currentCtx.audioCtx : null;
  if (!audio || typeof window == 'undefined') return;
  var resume = function() {
    if (audio.state != 'suspended') return;
    // Only an event that counts as the player's activation lets it resume (where the browser says).
    var active = navigator.userActivation ? navigator.userActivation.isActive : true;
    if (active) Module.vtAudioResuming = true;
    var done = function() { Module.vtAudioResuming = false; };
    audio.resume().then(done, done);
  };
  var kinds = [ 'pointerdown', 'pointerup', 'mousedown', 'mouseup', 'touchend', 'click', 'keydown', 'keyup' ];
  kinds.forEach(function(kind) { window.addEventListener(kind, resume, true); });
  Module.vtAudioGestures = {kinds : kinds, resume : resume};
});

EM_JS(void, vt_audio_stop_listening, (), {
  var gestures = Module.vtAudioGestures;
  if (!gestures) return;
  gestures.kinds.forEach(function(kind) { window.removeEventListener(kind, gestures.resume, true); });
  delete Module.vtAudioGestures;
});

extern "C" EMSCRIPTEN_KEEPALIVE void vt_audio_decoded(int token, int frames, int channels, int rate) {
  engine::WebAudioBackend::decoded(token, frames, channels, rate);
}

namespace engine {

namespace {
constexpr std::size_t kEffectSources = 16;
// AL_EXT_float32, which Emscripten's OpenAL has; its headers do not name the two formats.
constexpr ALenum kMonoFloat32 = 0x10010;
constexpr ALenum kStereoFloat32 = 0x10011;
WebAudioBackend* current = nullptr;  // the one backend the decoder answers to

ALuint alId(unsigned id) { return static_cast<ALuint>(id); }

ALint sourceState(unsigned source) {
  ALint state = AL_STOPPED;
  alGetSourcei(alId(source), AL_SOURCE_STATE, &state);
  return state;
}
}  // namespace

WebAudioBackend::WebAudioBackend() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    log("Audio: this browser has no Web Audio; sound is off");
    return;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    log("Audio: cannot open the browser's audio context; sound is off");
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return;
  }
  device_ = device;
  context_ = context;
  ALuint source = 0;
  alGenSources(1, &source);
  musicSource_ = source;
  open_ = true;
  current = this;
  vt_audio_listen_for_gestures();
}

WebAudioBackend::~WebAudioBackend() {
  if (!open_) return;
  vt_audio_stop_listening();
  if (current == this) current = nullptr;
  for (const auto& kv : tokens_) vt_audio_drop_samples(kv.first);  // answers still to come are dropped
  ALuint music = alId(musicSource_);
  alSourceStop(music);
  alDeleteSources(1, &music);
  for (unsigned s : effectSources_) {
    ALuint source = alId(s);
    alSourceStop(source);
    alDeleteSources(1, &source);
  }
  for (auto& kv : sounds_) {
    if (kv.second.state != SoundState::Ready) continue;
    ALuint buffer = alId(kv.second.buffer);
    alDeleteBuffers(1, &buffer);
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

bool WebAudioBackend::isRunning() const { return open_ && vt_audio_running() != 0; }

bool WebAudioBackend::isMusicSourcePlaying() const { return open_ && sourceState(musicSource_) == AL_PLAYING; }

int WebAudioBackend::playingEffects() const {
  int playing = 0;
  for (unsigned source : effectSources_) playing += sourceState(source) == AL_PLAYING ? 1 : 0;
  return playing;
}

void WebAudioBackend::decoded(int token, int frames, int channels, int rate) {
  if (!current) {
    vt_audio_drop_samples(token);
    return;
  }
  current->finishDecoding(token, frames, channels, rate);
}

WebAudioBackend::Sound* WebAudioBackend::soundFor(const std::string& name, const std::string& path) {
  auto it = sounds_.find(path);
  if (it != sounds_.end()) return it->second.state == SoundState::Failed ? nullptr : &it->second;
  bool ok = false;
  const std::vector<std::uint8_t> bytes = FileUtils::instance()->getFileData(path, &ok);
  if (!ok || bytes.empty()) {
    // Not remembered as failed: the page may still be fetching the file, and the next request finds it.
    if (missingLogged_.insert(path).second)
      log("Audio: cannot load %s (%s)", name.c_str(), ok ? "the file is empty" : "no such file");
    return nullptr;
  }
  Sound& sound = sounds_[path];
  sound.name = name;
  sound.token = nextToken_++;
  tokens_[sound.token] = path;
  vt_audio_decode(sound.token, bytes.data(), static_cast<int>(bytes.size()));
  return &sound;
}

void WebAudioBackend::finishDecoding(int token, int frames, int channels, int rate) {
  auto t = tokens_.find(token);
  if (t == tokens_.end()) {  // unloaded while it was decoding
    vt_audio_drop_samples(token);
    return;
  }
  const std::string path = t->second;
  tokens_.erase(t);
  auto s = sounds_.find(path);
  if (s == sounds_.end() || s->second.token != token) {
    vt_audio_drop_samples(token);
    return;
  }
  Sound& sound = s->second;
  sound.token = 0;
  if (frames <= 0 || channels <= 0 || rate <= 0) {
    log("Audio: cannot decode %s (the browser cannot read its format)", sound.name.c_str());
    vt_audio_drop_samples(token);
    sound.state = SoundState::Failed;
  } else {
    // OpenAL takes mono or stereo; further channels are left out.
    const int kept = channels >= 2 ? 2 : 1;
    std::vector<float> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(kept));
    vt_audio_take_samples(token, samples.data(), kept);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, kept == 2 ? kStereoFloat32 : kMonoFloat32, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(float)), rate);
    if (alGetError() != AL_NO_ERROR) {
      log("Audio: cannot decode %s (OpenAL refused its samples)", sound.name.c_str());
      alDeleteBuffers(1, &buffer);
      sound.state = SoundState::Failed;
    } else {
      sound.buffer = buffer;
      sound.state = SoundState::Ready;
    }
  }

  if (musicPath_ == path && !musicStarted_) {
    if (sound.state == SoundState::Ready)
      startMusic();
    else
      musicStarted_ = true;  // nothing to wait for: the track is over before it began
  }
  std::vector<PendingEffect> waiting;
  waiting.swap(pendingEffects_);
  for (const PendingEffect& e : waiting) {
    if (e.path != path)
      pendingEffects_.push_back(e);
    else if (sound.state == SoundState::Ready && isRunning())
      startEffect(e.id, sound, e.loop);
  }
}

void WebAudioBackend::startMusic() {
  const Sound& sound = sounds_.at(musicPath_);
  const ALuint source = alId(musicSource_);
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(sound.buffer));
  alSourcei(source, AL_LOOPING, musicLoop_ ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_GAIN, musicVolume_);
  alSourcePlay(source);
  if (musicPaused_) alSourcePause(source);
  musicStarted_ = true;
}

void WebAudioBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
  if (!open_) return;
  const std::string previous = musicPath_;
  stopMusic();
  if (!previous.empty() && previous != path) releaseSound(previous);
  musicPath_ = path;
  musicLoop_ = loop;
  musicPaused_ = false;
  musicStarted_ = false;
  musicName_ = name;
  Sound* sound = soundFor(name, path);
  if (!sound) {
    // Silent for now. A file that is only missing may still arrive: see retryMissingMusic.
    musicStarted_ = true;
    musicMissing_ = sounds_.find(path) == sounds_.end();
    return;
  }
  musicMissing_ = false;
  if (sound->state == SoundState::Ready) startMusic();
}

void WebAudioBackend::retryMissingMusic() {
  if (!musicMissing_ || musicPath_.empty() || !FileUtils::instance()->isFileExist(musicPath_)) return;
  musicMissing_ = false;
  musicStarted_ = false;
  Sound* sound = soundFor(musicName_, musicPath_);
  if (!sound)
    musicStarted_ = true;
  else if (sound->state == SoundState::Ready)
    startMusic();
}

void WebAudioBackend::stopMusic() {
  if (!open_) return;
  const ALuint source = alId(musicSource_);
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  musicPath_.clear();
  musicStarted_ = false;
  musicPaused_ = false;
  musicMissing_ = false;
}

void WebAudioBackend::pauseMusic() {
  if (!open_ || musicPath_.empty()) return;
  musicPaused_ = true;
  if (musicStarted_ && sourceState(musicSource_) == AL_PLAYING) alSourcePause(alId(musicSource_));
}

void WebAudioBackend::resumeMusic() {
  if (!open_ || musicPath_.empty() || !musicPaused_) return;
  musicPaused_ = false;
  if (musicStarted_ && sourceState(musicSource_) == AL_PAUSED) alSourcePlay(alId(musicSource_));
}

void WebAudioBackend::setMusicVolume(float volume) {
  musicVolume_ = volume;
  if (open_) alSourcef(alId(musicSource_), AL_GAIN, volume);
}

bool WebAudioBackend::isMusicActive() const {
  if (!open_) return true;  // silent: report what the engine believes
  if (musicPath_.empty()) return false;
  auto it = sounds_.find(musicPath_);
  if (it == sounds_.end() || it->second.state == SoundState::Failed) return false;
  if (!musicStarted_) return true;  // still decoding
  const ALint state = sourceState(musicSource_);
  return state == AL_PLAYING || state == AL_PAUSED;
}

unsigned WebAudioBackend::freeEffectSource() {
  for (unsigned source : effectSources_) {
    const ALint state = sourceState(source);
    if (state == AL_STOPPED || state == AL_INITIAL) {
      for (auto it = effects_.begin(); it != effects_.end();) {
        if (it->second == source)
          it = effects_.erase(it);
        else
          ++it;
      }
      return source;
    }
  }
  if (effectSources_.size() >= kEffectSources) return 0;  // every source busy: the effect is dropped
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  effectSources_.push_back(source);
  return source;
}

void WebAudioBackend::startEffect(unsigned id, const Sound& sound, bool loop) {
  const unsigned source = freeEffectSource();
  if (source == 0) return;
  alSourcei(alId(source), AL_BUFFER, static_cast<ALint>(sound.buffer));
  alSourcei(alId(source), AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(alId(source), AL_GAIN, effectsVolume_);
  alSourcePlay(alId(source));
  effects_[id] = source;
}

void WebAudioBackend::playEffect(unsigned id, const std::string& name, const std::string& path, bool loop) {
  if (!open_) return;
  retryMissingMusic();
  Sound* sound = soundFor(name, path);
  // Before the first gesture the page's audio does not run: an effect now would sound with every
  // other one at that gesture. Its file is decoded all the same.
  if (!sound || !isRunning()) return;
  if (sound->state == SoundState::Ready)
    startEffect(id, *sound, loop);
  else
    pendingEffects_.push_back(PendingEffect{id, path, loop});
}

void WebAudioBackend::stopEffect(unsigned id) {
  if (!open_) return;
  for (auto it = pendingEffects_.begin(); it != pendingEffects_.end();) {
    if (it->id == id)
      it = pendingEffects_.erase(it);
    else
      ++it;
  }
  auto it = effects_.find(id);
  if (it == effects_.end()) return;
  alSourceStop(alId(it->second));
  effects_.erase(it);
}

void WebAudioBackend::pauseAllEffects() {
  if (!open_) return;
  for (unsigned source : effectSources_)
    if (sourceState(source) == AL_PLAYING) alSourcePause(alId(source));
}

void WebAudioBackend::resumeAllEffects() {
  if (!open_) return;
  for (unsigned source : effectSources_)
    if (sourceState(source) == AL_PAUSED) alSourcePlay(alId(source));
}

void WebAudioBackend::stopAllEffects() {
  if (!open_) return;
  pendingEffects_.clear();
  for (unsigned source : effectSources_) alSourceStop(alId(source));
  effects_.clear();
}

void WebAudioBackend::setEffectsVolume(float volume) {
  effectsVolume_ = volume;
  if (!open_) return;
  for (unsigned source : effectSources_) alSourcef(alId(source), AL_GAIN, volume);
}

void WebAudioBackend::preloadEffect(const std::string& name, const std::string& path) {
  if (!open_) return;
  retryMissingMusic();
  soundFor(name, path);
}

void WebAudioBackend::unloadEffect(const std::string&, const std::string& path) {
  if (!open_ || path == musicPath_) return;
  releaseSound(path);
}

void WebAudioBackend::stopSourcesOf(unsigned buffer) {
  for (unsigned source : effectSources_) {
    ALint attached = 0;
    alGetSourcei(alId(source), AL_BUFFER, &attached);
    if (static_cast<unsigned>(attached) != buffer) continue;
    alSourceStop(alId(source));
    alSourcei(alId(source), AL_BUFFER, 0);
    for (auto it = effects_.begin(); it != effects_.end();) {
      if (it->second == source)
        it = effects_.erase(it);
      else
        ++it;
    }
  }
}

void WebAudioBackend::releaseSound(const std::string& path) {
  auto it = sounds_.find(path);
  if (it == sounds_.end()) return;
  Sound& sound = it->second;
  if (sound.state == SoundState::Decoding) {
    tokens_.erase(sound.token);  // its answer is dropped when it comes
  } else if (sound.state == SoundState::Ready) {
    // A buffer must not be deleted while a source still holds it.
    stopSourcesOf(sound.buffer);
    ALuint buffer = alId(sound.buffer);
    alDeleteBuffers(1, &buffer);
  }
  for (auto p = pendingEffects_.begin(); p != pendingEffects_.end();) {
    if (p->path == path)
      p = pendingEffects_.erase(p);
    else
      ++p;
  }
  sounds_.erase(it);
}

}  // namespace engine
