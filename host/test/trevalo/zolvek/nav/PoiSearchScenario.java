// The POI search under the JVM, on Monaco (data (c) OpenStreetMap
// contributors, ODbL 1.0): the drawing map and a map with the writer's POI
// indexes and road graph, the GUI tests' language pack with the wizard's
// pages. The car drives the bundled sample drive's first fixes; the host's
// key 0x71 is bound to "POI", which opens the wizard. Taps, each gated on
// the screen the engine shows (the probe's look on the engine thread),
// choose the place "near" and the POI category (its kinds are the fuel,
// food and other places of interest; the dictionary keeps fuel and food in
// subcategories, which the category dialog does not list), then the
// nearest row of the POI page and the finish. The page's rows are nearest
// first, as the test's own scan of the writer's POI listing (poi_scan.py,
// one run per kind) orders them around the centre and within the radius
// the page searched; the finish is that POI and the route the route
// manager made runs between the car and it. Every step is saved as PNG.
package trevalo.zolvek.nav;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

final class PoiSearchScenario {
  static final int W = 800, H = 480, KEY_DOWN = 272, MOUSE_DOWN = 288, MOUSE_UP = 289;
  static final int POI_RES = 66, DRIVE = 20;
  static final double M_PER_DEGREE = 111120.0, DEGREES_PER_UNIT = 360.0 / 4294967296.0;
  // Within this many metres two distances count as the same place in the order.
  static final double SAME_DISTANCE = 0.5;
  // The writer's wizard pages: rows of 40 over the map, the place button and
  // the category button across the first and second; the finish button at
  // the left of the fifth. The place and category dialogs' settings rows of
  // 50 below their bar of 40, the category dialog's Next at the right of
  // the bar; the POI page's
  // rows of 50 below its bar and edit box, its Next after the title, the
  // result count and Back.
  static final int WIZARD_X = 350, PLACE_Y = 20, CATEGORY_Y = 60, FINISH_X = 100, FINISH_Y = 180;
  static final int OPTIONS_TOP = 40, OPTIONS_ROW = 50, CAT_NEXT_X = 740, BAR_Y = 20;
  static final int POI_TOP = 80, POI_ROW = 50, POI_NEXT_X = 470;
  // The centre the page searched lies this near the car (the view follows
  // it, the car below the centre); the route ends this near the POI (on the
  // road nearest to it).
  static final double NEAR = 300, ROAD = 150;
  // The POI category's kinds in the writer's codes: its own and those of its
  // subcategories (car services, food and drink).
  static final int[] POI_KINDS = {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 211, 212};

  static int time = 0;

  static void tap(int x, int y) throws InterruptedException {
    Thread.sleep(300);
    HostDriver.touch(MOUSE_DOWN, x, y);
    Thread.sleep(100);
    HostDriver.touch(MOUSE_UP, x, y);
  }

  // One look at the screen on top, taken on the engine thread.
  static String look() throws InterruptedException {
    int before = Probe.poiLooks();
    Trevalo.OnExtCommand("look");
    if (!HostDriver.waitFor(() -> Probe.poiLooks() > before)) return "no look";
    return Probe.poiTop();
  }

  // Until the look shows that screen; false when it never came.
  static boolean shows(String top) throws InterruptedException {
    for (int i = 0; i < 100; ++i) {
      if (look().equals(top)) return true;
      Thread.sleep(20);
    }
    return look().equals(top);
  }

  // The screen drawn anew (the view or the dialog on top) and saved.
  static void save(List<int[]> frames, String name) throws Exception {
    int seen = frames.size();
    Trevalo.OnNativeSystemMessage(HostDriver.REDRAW, 0, 0, 0, 0, 0, 0, 0, 0);
    HostDriver.waitFor(() -> frames.size() > seen);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_poi_search_" + name);
  }

  static double metres(double lat, double lon, double atLat, double atLon) {
    double dy = (lat - atLat) * M_PER_DEGREE;
    double dx = (lon - atLon) * M_PER_DEGREE * Math.cos(Math.toRadians(atLat));
    return Math.hypot(dx, dy);
  }

