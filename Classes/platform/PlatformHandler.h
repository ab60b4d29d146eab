#pragma once
// The one place where the game asks the host for platform services (adverts, purchases,
// sharing, rating, e-mail, the player's name, the device identifier, leaving the app), and
// where the host's two call-backs (bought gold, advert state) enter the game.
//
// Every operation is static. Without an installed backend, or when the host lacks a method,
// each operation yields its fixed fallback: false for the isShow... queries, nothing for the
// actions, "Quelvar" / "me" / "vantrel-110" for the texts. Texts returned by the host stay
// valid for the rest of the run.
//
//   if (PlatformHandler::isShowShare()) addShareButton();
//   PlatformHandler::buyItem(3);
//
// Host call-backs: the host (the JNI exports, a desktop key, a test) calls hostAddMoney /
// hostControlAdState; they forward to the handlers the game registered with setHostHandlers.
// Before that they only write a log line. Everything runs on the GL thread; no locks.
#include <functional>

class PlatformBackend;

class PlatformHandler {
 public:
  // Host class every operation looks in (JNI class path).
  static constexpr const char* kHostClass = "com/kel/vantrel/tavimoor/Corvatine";
  static constexpr const char* kFallbackGameName = "Quelvar";
  static constexpr const char* kFallbackPlayerName = "me";
  static constexpr const char* kFallbackMachineId = "vantrel-110";
  // saveScreenShot channels that reach the host.
  static constexpr int kChannelShareGame = 2;
  static constexpr int kChannelSaveScreenShot = 3;

  // The backend the operations go through (the caller keeps ownership); nullptr = no host.
  static void setBackend(PlatformBackend* backend);
  static PlatformBackend* getBackend();

  static bool isShowLeaderboard();
  static bool isShowWallAd();
  static bool isShowMoreGame();
  static bool isShowShare();
  static bool isShowExchange();
  static bool isShowWave();
  static bool isShowAboutUs();
  static bool isShowSwitchUser();

  static void showWallAd();
  static void showFullScreenAd();
  static void loadFullScreenAd();
  static void showMoreGame(int index);
  static void sendEmail();
  // The channel is not passed on.
  static void shareLink(int channel);
  // 2 -> "shareGame", 3 -> "saveScreenShot"; any other channel calls nothing.
  static void saveScreenShot(int channel);
  static void rateGame();
  static void exitGame();
  static void buyItem(int item);
  static void setAdBannerVisible(bool visible);
  static void switchUser();
  // Calls no host method.
  static void showLeaderboard(int score);

  static const char* getGameNameByIndex(int index);
  static const char* getPlayerName();
  static const char* getMachineId();

  // --- host -> game ---
  using AmountHandler = std::function<void(int)>;
  // The game's effects of the two host call-backs (gold bought, advert area on). Empty
  // functions unregister.
  static void setHostHandlers(AmountHandler addMoney, AmountHandler controlAdState);
  static void hostAddMoney(int amount);
  static void hostControlAdState(int state);
};
