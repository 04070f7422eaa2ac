// The host side of the engine's entry points; loads the library whose path
// the property "trevalo.lib" gives.
package trevalo.zolvek.nav;

public class Trevalo {
  static { System.load(System.getProperty("trevalo.lib")); }

  public static native int OnSetDeviceData2(int width, int height, double diagonal, double factor1,
      double factor2, double factor3, String identity, String dataFolder, String version,
      int fullWidth, int fullHeight);
  public static native int OnSetDeviceData(int width, int height, double diagonal,
      String identity, String dataFolder, String version, int fullWidth, int fullHeight);
  public static native void OnSetSystemLanguage(String language);
  public static native void SetAppProc(int handle);
  public static native int OnSetExParams(String first, String login, String password);
  public static native void OnSetNativeWindow(Object surface);
  public static native int IsNativeWindowAlive();
  public static native int OnNativeInitialize();
  public static native int OnNativeInitializeOnly();
  public static native int OnNativeMainLoop();
  public static native int OnNativeProcess();
  public static native void OnNativeSystemMessage(int code, int p1, int p2, int p3, int p4,
      double p5, double p6, double p7, double p8);
  public static native void OnNativeGPS(double latitude, double longitude, double course,
      double speed, int time, int state, int extra1, int extra2, int altitude, int flags);
  public static native void OnExtCommand(String text);
  public static native void OnHandleObtainedData(int size, int address);
  // Hosts whose addresses do not fit an int pass the bytes themselves: the
  // engine copies them and posts the message the address form would. The
  // message form takes ADD_USER, DEVICE_TOKEN, OBTAIN_DATA and OBTAIN_STRING
  // (the text as UTF-16LE bytes); the block's address and length parameters
  // are filled in by the engine.
  public static native void OnHandleObtainedDataBytes(byte[] data);
  public static native void OnNativeSystemMessageBytes(int code, int p1, int p2, int p3, int p4,
      double p5, double p6, double p7, double p8, byte[] data);
  public static native void WaitNativePaint();
  public static native int OnNativePaint(int[] pixels, int width, int height);
  public static native void ReleaseNativePaint();
  public static native void WaitCommand();
  public static native String OnGetCommand();
  public static native void ReleaseCommand();
  public static native void OnInstallPackage(String path);
  public static native void LOGI(String text);
}
