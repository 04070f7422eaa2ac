// The navigation view's OpenGL ES frame in the host: the window the host
// gives is a Mesa pbuffer; the roads of Monaco's road graph are drawn where
// OpenStreetMap's own nodes of the main roads project to, in plain colours
// and, once a jam file in the jams folder has every lane at 10 km/h, in the
// jam colour of 10 km/h. Data (c) OpenStreetMap contributors, ODbL 1.0.
package trevalo.zolvek.nav;

import static trevalo.zolvek.nav.HostDriver.check;
import static trevalo.zolvek.nav.HostDriver.near;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

final class OglRoadsScenario {
  static final int W = 480, H = 800, SCALE = 8000;
  // The middle of the town: the harbour's main roads cross the view.
  static final double LAT = 43.7384, LON = 7.4246;
  // The sample pack's absolute speed colour of 10 km/h, by hand: halfway
  // between 0 (0x0000D0) and 20 (0x0080FF) byte by byte, as 0xRRGGBB.
  static final int AT10 = 0xE74000;

  // WGS 84.
  static final double A = 6378137.0, E2 = 0.00669437999014, E = Math.sqrt(E2);

  static double isometric(double lat) {
    double s = Math.sin(Math.toRadians(lat));
    return 0.5 * (Math.log((1 + s) / (1 - s)) - E * Math.log((1 + E * s) / (1 - E * s)));
  }

  // Screen pixels of a point on a north-up, flat view centred on the screen:
  // the ellipsoidal Mercator, true to scale at the centre's latitude.
  static double[] toScreen(double lat, double lon, double pixelsPerMetre) {
    double s = Math.sin(Math.toRadians(LAT));
    double parallel = A * Math.cos(Math.toRadians(LAT)) / Math.sqrt(1 - E2 * s * s);
    double k = parallel * pixelsPerMetre;
    return new double[] {W / 2.0 + k * Math.toRadians(lon - LON), H / 2.0 - k * (isometric(lat) - isometric(LAT))};
  }

  // The main roads' polylines (longitude, latitude pairs) from osmium's OPL
  // lines, tunnels left out.
  static List<double[]> mainRoads() throws IOException {
    List<double[]> roads = new ArrayList<>();
    for (String line : Files.readAllLines(Path.of(System.getProperty("trevalo.osmroads")))) {
      if (!line.startsWith("w") || line.contains("tunnel=") || line.contains("layer=-")) continue;
      String nodes = line.substring(line.indexOf(" N") + 2);
      List<Double> xy = new ArrayList<>();
      for (String node : nodes.split(",")) {
        int x = node.indexOf('x'), y = node.indexOf('y');
        if (x < 0 || y < 0) continue;
        xy.add(Double.parseDouble(node.substring(x + 1, y)));
        xy.add(Double.parseDouble(node.substring(y + 1)));
      }
      double[] road = new double[xy.size()];
      for (int i = 0; i < road.length; ++i) road[i] = xy.get(i);
      roads.add(road);
    }
    return roads;
  }

  // Points every 3 pixels along the roads' segments, 12 pixels or more
  // inside the screen and 6 or more from the segments' ends (where roads
  // meet and turn).
  static List<int[]> roadPoints(double pixelsPerMetre) throws IOException {
    List<int[]> points = new ArrayList<>();
    for (double[] road : mainRoads()) {
      for (int i = 2; i + 1 < road.length; i += 2) {
        double[] a = toScreen(road[i - 1], road[i - 2], pixelsPerMetre);
        double[] b = toScreen(road[i + 1], road[i], pixelsPerMetre);
        double length = Math.hypot(b[0] - a[0], b[1] - a[1]);
        for (double t = 6; t <= length - 6; t += 3) {
          int x = (int) Math.round(a[0] + (b[0] - a[0]) * t / length);
          int y = (int) Math.round(a[1] + (b[1] - a[1]) * t / length);
          if (x >= 12 && x < W - 12 && y >= 12 && y < H - 12) points.add(new int[] {x, y});
        }
      }
    }
    return points;
  }

