/*
 * Runs the cycle of waiting, drawing a task, following it and closing it. Two inputs drive it: a
 * one-second timer steps the countdown or the task's time and decides the end, while record
 * changes only update the number of catches. A task filled by a catch is therefore reported at the
 * next step, not at once. The listening flag mirrors the registration with the record, and the two
 * must change together.
 */
#include "tasks/TaskPanel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/LabelTTF.h"
#include "record/GameData.h"
#include "services/VTTextManager.h"
#include "tasks/AwardData.h"
#include "tasks/GameTask.h"

namespace {
// The sizes used below are those of the unscaled picture. One 97 high is drawn 77.6 high, which
// still holds the icon box of 70.
constexpr float kBgScaleY = 0.8f;
constexpr float kDesignBgWidth = 299.f;
constexpr float kIconBoxW = 90.f / 299.f;
constexpr float kIconBoxH = 70.f / 97.f;
constexpr float kContentFontSize = 17.f;
constexpr float kTimeFontSize = 40.f;
constexpr const char* kClockFrame = "clock.png";

engine::Sprite* frameSprite(const char* name) {
  if (engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name)) return s;
  engine::log("TaskPanel: missing frame %s", name);
  return engine::Sprite::create();
}

engine::Size frameSize(const char* name) {
  if (engine::SpriteFrame* f = engine::SpriteFrameCache::instance()->getSpriteFrame(name)) return f->getOriginalSize();
  return engine::Size();
}

const char* textOf(const char* key) {
  const char* text = VTTextManager::shareManager()->getStringByName(key);
  return text ? text : "";
}
}  // namespace

// The handlers are stored after init, which calls none of them. A panel whose init fails is not
// yet in the autorelease pool, so it is deleted directly. The target is kept as a plain pointer
// and must outlive the panel.
TaskPanel* TaskPanel::create(engine::RefCounted* target, engine::SelSender completed, engine::SelVoid created,
                             engine::SelVoid failed) {
  auto* panel = new TaskPanel();
  if (!panel->init()) {
    delete panel;
    return nullptr;
  }
  panel->handlerTarget = target;
  panel->completedHandler = completed;
  panel->createdHandler = created;
  panel->failedHandler = failed;
  panel->autorelease();
  return panel;
}

// While listening the record holds a reference, so a panel being destroyed is not listed.
TaskPanel::~TaskPanel() = default;

bool TaskPanel::init() {
  if (!engine::Node::init()) return false;
  taskBg = frameSprite("task_bg.png");
  taskBg->setScaleY(kBgScaleY);
  taskBg->setPosition(engine::Vec2(0, 0));
  addChild(taskBg);
  const engine::Size B = taskBg->getContentSize();
  const float textScale = B.width / kDesignBgWidth;

  taskIcon = engine::Sprite::create();
  // Anchored at the left edge, so pictures of different widths all start at the same place.
  taskIcon->setAnchorPoint(engine::Vec2(0.f, 0.5f));
  taskIcon->setPosition(engine::Vec2(-0.47f * B.width, 0));
  addChild(taskIcon);

  contentLabel = engine::LabelTTF::create("", "", kContentFontSize);
  if (!contentLabel) return false;
  contentLabel->setColor(engine::Color3B(255, 255, 255));
  contentLabel->setHorizontalAlignment(engine::TextAlignment::Right);
  contentLabel->setAnchorPoint(engine::Vec2(1.f, 0.5f));
  contentLabel->setPosition(engine::Vec2(0.45f * B.width, 0));
  contentLabel->setScale(textScale);
  addChild(contentLabel);

  timeLabel = engine::LabelTTF::create("120", "", kTimeFontSize);
  if (!timeLabel) return false;
  timeLabel->setColor(engine::Color3B(0, 0, 0));
  const engine::Size clock = frameSize(kClockFrame);
  // A child of the icon, centred on the clock picture; it takes on the icon's scale and must be
  // hidden when a task picture replaces the clock.
  timeLabel->setPosition(engine::Vec2(0.5f * clock.width, 0.5f * clock.height));
  timeLabel->setVisible(false);
  timeLabel->setScale(textScale);
  taskIcon->addChild(timeLabel);

  // The countdown is only for display; the one-shot timer creates the task. The 6 here and at each
  // task's end must therefore match kNextTaskDelay.
  nextTaskCountdown = 6;
  scheduleOnce(ENGINE_SEL_TIMER(TaskPanel::createNewTask), kNextTaskDelay);
  schedule(ENGINE_SEL_TIMER(TaskPanel::updatePanel), kStepInterval);
  return true;
}

void TaskPanel::onEnter() {
  engine::Node::onEnter();
  // Back on the screen with a task still open (a scene was shown over the game): count again,
  // from the task's own baseline, so catches recorded meanwhile are not lost.
  if (currentTask && !listening) {
    listening = true;
    GameData::shareData()->addAListener(this);
  }
}

void TaskPanel::onExit() {
  // A panel taken off the screen (the game closed) stops counting catches.
  if (listening) {
    listening = false;
    GameData::shareData()->removeAListener(this);
  }
  engine::Node::onExit();
}

