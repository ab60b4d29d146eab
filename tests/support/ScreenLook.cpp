#include "tests/support/ScreenLook.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <typeinfo>

#include "app/GameScene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "tests/support/GameWorld.h"
#include "ui/VTToast.h"

namespace vtlook {

std::string Box::str() const {
  std::ostringstream s;
  s << "(" << x0 << ", " << y0 << ") - (" << x1 << ", " << y1 << ")";
  return s.str();
}

Box worldBox(const engine::Node* n) {
  const engine::Size& s = n->getContentSize();
  const engine::Vec2 corners[4] = {
      n->convertToWorldSpace(engine::Vec2(0, 0)), n->convertToWorldSpace(engine::Vec2(s.width, 0)),
      n->convertToWorldSpace(engine::Vec2(0, s.height)), n->convertToWorldSpace(engine::Vec2(s.width, s.height))};
  Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const engine::Vec2& c : corners) {
    b.x0 = std::min(b.x0, c.x);
    b.y0 = std::min(b.y0, c.y);
    b.x1 = std::max(b.x1, c.x);
    b.y1 = std::max(b.y1, c.y);
  }
  return b;
}

bool shown(const engine::Node* n) {
  for (const engine::Node* p = n; p; p = p->getParent())
    if (!p->isVisible()) return false;
  const Box b = worldBox(n);
  return b.x1 - b.x0 > 0.5f && b.y1 - b.y0 > 0.5f;
}

bool isText(const engine::Node* n) {
  return dynamic_cast<const engine::LabelTTF*>(n) || dynamic_cast<const engine::LabelBMFont*>(n) ||
         dynamic_cast<const engine::LabelAtlas*>(n);
}

std::string describe(const engine::Node* n) {
  std::ostringstream s;
  if (auto* ttf = dynamic_cast<const engine::LabelTTF*>(n)) {
    s << "label \"" << ttf->getString() << "\"";
  } else if (auto* bm = dynamic_cast<const engine::LabelBMFont*>(n)) {
    s << "bitmap label \"" << bm->getString() << "\"";
  } else if (auto* atlas = dynamic_cast<const engine::LabelAtlas*>(n)) {
    s << "number label \"" << atlas->getString() << "\"";
  } else {
    s << typeid(*n).name() << " tag " << n->getTag();
  }
  s << " at " << worldBox(n).str();
  return s.str();
}

void collectShown(engine::Node* root, std::vector<engine::Node*>* out) {
  for (engine::Node* child : root->getChildren()) {
    if (!child->isVisible() || dynamic_cast<engine::ParticleSystem*>(child)) continue;
    if (shown(child) && child->getChildren().empty()) out->push_back(child);
    if (shown(child) && !dynamic_cast<engine::Layer*>(child) && !dynamic_cast<engine::Menu*>(child))
      out->push_back(child);
    collectShown(child, out);
  }
}

namespace {

// The children of `n` in the order visit() draws them: by z, then by arrival.
std::vector<engine::Node*> drawOrder(const engine::Node* n) {
  std::vector<engine::Node*> kids(n->getChildren().begin(), n->getChildren().end());
  std::stable_sort(kids.begin(), kids.end(), [](const engine::Node* a, const engine::Node* b) {
    if (a->getZOrder() != b->getZOrder()) return a->getZOrder() < b->getZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
  });
  return kids;
}

void gatherTexts(engine::Node* n, std::vector<engine::Node*>* out) {
  if (!n->isVisible()) return;
  const std::vector<engine::Node*> kids = drawOrder(n);
  for (engine::Node* c : kids)
    if (c->getZOrder() < 0) gatherTexts(c, out);
  if (isText(n) && shown(n)) {
    const std::string* text = nullptr;
    if (auto* ttf = dynamic_cast<engine::LabelTTF*>(n)) text = &ttf->getString();
    if (auto* bm = dynamic_cast<engine::LabelBMFont*>(n)) text = &bm->getString();
    if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(n)) text = &atlas->getString();
    if (text && text->find_first_not_of(" \n") != std::string::npos) out->push_back(n);
  }
  for (engine::Node* c : kids)
    if (c->getZOrder() >= 0) gatherTexts(c, out);
}

// The visible nodes whose drawing starts after `text` and its children are drawn: the roots of
// those subtrees, so hiding them takes away everything drawn later.
void gatherLater(engine::Node* n, const engine::Node* text, bool* passed, std::vector<engine::Node*>* out) {
  if (!n->isVisible()) return;
  if (*passed) {
    out->push_back(n);
    return;
  }
  if (n == text) {
    *passed = true;
    return;
  }
  const std::vector<engine::Node*> kids = drawOrder(n);
  for (engine::Node* c : kids)
    if (c->getZOrder() < 0) gatherLater(c, text, passed, out);
  for (engine::Node* c : kids)
    if (c->getZOrder() >= 0) gatherLater(c, text, passed, out);
}

