// The POI dialogs under the JVM, on the Monaco map with its POI indexes
// (data (c) OpenStreetMap contributors, ODbL 1.0), the sample resource
// pack and the GUI tests' language pack. The host's key 0x71 is bound to
// "layers", 0x72 to "cm_addbookmark". The view shows the Old Town at
// 1:10000, its places of interest drawn in their markers' colours at the
// points of the map writer's listing. "layers" opens the display mode of
// the category dialog; a tap on the check image of "Points of interest"
// switches the category off, Next applies it, and the next map frame has
// none of the category's markers at its points. A tap on the map then
// picks a point; "cm_addbookmark" opens the name prompt, whose keys type
// "harbour" and whose Done shows the edit dialog; its category row opens
// the category dialog, where the group of "Places" opens and its one kind
// is chosen; Next saves. "Poi.bkm" then holds the new POI, read back by the
// tests' independent reader: the place kind, the typed name, the tapped
// point (the file lies in the maps folder, the document's write folder).
// Every step's frame is saved as PNG; taps are held 100 ms.
package trevalo.zolvek.nav;

import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

final class PoiEditScenario {
  static final int W = 800, H = 480, KEY_DOWN = 272, MOUSE_DOWN = 288, MOUSE_UP = 289;
  static final double LAT = 43.7327, LON = 7.4189;
  static final int SCALE = 10000;
  // The kinds of "Points of interest" the map writer lists (fuel ... public,
  // without the grey "other" and named points) and their colours in the
  // sample presentation, 0xRRGGBB.
  static final int[][] MARKERS = {{200, 0x0050C8}, {201, 0x2060C0}, {202, 0xC05020}, {203, 0xA03080},
      {204, 0x8040A0}, {205, 0x2020C0}, {206, 0x208040}, {207, 0xA06020}, {208, 0x205080}, {211, 0x404080}};
  static final int PLACE = 210;
  // The bars: 40 high; "poicat": Back, Show and Next 120 wide at the right;
  // "poiedit": Back and Next; "editkbd": Back and Done 100 wide.
  static final int BAR_Y = 20, CAT_NEXT_X = 740, EDIT_NEXT_X = 740, DONE_X = 750, BUTTON = 0x3C5C8C;
  // The settings rows: 50 high under the bar, the check picture 40 wide
  // at their left.
  static final int LIST_TOP = 40, ROW_H = 50, ROW_X = 300, IMAGE_X = 20;

  static void tap(int x, int y) throws InterruptedException {
    Thread.sleep(300);
    HostDriver.touch(MOUSE_DOWN, x, y);
    Thread.sleep(100);
    HostDriver.touch(MOUSE_UP, x, y);
  }

  static void key(int code) { Trevalo.OnNativeSystemMessage(KEY_DOWN, code, 0, 0, 0, 0, 0, 0, 0); }

  static int[] last(List<int[]> frames) { return HostDriver.lastFrame(frames); }

  static boolean barShown(int[] f, int x) { return f != null && HostDriver.near(f[BAR_Y * W + x], BUTTON); }

  // The listed points of the kinds, as {lat, lon, code}.
  static List<double[]> listed() throws Exception {
    Path listing = Path.of(System.getProperty("trevalo.searchmap")).resolveSibling("monaco_poi.txt");
    List<double[]> points = new ArrayList<>();
    double unit = 360.0 / 4294967296.0;
    boolean general = false;
    for (String line : Files.readAllLines(listing)) {
      String[] f = line.split(" ");
      if (f[0].equals("index")) general = f[1].equals("66");
      if (!general || !f[0].equals("poi")) continue;
      int code = Integer.parseInt(f[5]);
      for (int[] m : MARKERS)
        if (m[0] == code) points.add(new double[] {(int) Long.parseLong(f[4]) * unit, (int) Long.parseLong(f[3]) * unit, code});
    }
    return points;
  }

  // The pixels in the colour of its kind around each point on the screen,
  // where its marker and its name are drawn.
  static int markerPixels(int[] frame, List<int[]> onScreen) {
    int n = 0;
    for (int[] p : onScreen) {
      int colour = 0;
      for (int[] m : MARKERS) colour = m[0] == p[2] ? m[1] : colour;
      for (int y = p[1] - 40; y <= p[1] + 40; ++y)
        for (int x = p[0] - 80; x <= p[0] + 80; ++x)
          if (x >= 0 && x < W && y >= 0 && y < H && HostDriver.near(frame[y * W + x], colour, 12)) ++n;
    }
    return n;
  }

