#pragma once
// The free-gold offer: one pulsing button over the field that opens the host's offer wall.
// The game scene adds it only when the host allows wall adverts. It shows itself when the
// player holds 200 gold or less and hides when the player holds more than 1000 (in between the
// visibility stays, so the button does not flicker around one threshold).
//
// Registers as data-change listener when it enters the running scene (which refreshes it at
// once) and unregisters when it leaves. Owned by its parent (the game scene).
#include "engine/scene/Layer.h"
#include "record/DataChangeListener.h"

class FreeGoldLayer : public engine::Layer, public DataChangeListener {
 public:
  ENGINE_CREATE_FUNC(FreeGoldLayer)
  bool init() override;

  // The button: asks the host for its offer wall. No sound.
  void freeGoldCallback(engine::RefCounted* sender);
  void datachangeHandler() override;

  void onEnter() override;
  void onExit() override;

  static constexpr int kShowAtOrBelow = 200;
  static constexpr int kHideAbove = 1000;

 protected:
  FreeGoldLayer() = default;
};
