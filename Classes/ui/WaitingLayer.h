#pragma once
// A spinning picture with a caption that blocks all input until it is removed. One waiting
// layer serves the whole run: created on the first showWaitLayer and kept allocated, it is
// attached to the running scene (z 21) by showWaitLayer and detached by hindWaitLayer.
//
//   WaitingLayer::showWaitLayer(VTTextManager::shareManager()->getStringByName("leadboard_wait_info"));
//   ...
//   WaitingLayer::hindWaitLayer();
//
// Touches: priority -131, swallowing; every touch began is taken and ignored.
#include "engine/base/RefPtr.h"
#include "engine/scene/ColorLayer.h"

namespace engine {
class LabelTTF;
}

class WaitingLayer : public engine::ColorLayer {
 public:
  static void showWaitLayer(const char* caption);
  static void hindWaitLayer();
  // The shared layer, or null before the first showWaitLayer.
  static WaitingLayer* sharedLayer();

  ENGINE_CREATE_FUNC(WaitingLayer)
  bool init() override;
  ~WaitingLayer() override;

  void setCaption(const char* caption);
  // Starts the spinner's endless turn (360 degrees every 2 s) from the current angle.
  void restartSpinner();
  engine::LabelTTF* getCaption() const { return caption.get(); }

  bool touchBegan(engine::Touch* touch) override;

  static constexpr int loading_tag = 65332;
  static constexpr int kZOrder = 21;
  static constexpr int kTouchPriority = -131;

 protected:
  WaitingLayer();
  engine::RefPtr<engine::LabelTTF> caption;
};
