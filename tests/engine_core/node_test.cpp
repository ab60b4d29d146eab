// The node tree: order, tags, lifecycle, cleanup, transforms, conversions, bounds, visit order.
#include <gtest/gtest.h>

#include <cmath>

#include "Probe.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;
using coretest::Journal;
using coretest::Probe;

namespace {

// The journal is declared before the harness and so destroyed after it, which lets probes that
// live until the harness goes down still write to it.
struct NodeFixture : ::testing::Test {
  Journal j;
  engine::testing::Harness h;
  Scene* scene = nullptr;
  void SetUp() override {
    scene = Scene::create();
    h.runScene(scene);
  }
};

// The cast is unchecked, so every child of parent has to be a Probe or derive from it.
std::vector<std::string> names(Node* parent) {
  std::vector<std::string> out;
  for (Node* c : parent->getChildren()) out.push_back(static_cast<Probe*>(c)->name_);
  return out;
}

// Draws nothing but records which probe drew, in order.
class DrawProbe : public Probe {
 public:
  // The pool owns the new probe at first, so one that is neither added to a parent nor retained is
  // lost once a frame drains the pool.
  static DrawProbe* create(Journal* j, const std::string& name) {
    DrawProbe* p = new DrawProbe(j, name);
    p->autorelease();
    return p;
  }
  void draw() override { journal_->add(name_ + ":draw"); }

 private:
  DrawProbe(Journal* j, const std::string& n) : Probe(j, n) {}
};

const float kPi = 3.14159265358979f;

}  // namespace

TEST_F(NodeFixture, ChildrenOrderedByZThenArrival) {
  Node* parent = Node::create();
  parent->addChild(Probe::create(&j, "a"), 0);
  parent->addChild(Probe::create(&j, "b"), -1);
  parent->addChild(Probe::create(&j, "c"), 0);
  parent->addChild(Probe::create(&j, "d"), 6);
  parent->addChild(Probe::create(&j, "e"), 0);
  // b leads with z -1, then a, c and e share z 0 in order of arrival, and d closes with z 6
  // although it came before e.
  EXPECT_EQ(names(parent), (std::vector<std::string>{"b", "a", "c", "e", "d"}));
  // Reordering to the same z moves a child last among its equals.
  parent->reorderChild(parent->getChildren().at(1), 0);
  EXPECT_EQ(names(parent), (std::vector<std::string>{"b", "c", "e", "a", "d"}));
  // Index 0 is b. Going from z -1 to 7 carries it past d at 6, from the front to the back.
  parent->reorderChild(parent->getChildren().at(0), 7);
  EXPECT_EQ(names(parent), (std::vector<std::string>{"c", "e", "a", "d", "b"}));
  EXPECT_EQ(parent->getChildren().at(4)->getZOrder(), 7);
}

TEST_F(NodeFixture, TagsFindTheFirstAndRemoveExactlyOne) {
  Node* parent = Node::create();
  parent->addChild(Probe::create(&j, "x"), 0, 0xff10);
  parent->addChild(Probe::create(&j, "y"), 0, 0xff10);
  parent->addChild(Probe::create(&j, "z"), 0, 0);
  EXPECT_EQ(static_cast<Probe*>(parent->getChildByTag(0xff10))->name_, "x");
  EXPECT_EQ(static_cast<Probe*>(parent->getChildByTag(0))->name_, "z");
  EXPECT_EQ(parent->getChildByTag(12345), nullptr);
  // x and y share the tag, so this call takes away x alone and y becomes the match for 0xff10.
  parent->removeChildByTag(0xff10);
  EXPECT_EQ(parent->getChildrenCount(), 2u);
  EXPECT_EQ(static_cast<Probe*>(parent->getChildByTag(0xff10))->name_, "y");
  EXPECT_EQ(Node::create()->getTag(), Node::kInvalidTag);
  // Removing a node that is not a child does nothing.
  Node* stranger = Node::create();
  parent->removeChild(stranger);
  parent->removeChild(nullptr);
  EXPECT_EQ(parent->getChildrenCount(), 2u);
}

