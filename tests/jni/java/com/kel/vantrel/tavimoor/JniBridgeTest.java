package com.kel.vantrel.tavimoor;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

// Loads the game library in a JVM and drives it: the host's exports in, the bridge's static
// method calls out, and the fallbacks when a host method is missing, throws or returns null.
public class JniBridgeTest {
  private static int passed = 0;
  private static int failed = 0;

  private static void check(String what, boolean ok, String detail) {
    if (ok) {
      passed++;
    } else {
      failed++;
      System.out.println("FAILED: " + what + (detail.isEmpty() ? "" : " (" + detail + ")"));
    }
  }

  private static void checkEquals(String what, Object expected, Object actual) {
    check(what, expected == null ? actual == null : expected.equals(actual), "expected " + expected + ", got " + actual);
  }

  // operation, argument, expected result, expected host calls (empty: none)
  private static final Object[][] BRIDGE_CASES = {
    {"isShowWave", 0, "true", new String[] {"isShowWave"}},
    {"isShowShare", 0, "false", new String[] {"isShowShare"}},
    {"isShowExchange", 0, "true", new String[] {"isShowExchange"}},
    {"isShowAboutUs", 0, "true", new String[] {"isShowAboutUs"}},
    {"isShowSwitchUser", 0, "false", new String[] {"isShowSwitchUser"}},
    {"isShowLeaderboard", 0, "false", new String[] {}},          // missing
    {"isShowMoreGame", 0, "false", new String[] {}},             // missing
    {"isShowWallAd", 0, "false", new String[] {"isShowWallAd"}}, // throws
    {"showWallAd", 0, "", new String[] {"showWallAd"}},
    {"showFullScreenAd", 0, "", new String[] {"showFullScreenAd"}},
    {"loadFullScreenAd", 0, "", new String[] {"loadFullScreenAd"}},
    {"showMoreGame", 3, "", new String[] {}},                    // wrong signature
    {"sendEmail", 0, "", new String[] {"sendEmail"}},
    {"shareLink", 9, "", new String[] {"shareLink"}},            // channel not passed
    {"saveScreenShot", 1, "", new String[] {}},                  // no host call for channel 1
    {"saveScreenShot", 2, "", new String[] {"shareGame"}},
    {"saveScreenShot", 3, "", new String[] {}},                  // saveScreenShot is missing
    {"rateGame", 0, "", new String[] {}},                        // missing
    {"exitGame", 0, "", new String[] {}},                        // missing: the game keeps running
    {"buyItem", 4, "", new String[] {"buyItem(4)"}},
    {"setAdBannerVisible", 1, "", new String[] {"setAdBannerVisible(true)"}},
    {"setAdBannerVisible", 0, "", new String[] {"setAdBannerVisible(false)"}},
    {"switchUser", 0, "", new String[] {}},                      // missing
    {"showLeaderboard", 100, "", new String[] {}},               // never calls the host
    {"getGameNameByIndex", 2, "Game 2", new String[] {"getGameNameByIndex(2)"}},
    {"getGameNameByIndex", 7, "Quelvar", new String[] {"getGameNameByIndex(7)"}},  // null
    {"getPlayerName", 0, "Ada \u6c34\ud83d\udc1f", new String[] {"getPlayerName"}},  // an emoji beyond the BMP
    {"getMachineId", 0, "vantrel-110", new String[] {"getMachineId"}},             // null
  };

  public static void main(String[] args) {
    System.loadLibrary("vantrel");
    System.loadLibrary("vantrel_jnitest");

    // Exports before the first frame: the record loads on first use.
    int before = JniTestHooks.money();
    Corvatine.addMoney(1000);
    checkEquals("addMoney(1000) raises the gold by 1000", before + 1000, JniTestHooks.money());
    Corvatine.addMoney(-30);
    checkEquals("addMoney passes the amount unchecked", before + 970, JniTestHooks.money());

    checkEquals("adState starts at 0", 0, JniTestHooks.adState());
    Corvatine.controlAdState(0);
    checkEquals("controlAdState(0) changes nothing", 0, JniTestHooks.adState());
    Corvatine.controlAdState(5);
    checkEquals("controlAdState(5) sets adState to 1", 1, JniTestHooks.adState());
    Corvatine.controlAdState(0);
    checkEquals("adState never goes back to 0", 1, JniTestHooks.adState());

    // First initialisation launches the game (no GL context here: the null renderer draws).
    checkEquals("no scene before the launch", 0L, JniTestHooks.runningScene());
    CorvatineRenderer.nativeInit(800, 480);
    JniTestHooks.frames(3);
    long scene = JniTestHooks.runningScene();
    check("the launch runs a first scene", scene != 0L, "");
    checkEquals("the launch takes the host's fit (isKeepProportions)", "keep", JniTestHooks.fit());
    checkEquals("no foreground notice at the first initialisation", 0, JniTestHooks.foregroundNotifications());
    // A later initialisation is a GL context loss: reload, notify, keep the scene.
    CorvatineRenderer.nativeInit(800, 480);
    checkEquals("a second initialisation posts event_come_to_foreground", 1, JniTestHooks.foregroundNotifications());
    checkEquals("a second initialisation keeps the scene", scene, JniTestHooks.runningScene());
    CorvatineRenderer.nativeTouchesBegin(1, 400f, 240f);
    CorvatineRenderer.nativeTouchesEnd(1, 400f, 240f);
    CorvatineRenderer.nativeKeyBack();
    CorvatineRenderer.nativeOnPause();
    CorvatineRenderer.nativeOnResume();
    JniTestHooks.frames(2);
    check("input and pause/resume leave the game running", JniTestHooks.runningScene() != 0L, "");

    for (Object[] c : BRIDGE_CASES) {
      String op = (String) c[0];
      int arg = (Integer) c[1];
      Corvatine.calls.clear();
      String result = JniTestHooks.call(op, arg);
      String name = op + "(" + arg + ")";
      checkEquals(name + " result", c[2], result);
      checkEquals(name + " host calls", Arrays.asList((String[]) c[3]), new ArrayList<>(Corvatine.calls));
    }
    // The name as the game holds it: standard UTF-8, the emoji (a surrogate pair in Java) in four
    // bytes, as the leaderboard's upload needs it.
    StringBuilder expected = new StringBuilder();
    for (byte b : Corvatine.getPlayerName().getBytes(StandardCharsets.UTF_8)) expected.append(String.format("%02x", b & 0xff));
    checkEquals("the player's name reaches the game as standard UTF-8", expected.toString(),
        JniTestHooks.call("playerNameBytes", 0));
    check("the emoji is four bytes", expected.toString().endsWith("f09f909f"), expected.toString());
    Corvatine.calls.clear();
    checkEquals("an unknown operation is reported", "unknown", JniTestHooks.call("noSuchOperation", 0));

    System.out.println(passed + " passed, " + failed + " failed");
    System.exit(failed == 0 ? 0 : 1);
  }
}
