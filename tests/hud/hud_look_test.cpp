// What a player sees of the HUD: the real game scene drawn by the GL renderer (Mesa, EGL
// surfaceless) from the generated package, in both languages. Every text is readable on what it
// is drawn over, every piece lies inside the window, the skill panel holds its buttons, and the
// free-gold button keeps clear of the gold button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/GameScene.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTargetBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "field/GameMainLayer.h"
#include "hosts/common/EglOffscreen.h"
#include "hosts/common/GameHost.h"
#include "hud/FreeGoldLayer.h"
#include "hud/GameBottomLayer.h"
#include "hud/GameTopLayer.h"
#include "hud/PauseLayer.h"
#include "hud/SkillButton.h"
#include "record/EncryptData.h"
#include "record/GameData.h"
#include "services/VTTextManager.h"
#include "tasks/AwardData.h"
#include "tasks/TaskLayer.h"
#include "tasks/TaskPanel.h"
#include "tests/support/GameWorld.h"
#include "ui/PromptLayer.h"
#include "ui/VTToast.h"

namespace {

constexpr int kW = 800, kH = 480;
constexpr float kFrame = 1.f / 60.f;
// The contrast a text needs over what lies under it (the usual bar for normal-size text).
constexpr double kMinContrast = 4.5;

struct Box {
  float x0, y0, x1, y1;
  bool intersects(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool inside(const Box& o, float slack) const {
    return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
  }
  std::string str() const {
    std::ostringstream s;
    s << "(" << x0 << ", " << y0 << ") - (" << x1 << ", " << y1 << ")";
    return s.str();
  }
};

// The node's content rectangle in window points.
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

std::string describe(const engine::Node* n) {
  std::ostringstream s;
  if (auto* ttf = dynamic_cast<const engine::LabelTTF*>(n)) {
    s << "label \"" << ttf->getString() << "\"";
  } else if (auto* bm = dynamic_cast<const engine::LabelBMFont*>(n)) {
    s << "bitmap label \"" << bm->getString() << "\"";
  } else {
    s << typeid(*n).name() << " tag " << n->getTag();
  }
  s << " at " << worldBox(n).str();
  return s.str();
}

// Every shown node below `root` with a size of its own (particles aside: they scatter freely).
void collectShown(engine::Node* root, std::vector<engine::Node*>* out) {
  for (engine::Node* child : root->getChildren()) {
    if (!child->isVisible() || dynamic_cast<engine::ParticleSystem*>(child)) continue;
    if (shown(child) && child->getChildren().empty()) out->push_back(child);
    if (shown(child) && !dynamic_cast<engine::Layer*>(child) && !dynamic_cast<engine::Menu*>(child))
      out->push_back(child);
    collectShown(child, out);
  }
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

class HudLookTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    if (!egl()) {
      egl().reset(new hosts::EglOffscreen());
      if (!egl()->create(kW, kH)) egl().reset();
    }
  }
  static std::unique_ptr<hosts::EglOffscreen>& egl() {
    static std::unique_ptr<hosts::EglOffscreen> context;
    return context;
  }

  void SetUp() override {
    ASSERT_TRUE(egl() != nullptr) << "no surfaceless EGL context";
    logs.setEcho(false);
    folder = ::testing::TempDir() + "vantrel-hud-look-" + GetParam() + "-" + std::to_string(::getpid());
    vttest::purgeGameSingletons();
    gl.reset(new engine::GlRenderer());
    gl->setDefaultFramebuffer(egl()->getFramebuffer());
    gl->setViewportSize(kW, kH);
    ASSERT_TRUE(gl->init());
    engine::Renderer::install(gl.get());
    gl->setWindowView(engine::Director::instance()->getGlView());
    engine::RenderTargetBackend::install(&gl->renderTargets());
    hosts::HostOptions o;
    o.scene = "game";
    o.lang = GetParam();
    o.hasClock = true;
    o.clockMs = 1700000000000;
    o.dataDir = folder;
    o.packageDir = VT_PACKAGE_DIR;
    o.hostAnswers = {{"isShowWallAd", "true"}};
    host.reset(new hosts::GameHost(o));
    host->configure(/*simulatedClock=*/true);
    ASSERT_TRUE(host->launch());
    run(1.0f);
    scene = GameScene::shareScene();
    ASSERT_NE(scene, nullptr);
  }

