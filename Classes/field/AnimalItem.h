#pragma once
// One bird of the hunting field (also the decorative birds of the menu and the tutorial birds).
//
// A plain node without a picture of its own: it carries the bird sprite (with the drop shadow as
// the sprite's child), the endless flap cycle, one of four movement modes with an optional speed
// program, the resistance against nets and the temporary ice and fire states.
//
// Ownership: created with `new` and handed to reference counting by its creator (autorelease);
// the field layer keeps it in its bird list. The bird keeps one extra reference to `birdSprite`
// (a RefPtr). A bird never removes itself: it raises `canRemove` (caught and done, or past the
// end of its path) and the field loop removes it. Its rewards go to the FieldWorld it is handed.
//
//   AnimalItem* bird = new AnimalItem(3, 0);
//   bird->autorelease();
//   bird->initMoveArgs(MOVE_WAY_LINE, -200, 240, AnimalItem::speedOf(3));
//   bird->setAngle(0);
//   field->addChild(bird, 0);   // then bird->move() once per game-loop step
//
// Coordinates are design points (800 x 480, origin bottom left); headings are degrees
// counter-clockwise from +x; the node rotation is the scene graph's clockwise degrees.
#include <cstdint>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}
class FieldWorld;

// Movement mode of a bird; stored as a 32-bit integer.
enum MOVE_WAY : int32_t {
  MOVE_WAY_AXIS = 0,    // along one axis chosen by the heading (0, 90, 180, anything else 270)
  MOVE_WAY_LINE = 1,    // straight at the heading
  MOVE_WAY_WANDER = 2,  // straight, the heading drifting by 3 degrees per step
  MOVE_WAY_BEZIER = 3,  // along a quadratic or cubic path, heading from the motion
};

// One step of a speed program: speed ramps from startSpeed to endSpeed over `duration`
// seconds of game-loop time (each step counts 0.05 s).
struct _birdSpeedRange {
  float startSpeed;
  float endSpeed;
  float duration;
};

// A cubic flight path: start, two control points, end.
struct _birdBezierConfig {
  engine::Vec2 startPoint;
  engine::Vec2 controlPoint1;
  engine::Vec2 controlPoint2;
  engine::Vec2 endPoint;

  _birdBezierConfig() = default;
  _birdBezierConfig(const _birdBezierConfig& other);
  _birdBezierConfig& operator=(const _birdBezierConfig& other);
};

// A quadratic flight path in the point order of the bezier-move action's configuration:
// the curve starts at controlPoint1, bends towards controlPoint2 and ends at endPoint.
struct _birdQuadPath {
  engine::Vec2 endPoint;
  engine::Vec2 controlPoint1;
  engine::Vec2 controlPoint2;
};

class AnimalItem : public engine::Node {
 public:
  // Kinds 0..15; the record counts catches for 20 kinds but 16..19 are never created.
  static constexpr int kKindCount = 16;
  // Kind that drops a golden egg and that light beams pass over.
  static constexpr int kEggKind = 11;
  // The rare treasure bird that sheds coins on every net hit.
  static constexpr int kTreasureKind = 15;
  // Child tags of the effect particles on the bird node.
  static constexpr int kFireTag = 65297;
  static constexpr int kIceTag = 65298;
  // Seconds of game-loop time per step.
  static constexpr float kStepSeconds = 0.05f;

  // Per-kind table (out-of-range kinds read row 0).
  static int flapFramesOf(int kind);
  static int catchFramesOf(int kind);
  // The reward paid on a catch and the base catch resistance.
  static int coinValueOf(int kind);
  // Points per game-loop step.
  static float speedOf(int kind);
  // Largest number of birds of the kind the spawner releases together.
  static int groupSizeOf(int kind);

  // A uniform draw in [0, 1): lrand48() x 2^-31 in single precision.
  static float uniformDraw();

  // Builds the bird; the first flap cycle starts after `startDelay` seconds.
  AnimalItem(int kind, float startDelay);
  ~AnimalItem() override;