// Closing a task still open first keeps the panel from registering with the record twice.
void TaskPanel::createNewTask(float) {
  if (currentTask) closeCurrentTask();
  timeLabel->setVisible(false);
  currentTask = new GameTask();
  currentTask->autorelease();
  GameData* record = GameData::shareData();
  if (currentTask->getTaskIndex() == GameTask::kHuntAny) {
    // The record's totals run on across tasks, so the task remembers where they stood: 120 now and
    // 127 later make 7 catches.
    currentTask->setInitCount(record->totalCatch);
  } else if (currentTask->getTaskIndex() == GameTask::kHuntKind) {
    currentTask->setInitCount(record->catchCount[currentTask->getRequiredType()]);
  }
  listening = true;
  record->addAListener(this);
  // Called last, when the task has its baseline and the panel is listening, so the handler finds
  // it complete.
  if (handlerTarget && createdHandler) engine::invokeSelector(handlerTarget, createdHandler);
}

// If the frame is missing, the previous picture and scale stay.
void TaskPanel::showIcon(const char* frame) {
  engine::SpriteFrame* f = engine::SpriteFrameCache::instance()->getSpriteFrame(frame);
  if (!f) {
    engine::log("TaskPanel: missing frame %s", frame);
    return;
  }
  taskIcon->setDisplayFrame(f);
  const engine::Size B = taskBg->getContentSize();
  const engine::Size s = f->getOriginalSize();
  // Starting from 1 means small pictures are never enlarged. In a background of 299 by 97 the box
  // is 90 by 70, so a picture of 180 by 100 gets the smaller of 0.5 and 0.7.
  float fit = 1.f;
  if (s.width > 0) fit = std::min(fit, B.width * kIconBoxW / s.width);
  if (s.height > 0) fit = std::min(fit, B.height * kIconBoxH / s.height);
  taskIcon->setScale(fit);
}

void TaskPanel::updatePanel(float) {
  if (!currentTask) {
    // Lowered before it is shown, so the first number after a reset to 6 is 5; the text then gets
    // 0 minutes and 5 seconds.
    nextTaskCountdown -= 1;
    contentLabel->setString(
        GameTask::formatInts(textOf("task_next_lab"), {nextTaskCountdown / 60, nextTaskCountdown % 60, 0, 6}));
    showIcon(kClockFrame);
    timeLabel->setVisible(true);
    timeLabel->setString(std::to_string(nextTaskCountdown));
    return;
  }
  std::string icon;
  switch (currentTask->getTaskIndex()) {
    case GameTask::kHuntAny:
      icon = "task_hunt.png";
      break;
    case GameTask::kHuntKind: {
      char name[32];
      // Type 3 gives bird_3_0_0.png; with the longest int the name takes 25 characters, terminator
      // included.
      std::snprintf(name, sizeof name, "bird_%i_0_0.png", currentTask->getRequiredType());
      icon = name;
      break;
    }
    default:
      icon = "task_game.png";
      break;
  }
  // Counted before the end tests, so they already see this second.
  currentTask->setUsedTime(currentTask->getUsedTime() + 1);
  contentLabel->setString(currentTask->getTaskContent());
  showIcon(icon.c_str());

  // Tested before failure: a task that meets both conditions in the same step is rewarded.
  if (currentTask->isCompleted()) {
    // The amounts are copied out first, because closing drops the panel's reference to the task.
    auto* award = new AwardData(currentTask->getAwardGold(), currentTask->getAwardExp());
    award->autorelease();
    // The task is closed before the handler runs: the reward's record change must not count
    // toward it, and nothing the handler does can reach a half-closed task.
    closeCurrentTask();
    scheduleOnce(ENGINE_SEL_TIMER(TaskPanel::createNewTask), kNextTaskDelay);
    nextTaskCountdown = 6;
    if (handlerTarget && completedHandler) engine::invokeSelector(handlerTarget, completedHandler, award);
  } else if (currentTask->isFailed()) {
    closeCurrentTask();
    scheduleOnce(ENGINE_SEL_TIMER(TaskPanel::createNewTask), kNextTaskDelay);
    nextTaskCountdown = 6;
    if (handlerTarget && failedHandler) engine::invokeSelector(handlerTarget, failedHandler);
  }
}

// Harmless when nothing is open. onExit, by contrast, only unregisters and keeps the task, so that
// onEnter can resume it.
void TaskPanel::closeCurrentTask() {
  if (listening) {
    listening = false;
    GameData::shareData()->removeAListener(this);
  }
  if (currentTask) {
    currentTask = nullptr;
  }
}

// Sets the count as total minus baseline instead of adding one per call, so several catches in one
// announcement, or a repeated announcement, still give the right number.
void TaskPanel::datachangeHandler() {
  const GameData* record = GameData::shareData();
  if (!currentTask || !record->changed(kChangeCatches)) return;
  if (currentTask->getTaskIndex() == GameTask::kHuntAny) {
    currentTask->setCompletedCount(record->totalCatch - currentTask->getInitCount());
  } else if (currentTask->getTaskIndex() == GameTask::kHuntKind) {
    currentTask->setCompletedCount(record->catchCount[currentTask->getRequiredType()] - currentTask->getInitCount());
  }
}
