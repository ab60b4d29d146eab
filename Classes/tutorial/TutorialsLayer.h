#pragma once
// The tutorial: a still mock-up of the game screen over a small practice field of its own, and a
// script of eighteen steps (0 .. 17) and a closing state (18) that lead the player through it.
//
//   TutorialsLayer* layer = TutorialsLayer::create();
//   layer->setLeaveHandler([] { /* back to the scene the tutorial came from */ });
//   scene->addChild(layer);
//
// At each step one element of the mock-up (the child whose tag is the step number) is lifted above
// the dim overlay of `tipsLayer`, a tip explains it and the pointing hand shows what to do: tap
// anywhere, tap the element, or drag from the element onto the field. Five steps (5 to 9) also
// wait for a result on the practice field: a catch, a frozen or burning bird, a catch by the
// beam, a catch by the net bomb (or the last of its nets gone). The closing state's tap, the exit
// button and the Back key call the leave handler once.
//
// The practice field runs its own 0.05 s loop on its own lists, with the game's birds, bullets,
// nets, beams and skill effects. The layer is the FieldWorld of its birds, so whatever they ask
// for stays here: coins fly to the mock-up's gold counter and credit nothing, catches are counted
// nowhere; nothing here touches the player record or the game scene. Shots cost nothing and are limited to one per 300
// ms (2000 ms for the super weapon).
//
// Ownership: the four object lists hold one reference to each object (the objects are also
// children of the layer); the other named children are held by RefPtr besides the child list.
// The leave handler is called at most once and may replace the running scene.
//
// z-orders: background -1; field objects 0 .. 5; mock-up 5; overlay 6; lifted element, exit
// button and the skill circle 7; hand 8.
#include <cstdint>
#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "field/AnimalItem.h"
#include "field/Bullet.h"
#include "field/FieldWorld.h"
#include "field/Light.h"
#include "field/Net.h"
#include "tutorial/TipsLayer.h"

class TutorialsLayer : public engine::Layer, public FieldWorld {
 public:
  ENGINE_CREATE_FUNC(TutorialsLayer)
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // How a step advances.
  enum Advance { ADVANCE_TAP_ANYWHERE = 0, ADVANCE_TAP_ELEMENT = 1, ADVANCE_DRAG = 2 };
  static constexpr int kStepCount = 18;
  static constexpr int kClosingStep = 18;
  static constexpr int kWaitingStep = -1;
  // Per step 0..17 (other values read tap-anywhere / no goal).
  static Advance advanceOf(int step);
  static int goalOf(int step);

  // Called by the exit button, the closing state's tap and the Back key.
  void setLeaveHandler(std::function<void()> handler) { leaveHandler = std::move(handler); }
  virtual void onExitCallback(engine::RefCounted* sender);
  bool hasLeft() const { return left; }

  // --- steps ---
  void nextStep();
  void touchHandleByIndex(int step);
  void touchEndCallback();
  void showWeaponEndCallback();
  void hindWeaponEndCallback();

  // --- hints ---
  void handTouchTips(const engine::Vec2& point, const char* text);
  void handDDragTips(const engine::Vec2& point);

  // --- cannon ---
  void setWeapon(int kind, int level);
  void fire(float x, float y);
  void superWeaponFireCallback();
  void showWeaponBtn();
  void hindWeaponBtn();

  // --- practice field: the world of its birds (FieldWorld), on this layer's own lists ---
  void addBullet(int kind, int level, float x, float y, float rotation, float delay) override;
  void addNet(int kind, int level, float x, float y, float delay) override;
  void addLight(const engine::Vec2& point, float rotation) override;
  void addAEffect(int kind, const engine::Vec2& point) override;
  void addFloatNum(int number, const engine::Vec2& point) override;
  // The practice birds drop no eggs; an egg asked for all the same flies and counts nowhere.
  void addFlyEgg(const engine::Vec2& point) override;
  // Nothing reaches the player record or the game's bars from here.
  void creditCatch(int /*kind*/) override {}
  void countEgg() override {}
  void hideBars() override {}
  void showBars() override {}
  void addNetByCount(int count, int kind, int level);
  void createAnimalQuene();
  // Box test with one factor for both boxes (integers; touching boxes do not hit).
  static bool checkCollision(const engine::Vec2& pointA, const engine::Size& sizeA, const engine::Vec2& pointB,
                             const engine::Size& sizeB, float k);
  void addCoin(int value, const engine::Vec2& point);
  void addFlycoin(int value, const engine::Vec2& point) override;
  void gameLoop(float dt);