TEST_F(NodeFixture, EnterRunsInsideAddChildAndExitBeforeCleanupInsideRemove) {
  Probe* parent = Probe::create(&j, "parent");
  Probe* child = Probe::create(&j, "child");
  parent->addChild(child);
  EXPECT_TRUE(j.events.empty());  // not running yet
  scene->addChild(parent);
  EXPECT_EQ(j.events, (std::vector<std::string>{"parent:enter", "child:enter"}));
  EXPECT_TRUE(child->isRunning());
  j.clear();
  parent->removeFromParent();
  // Exit passes through the whole subtree before cleanup starts. No frame has run since creation,
  // so the pool still holds both probes and child can be read after the removal.
  EXPECT_EQ(j.events, (std::vector<std::string>{"parent:exit", "child:exit", "parent:cleanup", "child:cleanup"}));
  EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeFixture, CleanupStopsDescendantsWithoutCleanupTheyResume) {
  Probe* parent = Probe::create(&j, "parent");
  Probe* child = Probe::create(&j, "child");
  parent->addChild(child);
  scene->addChild(parent);
  // Removal drops the scene's reference and the frames drain the pool, so without this retain the
  // parent and its child would be gone before they are added back.
  parent->retain();
  child->runAction(MoveBy::create(1.f, Vec2(100, 0)));
  child->schedule(ENGINE_SEL_TIMER(Probe::tickA), 0.1f);
  h.step(5, 0.05f);
  // Five steps of 0.05 s make 0.25 s: a quarter of the 100 units, and timer fires at 0.1 and 0.2
  // with 0.05 s left over.
  EXPECT_NEAR(child->getPositionX(), 25.f, 1e-3);
  EXPECT_EQ(child->firesA, 2);

  parent->removeFromParentAndCleanup(false);
  h.step(5, 0.05f);
  EXPECT_NEAR(child->getPositionX(), 25.f, 1e-3);  // paused
  scene->addChild(parent);
  h.step(5, 0.05f);
  EXPECT_NEAR(child->getPositionX(), 50.f, 1e-3);  // resumed where it was
  // The leftover 0.05 s survived the pause, so 0.5 s of running time has passed and the fires at
  // 0.3, 0.4 and 0.5 join the first two. A timer restarted on enter would have reached just 4.
  EXPECT_EQ(child->firesA, 5);

  parent->removeFromParent();  // with cleanup
  // Cleanup was asked of the parent but descends to the child, so adding the subtree back moves
  // nothing and x stays at 50.
  EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(child->isScheduled(ENGINE_SEL_TIMER(Probe::tickA)));
  scene->addChild(parent);
  h.step(5, 0.05f);
  EXPECT_NEAR(child->getPositionX(), 50.f, 1e-3);
  parent->release();
}

TEST_F(NodeFixture, HiddenNodesKeepTheirActionsAndTimers) {
  Probe* p = Probe::create(&j, "p");
  scene->addChild(p);
  p->setVisible(false);
  p->runAction(MoveBy::create(1.f, Vec2(10, 0)));
  p->schedule(ENGINE_SEL_TIMER(Probe::tickA), 0.f);
  // Twenty steps of 0.05 s complete the one-second move, and a timer with interval 0 fires on each
  // of them.
  h.step(20, 0.05f);
  EXPECT_FLOAT_EQ(p->getPositionX(), 10.f);
  EXPECT_EQ(p->firesA, 20);
}

TEST_F(NodeFixture, VisitDrawsNegativeZFirstThenSelfThenTheRestAndSkipsHidden) {
  DrawProbe* root = DrawProbe::create(&j, "root");
  root->addChild(DrawProbe::create(&j, "over"), 1);
  root->addChild(DrawProbe::create(&j, "shadow"), -1);
  root->addChild(DrawProbe::create(&j, "same"), 0);
  DrawProbe* hidden = DrawProbe::create(&j, "hidden");
  hidden->addChild(DrawProbe::create(&j, "hiddenChild"));
  hidden->setVisible(false);
  root->addChild(hidden, -2);
  scene->addChild(root);
  j.clear();
  h.step(1);
  // hidden has the lowest z, -2, and would draw ahead of shadow if it were visible. Skipping it
  // also skips hiddenChild, which is not hidden itself.
  EXPECT_EQ(j.events, (std::vector<std::string>{"shadow:draw", "root:draw", "same:draw", "over:draw"}));
}

