/*
 * Builds the rating dialog from the shared ShareDialog parts and answers its two buttons. A tap on
 * the rate button goes to the host first, then the record decides between a paid and an unpaid
 * message, and the panel closes before the prompt appears.
 */
#include "panels/RateLayer.h"

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"
#include "services/SoundEngine.h"
#include "services/VTTextManager.h"
#include "ui/PromptLayer.h"

bool RateLayer::init() {
  if (!VTExitableLayer::init()) return false;
  dialog = ShareDialog::build(this, VTTextManager::shareManager()->getStringByName("rate_info"), -1, "RateLayer");
  if (!dialog.menu) return true;
  const engine::Size p = dialog.size;
  if (auto* rate = ShareDialog::actionButton("btn_str_rate.png", this, ENGINE_SEL_SENDER(RateLayer::onRateCallback),
                                             "RateLayer")) {
    dialog.menu->addChild(rate, 0, kRateTag);
  }
  if (auto* close = ShareDialog::closeButton(this, ENGINE_SEL_SENDER(RateLayer::onCloseCallback), "RateLayer")) {
    // Positions count from the menu, itself at (0.5, 0.2) of the panel, so the button lands at
    // (0.97, 0.98), near the top right corner.
    close->setPosition(engine::Vec2(p.width * 0.47f, p.height * 0.78f));
    dialog.menu->addChild(close, 0, kCloseTag);
  }
  return true;
}

void RateLayer::onRateCallback(engine::RefCounted*) {
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
  PlatformHandler::rateGame();
  GameData* record = GameData::shareData();
  const char* key = "already_rate_info";
  if (!record->hasRated) {
    key = "rate_success_info";
    // The reward is paid and saved before the panel closes, so the record already holds it when
    // the prompt announces it.
    record->rewardRating(kRewardGold);
    record->dataChange();
    record->saveNecessaryData();
  }
  // The text is copied before the panel closes: the prompt outlives it.
  const std::string text = VTTextManager::shareManager()->getStringByName(key);
  onQuit();
  PromptLayer::showPrompt(text.c_str(), PROMPT_TOUCH, 0);
}

void RateLayer::onCloseCallback(engine::RefCounted*) {
  if (quitting) return;
  SoundEngine::sharedEngine()->playEffectSound(EFFECT_BUTTON_OUT);
  onQuit();
}
