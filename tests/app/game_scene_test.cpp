// The game scene: its children, forwarding (also with the layers gone), the bars, the singleton's
// release and what the scene's destruction removes from the caches; the free-gold offer.
#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "field/GameMainLayer.h"
#include "field/Net.h"
#include "hud/FreeGoldLayer.h"
#include "hud/GameBottomLayer.h"
#include "hud/GameTopLayer.h"
#include "record/GameData.h"
#include "tasks/TaskLayer.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using shelltest::ShellTest;

// Twenty frames make a second; the step counts in the timing tests below are worked out from this
// value.
constexpr float kDt = 0.05f;

class GameSceneTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    harness->setDefaultDt(kDt);
  }
};

// A game scene whose layers are already gone, as during tear-down.
class BareGameScene : public GameScene {
 public:
  // Runs the normal init first and drops the layers afterwards, so the scene is fully set up apart
  // from them. The caller gets an autoreleased scene, or null when init fails.
  static BareGameScene* create() {
    auto* scene = new BareGameScene();
    if (!scene->init()) {
      delete scene;
      return nullptr;
    }
    scene->releaseLayers();
    scene->autorelease();
    return scene;
  }
};

// Builds the scene once with the offer wall refused and once with it allowed. The shared scene is
// released in each round, because otherwise shareScene() would return the one built under the
// previous setting. The single banner call expected at the end covers the release as well as the
// build.
TEST_F(GameSceneTest, FourLayersInOrderPlusTheFreeGoldOfferWhenTheHostAllowsIt) {
  for (bool wallAd : {false, true}) {
    host.wallAd = wallAd;
    host.bannerCalls.clear();
    GameScene::releaseScene();
    GameScene* scene = GameScene::shareScene();
    ASSERT_NE(scene, nullptr);
    const auto& children = scene->getChildren();
    ASSERT_EQ(children.size(), wallAd ? 5u : 4u);
    EXPECT_EQ(children.at(0), scene->getMainLayer());
    EXPECT_EQ(children.at(1), scene->getBottomLayer());
    EXPECT_EQ(children.at(2), scene->getTaskLayer());
    EXPECT_EQ(children.at(3), scene->getTopLayer());
    for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children.at(i)->getZOrder(), 0);
    if (wallAd) {
      EXPECT_NE(dynamic_cast<FreeGoldLayer*>(children.at(4)), nullptr);
    }
    EXPECT_EQ(host.bannerCalls, std::vector<bool>{true});
    EXPECT_TRUE(scene->isBarShown());
  }
}

TEST_F(GameSceneTest, TheSingletonIsKeptUntilReleasedThenBuiltAfresh) {
  GameScene* first = GameScene::shareScene();
  EXPECT_EQ(GameScene::shareScene(), first);
  harness->step(3, kDt);  // the release pool drains: the singleton's own reference keeps it
  EXPECT_EQ(GameScene::shareScene(), first);
  // This extra reference keeps the old scene alive past releaseScene(), so its count can be read
  // and its address cannot be reused by the second scene. A count of 1 then means that the
  // singleton let go of its own reference.
  first->retain();
  GameScene::releaseScene();
  EXPECT_FALSE(GameScene::hasSharedScene());
  EXPECT_EQ(first->getReferenceCount(), 1u);
  GameScene* second = GameScene::shareScene();
  EXPECT_NE(second, first);
  EXPECT_NE(second->getMainLayer(), first->getMainLayer());
  first->release();
}

