// Advertising points under the JVM: the engine on the Monaco map, its paging
// client's exchanges pointed at the tests' asyncio message server on
// loopback. The events' server answers with the records of our Python
// encoder: two advertising points beside the view's centre, then the code's
// information with a magenta picture for each picture set; the navigation
// view's advertising layer takes them, and the next frame shows the picture
// at both points. The frame is saved as PNG (Data (c) OpenStreetMap
// contributors, ODbL 1.0).
package trevalo.zolvek.nav;

import java.nio.file.Path;
import java.util.List;
import java.util.Locale;

final class AdvEventsScenario {
  static final int W = 480, H = 800;

  // Magenta pixels around a point's picture (its bottom centre is the point).
  static int magenta(int[] frame, int[] at) {
    int n = 0;
    for (int y = Math.max(0, at[1] - 40); y < Math.min(H, at[1] + 4); ++y)
      for (int x = Math.max(0, at[0] - 20); x < Math.min(W, at[0] + 20); ++x) {
        int p = frame[y * W + x], r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        n += r > 200 && b > 200 && g < 60 ? 1 : 0;
      }
    return n;
  }

  static void run() throws Exception {
    Path folder = HostDriver.monacoFolder();
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    double[] camera = HostDriver.initOnNavigationView();
    double lat = camera[2], lon = camera[3];
    double[][] at = {{lat + 0.002, lon - 0.002}, {lat - 0.001, lon + 0.001}};
    String points = String.format(Locale.ROOT, "[[1001, 5, %.7f, %.7f], [1001, 5, %.7f, %.7f]]",
        at[0][0], at[0][1], at[1][0], at[1][1]);
    String tests = System.getProperty("trevalo.tests"), python = System.getProperty("trevalo.python");
    String reply = TextEventsScenario.run(python, tests + "/online/paging/adv_events_block.py", "reply", points);
    Process server = TextEventsScenario.startServer(folder, reply);
    try {
      Probe.redraw();
      int[] before = HostDriver.frameAfter(frames, 0);
      int[] first = Probe.geoToScreen(at[0][0], at[0][1]), second = Probe.geoToScreen(at[1][0], at[1][1]);
      for (int[] p : new int[][] {first, second})
        HostDriver.check(p[0] > 20 && p[0] < W - 20 && p[1] > 40 && p[1] < H, "on the screen: " + p[0] + "," + p[1]);
      HostDriver.check(magenta(before, first) < 5, "no picture before: " + magenta(before, first));
      int[] after = before;
      // The server answers within a few exchanges; each redraw shows what
      // the layer holds by then.
      for (int i = 0; i < 150 && (magenta(after, first) < 200 || magenta(after, second) < 200); ++i) {
        TextEventsScenario.pump(10);
        int seen = frames.size();
        Probe.redraw();
        after = HostDriver.frameAfter(frames, seen);
      }
      HostDriver.savePicture(after, W, H, "host_adv_events_monaco");
      HostDriver.check(magenta(after, first) >= 200 && magenta(after, second) >= 200,
          "both pictures in the next frame at 1:" + camera[1] + ": " + magenta(after, first) + ", "
          + magenta(after, second));
    } finally {
      server.destroy();
      server.waitFor();
    }
  }
}
