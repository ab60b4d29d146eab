#pragma once
// Real playback in the browser build: Emscripten's OpenAL (Web Audio underneath; link -lopenal), the
// package's sounds (mp3, wav, ...) decoded by the page's own Web Audio decoder.
//
//   WebAudioBackend audio;                 // opens the OpenAL device and context
//   AudioEngine::instance()->setBackend(&audio);
//   ...
//   AudioEngine::instance()->setBackend(nullptr);   // before audio is destroyed
//
// Files are read through FileUtils (so they must be in the page's file system when played or
// preloaded; one that is not there yet stays silent that time and is looked for again the next; a
// music track whose file arrives later starts at the next effect played or preloaded) and decoded
// asynchronously: a track or effect asked for before its file is decoded
// starts once it is (unless it was stopped meanwhile). Decoded sounds are kept until unloaded or until
// the backend is destroyed; a music track until another one starts or the music stops.
//
// The browser starts the page's audio suspended until the first touch, click or key: music started
// before then begins at that gesture; effects asked for before it are dropped (they would all sound
// at once otherwise). A file that is missing or cannot be decoded gives one log line and silence;
// without Web Audio the constructor logs once and every call is a no-op. OpenAL and Emscripten types
// stay inside the .cpp. One backend at a time (the decoder's answers find it through a static).
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class WebAudioBackend : public AudioBackend {
 public:
  WebAudioBackend();
  ~WebAudioBackend() override;
  WebAudioBackend(const WebAudioBackend&) = delete;
  WebAudioBackend& operator=(const WebAudioBackend&) = delete;

  // True when the OpenAL context opened.
  bool isOpen() const { return open_; }
  // True once the browser lets the page's audio run (after the first gesture).
  bool isRunning() const;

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

  // --- read access (tests) ---
  // Files whose decoding has not answered yet.
  std::size_t decodingFiles() const { return tokens_.size(); }
  // OpenAL's view: the music source plays (also while the page's audio is suspended); effect
  // sources that play.
  bool isMusicSourcePlaying() const;
  int playingEffects() const;

  // The page's decoder hands a decoded file back here (frames 0: it could not decode it).
  static void decoded(int token, int frames, int channels, int rate);

 private:
  enum class SoundState { Decoding, Ready, Failed };
  struct Sound {
    SoundState state = SoundState::Decoding;
    std::string name;     // as the game named it, for log lines
    unsigned buffer = 0;  // ALuint, once ready
    int token = 0;        // the decoder's number, while decoding
  };
  struct PendingEffect {
    unsigned id;
    std::string path;
    bool loop;
  };

  // The sound of a file, its decoding started when new; null when the file cannot be read.
  Sound* soundFor(const std::string& name, const std::string& path);
  void finishDecoding(int token, int frames, int channels, int rate);
  void startMusic();
  // The track asked for was missing: starts it once its file is there.
  void retryMissingMusic();
  void startEffect(unsigned id, const Sound& sound, bool loop);
  unsigned freeEffectSource();
  void releaseSound(const std::string& path);
  void stopSourcesOf(unsigned buffer);

  bool open_ = false;
  void* device_ = nullptr;               // ALCdevice*
  void* context_ = nullptr;              // ALCcontext*
  std::map<std::string, Sound> sounds_;  // path -> decoded (or decoding) sound
  std::map<int, std::string> tokens_;    // decoder token -> path
  std::set<std::string> missingLogged_;  // paths whose absence has been logged
  int nextToken_ = 1;

  unsigned musicSource_ = 0;
  std::string musicPath_;  // the track asked for ("" = none)
  std::string musicName_;
  bool musicMissing_ = false;  // its file was not there when asked for
  bool musicLoop_ = true;
  bool musicStarted_ = false;  // its source has been started (else it waits for its decoding)
  bool musicPaused_ = false;
  float musicVolume_ = 1.f;

  std::vector<unsigned> effectSources_;   // ALuint pool
  std::map<unsigned, unsigned> effects_;  // effect id -> source
  std::vector<PendingEffect> pendingEffects_;
  float effectsVolume_ = 1.f;
};

}  // namespace engine