double channel(std::uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const std::uint8_t* p) {
  return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}

double ratio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// The pixel rectangle of a box, clamped to the window, a margin around it.
struct PixelRect {
  int x0, y0, x1, y1;
};
PixelRect pixels(const Box& b, int margin) {
  return {std::max(0, static_cast<int>(std::floor(b.x0)) - margin),
          std::max(0, static_cast<int>(std::floor(b.y0)) - margin),
          std::min(kW, static_cast<int>(std::ceil(b.x1)) + margin),
          std::min(kH, static_cast<int>(std::ceil(b.y1)) + margin)};
}
std::size_t at(int x, int y) { return (static_cast<std::size_t>(kH - 1 - y) * kW + static_cast<std::size_t>(x)) * 4; }
int difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::size_t i) {
  int d = 0;
  for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(static_cast<int>(a[i + c]) - b[i + c]));
  return d;
}

}  // namespace

std::vector<engine::Node*> collectTexts(engine::Node* root) {
  std::vector<engine::Node*> out;
  if (root) gatherTexts(root, &out);
  return out;
}

float typeSize(const engine::Node* text) {
  float em = 0;
  if (auto* ttf = dynamic_cast<const engine::LabelTTF*>(text)) em = ttf->getFontSize();
  if (auto* bm = dynamic_cast<const engine::LabelBMFont*>(text))
    em = bm->getFont() ? static_cast<float>(bm->getFont()->getBase()) : 0.f;
  if (auto* atlas = dynamic_cast<const engine::LabelAtlas*>(text)) em = static_cast<float>(atlas->getItemHeight());
  // The node's vertical scale on the screen.
  const engine::Vec2 o = text->convertToWorldSpace(engine::Vec2(0, 0));
  const engine::Vec2 up = text->convertToWorldSpace(engine::Vec2(0, 1));
  return em * o.distance(up);
}

// ---- contact sheet ------------------------------------------------------------------------------

void ContactSheet::add(const std::vector<std::uint8_t>& rgba, const std::string& name) {
  if (rgba.size() != static_cast<std::size_t>(kW) * kH * 4) return;
  frames_.push_back({rgba, name});
}

bool ContactSheet::write(const std::string& dir, const std::string& file) const {
  if (frames_.empty()) return true;
  engine::FileUtils::createDirectories(dir);
  // Cells at half size, five to a row, a thin dark frame between them.
  constexpr int kCols = 5, kCellW = kW / 2, kCellH = kH / 2, kGap = 4;
  const int rows = static_cast<int>((frames_.size() + kCols - 1) / kCols);
  const int sheetW = kCols * (kCellW + kGap) + kGap, sheetH = rows * (kCellH + kGap) + kGap;
  std::vector<std::uint8_t> sheet(static_cast<std::size_t>(sheetW) * sheetH * 4, 40);
  for (std::size_t i = 3; i < sheet.size(); i += 4) sheet[i] = 255;
  std::ofstream legend(dir + "/" + file + ".txt");
  for (std::size_t f = 0; f < frames_.size(); ++f) {
    const int col = static_cast<int>(f % kCols), row = static_cast<int>(f / kCols);
    const int ox = kGap + col * (kCellW + kGap), oy = kGap + row * (kCellH + kGap);
    const std::vector<std::uint8_t>& src = frames_[f].rgba;
    for (int y = 0; y < kCellH; ++y)
      for (int x = 0; x < kCellW; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
              sum += src[(static_cast<std::size_t>(2 * y + dy) * kW + static_cast<std::size_t>(2 * x + dx)) * 4 +
                         static_cast<std::size_t>(c)];
          sheet[(static_cast<std::size_t>(oy + y) * sheetW + static_cast<std::size_t>(ox + x)) * 4 +
                static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(sum / 4);
        }
    legend << "row " << row + 1 << " column " << col + 1 << ": " << frames_[f].name << "\n";
    if (!engine::Image::writePng(dir + "/" + file + "-" + frames_[f].name + ".png", src.data(), kW, kH)) return false;
  }
  return engine::Image::writePng(dir + "/" + file + ".png", sheet.data(), sheetW, sheetH);
}

// ---- the fixture --------------------------------------------------------------------------------

ScreenLookTest::ScreenLookTest() = default;
ScreenLookTest::~ScreenLookTest() = default;

void ScreenLookTest::SetUpTestSuite() {
  if (!egl()) {
    egl().reset(new hosts::EglOffscreen());
    if (!egl()->create(kW, kH)) egl().reset();
  }
}

std::unique_ptr<hosts::EglOffscreen>& ScreenLookTest::egl() {
  static std::unique_ptr<hosts::EglOffscreen> context;
  return context;
}

void ScreenLookTest::SetUp() {
  ASSERT_TRUE(egl() != nullptr) << "no surfaceless EGL context";
  logs.setEcho(false);
  folder = ::testing::TempDir() + "vantrel-look-" + GetParam() + "-" + std::to_string(::getpid());
  vttest::purgeGameSingletons();
  gl.reset(new engine::GlRenderer());
  gl->setDefaultFramebuffer(egl()->getFramebuffer());
  gl->setViewportSize(kW, kH);
  ASSERT_TRUE(gl->init());
  engine::Renderer::install(gl.get());
  gl->setWindowView(engine::Director::instance()->getGlView());
  engine::RenderTargetBackend::install(&gl->renderTargets());
}

void ScreenLookTest::startHost(const std::string& scene, std::vector<std::pair<std::string, std::string>> answers) {
  hosts::HostOptions o;
  o.scene = scene;
  o.lang = GetParam();
  o.hasClock = true;
  o.clockMs = 1700000000000;
  o.dataDir = folder;
  o.packageDir = VT_PACKAGE_DIR;
  o.hostAnswers = std::move(answers);
  host.reset(new hosts::GameHost(o));
  host->configure(/*simulatedClock=*/true);
  ASSERT_TRUE(host->launch());
  run(1.0f);
}

void ScreenLookTest::TearDown() {
  if (VTToast* toast = VTToast::sharedToast()) toast->hind();
  vttest::leaveGameScene();
  if (host) host->shutdown();
  host.reset();
  vttest::leaveGameWorld(folder);
  engine::RenderTargetBackend::install(nullptr);
  engine::Renderer::install(nullptr);
  gl.reset();
}

void ScreenLookTest::run(float seconds) {
  for (float t = 0; t < seconds; t += kFrame) engine::Director::instance()->frame(kFrame);
}

std::vector<std::uint8_t> ScreenLookTest::draw() {
  engine::Director::instance()->frame(0);
  return egl()->readPixels();
}

void ScreenLookTest::expectReadable(engine::Node* text, const std::string& what) {
  SCOPED_TRACE(what + ": " + describe(text));
  ASSERT_TRUE(shown(text));
  const std::vector<std::uint8_t> with = draw();
  text->setVisible(false);
  const std::vector<std::uint8_t> without = draw();
  text->setVisible(true);
  const PixelRect r = pixels(worldBox(text), 2);
  std::vector<double> fore, back;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const std::size_t i = at(x, y);
      if (difference(with, without, i) <= 8) continue;
      fore.push_back(luminance(&with[i]));
      back.push_back(luminance(&without[i]));
    }
  ASSERT_GT(fore.size(), 20u) << "the text draws (almost) nothing";
  const double under = percentile(back, 0.5);
  const double contrast = std::max(ratio(percentile(fore, 0.1), under), ratio(percentile(fore, 0.9), under));
  EXPECT_GE(contrast, kMinContrast);
}

