// The pause panel in the running game scene: opened by the pause button and the Back key, its
// layout, the volume sliders on the sound engine and the settings store, continue, close, back to
// the menu, and everything ignored while it closes.
#include <gtest/gtest.h>

#include "BottomFixture.h"
#include "app/GameScene.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "field/GameMainLayer.h"
#include "hud/GameBottomLayer.h"
#include "hud/PauseLayer.h"
#include "services/SoundEngine.h"
#include "tests/support/GameWorld.h"
#include "ui/VTControlSlider.h"

namespace pausetest {
namespace {

using bottomtest::kField;
using bottomtest::kPauseButton;

// Stand-in sizes: the panel 480 x 320, its row buttons 150 x 60, the slider track and filled
// part 200 x 20, the thumb 30 x 30.
constexpr float kPanelW = 480, kPanelH = 320;
// The layout tests work out their numbers from these sizes: the centres of the two row buttons lie
// 150 + 0.1 x 480 = 198 points apart, and a word picture centred on its button sits at (75, 30).
// SetUp registers frames of the same sizes, so the two have to change together.
constexpr float kRowButtonW = 150, kRowButtonH = 60;
// With a range of 0 to 100, one percent is 2 points of track before the panel's own scale is
// applied.
constexpr int kTrackW = 200;
// Continue plays the first sound and the close button the second, so counting by file name tells
// which of them was pressed.
constexpr const char* kButtonIn = "effect_button_in.mp3";
constexpr const char* kButtonOut = "effect_button_out.wav";

// The order of the checks matters. The names slide_bar.png and slide_bar_bg.png contain "slide"
// too, so the longer part has to be matched first, or the track would get the 30 x 30 thumb
// picture and lose its 200-point width. A name that matches nothing still gets a 4 x 4 picture, so
// its load does not fail.
engine::Texture* pictureStandIn(const std::string& file) {
  if (file.find("slide_bar") != std::string::npos) return vttest::blankTexture(kTrackW, 20);
  if (file.find("slide") != std::string::npos) return vttest::blankTexture(30, 30);
  if (file.find("gold_num") != std::string::npos || file.find("_num") != std::string::npos)
    return vttest::blankTexture(bottomtest::kDigitsW, bottomtest::kDigitsH);
  return vttest::blankTexture(4, 4);
}

// Drives the panel through the running game, with touches and the Back key where it can. A
// PauseLayer pointer kept by a test is good until the closing animation has run out. After that
// the tests ask panel() again, which gives null once the scene has let the panel go.
class PausePanelTest : public bottomtest::BottomTest {
 protected:
  // The base set-up runs first, so the hook installed here is the one in force when a test calls
  // startGame() and opens the panel.
  void SetUp() override {
    BottomTest::SetUp();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::instance();
    frames->addSpriteFrame(vttest::blankFrame(engine::Size(kPanelW, kPanelH)), "pause_panel.png");
    frames->addSpriteFrame(vttest::blankFrame(engine::Size(kRowButtonW, kRowButtonH)), "pause_btn_nor.png");
    frames->addSpriteFrame(vttest::blankFrame(engine::Size(kRowButtonW, kRowButtonH)), "pause_btn_dow.png");
    engine::TextureCache::instance()->setMissingTextureHook(pictureStandIn);
  }