  void TearDown() override {
    if (VTToast* toast = VTToast::sharedToast()) toast->hind();
    vttest::leaveGameScene();
    if (host) host->shutdown();
    host.reset();
    vttest::leaveGameWorld(folder);
    engine::RenderTargetBackend::install(nullptr);
    engine::Renderer::install(nullptr);
    gl.reset();
  }

  void run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) engine::Director::instance()->frame(kFrame);
  }

  // The frame as it stands, drawn again without time passing.
  std::vector<std::uint8_t> draw() {
    engine::Director::instance()->frame(0);
    return egl()->readPixels();
  }

  // Little gold (the clock and the free-gold offer show) and the first task open, its bubble up.
  void openFirstTask() {
    GameData::shareData()->money = EncryptData(150);
    GameData::shareData()->dataChange();
    run(6.5f);  // the first task opens after 6 s
  }
  // The bars in place with every HUD piece out: the first task, the task panel and the skill
  // panel open.
  void showEverything() {
    openFirstTask();
    scene->getTaskLayer()->menuCallback(nullptr);
    scene->getTopLayer()->propCallback(scene->getTopLayer()->getPropButton());
    run(1.5f);
  }

  // Contrast of a text with what it is drawn over: the frame with and without the node, the text's
  // pixels where they differ; its darkest or lightest tenth against the median of what lies under.
  void expectReadable(engine::Node* text, const std::string& what) {
    SCOPED_TRACE(what + ": " + describe(text));
    ASSERT_TRUE(shown(text));
    const std::vector<std::uint8_t> with = draw();
    text->setVisible(false);
    const std::vector<std::uint8_t> without = draw();
    text->setVisible(true);
    const Box b = worldBox(text);
    std::vector<double> fore, back;
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x0)) - 2);
    const int x1 = std::min(kW, static_cast<int>(std::ceil(b.x1)) + 2);
    const int y0 = std::max(0, static_cast<int>(std::floor(b.y0)) - 2);
    const int y1 = std::min(kH, static_cast<int>(std::ceil(b.y1)) + 2);
    for (int y = y0; y < y1; ++y) {
      const int row = kH - 1 - y;
      for (int x = x0; x < x1; ++x) {
        const std::size_t i = (static_cast<std::size_t>(row) * kW + static_cast<std::size_t>(x)) * 4;
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(static_cast<int>(with[i + c]) - without[i + c]));
        if (d <= 8) continue;
        fore.push_back(luminance(&with[i]));
        back.push_back(luminance(&without[i]));
      }
    }
    ASSERT_GT(fore.size(), 20u) << "the text draws (almost) nothing";
    const double under = percentile(back, 0.5);
    const double contrast = std::max(ratio(percentile(fore, 0.1), under), ratio(percentile(fore, 0.9), under));
    EXPECT_GE(contrast, kMinContrast);
  }

  engine::LogCapture logs;
  std::string folder;
  std::unique_ptr<engine::GlRenderer> gl;
  std::unique_ptr<hosts::GameHost> host;
  GameScene* scene = nullptr;
};

