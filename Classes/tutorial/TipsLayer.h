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
  // The bubble keeps its anchor and mirroring; when its corner is inside the window but the
  // bubble would reach out of it (the cannon's tips run past the right edge, the super weapon's
  // past the top), it is scaled down about that corner until it fits, to no less than
  // kSmallestScale so that its type stays readable, and what still reaches out is slid back
  // into the window.
  void setTipString(int index, const engine::Vec2& point);
  // The box of the shown bubble and its body, in this layer's coordinates.
  engine::Rect getTipBox() const;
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
  // The smallest scale of a bubble: its type stays at 15 px or more at the 800 x 480 design size.
  static constexpr float kSmallestScale = 0.85f;

 protected:
  TipsLayer() = default;
  // How far the bubble and its body reach from the anchor corner, unscaled: left, right, below,
  // above.
  struct Reach {
    float left, right, below, above;
  };
  Reach reachOf(const Placement& place, const engine::Vec2& bodyAt) const;
  // The bubble's scale (kSmallestScale to 1) that keeps it and its body inside the window, as
  // far as it can.
  float fittingScale(const Reach& reach, const engine::Vec2& corner) const;
  // How far a bubble at `corner` with `scale` must move to lie inside the window (nothing when
  // its corner is outside, or it is out on two opposite sides).
  static engine::Vec2 slideInside(const Reach& reach, float scale, const engine::Vec2& corner);

  engine::RefPtr<engine::LabelTTF> tipLabel;
  engine::RefPtr<engine::Sprite> tipBody;
  engine::RefPtr<engine::Sprite> tipBubble;
  engine::RefPtr<engine::ColorLayer> dimLayer;
  engine::Size tipSize;
};
