/*
 * Builds a modal pause panel completely in its constructor and then connects its controls to the
 * sound engine and to the opener's handlers. The words, sliders and button menu are children of
 * one centred panel picture, placed by fractions of its size, and are found again later by tag. A
 * press in the button row goes to one of the panel's own callbacks, which passes it to the target
 * and handler stored by setBtnCallback. Slider moves go straight to SoundEngine, which also
 * supplies the starting values. The button and slider handlers do nothing once `quitting` is set.
 */
#include "hud/PauseLayer.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"
#include "ui/VTControlSlider.h"

namespace {

constexpr const char* kPanelFrame = "pause_panel.png";
constexpr const char* kMusicWord = "str_music.png";
constexpr const char* kSoundWord = "str_sound.png";
constexpr const char* kButtonNormal = "pause_btn_nor.png";
constexpr const char* kButtonPressed = "pause_btn_dow.png";
constexpr const char* kCloseNormal = "btn_close_nor.png";
constexpr const char* kClosePressed = "btn_close_dow.png";
constexpr const char* kSliderTrack = "slide_bar_bg.png";
constexpr const char* kSliderFill = "slide_bar.png";
constexpr const char* kSliderThumb = "slide.png";
// Pictures this panel (or the settings panel, which shares them) leaves in the texture cache.
constexpr const char* kTexturesToDrop[] = {"pause_scene.vantrel1", kSliderThumb, kSliderFill, kSliderTrack};

// Layout, fractions of the panel picture's size.
constexpr float kWordX = 0.12f;
constexpr float kSliderX = 0.6f;
// Each height serves both a word picture and its slider, so changing one moves the whole row
// together.
constexpr float kMusicY = 0.7f;
constexpr float kSoundY = 0.49f;
constexpr float kMenuX = 0.5f, kMenuY = 0.25f;
constexpr float kButtonGap = 0.1f;                // of the panel width, between neighbours
constexpr float kCloseX = 0.4f, kCloseY = 0.64f;  // from the menu: (0.9, 0.89) of the panel

// Stand-in sizes when a picture is missing, so the panel keeps its shape and its buttons work.
const engine::Size kFallbackPanel(480, 320);
const engine::Size kFallbackButton(150, 60);
const engine::Size kFallbackClose(50, 50);

engine::Sprite* frameSprite(const std::string& name) { return engine::Sprite::createWithSpriteFrameName(name); }

// The frame's sprite, or an empty one of `fallback` size with a log line.
engine::Sprite* frameOrStandIn(const char* name, const engine::Size& fallback) {
  if (engine::Sprite* sprite = frameSprite(name)) return sprite;
  engine::log("PauseLayer: missing frame %s", name);
  engine::Sprite* empty = engine::Sprite::create();
  if (empty) empty->setContentSize(fallback);
  return empty;
}

engine::MenuItemSprite* pictureButton(const char* normal, const char* pressed, const engine::Size& fallback,
                                      engine::RefCounted* target, engine::SelSender handler) {
  engine::Sprite* normalSprite = frameOrStandIn(normal, fallback);
  if (!normalSprite) return nullptr;
  return engine::MenuItemSprite::create(normalSprite, frameSprite(pressed), nullptr, target, handler);
}

}  // namespace

PauseLayer::PauseLayer(int mode) {
  // Clamping keeps every later index inside the arrays of kMaxButtons entries: -1 becomes 0 and 5
  // becomes 2.
  if (mode < 0 || mode > kMaxButtons) {
    engine::log("PauseLayer: %d buttons asked for, the row has 0 to %d", mode, kMaxButtons);
    mode = mode < 0 ? 0 : kMaxButtons;
  }
  // Must be set before build(), because buildButtons() reads it to decide how many items to
  // create.
  buttonCount = mode;
  VTExitableLayer::init();
  build();
}

// The panel comes back autoreleased, so the caller has to add it to a parent or retain it before
// the pool is drained.
PauseLayer* PauseLayer::create(int mode) {
  auto* panel = new PauseLayer(mode);
  panel->autorelease();
  return panel;
}

PauseLayer::~PauseLayer() {
  engine::TextureCache* textures = engine::TextureCache::instance();
  for (const char* file : kTexturesToDrop) textures->removeTexture(file);
}

