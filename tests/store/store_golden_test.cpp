// Golden frames of the store over the generated package, in Chinese and English: each tab with
// real money on, and the item panel of a weapon. Rendered on the software GL ES 2.0 context and
// compared with tests/store/golden/ (write them again with VT_UPDATE_GOLDENS=1 after a
// deliberate change of the store or its pictures).
#include <gtest/gtest.h>

#include <string>

#include "StoreFixture.h"
#include "engine/platform/Device.h"
#include "services/VTTextManager.h"
#include "tests/render/GlTestSupport.h"

namespace storetest {
namespace {

class StoreGoldenTest : public rendertest::GlTest {
 protected:
  void SetUp() override {
    folder = vttest::enterGameWorld("store-golden", &audio, &host);
    ASSERT_FALSE(folder.empty());
    GlTest::SetUp();
    if (!vttest::usePackage(VT_PACKAGE_DIR)) GTEST_SKIP() << "no generated package in '" << VT_PACKAGE_DIR << "'";
    host.exchange = true;
  }
  void TearDown() override {
    vttest::purgeGameSingletons();
    GlTest::TearDown();
    vttest::leaveGameWorld(folder);
  }
  // The store on tab `view` (and the item panel of weapon `item` when >= 0), grown to full size.
  void renderStore(bool chinese, int view, int item, const std::string& name) {
    engine::Device::setLanguage(chinese ? engine::Language::Chinese : engine::Language::English);
    VTTextManager::purgeManager();
    engine::Scene* scene = engine::Scene::create();
    harness().runScene(scene);
    StoreLayer* store = StoreLayer::openInRunningScene(nullptr, nullptr);
    ASSERT_NE(store, nullptr);
    store->showViewHandler(view);
    if (item >= 0) store->onItem(store->getStrip(view)->getItems()[item]);
    harness().runFor(0.8f);
    expectMatchesGolden(capture(), name);
  }

  engine::LogCapture logs;
  engine::RecordingAudioBackend audio;
  ExchangeHost host;
  std::string folder;
};

TEST_F(StoreGoldenTest, WeaponsTab) {
  renderStore(true, 0, -1, "store_weapons_zh");
  renderStore(false, 0, -1, "store_weapons_en");
}

TEST_F(StoreGoldenTest, PropsTab) {
  renderStore(true, 1, -1, "store_props_zh");
  renderStore(false, 1, -1, "store_props_en");
}

TEST_F(StoreGoldenTest, GoldPacksTab) {
  renderStore(true, 2, -1, "store_gold_zh");
  renderStore(false, 2, -1, "store_gold_en");
}

TEST_F(StoreGoldenTest, ItemPanel) {
  renderStore(true, 1, 3, "store_item_zh");
  renderStore(false, 1, 3, "store_item_en");
}

}  // namespace
}  // namespace storetest
