#pragma once
// The golden-egg game: a dark strip with four wobbling eggs over the field. The player taps one
// egg, a hammer cracks it and shows the gold inside; the next tap pays that gold as flying
// coins and closes the layer. Modal: it claims and swallows every touch (priority -129, above
// the menus) while it is on the screen; it pauses nothing.
//
//   GoldenEggsLayer::showEggLayer(stage);     // added to the running scene at z 10
//
// The gold flies through the stage it is handed (the game scene, not retained; null: the gold
// is shown but paid nowhere).
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Layer.h"

namespace engine {
class ColorLayer;
}  // namespace engine
class GameStage;
class GoldenEgg;

class GoldenEggsLayer : public engine::Layer {
 public:
  ENGINE_CREATE_FUNC(GoldenEggsLayer)
  // Creates the layer and adds it to the running scene; returns it (null without a scene).
  static GoldenEggsLayer* showEggLayer(GameStage* stage);
  void setStage(GameStage* s) { stage = s; }
  bool init() override;
  ~GoldenEggsLayer() override;

  bool touchBegan(engine::Touch* touch) override;
  void waveHammer();
  void waveEndCallback(engine::Node* sender);
  void selectEggCallback(engine::RefCounted* egg);

  const engine::RefVector<GoldenEgg>& getEggList() const { return eggList; }
  GoldenEgg* getSelectedEgg() const { return selectedEgg; }
  engine::ColorLayer* getEggStrip() const { return eggStrip.get(); }
  bool isReadyToClose() const { return readyToClose; }
  bool isSelecting() const { return selecting; }
  int getRewardGold() const { return rewardGold; }

  static constexpr int kTouchPriority = -129;
  static constexpr int kSceneZ = 10;
  static constexpr int kEggCount = 4;

 protected:
  GoldenEggsLayer();

  engine::RefPtr<engine::ColorLayer> eggStrip;
  GoldenEgg* selectedEgg = nullptr;
  engine::RefVector<GoldenEgg> eggList;
  bool readyToClose = false;
  bool selecting = true;
  int rewardGold = 0;
  GameStage* stage = nullptr;
};