  static void camera(double lat, double lon, double scale) {
    java.nio.ByteBuffer m = java.nio.ByteBuffer.allocate(56).order(java.nio.ByteOrder.LITTLE_ENDIAN);
    m.putInt(1).putInt(48).putDouble(lat).putDouble(lon).putDouble(0).putDouble(0).putDouble(scale);
    Trevalo.OnHandleObtainedDataBytes(m.array());
    for (int i = 0; i < 20; ++i) Trevalo.OnNativeProcess();
  }

  static void run() throws Exception {
    Path folder = HostDriver.mapFolder("trevalo.searchmap", "monaco.vxmap");
    HostDriver.hotKeys(folder, "71", "layers", "72", "cm_addbookmark");
    // The running version: no first run.
    HostDriver.writeSettings(folder, "programver=1.0\r\nautoscale=0\r\n");
    Map<String, int[]> keys = SearchPageScenario.keyCentres(Path.of(System.getProperty("trevalo.langpack")));
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    camera(LAT, LON, SCALE);
    double[] view = Probe.camera();
    HostDriver.check(view[1] == SCALE, "the view at 1:" + SCALE + ": " + java.util.Arrays.toString(view));
    List<int[]> onScreen = new ArrayList<>();
    for (double[] p : listed()) {
      int[] s = Probe.geoToScreen(p[0], p[1]);
      if (s[0] > 10 && s[0] < W - 10 && s[1] > 50 && s[1] < H - 10) onScreen.add(new int[] {s[0], s[1], (int) p[2]});
    }
    int seen = frames.size();
    Probe.redraw();
    int[] before = HostDriver.frameAfter(frames, seen);
    HostDriver.savePicture(before, W, H, "host_poi_edit_map_before");
    HostDriver.check(onScreen.size() >= 20, "places of interest on the screen: " + onScreen.size());
    int drawn = markerPixels(before, onScreen);
    HostDriver.check(drawn >= 200, "the markers drawn at the listed points: " + drawn + " pixels");
    int[] tapAt = {W / 2, H / 2 + 60};
    // The view is north up and flat: degrees per pixel from two points.
    int[] c = Probe.geoToScreen(LAT, LON), d = Probe.geoToScreen(LAT + 0.001, LON + 0.001);
    double latPerPixel = 0.001 / (d[1] - c[1]), lonPerPixel = 0.001 / (d[0] - c[0]);
    double[] tapped = {LAT + (tapAt[1] - c[1]) * latPerPixel, LON + (tapAt[0] - c[0]) * lonPerPixel};
    // The user types with the English keyboard (the pack's test keyboards
    // of the default language have no keys).
    Probe.keyboardLanguage("en");
    String failure = HostDriver.walkDuringMainLoop(frames, W, H, "host_poi_edit_failed",
        () -> walk(frames, onScreen, keys, tapAt));
    Path log = folder.resolve("log").resolve("errors.txt");
    HostDriver.check(failure == null, failure + (Files.exists(log) ? "; the trace: " + Files.readString(log) : ""));
    List<String> read = readBack(folder.resolve("VXMaps").resolve("Poi.bkm"));
    HostDriver.check(read.size() == 2, "Poi.bkm holds one POI: " + read);
    String[] poi = read.get(1).split(" ");
    HostDriver.check(poi[1].equals(String.valueOf(PLACE)), "the chosen kind, the place: " + read.get(1));
    HostDriver.check(SearchPageScenario.fromHex(poi[4]).equals("harbour"), "the typed name: " + read.get(1));
    double unit = 360.0 / 4294967296.0;
    double dy = (Long.parseLong(poi[2]) * unit - tapped[0]) / latPerPixel;
    double dx = (Long.parseLong(poi[3]) * unit - tapped[1]) / lonPerPixel;
    HostDriver.check(Math.abs(dx) <= 1.5 && Math.abs(dy) <= 1.5, "stored at the tapped point: " + dx + ", " + dy + " pixels off");
  }

  // The lines of the independent reader of "Poi.bkm".
  static List<String> readBack(Path file) throws Exception {
    HostDriver.check(Files.exists(file), "no " + file);
    Process p = new ProcessBuilder(System.getProperty("trevalo.python"),
        System.getProperty("trevalo.tests") + "/search/read_poi_text.py", file.toString(), "1:4")
        .redirectErrorStream(true).start();
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    p.getInputStream().transferTo(out);
    HostDriver.check(p.waitFor() == 0, "the reader: " + out);
    List<String> lines = new ArrayList<>();
    for (String line : out.toString(StandardCharsets.UTF_8).split("\n"))
      if (!line.isBlank()) lines.add(line.trim());
    return lines;
  }

