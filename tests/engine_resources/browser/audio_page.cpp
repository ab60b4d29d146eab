// The browser's sound back end in a real page (built with em++ for browser_audio_test.cpp). The page
// fetches package sounds (served under sounds/) into its file system, adds a file that is no sound,
// installs WebAudioBackend and walks through music, effects, pause and resume, unloading, a track
// whose file comes late and one that ends, writing one console line "RESULT ..." per step and "DONE"
// at the end. Steps wait for events (decoding answered, the track ended) by polling, never for a
// fixed time.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/web/WebAudioBackend.h"
#include "engine/platform/FileUtils.h"

namespace {

using engine::AudioEngine;

const char* const kFiles[] = {"bgm_menu_0.mp3", "effect_fire_2.mp3", "effect_button_out.wav"};
constexpr int kPollMs = 50;
constexpr int kMaxPolls = 1200;  // a broken page ends instead of polling for ever

engine::WebAudioBackend* audio = nullptr;
int fetched = 0;
int step = 0;
int polls = 0;

void report(const char* what) {
  std::printf("RESULT %s music=%d effects=%d\n", what, audio->isMusicSourcePlaying() ? 1 : 0, audio->playingEffects());
}

void next(void*);

void later() { emscripten_async_call(next, nullptr, kPollMs); }

// Polls until `ready`, then moves on; gives up (with a line) after kMaxPolls.
bool waitFor(bool ready, const char* what) {
  if (ready) {
    polls = 0;
    return true;
  }
  if (++polls > kMaxPolls) {
    std::printf("RESULT gave up waiting for %s\n", what);
    std::printf("DONE\n");
    step = -1;
  } else {
    later();
  }
  return false;
}

void next(void*) {
  AudioEngine* sound = AudioEngine::instance();
  switch (step) {
    case 0:
      std::printf("RESULT start running=%d open=%d\n", audio->isRunning() ? 1 : 0, audio->isOpen() ? 1 : 0);
      sound->playBackgroundMusic("bgm_menu_0.mp3", true);
      sound->playEffect("missing.mp3");
      sound->playEffect("missing.mp3");
      sound->playEffect("broken.mp3");
      sound->preloadEffect("effect_button_out.wav");
      step = 1;
      later();
      return;
    case 1:
      if (!waitFor(audio->decodingFiles() == 0, "the decoding")) return;
      sound->playEffect("effect_button_out.wav", true);
      sound->playEffect("broken.mp3");
      report("decoded");
      sound->pauseBackgroundMusic();
      sound->pauseAllEffects();
      report("paused");
      sound->resumeBackgroundMusic();
      sound->resumeAllEffects();
      sound->setEffectsVolume(0.5f);
      sound->setBackgroundMusicVolume(0.2f);
      report("resumed");
      sound->stopAllEffects();
      sound->unloadEffect("effect_button_out.wav");
      report("stopped");
      // A track whose file arrives after it was asked for starts at the next effect.
      sound->playBackgroundMusic("late.mp3", true);
      report("late track missing");
      EM_ASM({ FS.writeFile('/pkg/late.mp3', FS.readFile('/pkg/bgm_menu_0.mp3')); });
      sound->preloadEffect("effect_fire_2.mp3");
      step = 4;
      later();
      return;
    case 4:
      if (!waitFor(audio->decodingFiles() == 0, "the late track's decoding")) return;
      report("late track arrived");
      sound->playBackgroundMusic("effect_fire_2.mp3", false);
      step = audio->isRunning() ? 2 : 3;
      later();
      return;
    case 2:
      if (!waitFor(!sound->isBackgroundMusicPlaying(), "the track's end")) return;
      std::printf("RESULT track ended\n");
      [[fallthrough]];
    case 3:
      std::printf("DONE\n");
      step = -1;
      return;
    default:
      return;
  }
}

void fetchedOne(const char*) {
  if (++fetched == static_cast<int>(sizeof kFiles / sizeof kFiles[0])) later();
}

void fetchFailed(const char* file) {
  std::printf("RESULT cannot fetch %s\n", file);
  std::printf("DONE\n");
}

}  // namespace

int main() {
  engine::FileUtils::instance()->setResourceRoot("/pkg");
  audio = new engine::WebAudioBackend();  // for the whole page
  AudioEngine::instance()->setBackend(audio);
  EM_ASM({
    FS.mkdir('/pkg');
    FS.writeFile('/pkg/broken.mp3', 'no sound in here');
  });
  for (const char* file : kFiles) {
    const std::string url = std::string("sounds/") + file;
    const std::string path = std::string("/pkg/") + file;
    emscripten_async_wget(url.c_str(), path.c_str(), fetchedOne, fetchFailed);
  }
  return 0;
}
