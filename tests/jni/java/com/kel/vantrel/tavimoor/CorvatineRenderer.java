package com.kel.vantrel.tavimoor;

// The renderer natives of the library, as the host's GL thread calls them.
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