  // The dialogs by their bars, each button tested right of its text:
  // "poicat" has Back at 440..560, "poiedit" Back at 560..680 and its
  // title left of it, the name prompt's "editkbd" Back at 600..700 after
  // its result count.
  static boolean showsCategories(int[] f) { return barShown(f, 554) && barShown(f, 794); }

  static boolean showsEdit(int[] f) { return barShown(f, 594) && !barShown(f, 554) && barShown(f, 794); }

  static boolean showsPrompt(int[] f) { return barShown(f, 694) && !barShown(f, 594) && barShown(f, 794); }

  static boolean showsMap(int[] f) { return f != null && !barShown(f, 794); }

  static int[] rowCentre(int row) { return new int[] {ROW_X, LIST_TOP + row * ROW_H + ROW_H / 2}; }

  // A row of the settings list acts on its second tap; the first takes
  // the focus.
  static void actOnRow(int row) throws InterruptedException {
    int[] at = rowCentre(row);
    tap(at[0], at[1]);
    tap(at[0], at[1]);
  }

  // The frame after the step once it shows what the step leads to, saved
  // under the step's name; null when it never does.
  static int[] step(List<int[]> frames, int seen, java.util.function.Predicate<int[]> shows, String name)
      throws Exception {
    if (!HostDriver.waitFor(() -> frames.size() > seen && shows.test(last(frames)))) return null;
    Thread.sleep(150);
    int[] f = last(frames);
    HostDriver.savePicture(f, W, H, "host_poi_edit_" + name);
    return f;
  }

  static String walk(List<int[]> frames, List<int[]> onScreen, Map<String, int[]> keys, int[] tapAt) throws Exception {
    int seen = frames.size();
    key(0x71);
    if (step(frames, seen, PoiEditScenario::showsCategories, "categories") == null) return "no category dialog";
    // The rows: the all-switch, "Places", "Points of interest"; a tap on
    // the check picture of the third switches the whole category.
    seen = frames.size();
    int[] poi = rowCentre(2);
    tap(IMAGE_X, poi[1]);
    if (step(frames, seen, PoiEditScenario::showsCategories, "categories_poi_off") == null) return "no frame after the tap";
    seen = frames.size();
    tap(CAT_NEXT_X, BAR_Y);
    if (step(frames, seen, f -> showsMap(f) && markerPixels(f, onScreen) == 0, "map_after") == null)
      return "the category's markers are still drawn: " + markerPixels(last(frames), onScreen) + " pixels";
    // The bookmark of a tapped point: the name prompt first.
    seen = frames.size();
    tap(tapAt[0], tapAt[1]);
    key(0x72);
    if (step(frames, seen, PoiEditScenario::showsPrompt, "name_prompt") == null) return "no name prompt";
    for (char c : "harbour".toCharArray()) {
      int[] k = keys.get("key_" + c);
      if (k == null) return "no key_" + c + " in the layout";
      seen = frames.size();
      tap(k[0], k[1]);
      if (step(frames, seen, PoiEditScenario::showsPrompt, "name_" + c) == null) return "no frame after key_" + c;
    }
    seen = frames.size();
    tap(DONE_X, BAR_Y);
    if (step(frames, seen, PoiEditScenario::showsEdit, "edit") == null) return "no edit dialog after Done";
    // The name's row, then the category's.
    seen = frames.size();
    actOnRow(1);
    if (step(frames, seen, PoiEditScenario::showsCategories, "edit_categories") == null)
      return "the category row opened no category dialog";
    // Every category of the dictionary, "Places" the seventh: its open
    // group shows the category over its one kind.
    seen = frames.size();
    actOnRow(6);
    if (step(frames, seen, PoiEditScenario::showsCategories, "edit_places") == null) return "no frame after Places";
    seen = frames.size();
    actOnRow(1);
    if (step(frames, seen, PoiEditScenario::showsEdit, "edit_chosen") == null) return "the kind chose nothing";
    seen = frames.size();
    tap(EDIT_NEXT_X, BAR_Y);
    if (step(frames, seen, PoiEditScenario::showsMap, "saved") == null) return "Next did not save and close";
    return null;
  }
}
