// Touch dispatch: priorities, claims and swallowing, standard delegates, deferred adds,
// immediate removals, cancel; the Back key.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/input/BackKeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;
using coretest::Journal;

namespace {

// A targeted handler that journals every phase; claim decides touchBegan.
class Handler : public RefCounted, public TargetedTouchDelegate {
 public:
  static Handler* create(Journal* j, const std::string& name, bool claim = true) {
    Handler* h = new Handler(j, name, claim);
    h->autorelease();
    return h;
  }
  ~Handler() override {
    if (alive) *alive = false;
  }
  // The location is stored before the hook and claim is read after it, so a hook can decide the
  // claim from the touch. A hook may also unregister the handler, which must then stay alive until
  // this call returns.
  bool touchBegan(Touch* t) override {
    j->add(name + ":began");
    lastLocation = t->getLocation();
    if (onBegan) onBegan(this);
    return claim;
  }
  void touchMoved(Touch*) override { j->add(name + ":moved"); }
  void touchEnded(Touch*) override { j->add(name + ":ended"); }
  void touchCancelled(Touch*) override { j->add(name + ":cancelled"); }
  Journal* j;
  std::string name;
  bool claim;
  Vec2 lastLocation;
  // When set, it points to a flag in the test that the destructor clears. The flag has to outlive
  // the handler.
  bool* alive = nullptr;
  std::function<void(Handler*)> onBegan;

 private:
  Handler(Journal* jj, const std::string& n, bool c) : j(jj), name(n), claim(c) {}
};

// Takes the touches of a report as one set and journals them in one entry, so tests can see how
// they were grouped.
class AllAtOnce : public RefCounted, public StandardTouchDelegate {
 public:
  static AllAtOnce* create(Journal* j, const std::string& name) {
    AllAtOnce* a = new AllAtOnce(j, name);
    a->autorelease();
    return a;
  }
  void touchesBegan(const std::vector<Touch*>& t) override { record("began", t); }
  void touchesMoved(const std::vector<Touch*>& t) override { record("moved", t); }
  void touchesEnded(const std::vector<Touch*>& t) override { record("ended", t); }
  void touchesCancelled(const std::vector<Touch*>& t) override { record("cancelled", t); }
  // Ids are joined without a separator, so touches 4 and 5 read as 45 and tests should keep to
  // single digits. An empty set fails the test, since a delegate should not be called with no
  // touches.
  void record(const std::string& phase, const std::vector<Touch*>& t) {
    EXPECT_FALSE(t.empty());
    std::string ids;
    for (Touch* x : t) ids += std::to_string(x->getId());
    j->add(name + ":" + phase + ":" + ids);
  }
  Journal* j;
  std::string name;

 private:
  AllAtOnce(Journal* jj, const std::string& n) : j(jj), name(n) {}
};

struct TouchFixture : ::testing::Test {
  Journal j;
  engine::testing::Harness h;
  TouchDispatcher* d = nullptr;
  void SetUp() override {
    h.runScene(Scene::create());
    d = h.director()->getTouchDispatcher();
  }
};

}  // namespace

TEST_F(TouchFixture, PrioritiesAscendAndEqualPriorityLaterFirst) {
  const int priorities[] = {0, -128, -1, -138, -130, -131, -129};
  // No handler claims, so the touch passes down the whole list even though each was added with
  // swallowing on. For the same reason no ended phase appears in the journal.
  for (int p : priorities) d->addTargetedDelegate(Handler::create(&j, std::to_string(p), false), p, true);
  d->addTargetedDelegate(Handler::create(&j, "-128late", false), -128, true);
  h.tap(10, 10);
  EXPECT_EQ(j.events, (std::vector<std::string>{"-138:began", "-131:began", "-130:began", "-129:began",
                                                "-128late:began", "-128:began", "-1:began", "0:began"}));
}

