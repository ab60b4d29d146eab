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
#include "tests/support/ScreenLook.h"
#include "ui/PromptLayer.h"
#include "ui/VTToast.h"

namespace {

using vtlook::Box;
using vtlook::collectShown;
using vtlook::describe;
using vtlook::kH;
using vtlook::kW;
using vtlook::worldBox;

class HudLookTest : public vtlook::ScreenLookTest {
 protected:
  void SetUp() override {
    vtlook::ScreenLookTest::SetUp();
    if (HasFatalFailure()) return;
    startHost("game", {{"isShowWallAd", "true"}});
    if (HasFatalFailure()) return;
    scene = GameScene::shareScene();
    ASSERT_NE(scene, nullptr);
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