TEST_P(HudLookTest, EveryTextIsReadableOnWhatItIsDrawnOver) {
  openFirstTask();
  TaskLayer* tasks = scene->getTaskLayer();
  TaskPanel* panel = tasks->getTaskPanel();
  ASSERT_NE(panel->getCurrentTask(), nullptr);
  expectReadable(tasks->getHintLabel(), "task bubble, new task");
  // The task button hides the bubble and shows the panel.
  tasks->menuCallback(nullptr);
  scene->getTopLayer()->propCallback(scene->getTopLayer()->getPropButton());
  run(1.5f);
  expectReadable(panel->getContentLabel(), "task panel");
  for (SkillButton* b : scene->getTopLayer()->getSkillButtons()) expectReadable(b->getCountLabel(), "skill count");
  expectReadable(scene->getTopLayer()->getTitleLabel(), "level title");

  tasks->taskFailedCallback();
  run(0.5f);
  expectReadable(tasks->getHintLabel(), "task bubble, task failed");
  auto* award = new AwardData(100, 10);
  tasks->taskCompletedCallback(award);
  award->release();
  run(0.5f);
  expectReadable(tasks->getHintLabel(), "task bubble, task done");

  // Between tasks the panel counts down over the clock.
  run(1.5f);
  if (panel->getTimeLabel()->isVisible()) expectReadable(panel->getTimeLabel(), "task panel countdown");

  PromptLayer* prompt =
      PromptLayer::showPrompt(VTTextManager::shareManager()->getStringByName("prompt_1"), PROMPT_TOUCH, 0);
  ASSERT_NE(prompt, nullptr);
  run(0.8f);
  expectReadable(prompt->getLabel(), "prompt");
  prompt->removeFromParentAndCleanup(true);

  VTToast::sharedToast()->show(VTTextManager::shareManager()->getStringByName("prompt_1"));
  run(0.5f);
  if (engine::Node* label = VTToast::sharedToast()->getChildByTag(VTToast::kLabelTag)) expectReadable(label, "toast");
  VTToast::sharedToast()->hind();
  run(0.1f);
}

TEST_P(HudLookTest, ThePausePanelsWordsAreReadable) {
  scene->getBottomLayer()->pauseCallback(nullptr);
  run(1.0f);
  engine::Node* pause = engine::Director::instance()->getRunningScene()->getChildByTag(GameBottomLayer::kPanelTag);
  auto* layer = dynamic_cast<PauseLayer*>(pause);
  ASSERT_NE(layer, nullptr);
  engine::Sprite* picture = layer->getPanelPicture();
  ASSERT_NE(picture, nullptr);
  int words = 0;
  // The two labels (music, sound) and the words on the two buttons.
  for (engine::Node* child : picture->getChildren()) {
    if (auto* s = dynamic_cast<engine::Sprite*>(child); s && s->getChildren().empty()) {
      expectReadable(s, "pause panel word");
      ++words;
    }
  }
  for (engine::Node* item : layer->getButtonMenu()->getChildren()) {
    for (engine::Node* word : item->getChildren()) {
      if (!dynamic_cast<engine::Sprite*>(word) || item == layer->getCloseButton()) continue;
      if (word == static_cast<engine::MenuItemSprite*>(item)->getNormalImage()) continue;
      if (word == static_cast<engine::MenuItemSprite*>(item)->getSelectedImage()) continue;
      expectReadable(word, "pause button word");
      ++words;
    }
  }
  EXPECT_GE(words, 4);
}

TEST_P(HudLookTest, EveryPieceLiesInsideTheWindow) {
  showEverything();
  const Box window{0, 0, kW, kH};
  std::vector<engine::Node*> pieces;
  for (engine::Node* layer : scene->getChildren()) {
    if (layer == static_cast<engine::Node*>(scene->getMainLayer())) continue;  // the field: birds fly in and out
    collectShown(layer, &pieces);
  }
  ASSERT_GT(pieces.size(), 40u);
  for (engine::Node* n : pieces) EXPECT_TRUE(worldBox(n).inside(window, 0.5f)) << describe(n);
}

TEST_P(HudLookTest, TheSkillPanelHoldsItsButtonsAndTheCountsKeepClearOfTheMarks) {
  showEverything();
  GameTopLayer* top = scene->getTopLayer();
  engine::Node* background = top->getChildByTag(GameTopLayer::kPanelTag);
  ASSERT_NE(background, nullptr);
  const Box panel = worldBox(background);
  for (SkillButton* b : top->getSkillButtons()) {
    SCOPED_TRACE(b->getKind());
    const Box icon = worldBox(b->getIcon());
    EXPECT_TRUE(icon.inside(panel, 0.5f)) << "icon " << icon.str() << " panel " << panel.str();
    // Under the count the icon's picture shows no mark of its own (its marks are drawn light
    // and outlined: no near-white pixels there).
    const Box count = worldBox(b->getCountLabel());
    const engine::Vec2 low = b->getIcon()->convertToNodeSpace(engine::Vec2(count.x0, count.y0));
    const engine::Vec2 high = b->getIcon()->convertToNodeSpace(engine::Vec2(count.x1, count.y1));
    engine::Image img;
    const std::string name = "btn_prop_" + std::to_string(b->getKind()) + "_nor.png";
    ASSERT_TRUE(img.initWithFile(std::string(VT_PACKAGE_DIR) + "/android/" + name)) << name;
    int marked = 0;
    for (int y = std::max(0, static_cast<int>(low.y)); y < std::min(img.getHeight(), static_cast<int>(high.y)); ++y) {
      const int row = img.getHeight() - 1 - y;
      for (int x = std::max(0, static_cast<int>(low.x)); x < std::min(img.getWidth(), static_cast<int>(high.x)); ++x) {
        const std::uint8_t* p =
            &img.getData()[(static_cast<std::size_t>(row) * static_cast<std::size_t>(img.getWidth()) + x) * 4];
        if (p[3] > 200 && p[0] > 225 && p[1] > 225 && p[2] > 200) ++marked;
      }
    }
    EXPECT_LT(marked, 6) << name << ": mark pixels under the count";
  }
}