  // Searches the running scene on each call instead of caching, so the answer follows the panel
  // being added and removed. It is null with no running scene, with no child under the tag, and
  // with a child of another type, since dynamic_cast passes a null pointer through.
  PauseLayer* panel() const {
    engine::Scene* running = engine::Director::instance()->getRunningScene();
    return running ? dynamic_cast<PauseLayer*>(running->getChildByTag(GameBottomLayer::kPanelTag)) : nullptr;
  }
  // Pause button, then the pop-in runs out.
  PauseLayer* openPanel() {
    // The panel starts at scale 0, where its buttons and sliders have no extent on the screen, so
    // a tap aimed with onScreen() needs the pop-in to be over. The result is null if the panel did
    // not open, which is why callers assert on it first.
    harness->tap(kPauseButton);
    run(0.6f);
    return panel();
  }
  // Goes through the transforms of the parents, so the open panel's scale of 1.1 is included: a
  // button 99 points from the middle of its menu appears 108.9 points from it on the screen.
  static engine::Vec2 onScreen(const engine::Node* node) { return node->convertToWorldSpaceAR(engine::Vec2(0, 0)); }
  // Grabs the slider's thumb and drags it to the screen's x.
  void drag(VTControlSlider* slider, float toX) {
    // Read before the touch begins, because the thumb moves with the drag. Keeping its y makes the
    // move purely horizontal. An x beyond the end of the track is allowed: the value stops at the
    // end of its range, so 0 on the screen gives volume 0.
    const engine::Vec2 thumb = onScreen(slider->getThumbSprite());
    harness->touchDown(thumb);
    harness->touchMove(toX, thumb.y);
    harness->touchUp(toX, thumb.y);
  }
  SoundEngine* sound() const { return SoundEngine::sharedEngine(); }
};

TEST_F(PausePanelTest, ThePauseButtonOpensThePanelAboveTheGame) {
  startGame();
  PauseLayer* p = openPanel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getParent(), scene);
  EXPECT_EQ(p->getZOrder(), 1);
  EXPECT_FALSE(scene->isBarShown());
  EXPECT_EQ(p->getButtonCount(), 2);
  EXPECT_EQ(host.count("showFullScreenAd"), 1);
  // The opener's word pictures, in their English form, centred on the buttons.
  const char* words[] = {"bstr_menu_en.png", "bstr_continue_en.png"};
  // Index 0 is the menu button and index 1 is continue; the other tests rely on this order when
  // they tap getButton(0) or getButton(1).
  for (int i = 0; i < 2; ++i) {
    engine::MenuItem* button = p->getButton(i);
    ASSERT_NE(button, nullptr);
    auto* word = dynamic_cast<engine::Sprite*>(button->getChildByTag(PauseLayer::kWordTag));
    ASSERT_NE(word, nullptr) << i;
    EXPECT_TRUE(word->isFrameDisplayed(engine::SpriteFrameCache::instance()->getSpriteFrame(words[i])));
    EXPECT_EQ(word->getPosition(), engine::Vec2(kRowButtonW / 2, kRowButtonH / 2));
  }
}

TEST_F(PausePanelTest, ThePanelIsLaidOutOnItsPicture) {
  startGame();
  PauseLayer* p = openPanel();
  ASSERT_NE(p, nullptr);
  engine::Sprite* picture = p->getPanelPicture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->getPosition(), engine::Vec2(400, 240));
  ASSERT_NE(p->getMusicSlider(), nullptr);
  ASSERT_NE(p->getSoundSlider(), nullptr);
  // Expected places are fractions of the picture's size, for example the music slider at (0.6 x
  // 480, 0.7 x 320) = (288, 224). For the row, half of 150 + 48 puts the buttons at -99 and +99
  // around the menu's origin.
  const struct {
    const engine::Node* node;
    engine::Vec2 at;  // in the panel picture, or in the button menu for its items
  } places[] = {
      {p->getMusicSlider(), {0.6f * kPanelW, 0.7f * kPanelH}},
      {p->getSoundSlider(), {0.6f * kPanelW, 0.49f * kPanelH}},
      {p->getButtonMenu(), {0.5f * kPanelW, 0.25f * kPanelH}},
      // Neighbours 0.1 pw apart, the row centred on the menu.
      {p->getButton(0), {-(kRowButtonW + 0.1f * kPanelW) / 2, 0}},
      {p->getButton(1), {(kRowButtonW + 0.1f * kPanelW) / 2, 0}},
      {p->getCloseButton(), {0.4f * kPanelW, 0.64f * kPanelH}},
  };
  for (const auto& place : places) {
    ASSERT_NE(place.node, nullptr);
    EXPECT_NEAR(place.node->getPosition().x, place.at.x, 1e-3);
    EXPECT_NEAR(place.node->getPosition().y, place.at.y, 1e-3);
  }
  EXPECT_EQ(p->getButton(0)->getTag(), PauseLayer::kButton0Tag);
  EXPECT_EQ(p->getButton(1)->getTag(), PauseLayer::kButton1Tag);
  EXPECT_FLOAT_EQ(p->getMusicSlider()->getMaximumValue(), 100);
}

TEST_F(PausePanelTest, ItPopsInToSlightlyMoreThanItsSizeAndStaysThere) {
  startGame();
  harness->tap(kPauseButton);
  ASSERT_NE(panel(), nullptr);
  // Checked before any frame has run, so this is the start value of the pop-in. The later two
  // checks show that it ends at kOpenScale and does not settle back to 1.
  EXPECT_FLOAT_EQ(panel()->getScale(), 0.0f);
  harness->step(30);
  EXPECT_FLOAT_EQ(panel()->getScale(), PauseLayer::kOpenScale);
  run(2.0f);
  EXPECT_FLOAT_EQ(panel()->getScale(), PauseLayer::kOpenScale);
}

