// The audio engine over the recording backend, and the SDL2_mixer backend on the dummy driver.
#include <SDL.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "ResourceFixtures.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/native/MixerAudioBackend.h"
#include "engine/base/Log.h"

namespace engine::testing_resources {
namespace {

using Call = RecordingAudioBackend::Call;

// Drives the AudioEngine singleton first over a recording backend and then over the SDL2_mixer
// one. In the fixture's tests each engine call that takes effect becomes an event in rec_, and the
// tests compare the order, files, ids and volumes found there. The mixer tests choose an SDL
// driver through the environment before they construct the backend, because the constructor opens
// the device, and call SDL_Quit after it is destroyed. The engine gets backends as plain pointers
// to objects owned by the tests, so each is detached or replaced before it goes out of scope.
class AudioTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    audio_ = AudioEngine::instance();
    audio_->setBackend(&rec_);
    // Drops anything recorded while the backend was installed, so event 0 is the test's own first
    // call.
    rec_.clearEvents();
  }
  void TearDown() override {
    // The engine outlives the fixture and would otherwise keep a pointer to the destroyed rec_.
    audio_->setBackend(nullptr);
    ResourceTest::TearDown();
  }
  // Reduces the events to their kinds, so a test can compare the whole sequence at once and an
  // extra call fails it too.
  std::vector<Call> calls() const {
    std::vector<Call> out;
    for (const auto& e : rec_.getEvents()) out.push_back(e.call);
    return out;
  }

  RecordingAudioBackend rec_;
  AudioEngine* audio_ = nullptr;
};

TEST_F(AudioTest, PlayingASecondTrackStopsTheFirstAndLoopsTheSecond) {
  audio_->playBackgroundMusic("bgm_menu_0.mp3", true);
  audio_->playBackgroundMusic("bgm_map_0.mp3", true);
  // The test never asks for a stop; the engine puts it in before it starts the second track.
  EXPECT_EQ(calls(), (std::vector<Call>{Call::PlayMusic, Call::StopMusic, Call::PlayMusic}));
  EXPECT_EQ(rec_.getEvents()[0].file, "bgm_menu_0.mp3");
  EXPECT_EQ(rec_.getEvents()[2].file, "bgm_map_0.mp3");
  EXPECT_TRUE(rec_.getEvents()[2].loop);
  EXPECT_EQ(rec_.getCurrentMusic(), "bgm_map_0.mp3");
  EXPECT_TRUE(rec_.isMusicLooping());
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
  EXPECT_EQ(audio_->getBackgroundMusicFile(), "bgm_map_0.mp3");
}

TEST_F(AudioTest, VolumeChangesNeverRestartTheTrackAndAreClamped) {
  audio_->playBackgroundMusic("bgm_menu_0.mp3", true);
  // Forgets the start of the track, so the checks for no play and no stop below cover the volume
  // changes alone.
  rec_.clearEvents();
  struct Case {
    float set;
    float expected;
  } cases[] = {{0.f, 0.f}, {0.5f, 0.5f}, {1.f, 1.f}, {1.7f, 1.f}, {-0.2f, 0.f}, {std::nanf(""), 0.f}};
  // Values are held within 0 and 1, in the engine as well as in the backend. NaN must become 0; if
  // it slipped through, the comparison would fail, since NaN equals nothing.
  for (const auto& c : cases) {
    audio_->setBackgroundMusicVolume(c.set);
    EXPECT_EQ(audio_->getBackgroundMusicVolume(), c.expected) << c.set;
    EXPECT_EQ(rec_.getMusicVolume(), c.expected);
    audio_->setEffectsVolume(c.set);
    EXPECT_EQ(audio_->getEffectsVolume(), c.expected) << c.set;
    EXPECT_EQ(rec_.getEffectsVolume(), c.expected);
  }
  EXPECT_TRUE(rec_.eventsOf(Call::PlayMusic).empty());
  EXPECT_TRUE(rec_.eventsOf(Call::StopMusic).empty());
  EXPECT_EQ(rec_.getCurrentMusic(), "bgm_menu_0.mp3");
}

