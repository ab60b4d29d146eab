package com.kel.vantrel.tavimoor;

// The host class the game's native library calls: every static method the platform bridge looks
// up, with the exact JNI signature it looks for, and the two natives the host calls back.
//
// This is the platform-neutral part of the host. An Android activity keeps these signatures and
// fills the bodies with its advert, purchase, sharing and e-mail services; the bodies here give
// the same answers as the native fallbacks, so a host that implements nothing behaves like one
// that offers none of the methods.
public class Corvatine {
  static {
    System.loadLibrary("vantrel");
  }

  // Gold bought through the host: the game credits it, notifies its screens and saves.
  public static native void addMoney(int amount);
  // A non-zero state switches the game's own advert area on (once per run).
  public static native void controlAdState(int state);

  public static boolean isShowLeaderboard() { return false; }      // ()Z
  public static boolean isShowWallAd() { return false; }           // ()Z
  public static boolean isShowMoreGame() { return false; }         // ()Z
  public static boolean isShowShare() { return false; }            // ()Z
  public static boolean isShowExchange() { return false; }         // ()Z
  public static boolean isShowWave() { return false; }             // ()Z
  public static boolean isShowAboutUs() { return false; }          // ()Z
  public static boolean isShowSwitchUser() { return false; }       // ()Z
  // true: the picture keeps its proportions, a band beside it; false (or missing): stretched.
  public static boolean isKeepProportions() { return false; }      // ()Z, asked at the launch

  public static void showWallAd() {}                               // ()V
  public static void showFullScreenAd() {}                         // ()V
  public static void loadFullScreenAd() {}                         // ()V
  public static void showMoreGame(int index) {}                    // (I)V
  public static void sendEmail() {}                                // ()V
  public static void shareLink() {}                                // ()V
  public static void shareGame() {}                                // ()V: screenshot channel 2
  public static void saveScreenShot() {}                           // ()V: screenshot channel 3
  public static void rateGame() {}                                 // ()V
  public static void exitGame() {}                                 // ()V
  public static void buyItem(int item) {}                          // (I)V: the host calls addMoney on success
  public static void setAdBannerVisible(boolean visible) {}        // (Z)V
  public static void switchUser() {}                               // ()V

  public static String getGameNameByIndex(int index) { return "Quelvar"; }  // (I)Ljava/lang/String;
  public static String getPlayerName() { return "me"; }                     // ()Ljava/lang/String;
  public static String getMachineId() { return "vantrel-110"; }             // ()Ljava/lang/String;
}