// At scale 1.1 the picture covers 528 x 352 points, so the corner points (30, 450) and (780, 20)
// fall outside it: the panel has to hold back touches beside its picture as well. A touch that got
// through would show as spent gold, a new bullet, an open weapon panel or a second advert.
TEST_F(PausePanelTest, WhileItIsOpenTheFieldAndTheBarGetNoTouch) {
  startGame();
  ASSERT_NE(openPanel(), nullptr);
  const unsigned before = gold();
  const size_t bullets = field()->getBulletList().size();
  const engine::Vec2 points[] = {kField, {30, 450}, {780, 20}, kPauseButton, bottomtest::kCannon};
  for (const engine::Vec2& p : points) harness->tap(p);
  EXPECT_EQ(gold(), before);
  EXPECT_EQ(field()->getBulletList().size(), bullets);
  EXPECT_FALSE(bar()->isWeaponPanelOpen());
  EXPECT_EQ(host.count("showFullScreenAd"), 1);
}

TEST_F(PausePanelTest, ContinueClosesThePanelAndBringsTheBarsBack) {
  startGame();
  PauseLayer* p = openPanel();
  ASSERT_NE(p, nullptr);
  const int in = audio.countEffects(kButtonIn);
  harness->tap(onScreen(p->getButton(1)));
  EXPECT_TRUE(p->isQuitting());
  EXPECT_TRUE(scene->isBarShown());
  EXPECT_EQ(audio.countEffects(kButtonIn), in + 1);
  run(0.6f);
  EXPECT_EQ(panel(), nullptr);
  harness->tap(kField);
  // Continue has to give touches back to the field: the tap fires one shot, which costs 1 of the
  // 300 gold.
  EXPECT_EQ(gold(), 299u);  // the game goes on
}

TEST_F(PausePanelTest, TheCloseButtonClosesThePanelWithItsOwnSound) {
  startGame();
  PauseLayer* p = openPanel();
  ASSERT_NE(p, nullptr);
  harness->tap(onScreen(p->getCloseButton()));
  EXPECT_EQ(audio.countEffects(kButtonOut), 1);
  EXPECT_TRUE(scene->isBarShown());
  run(0.6f);
  EXPECT_EQ(panel(), nullptr);
}

TEST_F(PausePanelTest, ASecondBackClosesThePanelAndAThirdWhileItClosesDoesNothing) {
  startGame();
  harness->pressBack();
  PauseLayer* p = panel();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(scene->isBarShown());
  run(0.6f);

  harness->pressBack();
  EXPECT_TRUE(p->isQuitting());
  EXPECT_TRUE(scene->isBarShown());
  // Stops partway through the closing animation, when the panel is still a child of the scene but
  // already quitting. A Back press in this state must neither start a new pause, which would show
  // a second advert, nor hide the bars again.
  run(0.2f);
  harness->pressBack();  // still closing: neither closes again nor pauses anew
  EXPECT_EQ(panel(), p);
  EXPECT_TRUE(scene->isBarShown());
  EXPECT_EQ(host.count("showFullScreenAd"), 1);
  run(0.4f);
  EXPECT_EQ(panel(), nullptr);

  harness->pressBack();  // closed: Back pauses again
  ASSERT_NE(panel(), nullptr);
  EXPECT_FALSE(panel()->isQuitting());
  EXPECT_FALSE(scene->isBarShown());
  EXPECT_EQ(host.count("showFullScreenAd"), 2);
}

