#pragma once
// The golden-egg game: a dark strip with four wobbling eggs over the field. The player taps one
// egg, a hammer cracks it and shows the gold inside; the next tap pays that gold as flying
// coins and closes the layer. Modal: it claims and swallows every touch (priority -129, above
// the menus) while it is on the screen; it pauses nothing.
//
//   GoldenEggsLayer* eggs = GoldenEggsLayer::showEggLayer(stage);   // running scene, z 10
//   if (eggs) eggs->setUnopenedCallback(this, ENGINE_SEL_VOID(Opener::giveEggBack));
//
// The gold flies through the stage it is handed (the game scene, not retained; null: the gold
// is shown but paid nowhere).
//
// It is one of the panels of the game: it stands in the running scene under the panel tag, so
// no store or pause panel opens while it is up, and the opener of panels hands it the Back key
// (onBackKey): before an egg is picked Back closes the game unopened (the unopened call-back
// gives the egg back), once the gold shows Back collects it like a tap; during the hammer and
// the crack it waits.
#include <vector>

#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Layer.h"

namespace engine {
class ColorLayer;
class LabelBMFont;
}  // namespace engine
class GameStage;
class GoldenEgg;

class GoldenEggsLayer : public engine::Layer {
 public:
  ENGINE_CREATE_FUNC(GoldenEggsLayer)
  // Creates the layer and adds it to the running scene; returns it. Null without a scene, or
  // while another panel is open there.
  static GoldenEggsLayer* showEggLayer(GameStage* stage);
  void setStage(GameStage* s) { stage = s; }
  bool init() override;
  ~GoldenEggsLayer() override;

  bool touchBegan(engine::Touch* touch) override;
  void onBackKey() override;
  // Called when Back closes the game before an egg was picked (target not retained; it is the
  // opener, which outlives the layer).
  void setUnopenedCallback(engine::RefCounted* target, engine::SelVoid selector);
  void waveHammer();
  void waveEndCallback(engine::Node* sender);
  void selectEggCallback(engine::RefCounted* egg);

  const engine::RefVector<GoldenEgg>& getEggList() const { return eggList; }
  GoldenEgg* getSelectedEgg() const { return selectedEgg; }
  engine::ColorLayer* getEggStrip() const { return eggStrip.get(); }
  bool isReadyToClose() const { return readyToClose; }
  bool isSelecting() const { return selecting; }
  int getRewardGold() const { return rewardGold; }
  // The line along the top of the strip: pick an egg, then tap to collect.
  engine::LabelBMFont* getHintLabel() const { return hintLabel.get(); }

  static constexpr int kTouchPriority = -129;
  static constexpr int kSceneZ = 10;
  static constexpr int kEggCount = 4;

 protected:
  GoldenEggsLayer();
  // Pays the gold shown as flying coins and closes.
  void collect();

  engine::RefPtr<engine::ColorLayer> eggStrip;
  engine::RefPtr<engine::LabelBMFont> hintLabel;
  GoldenEgg* selectedEgg = nullptr;
  engine::RefVector<GoldenEgg> eggList;
  bool readyToClose = false;
  bool selecting = true;
  int rewardGold = 0;
  GameStage* stage = nullptr;
  engine::RefCounted* unopenedTarget = nullptr;
  engine::SelVoid unopenedSelector = nullptr;
};
