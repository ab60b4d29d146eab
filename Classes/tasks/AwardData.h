#pragma once
// The reward of a completed task, handed to the task panel's completion handler.
#include "engine/base/RefCounted.h"

class AwardData : public engine::RefCounted {
 public:
  AwardData(int gold, int exp) : awardGold(gold), awardExp(exp) {}
  int awardGold = 0;
  int awardExp = 0;
};