  // The scan's POIs of the category within the radius around the point,
  // nearest first: distance, latitude, longitude (degrees).
  static List<double[]> scan(double lat, double lon, double radius) throws Exception {
    List<double[]> found = new ArrayList<>();
    for (int kind : POI_KINDS) {
      Process p = new ProcessBuilder(System.getProperty("trevalo.python"),
          System.getProperty("trevalo.tests") + "/search_dialogs/poi/poi_scan.py", System.getProperty("trevalo.poilisting"),
          String.valueOf(POI_RES), String.valueOf(kind), String.valueOf(lat), String.valueOf(lon),
          String.valueOf(radius)).redirectErrorStream(true).start();
      for (String line : new String(p.getInputStream().readAllBytes()).split("\n")) {
        String[] f = line.trim().split(" ");
        if (f.length == 4) found.add(new double[] {Double.parseDouble(f[1]), Long.parseLong(f[2]) * DEGREES_PER_UNIT,
            Long.parseLong(f[3]) * DEGREES_PER_UNIT});
      }
      HostDriver.check(p.waitFor() == 0, "the scan of the POI listing");
    }
    found.sort((a, b) -> Double.compare(a[0], b[0]));
    return found;
  }

  // The page's rows against the scan around its centre; the failure or null.
  static String nearestFirst(double[] rows, double[] centre) throws Exception {
    List<double[]> expected = scan(centre[0], centre[1], centre[2]);
    if (rows.length < 4) return "fewer than two rows: " + rows.length / 2;
    for (int i = 0; i < rows.length / 2; ++i) {
      double lat = rows[2 * i], lon = rows[2 * i + 1];
      boolean listed = false;
      for (double[] e : expected)
        listed |= Math.abs(e[1] - lat) < 2 * DEGREES_PER_UNIT && Math.abs(e[2] - lon) < 2 * DEGREES_PER_UNIT;
      if (!listed) return "row " + i + " at " + lat + ", " + lon + " is no POI of the category in the listing";
      double d = metres(lat, lon, centre[0], centre[1]);
      if (Math.abs(d - expected.get(i)[0]) > SAME_DISTANCE)
        return "row " + i + " lies " + d + " m off, the scan's " + i + "th " + expected.get(i)[0] + " m";
    }
    return null;
  }

  static void fixes(List<String> track, int from, int count) throws InterruptedException {
    double[] last = null;
    for (int k = from; k < from + count; ++k) {
      String[] f = track.get(k).split(",");
      last = new double[] {Double.parseDouble(f[0]), Double.parseDouble(f[1])};
      time += 1000;
      Trevalo.OnNativeGPS(last[0], last[1], Double.parseDouble(f[2]), Double.parseDouble(f[3]) / 3.6, time, 2, 0, 0,
          150, 0x10);
      Thread.sleep(20);
    }
    double[] at = last;
    HostDriver.waitFor(() -> {
      double[] car = Probe.location();
      return car[4] != 0 && Math.abs(car[5] - at[0]) < 1e-6 && Math.abs(car[6] - at[1]) < 1e-6;
    });
  }

  static void run() throws Exception {
    Path folder = HostDriver.monacoFolder();
    Files.copy(Path.of(System.getProperty("trevalo.poimap")), folder.resolve("VXMaps").resolve("monaco_poi.vxmap"));
    HostDriver.hotKeys(folder, "71", "POI");
    // The running version (no first run); English, whose string table takes
    // the texts the wizard sets.
    HostDriver.writeSettings(folder, "programver=1.0\r\nautoscale=0\r\nlanguage_id=1033\r\n");
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    Probe.poiLookOnText();
    List<String> track = Files.readAllLines(Path.of(System.getProperty("trevalo.track")));
    String failure = HostDriver.walkDuringMainLoop(frames, W, H, "host_poi_search_failed", () -> walk(frames, track));
    Path log = folder.resolve("log").resolve("errors.txt");
    HostDriver.check(failure == null, failure + (Files.exists(log) ? "; the trace: " + Files.readString(log) : ""));
  }

