// The free super-weapon shot (power bar full or the one-shot skill), the Back key and the panel
// entry points of the bottom bar.
#include <gtest/gtest.h>

#include "BottomFixture.h"
#include "app/GameScene.h"
#include "arms/SuperWeapon.h"
#include "arms/Weapon.h"
#include "engine/base/RefCounted.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ProgressTimer.h"
#include "field/GameMainLayer.h"
#include "field/Light.h"
#include "hud/GameBottomLayer.h"
#include "record/EncryptData.h"
#include "record/GameData.h"
#include "services/ParticleEffects.h"

namespace bottomtest {
namespace {

// The charge of the super weapon (16 frames of 0.12 s) and the wait before the old cannon returns.
constexpr float kChargeSeconds = 1.92f;
constexpr float kBackSeconds = 2.0f;

class SuperShotTest : public BottomTest {
 protected:
  SuperWeapon* super() const { return dynamic_cast<SuperWeapon*>(bar()->getWeapon()); }
  void fillPower() {
    record()->powerValue = GameBottomLayer::kFullPower;
    record()->dataChange();
  }
  int burstsAtCannon() const {
    int n = 0;
    for (engine::Node* child : bar()->getChildren())
      if (dynamic_cast<ParticleChangeWeapon*>(child) && child->getPosition() == kCannon) ++n;
    return n;
  }
};

TEST_F(SuperShotTest, AFullPowerBarPutsTheFreeSuperShotInPlace) {
  startGame();
  harness->tap(kPlusButton);
  harness->tap(kPlusButton);  // level 2
  const int bursts = burstsAtCannon();
  fillPower();
  EXPECT_EQ(record()->powerValue, 0);
  EXPECT_FLOAT_EQ(bar()->getPowerBar()->getPercentage(), 0.f);
  EXPECT_TRUE(bar()->isSuperShotLoaded());
  EXPECT_EQ(bar()->getWeaponKind(), Weapon::kSuperKind);
  ASSERT_NE(super(), nullptr);
  EXPECT_TRUE(super()->isChangeable());
  EXPECT_EQ(burstsAtCannon(), bursts + 1);
  EXPECT_EQ(bar()->getPreviousWeaponKind(), 0);
  EXPECT_EQ(bar()->getPreviousWeaponLevel(), 2);

  // The shot is free; 2 s after the beam the previous cannon comes back at its level.
  const unsigned money = gold();
  advanceMs(3000);
  harness->tap(kField);
  EXPECT_EQ(gold(), money);
  run(kChargeSeconds + 0.05f);
  EXPECT_EQ(field()->getLightList().size(), 1u);
  EXPECT_TRUE(bar()->isSuperShotLoaded());
  EXPECT_EQ(bar()->getWeaponKind(), Weapon::kSuperKind);
  run(kBackSeconds - 0.1f);
  EXPECT_EQ(bar()->getWeaponKind(), Weapon::kSuperKind);
  run(0.15f);
  EXPECT_FALSE(bar()->isSuperShotLoaded());
  EXPECT_EQ(bar()->getWeaponKind(), 0);
  EXPECT_EQ(bar()->getWeapon()->getLevel(), 2);
}

TEST_F(SuperShotTest, WhileTheShotIsLoadedTheCannonDoesNotOpenTheFan) {
  startGame();
  scene->setOnceSuperWeapon();
  harness->tap(kCannon);
  EXPECT_FALSE(bar()->isWeaponPanelOpen());
  EXPECT_EQ(bar()->getChildByTag(GameBottomLayer::kDimLayerTag), nullptr);
}

TEST_F(SuperShotTest, TheSuperShotClosesAnOpenFanSoTheGameGoesOn) {
  startGame();
  harness->tap(kCannon);
  run(0.8f);
  ASSERT_TRUE(bar()->isWeaponPanelOpen());
  fillPower();
  EXPECT_TRUE(bar()->isSuperShotLoaded());
  EXPECT_FALSE(bar()->isWeaponPanelOpen());
  run(0.8f);
  EXPECT_EQ(bar()->getChildByTag(GameBottomLayer::kDimLayerTag), nullptr);
  EXPECT_FALSE(bar()->isWeaponPanelMoving());
  // Gold and pause answer again, and the field fires the beam.
  advanceMs(3000);
  harness->tap(kField);
  run(kChargeSeconds + 0.05f);
  EXPECT_EQ(field()->getLightList().size(), 1u);
}

TEST_F(SuperShotTest, TheSuperShotWhileTheFanOpensAlsoClosesIt) {
  startGame();
  harness->tap(kCannon);
  run(0.2f);
  ASSERT_TRUE(bar()->isWeaponPanelMoving());
  scene->setOnceSuperWeapon();
  EXPECT_FALSE(bar()->isWeaponPanelOpen());
  run(0.8f);
  EXPECT_FALSE(bar()->isWeaponPanelMoving());
  EXPECT_EQ(bar()->getChildByTag(GameBottomLayer::kDimLayerTag), nullptr);
}

TEST_F(SuperShotTest, ASecondReturnRequestRestartsTheWaitInsteadOfSwappingTwice) {
  startGame();
  scene->setOnceSuperWeapon();
  scene->setWeaponBackAfterPowerRelease();
  run(1.0f);
  scene->setWeaponBackAfterPowerRelease();
  run(1.5f);
  EXPECT_TRUE(bar()->isSuperShotLoaded());
  run(0.6f);
  EXPECT_FALSE(bar()->isSuperShotLoaded());
  Weapon* back = bar()->getWeapon();
  EXPECT_EQ(bar()->getWeaponKind(), 0);
  run(2.5f);
  EXPECT_EQ(bar()->getWeapon(), back);
  EXPECT_EQ(bar()->getWeaponKind(), 0);
}

TEST_F(SuperShotTest, ASecondFreeShotWhileOneIsLoadedKeepsTheLevelToComeBackTo) {
  startGame();
  harness->tap(kPlusButton);  // level 1
  scene->setOnceSuperWeapon();
  SuperWeapon* loaded = super();
  scene->setOnceSuperWeapon();
  EXPECT_EQ(super(), loaded);
  EXPECT_EQ(bar()->getPreviousWeaponKind(), 0);
  EXPECT_EQ(bar()->getPreviousWeaponLevel(), 1);
}

TEST_F(SuperShotTest, AChargeThatFillsWhileAShotIsLoadedGivesTheNextShotAfterwards) {
  startGame();
  harness->tap(kPlusButton);  // level 1
  fillPower();
  ASSERT_TRUE(bar()->isSuperShotLoaded());
  fillPower();
  // Kept full rather than lost.
  EXPECT_EQ(record()->powerValue, GameBottomLayer::kFullPower);
  EXPECT_FLOAT_EQ(bar()->getPowerBar()->getPercentage(), 100.f);

  advanceMs(3000);
  harness->tap(kField);
  run(kChargeSeconds + kBackSeconds + 0.1f);
  // Back to the cannon, and at once the next free shot is in place.
  EXPECT_TRUE(bar()->isSuperShotLoaded());
  ASSERT_NE(super(), nullptr);
  EXPECT_TRUE(super()->isEnabled());
  EXPECT_TRUE(super()->isChangeable());
  EXPECT_EQ(record()->powerValue, 0);
  EXPECT_FLOAT_EQ(bar()->getPowerBar()->getPercentage(), 0.f);
  EXPECT_EQ(bar()->getPreviousWeaponKind(), 0);
  EXPECT_EQ(bar()->getPreviousWeaponLevel(), 1);
}

TEST_F(SuperShotTest, AFreeShotRequestedDuringTheWaitReplacesTheSpentWeapon) {
  startGame();
  scene->setOnceSuperWeapon();
  advanceMs(3000);
  harness->tap(kField);
  run(kChargeSeconds + 0.05f);
  ASSERT_FALSE(super()->isEnabled());
  scene->setOnceSuperWeapon();
  ASSERT_NE(super(), nullptr);
  EXPECT_TRUE(super()->isEnabled());
  EXPECT_TRUE(super()->isChangeable());
  // The pending return went with the spent weapon.
  run(kBackSeconds + 0.5f);
  EXPECT_TRUE(bar()->isSuperShotLoaded());
  EXPECT_EQ(bar()->getPreviousWeaponKind(), 0);
}

TEST_F(SuperShotTest, TheOwnedSuperWeaponComesBackReadyAfterAFreeShot) {
  startGame();
  own(4);
  bar()->setWeapon(4, 0);
  ASSERT_NE(super(), nullptr);
  scene->setOnceSuperWeapon();
  advanceMs(3000);
  harness->tap(kField);
  run(kChargeSeconds + kBackSeconds + 0.1f);
  EXPECT_FALSE(bar()->isSuperShotLoaded());
  ASSERT_NE(super(), nullptr);
  EXPECT_TRUE(super()->isEnabled());
  EXPECT_FALSE(super()->isChangeable());
  EXPECT_EQ(super()->getLevel(), 0);
}

TEST_F(SuperShotTest, TheSuperWeaponKeepsItsPicturesAfterAFreeShotInHand) {
  // A sheet with the charge picture, so that unloading it shows.
  engine::FileUtils::instance()->addOverlayFile(
      "super_weapon.plist",
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
                  "<key>collect_power_0.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key>"
                  "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>"
                  "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n"));
  auto* frames = engine::SpriteFrameCache::instance();
  startGame();
  own(4);
  bar()->setWeapon(4, 0);
  ASSERT_TRUE(frames->isSheetLoaded("super_weapon.plist"));
  // The free shot in hand: a second super weapon is built, then the first one is let go.
  scene->setOnceSuperWeapon();
  advanceMs(3000);
  harness->tap(kField);
  run(kChargeSeconds + kBackSeconds + 0.1f);
  ASSERT_NE(super(), nullptr);
  EXPECT_FALSE(bar()->isSuperShotLoaded());
  EXPECT_TRUE(frames->isSheetLoaded("super_weapon.plist"));
  EXPECT_NE(frames->findSpriteFrame("collect_power_0.png"), nullptr);
  // The next shot finds its charge picture.
  record()->money = EncryptData(1000);
  advanceMs(3000);
  harness->tap(kField);
  EXPECT_FALSE(logs.contains("collect_power_0.png"));
  // Leaving the super weapon for a cannon unloads the sheet.
  run(kChargeSeconds + 0.1f);
  bar()->setWeapon(0, 0);
  engine::AutoreleasePool::instance()->clear();
  EXPECT_FALSE(frames->isSheetLoaded("super_weapon.plist"));
}

TEST_F(SuperShotTest, TheBackKeyPausesAndIsIgnoredWhileTheFanIsOpen) {
  startGame();
  harness->tap(kCannon);
  run(0.8f);
  harness->pressBack();
  EXPECT_TRUE(scene->isBarShown());
  EXPECT_EQ(host.count("showFullScreenAd"), 0);

  harness->tap(kField);  // closes the fan
  run(0.8f);
  ASSERT_FALSE(bar()->isWeaponPanelOpen());
  harness->pressBack();
  EXPECT_FALSE(scene->isBarShown());
  EXPECT_EQ(host.count("showFullScreenAd"), 1);
  EXPECT_EQ(audio.countEffects("effect_button_in.mp3"), 1);
}

TEST_F(SuperShotTest, PausingSavesTheRecord) {
  startGame();
  record()->money = 777;
  harness->tap(kPauseButton);
  EXPECT_FALSE(scene->isBarShown());
  EXPECT_EQ(host.count("showFullScreenAd"), 1);
  GameData::purgeSharedData();
  EXPECT_EQ(GameData::shareData()->money.getValue(), 777u);
}

TEST_F(SuperShotTest, TheBackKeyLeavesAnOpenPanelToItself) {
  startGame();
  engine::Node* panel = engine::Node::create();
  scene->addChild(panel, 1, GameBottomLayer::kPanelTag);
  harness->pressBack();
  EXPECT_TRUE(scene->isBarShown());
  EXPECT_EQ(host.count("showFullScreenAd"), 0);
}

TEST_F(SuperShotTest, TheStoreButtonHidesTheBarsAndTheEndOfAPanelBringsThemBack) {
  startGame();
  harness->tap(kGoldButton);
  EXPECT_FALSE(scene->isBarShown());
  bar()->panelExitCallback();
  EXPECT_TRUE(scene->isBarShown());
  bar()->onContinue(nullptr);
  EXPECT_TRUE(scene->isBarShown());
}

TEST_F(SuperShotTest, BackToTheMenuLeavesTheGame) {
  startGame();
  bar()->onBackToMenu(nullptr);
  harness->step(2);
  // The menu (or what it leads to) runs instead of the game, and the game scene is let go.
  engine::Scene* running = engine::Director::instance()->getRunningScene();
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(dynamic_cast<GameScene*>(running), nullptr);
  EXPECT_FALSE(GameScene::hasSharedScene());
  scene = nullptr;
}

TEST_F(SuperShotTest, TheBarListensToTheRecordOnlyWhileItIsOnScreen) {
  startGame();
  auto listening = [this] {
    for (DataChangeListener* l : record()->listeners)
      if (l == static_cast<DataChangeListener*>(bar())) return true;
    return false;
  };
  EXPECT_TRUE(listening());
  // Leaving with a return still pending: the bar stops listening, and the scene's tear-down
  // (under the sanitizer's leak check) frees the bar, its weapon and the pending wait.
  scene->setOnceSuperWeapon();
  scene->setWeaponBackAfterPowerRelease();
  run(0.5f);
  GameScene* game = scene;
  game->retain();
  harness->runScene(engine::Scene::create());
  EXPECT_FALSE(listening());
  record()->money = 123;
  record()->dataChange();
  EXPECT_EQ(bar()->getGoldText(), "0000300");
  game->release();
}

}  // namespace
}  // namespace bottomtest
