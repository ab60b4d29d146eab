#pragma once
// The blast of an ice or fire skill dropped on the field. attackMonster() freezes or sets
// burning every bird within range at the moment of the drop; the picture shows after the start
// delay, plays and fades, and the effect then stays as an invisible child until the field goes.
// Building one loads the kind's sheet; the destructor removes the sheet's texture.
//
//   SkillEffect* ice = SkillEffect::create(1, 400, 240, 0.1f, 0.8f);
//   field->addChild(ice, 0);
//   ice->attackMonster(animalList);
#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"

class AnimalItem;

class SkillEffect : public engine::Node {
 public:
  static constexpr int kKindCount = 5;
  static constexpr int kIce = 1;
  static constexpr int kFire = 2;

  SkillEffect(int kind, int x, int y, float startDelay, float frameDelayFactor);
  ~SkillEffect() override;
  static SkillEffect* create(int kind, int x, int y, float startDelay, float frameDelayFactor);

  // Freezes (ice) or sets burning (fire) every bird closer than the range; nothing once done.
  void attackMonster(const engine::RefVector<AnimalItem>& birds);
  int getEffectRange() const { return effectRange; }
  // Starts the picture and its animation (after the start delay).
  void startEffect();
  // End of the fade-out.
  void skillEffectEndCallback(engine::Node* sender);

  bool isDone() const { return done; }
  int getKind() const { return kind; }

 protected:
  int kind;
  bool done;
  int effectRange;
  int effectX;
  int effectY;
  float frameDelayFactor;
};
