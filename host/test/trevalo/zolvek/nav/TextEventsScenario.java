// Text events under the JVM: the engine on the Monaco map, its paging
// client's exchanges pointed at the tests' asyncio message server on
// loopback. The events' server answers the client's square text request for
// the shown area with a block of our Python encoder (a server note and a
// user's text beside the view's centre); the navigation view's text POI
// layer takes it, and the next frame shows the note in the layer's red frame
// and, at the start-up scale past the users' variant, the user's text as its
// plain clock time. The frame is saved as PNG (Data (c) OpenStreetMap
// contributors, ODbL 1.0).
package trevalo.zolvek.nav;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Locale;

final class TextEventsScenario {
  static final int W = 480, H = 800, JAVA_TIMER = 513;

  static String run(String... command) throws Exception {
    Process p = new ProcessBuilder(command).redirectErrorStream(true).start();
    String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8).trim();
    HostDriver.check(p.waitFor() == 0, "ran " + String.join(" ", command) + ": " + out);
    return out;
  }

  // Pixels of the box for which the test on 0xRRGGBB holds.
  static int count(int[] frame, int x1, int y1, int x2, int y2, java.util.function.IntPredicate take) {
    int n = 0;
    for (int y = Math.max(0, y1); y < Math.min(H, y2); ++y)
      for (int x = Math.max(0, x1); x < Math.min(W, x2); ++x) n += take.test(frame[y * W + x]) ? 1 : 0;
    return n;
  }

  // The layer's frame colour, pure red.
  static int red(int[] frame, int x1, int y1, int x2, int y2) {
    return count(frame, x1, y1, x2, y2, p -> ((p >> 16) & 255) > 200 && ((p >> 8) & 255) < 40 && (p & 255) < 40);
  }

  // Dark text.
  static int dark(int[] frame, int x1, int y1, int x2, int y2) {
    return count(frame, x1, y1, x2, y2, p -> ((p >> 16) & 255) < 80 && ((p >> 8) & 255) < 80 && (p & 255) < 80);
  }

  static void pump(int times) throws InterruptedException {
    for (int i = 0; i < times; ++i) {
      Thread.sleep(20);
      Trevalo.OnNativeSystemMessage(JAVA_TIMER, 0, 0, 0, 0, 0, 0, 0, 0);
      Trevalo.OnNativeProcess();
    }
  }

  // The tests' message server on loopback, its events' port (index 0)
  // answering the first exchange with the reply and every other exchange
  // with an empty one; the client's exchanges go to its ports.
  static Process startServer(Path folder, String reply) throws Exception {
    StringBuilder scripts = new StringBuilder("0 [\"request\", {\"reply\": " + reply + "}]\n");
    scripts.append("0 [\"request\", {\"reply\": {}}]\n");
    for (int i = 1; i < 7; ++i) scripts.append(i).append(" [\"request\", {\"reply\": {}}]\n");
    Path scriptFile = folder.resolve("mess_scripts.txt");
    Files.writeString(scriptFile, scripts.toString());
    String tests = System.getProperty("trevalo.tests"), python = System.getProperty("trevalo.python");
    Process server = new ProcessBuilder(python, tests + "/online/support/mess_server.py", scriptFile.toString(), "7")
        .redirectErrorStream(true).start();
    BufferedReader lines = new BufferedReader(new InputStreamReader(server.getInputStream(), StandardCharsets.UTF_8));
    String[] head = lines.readLine().trim().split(" ");
    HostDriver.check(head[0].equals("PORTS"), "the server's ports: " + String.join(" ", head));
    int[] ports = new int[7];
    for (int i = 0; i < 7; ++i) ports[i] = Integer.parseInt(head[1 + i]);
    Probe.messPorts(ports);
    return server;
  }

  static void run() throws Exception {
    Path folder = HostDriver.monacoFolder();
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    double[] camera = HostDriver.initOnNavigationView();
    double lat = camera[2], lon = camera[3];
    // Far enough apart that neither masks the other.
    double[][] at = {{lat + 0.003, lon - 0.003}, {lat - 0.0008, lon + 0.0002}};
    long now = System.currentTimeMillis() / 1000;
    String events = String.format(Locale.ROOT,
        "[[1, 7, %.7f, %.7f, %d, \"Road works\"], [0, 12, %.7f, %.7f, %d, \"Police check\"]]",
        at[0][0], at[0][1], now - 45 * 60, at[1][0], at[1][1], now - 3 * 3600);
    String tests = System.getProperty("trevalo.tests"), python = System.getProperty("trevalo.python");
    String reply = run(python, tests + "/online/paging/text_square_block.py", "reply", events);
    Process server = startServer(folder, reply);
    try {
      Probe.redraw();
      int[] before = HostDriver.frameAfter(frames, 0);
      for (int i = 0; i < 1500 && Probe.textEvents() < 2; ++i) pump(1);
      HostDriver.check(Probe.textEvents() == 2, "the layer holds the server's two texts: " + Probe.textEvents());
      int seen = frames.size();
      Probe.redraw();
      int[] after = HostDriver.frameAfter(frames, seen);
      HostDriver.savePicture(after, W, H, "host_text_events_monaco");
      int[] note = Probe.geoToScreen(at[0][0], at[0][1]), text = Probe.geoToScreen(at[1][0], at[1][1]);
      for (int[] p : new int[][] {note, text})
        HostDriver.check(p[0] > 0 && p[0] < W && p[1] > 0 && p[1] < H, "on the screen: " + p[0] + "," + p[1]);
      int x1 = note[0] - 20, y1 = note[1] - 30, x2 = note[0] + 200, y2 = note[1] + 30;
      HostDriver.check(red(before, x1, y1, x2, y2) < 5, "no frame before: " + red(before, x1, y1, x2, y2));
      HostDriver.check(red(after, x1, y1, x2, y2) > 40, "the note's frame in the next frame at 1:" + camera[1] + ": "
          + red(after, x1, y1, x2, y2));
      int dark0 = dark(before, text[0] - 60, text[1] - 90, text[0] + 60, text[1] + 10);
      int dark1 = dark(after, text[0] - 60, text[1] - 90, text[0] + 60, text[1] + 10);
      HostDriver.check(dark1 > dark0 + 20, "the user's text as its clock time above it: " + dark0 + " then " + dark1);
    } finally {
      server.destroy();
      server.waitFor();
    }
  }
}
