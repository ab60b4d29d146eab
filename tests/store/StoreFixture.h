#pragma once
// The store on the headless harness (null renderer, simulated clock) over the generated package:
// a plain running scene, a fresh player record in a temporary settings folder, recorded audio,
// the English text table, and a host whose isShowExchange answer a test sets and which records
// every buyItem it is asked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/testing/Harness.h"
#include "platform/PlatformBackend.h"
#include "record/GameData.h"
#include "store/ItemPanel.h"
#include "store/StoreItemPanel.h"
#include "store/StoreLayer.h"
#include "store/ToggleItem.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PackageFiles.h"

#ifndef VT_PACKAGE_DIR
#define VT_PACKAGE_DIR ""
#endif

namespace storetest {

class ExchangeHost : public PlatformBackend {
 public:
  bool callBool(const char* method, bool* result) override {
    if (std::string(method) != "isShowExchange") return false;
    ++exchangeAsked;
    *result = exchange;
    return true;
  }
  bool callVoid(const char*) override { return true; }
  bool callVoidInt(const char* method, int arg) override {
    if (std::string(method) == "buyItem") bought.push_back(arg);
    return true;
  }
  bool callVoidBool(const char*, bool) override { return true; }
  bool callString(const char*, std::string*) override { return false; }
  bool callStringInt(const char*, int, std::string*) override { return false; }

  bool exchange = false;
  int exchangeAsked = 0;
  std::vector<int> bought;
};

// Counts the player record's change announcements.
class ChangeCounter : public engine::RefCounted, public DataChangeListener {
 public:
  void datachangeHandler() override { ++changes; }
  int changes = 0;
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logs.setEcho(false);
    folder = vttest::enterGameWorld("store", &audio, &host);
    ASSERT_FALSE(folder.empty());
    if (!vttest::usePackage(VT_PACKAGE_DIR)) GTEST_SKIP() << "no generated package in '" << VT_PACKAGE_DIR << "'";
    harness = std::make_unique<engine::testing::Harness>();
    engine::SpriteFrameCache::instance()->addSheet("prompt_scene.plist");
    scene = engine::Scene::create();
    harness->runScene(scene);
  }
  void TearDown() override {
    scene = nullptr;
    vttest::purgeGameSingletons();
    harness.reset();
    engine::AutoreleasePool::instance()->clear();
    vttest::leaveGameWorld(folder);
  }

  void run(float seconds) { harness->runFor(seconds, engine::testing::Harness::kDefaultDt); }

  // A store in the running scene, grown to full size.
  StoreLayer* openStore() {
    StoreLayer* store = StoreLayer::openInRunningScene(nullptr, nullptr);
    run(0.6f);
    return store;
  }
  static ToggleItem* cell(StoreLayer* store, int view, int index) {
    StoreItemPanel* strip = store->getStrip(view);
    return strip && index < static_cast<int>(strip->getItems().size()) ? strip->getItems()[index] : nullptr;
  }
  // Touches article `index` of tab `view` (through the cell's call-back) and returns its item panel.
  ItemPanel* openItem(StoreLayer* store, int view, int index) {
    ToggleItem* c = cell(store, view, index);
    if (!c) return nullptr;
    store->onItem(c);
    run(0.6f);
    return store->getItemPanel();
  }
  static GameData* record() { return GameData::shareData(); }
  static unsigned gold() { return GameData::shareData()->money.getValue(); }
  static void setGold(unsigned amount) {
    GameData* r = GameData::shareData();
    r->money -= r->money.getValue();
    r->money += amount;
  }

  engine::LogCapture logs;
  engine::RecordingAudioBackend audio;
  ExchangeHost host;
  std::string folder;
  std::unique_ptr<engine::testing::Harness> harness;
  engine::Scene* scene = nullptr;
};

}  // namespace storetest
