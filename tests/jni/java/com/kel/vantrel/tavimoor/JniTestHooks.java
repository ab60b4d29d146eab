package com.kel.vantrel.tavimoor;

// Test-only natives (libvantrel_jnitest.so, linked against libvantrel.so): call the platform
// bridge as the game would and read the game's state back.
public class JniTestHooks {
  // Runs a PlatformHandler operation by name and returns its result as text ("" for actions).
  public static native String call(String operation, int argument);
  public static native int money();
  public static native int adState();
  public static native int foregroundNotifications();
  public static native long runningScene();
  public static native void frames(int count);
  // How the view fits the design to the surface: "keep" or "exact".
  public static native String fit();
  // Host-method lookups that failed so far (class or method not found).
  public static native int missingLookups();
}
