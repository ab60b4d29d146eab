#pragma once
// The short on-screen message: a panel with a text, an optional title picture and a close
// button, added to the running scene above its layers (z 10).
//
//   PromptLayer::showPrompt(text, PROMPT_TOUCH, 0);              // stays until touched
//   PromptLayer::showPrompt(text, PROMPT_TIMED, 0)->addTitle(titleFrame);
//
// A prompt lives from showPrompt until its hide action ends, then removes itself (with
// clean-up); the running scene owns it meanwhile. Several prompts may be on screen at once.
// While in the running scene it takes every touch at priority -128 and swallows it.
// Pictures: frames "prompt_bg.png", "btn_close_nor.png", "btn_close_dow.png" of the sheet
// "prompt_scene.plist" (loaded at start-up for the whole run) and the font "font_prompt.fnt".
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class LabelBMFont;
class Sprite;
}  // namespace engine

enum PROMPTTYPE : int {
  PROMPT_TIMED = 0,  // hides itself 3 s after it has appeared; touches do not close it
  PROMPT_TOUCH = 1,  // stays until a touch anywhere or its close button
};

class PromptLayer : public engine::Layer {
 public:
  ENGINE_CREATE_FUNC(PromptLayer)
  bool init() override;
  ~PromptLayer() override;

  // Creates a prompt, sets it up and adds it to the running scene (z 10). Returns it, or null
  // when no scene runs or the prompt cannot be built.
  static PromptLayer* showPrompt(const char* text, PROMPTTYPE type, float delay);

  // Text and type; then: wait `delay`, showLayer, and for PROMPT_TIMED wait 3 s and hideLayer.
  void setParameters(const char* text, PROMPTTYPE type, float delay);
  // A sprite of that frame inside the background at (w / 2, 0.9 h).
  void addTitle(const char* frameName);
  // Plays UiSound::PromptOut (the app makes it EFFECT_BUTTON_OUT) and scales the layer from 0 to 1 in 0.7 s (back-out).
  void showLayer();
  // Scales to 0 in 0.5 s (back-in), then hideEndHandle.
  void hideLayer();
  // Removes the prompt from its parent with clean-up.
  void hideEndHandle();
  void closeCallback(engine::RefCounted* sender);

  PROMPTTYPE getType() const { return type; }
  engine::LabelBMFont* getLabel() const { return label.get(); }
  engine::Sprite* getBackground() const;

  bool touchBegan(engine::Touch* touch) override;

  static constexpr int kBackgroundTag = 0xFF011;  // 1044497
  static constexpr int kZOrder = 10;
  static constexpr int kTouchPriority = -128;
  static constexpr float kShowTime = 0.7f;
  static constexpr float kHideTime = 0.5f;
  static constexpr float kTimedStay = 3.0f;

 protected:
  PromptLayer();

  PROMPTTYPE type = PROMPT_TOUCH;
  engine::RefPtr<engine::LabelBMFont> label;
  bool hiding = false;
};
