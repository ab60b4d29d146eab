/*
 * Assembles the hunting game from its field, bars and task layer, and passes requests on between
 * them. init creates the layers and hands the four it keeps a way back to the scene; from then on
 * a call such as addFlyCoin or hindBar goes to the layers concerned, provided they exist. A
 * file-wide pointer holds the shared scene between shareScene and releaseScene. Destruction first
 * cuts the layers' links to the scene, then removes the game's sheets and textures from the
 * caches.
 */
#include "app/GameScene.h"

#include "app/GameLogic.h"
#include "engine/scene/Director.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "field/GameMainLayer.h"
#include "hud/FreeGoldLayer.h"
#include "hud/GameBottomLayer.h"
#include "hud/GameTopLayer.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "tasks/TaskLayer.h"
#include "ui/VTDrawnBox.h"

namespace {

GameScene* s_sharedScene = nullptr;

// Level of the nets a net burst opens.
constexpr int kNetBurstLevel = 3;

// Weapon kinds that have a sheet of their own (the super weapon loads its own).
constexpr int kSheetWeaponKinds = 4;

// Sheets the scene's destruction removes, each with its texture, in this order; the owned
// weapons' sheets follow the birds, then the interface sheets.
constexpr const char* kBirdSheets[] = {"birds_0", "birds_1", "birds_2"};
constexpr const char* kInterfaceSheets[] = {"game_ui", "game_ui2"};
constexpr const char* kBottomBarTexture = "game_bottom_bar.png";

// Takes the name without an extension: "birds_0" removes the texture birds_0.png and the sheet
// birds_0.plist.
void removeSheetAndTexture(const std::string& base) {
  engine::TextureCache::instance()->removeTexture(base + ".png");
  engine::SpriteFrameCache::instance()->removeSheet(base + ".plist");
}

// Adds a freshly created layer as the next child; the caller keeps it in a RefPtr.
template <typename T>
T* addLayer(GameScene* scene, T* layer) {
  // A layer that could not be created is passed through as null, so the caller's field stays empty
  // and the later null checks skip it.
  if (layer) scene->addChild(layer);
  return layer;
}

}  // namespace

GameScene* GameScene::shareScene() {
  if (!s_sharedScene) {
    s_sharedScene = GameScene::create();
    // Keeps the scene alive beyond the creating call. If creation failed, the pointer stays null
    // and the next shareScene tries again.
    if (s_sharedScene) s_sharedScene->retain();
  }
  return s_sharedScene;
}

void GameScene::releaseScene() {
  if (!s_sharedScene) return;
  GameScene* scene = s_sharedScene;
  // Cleared before the release, because release may run the destructor at once; by then the
  // pointer must no longer name this scene.
  s_sharedScene = nullptr;
  scene->release();
}

bool GameScene::hasSharedScene() { return s_sharedScene != nullptr; }

// The header only forward-declares GameMainLayer, so the count is written in both classes; a
// change to one alone stops the build here.
static_assert(GameScene::kMapCount == GameMainLayer::kMapCount, "the scene names the field's map table");

const char* GameScene::mapBackgroundTexture(int mapIndex) { return GameMainLayer::mapBackgroundTexture(mapIndex); }

GameScene::GameScene() : barShown(true) {}

bool GameScene::init() {
  if (!engine::Scene::init()) return false;
  PlatformHandler::setAdBannerVisible(true);
  // The layers share one z, so the order of these calls decides which lies on top. The field also
  // has to come before the bottom bar, which is handed the field as its world.
  mainLayer = addLayer(this, GameMainLayer::create());
  if (mainLayer) mainLayer->setOwner(this);
  bottomLayer = addLayer(this, GameBottomLayer::create());
  if (bottomLayer) {
    bottomLayer->setFieldWorld(mainLayer.get());
    bottomLayer->setStage(this);
  }
  taskLayer = addLayer(this, TaskLayer::create());
  if (taskLayer) taskLayer->setStage(this);
  topLayer = addLayer(this, GameTopLayer::create());
  if (topLayer) topLayer->setStage(this);
  if (PlatformHandler::isShowWallAd()) {
    // No field keeps this layer; coveredBoxes finds it again among the children by its type.
    if (FreeGoldLayer* freeGold = FreeGoldLayer::create()) addChild(freeGold);
  }
  return true;
}

void GameScene::releaseLayers() {
  // Must come before the fields are cleared, since handBack reaches the layers through them.
  handBack();
  mainLayer = nullptr;
  bottomLayer = nullptr;
  topLayer = nullptr;
  taskLayer = nullptr;
}

void GameScene::handBack() {
  if (mainLayer) mainLayer->setOwner(nullptr);
  if (bottomLayer) {
    bottomLayer->setFieldWorld(nullptr);
    bottomLayer->setStage(nullptr);
  }
  if (taskLayer) taskLayer->setStage(nullptr);
  if (topLayer) topLayer->setStage(nullptr);
}

