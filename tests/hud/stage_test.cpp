// The bars and the task layer built on their own, each handed a recording stage: what they ask
// of the game scene goes to the stage they were handed, and nowhere without one.
#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/MenuItem.h"
#include "field/GameStage.h"
#include "hud/GameBottomLayer.h"
#include "hud/GameTopLayer.h"
#include "hud/SkillButton.h"
#include "record/GameData.h"

namespace hudtest {
namespace {

// Writes down every request, with its count where it has one.
class RecordingStage : public GameStage {
 public:
  void addFlyCoin(int value, const engine::Vec2&) override { calls.push_back("coin " + std::to_string(value)); }
  void addAEffect(int kind, engine::Vec2) override { calls.push_back("effect " + std::to_string(kind)); }
  void addNetByCount(int count) override { calls.push_back("nets " + std::to_string(count)); }
  void setSmallHeadVisible(bool visible) override { calls.push_back(visible ? "head on" : "head off"); }
  void setOnceSuperWeapon() override { calls.push_back("super shot"); }
  void hindBar() override { calls.push_back("hide bars"); }
  void showBar() override { calls.push_back("show bars"); }
  void backToMenu() override { calls.push_back("menu"); }
  std::vector<std::string> calls;
};

class StageTest : public HudTest {
 protected:
  // A plain scene holding only `layer`.
  void runAlone(engine::Node* layer) {
    engine::Scene* alone = engine::Scene::create();
    alone->addChild(layer);
    harness->runScene(alone);
    run(0.6f);
  }
  RecordingStage stage;
};

TEST_F(StageTest, TheTopBarAsksTheStageItWasHandedForLevelUpNetsAndSkills) {
  GameTopLayer* top = GameTopLayer::create();
  ASSERT_NE(top, nullptr);
  top->setStage(&stage);
  runAlone(top);
  stage.calls.clear();

  record()->earnExperience(700);
  record()->dataChange();
  EXPECT_EQ(record()->level, 2);
  ASSERT_FALSE(stage.calls.empty());
  EXPECT_EQ(stage.calls.back(), "nets 20");

  stage.calls.clear();
  SkillButton* burst = top->getSkillButtons().at(4);
  SkillButton* superShot = top->getSkillButtons().at(3);
  top->propStartCallback(burst);
  top->propStartCallback(superShot);
  EXPECT_EQ(stage.calls, (std::vector<std::string>{"nets 30", "super shot"}));
}

TEST_F(StageTest, ATopBarWithoutAStageAsksNothingAndLevelsUpAllTheSame) {
  GameTopLayer* top = GameTopLayer::create();
  ASSERT_NE(top, nullptr);
  top->setStage(&stage);
  top->setStage(nullptr);  // as the scene does when it lets its layers go
  runAlone(top);
  record()->earnExperience(700);
  record()->dataChange();
  top->propStartCallback(top->getSkillButtons().at(4));
  EXPECT_EQ(record()->level, 2);
  EXPECT_EQ(top->getLevelLabel()->getString(), "02");
  EXPECT_TRUE(stage.calls.empty());
}

TEST_F(StageTest, TheBottomBarSlidesTheBarsAndLeavesThroughItsStage) {
  GameBottomLayer* bottom = GameBottomLayer::create();
  ASSERT_NE(bottom, nullptr);
  bottom->setStage(&stage);
  runAlone(bottom);
  stage.calls.clear();
  bottom->pauseCallback(nullptr);
  bottom->panelExitCallback();
  EXPECT_EQ(stage.calls, (std::vector<std::string>{"hide bars", "show bars"}));
}

}  // namespace
}  // namespace hudtest
