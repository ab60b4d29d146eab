#pragma once
// The tutorial's overlay: a window-sized dim layer and a speech bubble with the tip of the step,
// placed diagonally next to the element the step explains.
//
//   TipsLayer* tips = TipsLayer::create();
//   tutorial->addChild(tips, 6);
//   tips->setTipString(0, engine::Vec2(70, 443));   // text of "help_label_0" next to the point
//
// The bubble is two pictures: "tip_bg_1.png" (`tipBubble`, the part that points at the element)
// carrying "tip_bg_0.png" (`tipBody`, which holds the label). Depending on the step the bubble is
// mirrored so that it points back at the element and lies right or left, above or below it. The
// bubble stays hidden until the first tip; the owner shows and hides the whole layer.
//
// Ownership: the four children are retained by the layer (RefPtr) besides its child list.
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelTTF.h"

class TipsLayer : public engine::Layer {
 public:
  ENGINE_CREATE_FUNC(TipsLayer)
  bool init() override;

  // Steps with a tip: 0 .. kTipCount - 1.
  static constexpr int kTipCount = 17;
  // Where the bubble lies for a step: ax 0 right of the element, 1 left of it; ay 0 above, 1
  // below. The bubble's anchor point is (ax, ay). Steps outside the table read row 0.
  struct Placement {
    int ax;
    int ay;
  };
  static Placement placementOf(int index);

  // Shows the tip of step `index` (text of "help_label_<index>") next to `point`, the element's
  // position in the owner's coordinates. An index outside 0..16 is logged and ignored.
  // The bubble keeps its place, anchor and mirroring; when its corner is inside the window but
  // the bubble would reach out of it (the cannon's tip runs past the right edge, the super
  // weapon's past the top), it is scaled down about that corner until it fits, to no less than
  // kSmallestScale, so its text stays on the screen.
  void setTipString(int index, const engine::Vec2& point);
  // Shows or hides the dim layer alone.
  void setLayerColorVisible(bool visible);

  engine::LabelTTF* getTipLabel() const { return tipLabel.get(); }
  engine::Sprite* getTipBody() const { return tipBody.get(); }
  engine::Sprite* getTipBubble() const { return tipBubble.get(); }
  engine::ColorLayer* getDimLayer() const { return dimLayer.get(); }
  const engine::Size& getTipSize() const { return tipSize; }

  // The body picture's design size, to which the offsets below refer.
  static constexpr float kBodyWidth = 339.0f;
  static constexpr float kBodyHeight = 244.0f;
  static constexpr float kLabelReferenceWidth = 328.0f;
  static constexpr float kFontSize = 18.0f;
  static constexpr float kGap = 30.0f;
  // The body's centre inside the bubble: x mirrored / not mirrored, y above / below.
  static constexpr float kBodyXMirrored = 325.0f;
  static constexpr float kBodyXPlain = -10.0f;
  static constexpr float kBodyYAbove = 150.0f;
  static constexpr float kBodyYBelow = 30.0f;
  static constexpr float kSmallestScale = 0.5f;

 protected:
  TipsLayer() = default;
  // The bubble's scale (at most 1) that keeps it and its body inside the window.
  float fittingScale(const Placement& place, const engine::Vec2& bodyAt, const engine::Vec2& corner) const;

  engine::RefPtr<engine::LabelTTF> tipLabel;
  engine::RefPtr<engine::Sprite> tipBody;
  engine::RefPtr<engine::Sprite> tipBubble;
  engine::RefPtr<engine::ColorLayer> dimLayer;
  engine::Size tipSize;
};