  // --- touches and Back ---
  bool touchBegan(engine::Touch* touch) override;
  void touchMoved(engine::Touch* touch) override;
  void touchEnded(engine::Touch* touch) override;
  void onBackKey() override;

  // --- read access (tests) ---
  int getStepIndex() const { return stepIndex; }
  int getStepProgress() const { return stepProgress; }
  int getCompletionCountdown() const { return completionCountdown; }
  int getWeaponKind() const { return weaponKind; }
  int getWeaponLevel() const { return weaponLevel; }
  bool isDoubleCoinPractice() const { return doubleCoinPractice; }
  bool isDragging() const { return dragging; }
  bool isBusy() const { return busy; }
  int64_t getLastFireMs() const { return lastFireMs; }
  float getFieldRadius() const { return fieldRadius; }
  TipsLayer* getTipsLayer() const { return tipsLayer.get(); }
  engine::Node* getHandHint() const { return handHint.get(); }
  engine::Sprite* getRangeSprite() const { return rangeSprite.get(); }
  engine::Sprite* getCannon() const { return cannonSprite.get(); }
  // The element of a step (tags 0..17), or null.
  engine::Node* getElement(int step) const;
  // The weapon button of a kind 0..4, or null.
  engine::Node* getWeaponButton(int kind) const;
  // Where the exit button stands, in layer coordinates.
  engine::Vec2 getExitButtonPosition() const;
  engine::RefVector<AnimalItem>& getAnimalList() { return animalList; }
  engine::RefVector<Bullet>& getBulletList() { return bulletList; }
  engine::RefVector<Net>& getNetList() { return netList; }
  engine::RefVector<Light>& getLightList() { return lightList; }

  // Tags of the layer's children that are not step elements.
  static constexpr int kSkillPanelTag = 65296;
  static constexpr int kWeaponButtonTags[5] = {65297, 65298, 15, 65300, 65301};
  static constexpr int kDarkLayerTag = 65281;
  static constexpr int kCircleTag = 65329;
  static constexpr int kHandTag = 65330;
  static constexpr int kHandLabelTag = 65331;
  static constexpr int kChargeTag = 65313;
  // z-orders.
  static constexpr int kZBackground = -1;
  static constexpr int kZMockup = 5;
  static constexpr int kZOverlay = 6;
  static constexpr int kZLifted = 7;
  static constexpr int kZHand = 8;
  static constexpr int kZBullet = 1;
  static constexpr int kZNet = 3;
  static constexpr int kZBird = 4;
  static constexpr int kZLight = 4;
  static constexpr int kZCoin = 5;
  static constexpr int kZEffect = 0;
  // Timing.
  static constexpr float kLoopInterval = 0.05f;
  static constexpr int kSpawnEvery = 20;
  static constexpr int kCompletionSteps = 10;
  static constexpr int64_t kShotGapMs = 299;
  static constexpr int64_t kSuperShotGapMs = 1999;

 protected:
  TutorialsLayer() = default;

 private:
  void buildMockup();
  void buildHand();
  void buildExitMenu();
  void leave();
  engine::Sprite* addFramePicture(const char* frame, const engine::Vec2& at, int z, int tag);
  void stepNets();
  void stepLights();
  void stepAnimals();
  void stepBullets();

  engine::RefVector<AnimalItem> animalList;
  engine::RefVector<Bullet> bulletList;
  engine::RefVector<Net> netList;
  engine::RefVector<Light> lightList;
  float fieldRadius = 0;
  int spawnCounter = kSpawnEvery;
  engine::RefPtr<engine::Sprite> cannonSprite;
  engine::RefPtr<engine::Node> handHint;
  engine::RefPtr<engine::Sprite> rangeSprite;
  engine::RefPtr<TipsLayer> tipsLayer;
  int stepProgress = 0;
  int stepIndex = kWaitingStep;
  int completionCountdown = 0;
  int weaponKind = 0;
  int weaponLevel = 2;
  bool doubleCoinPractice = false;
  bool dragging = false;
  int64_t lastFireMs = 0;
  bool busy = false;
  bool left = false;
  std::function<void()> leaveHandler;
};
