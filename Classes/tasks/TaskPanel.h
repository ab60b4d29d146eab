#pragma once
// The node that runs the endless sequence of hunting tasks: 6 s after it is built (and 6 s after
// each task ends) it draws a task, counts its time once per second and its catches on every
// change of the player record, shows its text and picture, and reports the three events to its
// handler target. Between tasks it shows a clock with the seconds until the next one.
//
//   panel = TaskPanel::create(this, ENGINE_SEL_SENDER(TaskLayer::taskCompletedCallback),
//                             ENGINE_SEL_VOID(TaskLayer::taskCreatedCallback),
//                             ENGINE_SEL_VOID(TaskLayer::taskFailedCallback));
//
// The completion handler gets an AwardData (alive for the call unless the handler retains it).
// The panel is a record listener only while a task is open; it unregisters when it leaves the
// running scene too, so a closed game does not stay listed by the record, and registers again
// when it comes back with a task open.
#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "record/DataChangeListener.h"

namespace engine {
class Sprite;
class LabelTTF;
}  // namespace engine
class GameTask;

class TaskPanel : public engine::Node, public DataChangeListener {
 public:
  static TaskPanel* create(engine::RefCounted* target, engine::SelSender completedHandler,
                           engine::SelVoid createdHandler, engine::SelVoid failedHandler);
  bool init() override;
  ~TaskPanel() override;
  void onEnter() override;
  void onExit() override;

  void createNewTask(float dt);
  void updatePanel(float dt);
  void closeCurrentTask();
  void datachangeHandler() override;

  GameTask* getCurrentTask() const { return currentTask.get(); }
  int getNextTaskCountdown() const { return nextTaskCountdown; }
  engine::Sprite* getTaskBg() const { return taskBg; }
  engine::Sprite* getTaskIcon() const { return taskIcon; }
  engine::LabelTTF* getContentLabel() const { return contentLabel; }
  engine::LabelTTF* getTimeLabel() const { return timeLabel; }

  static constexpr float kNextTaskDelay = 6.0f;
  static constexpr float kStepInterval = 1.0f;

 protected:
  TaskPanel() = default;
  // Shows `frame` in the icon box, scaled down to fit.
  void showIcon(const char* frame);

  engine::Sprite* taskBg = nullptr;
  engine::RefPtr<GameTask> currentTask;
  engine::Sprite* taskIcon = nullptr;
  engine::LabelTTF* contentLabel = nullptr;
  engine::LabelTTF* timeLabel = nullptr;
  int nextTaskCountdown = 6;
  engine::RefCounted* handlerTarget = nullptr;
  engine::SelSender completedHandler = nullptr;
  engine::SelVoid createdHandler = nullptr;
  engine::SelVoid failedHandler = nullptr;
  bool listening = false;
};
