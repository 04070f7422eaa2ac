// The friends list under the JVM, on the Monaco map with the GUI tests'
// language pack (its friends pages): the host's key 0x71 is bound to
// "monitoring", which opens the friends list over the map (its add row
// alone: no friend has come from a server); Back closes it and the map is
// drawn again, and so does Close when it is opened a second time. The key
// 0x72 is bound to "send_message": the recipients' list (no friend to check)
// shows at once, before any touch, and Back gives the map back. Touches come
// 300 ms apart, as a finger's do. The frames are saved as PNG (map
// data © OpenStreetMap contributors, ODbL 1.0).
package trevalo.zolvek.nav;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

final class FriendsScenario {
  static final int W = 800, H = 480, KEY_DOWN = 272;
  // The writer's friends list: a bar 40 high of the title and the buttons
  // Back, more and Close 120 wide at the right, rows of 50 below it.
  static final int BAR_Y = 20, BAR = 0x3C5C8C;
  // Each button's right end, clear of its text.
  static final int LIST_BACK_X = 550, LIST_MORE_X = 670, LIST_CLOSE_X = 790;
  // The send dialog's bar: its title where the list has Back, then Back and Next.
  static final int SEND_BACK_X = 670, SEND_NEXT_X = 790;

  static boolean button(int[] f, int x) { return f != null && HostDriver.near(f[BAR_Y * W + x], BAR); }

  static boolean showsList(int[] f) {
    return button(f, LIST_BACK_X) && button(f, LIST_MORE_X) && button(f, LIST_CLOSE_X);
  }

  static boolean showsSend(int[] f) {
    return !button(f, LIST_BACK_X) && button(f, SEND_BACK_X) && button(f, SEND_NEXT_X);
  }

  static void run() throws Exception {
    Path folder = HostDriver.monacoFolder();
    HostDriver.hotKeys(folder, "71", "monitoring", "72", "send_message");
    // The running version: no first run and its pages.
    HostDriver.writeSettings(folder, "programver=1.0\r\n");
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    List<String> commands = Collections.synchronizedList(new ArrayList<>());
    HostDriver.listenForCommands(commands);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    HostDriver.check(HostDriver.waitFor(() -> commands.contains("OpenHWKeysInput")), "OpenHWKeysInput: " + commands);
    String failure = HostDriver.walkDuringMainLoop(frames, W, H, "host_friends_failed", () -> walk(frames));
    Path log = folder.resolve("log").resolve("errors.txt");
    HostDriver.check(failure == null, failure + (Files.exists(log) ? "; the trace: " + Files.readString(log) : ""));
  }

  // What the user does while the main loop runs; the failure, or null.
  static String walk(List<int[]> frames) throws Exception {
    String failure = openAndTap(frames, 0x71, FriendsScenario::showsList, LIST_BACK_X, "friends_list", "friends_back");
    if (failure != null) return "the friends list: " + failure;
    failure = openAndTap(frames, 0x71, FriendsScenario::showsList, LIST_CLOSE_X, null, "friends_close");
    if (failure != null) return "the friends list again: " + failure;
    failure = openAndTap(frames, 0x72, FriendsScenario::showsSend, SEND_BACK_X, "friends_send", "friends_send_back");
    return failure == null ? null : "send_message: " + failure;
  }

  // The hot key opens a page, then a tap on its bar at x closes it; each
  // frame is saved under its name after "host_" when one is given.
  static String openAndTap(List<int[]> frames, int key, java.util.function.Predicate<int[]> shows, int x,
                           String opened, String closed) throws Exception {
    Thread.sleep(300);
    Trevalo.OnNativeSystemMessage(KEY_DOWN, key, 0, 0, 0, 0, 0, 0, 0);
    if (!HostDriver.waitFor(() -> shows.test(HostDriver.lastFrame(frames)))) return "not shown";
    Thread.sleep(200);
    if (opened != null) HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_" + opened);
    HostDriver.fingerTap(x, BAR_Y);
    if (!HostDriver.waitFor(() -> !shows.test(HostDriver.lastFrame(frames)))) return "left on the screen by the tap";
    Thread.sleep(200);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_" + closed);
    return null;
  }
}
