/*
 * Fills a rectangle with one colour. Both create() functions and init() end in the three-argument
 * initWithColor(), which splits the colour into RGB and opacity and sets the content size; draw()
 * rebuilds the quad from these each time, so later changes show at once.
 */
#include "engine/scene/ColorLayer.h"

#include "engine/scene/Director.h"

namespace engine {

ColorLayer::ColorLayer() = default;

ColorLayer* ColorLayer::create(const Color4B& color) {
  ColorLayer* l = new ColorLayer();
  if (l->initWithColor(color)) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
  ColorLayer* l = new ColorLayer();
  if (l->initWithColor(color, width, height)) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

bool ColorLayer::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool ColorLayer::initWithColor(const Color4B& color) {
  // The window size is read once here; the layer does not follow later changes of it.
  const Size win = Director::instance()->getWinSize();
  return initWithColor(color, win.width, win.height);
}

bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
  if (!Layer::init()) return false;
  color_ = Color3B(color.r, color.g, color.b);
  opacity_ = color.a;
  setContentSize(Size(width, height));
  return true;
}

void ColorLayer::draw() {
  const Size& s = getContentSize();
  const AffineTransform t = getNodeToWorldTransform();
  const Color4B c(color_, getDisplayedOpacity());
  auto vertex = [&](float x, float y) {
    const Vec2 p = t.apply(Vec2(x, y));
    return QuadVertex{p.x, p.y, 0.f, 0.f, c};
  };
  // Corners go round the rectangle: a 625 by 119 layer gives (0,0), (625,0), (625,119), (0,119),
  // each already moved to world space by the transform.
  const Quad q{vertex(0.f, 0.f), vertex(s.width, 0.f), vertex(s.width, s.height), vertex(0.f, s.height)};
  Renderer::current().drawQuads(nullptr, &q, 1, blend_, getShaderProgram());
}

}  // namespace engine
