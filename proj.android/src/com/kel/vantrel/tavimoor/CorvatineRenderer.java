package com.kel.vantrel.tavimoor;

// The natives the host's GL thread calls. nativeInit runs when the GL surface is created: the
// first time it launches the game, later (after the context was lost) it rebuilds the GL state
// and every texture and posts "event_come_to_foreground". Touch coordinates are surface pixels
// with the origin at the top left.
public class CorvatineRenderer {
  public static native void nativeInit(int width, int height);
  public static native void nativeRender();
  public static native void nativeOnPause();
  public static native void nativeOnResume();
  public static native void nativeTouchesBegin(int id, float x, float y);
  public static native void nativeTouchesMove(int id, float x, float y);
  public static native void nativeTouchesEnd(int id, float x, float y);
  public static native void nativeTouchesCancel(int id, float x, float y);
  public static native void nativeKeyBack();
}
