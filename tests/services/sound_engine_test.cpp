// The sound engine: the file tables, the stored volumes, silence at sound volume 0, and the rule
// that keeps the menu and map tracks from restarting.
#include <gtest/gtest.h>

#include "engine/platform/Settings.h"
#include "services/SoundEngine.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using Call = engine::RecordingAudioBackend::Call;
using shelltest::ShellTest;

// Gives each test the shared settings store and a restart built from it. The order in restart()
// matters: the old engine goes first, then the store drops what was only in memory, and the new
// engine reads what is left. A value that saveConfig() never wrote therefore does not survive.
// Replace any SoundEngine pointer taken earlier with the returned one.
class SoundEngineTest : public ShellTest {
 protected:
  engine::Settings* store() { return engine::Settings::instance(); }
  // Simulates a restart: the store is read back from its file and the engine built again.
  SoundEngine* restart() {
    SoundEngine::purgeSharedEngine();
    store()->reload();
    return SoundEngine::sharedEngine();
  }
};

TEST_F(SoundEngineTest, EveryEffectHasItsFile) {
  // The names follow no pattern: .mp3 and .wav are mixed and some carry a number, so each file is
  // spelled out and cannot be derived from the enum.
  const std::pair<SoundEffect, const char*> table[] = {
      {EFFECT_BUTTON_IN, "effect_button_in.mp3"},
      {EFFECT_BUTTON_OUT, "effect_button_out.wav"},
      {EFFECT_CAMERA, "effect_camera.wav"},
      {EFFECT_FIRE, "effect_fire_2.mp3"},
      {EFFECT_GETTING_COIN, "effect_gettingcoin.mp3"},
      {EFFECT_HIT, "effect_hit_1.mp3"},
      {EFFECT_CATCH, "effect_catch.mp3"},
      {EFFECT_LEVEL_UP, "effect_levelup.mp3"},
      {EFFECT_EGG, "effect_egg.wav"},
      {EFFECT_ACHIEVEMENT, "effect_achievement.wav"},
      {EFFECT_NO_BULLET, "effect_no_bullet.wav"},
      {EFFECT_FIREBALL, "effect_fireball.wav"},
      {EFFECT_LASER, "effect_laser.wav"},
      {EFFECT_POWER_UP, "effect_powerup.wav"},
      {EFFECT_ICEBALL, "effect_iceball.mp3"},
  };
  SoundEngine* sound = SoundEngine::sharedEngine();
  for (const auto& [effect, file] : table) {
    // Emptied on every round, so the one entry expected at index 0 belongs to this effect and not
    // to the one before.
    audio.clearEvents();
    sound->playEffectSound(effect);
    ASSERT_EQ(audio.getEffectsPlayed().size(), 1u) << file;
    EXPECT_EQ(audio.getEffectsPlayed()[0], file);
    EXPECT_FALSE(audio.eventsOf(Call::PlayEffect)[0].loop);
  }
  // Pins the last effect at 15, which makes 0 and 16 the nearest values outside the table. Both
  // must give null and not a neighbour's file.
  EXPECT_EQ(static_cast<int>(EFFECT_ICEBALL), 15);
  EXPECT_EQ(SoundEngine::effectFile(static_cast<SoundEffect>(0)), nullptr);
  EXPECT_EQ(SoundEngine::effectFile(static_cast<SoundEffect>(16)), nullptr);
}

TEST_F(SoundEngineTest, EveryTrackHasItsFile) {
  EXPECT_STREQ(SoundEngine::musicFile(BGM_MENU), "bgm_menu_0.mp3");
  // The table names an .m4a for map 0, while playMapBg() starts bgm_map_0.mp3, as the tests below
  // expect. The two names are pinned separately, so changing one does not change the other.
  EXPECT_STREQ(SoundEngine::musicFile(BGM_MAP_0), "bgm_map_0.m4a");
  EXPECT_STREQ(SoundEngine::musicFile(BGM_MAP_1), "bgm_map_1.mp3");
  EXPECT_STREQ(SoundEngine::musicFile(BGM_MAP_2), "bgm_map_2.mp3");
  EXPECT_EQ(SoundEngine::musicFile(static_cast<BGMusic>(5)), nullptr);
}

TEST_F(SoundEngineTest, FirstStartStoresTheMarkerAndFullVolumes) {
  // The missing marker is what makes this a first start, so it is checked before the engine is
  // built, because building it writes the marker.
  ASSERT_FALSE(store()->hasKey("isHaveSaveFileXml_zimbrook"));
  SoundEngine* sound = SoundEngine::sharedEngine();
  EXPECT_FLOAT_EQ(sound->musicVolume, 100.0f);
  EXPECT_FLOAT_EQ(sound->soundVolume, 100.0f);
  EXPECT_EQ(sound->currentMusic, -1);
  // Written to the file, not only to memory.
  store()->reload();
  // The fallbacks, false and -1, differ from the expected values, so a key that was never written
  // cannot pass as stored.
  EXPECT_TRUE(store()->getBoolForKey("isHaveSaveFileXml_zimbrook", false));
  EXPECT_FLOAT_EQ(store()->getFloatForKey("musicValue", -1), 100.0f);
  EXPECT_FLOAT_EQ(store()->getFloatForKey("soundValue", -1), 100.0f);
  // The engine counts volumes from 0 to 100 and the backend from 0 to 1, so 100 arrives as 1.0.
  EXPECT_FLOAT_EQ(audio.getMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
}

TEST_F(SoundEngineTest, StoredVolumesAreReadAndAppliedOnTheNextStart) {
  SoundEngine* sound = SoundEngine::sharedEngine();
  // Setting the fields alone stores nothing; saveConfig() does that. After the restart 40 reaches
  // the backend as 0.4 and 25.5 as 0.255.
  sound->musicVolume = 40;
  sound->soundVolume = 25.5f;
  sound->saveConfig();
  sound = restart();
  EXPECT_FLOAT_EQ(sound->musicVolume, 40.0f);
  EXPECT_FLOAT_EQ(sound->soundVolume, 25.5f);
  EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0.4f);
  EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.255f);
}