TEST_F(NodeFixture, RotationIsClockwiseAndTheMuzzleRuleHolds) {
  Node* n = Node::create();
  n->setContentSize(Size(40, 80));
  n->setAnchorPoint(Vec2(0.5f, 0.5f));
  n->setPosition(400, 48);
  n->setRotation(90);
  // The AR form measures from the anchor point. A clockwise quarter turn takes the upward offset
  // (0, 10) to (10, 0), so the point lands at (410, 48).
  Vec2 w = n->convertToWorldSpaceAR(Vec2(0, 10));
  EXPECT_NEAR(w.x, 410.f, 1e-4);
  EXPECT_NEAR(w.y, 48.f, 1e-4);

  n->setRotation(30);
  scene->addChild(n);
  w = n->convertToWorldSpaceAR(Vec2(0, 40));
  // An upward offset r turned clockwise becomes (r sin, r cos). For 40 at 30 degrees that is about
  // (20, 34.64), which puts the point near (420, 82.64).
  EXPECT_NEAR(w.x, 400.f + 40.f * std::sin(30.f * kPi / 180.f), 1e-3);
  EXPECT_NEAR(w.y, 48.f + 40.f * std::cos(30.f * kPi / 180.f), 1e-3);
  const Vec2 back = n->convertToNodeSpaceAR(w);
  EXPECT_NEAR(back.x, 0.f, 1e-3);
  EXPECT_NEAR(back.y, 40.f, 1e-3);
  const Vec2 local = n->convertToNodeSpace(n->convertToWorldSpace(Vec2(3, 7)));
  EXPECT_NEAR(local.x, 3.f, 1e-3);
  EXPECT_NEAR(local.y, 7.f, 1e-3);
}

TEST_F(NodeFixture, ZeroScaleMakesNodeSpaceNonFinite) {
  struct Case {
    bool onNode;
    bool onAncestor;
  };
  // A zero scale leaves the transform without an inverse. It makes no difference whether it sits
  // on the node or on its parent, because the conversion runs through the whole chain.
  for (Case c : {Case{true, false}, Case{false, true}}) {
    Node* parent = Node::create();
    Node* n = Node::create();
    n->setContentSize(Size(50, 50));
    parent->addChild(n);
    scene->addChild(parent);
    if (c.onNode) n->setScale(0.f);
    if (c.onAncestor) parent->setScale(0.f);
    Touch t(1, Vec2(0, 0));
    const Vec2 p = n->convertTouchToNodeSpace(&t);
    EXPECT_FALSE(std::isfinite(p.x) && std::isfinite(p.y));
    // A hit test has to fail on such a point, or a node shrunk to nothing could still take
    // touches.
    EXPECT_FALSE(Rect(0, 0, 50, 50).containsPoint(p));
  }
}

TEST_F(NodeFixture, LayersScaleAboutTheWindowCentre) {
  Layer* layer = Layer::create();
  scene->addChild(layer);
  EXPECT_EQ(layer->getContentSize(), Size(800, 480));
  EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
  layer->setScale(0.5f);
  // The pivot is (400, 240), the middle of the window. At half scale the corner lies half as far
  // from it, at (400 - 200, 240 - 120).
  Vec2 w = layer->convertToWorldSpace(Vec2(0, 0));
  EXPECT_NEAR(w.x, 200.f, 1e-4);
  EXPECT_NEAR(w.y, 120.f, 1e-4);
  layer->setScale(1.f);
  layer->setPosition(10, 20);
  w = layer->convertToWorldSpace(Vec2(0, 0));
  EXPECT_NEAR(w.x, 10.f, 1e-4);
  EXPECT_NEAR(w.y, 20.f, 1e-4);

  // With the anchor honoured, a layer is centred on its position.
  Layer* slider = Layer::create();
  slider->setContentSize(Size(200, 40));
  slider->ignoreAnchorPointForPosition(false);
  slider->setPosition(400, 240);
  scene->addChild(slider);
  // (100, 20) is the middle of the 200 by 40 content and lands on the position itself, which puts
  // the bottom-left corner at (300, 220).
  w = slider->convertToWorldSpace(Vec2(100, 20));
  EXPECT_NEAR(w.x, 400.f, 1e-4);
  EXPECT_NEAR(w.y, 240.f, 1e-4);
}

TEST_F(NodeFixture, BoundingBoxFollowsTheTransform) {
  Node* n = Node::create();
  n->setContentSize(Size(40, 20));
  n->setAnchorPoint(Vec2(0.5f, 0.5f));
  n->setPosition(100, 100);
  Rect b = n->getBoundingBox();
  EXPECT_NEAR(b.origin.x, 80.f, 1e-4);
  EXPECT_NEAR(b.origin.y, 90.f, 1e-4);
  // The quarter turn swaps the sides to 20 by 40 about the same centre, so the origin moves from
  // (80, 90) to (90, 80).
  n->setRotation(90);
  b = n->getBoundingBox();
  EXPECT_NEAR(b.origin.x, 90.f, 1e-3);
  EXPECT_NEAR(b.origin.y, 80.f, 1e-3);
  EXPECT_NEAR(b.size.width, 20.f, 1e-3);
  EXPECT_NEAR(b.size.height, 40.f, 1e-3);
  n->setRotation(0);
  n->setScaleX(2.f);
  b = n->getBoundingBox();
  EXPECT_NEAR(b.origin.x, 60.f, 1e-4);
  EXPECT_NEAR(b.size.width, 80.f, 1e-4);
}

