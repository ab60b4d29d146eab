// Test-only natives for the JVM test: they call PlatformHandler the way the game's screens do
// and read the game's state, inside the libvantrel.so the JVM loaded (this library links to it).
#include <jni.h>

#include <cstdint>
#include <string>

#include "JniHelper.h"
#include "engine/base/Callbacks.h"
#include "engine/base/RefCounted.h"
#include "engine/platform/GlView.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/PlatformHandler.h"
#include "record/GameData.h"

namespace {

// The notification center calls onForeground through the selector that counter() registers, so the
// class has to be RefCounted. The count only rises and is never reset: a test should compare two
// readings, not expect a fixed total.
class ForegroundCounter : public engine::RefCounted {
 public:
  void onForeground(engine::RefCounted*) { ++count; }
  int count = 0;
};

// The function-local static runs its initialiser on the first call only, so the observer is added
// once however many hooks call in. Nothing here releases the object, so later deliveries and
// readings all reach the same counter.
ForegroundCounter* counter() {
  static ForegroundCounter* c = [] {
    auto* made = new ForegroundCounter();
    engine::NotificationCenter::instance()->addObserver(made, ENGINE_SEL_SENDER(ForegroundCounter::onForeground),
                                                        "event_come_to_foreground");
    return made;
  }();
  return c;
}

// Registered as soon as the library loads, before the test initialises the game.
const bool g_counterReady = (counter(), true);

std::string b(bool v) { return v ? "true" : "false"; }

// Maps an operation name to one PlatformHandler call and gives its result as text. Queries return
// their value, while the comma operator lets calls without a result return an empty string.
// Operations that take no number ignore arg.
std::string run(const std::string& op, int arg) {
  using P = PlatformHandler;
  if (op == "isShowLeaderboard") return b(P::isShowLeaderboard());
  if (op == "isShowWallAd") return b(P::isShowWallAd());
  if (op == "isShowMoreGame") return b(P::isShowMoreGame());
  if (op == "isShowShare") return b(P::isShowShare());
  if (op == "isShowExchange") return b(P::isShowExchange());
  if (op == "isShowWave") return b(P::isShowWave());
  if (op == "isShowAboutUs") return b(P::isShowAboutUs());
  if (op == "isShowSwitchUser") return b(P::isShowSwitchUser());
  if (op == "showWallAd") return P::showWallAd(), "";
  if (op == "showFullScreenAd") return P::showFullScreenAd(), "";
  if (op == "loadFullScreenAd") return P::loadFullScreenAd(), "";
  if (op == "showMoreGame") return P::showMoreGame(arg), "";
  if (op == "sendEmail") return P::sendEmail(), "";
  if (op == "shareLink") return P::shareLink(arg), "";
  if (op == "saveScreenShot") return P::saveScreenShot(arg), "";
  if (op == "rateGame") return P::rateGame(), "";
  if (op == "exitGame") return P::exitGame(), "";
  if (op == "buyItem") return P::buyItem(arg), "";
  if (op == "setAdBannerVisible") return P::setAdBannerVisible(arg != 0), "";
  if (op == "switchUser") return P::switchUser(), "";
  if (op == "showLeaderboard") return P::showLeaderboard(arg), "";
  if (op == "getGameNameByIndex") return P::getGameNameByIndex(arg);
  if (op == "getPlayerName") return P::getPlayerName();
  if (op == "getMachineId") return P::getMachineId();
  if (op == "playerNameBytes") {
    // The bytes the game holds (and uploads), in hex: the JVM's own encoding would hide a fault.
    std::string hex;
    // The unsigned type matters: a signed char above 0x7F would be negative and index outside
    // kDigits. The byte 0xE7 gives 14 and 7, written as "e7".
    for (unsigned char c : std::string(P::getPlayerName())) {
      static const char kDigits[] = "0123456789abcdef";
      hex += kDigits[c >> 4];
      hex += kDigits[c & 15];
    }
    return hex;
  }
  // Differs from the empty string of a completed call, so a misspelt name shows up in the test.
  return "unknown";
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_kel_vantrel_tavimoor_JniTestHooks_call(JNIEnv* env, jclass, jstring op, jint arg) {
  const char* chars = env->GetStringUTFChars(op, nullptr);
  // The characters are copied before they are released. If the JVM returns null, the name stays
  // empty, nothing is released and run() answers "unknown".
  std::string name = chars ? chars : "";
  if (chars) env->ReleaseStringUTFChars(op, chars);
  return JniHelper::toJava(env, run(name, static_cast<int>(arg)));
}

JNIEXPORT jint JNICALL Java_com_kel_vantrel_tavimoor_JniTestHooks_money(JNIEnv*, jclass) {
  // The inner cast takes the amount out as a plain unsigned number. Java has no unsigned int, so
  // an amount above 2147483647 arrives negative.
  return static_cast<jint>(static_cast<unsigned>(GameData::shareData()->money));
}

JNIEXPORT jint JNICALL Java_com_kel_vantrel_tavimoor_JniTestHooks_adState(JNIEnv*, jclass) {
  return static_cast<jint>(GameData::shareData()->adState);
}

JNIEXPORT jint JNICALL Java_com_kel_vantrel_tavimoor_JniTestHooks_foregroundNotifications(JNIEnv*, jclass) {
  (void)g_counterReady;
  return counter()->count;
}

JNIEXPORT jlong JNICALL Java_com_kel_vantrel_tavimoor_JniTestHooks_runningScene(JNIEnv*, jclass) {
  // The address serves as an identity only: equal numbers mean the same scene object, and 0 means
  // that none is running.
  return static_cast<jlong>(reinterpret_cast<std::intptr_t>(engine::Director::instance()->getRunningScene()));
}

JNIEXPORT void JNICALL Java_com_kel_vantrel_tavimoor_JniTestHooks_frames(JNIEnv*, jclass, jint count) {
  // Every frame gets the same step whatever the real clock says, so 90 frames add up to 1.5
  // seconds. A count of zero or less runs none.
  for (jint i = 0; i < count; ++i) engine::Director::instance()->frame(1.0f / 60.0f);
}

JNIEXPORT jstring JNICALL Java_com_kel_vantrel_tavimoor_JniTestHooks_fit(JNIEnv* env, jclass) {
  const engine::GlView* view = engine::Director::instance()->getGlView();
  // Without a view this is false, so "exact" also covers a game that has no view yet.
  const bool keep = view && view->getResolutionPolicy() == engine::ResolutionPolicy::ShowAll;
  return env->NewStringUTF(keep ? "keep" : "exact");
}

JNIEXPORT jint JNICALL Java_com_kel_vantrel_tavimoor_JniTestHooks_missingLookups(JNIEnv*, jclass) {
  return static_cast<jint>(JniHelper::getMissingLookupCount());
}

}  // extern "C"