void PauseLayer::build() {
  const engine::Size win = engine::Director::instance()->getWinSize();
  engine::Sprite* panel = frameOrStandIn(kPanelFrame, kFallbackPanel);
  if (!panel) return;
  panel->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  addChild(panel, 0, kPanelPictureTag);
  const engine::Size p = panel->getContentSize();

  const struct {
    const char* name;
    float y;
  } words[] = {{kMusicWord, kMusicY}, {kSoundWord, kSoundY}};
  for (const auto& word : words) {
    // The lookup turns the base name into the frame name for the current language. A missing word
    // is skipped, and its slider is still built.
    const std::string name = vtGetLocalizedString(word.name);
    engine::Sprite* sprite = frameSprite(name);
    if (!sprite) {
      engine::log("PauseLayer: missing frame %s", name.c_str());
      continue;
    }
    sprite->setPosition(engine::Vec2(kWordX * p.width, word.y * p.height));
    panel->addChild(sprite);
  }

  buildSliders(panel);
  buildButtons(panel);
  popIn(kOpenScale);
}

VTControlSlider* PauseLayer::makeSlider(float x, float y, float value, engine::SelSender handler, int tag) {
  VTControlSlider* slider = VTControlSlider::create(kSliderTrack, kSliderFill, kSliderThumb);
  if (!slider) return nullptr;  // logged by the slider
  // Range, then value, then the handler: building the panel changes no volume.
  slider->setMinimumValue(kSliderMinimum);
  slider->setMaximumValue(kSliderMaximum);
  slider->setValue(value);
  slider->setValueChangedCallback(this, handler);
  slider->setPosition(engine::Vec2(x, y));
  slider->setTag(tag);
  return slider;
}

// Volumes are used on the slider's 0 to 100 scale without conversion, here and in the two slider
// callbacks. On the 480 x 320 fallback panel the music slider sits at (288, 224).
void PauseLayer::buildSliders(engine::Sprite* panel) {
  const engine::Size p = panel->getContentSize();
  SoundEngine* sound = SoundEngine::sharedEngine();
  if (VTControlSlider* music = makeSlider(kSliderX * p.width, kMusicY * p.height, sound->musicVolume,
                                          ENGINE_SEL_SENDER(PauseLayer::onSliderMusic), kMusicSliderTag)) {
    panel->addChild(music);
  }
  if (VTControlSlider* effects = makeSlider(kSliderX * p.width, kSoundY * p.height, sound->soundVolume,
                                            ENGINE_SEL_SENDER(PauseLayer::onSliderSound), kSoundSliderTag)) {
    panel->addChild(effects);
  }
}

void PauseLayer::buildButtons(engine::Sprite* panel) {
  const engine::Size p = panel->getContentSize();
  buttonMenu = engine::Menu::create();
  if (!buttonMenu) return;

  // The items call the panel's own methods because the opener's handlers arrive only later,
  // through setBtnCallback.
  const engine::SelSender handlers[kMaxButtons] = {ENGINE_SEL_SENDER(PauseLayer::onBtn1Callback),
                                                   ENGINE_SEL_SENDER(PauseLayer::onBtn2Callback)};
  const int tags[kMaxButtons] = {kButton0Tag, kButton1Tag};
  for (int i = 0; i < buttonCount; ++i) {
    engine::MenuItemSprite* item = pictureButton(kButtonNormal, kButtonPressed, kFallbackButton, this, handlers[i]);
    if (item) buttonMenu->addChild(item, 0, tags[i]);
  }
  buttonMenu->setPosition(engine::Vec2(kMenuX * p.width, kMenuY * p.height));
  // Done before the close button is added, so that button stays out of the row and keeps its own
  // position. On a 480 wide panel the gap is 48.
  buttonMenu->alignItemsHorizontallyWithPadding(kButtonGap * p.width);

  engine::MenuItemSprite* close =
      pictureButton(kCloseNormal, kClosePressed, kFallbackClose, this, ENGINE_SEL_SENDER(PauseLayer::onCloseCallback));
  if (close) {
    // Relative to the menu, not the panel. On the fallback panel the menu is at (240, 80) and this
    // offset is (192, 204.8), which gives (432, 284.8).
    close->setPosition(engine::Vec2(kCloseX * p.width, kCloseY * p.height));
    buttonMenu->addChild(close, 0, kCloseTag);
  }
  panel->addChild(buttonMenu.get());
}

