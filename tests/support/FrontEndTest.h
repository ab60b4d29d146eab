#pragma once
// The menu and its panels on the headless harness: a host whose isShow... answers
// the test chooses (all false unless set), the package's ripple shaders served from the source
// tree, a text table with the keys the menu and its panels show, and 32 x 32 stand-in pictures.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameLogic.h"
#include "app/MenuScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "menu/MenuLayer.h"
#include "platform/PlatformBackend.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "tests/support/ShellTestSupport.h"
#include "ui/VTExitableLayer.h"

#ifndef VT_SOURCE_DIR
#define VT_SOURCE_DIR "."
#endif

namespace frontendtest {

// Answers the boolean queries from `answers` (missing: the fallback, false) and records every
// action as "name" or "name(arg)".
class AnswerHost : public PlatformBackend {
 public:
  std::map<std::string, bool> answers;
  std::vector<std::string> calls;

  bool callBool(const char* method, bool* result) override {
    auto it = answers.find(method);
    if (it == answers.end()) return false;
    *result = it->second;
    return true;
  }
  bool callVoid(const char* method) override {
    calls.emplace_back(method);
    return true;
  }
  bool callVoidInt(const char* method, int arg) override {
    calls.push_back(std::string(method) + "(" + std::to_string(arg) + ")");
    return true;
  }
  bool callVoidBool(const char* method, bool arg) override {
    calls.push_back(std::string(method) + (arg ? "(true)" : "(false)"));
    return true;
  }
  bool callString(const char*, std::string*) override { return false; }
  bool callStringInt(const char*, int, std::string*) override { return false; }
  int count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }
};

inline std::string readSource(const std::string& relative) {
  std::ifstream in(std::string(VT_SOURCE_DIR) + "/" + relative);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class FrontEndTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    PlatformHandler::setBackend(&platform);
    addFile("shaders/ripple.vsh", readSource("assets/shaders/ripple.vsh"));
    addFile("shaders/ripple.fsh", readSource("assets/shaders/ripple.fsh"));
    addFile("vtgameinfo_en.plist", shelltest::textTableXml({{"continue_log_info", "bonus %d"},
                                                            {"rate_info", "rate"},
                                                            {"rate_success_info", "thanks"},
                                                            {"already_rate_info", "again"},
                                                            {"quit_info", "quit"},
                                                            {"share_info", "share"},
                                                            {"share_again_info", "share again"},
                                                            {"share_info_disable", "share off"},
                                                            {"prompt_5", "saved"}}));
  }
  void TearDown() override {
    GameLogic::sharedGameLogic()->setOriginScene(SCENE_MENU);
    ShellTest::TearDown();
  }

  // Runs a fresh menu scene (the record loaded first) and returns its layer.
  MenuLayer* openMenu() {
    GameData::shareData();
    MenuScene* scene = MenuScene::create();
    EXPECT_NE(scene, nullptr);
    if (!scene) return nullptr;
    harness->runScene(scene);
    return scene->getMenuLayer();
  }
  engine::Scene* running() const { return engine::Director::instance()->getRunningScene(); }
  engine::Node* openPanel() const { return running() ? running()->getChildByTag(VTExitableLayer::kPanelTag) : nullptr; }
  void run(float seconds) { harness->runFor(seconds, 1.f / 60.f); }

  AnswerHost platform;
};

}  // namespace frontendtest
