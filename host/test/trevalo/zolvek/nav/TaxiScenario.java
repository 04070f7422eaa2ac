// A taxi order under the JVM, on the Monaco map with the GUI tests'
// language pack and its taxi pages: the settings file holds the client's
// name and telephone; the host's key 0x71 is bound to "taxi_add_from_gpspos",
// so with the car at a first fix it sets the departure and opens the taxi
// menu; at a second fix the menu's "taxi_add_gpspos" cell sets the
// destination; "taxi_vieworder" shows the order sheet (no region warning:
// the car is on the map titled "Monaco"), whose Next sends the order and
// closes it. Touches come 300 ms apart and are held 100 ms, as a finger's are. The frames are
// saved as PNG (map data © OpenStreetMap contributors, ODbL 1.0).
package trevalo.zolvek.nav;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

final class TaxiScenario {
  static final int W = 800, H = 480, SHUTDOWN = 1426, KEY_DOWN = 272;
  // The writer's taxi menu: one column of cells 48 high, in the colour of
  // its buttons; the sheet's bar: 40 high, Back, Close and Next 120 wide at
  // the right.
  static final int CELL = 48, BUTTON = 0x3C5C8C, NEXT_X = 740, BAR_Y = 20, LIST_BG = 0x202020;
  static final int OK_Y = 204, OK = 0x3C8C3C;
  static final int DEPARTURE = 0, DESTINATION = 1, ORDER = 4;
  static final double[] FIRST = {43.7285, 7.4165}, SECOND = {43.7395, 7.4277};

  static int[] last(List<int[]> frames) {
    synchronized (frames) {
      return frames.isEmpty() ? null : frames.get(frames.size() - 1);
    }
  }

  static boolean showsMenu(int[] f) {
    return f != null && HostDriver.near(f[(DEPARTURE * CELL + CELL / 2) * W + 790], BUTTON)
        && HostDriver.near(f[(ORDER * CELL + CELL / 2) * W + 790], BUTTON);
  }

  static boolean showsSheet(int[] f) {
    return f != null && HostDriver.near(f[5 * W + 795], BUTTON) && HostDriver.near(f[(H - 10) * W + 400], LIST_BG);
  }

  // The message box's OK bar over the upper half of the screen.
  static boolean showsBox(int[] f) { return f != null && HostDriver.near(f[OK_Y * W + 790], OK, 16); }

  static void tap(int x, int y) throws InterruptedException { HostDriver.fingerTap(x, y); }

  static void tapCell(int cell) throws InterruptedException { tap(400, cell * CELL + CELL / 2); }

  static int time = 0;

  // A few fixes at the point, a second apart, standing; back once the
  // engine holds the point as its raw fix (a loaded machine may take a while).
  static void fixesAt(double[] p) throws InterruptedException {
    for (int k = 0; k < 3; ++k) {
      time += 1000;
      Trevalo.OnNativeGPS(p[0], p[1], 10.0, 0.0, time, 2, 0, 0, 150, 0x10);
    }
    HostDriver.waitFor(() -> {
      double[] at = Probe.location();
      return at[4] != 0 && Math.abs(at[5] - p[0]) < 1e-6 && Math.abs(at[6] - p[1]) < 1e-6;
    });
    Thread.sleep(300);
  }

  static void run() throws Exception {
    Path folder = HostDriver.monacoFolder();
    HostDriver.hotKeys(folder, "71", "taxi_add_from_gpspos");
    // The running version: no first run, whose factory settings would empty them.
    HostDriver.writeSettings(folder, "programver=1.0\r\ntaxi_user_name_def=Anna\r\ntaxi_user_telephone_def=+377 555\r\n");
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    List<String> commands = Collections.synchronizedList(new ArrayList<>());
    HostDriver.listenForCommands(commands);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    String[] failure = {null};
    Thread user = new Thread(() -> {
      try {
        failure[0] = order(frames);
        if (failure[0] != null && last(frames) != null) HostDriver.savePicture(last(frames), W, H, "host_taxi_failed");
      } catch (Exception e) {
        failure[0] = e.toString();
      }
      Trevalo.OnNativeSystemMessage(SHUTDOWN, 0, 0, 0, 0, 0, 0, 0, 0);
    });
    user.start();
    Trevalo.OnNativeMainLoop();
    user.join();
    Path log = folder.resolve("log").resolve("errors.txt");
    HostDriver.check(failure[0] == null, failure[0] + (Files.exists(log) ? "; the trace: " + Files.readString(log) : ""));
    String saved = HostDriver.settingsText(folder);
    HostDriver.check(saved.contains("taxi_user_name_def=Anna\r\n"), "the name kept in the settings: " + saved);
  }

  // What the user does while the main loop runs; the failure, or null.
  static String order(List<int[]> frames) throws Exception {
    fixesAt(FIRST);
    Trevalo.OnNativeSystemMessage(KEY_DOWN, 0x71, 0, 0, 0, 0, 0, 0, 0);
    if (!HostDriver.waitFor(() -> showsMenu(last(frames)))) return "no taxi menu after the departure";
    HostDriver.savePicture(last(frames), W, H, "host_taxi_menu_departure");
    fixesAt(SECOND);
    int seen = frames.size();
    tapCell(DESTINATION);
    if (!HostDriver.waitFor(() -> frames.size() > seen + 1 && showsMenu(last(frames))))
      return "no taxi menu after the destination";
    Thread.sleep(200);
    HostDriver.savePicture(last(frames), W, H, "host_taxi_menu_destination");
    tapCell(ORDER);
    if (!HostDriver.waitFor(() -> showsSheet(last(frames)) || showsBox(last(frames)))) return "no order sheet";
    if (showsBox(last(frames))) {
      // The region warning: the pack's region text is not the map's title.
      HostDriver.savePicture(last(frames), W, H, "host_taxi_region_warning");
      tap(400, OK_Y);
      if (!HostDriver.waitFor(() -> showsSheet(last(frames)))) return "no order sheet after the warning";
    }
    Thread.sleep(200);
    int[] sheet = last(frames);
    HostDriver.savePicture(sheet, W, H, "host_taxi_order_sheet");
    tap(NEXT_X, BAR_Y);
    if (!HostDriver.waitFor(() -> !showsSheet(last(frames)))) return "Next did not send and close the order sheet";
    Thread.sleep(200);
    HostDriver.savePicture(last(frames), W, H, "host_taxi_order_sent");
    return null;
  }
}
