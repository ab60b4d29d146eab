package com.kel.vantrel.tavimoor;

import java.util.ArrayList;
import java.util.List;

// A stand-in host class: some of the static methods the game calls exist, some are missing on
// purpose (isShowLeaderboard, isShowMoreGame, saveScreenShot, exitGame, rateGame, switchUser),
// one has the wrong signature (showMoreGame takes a long) and one throws (isShowWallAd).
public class Corvatine {
  public static final List<String> calls = new ArrayList<>();

  public static native void addMoney(int amount);
  public static native void controlAdState(int state);

  public static boolean isShowWave() { calls.add("isShowWave"); return true; }
  public static boolean isShowShare() { calls.add("isShowShare"); return false; }
  public static boolean isShowExchange() { calls.add("isShowExchange"); return true; }
  public static boolean isShowAboutUs() { calls.add("isShowAboutUs"); return true; }
  public static boolean isShowSwitchUser() { calls.add("isShowSwitchUser"); return false; }
  public static boolean isKeepProportions() { calls.add("isKeepProportions"); return true; }
  public static boolean isShowWallAd() { calls.add("isShowWallAd"); throw new IllegalStateException("no adverts here"); }

  public static void showWallAd() { calls.add("showWallAd"); }
  public static void showFullScreenAd() { calls.add("showFullScreenAd"); }
  public static void loadFullScreenAd() { calls.add("loadFullScreenAd"); }
  public static void showMoreGame(long index) { calls.add("showMoreGame(long " + index + ")"); }
  public static void sendEmail() { calls.add("sendEmail"); }
  public static void shareLink() { calls.add("shareLink"); }
  public static void shareGame() { calls.add("shareGame"); }
  public static void buyItem(int item) { calls.add("buyItem(" + item + ")"); }
  public static void setAdBannerVisible(boolean visible) { calls.add("setAdBannerVisible(" + visible + ")"); }

  public static String getGameNameByIndex(int index) { calls.add("getGameNameByIndex(" + index + ")"); return index == 7 ? null : "Game " + index; }
  public static String getPlayerName() { calls.add("getPlayerName"); return "Ada \u6c34\ud83d\udc1f"; }
  public static String getMachineId() { calls.add("getMachineId"); return null; }
}