void ScreenLookTest::expectLabelFits(engine::Node* text, const engine::Node* box, const std::string& what) {
  SCOPED_TRACE(what + ": " + describe(text));
  ASSERT_TRUE(shown(text));
  const Box b = worldBox(text);
  const Box window{0, 0, static_cast<float>(kW), static_cast<float>(kH)};
  EXPECT_TRUE(b.inside(window, 0.5f)) << "leaves the window";
  if (box) {
    const Box outer = worldBox(box);
    EXPECT_TRUE(b.inside(outer, 0.5f)) << "leaves its box " << outer.str();
  }
  EXPECT_GE(typeSize(text), kMinTypeSize) << "type of " << typeSize(text) << " points";
  expectUncovered(text, what);
}

void ScreenLookTest::expectUncovered(engine::Node* text, const std::string& what) {
  SCOPED_TRACE(what + ": " + describe(text));
  const Box b = worldBox(text);
  // Covered: the frame as it is against the frame without everything drawn after the node.
  engine::Scene* scene = engine::Director::instance()->getRunningScene();
  ASSERT_NE(scene, nullptr);
  std::vector<engine::Node*> later;
  bool passed = false;
  gatherLater(scene, text, &passed, &later);
  const std::vector<std::uint8_t> full = draw();
  for (engine::Node* n : later) n->setVisible(false);
  const std::vector<std::uint8_t> alone = draw();
  for (engine::Node* n : later) n->setVisible(true);
  const PixelRect r = pixels(b, 0);
  int changed = 0, area = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x, ++area)
      if (difference(full, alone, at(x, y)) > 40) ++changed;
  std::string over;
  for (engine::Node* n : later)
    if (shown(n) && worldBox(n).intersects(b)) over += "\n  " + describe(n);
  EXPECT_LE(changed, std::max(6, area / 100))
      << "covered in " << changed << " of " << area << " pixels by what is drawn later:" << over;
}

int ScreenLookTest::expectTextsFit(engine::Node* root, const engine::Node* box, const std::string& what) {
  const std::vector<engine::Node*> texts = collectTexts(root);
  for (engine::Node* t : texts) {
    expectLabelFits(t, box, what);
    expectReadable(t, what);
  }
  return static_cast<int>(texts.size());
}

}  // namespace vtlook
