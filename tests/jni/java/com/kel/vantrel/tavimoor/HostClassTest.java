package com.kel.vantrel.tavimoor;

// The host class shipped in proj.android offers every method the bridge looks up, with the
// signature it looks for: after every operation has run, no lookup has failed, and every answer
// equals the native fallback.
public class HostClassTest {
  private static final String[][] CASES = {
    {"isShowLeaderboard", "false"}, {"isShowWallAd", "false"}, {"isShowMoreGame", "false"},
    {"isShowShare", "false"}, {"isShowExchange", "false"}, {"isShowWave", "false"},
    {"isShowAboutUs", "false"}, {"isShowSwitchUser", "false"}, {"showWallAd", ""},
    {"showFullScreenAd", ""}, {"loadFullScreenAd", ""}, {"showMoreGame", ""}, {"sendEmail", ""},
    {"shareLink", ""}, {"saveScreenShot", ""}, {"rateGame", ""}, {"exitGame", ""}, {"buyItem", ""},
    {"setAdBannerVisible", ""}, {"switchUser", ""}, {"showLeaderboard", ""},
    {"getGameNameByIndex", "Quelvar"}, {"getPlayerName", "me"}, {"getMachineId", "vantrel-110"},
  };

  public static void main(String[] args) {
    Corvatine.controlAdState(0);  // loads the library through the host class
    System.loadLibrary("vantrel_jnitest");
    int passed = 0, failed = 0;
    for (String[] c : CASES) {
      for (int channel : new int[] {2, 3}) {
        String result = JniTestHooks.call(c[0], channel);
        if (result.equals(c[1])) {
          passed++;
        } else {
          failed++;
          System.out.println("FAILED: " + c[0] + " gave " + result + ", expected " + c[1]);
        }
        if (!c[0].equals("saveScreenShot")) break;
      }
    }
    int missing = JniTestHooks.missingLookups();
    if (missing == 0) {
      passed++;
    } else {
      failed++;
      System.out.println("FAILED: " + missing + " host methods were not found");
    }
    System.out.println(passed + " passed, " + failed + " failed");
    System.exit(failed == 0 ? 0 : 1);
  }
}