TEST_F(TouchFixture, ClaimantsGetTheLaterPhasesInOrderOthersNever) {
  Handler* list = Handler::create(&j, "list");      // claims, does not swallow
  Handler* panel = Handler::create(&j, "panel");    // claims and swallows
  Handler* behind = Handler::create(&j, "behind");  // never reached
  Handler* ignorer = Handler::create(&j, "ignorer", false);
  AllAtOnce* bar = AllAtOnce::create(&j, "bar");
  d->addTargetedDelegate(ignorer, -130, true);
  d->addTargetedDelegate(list, -129, false);
  d->addTargetedDelegate(panel, -128, true);
  d->addTargetedDelegate(behind, 0, true);
  d->addStandardDelegate(bar, 0);
  h.touchDown(5, 5);
  h.touchMove(6, 6);
  h.touchUp(6, 6);
  // ignorer swallows only what it claims, so its refusal lets the touch pass. list claims and lets
  // it through, and panel claims and stops it, so neither behind nor bar hears of it. The later
  // phases go to list and panel in priority order.
  EXPECT_EQ(j.events, (std::vector<std::string>{"ignorer:began", "list:began", "panel:began", "list:moved",
                                                "panel:moved", "list:ended", "panel:ended"}));
}

TEST_F(TouchFixture, StandardDelegatesGetOnlyUnswallowedTouches) {
  Handler* button = Handler::create(&j, "button");
  AllAtOnce* bar = AllAtOnce::create(&j, "bar");
  d->addTargetedDelegate(button, -1, true);
  d->addStandardDelegate(bar, 0);
  // The claim is worked out anew for each touch: x 50 is below 100 and is taken, x 500 is refused.
  button->onBegan = [](Handler* self) { self->claim = self->lastLocation.x < 100; };
  h.tap(50, 50, 1);   // on the button: swallowed
  h.tap(500, 50, 2);  // elsewhere: reaches the bar
  EXPECT_EQ(j.events,
            (std::vector<std::string>{"button:began", "button:ended", "button:began", "bar:began:2", "bar:ended:2"}));
  // Several touches in one report form one set; swallowed ones are left out.
  j.clear();
  // Touch 3 at x 10 is swallowed by the button, while 4 and 5 reach the bar in a single call,
  // hence the entry 45.
  d->dispatch(TouchPhase::Began, {{3, Vec2(10, 10)}, {4, Vec2(300, 10)}, {5, Vec2(400, 10)}});
  EXPECT_EQ(j.count("bar:began:45"), 1);
}

TEST_F(TouchFixture, AClaimantLeavingInItsOwnBeganStillSwallowsThatTouch) {
  Handler* toast = Handler::create(&j, "toast");
  AllAtOnce* bar = AllAtOnce::create(&j, "bar");
  d->addTargetedDelegate(toast, -129, true);
  d->addStandardDelegate(bar, 0);
  toast->onBegan = [this](Handler* self) { d->removeDelegate(self); };
  h.tap(50, 50, 1);  // dismisses the toast; the shot must not reach the bar
  h.tap(50, 50, 2);  // the toast is gone: this one does
  // There is no toast:ended, because the handler had left before that phase. The claim it returned
  // was still honoured, so touch 1 never shows up at the bar.
  EXPECT_EQ(j.events, (std::vector<std::string>{"toast:began", "bar:began:2", "bar:ended:2"}));
}

TEST_F(TouchFixture, RegistrationDuringDispatchWaitsRemovalIsImmediate) {
  Handler* opener = Handler::create(&j, "opener", false);
  Handler* late = Handler::create(&j, "late");
  static Handler* lateRef = nullptr;
  lateRef = late;
  // late is added with priority -200, ahead of the handler being called. Joining the list at once
  // could let it see the touch in progress, so it has to wait for the next one.
  opener->onBegan = [](Handler*) {
    if (!TouchDispatcher::instance()->isRegistered(lateRef))
      TouchDispatcher::instance()->addTargetedDelegate(lateRef, -200, true);
  };
  d->addTargetedDelegate(opener, 0, true);
  h.tap(1, 1);
  EXPECT_EQ(j.count("late:began"), 0);
  // late now comes first, claims and swallows, so opener is not even reached.
  h.tap(1, 1);
  EXPECT_EQ(j.count("late:began"), 1);

  // A handler removing itself in its began gets nothing more and may die right after; its claim
  // still swallows that one touch, so the next touch is the first the handler below sees.
  j.clear();
  // Clears opener and late, which would otherwise take part in the touches below.
  d->removeAllDelegates();
  bool alive = true;
  Handler* modal = Handler::create(&j, "modal");
  modal->alive = &alive;
  modal->onBegan = [](Handler* self) { TouchDispatcher::instance()->removeDelegate(self); };
  Handler* next = Handler::create(&j, "next");
  d->addTargetedDelegate(next, 0, true);
  d->addTargetedDelegate(modal, -10, true);
  h.step(1);  // the pool lets go: the dispatcher is the only owner
  h.touchDown(1, 1);
  // The dispatcher gave up the last reference when the handler removed itself, so modal is
  // destroyed by the time touchDown returns and its pointer must not be used again.
  EXPECT_FALSE(alive);
  h.touchUp(1, 1);
  EXPECT_EQ(j.events, (std::vector<std::string>{"modal:began"}));
  h.tap(1, 1);
  EXPECT_EQ(j.events, (std::vector<std::string>{"modal:began", "next:began", "next:ended"}));

  // Removal of a claimant between phases stops its later phases.
  j.clear();
  Handler* claimer = Handler::create(&j, "claimer");
  claimer->retain();
  // Added without swallowing, so the touch also reaches next, which is still registered from above
  // and gets its ended phase as usual.
  d->addTargetedDelegate(claimer, -5, false);
  h.touchDown(1, 1);
  d->removeDelegate(claimer);
  h.touchUp(1, 1);
  EXPECT_EQ(j.count("claimer:ended"), 0);
  EXPECT_EQ(j.count("next:ended"), 1);
  claimer->release();
}

