#pragma once
// The cannon at the bottom centre of the hunting field, base of the five weapon kinds.
//
// A weapon turns towards a touched point, charges the shot's cost in gold (crediting the same
// amount as experience) and hands bullets or a light beam to its WeaponField. The bottom bar owns
// the current weapon: it builds it with vtNewWeapon (arms/WeaponFactory.h), hands it itself as
// the weapon's world, places it and forwards touches on the field to fire(). A weapon without a
// world pays for its shots but puts nothing anywhere. The tutorial's cannon is a practice weapon:
// it aims and fires alike and leaves the player's record alone.
// The weapon keeps one extra reference to its cannon sprite (also its child, a RefPtr).
//
//   Weapon* cannon = new SingleShotWeapon(0, 1);
//   cannon->setWorld(bottomBar);
//   cannon->setLevel(2);          // costs 3 gold a shot from now on
//   cannon->fire(touch.x, touch.y);
#include <cstdint>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

// Where a weapon's shots land, handed to it by whoever makes it: the bottom bar, which passes
// them on to the hunting field; tests hand their own recorder. Not retained by the weapon (the
// one who hands it holds the weapon).
class WeaponField {
 public:
  virtual ~WeaponField() = default;
  virtual void addBullet(int kind, int level, float x, float y, float rotation, float delay) = 0;
  virtual void addLight(const engine::Vec2& start, float rotation) = 0;
  virtual void setWeaponBackAfterPowerRelease() = 0;
};

class Weapon : public engine::Node {
 public:
  static constexpr int kKindCount = 5;
  static constexpr int kLevelCount = 5;
  static constexpr int kSuperKind = 4;

  explicit Weapon(int kind);
  ~Weapon() override;

  // A touch on the field at (x, y) in window coordinates: aims and pays. Returns whether the
  // shot was paid; the kinds override it to release their bullets and report whether any left.
  virtual bool fire(float x, float y);
  // level + 1, from 4 round to 0, then resetWeapon().
  virtual void levelUp();
  // level - 1, from 0 round to 4, then resetWeapon().
  virtual void levelDow();
  // Shows the cannon of the current level with a pop-in and a burst of stars.
  virtual void resetWeapon();
  // Puts the cannon's resting frame back.
  virtual void fireCallback();
  virtual void setLevel(int l);
  // Sets the level and shows its cannon at once, without resetWeapon()'s pop-in and stars (for a
  // holder that animates the change itself).
  void showLevel(int l);
  // The level after / before `l`, round from 4 to 0 and back.
  static int levelAbove(int l) { return l >= kLevelCount - 1 ? 0 : l + 1; }
  static int levelBelow(int l) { return l <= 0 ? kLevelCount - 1 : l - 1; }

  // A practice cannon (the tutorial's): its shots cost no gold and earn no experience, and its
  // bullets leave from the cannon's centre instead of its muzzle.
  void setPractice(bool p) { practice = p; }
  bool isPractice() const { return practice; }
  // Whether a shot at `nowMs` comes within the kind's gap after the last accepted one (300 ms for
  // the bullet cannons, 2000 ms for the super weapon); such a shot releases nothing.
  bool isTooSoon(int64_t nowMs) const { return nowMs - lastFireMs <= minShotGapMs; }
  // A holder that swaps weapons may carry the last accepted shot over to the new one.
  void setLastFireMs(int64_t ms) { lastFireMs = ms; }

  int getLevel() const { return level; }
  int getWeaponType() const { return weaponType; }
  int64_t getLastFireMs() const { return lastFireMs; }
  engine::Sprite* getWeaponSprite() const { return weaponSprite.get(); }
  // The cannon picture's content size; the bottom bar uses it as the weapon's touch box.
  const engine::Size& getContentSize() const override;

  // Gold per shot of kind k at level l; 0 outside the tables.
  static int costOf(int kind, int level);
  // Cannon rotation (clockwise degrees from straight up) that points from (px, py) to (x, y).
  static float aimRotation(float px, float py, float x, float y);

  // Null: the shots go nowhere.
  void setWorld(WeaponField* weaponWorld);

 protected:
  // A bullet cannon refuses a shot when its last accepted one is at most this many ms old.
  static constexpr int64_t kMinShotGapMs = 299;

  // The cannon's local point (lx, ly) measured from its centre, in window coordinates.
  engine::Vec2 cannonPointToWorld(float lx, float ly) const;
  // What every bullet cannon does first: aim and pay (fire()), sound the shot, then refuse a
  // touch below the muzzle or within kMinShotGapMs of the last accepted shot (an accepted touch
  // restarts the gap even when it was not paid). True when bullets may leave from *muzzle.
  bool aimPayAndCheck(float x, float y, engine::Vec2* muzzle);
  // The cannon picture of the current kind and level.
  void showRestingFrame();

  int weaponType;
  int64_t minShotGapMs = kMinShotGapMs;
  bool practice = false;
  WeaponField* world;  // never null: a world that drops everything stands in for none
  engine::RefPtr<engine::Sprite> weaponSprite;
  int level;
  int64_t lastFireMs;
};
