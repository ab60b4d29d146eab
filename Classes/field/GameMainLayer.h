#pragma once
// The hunting field: the bottom layer of the game scene, on which birds, bullets, nets, light
// beams, flying coins and eggs, floating numbers and skill effects live.
//
// It owns the lists of the active objects, runs the game loop every 0.05 s while it is in the
// running scene (the FieldLoop's nets, beams, birds and bullets, then spawning), decides every hit,
// and is the FieldWorld of what it creates: the add operations through which weapons (via the
// bottom bar), birds and the HUD (via GameScene's forwarding operations) put objects on the
// field. What it cannot do itself (the egg counter, the bars) goes to the FieldOwner its holder
// hands it. The spawner (count control, single birds and groups, the periodic formation show) is
// part of it.
//
// Ownership: the four lists hold one reference to each object; objects are also children of the
// layer. Field objects never remove themselves: they raise flags (isCanRemove, used, finished)
// that the loop polls. The layer keeps one extra reference to `bottomBar`.
// Lists and reference are RefVector and RefPtr members.
//
//   GameMainLayer* field = GameMainLayer::create();
//   scene->addChild(field);         // gameLoop is scheduled on enter, unscheduled on exit
//   field->addBullet(0, 0, 400, 60, 0, 0);
//
// Children and z-orders: background 0, water 0, birds 0, floating numbers 0, skill effects 0,
// nets 3, bullets 4, beams 4, flying coins 4, flying eggs 4, bottom bar 4.
#include <cstdint>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "field/AnimalItem.h"
#include "field/FieldLoop.h"
#include "field/FieldWorld.h"

namespace engine {
class Sprite;
}
class Bullet;
class Net;
class Light;

// The layer under the field's birds holding the water particles ("dot.plist").
class WaterLayer : public engine::Layer {
 public:
  static WaterLayer* create();
  bool init() override;
};

class GameMainLayer : public engine::Layer, public FieldWorld, private FieldRules {
 public:
  // Seconds between two game-loop steps.
  static constexpr float kLoopInterval = 0.05f;
  // Loop steps of normal spawning before a formation show starts.
  static constexpr int kStepsBeforeShow = 8000;
  // z-orders of the field's children.
  static constexpr int kZBackground = 0;
  static constexpr int kZBird = 0;
  static constexpr int kZNet = 3;
  static constexpr int kZBullet = 4;
  static constexpr int kZLight = 4;
  static constexpr int kZFlyCoin = 4;
  static constexpr int kZFlyEgg = 4;
  static constexpr int kZFloatNum = 0;
  static constexpr int kZSkillEffect = 0;
  static constexpr int kZBottomBar = 4;
  // Row count of the map background table; every entry is "game_bg.png".
  static constexpr int kMapCount = 3;
  // The background picture of map `mapIndex`; null outside the table.
  static const char* mapBackgroundTexture(int mapIndex);

  static GameMainLayer* create();
  bool init() override;
  ~GameMainLayer() override;
  void onEnter() override;
  void onExit() override;

  // One step of the field.
  void gameLoop(float dt);
  // Axis-aligned box test in integers: boxes of (scale x size) centred on the points; boxes that
  // only touch do not hit.
  static bool checkCollision(const engine::Vec2& pointA, const engine::Size& sizeA, const engine::Vec2& pointB,
                             const engine::Size& sizeB, float scaleA, float scaleB);

  // Who holds the field (the game scene); null drops the egg counts and bar requests.
  void setOwner(FieldOwner* fieldOwner) { owner = fieldOwner; }
  FieldOwner* getOwner() const { return owner; }

  // --- FieldWorld: add operations ---
  void addBullet(int kind, int level, float x, float y, float rotation, float delay) override;
  void addNet(int kind, int level, float x, float y, float delay) override;
  void addLight(const engine::Vec2& point, float rotation) override;
  void addFlycoin(int value, const engine::Vec2& point) override;
  void addFlyEgg(const engine::Vec2& point) override;
  void addAEffect(int kind, const engine::Vec2& point) override;
  void addFloatNum(int number, const engine::Vec2& point) override;
  // --- FieldWorld: beyond the field ---
  // Counts the catch in the record (total and per kind) and saves.
  void creditCatch(int kind) override;
  void countEgg() override;
  void hideBars() override;
  void showBars() override;
  // Reseeds the generator with the time in seconds, then adds `count` nets at random places of
  // the field, 0.1 s apart.
  void addNetByCount(int count, int kind, int level);

  // Bottom-bar picture out of / back into the window.
  void hindBottomBar();
  void showBottomBar();

  // --- spawner (defined in AnimalSpawner.cpp) ---
  void animalCountControl();
  void birthAnimal();
  // Counts the bird, hands it this field as its world and adds it as a child at once; it joins
  // the bird list after `delay`.
  void addAnimal(AnimalItem* bird, float delay);
  void addAnimalCallback(engine::Node* bird);
  void readyForQueneShow();
  void createAnimalQuene();

  // --- read access (HUD, tests, tutorial) ---
  engine::RefVector<AnimalItem>& getAnimalList() { return animalList; }
  engine::RefVector<Bullet>& getBulletList() { return bulletList; }
  engine::RefVector<Net>& getNetList() { return netList; }
  engine::RefVector<Light>& getLightList() { return lightList; }
  engine::Sprite* getBottomBar() const { return bottomBar.get(); }
  bool isOutsideField(const AnimalItem* bird) const;

  engine::RefVector<AnimalItem> animalList;
  engine::RefVector<Bullet> bulletList;
  engine::RefVector<Net> netList;
  engine::RefVector<Light> lightList;
  engine::RefPtr<engine::Sprite> bottomBar;
  // Spawner state.
  float minCrossArc = 0;
  float fieldRadius = 0;
  bool queueShowMode = false;
  int queueCount = 0;
  int loopCount = 0;
  int pathIndex = 0;
  int animalCount = 0;
  int64_t lastTreasureMs = 0;

 protected:
  GameMainLayer() = default;

  FieldOwner* owner = nullptr;  // not retained: the owner holds the field

 private:
  // Where a spawn event starts: point, heading and (path mode) the scaled path.
  struct SpawnStart {
    float x = 0, y = 0, heading = 0;
    _birdBezierConfig path;
  };
  int drawKind();
  MOVE_WAY drawMoveWay(int kind);
  SpawnStart drawStart(MOVE_WAY way);
  void releaseGroup(int kind, int count, MOVE_WAY way, const SpawnStart& start);
  // --- FieldRules: the game's hits (nets catch by power, beams with reward) ---
  BoxScales boxScales() const override;
  void netHits(Net& net, AnimalItem& bird) override;
  void beamHits(Light& light, AnimalItem& bird) override;
  // A bird counts as entered once it has been inside the field circle; it leaves outside it once
  // entered, or at once during a formation show.
  void birdMoved(AnimalItem& bird) override;
  bool birdHasLeft(const AnimalItem& bird) const override;
  void birdRemoved() override;

  // Declared after the lists it steps.
  FieldLoop loop{this, this, this, animalList, bulletList, netList, lightList};
};
