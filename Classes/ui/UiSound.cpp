/*
 * Keeps one replaceable sound function in a function-local static, built on first use, and
 * forwards sounds to it.
 */
#include "ui/UiSound.h"

#include <utility>

namespace {
std::function<void(UiSound)>& player() {
  static std::function<void(UiSound)> installed;
  return installed;
}
}  // namespace

void setUiSoundPlayer(std::function<void(UiSound)> soundPlayer) { player() = std::move(soundPlayer); }

void playUiSound(UiSound sound) {
  if (player()) player()(sound);
}