void PauseLayer::setBtnCallback(engine::RefCounted* target, engine::SelSender handler, const char* wordPicture,
                                int index) {
  // Checked against the actual row, not kMaxButtons: a panel built with one button refuses index
  // 1.
  if (index < 0 || index >= buttonCount) {
    engine::log("PauseLayer: no button %d (the row has %d)", index, buttonCount);
    return;
  }
  // Target and handler are stored as a pair. If either is null both are cleared, and the button
  // then does nothing.
  buttonTargets[index] = handler ? target : nullptr;
  buttonHandlers[index] = target ? handler : nullptr;

  engine::MenuItem* item = getButton(index);
  // With a null word picture only the handler changes, and the word already on the button stays.
  if (!item || !wordPicture) return;
  // The old word goes before the new frame is looked up, so a missing frame leaves the button
  // blank but still working.
  if (engine::Node* old = item->getChildByTag(kWordTag)) item->removeChild(old, true);
  const std::string name = vtGetLocalizedString(wordPicture);
  engine::Sprite* word = frameSprite(name);
  if (!word) {
    engine::log("PauseLayer: missing frame %s", name.c_str());
    return;
  }
  const engine::Size size = item->getContentSize();
  word->setPosition(engine::Vec2(size.width / 2, size.height / 2));
  item->addChild(word, 1, kWordTag);
}

// Expects index 0 or 1 and doesn't check it. The target is a raw pointer, so it must still exist
// when the button is pressed.
void PauseLayer::callButton(int index) {
  if (quitting) return;
  engine::RefCounted* target = buttonTargets[index];
  engine::SelSender handler = buttonHandlers[index];
  if (!target || !handler) return;
  engine::RefPtr<engine::RefCounted> keepTarget(target);
  // The handler may close or remove the panel, so this reference keeps it from being destroyed
  // before the call returns.
  engine::RefPtr<PauseLayer> keepSelf(this);
  engine::invokeSelector(target, handler, static_cast<engine::RefCounted*>(this));
}

// Callback names count from 1, while the stored pairs and tags count from 0.
void PauseLayer::onBtn1Callback(engine::RefCounted*) { callButton(0); }

void PauseLayer::onBtn2Callback(engine::RefCounted*) { callButton(1); }

void PauseLayer::onCloseCallback(engine::RefCounted*) {
  // Stops a second press during closing from playing the sound and calling onQuit() again.
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
  onQuit();
}

void PauseLayer::onSliderMusic(engine::RefCounted* sender) {
  // A null sender or one of another type gives null here and is ignored.
  auto* slider = dynamic_cast<VTControlSlider*>(sender);
  if (quitting || !slider) return;
  SoundEngine::sharedEngine()->sliderMusicVolume(slider->getValue());
}

void PauseLayer::onSliderSound(engine::RefCounted* sender) {
  auto* slider = dynamic_cast<VTControlSlider*>(sender);
  if (quitting || !slider) return;
  SoundEngine::sharedEngine()->sliderSoundVolume(slider->getValue());
}

// Returns null for an index outside the row and also for an item that could not be created, so
// callers must check.
engine::MenuItem* PauseLayer::getButton(int index) const {
  if (!buttonMenu || index < 0 || index >= buttonCount) return nullptr;
  return dynamic_cast<engine::MenuItem*>(buttonMenu->getChildByTag(index == 0 ? kButton0Tag : kButton1Tag));
}

// The close button is a child of the menu, not of the panel picture.
engine::MenuItem* PauseLayer::getCloseButton() const {
  return buttonMenu ? dynamic_cast<engine::MenuItem*>(buttonMenu->getChildByTag(kCloseTag)) : nullptr;
}

engine::Sprite* PauseLayer::getPanelPicture() const {
  return dynamic_cast<engine::Sprite*>(getChildByTag(kPanelPictureTag));
}

// The sliders are children of the panel picture, so the search takes two steps, and null comes
// back if either is absent.
VTControlSlider* PauseLayer::getMusicSlider() const {
  engine::Sprite* panel = getPanelPicture();
  return panel ? dynamic_cast<VTControlSlider*>(panel->getChildByTag(kMusicSliderTag)) : nullptr;
}

VTControlSlider* PauseLayer::getSoundSlider() const {
  engine::Sprite* panel = getPanelPicture();
  return panel ? dynamic_cast<VTControlSlider*>(panel->getChildByTag(kSoundSliderTag)) : nullptr;
}
