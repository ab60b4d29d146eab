#pragma once
// The sounds of the widget kit. The kit does not know the game's sound engine (a room beside
// it): the app installs a player at start-up (AppDelegate::installWidgetSounds), and until one
// is installed the kit is silent.
//
//   setUiSoundPlayer([](UiSound s) { ... });
//   playUiSound(UiSound::PromptOut);        // PromptLayer::showLayer
#include <functional>

enum class UiSound {
  PromptOut,  // a prompt pops up
};

// Replaces the player; an empty function makes the kit silent.
void setUiSoundPlayer(std::function<void(UiSound)> player);
void playUiSound(UiSound sound);
