/*
 * Shows a title screen, then loads the next scene's sprite sheets in one blocking step and
 * switches to that scene. LoadingScene only wraps the layer that does the work: setNextScene
 * stores the target and starts a short timer, and loading then adds the sheets and asks GameLogic
 * for the scene. The sheet lists are static functions, so a start directly into the game can load
 * them without this screen.
 */
#include "app/LoadingScene.h"

#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/LabelTTF.h"
#include "record/GameData.h"
#include "services/VTTextManager.h"

namespace {

// The title in the player's language: "title_en.png", or "title.png" on a Chinese device.
constexpr const char* kTitlePicture = "title.png";
// The title hangs from its top-left corner at (0.1 W, 0.9 H), scaled by (H / 480) x 0.6.
constexpr float kTitleX = 0.1f;
constexpr float kTitleY = 0.9f;
constexpr float kTitleScale = 0.6f;
// On the 800 x 480 design the title sits at (80, 432) with scale 0.6; at a height of 960 the scale
// would be 1.2.
constexpr float kReferenceHeight = 480.0f;
// The word "loading": right-bottom anchored, 70 points from the right, 50 up; font size W x 50 / 1024.
constexpr float kLabelRightMargin = 70.0f;
constexpr float kLabelY = 50.0f;
// A width of 800 gives a font size of about 39.
constexpr float kLabelFontPerWidth = 50.0f / 1024.0f;

// A fixed list: unlike the game's, it does not depend on which weapons the player owns.
constexpr const char* kTutorialSheets[] = {"birds_0.plist", "game_ui.plist", "weapon_0.plist", "weapon_2.plist",
                                           "super_weapon.plist"};
constexpr const char* kGameSheets[] = {"birds_0.plist", "game_ui.plist", "game_ui2.plist", "birds_1.plist",
                                       "birds_2.plist"};
// Weapon kinds 0..3 have a sheet each; the super weapon loads its own.
constexpr const char* kWeaponSheets[] = {"weapon_0.plist", "weapon_1.plist", "weapon_2.plist", "weapon_3.plist"};

}  // namespace

bool LoadingLayer::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::instance()->getWinSize();

  // Added first, so the title and the label are drawn over it.
  if (engine::ColorLayer* black = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255), win.width, win.height))
    addChild(black);

  if (engine::Sprite* title = engine::Sprite::create(vtGetLocalizedString(kTitlePicture))) {
    title->setAnchorPoint(engine::Vec2(0, 1));
    title->setScale(win.height / kReferenceHeight * kTitleScale);
    title->setPosition(engine::Vec2(kTitleX * win.width, kTitleY * win.height));
    addChild(title);
  } else {
    // A missing title is only logged; init still succeeds and the loading goes ahead without it.
    engine::log("LoadingLayer: picture %s missing", kTitlePicture);
  }

  const char* text = VTTextManager::shareManager()->getStringByName("loading");
  if (engine::LabelTTF* label = engine::LabelTTF::create(text ? text : "", "", win.width * kLabelFontPerWidth)) {
    label->setAnchorPoint(engine::Vec2(1, 0));
    label->setPosition(engine::Vec2(win.width - kLabelRightMargin, kLabelY));
    addChild(label);
  }
  return true;
}

std::vector<std::string> LoadingLayer::sheetsFor(SCENE_ID id) {
  std::vector<std::string> sheets;
  if (id == SCENE_TUTORIAL) {
    sheets.assign(std::begin(kTutorialSheets), std::end(kTutorialSheets));
  } else if (id == SCENE_GAME) {
    sheets.assign(std::begin(kGameSheets), std::end(kGameSheets));
    const GameData* record = GameData::shareData();
    for (int kind = 0; kind < static_cast<int>(std::size(kWeaponSheets)); ++kind) {
      // With states 1, 0, 1, 0 this appends weapon_0.plist and weapon_2.plist to the five fixed
      // sheets, seven in all.
      if (record->weaponState[kind] > 0) sheets.emplace_back(kWeaponSheets[kind]);
    }
  }
  return sheets;
}

void LoadingLayer::loadSheetsFor(SCENE_ID id) {
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::instance();
  for (const std::string& sheet : sheetsFor(id)) frames->addSheet(sheet);
}

void LoadingLayer::setNextScene(SCENE_ID id) {
  nextScene = id;
  // The delay lets the loop draw this screen before the blocking load holds it up.
  scheduleOnce(ENGINE_SEL_TIMER(LoadingLayer::loading), kLoadDelay);
}

void LoadingLayer::loading(float /*dt*/) {
  if (nextScene == kNotSet) return;
  const SCENE_ID id = static_cast<SCENE_ID>(nextScene);
  // The sheets go in first, because runSceneWithID builds the next scene within the call and its
  // sprites look up their frames in the cache. A target with an empty list goes straight to the
  // switch.
  loadSheetsFor(id);
  GameLogic::sharedGameLogic()->runSceneWithID(id, true);
}

bool LoadingScene::init() {
  if (!engine::Scene::init()) return false;
  layer = LoadingLayer::create();
  // Failing here keeps a scene without a layer from being handed out; setNextScene relies on that
  // and uses the layer unchecked.
  if (!layer) return false;
  addChild(layer);
  return true;
}

void LoadingScene::setNextScene(SCENE_ID id) { layer->setNextScene(id); }