// Weapons 0 and 2 are marked as owned, 1 and 3 are not, yet the sheets of all four are loaded.
// Only those of 0 and 2 may go, so the clean-up has to follow the record and not what happens to
// be in the caches. The sheets birds_0 to birds_2 go together although mapIndex is 2.
TEST_F(GameSceneTest, DestructionRemovesTheGamesTexturesAndSheets) {
  GameData* record = GameData::shareData();
  record->weaponState[0] = 1;
  record->weaponState[1] = 0;
  record->weaponState[2] = 1;
  record->weaponState[3] = 0;
  record->mapIndex = 2;
  const std::vector<std::string> removed = {"birds_0",  "birds_1", "birds_2", "weapon_0",
                                            "weapon_2", "game_ui", "game_ui2"};
  const std::vector<std::string> kept = {"weapon_1", "weapon_3", "menu"};
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::instance();
  engine::TextureCache* textures = engine::TextureCache::instance();
  // Registers a one-frame sheet for each base name and loads both the sheet and its texture. The
  // ASSERT macros return from this lambda alone, not from the test.
  auto loadAll = [&](const std::vector<std::string>& bases) {
    for (const std::string& base : bases) {
      addFile(base + ".plist", shelltest::sheetXml({base + "_frame.png"}));
      ASSERT_TRUE(frames->addSheet(base + ".plist"));
      ASSERT_NE(textures->addImage(base + ".png"), nullptr);
    }
  };
  loadAll(removed);
  loadAll(kept);
  ASSERT_NE(textures->addImage("game_bottom_bar.png"), nullptr);
  ASSERT_NE(textures->addImage("game_bg.png"), nullptr);

  // Shows the game and then replaces it with an empty scene. Leaving the screen must not clear the
  // caches; that waits until the singleton's reference is dropped below.
  harness->runScene(GameScene::shareScene());
  harness->runScene(engine::Scene::create());
  harness->step(1, kDt);
  // Still alive: the singleton holds it.
  EXPECT_TRUE(frames->isSheetLoaded("birds_0.plist"));
  GameScene::releaseScene();
  harness->step(1, kDt);

  for (const std::string& base : removed) {
    EXPECT_FALSE(frames->isSheetLoaded(base + ".plist")) << base;
    EXPECT_EQ(textures->getTextureForKey(base + ".png"), nullptr) << base;
  }
  for (const std::string& base : kept) {
    EXPECT_TRUE(frames->isSheetLoaded(base + ".plist")) << base;
    EXPECT_NE(textures->getTextureForKey(base + ".png"), nullptr) << base;
  }
  EXPECT_EQ(textures->getTextureForKey("game_bottom_bar.png"), nullptr);
  EXPECT_EQ(textures->getTextureForKey("game_bg.png"), nullptr);
}

TEST_F(GameSceneTest, EveryMapHasTheSameBackground) {
  for (int map = 0; map < GameScene::kMapCount; ++map)
    EXPECT_STREQ(GameScene::mapBackgroundTexture(map), "game_bg.png");
  // An index just past the last map or below zero gives null, not a default picture.
  EXPECT_EQ(GameScene::mapBackgroundTexture(3), nullptr);
  EXPECT_EQ(GameScene::mapBackgroundTexture(-1), nullptr);
}

TEST_F(GameSceneTest, ForwardingWithoutLayersDoesNothing) {
  BareGameScene* scene = BareGameScene::create();
  ASSERT_NE(scene, nullptr);
  harness->runScene(scene);
  // With its layers present addAnEgg() raises this count by one, as the next test shows, so an
  // unchanged value proves that the call went nowhere.
  const int eggs = GameData::shareData()->eggCount;
  const engine::Vec2 p(400, 240);
  scene->addBullet(0, 0, 400, 48, 0, 0);
  scene->addNet(0, 3, 400, 240, 0);
  scene->addNetByCount(3);
  scene->addFlyCoin(10, p);
  scene->addAEffect(1, p);
  scene->addLight(p, 0);
  scene->addFlyEgg(p);
  scene->addAnEgg();
  scene->setOnceSuperWeapon();
  scene->setWeaponBackAfterPowerRelease();
  scene->setSmallHeadVisible(true);
  scene->hindBar();
  // The shown flag belongs to the scene itself and changes even though there are no bars to move.
  EXPECT_FALSE(scene->isBarShown());
  scene->showBar();
  EXPECT_TRUE(scene->isBarShown());
  // A second of frames lets anything the calls might have scheduled run while the layers are
  // missing.
  harness->runFor(1.0f, kDt);
  EXPECT_EQ(GameData::shareData()->eggCount, eggs);
}

TEST_F(GameSceneTest, ForwardingReachesTheLayerThatHandlesIt) {
  GameScene* scene = GameScene::shareScene();
  harness->runScene(scene);
  const int eggs = GameData::shareData()->eggCount;
  scene->addAnEgg();
  EXPECT_EQ(GameData::shareData()->eggCount, eggs + 1);
  scene->setSmallHeadVisible(true);
  EXPECT_TRUE(scene->getTaskLayer()->isSmallHeadVisible());
  scene->setSmallHeadVisible(false);
  EXPECT_FALSE(scene->getTaskLayer()->isSmallHeadVisible());
  scene->setOnceSuperWeapon();
  EXPECT_TRUE(scene->getBottomLayer()->isSuperShotLoaded());
  scene->setWeaponBackAfterPowerRelease();
  harness->step(39, kDt);  // 1.95 s
  EXPECT_TRUE(scene->getBottomLayer()->isSuperShotLoaded());
  // Two more frames reach 2.05 s, so the check holds whether the weapon returns on the 2.00 s
  // frame or on the one after it.
  harness->step(2, kDt);
  EXPECT_FALSE(scene->getBottomLayer()->isSuperShotLoaded());
}

