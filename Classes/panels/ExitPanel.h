#pragma once
// Confirms leaving the game for the menu: a dimmed window, the prompt picture, a cancel button
// (the panel goes) and a confirm button (the panel goes, then the leave handler its owner gave,
// which switches to the menu and drops the game scene). Swallows every touch at -128 while in
// the running scene. No screen opens it yet.
//
//   ExitPanel* exit = ExitPanel::create();
//   exit->setLeaveHandler([] { logic->runSceneWithID(SCENE_MENU, true); logic->releaseGameScene(); });
//   scene->addChild(exit, 5);
#include <functional>

#include "engine/scene/Layer.h"

class ExitPanel : public engine::Layer {
 public:
  ENGINE_CREATE_FUNC(ExitPanel)
  bool init() override;

  void setLeaveHandler(std::function<void()> handler) { leaveHandler = std::move(handler); }
  void OKCallback(engine::RefCounted* sender);
  void CancelCallback(engine::RefCounted* sender);
  bool touchBegan(engine::Touch* touch) override;

  static constexpr int kOkTag = 0xFA41;
  static constexpr int kCancelTag = 0xFA42;

 protected:
  ExitPanel() = default;
  std::function<void()> leaveHandler;
};