TEST_F(PausePanelTest, PressesAndSliderMovesWhileItClosesAreIgnored) {
  startGame();
  PauseLayer* p = openPanel();
  ASSERT_NE(p, nullptr);
  harness->tap(onScreen(p->getButton(1)));
  ASSERT_TRUE(p->isQuitting());
  const int in = audio.countEffects(kButtonIn);
  // The handlers are called directly, so this checks their own guard and not just that touches are
  // blocked. The sliders are set by value for the same reason: their change must not reach the
  // sound engine once the panel is quitting. All of this has to happen before the run below, while
  // the panel still exists.
  p->onBtn1Callback(nullptr);  // "menu" would leave the game
  p->onBtn2Callback(nullptr);
  p->onCloseCallback(nullptr);
  p->getMusicSlider()->setValue(10);
  p->getSoundSlider()->setValue(20);
  EXPECT_EQ(audio.countEffects(kButtonIn), in);
  EXPECT_EQ(audio.countEffects(kButtonOut), 0);
  EXPECT_FLOAT_EQ(sound()->musicVolume, 100);
  EXPECT_FLOAT_EQ(sound()->soundVolume, 100);
  run(0.6f);
  EXPECT_EQ(engine::Director::instance()->getRunningScene(), scene);
}

TEST_F(PausePanelTest, MenuLeavesTheGame) {
  startGame();
  PauseLayer* p = openPanel();
  ASSERT_NE(p, nullptr);
  harness->tap(onScreen(p->getButton(0)));
  EXPECT_TRUE(p->isQuitting());
  harness->step(2);
  engine::Scene* running = engine::Director::instance()->getRunningScene();
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(dynamic_cast<GameScene*>(running), nullptr);
  EXPECT_FALSE(GameScene::hasSharedScene());
  // The game scene is gone after the switch, so the fixture's pointer is cleared to keep later
  // code from using it.
  scene = nullptr;
  run(1.0f);
}

TEST_F(PausePanelTest, MusicDraggedToZeroIsSilentAtOnceStoredAndShownNextTime) {
  startGame();
  PauseLayer* p = openPanel();
  ASSERT_NE(p, nullptr);
  VTControlSlider* music = p->getMusicSlider();
  EXPECT_FLOAT_EQ(music->getValue(), 100);  // the sound engine's volume
  drag(music, 0);
  EXPECT_FLOAT_EQ(music->getValue(), 0);
  EXPECT_FLOAT_EQ(sound()->musicVolume, 0);
  EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0);
  // The default of -1 tells a stored 0 from a missing key; with a default of 0 the check would
  // pass even if nothing had been written.
  EXPECT_FLOAT_EQ(engine::Settings::instance()->getFloatForKey(SoundEngine::kMusicKey, -1), 0);
  EXPECT_FLOAT_EQ(sound()->soundVolume, 100);

  harness->tap(onScreen(p->getButton(1)));
  run(0.6f);
  // The store was flushed: a fresh read of the file has the value too.
  engine::Settings::instance()->reload();
  EXPECT_FLOAT_EQ(engine::Settings::instance()->getFloatForKey(SoundEngine::kMusicKey, -1), 0);
  p = openPanel();
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->getMusicSlider()->getValue(), 0);
  // The thumb's x is measured along the track, so 0 is its left end. The reopened panel takes its
  // value from the saved volume, not from the 100 of a fresh start.
  EXPECT_FLOAT_EQ(p->getMusicSlider()->getThumbSprite()->getPositionX(), 0);
}

TEST_F(PausePanelTest, EachMoveOfTheSoundSliderAppliesAndStoresTheVolume) {
  startGame();
  PauseLayer* p = openPanel();
  ASSERT_NE(p, nullptr);
  VTControlSlider* effects = p->getSoundSlider();
  const engine::Vec2 thumb = onScreen(effects->getThumbSprite());
  // The panel is shown at 1.1: a track of 200 points covers 220 on the screen.
  const float perPercent = kTrackW * PauseLayer::kOpenScale / 100.f;
  harness->touchDown(thumb);
  // Offsets count from where the thumb was grabbed, at 100 percent, and do not add up. One percent
  // is 200 x 1.1 / 100 = 2.2 screen points, so 25 means 55 points to the left and volume 75. The
  // entry -30 goes 66 points past the right end and stays at 100.
  const struct { float percentFromRight, volume; } moves[] = {{25, 75}, {50, 50}, {-30, 100}, {100, 0}};
  for (const auto& m : moves) {
    harness->touchMove(thumb.x - m.percentFromRight * perPercent, thumb.y);
    EXPECT_NEAR(sound()->soundVolume, m.volume, 1e-3);
    EXPECT_NEAR(engine::Settings::instance()->getFloatForKey(SoundEngine::kSoundKey, -1), m.volume, 1e-3);
    // The engine and the store hold percent, while the audio backend takes 0 to 1, so 75 arrives
    // as 0.75.
    EXPECT_NEAR(audio.getEffectsVolume(), m.volume / 100, 1e-5);
  }
  harness->touchUp(0, thumb.y);
  EXPECT_FLOAT_EQ(sound()->soundVolume, 0);
  EXPECT_FLOAT_EQ(sound()->musicVolume, 100);
  // Silent effects: the panel's own close sound does not play.
  harness->tap(onScreen(p->getCloseButton()));
  EXPECT_EQ(audio.countEffects(kButtonOut), 0);
  EXPECT_TRUE(scene->isBarShown());
}

