// The address search under the JVM on Monaco (data (c) OpenStreetMap
// contributors, ODbL 1.0): one map with the address indexes, the drawing
// codes and the road graph, the GUI tests' language pack, the car standing
// at a fix. The host's key 0x71 is bound to "address", which opens the
// address dialog; each step page is opened by its step button, and its row
// chosen by letters or digits tapped at the writer's key cells and a tap on
// the row: the country page (the row of maps outside a country), the map
// page (Monaco), the town Monaco, a street with house numbers in the OSM
// extract, then one of its house numbers or (address_crossroad) one of its
// crossroads. In the crossroad walk every page is first left with Back,
// and the dialog shows the state of the step before. Each page's output
// record is printed and checked; "search_action_finish" makes the finish,
// and the route's end lies within 30 m of the OSM node, read with osmium
// from the extract. Every step's frame and the route are saved as PNG.
package trevalo.zolvek.nav;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;

final class AddressSearchScenario {
  static final int W = 800, H = 480, KEY_DOWN = 272;
  // The dialog's bars (40 high, buttons 130 wide): the six steps, then the
  // finish, more, zoom in, zoom out and close. A step page's bar ends with
  // Back, Next, Ok and Action, 100 each from x 400; its list's rows of 50
  // from y 80; "Keys", which shows a hidden keyboard, after the title and
  // "Hide".
  static final int STEP_W = 130, BAR = 40, PAGE_BACK_X = 450, KEYS_X = 280, ROW_Y = 80, ROW_H = 50;
  static final String[] STEPS = {"search_country", "search_chart", "search_town", "search_street",
      "search_building", "search_crossroad"};
  static final String[] PAGES = {"SearchAddr_countryDlg", "SearchAddr_regionDlg", "SearchAddr_townsDlg",
      "SearchAddr_streetDlg", "SearchAddr_buildingDlg", "SearchAddr_crossDlg"};
  static final String[] VALUES = {"search_country_val", "search_chart_val", "search_region_val", "search_town_val",
      "search_street_val", "search_building_val", "search_crossroad_val"};
  // The street, its house number and the car's fix.
  static final String STREET = "Rue du Gabian", HOUSE = "7";
  static final double[] CAR = {43.7308, 7.4197};

  static List<int[]> frames;
  static Map<String, int[]> letters, digits;
  static boolean backEachStep;
  static String name;

  static void run(boolean crossroad) throws Exception {
    backEachStep = crossroad;
    name = crossroad ? "host_address_cross" : "host_address";
    Path folder = HostDriver.mapFolder("trevalo.addressmap", "monaco.vxmap");
    HostDriver.hotKeys(folder, "71", "address");
    HostDriver.writeSettings(folder, "programver=1.0\r\n");
    Path pack = Path.of(System.getProperty("trevalo.langpack"));
    letters = SearchPageScenario.keyCentres(pack, "addresspage_hor", "kbd_edit_en_hor");
    digits = SearchPageScenario.keyCentres(pack, "addresspage_hor", "kbd_edit_digits_hor");
    HostDriver.deviceData(W, H, folder);
    frames = HostDriver.receiveFrames(W, H);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    Probe.addressWatch();
    Probe.watchBoxes();
    String failure = HostDriver.walkDuringMainLoop(frames, W, H, name + "_failed", () -> walk(crossroad));
    System.out.println(Probe.addressOutputs());
    HostDriver.check(failure == null, failure + "; the boxes: " + Probe.said());
  }

  // ---- what the engine shows ----

  // A copy of what is shown, made on the engine thread after every input
  // before it.
  static Map<String, String> shown() throws InterruptedException {
    synchronized (frames) {
      // Each copy repaints: only the newest frame is kept.
      if (frames.size() > 1) frames.subList(0, frames.size() - 1).clear();
    }
    int copies = Probe.addressCopies();
    Trevalo.OnExtCommand("copy");
    require(HostDriver.waitFor(() -> Probe.addressCopies() > copies), "no copy of what is shown");
    Map<String, String> values = new LinkedHashMap<>();
    for (String line : Probe.addressShown().split("\n")) {
      int at = line.indexOf('=');
      if (at > 0) values.put(line.substring(0, at), line.substring(at + 1));
    }
    return values;
  }

