/*
 * Puts hunting tasks into the running game scene and steers them by simulated time. SetUp
 * registers texts, a font and blank pictures before startTasks runs the scene. drawFor repeats the
 * game's seeded draw, so openTask can search for a second that yields the wanted task and move the
 * clock there. The step helpers then run frames until the task or the countdown changes, and the
 * lookups pass a null on.
 */
#include "TaskFixture.h"

#include <stdlib.h>

#include <cmath>

#include "app/GameScene.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "field/FlyCoin.h"
#include "field/GameMainLayer.h"
#include "record/GameData.h"
#include "tasks/GameTask.h"
#include "tasks/GoldenEggsLayer.h"
#include "tasks/TaskLayer.h"
#include "tasks/TaskPanel.h"
#include "tests/support/GameWorld.h"

namespace tasktest {

namespace {

// The number and order of the conversions must match the integers the task code passes. Tests
// compare the finished text, so 61 s of 120 has to read "time 1:01/2:00".
std::string textTable() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "  <key>task_hunt_fishes</key><string>hunt %d/%d gold %d exp %d time %d:%02d/%d:%02d</string>\n"
         "  <key>task_continue_game</key><string>play %d min gold %d exp %d time %d:%02d/%d:%02d</string>\n"
         "  <key>task_next_lab</key><string>next in %d:%02d (%d/%d)</string>\n"
         "  <key>task_new_lab</key><string>new task</string>\n"
         "  <key>task_completed_info</key><string>done +%d</string>\n"
         "  <key>task_failed_lab</key><string>failed</string>\n"
         "  <key>level_up_info</key><string>Level %d reached!</string>\n"
         "</dict>\n</plist>\n";
}

// Has digits only, each 8 wide and laid side by side, so '3' starts at x 24.
std::string propFont() {
  std::string fnt = "info face=\"prop\" size=20\ncommon lineHeight=20 base=16 scaleW=256 scaleH=256 pages=1\n";
  fnt += "page id=0 file=\"font_prop.png\"\nchars count=10\n";
  for (int c = '0'; c <= '9'; ++c)
    fnt += "char id=" + std::to_string(c) + " x=" + std::to_string((c - '0') * 8) +
           " y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0\n";
  return fnt;
}

}  // namespace

Draw drawFor(long second) {
  // The order of the draws matters: kind, then time, then a third draw for kind 1 alone.
  srand48(second);
  Draw d{};
  d.kind = static_cast<int>(lrand48() % 3);
  d.t = static_cast<int>(lrand48() % 3);
  d.type = d.kind == 1 ? static_cast<int>(lrand48() % 15) : (d.kind == 0 ? -1 : -2);
  return d;
}

void TaskTest::SetUp() {
  BottomTest::SetUp();
  engine::FileUtils::instance()->addOverlayFile("vtgameinfo_en.plist", textTable());
  engine::FileUtils::instance()->addOverlayFile("font_prop.fnt", propFont());
  auto* frames = engine::SpriteFrameCache::instance();
  frames->addSpriteFrame(vttest::blankFrame(engine::Size(kBgW, kBgH)), "task_bg.png");
  frames->addSpriteFrame(vttest::blankFrame(engine::Size(kEggW, kEggH)), "egg_new_0.png");
  frames->addSpriteFrame(vttest::blankFrame(engine::Size(140, 140)), "task_hunt.png");
}

void TaskTest::startTasks() {
  startGame();
  run(0.6f);
}

TaskLayer* TaskTest::layer() const { return scene ? scene->getTaskLayer() : nullptr; }
TaskPanel* TaskTest::panel() const { return layer() ? layer()->getTaskPanel() : nullptr; }
GameTask* TaskTest::task() const { return panel() ? panel()->getCurrentTask() : nullptr; }

GameTask* TaskTest::openTask(int kind, int t, int type) {
  for (int frame = 0; frame < 60 * 8 && !task(); ++frame) harness->step(1);
  if (!task()) return nullptr;
  const double now = engine::Clock::nowSeconds();
  // Starts at the next whole second, so the clock only moves forward. Landing half a second past
  // it keeps the truncated seed at s: from 1000.3 to second 1007 the advance is 7.2.
  for (long s = static_cast<long>(std::floor(now)) + 1; s < static_cast<long>(now) + 100000; ++s) {
    const Draw d = drawFor(s);
    if (d.kind == kind && d.t == t && (type < 0 || d.type == type)) {
      engine::Clock::advance(static_cast<double>(s) + 0.5 - now);
      panel()->createNewTask(0);
      return task();
    }
  }
  return nullptr;
}

bool TaskTest::runUntilUsed(int seconds) {
  GameTask* open = task();
  if (!open) return false;
  for (int frame = 0; frame < 60 * 700; ++frame) {
    // Compared by pointer before getUsedTime, since a task that has closed may already be freed.
    if (task() != open) return false;
    if (open->getUsedTime() >= seconds) return true;
    harness->step(1);
  }
  return false;
}

void TaskTest::runOneStep() {
  GameTask* open = task();
  const int used = open ? open->getUsedTime() : -1;
  const int countdown = panel()->getNextTaskCountdown();
  // 61 frames is one more than a second, enough to meet the next step wherever in the second the
  // call begins.
  for (int frame = 0; frame < 61; ++frame) {
    harness->step(1);
    if (task() != open) return;
    if (open ? open->getUsedTime() != used : panel()->getNextTaskCountdown() != countdown) return;
  }
}

void TaskTest::catchBirds(int kind, int n) {
  record()->catchCount[kind] += n;
  record()->totalCatch += n;
  // Comes last, so listeners see both the kind's count and the total already raised.
  record()->dataChange();
}

int TaskTest::flyingCoins(int value) const {
  int n = 0;
  for (engine::Node* child : field()->getChildren()) {
    auto* coin = dynamic_cast<FlyCoin*>(child);
    // A negative value matches any coin, which leaves 0 free to select coins worth 0.
    if (coin && (value < 0 || coin->getValue() == value)) ++n;
  }
  return n;
}

GoldenEggsLayer* TaskTest::eggLayer() const {
  engine::Scene* running = engine::Director::instance()->getRunningScene();
  if (!running) return nullptr;
  for (engine::Node* child : running->getChildren())
    if (auto* eggs = dynamic_cast<GoldenEggsLayer*>(child)) return eggs;
  return nullptr;
}

}  // namespace tasktest
