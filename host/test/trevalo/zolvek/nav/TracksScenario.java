// A recorded drive replayed and a made route's legend under the JVM, on the
// Monaco map with its drawing, road graph and street index in one file
// (the street index names the route's streets), with the GUI tests' pack:
// its "TracksDlg" page has "StdButtonBack", "load", "delete", "replay" over
// the rows. Our track writer puts the Monaco sample drive in the tracks
// folder as "2025_01_01_gps.plt" and the same drive the other way as
// "2025_01_02_gps.log", which, a ".log", is the first row. Another
// application's route record makes a route from the drive's start to its
// end. The host's key 0x71 runs "tracks": the finger taps the second row
// (the ".plt" file) and "replay"; the car the engine reports then keeps to
// the file's points, from its first one on and never going back, and the
// map moves under it from frame to frame. Key 0x72 runs "r_listing_auto"
// once the car is on a street of the route: the route legend opens with
// that street as its title and scrolls on its own, the frames changing as
// it does; then Back closes it. The screen is 240 high, so the legend's
// rows do not all fit and its walk shows (the pack styles no row texts:
// the rows show their speed colours only). Taps are held 100 ms and 300 ms
// apart, as a finger's are. The frames are saved as PNG (map data ©
// OpenStreetMap contributors, ODbL 1.0).
package trevalo.zolvek.nav;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

final class TracksScenario {
  static final int W = 800, H = 240, KEY_DOWN = 272, MOUSE_DOWN = 288, MOUSE_UP = 289;
  // The pack's bars are 40 high, buttons 150 wide with a white border:
  // "tracks" has Back, Load, Delete and Replay, "options" (the legend's)
  // Back, Action and Close. Rows of 50 below the bar.
  static final int BAR = 0x3C5C8C, BAR_Y = 20, EDGE_Y = 8, BACK_X = 75, CLOSE_EDGE_X = 310, REPLAY_X = 525;
  static final int REPLAY_EDGE_X = 465, SECOND_ROW_Y = 40 + 50 + 25;
  // Metres the car is followed along the file before the legend opens.
  static final double DRIVEN = 60;

  static int[] last(List<int[]> frames) { return HostDriver.lastFrame(frames); }

  static boolean bar(int[] f, int x) { return f != null && HostDriver.near(f[EDGE_Y * W + x], BAR); }

  static boolean showsTracks(int[] f) { return bar(f, BACK_X) && bar(f, REPLAY_EDGE_X); }

  static boolean showsLegend(int[] f) { return bar(f, BACK_X) && bar(f, CLOSE_EDGE_X) && !bar(f, REPLAY_EDGE_X); }

  // Pixels that differ below the bar (the whole frame's below the first 41 rows).
  static int listChanges(int[] a, int[] b) {
    int n = 0;
    for (int i = 41 * W; i < W * H; ++i) n += a[i] != b[i] ? 1 : 0;
    return n;
  }

  static void tap(int x, int y) throws InterruptedException {
    Thread.sleep(300);
    HostDriver.touch(MOUSE_DOWN, x, y);
    Thread.sleep(100);
    HostDriver.touch(MOUSE_UP, x, y);
  }

  static void writeTrack(Path target, boolean reverse) throws Exception {
    List<String> command = new ArrayList<>(List.of(System.getProperty("trevalo.python"),
        System.getProperty("trevalo.tools") + "/sample_track/make_track_file.py", System.getProperty("trevalo.track"),
        target.toString()));
    if (reverse) command.add("--reverse");
    HostDriver.check(new ProcessBuilder(command).inheritIO().start().waitFor() == 0, "the track writer: " + target);
  }

  // The points of a plt file as the writer wrote them: latitude and
  // longitude in turn, after the six header lines.
  static double[] pltPoints(Path file) throws Exception {
    List<String> lines = Files.readAllLines(file);
    double[] out = new double[2 * (lines.size() - 6)];
    for (int i = 6; i < lines.size(); ++i) {
      String[] f = lines.get(i).split(",");
      out[2 * (i - 6)] = Double.parseDouble(f[0]);
      out[2 * (i - 6) + 1] = Double.parseDouble(f[1]);
    }
    return out;
  }

  // Another application's request for a route between two points, kept
  // (not cleared after its answer).
  static byte[] routeRecord(double[] points) {
    ByteBuffer m = ByteBuffer.allocate(48).order(ByteOrder.LITTLE_ENDIAN);
    m.putInt(2).putInt(48).putInt(1).putInt(0);
    m.putDouble(points[0]).putDouble(points[1]).putDouble(points[points.length - 2]).putDouble(points[points.length - 1]);
    return m.array();
  }

