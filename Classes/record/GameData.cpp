#include "record/GameData.h"

#include <algorithm>

#include "engine/base/RefCounted.h"
#include "platform/PlatformHandler.h"
#include "record/VTCodec.h"
#include "services/VTTextManager.h"
#include "ui/PromptLayer.h"

namespace {

GameData* g_sharedData = nullptr;

constexpr int64_t kMillisecondsPerDay = 86400000;
constexpr int kLogOnBonusPerDay = 100;
constexpr int kLogOnBonusMax = 500;

// The list keeps listeners alive; a listener that is not a framework object (a test double)
// is simply held by pointer.
engine::RefCounted* asCounted(DataChangeListener* l) { return dynamic_cast<engine::RefCounted*>(l); }

}  // namespace

GameData* GameData::shareData() {
  if (g_sharedData == nullptr) {
    g_sharedData = new GameData();
    g_sharedData->getNecessaryData();
  }
  return g_sharedData;
}

void GameData::purgeSharedData() {
  if (g_sharedData == nullptr) return;
  GameData* old = g_sharedData;
  g_sharedData = nullptr;
  old->release();
}

GameData::~GameData() = default;

void GameData::addMoney(int n) {
  money.addSaturating(n);
  dataChange();
}

bool GameData::reduceMoney(int n) {
  if (static_cast<unsigned>(n) > money.getValue()) {
    const char* text = VTTextManager::shareManager()->getStringByName("prompt_1");
    PromptLayer::showPrompt(text != nullptr ? text : "", PROMPT_TOUCH, 0);
    return false;
  }
  money -= static_cast<unsigned>(n);
  dataChange();
  return true;
}

void GameData::dataChange() {
  checkAchievement();
  // The count is taken once; the bound is re-checked so a misbehaving handler that removes a
  // listener cannot make us read past the end.
  const size_t count = listeners.size();
  for (size_t i = 0; i < count && i < listeners.size(); ++i) listeners[i]->datachangeHandler();
  if (money.getValue() > maxMoney.getValue()) maxMoney = money;
}

void GameData::addAListener(DataChangeListener* l) {
  if (l == nullptr) return;
  l->datachangeHandler();
  listeners.push_back(l);
  listenerRefs.emplace_back(asCounted(l));
}

void GameData::removeAListener(DataChangeListener* l) {
  auto it = std::find(listeners.begin(), listeners.end(), l);
  if (it == listeners.end()) return;
  const auto index = it - listeners.begin();
  listeners.erase(it);
  // The reference goes last: the listener may be destroyed with it.
  listenerRefs.erase(listenerRefs.begin() + index);
}

int GameData::getContinousLogOn() {
  const int today = static_cast<int>(vtGetMillisecond() / kMillisecondsPerDay);
  const int d = today - lastLogOnDay;
  if (d <= 0) {
    logOnDays = 0;
  } else if (d == 1) {
    logOnDays += 1;
  } else {
    logOnDays = 1;
  }
  money.addSaturating(std::min(logOnDays * kLogOnBonusPerDay, kLogOnBonusMax));
  lastLogOnDay = today;
  return logOnDays;
}

void GameData::hostAddMoney(int amount) {
  GameData* record = shareData();
  record->money.addSaturating(amount);
  record->dataChange();
  record->saveNecessaryData();
}

void GameData::hostControlAdState(int state) {
  GameData* record = shareData();
  if (state == 0 || record->adState != 0) return;
  record->adState = 1;
  record->dataChange();
}

void GameData::registerHostCallbacks() {
  PlatformHandler::setHostHandlers(&GameData::hostAddMoney, &GameData::hostControlAdState);
}
