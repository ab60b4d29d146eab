#pragma once
// A layer filled with one colour: a rectangle from its origin over its content size, drawn with
// the layer's colour and displayed opacity. Its opacity does not dim its children.
//
//   ColorLayer* dim = ColorLayer::create(Color4B(25, 25, 25, 200));            // window-sized
//   ColorLayer* strip = ColorLayer::create(Color4B(20, 20, 20, 160), 625, 119);
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

namespace engine {

class ColorLayer : public Layer {
 public:
  ENGINE_CREATE_FUNC(ColorLayer)
  static ColorLayer* create(const Color4B& color);
  static ColorLayer* create(const Color4B& color, float width, float height);
  bool init() override;
  virtual bool initWithColor(const Color4B& color);
  virtual bool initWithColor(const Color4B& color, float width, float height);

  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }
  void changeWidth(float w) { setContentSize(Size(w, contentSize_.height)); }
  void changeHeight(float h) { setContentSize(Size(contentSize_.width, h)); }

  void draw() override;

 protected:
  ColorLayer();
  BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
};

}  // namespace engine
