/*
 * Forwards the game's requests to the installed backend by method name, mostly through small
 * helpers that turn a missing backend or a failed call into the fallback. In the other direction,
 * the host's two reports go to functions the game has registered. The backend pointer, both
 * functions and the store of returned texts are shared by the whole program, so the backend must
 * be installed before the first query and the handlers before the first report.
 */
#include "platform/PlatformHandler.h"

#include <set>
#include <string>

#include "engine/base/Log.h"
#include "platform/PlatformBackend.h"

namespace {

// Borrowed and never deleted here. It is null until setBackend() runs, so each use tests it first;
// a host that goes away has to install nullptr.
PlatformBackend* g_backend = nullptr;
PlatformHandler::AmountHandler g_addMoney;
PlatformHandler::AmountHandler g_controlAdState;

// Texts handed out as const char* must live for the rest of the run; equal texts share one
// copy so repeated queries do not grow the store.
const char* keepText(const std::string& text) {
  // A std::set does not move its elements when others are inserted, so pointers handed out earlier
  // stay valid; a vector of strings could not promise that. Nothing may be erased from it.
  // Inserting an equal text yields the element already there.
  static std::set<std::string> texts;
  return texts.insert(text).first->c_str();
}

bool askBool(const char* method) {
  bool result = false;
  // A failed call counts as false even if the backend has written to result.
  if (!g_backend || !g_backend->callBool(method, &result)) return false;
  return result;
}

void callVoid(const char* method) {
  // The answer is dropped, so an action the host lacks passes without a message.
  if (g_backend) g_backend->callVoid(method);
}

const char* askString(const char* method, const char* fallback) {
  std::string text;
  // Only a missing backend or a failed call selects the fallback; an empty text from a successful
  // call is returned as it is. The fallback goes out uncopied and so must be a constant, while the
  // local text has to pass through keepText() to outlive this function.
  if (!g_backend || !g_backend->callString(method, &text)) return fallback;
  return keepText(text);
}

}  // namespace

void PlatformHandler::setBackend(PlatformBackend* backend) { g_backend = backend; }
PlatformBackend* PlatformHandler::getBackend() { return g_backend; }

// These names must match the host's methods exactly: a misspelt one raises no error and simply
// answers false, which hides the feature.
bool PlatformHandler::isShowLeaderboard() { return askBool("isShowLeaderboard"); }
bool PlatformHandler::isShowWallAd() { return askBool("isShowWallAd"); }
bool PlatformHandler::isShowMoreGame() { return askBool("isShowMoreGame"); }
bool PlatformHandler::isShowShare() { return askBool("isShowShare"); }
bool PlatformHandler::isShowExchange() { return askBool("isShowExchange"); }
bool PlatformHandler::isShowWave() { return askBool("isShowWave"); }
bool PlatformHandler::isShowAboutUs() { return askBool("isShowAboutUs"); }
bool PlatformHandler::isShowSwitchUser() { return askBool("isShowSwitchUser"); }

void PlatformHandler::showWallAd() { callVoid("showWallAd"); }
void PlatformHandler::showFullScreenAd() { callVoid("showFullScreenAd"); }
void PlatformHandler::loadFullScreenAd() { callVoid("loadFullScreenAd"); }
void PlatformHandler::showMoreGame(int index) {
  if (g_backend) g_backend->callVoidInt("showMoreGame", index);
}
void PlatformHandler::sendEmail() { callVoid("sendEmail"); }
void PlatformHandler::shareLink(int /*channel*/) { callVoid("shareLink"); }
void PlatformHandler::saveScreenShot(int channel) {
  if (channel == kChannelShareGame) {
    callVoid("shareGame");
  } else if (channel == kChannelSaveScreenShot) {
    callVoid("saveScreenShot");
  }
}
void PlatformHandler::rateGame() { callVoid("rateGame"); }
void PlatformHandler::exitGame() { callVoid("exitGame"); }
void PlatformHandler::buyItem(int item) {
  if (g_backend) g_backend->callVoidInt("buyItem", item);
}
void PlatformHandler::setAdBannerVisible(bool visible) {
  if (g_backend) g_backend->callVoidBool("setAdBannerVisible", visible);
}
void PlatformHandler::switchUser() { callVoid("switchUser"); }
void PlatformHandler::showLeaderboard(int /*score*/) {}

const char* PlatformHandler::getGameNameByIndex(int index) {
  std::string text;
  // The same pattern as askString() with a number added; the index goes to the host unchecked.
  if (!g_backend || !g_backend->callStringInt("getGameNameByIndex", index, &text)) return kFallbackGameName;
  return keepText(text);
}
const char* PlatformHandler::getPlayerName() { return askString("getPlayerName", kFallbackPlayerName); }
const char* PlatformHandler::getMachineId() { return askString("getMachineId", kFallbackMachineId); }

// Each call replaces both handlers, so to change one the other must be passed again.
void PlatformHandler::setHostHandlers(AmountHandler addMoney, AmountHandler controlAdState) {
  g_addMoney = std::move(addMoney);
  g_controlAdState = std::move(controlAdState);
}

void PlatformHandler::hostAddMoney(int amount) {
  // Calling an empty std::function throws, hence the test. The amount is only logged then, not
  // kept for a handler registered later.
  if (!g_addMoney) {
    engine::log("PlatformHandler: addMoney(%d) from the host before the game registered a handler", amount);
    return;
  }
  g_addMoney(amount);
}

void PlatformHandler::hostControlAdState(int state) {
  // As with money, a state reported too early is not delivered later.
  if (!g_controlAdState) {
    engine::log("PlatformHandler: controlAdState(%d) from the host before the game registered a handler", state);
    return;
  }
  g_controlAdState(state);
}