TEST_F(TouchFixture, CancelReachesClaimantsOnly) {
  Handler* a = Handler::create(&j, "a");
  Handler* b = Handler::create(&j, "b", false);
  AllAtOnce* bar = AllAtOnce::create(&j, "bar");
  d->addTargetedDelegate(a, 0, false);
  d->addTargetedDelegate(b, 1, true);
  d->addStandardDelegate(bar, 0);
  h.touchDown(1, 1, 7);
  j.clear();
  d->cancelAllTouches();
  // a claimed without swallowing and b refused, so the touch went on to the bar as well. Cancel
  // goes to those who hold the touch: a as claimant and bar as standard delegate.
  EXPECT_EQ(j.events, (std::vector<std::string>{"a:cancelled", "bar:cancelled:7"}));
  EXPECT_EQ(d->getActiveTouchCount(), 0u);
  // The dispatcher no longer knows touch 7, so its end is ignored and the journal keeps its two
  // entries.
  h.touchUp(1, 1, 7);  // already gone
  EXPECT_EQ(j.events.size(), 2u);
}

TEST_F(TouchFixture, TouchCarriesIdLocationAndPrevious) {
  struct Tracker : RefCounted, TargetedTouchDelegate {
    bool touchBegan(Touch* t) override { return t->getId() == 3; }
    void touchMoved(Touch* t) override {
      prev = t->getPreviousLocation();
      now = t->getLocation();
    }
    Vec2 prev, now;
  };
  // Created without autorelease, so the test owns one reference and drops it at the end, after the
  // dispatcher has let go.
  Tracker* t = new Tracker();
  d->addTargetedDelegate(t, 0, true);
  h.touchDown(10, 20, 3);
  h.touchMove(15, 25, 3);
  EXPECT_EQ(t->prev, Vec2(10, 20));
  EXPECT_EQ(t->now, Vec2(15, 25));
  d->removeDelegate(t);
  t->release();
}

namespace {
// A panel layer that swallows every touch, with a child layer that claims only its own area.
class Panel : public Layer {
 public:
  static Panel* create(Journal* j, const std::string& name, float maxX) {
    Panel* p = new Panel(j, name, maxX);
    p->init();
    p->autorelease();
    return p;
  }
  // Mode and priority are set before the layer enters a scene, so they are in place when it
  // registers.
  bool init() override {
    Layer::init();
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(-128);
    setTouchEnabled(true);
    return true;
  }
  bool touchBegan(Touch* t) override {
    // A refused touch is not journalled, so a began entry means that the panel claimed it. A maxX
    // of 1e9 claims the whole window, while 0 leaves everything to the right of the edge alone.
    if (t->getLocation().x > maxX_) return false;
    j_->add(name_ + ":began");
    return true;
  }
  void onBackKey() override {
    j_->add(name_ + ":back");
    if (onBack) onBack(this);
  }
  std::function<void(Panel*)> onBack;

 private:
  Panel(Journal* j, const std::string& n, float maxX) : j_(j), name_(n), maxX_(maxX) {}
  Journal* j_;
  std::string name_;
  float maxX_;
};
}  // namespace

