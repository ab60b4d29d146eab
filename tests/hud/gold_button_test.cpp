// The gold button of the bottom bar opens the store; closing the store brings the bars back, so
// a touch-only player is never left without a way to fire. A weapon bought there is in the fan
// at once.
#include <gtest/gtest.h>

#include "BottomFixture.h"
#include "app/GameScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "field/GameMainLayer.h"
#include "hud/GameBottomLayer.h"
#include "record/GameData.h"
#include "store/ItemPanel.h"
#include "store/StoreItemPanel.h"
#include "store/StoreLayer.h"
#include "store/ToggleItem.h"
#include "ui/VTExitableLayer.h"

namespace bottomtest {
namespace {

using GoldButtonTest = BottomTest;

StoreLayer* openStore() {
  return dynamic_cast<StoreLayer*>(
      engine::Director::instance()->getRunningScene()->getChildByTag(VTExitableLayer::kPanelTag));
}

TEST_F(GoldButtonTest, OpensTheStoreAndClosingItBringsTheBarsBack) {
  startGame();
  harness->tap(kGoldButton);
  StoreLayer* store = openStore();
  ASSERT_NE(store, nullptr) << "the gold button opens the store";
  EXPECT_EQ(store->getZOrder(), 1);
  EXPECT_FALSE(scene->isBarShown());
  run(0.6f);
  // A second press cannot stack a second store (the open one takes the touch anyway).
  bar()->goldCallback(nullptr);
  int stores = 0;
  for (engine::Node* child : engine::Director::instance()->getRunningScene()->getChildren())
    if (dynamic_cast<StoreLayer*>(child)) ++stores;
  EXPECT_EQ(stores, 1);

  store->onClose(nullptr);
  EXPECT_TRUE(scene->isBarShown());
  run(0.6f);
  EXPECT_EQ(openStore(), nullptr);
  // The field fires again.
  const size_t bullets = field()->getBulletList().size();
  harness->tap(kField);
  EXPECT_EQ(field()->getBulletList().size(), bullets + 1);
}

TEST_F(GoldButtonTest, TheBackKeyClosesTheStoreAndBringsTheBarsBack) {
  startGame();
  harness->tap(kGoldButton);
  ASSERT_NE(openStore(), nullptr);
  run(0.6f);
  harness->pressBack();
  EXPECT_TRUE(scene->isBarShown());
  run(0.6f);
  EXPECT_EQ(openStore(), nullptr);
}

TEST_F(GoldButtonTest, AWeaponBoughtInTheGameIsInTheFanAtOnce) {
  startGame();
  record()->addMoney(5000);
  harness->tap(kGoldButton);
  StoreLayer* store = openStore();
  ASSERT_NE(store, nullptr);
  run(0.6f);
  auto* fanButton = dynamic_cast<engine::MenuItem*>(bar()->getWeaponMenu()->getChildByTag(1));
  ASSERT_NE(fanButton, nullptr);
  EXPECT_FALSE(fanButton->isEnabled());
  store->onItem(store->getStrip(0)->getItems()[1]);
  ItemPanel* panel = store->getItemPanel();
  ASSERT_NE(panel, nullptr);
  panel->onBuyCallback(nullptr);
  EXPECT_EQ(record()->weaponState[1], 1);
  EXPECT_TRUE(fanButton->isEnabled());
  store->onClose(nullptr);
  run(0.6f);
  bar()->setWeapon(1, 0);
  EXPECT_EQ(bar()->getWeaponKind(), 1);
}

}  // namespace
}  // namespace bottomtest