TEST_F(AudioTest, PauseAndResumeOfMusicAndEffectsAreRecordedOnlyWhenTheyChangeSomething) {
  audio_->pauseBackgroundMusic();   // nothing plays: ignored
  audio_->resumeBackgroundMusic();  // nothing paused: ignored
  audio_->playBackgroundMusic("bgm_menu_0.mp3");
  audio_->pauseBackgroundMusic();
  EXPECT_TRUE(audio_->isBackgroundMusicPaused());
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
  audio_->pauseBackgroundMusic();  // already paused: ignored
  audio_->pauseAllEffects();
  EXPECT_TRUE(rec_.areEffectsPaused());
  audio_->resumeBackgroundMusic();
  audio_->resumeAllEffects();
  audio_->stopBackgroundMusic();
  audio_->stopBackgroundMusic();  // already stopped: ignored
  // Ten calls leave six events, because the four marked as ignored never reach the recording.
  EXPECT_EQ(calls(), (std::vector<Call>{Call::PlayMusic, Call::PauseMusic, Call::PauseAllEffects, Call::ResumeMusic,
                                        Call::ResumeAllEffects, Call::StopMusic}));
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
  EXPECT_EQ(rec_.getCurrentMusic(), "");
}

TEST_F(AudioTest, EffectsAreRecordedInOrderWithTheirFileNamesAndDistinctIds) {
  const char* files[] = {"effect_fire_2.mp3", "effect_catch.mp3", "effect_fire_2.mp3", "effect_button_out.wav"};
  std::vector<unsigned> ids;
  for (const char* f : files) ids.push_back(audio_->playEffect(f));
  EXPECT_EQ(rec_.getEffectsPlayed(), (std::vector<std::string>{"effect_fire_2.mp3", "effect_catch.mp3",
                                                               "effect_fire_2.mp3", "effect_button_out.wav"}));
  EXPECT_EQ(rec_.countEffects("effect_fire_2.mp3"), 2);
  // Events keep the order of the calls, so event i belongs to ids[i]. The id 0 must not be given
  // to a started effect, and playing the same file twice must give two different ids.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_NE(ids[i], 0u);
    EXPECT_EQ(rec_.eventsOf(Call::PlayEffect)[i].id, ids[i]);
    EXPECT_FALSE(rec_.eventsOf(Call::PlayEffect)[i].loop);
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
  }
  audio_->stopAllEffects();
  EXPECT_EQ(rec_.getEvents().back().call, Call::StopAllEffects);
}

TEST_F(AudioTest, FilesAreResolvedThroughTheSearchPaths) {
  FileUtils::instance()->setResourceRoot("/pkg");
  FileUtils::instance()->setSearchPaths({"android"});
  // The overlay supplies the file from memory, so the look-up succeeds without a /pkg folder on
  // the disk.
  FileUtils::instance()->addOverlayFile("/pkg/android/effect_hit_1.mp3", std::string("x"));
  audio_->playEffect("effect_hit_1.mp3");
  audio_->preloadEffect("effect_hit_1.mp3");
  // The event carries both the resolved path and the name as the caller gave it.
  EXPECT_EQ(rec_.getEvents()[0].path, "/pkg/android/effect_hit_1.mp3");
  EXPECT_EQ(rec_.getEvents()[0].file, "effect_hit_1.mp3");
  EXPECT_EQ(rec_.getEvents()[1].call, Call::PreloadEffect);
}

TEST_F(AudioTest, InstallingABackendAppliesTheCurrentVolumes) {
  audio_->setBackgroundMusicVolume(0.25f);
  audio_->setEffectsVolume(0.75f);
  // Created after the volumes were set, so it can have them only from setBackend.
  RecordingAudioBackend other;
  audio_->setBackend(&other);
  EXPECT_EQ(other.getMusicVolume(), 0.25f);
  EXPECT_EQ(other.getEffectsVolume(), 0.75f);
  // other is a local object; the engine must let go of it before the test returns.
  audio_->setBackend(&rec_);
}