  void initMoveArgs(MOVE_WAY way, float x, float y, float speed);
  void initMoveArgs(MOVE_WAY way, float x, float y, const _birdSpeedRange& range);
  // Stores the heading and turns the node so the picture (drawn facing -x) faces it.
  void setAngle(float angle);
  float getAngle() const { return angle; }
  void setBezierArgs(const _birdQuadPath& path);
  void setBirdBezierArgs(const _birdBezierConfig& path);
  // `count` _birdSpeedRange values follow, passed by value.
  void runSpeedActions(int count, ...);
  void runSpeedAction(const _birdSpeedRange& range);
  // The same as runSpeedActions with a list (for callers that build the program in code).
  void setSpeedProgram(const std::vector<_birdSpeedRange>& ranges);
  // Replays the existing speed program and restarts the path.
  void resetSpeedActions();
  void letAnimalStraightMove();

  // One game-loop step.
  virtual void move();
  // The content size of the bird picture (the node itself has none).
  const engine::Size& getContentSize() const override;
  engine::Size getAnimalSize() const;

  bool isOutofScene(float cx, float cy, float radius) const;
  bool isAnimalDead() const { return dead; }
  bool isCanRemove() const { return canRemove; }
  bool isMovedByBezier() const { return moveWay == MOVE_WAY_BEZIER; }
  float getSpeed() const { return speed; }
  int getKind() const { return kind; }

  // The world the bird's rewards go to (the field that holds it); without one a catch pays
  // nothing and is credited nowhere.
  void setWorld(FieldWorld* fieldWorld) { world = fieldWorld; }
  FieldWorld* getWorld() const { return world; }

  // One net hit with the net's power; may start the catch.
  void catchByNet(float netPower);
  // Starts the catch animation; the bird is dead from this call on.
  void catchAction(bool noReward);
  // End of the catch animation: pays the reward (unless noReward).
  void catchEndCallback();

  void iceAttack();
  void fireAttack();
  void enableLogicSchedule();
  void disableLogicSchedule();
  // The one-second effect timer: ends ice and fire after 15 s.
  void logiceLoop(float dt);

  // The flap cycle: animation, 0.2 s pause, again.
  void flyAction();
  void nextAction();
  // One step of the speed program.
  float calculateSpeed();

  // Fields, in the order of the bird's record. Public: the field loop writes hasEntered and the
  // tests and the tutorial read them.
  int kind;
  bool burning = false;
  bool frozen = false;
  int hasEntered = 0;
  engine::RefPtr<engine::Sprite> birdSprite;
  engine::Sprite* shadowSprite = nullptr;
  MOVE_WAY moveWay = MOVE_WAY_LINE;
  int turnBias = 0;
  float angle = 0;
  float posX = 0, posY = 0;
  float prevX = 0, prevY = 0;
  float speed = 10;
  float rampElapsed = 0;
  _birdQuadPath quadPath{};
  _birdBezierConfig cubicPath{};
  float pathLength = 0;
  float pathTravelled = 0;
  bool rampActive = false;
  bool useCubicPath = false;
  bool dead = false;
  bool canRemove = false;
  float catchResistance = 0;
  int64_t fireStartMs = 0;
  int64_t iceStartMs = 0;
  bool logicScheduled = false;
  bool straightOnly = false;
  bool noReward = false;
  int64_t lastNetHitMs = 0;
  float shadowAngle = -30;
  float shadowDistance = 0;
  std::vector<_birdSpeedRange> speedRanges;
  int speedRangeIndex = 0;

 private:
  FieldWorld* world = nullptr;  // not retained: the world holds the bird
  // Keeps the shadow at shadowDistance towards -30 degrees on screen, whatever the heading.
  void placeShadow();
  // Adds an effect particle (ice or fire) at the bird's centre under `tag`.
  void addEffectParticle(engine::Node* particle, int tag);
};
