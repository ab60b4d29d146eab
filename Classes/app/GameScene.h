#pragma once
// The scene the hunting game is played in, a process-wide singleton held for the scene flow. The
// scene assembles the game: init builds the four layers and hands each what it needs (the field
// its owner, the bottom bar the field world, the bars and the task layer the scene itself as their
// GameStage, see field/GameStage.h); it takes all of it back when it lets the layers go. Nobody in
// the game looks the scene up: a request reaches it through what it handed out, and it forwards
// each to the one layer that handles it, dropping it quietly when that layer is missing (for
// example while the scene is being torn down).
//
//   GameScene* game = GameScene::shareScene();   // GameLogic, for SCENE_GAME
//   stage->hindBar();                            // a bar, through the stage it was handed
//
// Ownership: while the singleton pointer is set it holds one extra reference to the scene;
// releaseScene() drops it (GameLogic does when it switches to the menu), and the framework
// destroys the scene once the director has let go of it too. The scene keeps one extra
// reference to each of its four layers (RefPtr members).
//
// Children, in this order at z 0: mainLayer, bottomLayer, taskLayer, topLayer, and a
// FreeGoldLayer when the host allows wall adverts (not kept in a field).
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Scene.h"
#include "field/FieldWorld.h"
#include "field/GameStage.h"

class GameMainLayer;
class GameBottomLayer;
class GameTopLayer;
class TaskLayer;

class GameScene : public engine::Scene, public FieldOwner, public GameStage {
 public:
  // The singleton; created (and retained) on first use or first use after a release. Only the
  // scene flow asks for it: the game's own objects are handed the field world or the stage.
  static GameScene* shareScene();
  // Drops the singleton's reference and clears it; the next shareScene() builds a new scene.
  static void releaseScene();
  // True while the singleton exists (does not create it).
  static bool hasSharedScene();

  ENGINE_CREATE_FUNC(GameScene)
  bool init() override;
  ~GameScene() override;

  // --- forwarding to the hunting field ---
  void addBullet(int weaponKind, int weaponLevel, float x, float y, float rotation, float delay);
  void addNet(int weaponKind, int weaponLevel, float x, float y, float delay);
  // `count` nets of the record's bombNetKind at level 3, at random places.
  void addNetByCount(int count) override;
  void addFlyCoin(int value, const engine::Vec2& point) override;
  void addAEffect(int skillKind, engine::Vec2 point) override;
  void addLight(const engine::Vec2& point, float rotation);
  void addFlyEgg(engine::Vec2 point);
  // --- forwarding to the task layer ---
  void addAnEgg();
  // --- FieldOwner: what the field asks of the scene ---
  // An egg of the field arrived: counted by the task layer while this is the shared scene (an
  // egg landing while the scene is on its way out counts nowhere).
  void countEgg() override;
  void hideBars() override { hindBar(); }
  void showBars() override { showBar(); }
  // The task layer's buttons, panel, bubble and a reward's waiting coins; the top bar's parts;
  // the free-gold offer while it shows.
  void coveredBoxes(std::vector<engine::Rect>& out) const override;
  // Callers are parts of the running game scene; a call without a task layer is dropped too.
  void setSmallHeadVisible(bool visible) override;
  // --- forwarding to the bottom bar ---
  void setOnceSuperWeapon() override;
  void setWeaponBackAfterPowerRelease();

  // Slide the bars out / back in; a repeated call in the same direction is ignored.
  void hindBar() override;
  void showBar() override;
  // The scene flow's switch to the main menu.
  void backToMenu() override;
  bool isBarShown() const { return barShown; }

  GameMainLayer* getMainLayer() const { return mainLayer.get(); }
  GameBottomLayer* getBottomLayer() const { return bottomLayer.get(); }
  GameTopLayer* getTopLayer() const { return topLayer.get(); }
  TaskLayer* getTaskLayer() const { return taskLayer.get(); }

  // Row count of the map background table (the field's); every entry is "game_bg.png".
  static constexpr int kMapCount = 3;
  static const char* mapBackgroundTexture(int mapIndex);

 protected:
  GameScene();
  // Drops the four layers (fields cleared), so forwarding becomes a no-op.
  void releaseLayers();
  // Takes back what init handed the layers (the field's owner, the bottom bar's field world, the
  // bars' and the task layer's stage), so a layer someone else still holds cannot call in.
  void handBack();

  engine::RefPtr<GameMainLayer> mainLayer;
  engine::RefPtr<GameBottomLayer> bottomLayer;
  engine::RefPtr<GameTopLayer> topLayer;
  engine::RefPtr<TaskLayer> taskLayer;
  bool barShown = true;
};