  // What the user does while the main loop runs; the failure, or null.
  static String walk(List<int[]> frames, List<String> track) throws Exception {
    fixes(track, 1, DRIVE);
    double[] car = Probe.location();
    save(frames, "1_driving");
    Trevalo.OnNativeSystemMessage(KEY_DOWN, 0x71, 0, 0, 0, 0, 0, 0, 0);
    if (!shows("wizard_0")) return "the POI command opened no wizard: " + look();
    save(frames, "2_wizard");
    tap(WIZARD_X, PLACE_Y);
    if (!shows("where")) return "no place dialog: " + look();
    save(frames, "3_place");
    // The first row is "near" (the chart has its centre); a first tap
    // focuses it, the second takes it.
    for (int i = 0; i < 2 && look().equals("where"); ++i) tap(100, OPTIONS_TOP + OPTIONS_ROW / 2);
    if (!shows("wizard_3")) return "near gave no point to search around: " + look();
    save(frames, "4_near");
    tap(WIZARD_X, CATEGORY_Y);
    if (!shows("category")) return "no category dialog: " + look() + " on the map " + Probe.poiMap();
    save(frames, "5_categories");
    // The dictionary's top-level categories with their own kinds: a tap
    // on the POI category focuses it (a second would open it), Next takes
    // the whole category.
    String categories = Probe.poiCategories();
    if (!categories.contains("\nPOI/")) return "no POI category:\n" + categories;
    tap(400, OPTIONS_TOP + 2 * OPTIONS_ROW + OPTIONS_ROW / 2);
    if (!(look().equals("category") && Probe.poiFocused().equals("POI")))
      return "the POI category is not in focus: " + Probe.poiFocused();
    save(frames, "6_category");
    tap(CAT_NEXT_X, BAR_Y);
    if (!shows("poipage")) return "no POI page: " + look();
    save(frames, "7_poi_page");
    double[] centre = Probe.poiCentre(), rows = Probe.poiRows();
    if (metres(centre[0], centre[1], car[5], car[6]) > NEAR)
      return "the page searched around " + centre[0] + ", " + centre[1] + ", not near the car";
    String order = nearestFirst(rows, centre);
    if (order != null) return order;
    // The nearest is chosen and handed to the wizard with Next; a row in
    // focus already is taken by the tap itself.
    for (int i = 0; i < 3 && look().equals("poipage"); ++i) {
      tap(W / 2, POI_TOP + POI_ROW / 2);
      if (look().equals("poipage")) tap(POI_NEXT_X, BAR_Y);
    }
    if (!shows("wizard_5")) return "the POI was not taken: " + look();
    save(frames, "8_poi_taken");
    tap(FINISH_X, FINISH_Y);
    if (!shows("view")) return "the finish did not close the wizard: " + look();
    double[] finish = Probe.poiFinish(), route = Probe.poiRoute();
    save(frames, "9_route");
    if (finish[0] != 1 || metres(finish[1], finish[2], rows[0], rows[1]) > 0.5)
      return "the finish " + java.util.Arrays.toString(finish) + " is not the nearest POI at " + rows[0] + ", " + rows[1];
    if (route.length < 4) return "no route to the POI: " + route.length / 2 + " points";
    int last = route.length - 2;
    boolean carToPoi = metres(route[0], route[1], car[5], car[6]) <= ROAD
        && metres(route[last], route[last + 1], rows[0], rows[1]) <= ROAD;
    boolean poiToCar = metres(route[0], route[1], rows[0], rows[1]) <= ROAD
        && metres(route[last], route[last + 1], car[5], car[6]) <= ROAD;
    if (!carToPoi && !poiToCar) return "the route does not run from the car to the POI: " + java.util.Arrays.toString(route);
    return null;
  }
}
