/*
 * Supplies a scene node that writes each thing that happens to it as "name:event" into a journal
 * which several nodes can share, so one list shows the order across them. Engine hooks write their
 * line before passing on to the base class, and the timer and call-back targets write theirs
 * before running the test's own function. The nodes only borrow the journal, so it must outlive
 * them: their destructors still write to it.
 */
#pragma once
// Small helpers shared by the core tests: a node that records what happens to it.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

namespace coretest {

// A shared journal of events, in order.
struct Journal {
  std::vector<std::string> events;
  void add(const std::string& e) { events.push_back(e); }
  int count(const std::string& e) const {
    int n = 0;
    for (const auto& x : events) n += (x == e);
    return n;
  }
  void clear() { events.clear(); }
};

// Records lifecycle, timer fires and destruction under its name.
class Probe : public engine::Node {
 public:
  // Hands the creating reference to the release pool, so a probe that nothing retains dies when
  // the pool is next drained.
  static Probe* create(Journal* j, const std::string& name) {
    Probe* p = new Probe(j, name);
    p->autorelease();
    return p;
  }
  ~Probe() override {
    if (journal_) journal_->add(name_ + ":dtor");
    if (destroyedFlag) *destroyedFlag = true;
  }
  void onEnter() override {
    journal_->add(name_ + ":enter");
    engine::Node::onEnter();
  }
  void onExit() override {
    journal_->add(name_ + ":exit");
    engine::Node::onExit();
  }
  void cleanup() override {
    journal_->add(name_ + ":cleanup");
    engine::Node::cleanup();
  }
  void update(float dt) override {
    lastDt = dt;
    journal_->add(name_ + ":update");
  }
  void tickA(float arg) {
    lastArg = arg;
    ++firesA;
    journal_->add(name_ + ":A");
    // Runs last, with no member touched afterwards, because the function may remove the probe.
    if (onA) onA(this);
  }
  void tickB(float arg) {
    lastArg = arg;
    ++firesB;
    journal_->add(name_ + ":B");
    if (onB) onB(this);
  }
  void call() {
    journal_->add(name_ + ":call");
    if (onCall) onCall(this);
  }
  void callNode(engine::Node* n) {
    journal_->add(name_ + ":callN");
    lastNode = n;
  }
  void callNodeData(engine::Node* n, void* d) {
    journal_->add(name_ + ":callND");
    lastNode = n;
    lastData = d;
  }

  Journal* journal_;
  std::string name_;
  int firesA = 0, firesB = 0;
  float lastArg = -1.f, lastDt = -1.f;
  engine::Node* lastNode = nullptr;
  void* lastData = nullptr;
  bool* destroyedFlag = nullptr;
  std::function<void(Probe*)> onA;
  std::function<void(Probe*)> onB;
  std::function<void(Probe*)> onCall;

 protected:
  Probe(Journal* j, const std::string& name) : journal_(j), name_(name) {}
};

}  // namespace coretest
