#pragma once
// The tutorial: a still mock-up of the game screen over a small practice field of its own, and a
// script of eighteen steps (0 .. 17) and a closing state (18) that lead the player through it.
//
//   TutorialsLayer* layer = TutorialsLayer::create();
//   layer->setLeaveHandler([] { /* back to the scene the tutorial came from */ });
//   scene->addChild(layer);
//
// The layer is the façade of three parts: TutorialScript decides the steps (the tables, the step
// machine), TutorialMockup builds and moves the pictures, and the practice field runs the game's
// FieldLoop on this layer's four lists with the tutorial's rules (every bird under a net or in a
// beam is caught, with no reward). At each step one element of the mock-up (the child whose tag
// is the step number) is lifted above the dim overlay of `tipsLayer`, a tip explains it and the
// pointing hand shows what to do. The closing state's tap, the exit button and the Back key call
// the leave handler once.
//
// The cannon is a real weapon (arms/WeaponFactory.h), free of charge, firing into the practice
// field: the layer is its WeaponField and the FieldWorld of the birds, so coins fly to the
// mock-up's gold counter and credit nothing; nothing here touches the player record or the game
// scene. A shot within the weapon's gap after the last accepted one (of any kind: the time goes
// over to a new weapon) is ignored without a sound.
//
// Ownership: the four object lists hold one reference to each object (the objects are also
// children of the layer); the other named children are held by RefPtr besides the child list.
// The leave handler is called at most once and may replace the running scene.
#include <cstdint>
#include <functional>

#include "arms/SuperWeapon.h"
#include "arms/Weapon.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "field/AnimalItem.h"
#include "field/Bullet.h"
#include "field/FieldLoop.h"
#include "field/FieldWorld.h"
#include "field/Light.h"
#include "field/Net.h"
#include "tutorial/TipsLayer.h"
#include "tutorial/TutorialMockup.h"
#include "tutorial/TutorialScript.h"

class TutorialsLayer : public engine::Layer,
                       public TutorialSteps,
                       public FieldWorld,
                       public WeaponField,
                       private FieldRules {
 public:
  ENGINE_CREATE_FUNC(TutorialsLayer)
  bool init() override;
  void onEnter() override;
  void onExit() override;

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
  // The cannon of `kind` at `level` pops in with a burst of stars (a new weapon for a new kind).
  void setWeapon(int kind, int level);
  // A touch on the field: the cannon's shot, unless it comes too soon.
  void fire(float x, float y);

  // --- practice field: the world of its birds and of the cannon, on this layer's own lists ---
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
  void setWeaponBackAfterPowerRelease() override {}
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

  // The practice cannon as one picture: the weapon's tag and place on the layer, the turn and the
  // children (the super weapon's charge) of its cannon picture.
  class CannonView {
   public:
    explicit CannonView(const engine::RefPtr<Weapon>& w) : weapon(w) {}
    int getTag() const { return weapon->getTag(); }
    const engine::Vec2& getPosition() const { return weapon->getPosition(); }
    float getRotation() const { return weapon->getWeaponSprite()->getRotation(); }
    engine::Node* getChildByTag(int tag) const { return weapon->getWeaponSprite()->getChildByTag(tag); }

   private:
    const engine::RefPtr<Weapon>& weapon;
  };

  // --- read access (tests) ---
  const TutorialScript& getScript() const { return script; }
  int getStepIndex() const { return script.getStep(); }
  int getStepProgress() const { return script.getProgress(); }
  int getCompletionCountdown() const { return script.getCompletionCountdown(); }
  int getWeaponKind() const { return weapon->getWeaponType(); }
  int getWeaponLevel() const { return weapon->getLevel(); }
  bool isDoubleCoinPractice() const { return script.isDoubleCoinPractice(); }
  bool isDragging() const { return script.isDragging(); }
  bool isBusy() const { return script.isBusy(); }
  int64_t getLastFireMs() const { return weapon->getLastFireMs(); }
  float getFieldRadius() const { return fieldRadius; }
  TipsLayer* getTipsLayer() const { return tipsLayer.get(); }
  engine::Node* getHandHint() const { return handHint.get(); }
  engine::Sprite* getRangeSprite() const { return rangeSprite.get(); }
  Weapon* getWeapon() const { return weapon.get(); }
  const CannonView* getCannon() const { return &cannonView; }
  // The element of a step (tags 0..17), or null.
  engine::Node* getElement(int step) const { return step >= 0 && step < kStepCount ? getChildByTag(step) : nullptr; }
  // The weapon button of a kind 0..4, or null.
  engine::Node* getWeaponButton(int kind) const { return TutorialMockup::weaponButton(this, kind); }
  // Where the exit button stands, in layer coordinates.
  engine::Vec2 getExitButtonPosition() const { return TutorialMockup::exitPlace(); }
  engine::RefVector<AnimalItem>& getAnimalList() { return animalList; }
  engine::RefVector<Bullet>& getBulletList() { return bulletList; }
  engine::RefVector<Net>& getNetList() { return netList; }
  engine::RefVector<Light>& getLightList() { return lightList; }

  // Tags and z-orders of the mock-up; the super weapon's charge on the cannon picture.
  static constexpr int kSkillPanelTag = TutorialMockup::kSkillPanelTag;
  static constexpr int kDarkLayerTag = TutorialMockup::kDarkLayerTag;
  static constexpr int kHandLabelTag = TutorialMockup::kHandLabelTag;
  static constexpr int kChargeTag = SuperWeapon::kChargeTag;
  static constexpr int kZBullet = 1;
  static constexpr int kZNet = 3;
  static constexpr int kZBird = 4;
  static constexpr int kZLight = 4;
  static constexpr int kZCoin = 5;
  static constexpr int kZEffect = 0;
  static constexpr float kLoopInterval = 0.05f;

 protected:
  TutorialsLayer() = default;

 private:
  void leave();
  // --- FieldRules: the practice field catches for certain and rewards nothing ---
  BoxScales boxScales() const override;
  void netHits(Net& net, AnimalItem& bird) override;
  void beamHits(Light& light, AnimalItem& bird) override;
  void netsStepped() override;
  void birdMoved(AnimalItem& bird) override;
  bool birdHasLeft(const AnimalItem& bird) const override;
  void catchForPractice(AnimalItem& bird);

  engine::RefVector<AnimalItem> animalList;
  engine::RefVector<Bullet> bulletList;
  engine::RefVector<Net> netList;
  engine::RefVector<Light> lightList;
  FieldLoop loop{this, this, this, animalList, bulletList, netList, lightList};
  float fieldRadius = 0;
  engine::RefPtr<Weapon> weapon;
  CannonView cannonView{weapon};
  engine::RefPtr<engine::Node> handHint;
  engine::RefPtr<engine::Sprite> rangeSprite;
  engine::RefPtr<TipsLayer> tipsLayer;
  TutorialScript script;
  bool left = false;
  std::function<void()> leaveHandler;
};
