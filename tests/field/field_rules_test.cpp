// The one field loop with a field's rules handed in: the loop steps its owner's lists in its order
// and asks the rules (box scales, what a net or a beam does, when a bird has left); two rule sets
// on the same objects give the game's and the practice field's hits.
#include <string>
#include <vector>

#include "FieldFixture.h"
#include "field/Bullet.h"
#include "field/FieldLoop.h"
#include "field/Light.h"
#include "field/Net.h"

namespace {

// Rules that record what the loop asks, with box scales a test sets.
class RecordingRules : public FieldRules {
 public:
  BoxScales scales{1, 1, 1, 1};
  std::vector<std::string> calls;
  bool leaveAll = false;

  BoxScales boxScales() const override { return scales; }
  void netHits(Net&, AnimalItem& bird) override { calls.push_back("net " + std::to_string(bird.getKind())); }
  void beamHits(Light&, AnimalItem& bird) override { calls.push_back("beam " + std::to_string(bird.getKind())); }
  void netsStepped() override { calls.push_back("nets done"); }
  void birdMoved(AnimalItem& bird) override { calls.push_back("moved " + std::to_string(bird.getKind())); }
  bool birdHasLeft(const AnimalItem&) const override { return leaveAll; }
  void birdRemoved() override { calls.push_back("removed"); }
};

class FieldRulesTest : public FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    field->unschedule(ENGINE_SEL_TIMER(GameMainLayer::gameLoop));
    node = engine::Node::create();
    field->addChild(node);
  }
  // Objects of the loop under test live on `node` and in these lists.
  AnimalItem* bird(int kind, float x, float y) {
    auto* b = new AnimalItem(kind, 0);
    b->autorelease();
    b->setWorld(field);
    b->initMoveArgs(MOVE_WAY_LINE, x, y, 0);
    node->addChild(b);
    birds.pushBack(b);
    return b;
  }
  Net* pendingNet(float x, float y) {
    auto* net = new Net(0, 0, true, 0);
    net->autorelease();
    net->setPosition(x, y);
    net->checkPending = true;
    node->addChild(net);
    nets.pushBack(net);
    return net;
  }

  engine::Node* node = nullptr;
  engine::RefVector<AnimalItem> birds;
  engine::RefVector<Bullet> bullets;
  engine::RefVector<Net> nets;
  engine::RefVector<Light> lights;
  RecordingRules rules;
  FieldLoop make() { return FieldLoop(node, field, &rules, birds, bullets, nets, lights); }
};

TEST_F(FieldRulesTest, NetsThenBeamsThenBirdsEachPendingTestOnceAndOnlyLiveBirds) {
  bird(0, 300, 200);
  AnimalItem* dead = bird(1, 300, 200);
  dead->catchAction(true);
  bird(AnimalItem::kEggKind, 300, 200);
  pendingNet(300, 200);
  auto* light = new Light(300, 0, 0);
  light->autorelease();
  node->addChild(light);
  lights.pushBack(light);

  FieldLoop field1 = make();
  field1.step();
  const std::vector<std::string> first = {"net 0", "net 11", "nets done", "beam 0", "moved 0", "moved 11"};
  EXPECT_EQ(rules.calls, first);
  rules.calls.clear();
  field1.step();  // each net and beam is tested once in its life
  EXPECT_EQ(rules.calls, (std::vector<std::string>{"nets done", "moved 0", "moved 11"}));
}

TEST_F(FieldRulesTest, TheRulesBoxScalesDecideANetsHit) {
  struct Case {
    float scale;
    bool hit;
  };
  // A 100 x 100 net at (300, 200) and a 60 x 40 bird 70 px to its right.
  for (const Case& c : {Case{1.0f, true}, Case{0.5f, false}}) {
    SCOPED_TRACE(c.scale);
    rules.calls.clear();
    rules.scales = {c.scale, c.scale, 1, 1};
    bird(0, 370, 200);
    pendingNet(300, 200);
    make().step();
    EXPECT_EQ(rules.calls.front() == "net 0", c.hit);
    nets.clear();
    birds.clear();
  }
}

TEST_F(FieldRulesTest, ABirdThatHasLeftGoesOffTheListAndTheNode) {
  AnimalItem* b = bird(0, 300, 200);
  engine::RefPtr<AnimalItem> keep(b);
  rules.leaveAll = true;
  make().step();
  EXPECT_TRUE(birds.empty());
  EXPECT_EQ(b->getParent(), nullptr);
  EXPECT_EQ(rules.calls.back(), "removed");
}

TEST_F(FieldRulesTest, ABulletOnABirdOpensANetThroughTheWorldAndIsUsed) {
  bird(0, 300, 200);
  auto* bullet = new Bullet(0, 1, 300, 190, 0, 0);
  bullet->autorelease();
  node->addChild(bullet);
  bullets.pushBack(bullet);
  FieldLoop once = make();
  once.step();
  EXPECT_TRUE(bullet->isUsed());
  ASSERT_EQ(field->netList.size(), 1u);  // the world's addNet: the game field here
  EXPECT_FLOAT_EQ(field->netList[0]->getPositionX(), 300);
  EXPECT_FLOAT_EQ(field->netList[0]->getPositionY(), 190);
  once.step();
  EXPECT_TRUE(bullets.empty());
}

TEST(FieldBoxTest, BoxesThatOnlyTouchDoNotHit) {
  const engine::Size box(10, 10);
  EXPECT_FALSE(vtBoxesHit(engine::Vec2(0, 0), box, engine::Vec2(10, 0), box, 1, 1));
  EXPECT_TRUE(vtBoxesHit(engine::Vec2(0, 0), box, engine::Vec2(9, 0), box, 1, 1));
  EXPECT_FALSE(vtBoxesHit(engine::Vec2(0, 0), box, engine::Vec2(0, 10), box, 1, 1));
  EXPECT_TRUE(vtBoxesHit(engine::Vec2(0, 0), box, engine::Vec2(0, 9), box, 1, 1));
}

}  // namespace