TEST_F(TouchFixture, ChildrenRegisterAfterTheirLayerSoTheyComeFirst) {
  Panel* panel = Panel::create(&j, "panel", 1e9f);
  Panel* button = Panel::create(&j, "button", 100);
  panel->addChild(button);
  // Entering runs from parent to child, so panel registers before button. Both have priority -128
  // and the later one goes first: button takes x 50, and refuses x 500, which falls to panel.
  h.director()->getRunningScene()->addChild(panel);
  h.tap(50, 50);
  h.tap(500, 50);
  EXPECT_EQ(j.events, (std::vector<std::string>{"button:began", "panel:began"}));

  // A later panel (added as a child of the first) is modal over everything before it.
  j.clear();
  Panel* item = Panel::create(&j, "item", 1e9f);
  // The panel is already running, so item registers at once and becomes the newest at its
  // priority. It covers the button too.
  panel->addChild(item);
  h.tap(50, 50);
  EXPECT_EQ(j.events, (std::vector<std::string>{"item:began"}));
}

TEST_F(TouchFixture, DisablingTouchInsideItsOwnCallbackUnregistersAtOnce) {
  struct Once : Layer {
    ENGINE_CREATE_FUNC(Once)
    bool touchBegan(Touch*) override {
      ++count;
      // The layer unregisters while the dispatcher is calling it. It still claims this touch, but
      // the second tap finds no handler and count stays at 1.
      setTouchEnabled(false);
      return true;
    }
    int count = 0;
  };
  Once* l = Once::create();
  l->setTouchMode(TouchMode::OneByOne);
  l->setTouchEnabled(true);
  h.director()->getRunningScene()->addChild(l);
  h.tap(1, 1);
  h.tap(1, 1);
  EXPECT_EQ(l->count, 1);
}

TEST_F(TouchFixture, BackKeyGoesToRegisteredLayersOfTheRunningSceneOnly) {
  Scene* scene = h.director()->getRunningScene();
  Panel* bar = Panel::create(&j, "bar", 0);
  bar->setBackKeyEnabled(true);
  scene->addChild(bar);
  Panel* off = Panel::create(&j, "off", 0);
  off->setBackKeyEnabled(true);  // never added: not registered
  // No parent owns this layer, so the retain keeps it alive while the back key is pressed.
  off->retain();
  h.pressBack();
  EXPECT_EQ(j.events, (std::vector<std::string>{"bar:back"}));
  // The handler may open a panel that registers too (it gets the next key) and remove itself.
  j.clear();
  static Panel* pause = nullptr;
  pause = Panel::create(&j, "pause", 0);
  pause->setBackKeyEnabled(true);
  // pause registers while the key is being handled and must not receive that same key. bar then
  // unregisters, so the second press goes to pause alone.
  bar->onBack = [](Panel* self) {
    self->getParent()->addChild(pause);
    self->setBackKeyEnabled(false);
  };
  h.pressBack();
  h.pressBack();
  EXPECT_EQ(j.events, (std::vector<std::string>{"bar:back", "pause:back"}));
  pause->removeFromParent();
  // Leaving the scene unregistered pause, and bar had switched itself off, so this press adds no
  // entry.
  h.pressBack();
  EXPECT_EQ(j.events.size(), 2u);
  off->release();
}

TEST_F(TouchFixture, CustomRegistrationIsUndoneOnExit) {
  struct Slider : Layer {
    ENGINE_CREATE_FUNC(Slider)
    void registerWithTouchDispatcher() override { TouchDispatcher::instance()->addTargetedDelegate(this, -129, true); }
    // Counts and claims in one expression: the raised count is above 0, so the result is true.
    bool touchBegan(Touch*) override { return ++began > 0; }
    int began = 0;
  };
  Slider* s = Slider::create();
  s->retain();
  s->setTouchEnabled(true);
  h.director()->getRunningScene()->addChild(s);
  h.tap(1, 1);
  EXPECT_EQ(s->began, 1);
  s->removeFromParent();
  // The cast picks the delegate base under which the slider was registered.
  EXPECT_FALSE(d->isRegistered(static_cast<TargetedTouchDelegate*>(s)));
  h.tap(1, 1);
  EXPECT_EQ(s->began, 1);
  h.step(1);  // the pool lets go too: only this test keeps it
  // A count of 1 shows that the dispatcher kept no reference after the exit.
  EXPECT_EQ(s->getReferenceCount(), 1u);
  s->release();
}
