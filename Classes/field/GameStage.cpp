/*
 * Holds the one pointer behind shared(), null until a stage is set.
 */
#include "field/GameStage.h"

namespace {
GameStage* s_shared = nullptr;
}  // namespace

GameStage* GameStage::shared() { return s_shared; }

void GameStage::setShared(GameStage* stage) { s_shared = stage; }
