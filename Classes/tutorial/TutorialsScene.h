#pragma once
// The tutorial scene: a plain scene whose one child is the TutorialsLayer. Building it adds the
// sheet "help_scene.plist" and hides the host banner; its destruction removes the tutorial's
// textures and sheets (the birds, the help pictures and the four cannon sheets).
//
//   TutorialsScene* scene = TutorialsScene::create();
//   scene->setLeaveHandler([] { GameLogic::sharedGameLogic()->backToOriginScene(); });
//
// The loading scene has already added the other sheets the tutorial draws from. The leave
// handler is what the layer calls when the player is done or leaves (once).
#include <functional>

#include "engine/scene/Scene.h"

class TutorialsLayer;

class TutorialsScene : public engine::Scene {
 public:
  ENGINE_CREATE_FUNC(TutorialsScene)
  bool init() override;
  ~TutorialsScene() override;

  void setLeaveHandler(std::function<void()> handler);
  TutorialsLayer* getLayer() const { return layer; }

  static constexpr const char* kSheet = "help_scene.plist";
  static constexpr const char* kTextures[] = {"birds_0.png",  "help_scene.vantrel1", "weapon_0.png",
                                              "weapon_1.png", "weapon_2.png",        "weapon_3.png"};
  static constexpr const char* kSheets[] = {"birds_0.plist",  "help_scene.plist", "weapon_0.plist",
                                            "weapon_1.plist", "weapon_2.plist",   "weapon_3.plist"};

 protected:
  TutorialsScene();
  TutorialsLayer* layer = nullptr;  // kept alive by the child list
};
