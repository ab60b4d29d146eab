#pragma once
// The pause panel of the game: music and sound volume sliders (applied and stored at once), a
// row of one or two large buttons whose word pictures and handlers the opener supplies, and a
// close button. A modal VTExitableLayer: it swallows every touch while shown and closes with
// its base's shrink, calling the opener's exit callback.
//
//   auto* panel = new PauseLayer(2);
//   panel->autorelease();
//   panel->setBtnCallback(this, ENGINE_SEL_SENDER(GameBottomLayer::onBackToMenu), "bstr_menu.png", 0);
//   panel->setBtnCallback(this, ENGINE_SEL_SENDER(GameBottomLayer::onContinue), "bstr_continue.png", 1);
//   panel->setExitCallback(this, ENGINE_SEL_VOID(GameBottomLayer::panelExitCallback));
//   runningScene->addChild(panel, 1, VTExitableLayer::kPanelTag);
//
// The button handlers are called with the panel as argument and play no sound: the opener's
// handler decides (and usually calls onQuit()). Presses and slider moves are ignored while the
// panel is closing.
// Pictures: frames "pause_panel.png", "str_music.png", "str_sound.png" (+ "_en"),
// "pause_btn_nor.png", "pause_btn_dow.png", "btn_close_nor.png", "btn_close_dow.png" and the
// word frames given to setBtnCallback, from the game's interface sheet (the panel loads none of
// its own); the slider pictures "slide_bar_bg.png", "slide_bar.png", "slide.png" as files.
// A missing picture is logged and left out; the panel still opens, works and closes.
//
// Ownership: the running scene owns the panel; the panel keeps one extra reference to its button
// menu. Button targets are not retained (the opener outlives the panel); each is kept alive while
// its handler runs.
#include "engine/base/Callbacks.h"
#include "engine/base/RefPtr.h"
#include "ui/VTExitableLayer.h"

namespace engine {
class Menu;
class MenuItem;
class Sprite;
}  // namespace engine
class VTControlSlider;

class PauseLayer : public VTExitableLayer {
 public:
  // Builds the panel with `mode` buttons in the row (0 to 2; the game uses 2).
  explicit PauseLayer(int mode);
  ~PauseLayer() override;
  // new + autorelease, for callers that prefer the create convention.
  static PauseLayer* create(int mode);

  // Gives button `index` (0 or 1, below the button count) its handler and, centred on it, the
  // frame vtGetLocalizedString(wordPicture). A later call replaces both.
  void setBtnCallback(engine::RefCounted* target, engine::SelSender handler, const char* wordPicture, int index);

  void onBtn1Callback(engine::RefCounted* sender);
  void onBtn2Callback(engine::RefCounted* sender);
  void onCloseCallback(engine::RefCounted* sender);
  void onSliderMusic(engine::RefCounted* slider);
  void onSliderSound(engine::RefCounted* slider);

  // --- read access (tests) ---
  int getButtonCount() const { return buttonCount; }
  engine::Menu* getButtonMenu() const { return buttonMenu.get(); }
  // Button 0 or 1, the close button, the panel picture and the sliders; null when absent.
  engine::MenuItem* getButton(int index) const;
  engine::MenuItem* getCloseButton() const;
  engine::Sprite* getPanelPicture() const;
  VTControlSlider* getMusicSlider() const;
  VTControlSlider* getSoundSlider() const;

  static constexpr int kMaxButtons = 2;
  static constexpr int kButton0Tag = 0xff01;
  static constexpr int kButton1Tag = 0xff02;
  static constexpr int kCloseTag = 0xff03;
  // Children of the panel picture, and the word picture inside a button.
  static constexpr int kPanelPictureTag = 0xff04;
  static constexpr int kMusicSliderTag = 0xff05;
  static constexpr int kSoundSliderTag = 0xff06;
  static constexpr int kWordTag = 0xff07;

  static constexpr float kSliderMinimum = 0.0f;
  static constexpr float kSliderMaximum = 100.0f;
  // The panel pops in to slightly more than its natural size and stays there.
  static constexpr float kOpenScale = 1.1f;

 protected:
  void build();
  void buildSliders(engine::Sprite* panel);
  void buildButtons(engine::Sprite* panel);
  VTControlSlider* makeSlider(float x, float y, float value, engine::SelSender handler, int tag);
  void callButton(int index);

  engine::RefPtr<engine::Menu> buttonMenu;
  int buttonCount = 0;
  engine::RefCounted* buttonTargets[kMaxButtons] = {};  // not retained
  engine::SelSender buttonHandlers[kMaxButtons] = {};
};