  static void run() throws Exception {
    Path folder = HostDriver.mapFolder("trevalo.namedmap", "monaco.vxmap");
    HostDriver.hotKeys(folder, "71", "tracks", "72", "r_listing_auto");
    // The running version: no first run; the user's track is not recorded,
    // so no row of its own comes first.
    HostDriver.writeSettings(folder, "programver=1.0\r\ntrack=0\r\n");
    Path tracks = folder.resolve("tracks");
    Files.createDirectories(tracks);
    Path drive = tracks.resolve("2025_01_01_gps.plt");
    writeTrack(drive, false);
    writeTrack(tracks.resolve("2025_01_02_gps.log"), true);
    double[] points = pltPoints(drive);
    HostDriver.check(points.length > 200, "the drive's points: " + points.length / 2);
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    Trevalo.OnHandleObtainedDataBytes(routeRecord(points));
    String failure = HostDriver.walkDuringMainLoop(frames, W, H, "host_tracks_failed", () -> walk(frames, points));
    Path log = folder.resolve("log").resolve("errors.txt");
    HostDriver.check(failure == null, failure + (Files.exists(log) ? "; the trace: " + Files.readString(log) : ""));
    HostDriver.check(Files.exists(drive) && Files.exists(tracks.resolve("2025_01_02_gps.log")), "both files kept");
  }

  // What the user does while the main loop runs; the failure, or null.
  static String walk(List<int[]> frames, double[] points) throws Exception {
    if (!HostDriver.waitFor(() -> Probe.hasRoute() == 1)) return "no route made from the drive's start to its end";
    Trevalo.OnNativeSystemMessage(KEY_DOWN, 0x71, 0, 0, 0, 0, 0, 0, 0);
    if (!HostDriver.waitFor(() -> showsTracks(last(frames)))) return "no tracks dialog";
    Thread.sleep(200);
    int[] opened = last(frames);
    HostDriver.savePicture(opened, W, H, "host_tracks_dialog");
    // The pack draws the focused row as any other: which row the tap
    // focused shows in where the replay starts.
    tap(W / 2, SECOND_ROW_Y);
    tap(REPLAY_X, BAR_Y);
    if (!HostDriver.waitFor(() -> Probe.simulating() == 1)) return "replay started no simulator";
    String drove = followCar(frames, points);
    if (drove != null) return drove;
    return legend(frames);
  }

  // The car's raw fixes while the simulator drives: each on the file's
  // polyline ahead of the last, the first at its start; frames saved on
  // the way, each further along.
  static String followCar(List<int[]> frames, double[] points) throws Exception {
    double[] along = {-1};
    String[] off = {null};
    int[] saved = {0};
    List<int[]> shown = new ArrayList<>();
    boolean drove = HostDriver.waitFor(() -> {
      double[] car = Probe.location();
      if (off[0] != null || Probe.simulating() != 1 || car[4] != 1.0) return off[0] != null;
      double[] fit = HostDriver.onRoute(points, car[5], car[6], Math.max(along[0], 0));
      if (fit[0] > 2) off[0] = "the car " + fit[0] + " m off the file's points ahead of " + along[0] + " m";
      // The reversed drive would begin some 2 km in.
      if (along[0] < 0 && fit[1] > 100) off[0] = "the replay began " + fit[1] + " m into the file";
      along[0] = fit[1];
      if (along[0] >= saved[0] * DRIVEN / 2 && saved[0] < 3) {
        try {
          shown.add(last(frames));
          HostDriver.savePicture(last(frames), W, H, "host_tracks_replay_" + saved[0]++);
        } catch (java.io.IOException e) {
          off[0] = e.toString();
        }
      }
      return off[0] != null || along[0] >= DRIVEN;
    });
    if (off[0] != null) return off[0];
    if (!drove) return "the car reached only " + along[0] + " m of the replayed drive";
    // Followed, the car stays put on the screen and the map moves under it.
    int moved = listChanges(shown.get(0), shown.get(shown.size() - 1));
    return moved > W * H / 20 ? null : "the frames did not move with the car: " + moved + " pixels changed";
  }

  // The legend with the car's street as title: the frames as it scrolls on
  // its own (the walk to the title's row, then a row a second), then Back.
  static String legend(List<int[]> frames) throws Exception {
    if (!HostDriver.waitFor(() -> !Probe.curStreet().isEmpty())) return "the car is on no street of the route";
    String street = Probe.curStreet();
    Trevalo.OnNativeSystemMessage(KEY_DOWN, 0x72, 0, 0, 0, 0, 0, 0, 0);
    if (!HostDriver.waitFor(() -> showsLegend(last(frames)))) return "no route legend for " + street;
    Thread.sleep(200);
    int[] before = last(frames);
    HostDriver.savePicture(before, W, H, "host_tracks_legend_open");
    for (int k = 1; k <= 2; ++k) {
      int[] shown = before;
      if (!HostDriver.waitFor(() -> showsLegend(last(frames)) && listChanges(shown, last(frames)) > 100))
        return "the legend did not scroll on its own (" + (k == 1 ? "to " + street : "a row on") + ")";
      before = last(frames);
      HostDriver.savePicture(before, W, H, "host_tracks_legend_scrolled_" + k);
    }
    tap(BACK_X, BAR_Y);
    if (!HostDriver.waitFor(() -> !showsLegend(last(frames)))) return "Back left the legend open";
    Thread.sleep(200);
    HostDriver.savePicture(last(frames), W, H, "host_tracks_done");
    return null;
  }
}