TEST_F(PausePanelTest, ClosingDropsTheSliderPicturesFromTheCache) {
  startGame();
  PauseLayer* p = openPanel();
  ASSERT_NE(p, nullptr);
  engine::TextureCache* textures = engine::TextureCache::instance();
  // Shows that the picture was cached while the panel was open; without this, the null results
  // after closing would prove nothing.
  EXPECT_NE(textures->getTextureForKey("slide.png"), nullptr);
  p->onQuit();
  run(0.6f);
  EXPECT_EQ(panel(), nullptr);
  for (const char* file : {"slide.png", "slide_bar.png", "slide_bar_bg.png"})
    EXPECT_EQ(textures->getTextureForKey(file), nullptr) << file;
}

TEST_F(PausePanelTest, WithOneButtonTheRowIsCentred) {
  startGame();
  auto* p = new PauseLayer(1);
  p->autorelease();
  scene->addChild(p, 1, GameBottomLayer::kPanelTag);
  EXPECT_EQ(p->getButtonCount(), 1);
  ASSERT_NE(p->getButton(0), nullptr);
  // With one button there is no neighbour to make room for, so the row's centre is the button's
  // own place.
  EXPECT_EQ(p->getButton(0)->getPosition(), engine::Vec2(0, 0));
  EXPECT_EQ(p->getButton(1), nullptr);
  EXPECT_EQ(p->getButtonMenu()->getChildByTag(PauseLayer::kButton1Tag), nullptr);
  // An index beyond the button count is logged and leaves the panel as it was, which the next
  // press confirms.
  p->setBtnCallback(bar(), ENGINE_SEL_SENDER(GameBottomLayer::onContinue), "bstr_continue.png", 1);
  EXPECT_TRUE(logs.contains("PauseLayer: no button 1"));
  p->onBtn2Callback(nullptr);  // no handler: nothing
  EXPECT_FALSE(p->isQuitting());
}

// No callback is set after create(), so both taps land on live buttons with nothing to call. The
// panel must stay open, and onQuit() then closes it by hand.
TEST_F(PausePanelTest, AButtonWithoutAHandlerDoesNothing) {
  startGame();
  auto* p = PauseLayer::create(2);
  scene->addChild(p, 1, GameBottomLayer::kPanelTag);
  run(0.6f);
  harness->tap(onScreen(p->getButton(0)));
  harness->tap(onScreen(p->getButton(1)));
  EXPECT_FALSE(p->isQuitting());
  EXPECT_EQ(engine::Director::instance()->getRunningScene(), scene);
  p->onQuit();
  run(0.6f);
}

// Without any of its pictures the panel still opens, logs what is missing, and closes.
class PauseWithoutPicturesTest : public bottomtest::BottomTest {};

TEST_F(PauseWithoutPicturesTest, ThePanelStillOpensAndCloses) {
  startGame();
  engine::SpriteFrameCache::instance()->setMissingFrameHook(nullptr);
  engine::TextureCache::instance()->setMissingTextureHook(nullptr);
  harness->tap(kPauseButton);
  run(0.6f);
  engine::Scene* running = engine::Director::instance()->getRunningScene();
  auto* p = dynamic_cast<PauseLayer*>(running->getChildByTag(GameBottomLayer::kPanelTag));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(logs.contains("PauseLayer: missing frame pause_panel.png"));
  EXPECT_TRUE(logs.contains("VTControlSlider: cannot load the picture slide_bar_bg.png"));
  EXPECT_EQ(p->getMusicSlider(), nullptr);
  ASSERT_NE(p->getButton(1), nullptr);
  harness->tap(p->getButton(1)->convertToWorldSpaceAR(engine::Vec2(0, 0)));
  EXPECT_TRUE(scene->isBarShown());
  run(0.6f);
  EXPECT_EQ(running->getChildByTag(GameBottomLayer::kPanelTag), nullptr);
}

}  // namespace
}  // namespace pausetest