  static List<String> rows(Map<String, String> s) {
    List<String> rows = new ArrayList<>();
    for (String r : s.getOrDefault("rows", "").split("\\|")) if (!r.isEmpty()) rows.add(r);
    return rows;
  }

  static Map<String, String> values(Map<String, String> s) {
    Map<String, String> v = new LinkedHashMap<>();
    for (String key : VALUES) v.put(key, s.get(key));
    v.put("menu", s.get("menu"));
    return v;
  }

  // Up to 20 s for a copy that passes, a copy every 50 ms; the last copy.
  static Map<String, String> shownWhen(java.util.function.Predicate<Map<String, String>> ok) throws Exception {
    Map<String, String> last = shown();
    for (int i = 0; i < 400 && !ok.test(last); ++i) {
      Thread.sleep(50);
      last = shown();
    }
    return last;
  }

  // The frame after a copy, which repaints the innermost dialog.
  static void picture(String step) throws Exception {
    int seen = Probe.addressCopies();
    shown();
    HostDriver.waitFor(() -> !frames.isEmpty() && Probe.addressCopies() > seen);
    Thread.sleep(100);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, name + "_" + step);
  }

  static String outputs() { return Probe.addressOutputs(); }

  static String lastOutput(String page) {
    String found = null;
    for (String line : outputs().split("\n")) if (line.startsWith(page + " ")) found = line;
    return found;
  }

  // ---- the walk ----

  static String walk(boolean crossroad) throws Exception {
    TaxiScenario.fixesAt(CAR);
    Trevalo.OnNativeSystemMessage(KEY_DOWN, 0x71, 0, 0, 0, 0, 0, 0, 0);
    Map<String, String> s = shownWhen(c -> "open".equals(c.get("dialog")));
    if (!"open".equals(s.get("dialog"))) return "the address command opened no dialog";
    picture("dialog");
    OsmAddresses osm = new OsmAddresses(STREET);
    if (osm.houses.get(HOUSE) == null) return "the extract has no node of " + STREET + " " + HOUSE;

    String failure = step(0, List.of(), r -> r.trim().isEmpty() || r.contains("nocountry") || r.contains("outside"));
    if (failure != null) return failure;
    // The row of maps outside a country opened the map page at once; in the
    // crossroad walk it is left with Back and opened by its button.
    if (backEachStep) {
      Map<String, String> map = shownWhen(c -> PAGES[1].equals(c.get("page")));
      if (!PAGES[1].equals(map.get("page"))) return "the row of maps outside a country opened " + map.get("page");
      tap(PAGE_BACK_X, BAR / 2);
      if (!shownWhen(c -> c.get("page").isEmpty()).get("page").isEmpty()) return "Back did not leave " + PAGES[1];
      failure = step(1, List.of(), r -> r.equals("Monaco"));
    } else {
      failure = choose(1, List.of(), r -> r.equals("Monaco"));
    }
    if (failure != null) return failure;
    s = shown();
    if (!"Monaco".equals(s.get("search_chart_val")) && !s.get("search_region_val").contains("Monaco"))
      return "the map is not Monaco: " + values(s);
    failure = step(2, List.of("m", "o", "n", "a", "c", "o"), r -> r.equals("Monaco"));
    if (failure != null) return failure;
    if (!"Monaco".equals(shown().get("search_town_val"))) return "the town is not Monaco: " + values(shown());
    if (osm.places.get("Monaco") == null) return "the extract has no place node Monaco";
    checkOutputPoint(PAGES[2], OsmAddresses.nearest(osm.places.get("Monaco"), lastPoint(lastOutput(PAGES[2]))));
    failure = step(3, List.of("g", "a", "b"), r -> r.equals(STREET));
    if (failure != null) return failure;
    if (!STREET.equals(shown().get("search_street_val"))) return "the street is not " + STREET + ": " + values(shown());
    if (osm.streetNodes.isEmpty()) return "the extract has no way named " + STREET;
    checkOutputPoint(PAGES[3], OsmAddresses.nearest(osm.streetNodes, lastPoint(lastOutput(PAGES[3]))));
    double[] target;
    if (!crossroad) {
      failure = step(4, List.of(HOUSE), r -> r.equals(HOUSE));
      if (failure != null) return failure;
      if (!HOUSE.equals(shown().get("search_building_val"))) return "the house is not " + HOUSE + ": " + values(shown());
      target = osm.houses.get(HOUSE);
    } else {
      // The building page shows the digits and Back restores the letters.
      failure = open(4);
      if (failure != null) return failure;
      if (!"Digits".equals(shown().get("kbd"))) return "the building page shows " + shown().get("kbd");
      tap(PAGE_BACK_X, BAR / 2);
      s = shownWhen(c -> c.get("page").isEmpty());
      if (!"Qwerty".equals(s.get("kbd"))) return "after the building page's Back the keyboard is " + s.get("kbd");
      failure = step(5, List.of(), r -> osm.crossings.containsKey(r));
      if (failure != null) return failure;
      String cross = shown().get("search_crossroad_val");
      if (!osm.crossings.containsKey(cross)) return cross + " shares no node with " + STREET + " in the extract";
      target = osm.nearest(cross, lastPoint(lastOutput(PAGES[5])));
    }
    checkOutputPoint(PAGES[crossroad ? 5 : 4], target);
    return finish(target);
  }

  // A step: its page opened by its button (first left with Back in the
  // crossroad walk), the keys typed, the row chosen.
  static String step(int index, List<String> keys, java.util.function.Predicate<String> wanted) throws Exception {
    if (backEachStep) {
      Map<String, String> before = values(shown());
      String failure = open(index);
      if (failure != null) return failure;
      tap(PAGE_BACK_X, BAR / 2);
      Map<String, String> after = shownWhen(c -> c.get("page").isEmpty());
      if (!after.get("page").isEmpty()) return "Back did not leave " + PAGES[index];
      if (!values(after).equals(before))
        return "Back on " + PAGES[index] + " changed the state: " + before + " -> " + values(after);
      picture(STEPS[index] + "_back");
    }
    String failure = open(index);
    if (failure != null) return failure;
    return choose(index, keys, wanted);
  }

  static String open(int index) throws Exception {
    tap(index * STEP_W + STEP_W / 2, BAR / 2);
    Map<String, String> s = shownWhen(c -> PAGES[index].equals(c.get("page")));
    if (!PAGES[index].equals(s.get("page"))) return "the step button " + STEPS[index] + " opened " + s.get("page");
    picture(STEPS[index] + "_open");
    return null;
  }

  // On the open page: keys typed until a wanted row is among the first two,
  // which is tapped; Next when the tap left the page open.
  static String choose(int index, List<String> keys, java.util.function.Predicate<String> wanted) throws Exception {
    Map<String, String> s = shownWhen(c -> PAGES[index].equals(c.get("page")) && !rows(c).isEmpty());
    if (!PAGES[index].equals(s.get("page"))) return PAGES[index] + " is not open: " + s.get("page");
    String typed = "";
    for (String key : keys) {
      if (chosenRow(rows(s), wanted) >= 0 && !typed.isEmpty()) break;
      if ("hidden".equals(s.get("keys"))) {
        tap(KEYS_X, BAR / 2);
        s = shownWhen(c -> "shown".equals(c.get("keys")));
        if (!"shown".equals(s.get("keys"))) return "Keys did not show the keyboard of " + PAGES[index];
        picture(STEPS[index] + "_keys");
      }
      int[] centre = (Character.isDigit(key.charAt(0)) ? digits : letters).get("key_" + key);
      if (centre == null) return "no key_" + key;
      String before = s.get("typed");
      tap(centre[0], centre[1]);
      s = shownWhen(c -> !c.get("typed").equals(before));
      if (s.get("typed").equals(before)) return "key_" + key + " did not reach " + PAGES[index];
      typed += key;
      picture(STEPS[index] + "_" + typed);
    }
    List<String> rows = rows(s);
    int row = chosenRow(rows, wanted);
    if (row < 0) return "no wanted row on " + PAGES[index] + " after '" + typed + "': " + rows;
    String outputsBefore = outputs();
    // The list's first click makes the row active, a click on the active
    // row acts on it.
    int rowY = ROW_Y + row * ROW_H + (row == 0 ? ROW_H / 2 : 15);
    tap(W / 2, rowY);
    s = shown();
    if (PAGES[index].equals(s.get("page"))) {
      picture(STEPS[index] + "_row");
      tap(W / 2, rowY);
    }
    s = shownWhen(c -> !PAGES[index].equals(c.get("page")));
    if (outputs().equals(outputsBefore)) return PAGES[index] + " did not end";
    String out = lastOutput(PAGES[index]);
    System.out.println("output record: " + out);
    if (out == null || index > 0 && !out.contains(" | " + rows.get(row) + " |"))
      return "the output of " + PAGES[index] + " is not the row " + rows.get(row) + ": " + out;
    if (!out.contains("result=3") && !out.contains("result=5"))
      return "the page did not end with Next or Done: " + out;
    picture(STEPS[index] + "_done");
    return null;
  }

  static int chosenRow(List<String> rows, java.util.function.Predicate<String> wanted) {
    for (int i = 0; i < Math.min(2, rows.size()); ++i) if (wanted.test(rows.get(i))) return i;
    return -1;
  }

  static double[] lastPoint(String output) {
    String[] parts = output.split(" \\| ");
    String[] at = parts[parts.length - 2].trim().split(" ");
    return new double[] {Double.parseDouble(at[0]), Double.parseDouble(at[1])};
  }

  static double metres(double[] a, double[] b) {
    double kx = 111319.5 * Math.cos(Math.toRadians(a[0])), ky = 111319.5;
    return Math.hypot((a[0] - b[0]) * ky, (a[1] - b[1]) * kx);
  }

  static void checkOutputPoint(String page, double[] node) {
    double[] p = lastPoint(lastOutput(page));
    System.out.println(page + " point " + p[0] + ", " + p[1] + " against the OSM node " + node[0] + ", " + node[1]
        + ": " + metres(p, node) + " m");
    require(metres(p, node) < 30, page + "'s point is " + metres(p, node) + " m from the OSM node");
  }

  // "search_action_finish" in the dialog's action bar: the dialog closes,
  // the finish is set and the route made; its end near the node.
  static String finish(double[] node) throws Exception {
    picture("chosen");
    tap(STEP_W / 2, BAR + BAR / 2);
    Map<String, String> s = shownWhen(c -> c.get("dialog").isEmpty() && !c.getOrDefault("route", "").isEmpty());
    if (!s.get("dialog").isEmpty()) return "the finish did not close the dialog";
    if (s.getOrDefault("finish", "").isEmpty()) return "no finish set";
    String route = s.getOrDefault("route", "");
    if (route.isEmpty()) return "no route to the finish " + s.get("finish");
    String[] points = route.split(";");
    String[] first = points[0].trim().split(" "), last = points[points.length - 1].trim().split(" ");
    double[][] ends = {{Double.parseDouble(first[0]), Double.parseDouble(first[1])},
        {Double.parseDouble(last[0]), Double.parseDouble(last[1])}};
    // The route manager gives its points from the finish back to the start.
    double[] end = ends[0];
    System.out.println("route of " + points.length + " points, end " + end[0] + ", " + end[1] + ", start " + ends[1][0]
        + ", " + ends[1][1] + "; finish " + s.get("finish") + "; state " + s.get("state"));
    if (metres(end, node) >= 30) return "the route ends " + metres(end, node) + " m from the OSM node";
    // The map view's next frame, with the route.
    synchronized (frames) {
      frames.clear();
    }
    HostDriver.waitFor(() -> !frames.isEmpty());
    Thread.sleep(300);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, name + "_route");
    return null;
  }

  static void tap(int x, int y) throws InterruptedException { SearchPageScenario.tap(x, y); }

  // A failed check on the walk's thread: an exception, which the walk
  // reports before the shutdown.
  static void require(boolean ok, String what) {
    if (!ok) throw new IllegalStateException(what);
  }

  // The street's house-number nodes and the named streets sharing a node
  // with it, with those nodes, from the extract through osmium.
  static final class OsmAddresses {
    final Map<String, double[]> houses = new HashMap<>();
    final Map<String, List<double[]>> crossings = new HashMap<>();
    final Map<String, List<double[]>> places = new HashMap<>();
    final List<double[]> streetNodes = new ArrayList<>();

    OsmAddresses(String street) throws Exception {
      for (String line : opl("n/addr:housenumber", false)) {
        Map<String, String> tags = tags(line);
        if (street.equals(tags.get("addr:street"))) houses.put(tags.get("addr:housenumber"), nodeAt(line));
      }
      for (String line : opl("n/place", false)) {
        String place = tags(line).get("name");
        if (place != null) places.computeIfAbsent(place, k -> new ArrayList<>()).add(nodeAt(line));
      }
      Map<String, Set<Long>> nodesOf = new HashMap<>();
      Map<Long, double[]> at = new HashMap<>();
      for (String line : opl("w/highway", true)) {
        if (!line.startsWith("w")) continue;
        String name = tags(line).get("name");
        if (name == null) continue;
        for (String field : line.split(" "))
          if (field.startsWith("N"))
            for (String ref : field.substring(1).split(",")) {
              int x = ref.indexOf('x'), y = ref.indexOf('y');
              if (x < 0 || y < 0) continue;
              long id = Long.parseLong(ref.substring(1, x));
              at.put(id, new double[] {Double.parseDouble(ref.substring(y + 1)), Double.parseDouble(ref.substring(x + 1, y))});
              nodesOf.computeIfAbsent(name, k -> new HashSet<>()).add(id);
            }
      }
      Set<Long> own = nodesOf.getOrDefault(street, Set.of());
      for (long id : own) streetNodes.add(at.get(id));
      for (Map.Entry<String, Set<Long>> e : nodesOf.entrySet()) {
        if (e.getKey().equals(street)) continue;
        for (long id : e.getValue())
          if (own.contains(id)) crossings.computeIfAbsent(e.getKey(), k -> new ArrayList<>()).add(at.get(id));
      }
    }

    // The crossing node of that street nearest the point.
    double[] nearest(String cross, double[] p) { return nearest(crossings.get(cross), p); }

    static double[] nearest(List<double[]> nodes, double[] p) {
      double[] best = null;
      for (double[] n : nodes) if (best == null || metres(n, p) < metres(best, p)) best = n;
      return best;
    }

    static List<String> opl(String filter, boolean locations) throws Exception {
      Path dir = Files.createTempDirectory("address_osm");
      Path filtered = dir.resolve("f.osm.pbf"), out = dir.resolve("f.opl");
      run("osmium", "tags-filter", System.getProperty("trevalo.pbf"), filter, "-o", filtered.toString(), "--overwrite");
      if (locations)
        run("osmium", "add-locations-to-ways", filtered.toString(), "-f", "opl", "-o", out.toString(), "--overwrite");
      else
        run("osmium", "cat", filtered.toString(), "-f", "opl", "-o", out.toString(), "--overwrite");
      List<String> lines = Files.readAllLines(out);
      HostDriver.removeTree(dir);
      return lines;
    }

    static void run(String... command) throws Exception {
      Process p = new ProcessBuilder(command).inheritIO().start();
      require(p.waitFor() == 0, "osmium failed: " + String.join(" ", command));
    }

    // OPL's tags, their %xx% escapes undone.
    static Map<String, String> tags(String line) {
      Map<String, String> tags = new HashMap<>();
      for (String field : line.split(" "))
        if (field.startsWith("T") && field.length() > 1)
          for (String kv : field.substring(1).split(",")) {
            int eq = kv.indexOf('=');
            if (eq > 0) tags.put(PointInfoScenario.unescape(kv.substring(0, eq)), PointInfoScenario.unescape(kv.substring(eq + 1)));
          }
      return tags;
    }

    static double[] nodeAt(String line) {
      double lat = 0, lon = 0;
      for (String field : line.split(" ")) {
        if (field.startsWith("x")) lon = Double.parseDouble(field.substring(1));
        if (field.startsWith("y")) lat = Double.parseDouble(field.substring(1));
      }
      return new double[] {lat, lon};
    }
  }
}
