// Hot keys under the JVM, on the sample data with our splash pictures, the
// GUI tests' language pack and a "HotKeys.dat" of three bindings: start-up
// sends "OpenHWKeysInput"; the host's key 0x71 runs its command "s_buttons",
// the hot-keys dialog, whose three rows (two delimiter lines) become two
// after a held touch on the second row and "delete"; "add" opens the key
// box, whose text changes when the host's left arrow arrives; shutdown
// sends "CloseHWKeysInput" and "HotKeys.dat" no longer holds the second
// binding (0x28) for the next start. Touches come 300 ms apart, as a
// finger's do. The frames are saved as PNG.
package trevalo.zolvek.nav;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

final class HotKeysScenario {
  static final int W = 800, H = 480, KEY_DOWN = 272;
  static final int MOUSE_DOWN = 288, MOUSE_UP = 289;
  // The language pack's bar: 40 high, buttons 150 wide (back, delete, add);
  // rows of 50 below it.
  static final int BAR_Y = 20, BACK_X = 75, DELETE_X = 225, ADD_X = 375, BAR = 0x3C5C8C, LINE = 0x808080;

  static int[] last(List<int[]> frames) {
    synchronized (frames) {
      return frames.isEmpty() ? null : frames.get(frames.size() - 1);
    }
  }

  // The delimiter lines under the bar down the middle of the list.
  static int lines(int[] frame) {
    int n = 0;
    boolean on = false;
    for (int y = 41; y < H; ++y) {
      boolean grey = HostDriver.near(frame[y * W + 400], LINE);
      if (grey && !on) ++n;
      on = grey;
    }
    return n;
  }

  static boolean showsDialog(int[] f, int rowLines) {
    return f != null && HostDriver.near(f[BAR_Y * W + DELETE_X], BAR) && lines(f) == rowLines;
  }

  // Apart from the touch before, as a finger is.
  static void tap(int x, int y) throws InterruptedException {
    Thread.sleep(300);
    HostDriver.touch(MOUSE_DOWN, x, y);
    HostDriver.touch(MOUSE_UP, x, y);
  }

  static void run() throws Exception {
    Path folder = HostDriver.freshFolder();
    HostDriver.sampleData(folder);
    Process splash = new ProcessBuilder(System.getProperty("trevalo.python"),
        System.getProperty("trevalo.tools") + "/splash_pack/make_splash_pack.py", folder.resolve("Splash.rsr").toString(),
        "--sizes", "800x480").inheritIO().start();
    HostDriver.check(splash.waitFor() == 0, "the splash writer");
    HostDriver.hotKeys(folder, "D", "zoomin", "28", "zoomout", "71", "s_buttons");
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    List<String> commands = Collections.synchronizedList(new ArrayList<>());
    HostDriver.listenForCommands(commands);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    HostDriver.check(HostDriver.waitFor(() -> commands.contains("OpenHWKeysInput")), "OpenHWKeysInput: " + commands);
    HostDriver.savePicture(frames.get(0), W, H, "host_hot_keys_splash");
    String failure = HostDriver.walkDuringMainLoop(() -> walk(frames));
    HostDriver.check(failure == null, String.valueOf(failure));
    HostDriver.check(HostDriver.waitFor(() -> commands.contains("CloseHWKeysInput")), "CloseHWKeysInput: " + commands);
    HostDriver.check(commands.stream().filter("OpenHWKeysInput"::equals).count() == 1, "opened once: " + commands);
    String saved = Files.readString(folder.resolve("HotKeys.dat"), StandardCharsets.UTF_8);
    HostDriver.check(saved.equals("1|HotKeys|65001\nD \"\" \"\" \"zoomin\"\n71 \"\" \"\" \"s_buttons\"\n"),
        "HotKeys.dat without 0x28: " + saved);
  }

  // What the user does while the main loop runs; the failure, or null.
  static String walk(List<int[]> frames) throws Exception {
    Trevalo.OnNativeSystemMessage(KEY_DOWN, 0x71, 0, 0, 0, 0, 0, 0, 0);
    if (!HostDriver.waitFor(() -> showsDialog(last(frames), 2))) return "no hot-keys dialog with three rows";
    HostDriver.savePicture(last(frames), W, H, "host_hot_keys_dialog");
    // The list takes a touch held past its shortest click as a focus.
    Thread.sleep(300);
    HostDriver.touch(MOUSE_DOWN, 300, 40 + 50 + 25);
    Thread.sleep(60);
    HostDriver.touch(MOUSE_UP, 300, 40 + 50 + 25);
    tap(DELETE_X, BAR_Y);
    if (!HostDriver.waitFor(() -> showsDialog(last(frames), 1)))
      return "the second row was not deleted (" + lines(last(frames)) + " lines)";
    HostDriver.savePicture(last(frames), W, H, "host_hot_keys_deleted");
    int seen = frames.size();
    tap(ADD_X, BAR_Y);
    if (!HostDriver.waitFor(() -> frames.size() > seen && !HostDriver.near(last(frames)[BAR_Y * W + DELETE_X], BAR)))
      return "no key box";
    Thread.sleep(100);
    int[] prompt = last(frames);
    HostDriver.savePicture(prompt, W, H, "host_hot_keys_key_box");
    Trevalo.OnNativeSystemMessage(KEY_DOWN, 21, 0, 0, 0, 0, 0, 0, 0);  // the left arrow
    if (!HostDriver.waitFor(() -> changed(prompt, last(frames)) > 50)) return "the key box shows no key name";
    HostDriver.savePicture(last(frames), W, H, "host_hot_keys_key_box_left");
    // Yes on the box, on the left half of its lowest 30 %, whether it
    // covers the screen or its upper half.
    int[] box = last(frames);
    int fullY = H - (H * 30 / 100) / 2, halfY = H / 2 - (H / 2 * 30 / 100) / 2;
    tap(W / 4, HostDriver.near(box[fullY * W + W / 4], 0x3C8C3C) ? fullY : halfY);
    if (!HostDriver.waitFor(() -> showsDialog(last(frames), 1))) return "the dialog after the key box";
    tap(BACK_X, BAR_Y);
    Thread.sleep(100);
    return null;
  }

  static int changed(int[] a, int[] b) {
    int n = 0;
    for (int i = 0; i < a.length; ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
  }
}
