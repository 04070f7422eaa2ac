// Point information on long presses under the JVM, over the Monaco map with
// its roads and its POI and address indexes and the GUI tests' language
// pack, the context menu set to open on a long press. A house of the extract gives the list
// with its address entry; the filling station "Total" alone under the
// finger opens its information dialog at once, whose "more" opens the
// point's actions and whose "SetFinish" makes it the route's finish; a long
// press on the finish asks to delete the route, and Yes drops it. The
// house's address, the station's name and position are read from the
// extract with osmium; "routes.dat" and "history.dat" show what the engine
// took. The frames are saved as PNG (map data (c) OpenStreetMap
// contributors, ODbL 1.0).
package trevalo.zolvek.nav;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

final class PointInfoScenario {
  static final int W = 800, H = 480, MOUSE_DOWN = 288, MOUSE_UP = 289, SCALE = 2000;
  // OpenStreetMap's node of the filling station and of a house with its
  // address, each with nothing else of the map within 30 m.
  static final String STATION = "n1327919865", HOUSE = "n3613536310";
  // The writer's information pages: a bar 40 high of buttons 110 wide
  // (Back, more, SetFinish, Close) after the title, if any, over the list;
  // the action menu's bar: its title, then Back 120 wide at the right.
  static final int BAR_Y = 20, BUTTON_TOP_Y = 4, BUTTON = 0x3C5C8C, LIST_BG = 0x202020;
  static final int INFO_MORE_X = 165, INFO_FINISH_X = 275;
  static final int LIST_CLOSE_X = W - 55, ACTIONS_BACK_X = W - 60;
  // The writer's two-button box over the top half: its text, then Yes
  // (green) on the left half and No (red) on the right in its lowest 70.
  static final int BOX_Y = 205, YES_X = 200, NO_X = 600, YES = 0x3C8C3C, NO = 0x8C3C3C;

  // A node of the extract: latitude, longitude and tags.
  static final class OsmNode {
    double lat, lon;
    Map<String, String> tags = new HashMap<>();
  }

  // OPL's escapes: %HEX% is a code point.
  static String unescape(String text) {
    StringBuilder out = new StringBuilder();
    for (int i = 0; i < text.length(); ++i) {
      int end = text.charAt(i) == '%' ? text.indexOf('%', i + 1) : -1;
      if (end < 0) {
        out.append(text.charAt(i));
        continue;
      }
      out.appendCodePoint(Integer.parseInt(text.substring(i + 1, end), 16));
      i = end;
    }
    return out.toString();
  }

