/*
 * Advances a hunting field by one step and puts new bullets, nets and beams on it. Each pass walks
 * one of the owner's lists, sweeps out what is done and then tests or moves the rest. Hits by nets
 * and beams are reported to the rules, while a bullet's hit asks the world for a net. The lists
 * are shared with the owner, so the loops read their sizes afresh on every turn.
 */
#include "field/FieldLoop.h"

#include "engine/scene/Node.h"
#include "field/AnimalItem.h"
#include "field/Bullet.h"
#include "field/FieldLists.h"
#include "field/FieldWorld.h"
#include "field/Light.h"
#include "field/Net.h"

bool vtBoxesHit(const engine::Vec2& pointA, const engine::Size& sizeA, const engine::Vec2& pointB,
                const engine::Size& sizeB, float scaleA, float scaleB) {
  // Sizes and corners are cut to whole points, and an odd width puts its spare point on the right:
  // width 65 at x 400 spans 368 to 433.
  const int wA = static_cast<int>(scaleA * sizeA.width);
  const int xA = static_cast<int>(pointA.x - static_cast<float>(wA / 2));
  const int wB = static_cast<int>(scaleB * sizeB.width);
  const int xB = static_cast<int>(pointB.x - static_cast<float>(wB / 2));
  // With widths of 40, centres at 100 and 140 give spans 80 to 120 and 120 to 160, a miss; a
  // centre at 139 overlaps by one point.
  if (xA >= xB + wB || xB >= xA + wA) return false;
  const int hA = static_cast<int>(scaleA * sizeA.height);
  const int yA = static_cast<int>(pointA.y - static_cast<float>(hA / 2));
  const int hB = static_cast<int>(scaleB * sizeB.height);
  const int yB = static_cast<int>(pointB.y - static_cast<float>(hB / 2));
  return yA < yB + hB && yB < yA + hA;
}

void FieldLoop::step() {
  stepNets();
  stepLights();
  stepBirds();
  // Bullets go last, so a net opened by one is first looked at in the next step at the earliest.
  stepBullets();
}

void FieldLoop::addBullet(int kind, int level, float x, float y, float rotation, float delay, int z) {
  vtEnlist(field_, bullets_, new Bullet(kind, level, x, y, rotation, delay), z);
}

void FieldLoop::addNet(int kind, int level, float x, float y, float delay, int z) {
  auto* net = new Net(kind, level, true, delay);
  net->setPosition(x, y);
  vtEnlist(field_, nets_, net, z);
}

void FieldLoop::addLight(const engine::Vec2& point, float rotation, int z) {
  auto* light = new Light(point.x, point.y, rotation);
  light->setPosition(point);
  vtEnlist(field_, lights_, light, z);
}

void FieldLoop::stepNets() {
  const FieldRules::BoxScales scales = rules_->boxScales();
  for (std::size_t i = 0; i < nets_.size(); ++i) {
    Net* net = nets_[i];
    if (net->isCanRemove()) {
      // At index 0 the step back wraps the unsigned index around and the loop's increment brings
      // it to 0 again. The net may be gone by now, so nothing below may touch it.
      vtSweepOut(field_, nets_, i);
      continue;
    }
    if (!net->checkPending) continue;
    const std::size_t birds = birds_.size();
    // The first bound leaves out birds appended by a hit; the second keeps the index valid if a
    // hit shortens the list.
    for (std::size_t j = 0; j < birds && j < birds_.size(); ++j) {
      AnimalItem* bird = birds_[j];
      if (bird->isAnimalDead()) continue;
      if (vtBoxesHit(net->getPosition(), net->getContentSize(), bird->getPosition(), bird->getContentSize(), scales.net,
                     scales.birdUnderNet))
        rules_->netHits(*net, *bird);
    }
    net->checkPending = false;
  }
  rules_->netsStepped();
}

void FieldLoop::stepLights() {
  for (std::size_t i = 0; i < lights_.size(); ++i) {
    Light* light = lights_[i];
    if (light->isFinished()) {
      vtSweepOut(field_, lights_, i);
      continue;
    }
    if (!light->isPending()) continue;
    const std::size_t birds = birds_.size();
    for (std::size_t j = 0; j < birds && j < birds_.size(); ++j) {
      AnimalItem* bird = birds_[j];
      if (bird->isAnimalDead() || bird->getKind() == AnimalItem::kEggKind) continue;
      // Only the bird's position counts here, not its box.
      if (light->isInLightArea(bird->getPosition())) rules_->beamHits(*light, *bird);
    }
    light->pending = false;
  }
}

void FieldLoop::stepBirds() {
  for (std::size_t i = 0; i < birds_.size(); ++i) {
    AnimalItem* bird = birds_[i];
    if (!bird->isAnimalDead()) {
      bird->move();
      rules_->birdMoved(*bird);
    }
    // Dead birds are checked too, and a bird whose last move took it out goes in this same step.
    if (bird->isCanRemove() || rules_->birdHasLeft(*bird)) {
      vtSweepOut(field_, birds_, i);
      rules_->birdRemoved();
    }
  }
}

void FieldLoop::stepBullets() {
  const FieldRules::BoxScales scales = rules_->boxScales();
  for (std::size_t i = 0; i < bullets_.size(); ++i) {
    Bullet* bullet = bullets_[i];
    if (bullet->isUsed() || bullet->isOutofScene()) {
      vtSweepOut(field_, bullets_, i);
      continue;
    }
    if (bullet->isActive()) {
      for (std::size_t j = 0; j < birds_.size(); ++j) {
        AnimalItem* bird = birds_[j];
        if (bird->isAnimalDead()) continue;
        if (vtBoxesHit(bullet->getPosition(), bullet->getContentSize(), bird->getPosition(), bird->getContentSize(),
                       scales.bullet, scales.birdUnderBullet)) {
          world_->addNet(bullet->weaponType, bullet->level, bullet->posX, bullet->posY, 0);
          // The used bullet stays listed, unmoved, until the next step sweeps it out; leaving the
          // loop limits it to one net.
          bullet->used = true;
          break;
        }
      }
    }
    if (!bullet->isUsed()) bullet->move();
  }
}
