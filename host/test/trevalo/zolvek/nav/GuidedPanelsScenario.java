// The on-map panels on a guided drive, as the program shows them: the
// demo's language pack (with its panel pages) on the Monaco map, the route
// simulator driving a route networkx found over the road graph. A frame
// while driving shows the navigation panel's blue strip over the top 40 %
// lying over the buttons bar (the guided route's page, its dark green row
// of buttons at the bar's foot) and the map below the bar. Left as PNG.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
package trevalo.zolvek.nav;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.List;

class GuidedPanelsScenario {
  static final int W = 480, H = 800;

  static boolean near(int pixel, int colour) {
    for (int shift = 0; shift < 24; shift += 8) {
      int d = ((pixel >> shift) & 255) - ((colour >> shift) & 255);
      if (d > 8 || d < -8) return false;
    }
    return true;
  }

  static int countNear(int[] frame, int y, int fromX, int toX, int colour) {
    int n = 0;
    for (int x = fromX; x < toX; x += 4) n += near(frame[y * W + x], colour) ? 1 : 0;
    return n;
  }

  // The frame received after the first `seen` within `ms`, or null: the
  // tick that ends the drive may draw none.
  static int[] frameWithin(List<int[]> frames, int seen, int ms) throws InterruptedException {
    for (int waited = 0; waited < ms && frames.size() <= seen; waited += 10) Thread.sleep(10);
    return frames.size() > seen ? frames.get(frames.size() - 1) : null;
  }

  static void run() throws Exception {
    Path folder = HostDriver.monacoFolder();
    Files.copy(Path.of(System.getProperty("trevalo.roadsmap")), folder.resolve("VXMaps").resolve("monaco_roads.vxmap"));
    Path demo = Path.of(System.getProperty("trevalo.langpack")).resolveSibling("demo.zip");
    Files.copy(demo, folder.resolve("LangPack.rsr"), StandardCopyOption.REPLACE_EXISTING);
    HostDriver.deviceData(W, H, folder);
    // No main menu over the map at start-up: the drive starts at once.
    HostDriver.writeSettings(folder, "programver=7.5\r\nautoscale=0\r\nsubset_startmenu=0\r\n");
    Probe.fileRoute(System.getProperty("trevalo.routes"));
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    Probe.fastClock(20);
    HostDriver.check(Probe.startSimulator() == 1, "the simulator starts");
    int[] frame = null;
    for (int passes = 0; passes < 2000 && Probe.simulating() == 1 && frame == null; ++passes) {
      Thread.sleep(10);
      int seen = frames.size();
      Trevalo.OnNativeSystemMessage(HostDriver.JAVA_TIMER, 0, 0, 0, 0, 0, 0, 0, 0);
      Trevalo.OnNativeProcess();
      if (passes >= 50 && Probe.location()[4] == 1.0) frame = frameWithin(frames, seen, 2000);
    }
    HostDriver.check(frame != null, "a frame while the simulator drives");
    HostDriver.savePicture(frame, W, H, "host_guided_panels");
    HostDriver.check(countNear(frame, 200, 0, W, 0x0000F8) > 100, "the navigation panel's strip over the map");
    HostDriver.check(countNear(frame, 360, 400, W, 0x00F800) > 10, "the buttons bar beside the strip's foot");
    HostDriver.check(countNear(frame, 390, 0, 390, 0x006000) > 20, "the guided route's row of buttons");
    HostDriver.check(HostDriver.colours(java.util.Arrays.copyOfRange(frame, 420 * W, H * W), 4) > 3,
        "the map below the panels");
  }
}