TEST_F(NodeFixture, DefaultsOfNodesAndContainers) {
  Node* n = Node::create();
  EXPECT_EQ(n->getAnchorPoint(), Vec2(0, 0));
  EXPECT_FALSE(n->isIgnoreAnchorPointForPosition());
  EXPECT_EQ(n->getContentSize(), Size(0, 0));
  EXPECT_EQ(n->getOpacity(), 255);
  EXPECT_EQ(n->getColor(), Color3B(255, 255, 255));
  EXPECT_TRUE(n->isVisible());
  EXPECT_FALSE(n->isCascadeOpacityEnabled());
  EXPECT_EQ(scene->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
  EXPECT_EQ(scene->getContentSize(), Size(800, 480));
  int data = 1;
  n->setUserData(&data);
  EXPECT_EQ(n->getUserData(), &data);
}

TEST_F(NodeFixture, RemoveAllChildrenReleasesThemAndRunsExit) {
  bool deadA = false, deadB = false;
  Probe* parent = Probe::create(&j, "parent");
  scene->addChild(parent);
  Probe* a = Probe::create(&j, "a");
  Probe* b = Probe::create(&j, "b");
  a->destroyedFlag = &deadA;
  b->destroyedFlag = &deadB;
  parent->addChild(a);
  parent->addChild(b);
  // The frame drains the pool and leaves the parent as the only owner. Without it a and b would
  // outlive removeAllChildren and the flags would stay false.
  h.step(1);
  j.clear();
  parent->removeAllChildren();
  EXPECT_EQ(j.count("a:exit"), 1);
  EXPECT_EQ(j.count("b:cleanup"), 1);
  EXPECT_TRUE(deadA);
  EXPECT_TRUE(deadB);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
}

namespace {
// Copies the quads it is handed, since the array belongs to the caller. One texture is pushed per
// quad, so textures[i] goes with recorded[i].
class QuadRecorder : public Renderer {
 public:
  void drawQuads(const Texture* texture, const Quad* quads, std::size_t n, BlendFunc blend,
                 ShaderProgram* program) override {
    (void)blend;
    (void)program;
    for (std::size_t i = 0; i < n; ++i) {
      recorded.push_back(quads[i]);
      textures.push_back(texture);
    }
  }
  void beginFrame() override { ++frames; }
  std::vector<Quad> recorded;
  std::vector<const Texture*> textures;
  int frames = 0;
};
}  // namespace

TEST_F(NodeFixture, ColorLayerDrawsAFilledRectangleFromItsOrigin) {
  QuadRecorder rec;
  Renderer::install(&rec);
  ColorLayer* strip = ColorLayer::create(Color4B(20, 30, 40, 160), 100, 50);
  strip->setPosition(10, 20);
  scene->addChild(strip);
  h.step(1);
  // The installed pointer refers to a local object, so it is taken back before any ASSERT can
  // leave the test early.
  Renderer::install(nullptr);
  ASSERT_EQ(rec.recorded.size(), 1u);
  EXPECT_EQ(rec.textures[0], nullptr);
  const Quad& q = rec.recorded[0];
  // The quad arrives in world coordinates: from the position (10, 20) to (10 + 100, 20 + 50). Its
  // colour is passed on with alpha 160 not multiplied in.
  EXPECT_FLOAT_EQ(q.bl.x, 10.f);
  EXPECT_FLOAT_EQ(q.bl.y, 20.f);
  EXPECT_FLOAT_EQ(q.tr.x, 110.f);
  EXPECT_FLOAT_EQ(q.tr.y, 70.f);
  EXPECT_EQ(q.bl.color, Color4B(20, 30, 40, 160));
  EXPECT_EQ(rec.frames, 1);
  // The window-sized form.
  ColorLayer* dim = ColorLayer::create(Color4B(25, 25, 25, 200));
  EXPECT_EQ(dim->getContentSize(), Size(800, 480));
}
