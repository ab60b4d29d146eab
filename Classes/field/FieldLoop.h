#pragma once
// One step of a hunting field, written once for every field that steps birds, bullets, nets and
// beams: the game's field layer and the tutorial's practice field. What differs between them (how
// large the hit boxes are, what a net or a beam does to a bird, when a bird has left, what a step
// adds between nets and beams) is the owner's FieldRules.
//
//   FieldLoop loop{this, this, this, animalList, bulletList, netList, lightList};
//   ...
//   void gameLoop(float) { loop.step(); }   // nets, beams, birds, bullets, in this order
//
// Within one step, in list order:
// - nets: a net that isCanRemove leaves; a net whose checkPending is set is tested once against
//   every bird that is not dead (the bird count is taken before the pass), then checkPending is
//   cleared; then FieldRules::netsStepped();
// - beams: a finished beam leaves; a pending beam is tested once against every bird that is not
//   dead and not of the egg kind (11), then pending is cleared;
// - birds: a bird that is not dead moves (then FieldRules::birdMoved); any bird leaves when it
//   isCanRemove or FieldRules::birdHasLeft (then FieldRules::birdRemoved);
// - bullets: a bullet that is used or out of the window leaves; an active bullet touching the first
//   bird that is not dead opens a net there (the world's addNet) and is used; a bullet still not
//   used moves.
// What leaves is taken off its list and off the field node (vtSweepOut), so no object is skipped.
// A bullet is tested where it is before it moves; a bird is tested against bullets where it has
// just moved to.
//
// Ownership: the loop holds references to its owner's node, world, rules and lists and no
// reference count; the owner keeps the loop as a member, declared after the lists.
#include <cstddef>

#include "engine/base/RefVector.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
}
class AnimalItem;
class Bullet;
class Net;
class Light;
class FieldWorld;

// Axis-aligned box test in integers: boxes of (scale x size) centred on the points; boxes that
// only touch do not hit.
bool vtBoxesHit(const engine::Vec2& pointA, const engine::Size& sizeA, const engine::Vec2& pointB,
                const engine::Size& sizeB, float scaleA, float scaleB);

// The hit rules of one field, handed to its FieldLoop by the owner.
class FieldRules {
 public:
  // Scales of the two box tests: a net's box and the box of a bird under it; a bullet's box and
  // the box of a bird it may touch.
  struct BoxScales {
    float net, birdUnderNet, bullet, birdUnderBullet;
  };

  virtual ~FieldRules() = default;
  virtual BoxScales boxScales() const = 0;
  // `bird` (not dead) lies under the opened `net` / in the beam `light`.
  virtual void netHits(Net& net, AnimalItem& bird) = 0;
  virtual void beamHits(Light& light, AnimalItem& bird) = 0;
  // After the nets' pass of a step.
  virtual void netsStepped() {}
  // After a bird's move.
  virtual void birdMoved(AnimalItem& /*bird*/) {}
  // Whether a bird that is not marked for removal has left the field (and goes).
  virtual bool birdHasLeft(const AnimalItem& bird) const = 0;
  // A bird was taken off the field.
  virtual void birdRemoved() {}
};

class FieldLoop {
 public:
  FieldLoop(engine::Node* field, FieldWorld* world, FieldRules* rules, engine::RefVector<AnimalItem>& birds,
            engine::RefVector<Bullet>& bullets, engine::RefVector<Net>& nets, engine::RefVector<Light>& lights)
      : field_(field), world_(world), rules_(rules), birds_(birds), bullets_(bullets), nets_(nets), lights_(lights) {}
  FieldLoop(const FieldLoop&) = delete;
  FieldLoop& operator=(const FieldLoop&) = delete;

  // Nets, beams, birds, bullets.
  void step();

  // The add operations every field shares: the object is made, placed, put on the field node at
  // `z` and enlisted.
  void addBullet(int kind, int level, float x, float y, float rotation, float delay, int z);
  void addNet(int kind, int level, float x, float y, float delay, int z);
  void addLight(const engine::Vec2& point, float rotation, int z);

 private:
  void stepNets();
  void stepLights();
  void stepBirds();
  void stepBullets();

  engine::Node* field_;
  FieldWorld* world_;
  FieldRules* rules_;
  engine::RefVector<AnimalItem>& birds_;
  engine::RefVector<Bullet>& bullets_;
  engine::RefVector<Net>& nets_;
  engine::RefVector<Light>& lights_;
};