TEST_F(GameSceneTest, ANetBurstOfThreeOpensKindZeroLevelThreeNetsATenthOfASecondApart) {
  GameScene* scene = GameScene::shareScene();
  harness->runScene(scene);
  // Nets that are already in the list are skipped by starting the check at this index.
  const size_t before = scene->getMainLayer()->getNetList().size();
  scene->addNetByCount(3);
  auto& nets = scene->getMainLayer()->getNetList();
  // All three nets are in the list at once; it is their opening that is staggered, as the sound
  // counts show: one at 0 s, still one at 0.05 s, two at 0.10 s and three at 0.20 s.
  ASSERT_EQ(nets.size(), before + 3);
  for (size_t i = before; i < nets.size(); ++i) EXPECT_FLOAT_EQ(nets.at(i)->getPower(), Net::powerOf(0, 3));
  // Each net opens with the hit sound: the first at once, then one every 0.1 s.
  const char* hit = "effect_hit_1.mp3";
  EXPECT_EQ(audio.countEffects(hit), 1);
  harness->step(1, kDt);
  EXPECT_EQ(audio.countEffects(hit), 1);
  harness->step(1, kDt);
  EXPECT_EQ(audio.countEffects(hit), 2);
  harness->step(2, kDt);
  EXPECT_EQ(audio.countEffects(hit), 3);
}

TEST_F(GameSceneTest, HidingTwiceThenShowingOnceEndsWithTheBarsOnScreen) {
  GameScene* scene = GameScene::shareScene();
  harness->runScene(scene);
  harness->runFor(0.6f, kDt);  // the top bar's slide into view
  GameTopLayer* top = scene->getTopLayer();
  GameBottomLayer* bottom = scene->getBottomLayer();
  TaskLayer* task = scene->getTaskLayer();
  EXPECT_EQ(top->getPosition(), engine::Vec2(0, 0));

  scene->hindBar();
  // The second call must not add another slide: the top bar has to end at 120, not 240, and a
  // single showBar() has to bring everything back to the origin.
  scene->hindBar();
  EXPECT_FALSE(scene->isBarShown());
  harness->runFor(0.6f, kDt);
  EXPECT_FLOAT_EQ(top->getPositionY(), 120.0f);
  EXPECT_FLOAT_EQ(bottom->getPositionY(), -120.0f);
  EXPECT_FLOAT_EQ(task->getPositionX(), -320.0f);

  scene->showBar();
  EXPECT_TRUE(scene->isBarShown());
  harness->runFor(0.6f, kDt);
  EXPECT_EQ(top->getPosition(), engine::Vec2(0, 0));
  EXPECT_EQ(bottom->getPosition(), engine::Vec2(0, 0));
  EXPECT_EQ(task->getPosition(), engine::Vec2(0, 0));
  scene->showBar();  // already shown: nothing starts
  EXPECT_EQ(top->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(bottom->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(task->getNumberOfRunningActions(), 0u);
}

TEST_F(GameSceneTest, TheFreeGoldOfferShowsAtTwoHundredAndHidesAboveAThousand) {
  host.wallAd = true;
  GameData* record = GameData::shareData();
  // The steps below are relative changes, so their results depend on this starting amount.
  ASSERT_EQ(static_cast<unsigned>(record->money), 300u);
  engine::Scene* scene = engine::Scene::create();
  harness->runScene(scene);
  FreeGoldLayer* offer = FreeGoldLayer::create();
  ASSERT_NE(offer, nullptr);
  EXPECT_FALSE(offer->isVisible());  // 300 gold: hidden from the start
  scene->addChild(offer);
  EXPECT_FALSE(offer->isVisible());

  struct Step {
    int change;
    bool visible;
  };
  // The gold runs 200, 1000, 1001, 201, 200. The offer appears at 200 and disappears above 1000;
  // in between it keeps its state, which is why it is visible at 1000 but hidden at 201.
  const Step steps[] = {{-100, true}, {+800, true}, {+1, false}, {-800, false}, {-1, true}};
  for (const Step& s : steps) {
    if (s.change < 0) {
      ASSERT_TRUE(record->reduceMoney(-s.change));
    } else {
      record->addMoney(s.change);
    }
    EXPECT_EQ(offer->isVisible(), s.visible) << static_cast<unsigned>(record->money);
  }
  // The host stops allowing the offer wall: the visibility stays as it is.
  host.wallAd = false;
  // This makes 5200 gold, which would hide the offer if the host still allowed the wall.
  record->addMoney(5000);
  EXPECT_TRUE(offer->isVisible());

  // The callback asks the host for the wall even while wallAd is false.
  offer->freeGoldCallback(nullptr);
  EXPECT_EQ(host.voidCalls, std::vector<std::string>{"showWallAd"});
  offer->removeFromParentAndCleanup(true);
}

}  // namespace