  // The nodes as osmium reads them from the extract.
  static Map<String, OsmNode> osmNodes(String... ids) throws Exception {
    List<String> command = new java.util.ArrayList<>(List.of("osmium", "getid", "-f", "opl",
        System.getProperty("trevalo.pbf")));
    command.addAll(List.of(ids));
    Process osmium = new ProcessBuilder(command).redirectError(ProcessBuilder.Redirect.INHERIT).start();
    String text = new String(osmium.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
    HostDriver.check(osmium.waitFor() == 0, "osmium getid");
    Map<String, OsmNode> nodes = new HashMap<>();
    for (String line : text.split("\n")) {
      String[] fields = line.split(" ");
      OsmNode node = new OsmNode();
      for (String f : fields) {
        if (f.startsWith("x")) node.lon = Double.parseDouble(f.substring(1));
        if (f.startsWith("y")) node.lat = Double.parseDouble(f.substring(1));
        if (f.startsWith("T") && f.length() > 1) {
          for (String kv : f.substring(1).split(",")) {
            int eq = kv.indexOf('=');
            node.tags.put(unescape(kv.substring(0, eq)), unescape(kv.substring(eq + 1)));
          }
        }
      }
      nodes.put(fields[0], node);
    }
    return nodes;
  }

  static double metres(double lat1, double lon1, double lat2, double lon2) {
    return Math.hypot((lat1 - lat2) * 111195.0, (lon1 - lon2) * 111195.0 * Math.cos(Math.toRadians(lat1)));
  }

  static boolean showsBox(int[] f) {
    return f != null && HostDriver.near(f[BOX_Y * W + YES_X], YES) && HostDriver.near(f[BOX_Y * W + NO_X], NO);
  }

  // A page of the writer: its bar's button at x over its list.
  // The button's colour is read above its caption.
  static boolean showsPage(int[] f, int buttonX) {
    return f != null && HostDriver.near(f[BUTTON_TOP_Y * W + buttonX], BUTTON) && HostDriver.near(f[(H - 10) * W + W / 2], LIST_BG);
  }

  static String taps() { return Probe.taps(); }

  static int count(String text, String line) {
    int n = 0;
    for (int at = text.indexOf(line); at >= 0; at = text.indexOf(line, at + 1)) ++n;
    return n;
  }

  // A finger's tap on a button of a page: the release follows once the
  // page has drawn the pressed button, so however late the engine takes
  // the touch it sees the finger rest 100 ms; false when it never drew it.
  static boolean tap(List<int[]> frames, int x, int y) throws InterruptedException {
    Thread.sleep(300);
    int seen = frames.size();
    HostDriver.touch(MOUSE_DOWN, x, y);
    boolean pressed = HostDriver.waitFor(() -> frames.size() > seen);
    Thread.sleep(100);
    HostDriver.touch(MOUSE_UP, x, y);
    return pressed;
  }

  // A finger resting well over the half second that makes a press long.
  static void longPress(int[] at) throws InterruptedException {
    Thread.sleep(300);
    HostDriver.touch(MOUSE_DOWN, at[0], at[1]);
    Thread.sleep(1500);
    HostDriver.touch(MOUSE_UP, at[0], at[1]);
  }

  // The newest frame once one came after `seen` and shows what is asked.
  static int[] frameShowing(List<int[]> frames, int seen, java.util.function.Predicate<int[]> shows)
      throws InterruptedException {
    if (!HostDriver.waitFor(() -> frames.size() > seen && shows.test(HostDriver.lastFrame(frames)))) return null;
    return HostDriver.lastFrame(frames);
  }

  // The navigation view over the point at 1:SCALE, north up and flat, as
  // another application's camera record puts it.
  static boolean cameraAt(OsmNode p) throws InterruptedException {
    ByteBuffer m = ByteBuffer.allocate(56).order(ByteOrder.LITTLE_ENDIAN);
    m.putInt(1).putInt(48).putDouble(p.lat).putDouble(p.lon).putDouble(0).putDouble(0).putDouble(SCALE);
    Trevalo.OnHandleObtainedDataBytes(m.array());
    return HostDriver.waitFor(() -> {
      double[] camera = Probe.camera();
      return camera[1] == SCALE && Math.abs(camera[2] - p.lat) < 1e-6 && Math.abs(camera[3] - p.lon) < 1e-6;
    });
  }

  static String read(Path file) {
    try {
      return Files.exists(file) ? Files.readString(file) : "";
    } catch (IOException e) {
      return "";
    }
  }

  // The finish "routes.dat" holds (latitude, longitude), or null.
  static double[] finish(Path folder) {
    Matcher m = Pattern.compile("(?m)^Finish\\|([-0-9.]+)\\|([-0-9.]+)").matcher(read(folder.resolve("routes.dat")));
    return m.find() ? new double[] {Double.parseDouble(m.group(1)), Double.parseDouble(m.group(2))} : null;
  }

  static void run() throws Exception {
    Map<String, OsmNode> osm = osmNodes(STATION, HOUSE);
    HostDriver.check(osm.containsKey(STATION) && osm.containsKey(HOUSE), "both nodes in the extract: " + osm.keySet());
    Path folder = HostDriver.mapFolder("trevalo.tapmap", "monaco.vxmap");
    Files.copy(Path.of(System.getProperty("trevalo.langpack")), folder.resolve("LangPack.rsr"),
        StandardCopyOption.REPLACE_EXISTING);
    // The running version (no first run), no main menu over the map at
    // start-up, the context menu on a long press.
    HostDriver.writeSettings(folder, "programver=1.0\r\nsubset_startmenu=0\r\nsubset_cm_mode=1\r\n");
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    Probe.watchTaps();
    Probe.watchBoxes();
    String failure = HostDriver.walkDuringMainLoop(frames, W, H, "host_point_info_failed",
        () -> walk(frames, folder, osm.get(STATION), osm.get(HOUSE)));
    Path log = folder.resolve("log").resolve("errors.txt");
    HostDriver.check(failure == null, failure + "; the dialogs: " + taps()
        + (Files.exists(log) ? "; the trace: " + Files.readString(log) : ""));
  }

  static String walk(List<int[]> frames, Path folder, OsmNode station, OsmNode house) throws Exception {
    String failure = houseEntry(frames, house);
    if (failure == null) failure = stationInformation(frames, folder, station);
    if (failure == null) failure = dropRoute(frames, folder, station);
    return failure;
  }

  // The house: the list opens with the address OpenStreetMap gives it.
  static String houseEntry(List<int[]> frames, OsmNode house) throws Exception {
    if (!cameraAt(house)) return "the view never came over the house";
    int seen = frames.size();
    longPress(Probe.geoToScreen(house.lat, house.lon));
    if (!HostDriver.waitFor(() -> taps().contains("open list PointInfoDlg"))) return "no point list on the house";
    int[] list = frameShowing(frames, seen, f -> showsPage(f, LIST_CLOSE_X));
    if (list == null) return "the point list never showed";
    Thread.sleep(200);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_point_info_house_list");
    String entry = house.tags.get("addr:street") + ", " + house.tags.get("addr:housenumber");
    String opened = taps().substring(taps().indexOf("open list PointInfoDlg"));
    if (!opened.split("\n")[0].contains(entry)) return "the list has no entry \"" + entry + "\"";
    if (!tap(frames, LIST_CLOSE_X, BAR_Y)) return "the list never drew its pressed Close";
    if (!HostDriver.waitFor(() -> taps().contains("end list"))) return "Close left the list open";
    return null;
  }

  // The station: its information at once, "more" and back, then the finish.
  static String stationInformation(List<int[]> frames, Path folder, OsmNode station) throws Exception {
    if (!cameraAt(station)) return "the view never came over the station";
    int seen = frames.size();
    longPress(Probe.geoToScreen(station.lat, station.lon));
    if (!HostDriver.waitFor(() -> taps().contains("open info ClickPOI_infoDlg")))
      return "the station's information did not open at once";
    if (frameShowing(frames, seen, f -> showsPage(f, INFO_MORE_X)) == null) return "the information never showed";
    Thread.sleep(200);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_point_info_station");
    seen = frames.size();
    if (!tap(frames, INFO_MORE_X, BAR_Y)) return "the information never drew its pressed \"more\"";
    if (!HostDriver.waitFor(() -> taps().contains("open actions PointActionsDlg"))) return "\"more\" opened no actions";
    if (frameShowing(frames, seen, f -> showsPage(f, ACTIONS_BACK_X) && !showsPage(f, INFO_MORE_X)) == null)
      return "the actions never showed";
    Thread.sleep(200);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_point_info_actions");
    seen = frames.size();
    if (!tap(frames, ACTIONS_BACK_X, BAR_Y)) return "the actions never drew their pressed Back";
    if (!HostDriver.waitFor(() -> taps().contains("end actions back") && count(taps(), "open info ClickPOI_infoDlg") == 2))
      return "Back did not bring the information again";
    if (frameShowing(frames, seen, f -> showsPage(f, INFO_MORE_X)) == null) return "the information never showed again";
    Thread.sleep(200);
    if (!tap(frames, INFO_FINISH_X, BAR_Y)) return "the information never drew its pressed \"SetFinish\"";
    if (!HostDriver.waitFor(() -> finish(folder) != null)) return "\"SetFinish\" stored no finish";
    double[] at = finish(folder);
    double off = metres(at[0], at[1], station.lat, station.lon);
    if (off > 1.0) return "the finish is " + off + " m from the station";
    String name = station.tags.get("name");
    if (!HostDriver.waitFor(() -> read(folder.resolve("history.dat")).contains(name)))
      return "the station's name " + name + " is not in the history: " + read(folder.resolve("history.dat"));
    Thread.sleep(300);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_point_info_finish_set");
    return null;
  }

  // A long press on the finish asks to delete the route; Yes drops it.
  static String dropRoute(List<int[]> frames, Path folder, OsmNode station) throws Exception {
    if (!cameraAt(station)) return "the view never came back over the finish";
    int seen = frames.size();
    longPress(Probe.geoToScreen(station.lat, station.lon));
    if (frameShowing(frames, seen, PointInfoScenario::showsBox) == null) return "no question on the finish";
    // The pack's text for "@ask_delete_route", or its name where the pack has none.
    List<String> said = List.of(Probe.said().split("\n"));
    if (!said.contains("Delete the route?") && !said.contains("ask_delete_route"))
      return "the question is not the route's: " + said;
    Thread.sleep(200);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_point_info_ask_delete_route");
    if (!tap(frames, YES_X, BOX_Y)) return "the box never drew its pressed Yes";
    if (!HostDriver.waitFor(() -> finish(folder) == null)) return "Yes left the finish in routes.dat: "
        + read(folder.resolve("routes.dat"));
    Thread.sleep(300);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_point_info_route_dropped");
    return null;
  }
}