TEST_F(SoundEngineTest, DamagedStoredVolumesAreBroughtBackIntoRange) {
  struct Case {
    const char* stored;
    float volume;
  };
  // Numbers outside 0 to 100 go to the nearer end: 250 becomes 100 and -3 becomes 0. Text that
  // gives no usable number means full volume, not silence, and 55.5 passes unchanged.
  const Case cases[] = {{"250", 100}, {"-3", 0}, {"nan", 100}, {"not a number", 100}, {"55.5", 55.5f}};
  for (const Case& c : cases) {
    SoundEngine::purgeSharedEngine();
    engine::Settings::instance()->reset();
    engine::Settings::instance()->setFolder(tempFolder + "/");
    // Without the marker the engine would take this for a first start and store full volumes over
    // the damaged ones.
    store()->setBoolForKey("isHaveSaveFileXml_zimbrook", true);
    store()->setStringForKey("musicValue", c.stored);
    store()->setStringForKey("soundValue", c.stored);
    SoundEngine* sound = SoundEngine::sharedEngine();
    EXPECT_FLOAT_EQ(sound->musicVolume, c.volume) << c.stored;
    EXPECT_FLOAT_EQ(sound->soundVolume, c.volume) << c.stored;
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), c.volume / 100) << c.stored;
  }
}

TEST_F(SoundEngineTest, AtSoundVolumeZeroNoEffectStartsButMusicPlays) {
  SoundEngine* sound = SoundEngine::sharedEngine();
  sound->soundVolume = 0;
  sound->saveConfig();
  audio.clearEvents();
  for (SoundEffect e : {EFFECT_BUTTON_IN, EFFECT_CATCH, EFFECT_ICEBALL}) sound->playEffectSound(e);
  EXPECT_TRUE(audio.getEffectsPlayed().empty());
  // Music depends on musicVolume alone, which is still 100 here, so the track starts at 1.0
  // although effects are silent.
  sound->playBackgroundSound(BGM_MENU);
  EXPECT_EQ(audio.getCurrentMusic(), "bgm_menu_0.mp3");
  EXPECT_FLOAT_EQ(audio.getMusicVolume(), 1.0f);
  // A stored 0 silences effects after a restart too.
  sound = restart();
  audio.clearEvents();
  sound->playEffectSound(EFFECT_BUTTON_IN);
  EXPECT_TRUE(audio.getEffectsPlayed().empty());
}

TEST_F(SoundEngineTest, MusicAtZeroKeepsRunningAndComesBackWithoutRestart) {
  SoundEngine* sound = SoundEngine::sharedEngine();
  sound->playBackgroundSound(BGM_MENU);
  // The track is already on, so any start or stop recorded from here would come from the volume
  // changes.
  audio.clearEvents();
  sound->musicVolume = 0;
  sound->saveConfig();
  store()->reload();
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_FLOAT_EQ(store()->getFloatForKey("musicValue", -1), 0.0f);
  EXPECT_EQ(audio.getCurrentMusic(), "bgm_menu_0.mp3");
  EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0.0f);
  sound->musicVolume = 70;
  sound->saveConfig();
  EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0.7f);
  // Going from 100 to 0 to 70 changes only the backend's volume; the track is neither stopped nor
  // started again.
  EXPECT_TRUE(audio.eventsOf(Call::PlayMusic).empty());
  EXPECT_TRUE(audio.eventsOf(Call::StopMusic).empty());
}

TEST_F(SoundEngineTest, MenuGameMenuRestartsTheMenuTrackButNotTwiceInARow) {
  SoundEngine* sound = SoundEngine::sharedEngine();
  // Five calls give three starts: the menu starts, its repeat is skipped, the map track starts,
  // its repeat is skipped although the map number differs, and the menu starts again.
  sound->playBackgroundSound(BGM_MENU);
  sound->playBackgroundSound(BGM_MENU);  // re-entering the same place: no restart
  sound->playMapBg(2);
  sound->playMapBg(0);  // the map track is already on
  sound->playBackgroundSound(BGM_MENU);
  const auto plays = audio.eventsOf(Call::PlayMusic);
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0].file, "bgm_menu_0.mp3");
  EXPECT_EQ(plays[1].file, "bgm_map_0.mp3");
  EXPECT_EQ(plays[2].file, "bgm_menu_0.mp3");
  for (const auto& p : plays) EXPECT_TRUE(p.loop);
  EXPECT_EQ(sound->currentMusic, BGM_MENU);
}

TEST_F(SoundEngineTest, EveryMapPlaysTheSameTrack) {
  for (int map : {0, 1, 2, 7}) {
    SoundEngine* sound = SoundEngine::sharedEngine();
    // Moves currentMusic off -1 in every round. Without it playMapBg() would take the map track as
    // already on and start nothing.
    sound->playBackgroundSound(BGM_MENU);
    sound->playMapBg(map);
    EXPECT_EQ(audio.getCurrentMusic(), "bgm_map_0.mp3") << map;
    EXPECT_EQ(sound->currentMusic, -1);
  }
}

TEST_F(SoundEngineTest, TheMapTrackDoesNotStartWhileNothingWasPlaying) {
  // currentMusic starts at -1, the value that means "the map track plays".
  SoundEngine::sharedEngine()->playMapBg(0);
  EXPECT_TRUE(audio.eventsOf(Call::PlayMusic).empty());
}

}  // namespace
