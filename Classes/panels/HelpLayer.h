#pragma once
// A full-screen help picture ("help.vantrel1", scaled to the window height) with twelve captions
// naming the parts of the game screen. The picture fades in over 1 s; until then touches are
// ignored; afterwards any touch closes the panel. No screen opens it yet.
//
//   HelpLayer* help = HelpLayer::create();
//   scene->addChild(help, 5, VTExitableLayer::kPanelTag);
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "ui/VTExitableLayer.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

struct HelpCaption {
  float x, y;
  const char* zh;
  const char* en;
};

class HelpLayer : public VTExitableLayer {
 public:
  ENGINE_CREATE_FUNC(HelpLayer)
  bool init() override;
  ~HelpLayer() override;

  void showEndCallback();
  void onQuit() override;
  bool touchBegan(engine::Touch* touch) override;

  engine::Sprite* getPicture() const { return picture.get(); }
  const std::vector<engine::RefPtr<engine::LabelTTF>>& getCaptions() const { return captions; }

  static const HelpCaption kCaptions[12];
  static constexpr const char* kPicture = "help.vantrel1";
  static constexpr const char* kFont = "CourierNewPS-BoldMT";
  static constexpr float kFontSize = 30;
  static constexpr float kFadeTime = 1.f;
  // The plate under each caption, and how far it reaches beyond the words (picture points).
  static constexpr engine::Color4B kPlateColour{10, 25, 45, 170};
  static constexpr float kPlatePad = 8.f;

 protected:
  HelpLayer();
  engine::RefPtr<engine::Sprite> picture;
  std::vector<engine::RefPtr<engine::LabelTTF>> captions;
  std::vector<engine::RefPtr<engine::Node>> plates;
};