// A 0.05 s mono 16-bit WAV of silence.
std::vector<std::uint8_t> wavBytes() {
  // Integer division gives 22050 / 20 = 1102 samples, and at two bytes each 2204 bytes of data.
  const std::uint32_t rate = 22050, samples = rate / 20, dataSize = samples * 2;
  std::vector<std::uint8_t> b;
  // WAV numbers are stored lowest byte first: 22050 is 0x5622 and becomes 22 56 00 00.
  auto put32 = [&b](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&b](std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  // Copies exactly four characters without the closing zero, which is why the format tag needs its
  // trailing space.
  auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes - 8 + 2204 = 2240.
  put32(36 + dataSize);
  tag("WAVE");
  tag("fmt ");
  // A 16-byte format block: PCM, one channel, the sample rate, 44100 bytes per second, 2 bytes per
  // sample frame, 16 bits per sample. These must agree with the data size computed above.
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(dataSize);
  // Zero is silence for signed 16-bit samples.
  b.resize(b.size() + dataSize, 0);
  return b;
}

TEST(MixerAudioBackendTest, OpensOnTheDummyDriverAndPlaysWithoutADevice) {
  ScratchFolder folder;
  const auto wav = wavBytes();
  ASSERT_TRUE(FileUtils::writeFile(folder / "blip.wav", wav.data(), wav.size()));
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    // The inner block destroys the mixer before SDL_Quit shuts down the library it uses.
    MixerAudioBackend mixer;
    ASSERT_TRUE(mixer.isOpen());
    AudioEngine* audio = AudioEngine::instance();
    // There is no fixture here, so state left in the singleton by earlier tests is cleared by
    // hand.
    audio->reset();
    audio->setBackend(&mixer);
    audio->preloadEffect(folder / "blip.wav");
    EXPECT_NE(audio->playEffect(folder / "blip.wav"), 0u);
    audio->setEffectsVolume(0.5f);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();
    audio->playBackgroundMusic(folder / "blip.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->setBackgroundMusicVolume(0.3f);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    LogCapture capture;
    capture.setEcho(false);
    audio->playBackgroundMusic(folder / "missing.mp3", true);  // a missing file only logs
    audio->playEffect(folder / "missing.wav");
    // One line for the missing track and one for the missing effect. The track that was playing
    // before is not kept either.
    EXPECT_EQ(capture.count("missing"), 2);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());  // the track never started
    audio->unloadEffect(folder / "blip.wav");
    audio->setBackend(nullptr);
  }
  SDL_Quit();
}

TEST(MixerAudioBackendTest, FailsSoftlyWhenNoDeviceOpens) {
  ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  {
    LogCapture capture;
    capture.setEcho(false);
    MixerAudioBackend mixer;
    EXPECT_FALSE(mixer.isOpen());
    EXPECT_EQ(capture.count("Audio:"), 1);
    AudioEngine* audio = AudioEngine::instance();
    audio->reset();
    audio->setBackend(&mixer);
    audio->playBackgroundMusic("bgm_menu_0.mp3", true);
    // Without a device the engine still counts the track as playing, unlike the missing file in
    // the test above, where the open mixer could tell that nothing started.
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->playEffect("effect_catch.mp3");
    audio->pauseAllEffects();
    audio->stopAllEffects();
    audio->setBackend(nullptr);
    audio->reset();
  }
  ::unsetenv("SDL_AUDIODRIVER");
  SDL_Quit();
}

TEST(MixerAudioBackendTest, WithoutASoundCardTheAlsaDriverSaysSoInOneLine) {
  struct stat st {};
  if (stat("/dev/snd", &st) == 0) GTEST_SKIP() << "this machine has a sound card";
  ScratchFolder folder;
  const std::string errFile = folder / "stderr.txt";
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  // Empties the buffer first, so earlier output does not end up in the file.
  std::fflush(stderr);
  // Keeps a copy of the real error stream. The redirection works on the descriptor itself, so it
  // also catches text a library writes without going through this program's log.
  const int savedErr = dup(2);
  std::FILE* err = std::fopen(errFile.c_str(), "w");
  ASSERT_NE(err, nullptr);
  dup2(fileno(err), 2);
  // Both results are carried out of the block, because they are checked only after the error
  // stream is back.
  int lines = 0;
  bool open = true;
  {
    LogCapture capture;
    capture.setEcho(false);
    MixerAudioBackend mixer;
    open = mixer.isOpen();
    lines = capture.count("Audio:");
  }
  // Text still buffered must reach the file before descriptor 2 points back to the original
  // stream.
  std::fflush(stderr);
  dup2(savedErr, 2);
  close(savedErr);
  std::fclose(err);
  ::unsetenv("SDL_AUDIODRIVER");
  SDL_Quit();
  // The skip leaves the function at once, so it has to come after the stream, the environment and
  // SDL are restored.
  if (open) GTEST_SKIP() << "the ALSA driver opened a device";
  std::ifstream in(errFile);
  std::stringstream printed;
  printed << in.rdbuf();
  // Nothing from the sound library itself; the backend's own line once.
  EXPECT_EQ(printed.str(), "");
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace engine::testing_resources
