#pragma once
// One timed hunting task: catch birds of any kind, catch birds of one kind, or keep playing.
// A task is drawn at random when constructed (the game's 48-bit generator, reseeded with the
// clock's seconds, so tasks drawn within one second are identical); the task panel counts its
// time and its catches.
//
//   GameTask* task = new GameTask();     // drawn; hand it to reference counting
//   task->setUsedTime(task->getUsedTime() + 1);
//   if (task->isCompleted()) ...
#include <initializer_list>
#include <string>

#include "engine/base/RefCounted.h"

class GameTask : public engine::RefCounted {
 public:
  enum Kind { kHuntAny = 0, kHuntKind = 1, kKeepPlaying = 2 };
  static constexpr int kTimeChoices = 3;
  static constexpr int kBirdKinds = 15;

  GameTask();

  virtual int getInitCount() const { return initCount; }
  virtual void setInitCount(int n) { initCount = n; }
  virtual int getCompletedCount() const { return completedCount; }
  virtual void setCompletedCount(int n) { completedCount = n; }
  virtual int getUsedTime() const { return usedTime; }
  virtual void setUsedTime(int n) { usedTime = n; }
  virtual int getTaskIndex() const { return taskIndex; }
  virtual int getRequiredType() const { return requiredType; }
  virtual int getRequiredCount() const { return requiredCount; }
  virtual int getRequiredTime() const { return requiredTime; }
  virtual int getAwardGold() const { return awardGold; }
  virtual int getAwardExp() const { return awardExp; }

  // The task's text from the text table ("task_hunt_fishes" / "task_continue_game").
  std::string getTaskContent() const;
  bool isCompleted() const;
  bool isFailed() const;

  // printf-like filling of a text-table format with integers only ("%d", "%02d", "%%"); a
  // format with any other conversion, or more conversions than arguments, gives "" and a log line.
  static std::string formatInts(const char* format, std::initializer_list<int> args);

  // The tables the draw reads (time index t = 0..2, map index m = 0..2).
  static int timeFor(int t);
  static int anyCountFor(int t);
  static int kindCountFor(int birdKind, int t);
  static int goldFor(int mapIndex, int t);
  static int expFor(int mapIndex, int t);

  // Tests only: a task with chosen fields (no draw).
  GameTask(int taskIndex, int requiredType, int requiredCount, int requiredTime, int awardGold, int awardExp);

 protected:
  int initCount = 0;
  int completedCount = 0;
  int usedTime = 0;
  int taskIndex = 0;
  int requiredType = -1;
  int requiredCount = 0;
  int requiredTime = 0;
  int awardGold = 0;
  int awardExp = 0;
};
