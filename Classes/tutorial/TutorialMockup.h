#pragma once
// The still mock-up of the game screen that the tutorial explains, and what moves in it: the
// pictures of the bars (each element tagged with the number of the step that explains it), the
// pointing hand, the exit button, the skill panel that opens and the weapon fan that opens and
// folds.
//
//   TutorialMockup::buildBeforeCannon(layer);   // title circle .. level buttons
//   layer->addChild(cannon, TutorialMockup::kZMockup, TutorialSteps::kStepCannon);
//   TutorialMockup::buildAfterCannon(layer);    // weapon buttons .. pause picture
//
// Everything built here is a child of the layer handed in (which owns it); the functions keep no
// pointers. z-orders: background -1; mock-up 5; overlay and weapon buttons 6; lifted element,
// exit button and the skill circle 7; hand 8.
#include "engine/base/Callbacks.h"
#include "engine/base/Types.h"
#include "tutorial/TutorialScript.h"

namespace engine {
class Layer;
class Node;
class RefCounted;
class Sprite;
}  // namespace engine

struct TutorialMockup {
  static constexpr int kZBackground = -1;
  static constexpr int kZMockup = 5;
  static constexpr int kZOverlay = 6;
  static constexpr int kZLifted = 7;
  static constexpr int kZHand = 8;
  // Tags of the layer's children that are not step elements.
  static constexpr int kSkillPanelTag = 65296;
  static constexpr int kWeaponButtonTags[5] = {65297, 65298, 15, 65300, 65301};
  static constexpr int kDarkLayerTag = 65281;
  // Children of the hand.
  static constexpr int kCircleTag = 65329;
  static constexpr int kHandTag = 65330;
  static constexpr int kHandLabelTag = 65331;
  static constexpr int kHandPlateTag = 65332;
  // Where the cannon stands: (0.5 W, 0.1 H); the exit button: (368/1024 W, 710/768 H), in the top
  // row between the title circle and the camera.
  static engine::Vec2 cannonPlace();
  static engine::Vec2 exitPlace();

  // The pictures of the table in its order, split around the cannon.
  static void buildBeforeCannon(engine::Layer* layer);
  static void buildAfterCannon(engine::Layer* layer);
  // The hand with its pulsing circle and its label, added at kZHand; returned.
  static engine::Node* buildHand(engine::Layer* layer);
  // The exit button, calling `selector` on `target`, added at kZLifted.
  static void buildExitMenu(engine::Layer* layer, engine::RefCounted* target, engine::SelSender selector);

  // A darker layer over the whole window under the lifted element (the last step's), kept until
  // the layer goes.
  static void darken(engine::Layer* layer);
  // The cannon at its place pops in from a fifth of its size, with a burst of stars.
  static void popCannon(engine::Layer* layer, engine::Node* cannon);
  // The hand at `point` with `text` (none: no label), its circle pulsing.
  static void pointHand(engine::Node* hand, const engine::Vec2& point, const char* text);
  // The same without text, the hand swiping to the left and back for ever.
  static void swipeHand(engine::Node* hand, const engine::Vec2& point);
  // The hand as a step begins: at the step's element (at `element`), swiping from it, hidden, or
  // saying `tapText` beside the tip's box `tip`, at the window's centre or high over the field.
  static void placeHand(engine::Node* hand, TutorialSteps::HandPlace place, const engine::Vec2& element,
                        const engine::Rect& tip, const char* tapText);
  // Where the hand and its label stand clear of `tip`: in the middle of the wider of the window's
  // strips left and right of it, half-way up.
  static engine::Vec2 besideTip(const engine::Rect& tip);

  // The props button turns, the skill panel unfolds and the skill pictures pop up; `done` on
  // `target` 1.3 s later.
  static void openSkillPanel(engine::Layer* layer, engine::RefCounted* target, engine::SelVoid done);
  // The weapon buttons fan out around the cannon / fold back onto it; `done` on `target` once the
  // last has moved and 0.5 s more have passed.
  static void openWeaponFan(engine::Layer* layer, engine::RefCounted* target, engine::SelVoid done);
  static void foldWeaponFan(engine::Layer* layer, engine::RefCounted* target, engine::SelVoid done);
  // The weapon button of a kind 0..4, or null.
  static engine::Node* weaponButton(const engine::Layer* layer, int kind);

  // A sprite of a sprite frame / of a picture file; an empty sprite (and a log line) when missing.
  static engine::Sprite* frameSprite(const char* name);
  static engine::Sprite* fileSprite(const char* file);
};
