#pragma once
// The settings panel: the nickname (a one-line field, at most 20 characters counted as UTF-8
// characters, never cutting one in half), the head picture with its pop-up grid of the 14 heads,
// and the music and sound volume sliders.
//
//   menu->openPanel(SettingLayer::create());
//
// The name field takes the keyboard while the name area is touched; the cursor shows exactly
// while it is attached. The head choice is stored and saved at once; the volumes go to
// SoundEngine, which stores them at each move; the nickname goes into the record and the record
// is saved when the panel closes (close button or Back key).
//
// Pictures: "pause_scene.plist" (panel, name background and border, words, close) and
// "head.plist" (head_0..13), both loaded for the life of the panel; the slider files.
// Ownership: children only, plus the text-field delegate link (the field is a child).
#include "engine/input/Keyboard.h"
#include "engine/text/TextFieldTTF.h"
#include "ui/VTExitableLayer.h"
#include "ui/VTPanelParts.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine
class VTControlSlider;
class VTMenu;

class SettingLayer : public VTExitableLayer, public engine::TextFieldDelegate, public engine::KeyboardListener {
 public:
  ENGINE_CREATE_FUNC(SettingLayer)
  bool init() override;
  void onExit() override;

  void onNameCallback(engine::RefCounted* sender);
  void onHeadCallback(engine::RefCounted* sender);
  void onOtherHeadCallback(engine::RefCounted* item);
  void onSliderMusic(engine::RefCounted* slider);
  void onSliderSound(engine::RefCounted* slider);
  void onCloseCallback(engine::RefCounted* sender);
  void onQuit() override;

  bool onAttach(engine::TextFieldTTF* field) override;
  bool onDetach(engine::TextFieldTTF* field) override;
  bool onInsertText(engine::TextFieldTTF* field, const char* text, int length) override;
  bool onDeleteBackward(engine::TextFieldTTF* field, const char* deleted, int length) override;
  void keyboardWillHide(engine::KeyboardNotificationInfo& info) override;

  // --- read access (tests) ---
  engine::TextFieldTTF* getNameField() const { return nameField; }
  engine::Sprite* getPanelPicture() const { return panelPicture; }
  engine::Sprite* getCursor() const { return cursor; }
  engine::MenuItemSprite* getHeadItem() const { return headItem; }
  engine::MenuItemSprite* getNameItem() const { return nameItem; }
  engine::MenuItemSprite* getCloseItem() const { return closeItem; }
  VTMenu* getHeadGrid() const;
  VTControlSlider* getMusicSlider() const { return musicSlider; }
  VTControlSlider* getSoundSlider() const { return soundSlider; }

  static constexpr int kMaxNameLength = 20;
  static constexpr int kHeadCount = 14;
  static constexpr int kHeadGridTag = 292;
  static constexpr float kOpenScale = 1.1f;
  static constexpr const char* kPlaceHolder = "请输入昵称";

 protected:
  SettingLayer()
      : pauseSheet("pause_scene.plist", {"pause_scene.vantrel1", "slide.png", "slide_bar.png", "slide_bar_bg.png"}),
        headSheet("head.plist", {"head.png"}) {}
  void placeCursor();
  VTControlSlider* makeSlider(float x, float y, float value, engine::SelSender handler);

  VTSheetUse pauseSheet;
  VTSheetUse headSheet;
  // Children of the panel, kept for access.
  engine::MenuItemSprite* headItem = nullptr;
  engine::MenuItemSprite* nameItem = nullptr;
  engine::MenuItemSprite* closeItem = nullptr;
  engine::TextFieldTTF* nameField = nullptr;
  engine::Sprite* cursor = nullptr;
  VTControlSlider* musicSlider = nullptr;
  VTControlSlider* soundSlider = nullptr;
  engine::Size panelSize;
  engine::Sprite* panelPicture = nullptr;  // a child
  int maxNameLength = kMaxNameLength;
  // Width the name may take inside its box, in the panel's space.
  float nameRoom = 0;
};
