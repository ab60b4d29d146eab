#include "arms/Weapon.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/Composition.h"
#include "engine/actions/Easing.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "record/GameData.h"
#include "record/VTCodec.h"
#include "services/ParticleEffects.h"
#include "services/SoundEngine.h"
#include "services/VTMath.h"

namespace {

// Gold per shot, [kind][level]: (kind + 1) x (level + 1) for the cannons; the super weapon
// costs 300 at level 0 and nothing at level 1 (the one-shot super weapon).
constexpr int kCostTable[Weapon::kKindCount][Weapon::kLevelCount] = {
    {1, 2, 3, 4, 5}, {2, 4, 6, 8, 10}, {3, 6, 9, 12, 15}, {4, 8, 12, 16, 20}, {300, 0, 0, 0, 0},
};

constexpr float kPopInSeconds = 0.2f;
constexpr float kRecoilSeconds = 0.1f;
constexpr float kRecoilStretchY = 1.2f;

constexpr const char* kSuperSheet = "super_weapon.plist";
constexpr const char* kStarTexture = "star3.png";

std::string restingFrameName(int kind, int level) {
  char name[48];
  std::snprintf(name, sizeof name, "weapon_%d_%d_0.png", kind, level);
  return name;
}

// The world of a weapon nobody handed one: its shots go nowhere.
class NoWeaponField : public WeaponField {
 public:
  void addBullet(int, int, float, float, float, float) override {}
  void addLight(const engine::Vec2&, float) override {}
  void setWeaponBackAfterPowerRelease() override {}
};

NoWeaponField gNoWorld;

}  // namespace

void Weapon::setWorld(WeaponField* weaponWorld) { world = weaponWorld ? weaponWorld : &gNoWorld; }

// The range test comes before the lookup, so no argument reads past the table. Kind 2 at level 3
// costs 12.
int Weapon::costOf(int kind, int lvl) {
  if (kind < 0 || kind >= kKindCount || lvl < 0 || lvl >= kLevelCount) return 0;
  return kCostTable[kind][lvl];
}

// A touch 100 right and 100 up gives atan 45 and a result of 45; 100 left and 100 up gives -45,
// folded to 135, so the result is -45.
float Weapon::aimRotation(float px, float py, float x, float y) {
  // A touch on the cannon's own vertical (including its centre) points straight up; atan of
  // 0/0 would otherwise turn the cannon, and every bullet after it, to NaN.
  if (x == px) return 0.0f;
  float a = std::atan((y - py) / (x - px)) * 180.0f / kVTPi;
  // Folds the angle into the upper half-plane. A touch level with the centre on the left gives
  // atan(-0) = -0, which a plain "a < 0" leaves pointing right.
  if (a < 0 || (a == 0 && x < px)) a += 180.0f;
  return 90.0f - a;
}

Weapon::Weapon(int kind) : weaponType(kind), world(&gNoWorld), weaponSprite(nullptr), level(0), lastFireMs(0) {
  // The sheet must be in the cache before the frame lookup below.
  if (kind == kSuperKind) engine::SpriteFrameCache::instance()->addSheet(kSuperSheet);
  std::string frame = restingFrameName(weaponType, level);
  weaponSprite = engine::Sprite::createWithSpriteFrameName(frame);
  if (!weaponSprite) {
    engine::log("Weapon: missing cannon frame %s", frame.c_str());
    weaponSprite = engine::Sprite::create();
  }
  addChild(weaponSprite.get());
}

Weapon::~Weapon() = default;

const engine::Size& Weapon::getContentSize() const { return weaponSprite->getContentSize(); }

// Uses the sprite's current transform, so the cannon has to be turned to its target before a
// muzzle point is asked for.
engine::Vec2 Weapon::cannonPointToWorld(float lx, float ly) const {
  return weaponSprite->convertToWorldSpaceAR(engine::Vec2(lx, ly));
}

void Weapon::levelUp() {
  level = levelAbove(level);
  resetWeapon();
}

void Weapon::levelDow() {
  level = levelBelow(level);
  resetWeapon();
}

void Weapon::showLevel(int l) {
  level = l;
  showRestingFrame();
}

void Weapon::setLevel(int l) {
  level = l;
  resetWeapon();
}

void Weapon::resetWeapon() {
  std::string frame = restingFrameName(weaponType, level);
  if (engine::SpriteFrame* f = engine::SpriteFrameCache::instance()->getSpriteFrame(frame)) {
    weaponSprite->setDisplayFrame(f);
  } else {
    engine::log("Weapon: missing cannon frame %s", frame.c_str());
  }
  // ScaleTo starts from the present scale, so the pop-in needs the zero set first.
  weaponSprite->setScale(0.0f);
  weaponSprite->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kPopInSeconds, 1.0f)));
  if (engine::ParticleSystem* burst = ParticleChangeWeapon::create()) {
    burst->setTexture(engine::TextureCache::instance()->addImage(kStarTexture));
    burst->setPosition(engine::Vec2::ZERO);
    burst->setPositionType(engine::ParticleSystem::PositionType::Free);
    burst->setAutoRemoveOnFinish(true);
    addChild(burst);
  }
}

void Weapon::fireCallback() { showRestingFrame(); }

void Weapon::showRestingFrame() {
  if (engine::SpriteFrame* f =
          engine::SpriteFrameCache::instance()->getSpriteFrame(restingFrameName(weaponType, level))) {
    weaponSprite->setDisplayFrame(f);
  }
}

bool Weapon::fire(float x, float y) {
  weaponSprite->setRotation(aimRotation(getPositionX(), getPositionY(), x, y));

  int cost = costOf(weaponType, level);
  GameData* record = GameData::shareData();
  if (practice || record->spend(cost)) {
    // Every shot earns its cost as experience; one announcement for the whole shot.
    if (!practice) {
      record->earnExperience(cost);
      record->dataChange();
    }
    if (weaponType != kSuperKind) {
      weaponSprite->stopAllActions();
      weaponSprite->setScale(1.0f);
      auto* stretch = engine::ScaleBy::create(kRecoilSeconds, 1.0f, kRecoilStretchY);
      weaponSprite->runAction(engine::Sequence::create({stretch, stretch->reverse()}));
    }
    return true;
  }
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_NO_BULLET);
  if (level > 0) {
    level = 0;
    resetWeapon();
  }
  return false;
}

bool Weapon::aimPayAndCheck(float x, float y, engine::Vec2* muzzle) {
  bool paid = Weapon::fire(x, y);
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_FIRE);

  float h = weaponSprite->getContentSize().height;
  *muzzle = cannonPointToWorld(0.0f, practice ? 0.0f : h / 2);
  if (muzzle->y > y) return false;

  int64_t now = vtGetMillisecond();
  if (isTooSoon(now)) return false;
  lastFireMs = now;
  return paid;
}