  // Whether a pixel within one of (x, y) has the colour.
  static boolean colourAround(int[] frame, int x, int y, int rgb) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (near(frame[(y + dy) * W + x + dx], rgb, 16)) return true;
    return false;
  }

  // Whether a pixel within one of (x, y) differs from the colour.
  static boolean otherAround(int[] frame, int x, int y, int rgb) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (!near(frame[(y + dy) * W + x + dx], rgb, 8)) return true;
    return false;
  }

  static int mostCommon(int[] frame) {
    java.util.Map<Integer, Integer> counts = new java.util.HashMap<>();
    for (int p : frame) counts.merge(p, 1, Integer::sum);
    return java.util.Collections.max(counts.entrySet(), java.util.Map.Entry.comparingByValue()).getKey();
  }

  static int count(int[] frame, int rgb) {
    int n = 0;
    for (int p : frame) n += near(p, rgb, 16) ? 1 : 0;
    return n;
  }

  static String hex(byte[] bytes) {
    StringBuilder s = new StringBuilder(2 * bytes.length);
    for (byte b : bytes) s.append(String.format("%02x", b));
    return s.toString();
  }

  // The jam file of the road-graph map in the jams folder, by our jam cache
  // writer: dated now, a speed byte per lane (every lane 10 km/h) and a byte
  // per turn (127: nothing recorded).
  static void writeJamFile(Path folder, long[] map) throws Exception {
    int edges = (int) map[4], turns = (int) map[5];
    byte[] bytes = new byte[2 * edges + turns];
    java.util.Arrays.fill(bytes, 0, 2 * edges, (byte) 10);
    java.util.Arrays.fill(bytes, 2 * edges, bytes.length, (byte) 127);
    double now = System.currentTimeMillis() / 86400000.0 + 25569.0;
    String desc = String.format(java.util.Locale.ROOT,
        "{\"date\": %.9f, \"unique_id\": %d, \"map_version\": %d, \"router_edges\": %d, \"revision\": 1, "
            + "\"kind\": 0, \"extra\": 10, \"data\": \"%s\"}",
        now, map[1], map[2], map[3], hex(bytes));
    Path jams = Files.createDirectories(folder.resolve("jams"));
    Path json = jams.resolve("monaco_roads.json");
    Files.writeString(json, desc, StandardCharsets.US_ASCII);
    Process writer = new ProcessBuilder(System.getProperty("trevalo.python"),
        Path.of(System.getProperty("trevalo.tools"), "jam_cache", "cache_files.py").toString(), "jam",
        json.toString(), jams.resolve("monaco_roads.jam").toString()).inheritIO().start();
    check(writer.waitFor() == 0, "the jam file written");
    Files.delete(json);
  }

  static void run() throws Exception {
    Path folder = HostDriver.roadsFolder();
    HostDriver.deviceData(W, H, folder);
    HostDriver.receiveFrames(W, H);
    Trevalo.OnSetNativeWindow(new HostDriver.HostSurface(W, H));
    check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    check(Probe.openGl() == 1, "the view draws with OpenGL ES");
    double[] resolution = Probe.resolution();
    double pixelsPerMetre = resolution[0] * resolution[1] * 1000.0 / SCALE;
    List<int[]> road = roadPoints(pixelsPerMetre);
    check(road.size() > 100, "main-road points on the screen: " + road.size());

    int[] plain = Probe.glFrame(LAT, LON, SCALE, 0);
    check(plain.length == W * H, "a frame presented: " + plain.length);
    HostDriver.savePicture(plain, W, H, "host_navi_roads_mesa_plain");
    long[] map = Probe.jamMap();
    check(map[0] >= 0, "a road-graph map");
    writeJamFile(folder, map);
    check(Probe.takeJams((int) map[0]) == 1, "the jam file's jams reach the route graph");
    int[] jammed = Probe.glFrame(LAT, LON, SCALE, 1);
    HostDriver.savePicture(jammed, W, H, "host_navi_roads_mesa_jams");

    // The road-graph map alone: the frame is its roads on the background.
    int background = mostCommon(plain);
    int onPlain = 0, jamOnPlain = 0, onJammed = 0;
    for (int[] p : road) {
      onPlain += otherAround(plain, p[0], p[1], background) ? 1 : 0;
      jamOnPlain += colourAround(plain, p[0], p[1], AT10) ? 1 : 0;
      onJammed += colourAround(jammed, p[0], p[1], AT10) ? 1 : 0;
    }
    String seen = road.size() + " main-road points: drawn " + onPlain + ", in the jam colour " + onJammed
        + " (plain " + jamOnPlain + ")";
    check(onPlain >= road.size() * 9 / 10, "roads drawn where OpenStreetMap has them: " + seen);
    int jamColourOnPlain = count(plain, AT10);
    check(jamColourOnPlain == 0, "no jam colour without jams shown: " + jamColourOnPlain + " pixels");
    check(onJammed >= road.size() * 9 / 10, "the jammed roads in the colour of 10 km/h: " + seen);
    // The jam colour lies where the plain frame has its roads, nowhere else.
    int jamPixels = 0, jamOffRoads = 0;
    for (int i = 0; i < jammed.length; ++i) {
      if (jammed[i] != AT10) continue;
      ++jamPixels;
      jamOffRoads += plain[i] == background ? 1 : 0;
    }
    check(jamPixels > 0 && jamOffRoads <= jamPixels / 100, "the jam colour on the roads only: " + jamPixels
        + " pixels, " + jamOffRoads + " of them on the plain frame's background");
  }
}