// The RefPtr members let go of their layers only after this body has run, so handBack still
// reaches each of them.
GameScene::~GameScene() {
  // Compared first, because a scene built directly with create() may be destroyed while another
  // one is the shared scene.
  if (s_sharedScene == this) s_sharedScene = nullptr;
  // A layer someone else still holds must not call back into this scene.
  handBack();

  for (const char* sheet : kBirdSheets) removeSheetAndTexture(sheet);
  GameData* record = GameData::shareData();
  for (int kind = 0; kind < kSheetWeaponKinds; ++kind) {
    // The same ownership test as in LoadingLayer::sheetsFor, but made on the record as it is now,
    // so a weapon gained during the game is covered too. With states 1, 0, 1, 0 the sheets
    // weapon_0 and weapon_2 go.
    if (record->weaponState[kind] > 0) removeSheetAndTexture("weapon_" + std::to_string(kind));
  }
  for (const char* sheet : kInterfaceSheets) removeSheetAndTexture(sheet);
  engine::TextureCache::instance()->removeTexture(kBottomBarTexture);
  if (const char* background = mapBackgroundTexture(record->mapIndex))
    engine::TextureCache::instance()->removeTexture(background);
}

void GameScene::addBullet(int weaponKind, int weaponLevel, float x, float y, float rotation, float delay) {
  if (mainLayer) mainLayer->addBullet(weaponKind, weaponLevel, x, y, rotation, delay);
}

void GameScene::addNet(int weaponKind, int weaponLevel, float x, float y, float delay) {
  if (mainLayer) mainLayer->addNet(weaponKind, weaponLevel, x, y, delay);
}

void GameScene::addNetByCount(int count) {
  if (mainLayer) mainLayer->addNetByCount(count, GameData::shareData()->bombNetKind, kNetBurstLevel);
}

void GameScene::addFlyCoin(int value, const engine::Vec2& point) {
  if (mainLayer) mainLayer->addFlycoin(value, point);
}

void GameScene::coveredBoxes(std::vector<engine::Rect>& out) const {
  // Boxes are appended to out; what the caller already collected there stays.
  if (taskLayer) taskLayer->coveredBoxes(out);
  // The top bar's badge, clock, buttons and skills, each by what it shows; the free-gold offer.
  engine::Rect box;
  if (topLayer && topLayer->isVisible()) {
    // Only direct children are looked at. A part for which vtDrawnBox returns false adds nothing,
    // so the box left over from the part before it is not pushed twice.
    for (const engine::Node* part : topLayer->getChildren())
      if (vtDrawnBox(part, box)) out.push_back(box);
  }
  for (const engine::Node* child : getChildren())
    if (dynamic_cast<const FreeGoldLayer*>(child) && vtDrawnBox(child, box)) out.push_back(box);
}

void GameScene::addAEffect(int skillKind, engine::Vec2 point) {
  if (mainLayer) mainLayer->addAEffect(skillKind, point);
}

void GameScene::addLight(const engine::Vec2& point, float rotation) {
  if (mainLayer) mainLayer->addLight(point, rotation);
}

void GameScene::addFlyEgg(engine::Vec2 point) {
  if (mainLayer) mainLayer->addFlyEgg(point);
}

void GameScene::addAnEgg() {
  if (taskLayer) taskLayer->addAnEgg();
}

void GameScene::countEgg() {
  // releaseScene clears the shared pointer while the director may still show this scene, so from
  // that moment the comparison fails and the egg is dropped.
  if (s_sharedScene == this) addAnEgg();
}

// Checked like the others: a call that arrives while the scene is being torn down must not crash.
void GameScene::setSmallHeadVisible(bool visible) {
  if (taskLayer) taskLayer->setSmallHeadVisible(visible);
}

void GameScene::setOnceSuperWeapon() {
  if (bottomLayer) bottomLayer->setOnceSuperWeapon();
}

void GameScene::setWeaponBackAfterPowerRelease() {
  if (bottomLayer) bottomLayer->setWeaponBackAfterPowerRelease();
}

void GameScene::hindBar() {
  // The field's hideBars and the stage's hindBar both end here and share this flag, so whichever
  // comes second starts no second slide.
  if (!barShown) return;
  if (mainLayer) mainLayer->hindBottomBar();
  if (topLayer) topLayer->moveOut();
  if (bottomLayer) bottomLayer->moveOut();
  if (taskLayer) taskLayer->moveOut();
  barShown = false;
}

void GameScene::showBar() {
  if (barShown) return;
  if (mainLayer) mainLayer->showBottomBar();
  if (topLayer) topLayer->moveIn();
  if (bottomLayer) bottomLayer->moveIn();
  if (taskLayer) taskLayer->moveIn();
  barShown = true;
}

// Runs inside a call on this scene: GameLogic builds the menu, drops the singleton's reference,
// then replaces the scene. If the menu cannot be built, the game simply goes on.
void GameScene::backToMenu() { GameLogic::sharedGameLogic()->runSceneWithID(SCENE_MENU, true); }