TEST_P(HudLookTest, TheFreeGoldButtonKeepsClearOfTheGoldButton) {
  GameData::shareData()->money = EncryptData(150);
  GameData::shareData()->dataChange();
  run(0.5f);
  FreeGoldLayer* offer = nullptr;
  for (engine::Node* child : scene->getChildren())
    if (auto* f = dynamic_cast<FreeGoldLayer*>(child)) offer = f;
  ASSERT_NE(offer, nullptr);
  ASSERT_TRUE(offer->isVisible());
  // The bottom bar's gold button stands at (75/1024 W, 60/768 H).
  const engine::Vec2 goldAt(GameBottomLayer::kGoldButtonX * kW, GameBottomLayer::kGoldButtonY * kH);
  engine::Node* gold = nullptr;
  for (engine::Node* child : scene->getBottomLayer()->getChildren())
    if (dynamic_cast<engine::Menu*>(child))
      for (engine::Node* item : child->getChildren())
        if (dynamic_cast<engine::MenuItem*>(item) && item->getPosition().distance(goldAt) < 0.5f) gold = item;
  ASSERT_NE(gold, nullptr);
  const Box goldBox = worldBox(gold);
  // At its largest (the pulse only shrinks it), and a few points apart.
  std::vector<engine::Node*> pieces;
  for (engine::Node* menu : offer->getChildren()) {
    for (engine::Node* item : menu->getChildren()) {
      item->setScale(1.f);
      pieces.push_back(item);
      collectShown(item, &pieces);
    }
  }
  ASSERT_FALSE(pieces.empty());
  for (engine::Node* n : pieces) {
    Box b = worldBox(n);
    b.x0 -= 2;
    b.y0 -= 2;
    EXPECT_FALSE(b.intersects(goldBox)) << describe(n) << " touches the gold button at " << goldBox.str();
  }
}

// The package's loose picture, sampled on an n x n grid (so pictures of different sizes compare).
std::vector<int> sampled(const std::string& name, int n) {
  engine::Image img;
  std::vector<int> out;
  if (!img.initWithFile(std::string(VT_PACKAGE_DIR) + "/android/" + name)) return out;
  const auto& d = img.getData();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const std::size_t px =
          static_cast<std::size_t>(y * img.getHeight() / n) * static_cast<std::size_t>(img.getWidth()) +
          static_cast<std::size_t>(x * img.getWidth() / n);
      for (int c = 0; c < 4; ++c) out.push_back(d[px * 4 + static_cast<std::size_t>(c)]);
    }
  return out;
}

TEST(FreeGoldPicture, IsNotTheGoldButtonsPicture) {
  const std::vector<int> offer = sampled("free_gold2_nor.png", 24);
  const std::vector<int> gold = sampled("btn_gold_nor.png", 24);
  ASSERT_FALSE(offer.empty());
  ASSERT_EQ(offer.size(), gold.size());
  double diff = 0;
  for (std::size_t i = 0; i < offer.size(); ++i) diff += std::abs(offer[i] - gold[i]);
  diff /= static_cast<double>(offer.size());
  // The same drawing at two sizes differs by about 5; two different buttons by several times that.
  EXPECT_GT(diff, 15.0) << "mean channel difference of the two pictures";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, HudLookTest, ::testing::Values("zh", "en"));

}  // namespace
