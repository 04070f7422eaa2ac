// The map atlas under the JVM, on a maps folder of two maps: the Monaco
// drawing map and the atlas writer's west half of Monaco ("12_34west.vxmap",
// cut with osmium at 7.4215 east), with the sample resource pack and the
// GUI tests' language pack. The host's key 0x71 is bound to "open_map",
// which opens the atlas. The first start unticks the west half and leaves
// through Next; a second start, in a JVM of its own on the same folder,
// finds the west half off, opens the atlas again, "info" on the west half's
// row opens its information dialog, whose "show" closes both and moves the
// camera to the map's overview: its centre lies in the half's frame, which
// osmium gives independently (the extract's data box cut at the split).
// Every step's frame is saved as PNG (map data (c) OpenStreetMap
// contributors, ODbL 1.0); taps are held 100 ms.
package trevalo.zolvek.nav;

import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Predicate;

final class AtlasScenario {
  static final int W = 800, H = 480, KEY_DOWN = 272;
  static final String WEST = "12_34west.vxmap";
  static final double SPLIT_LON = 7.4215;
  // The bars: 40 high; the atlas: Back, Info and Next 150 wide from the
  // left; the information dialog: Back, Show and its title. Each button is
  // tested right of its text.
  static final int BAR_Y = 20, BACK_X = 130, INFO_X = 280, NEXT_X = 430, SHOW_X = 280, BUTTON = 0x3C5C8C;
  // The settings rows: 50 high under the bar, the check picture 40 wide at
  // their left.
  static final int LIST_TOP = 40, ROW_H = 50, ROW_X = 300, IMAGE_X = 20;

  static int[] last(List<int[]> frames) { return HostDriver.lastFrame(frames); }

  static boolean barShown(int[] f, int x) { return f != null && HostDriver.near(f[BAR_Y * W + x], BUTTON); }

  // The first row's right: the group's check picture in the atlas, the
  // row's ground in the information dialog (its title may be drawn over
  // the place of the atlas's Next).
  static final int GROUP_CHECK_X = 660, CHECK = 0xC0C0C0, ROW_GROUND = 0xF0F0E8;

  static boolean firstRowRight(int[] f, int rgb) { return f != null && HostDriver.near(f[rowY(0) * W + GROUP_CHECK_X], rgb); }

  static boolean showsAtlas(int[] f) {
    return barShown(f, BACK_X) && barShown(f, INFO_X) && barShown(f, NEXT_X) && firstRowRight(f, CHECK);
  }

  static boolean showsInfo(int[] f) { return barShown(f, BACK_X) && barShown(f, SHOW_X) && firstRowRight(f, ROW_GROUND); }

  static boolean showsMap(int[] f) { return f != null && !barShown(f, BACK_X); }

  static void key(int code) { Trevalo.OnNativeSystemMessage(KEY_DOWN, code, 0, 0, 0, 0, 0, 0, 0); }

  static void tap(int x, int y) throws InterruptedException { HostDriver.fingerTap(x, y); }

  static int rowY(int row) { return LIST_TOP + row * ROW_H + ROW_H / 2; }

  // A row of the settings list acts on its second tap; the first takes the
  // focus.
  static void actOnRow(int row) throws InterruptedException {
    tap(ROW_X, rowY(row));
    tap(ROW_X, rowY(row));
  }

  // The frame after the step once it shows what the step leads to, saved
  // under the step's name; null when it never does.
  static int[] step(List<int[]> frames, int seen, Predicate<int[]> shows, String name) throws Exception {
    if (!HostDriver.waitFor(() -> frames.size() > seen && shows.test(last(frames)))) return null;
    Thread.sleep(150);
    int[] f = last(frames);
    HostDriver.savePicture(f, W, H, "host_atlas_" + name);
    return f;
  }

  // The west half's switch in the catalog: "1", "0", or "" when not listed.
  static String westOn() {
    for (String line : Probe.mapsOn().split("\n"))
      if (line.startsWith(WEST + " ")) return line.substring(WEST.length() + 1);
    return "";
  }

  static void failIf(String failure, Path folder) throws Exception {
    Path log = folder.resolve("log").resolve("errors.txt");
    HostDriver.check(failure == null, failure + (Files.exists(log) ? "; the trace: " + Files.readString(log) : ""));
  }

  static void run() throws Exception {
    Path folder = HostDriver.monacoFolder();
    Files.copy(Path.of(System.getProperty("trevalo.atlasmaps"), WEST), folder.resolve("VXMaps").resolve(WEST));
    HostDriver.hotKeys(folder, "71", "open_map");
    // The running version: no first run.
    HostDriver.writeSettings(folder, "programver=1.0\r\nautoscale=0\r\n");
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    HostDriver.check(westOn().equals("1"), "the west half on at the first start: " + Probe.mapsOn());
    String failure = HostDriver.walkDuringMainLoop(frames, W, H, "host_atlas_failed", () -> untick(frames));
    failIf(failure, folder);
    restart(folder);
  }

  // The atlas's rows: the group of the maps outside any country, then,
  // once it is open, its two maps in the catalog's order.
  static String untick(List<int[]> frames) throws Exception {
    int row = westRow();
    if (row < 0) return "the west half in no row: " + Probe.mapsOn();
    int seen = frames.size();
    key(0x71);
    int[] opened = step(frames, seen, AtlasScenario::showsAtlas, "opened");
    if (opened == null) return "no atlas";
    if (openGroup(frames, opened, row, "group_open") == null) return "the group shows no west half";
    seen = frames.size();
    tap(IMAGE_X, rowY(row));
    if (step(frames, seen, AtlasScenario::showsAtlas, "west_unticked") == null) return "no frame after the tick";
    seen = frames.size();
    tap(NEXT_X, BAR_Y);
    if (step(frames, seen, AtlasScenario::showsMap, "closed") == null) return "Next did not close the atlas";
    return westOn().equals("0") ? null : "the west half still on after Next: " + Probe.mapsOn();
  }

  // Whether the list shows a row there (light, over the list's dark ground),
  // tested right of its text.
  static boolean rowShown(int[] f, int row) { return f != null && !HostDriver.near(f[rowY(row) * W + 350], 0x202020); }

  // The frame with the group of the maps open: the atlas may open with its
  // one group open; otherwise the group's row opens it.
  static int[] openGroup(List<int[]> frames, int[] shown, int row, String name) throws Exception {
    if (rowShown(shown, row)) return shown;
    int seen = frames.size();
    actOnRow(0);
    return step(frames, seen, f -> showsAtlas(f) && rowShown(f, row), name);
  }

  // The open group's rows follow its own: the west half's row by its place
  // in the catalog.
  static int westRow() {
    String[] lines = Probe.mapsOn().split("\n");
    for (int i = 0; i < lines.length; ++i)
      if (lines[i].startsWith(WEST + " ")) return 1 + i;
    return -1;
  }

  // The second start, in a JVM of its own with this one's properties, on
  // the same folder.
  static void restart(Path folder) throws Exception {
    List<String> command = new ArrayList<>(List.of(
        Path.of(System.getProperty("java.home"), "bin", "java").toString(), "-Xcheck:jni",
        "-cp", System.getProperty("java.class.path")));
    for (String key : System.getProperties().stringPropertyNames())
      if (key.startsWith("trevalo.")) command.add("-D" + key + "=" + System.getProperty(key));
    command.addAll(List.of("trevalo.zolvek.nav.AtlasScenario", folder.toString()));
    Process child = new ProcessBuilder(command).inheritIO().start();
    HostDriver.check(child.waitFor() == 0, "the second start");
  }

  public static void main(String[] args) throws Exception {
    Path folder = Path.of(args[0]);
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    HostDriver.check(westOn().equals("0") && Probe.mapsOn().contains("monaco.vxmap 1\n"),
        "the west half off after the restart, Monaco on: " + Probe.mapsOn());
    // The camera away from the west half first.
    double[] frame = westFrame();
    PoiEditScenario.camera(43.76, 7.46, 10000);
    double[] before = Probe.camera();
    HostDriver.check(!inside(frame, before), "the camera outside the west half: " + java.util.Arrays.toString(before));
    double[][] camera = {null};
    String failure = HostDriver.walkDuringMainLoop(frames, W, H, "host_atlas_failed_restart",
        () -> infoAndShow(frames, camera));
    failIf(failure, folder);
    HostDriver.check(inside(frame, camera[0]), "the camera in the west half's frame " + java.util.Arrays.toString(frame)
        + ": " + java.util.Arrays.toString(camera[0]));
    System.out.println("atlas restart passed, the camera at " + java.util.Arrays.toString(camera[0]));
  }

  // Whether the camera's centre lies in the frame (lon1, lat1, lon2, lat2).
  static boolean inside(double[] frame, double[] camera) {
    return camera[2] > frame[1] && camera[2] < frame[3] && camera[3] > frame[0] && camera[3] < frame[2];
  }

  static String infoAndShow(List<int[]> frames, double[][] camera) throws Exception {
    int seen = frames.size();
    key(0x71);
    if (step(frames, seen, AtlasScenario::showsAtlas, "reopened") == null) return "no atlas after the restart";
    int[] opened = last(frames);
    if (openGroup(frames, opened, westRow(), "reopened_group") == null) return "the group shows no west half";
    // The focus on the west half's row, then "info".
    seen = frames.size();
    tap(ROW_X, rowY(westRow()));
    if (step(frames, seen, AtlasScenario::showsAtlas, "west_focused") == null) return "no frame after the focus";
    seen = frames.size();
    tap(INFO_X, BAR_Y);
    if (step(frames, seen, AtlasScenario::showsInfo, "west_info") == null) return "no information dialog";
    seen = frames.size();
    tap(SHOW_X, BAR_Y);
    if (step(frames, seen, AtlasScenario::showsMap, "west_shown") == null) return "show did not close the dialogs";
    camera[0] = Probe.camera();
    return null;
  }

  // The west half's frame: lon1, lat1, lon2, lat2 of the extract's data as
  // osmium gives it, cut at the split.
  static double[] westFrame() throws Exception {
    Process p = new ProcessBuilder("osmium", "fileinfo", "-e", "-g", "data.bbox", System.getProperty("trevalo.pbf"))
        .redirectErrorStream(true).start();
    ByteArrayOutputStream out = new ByteArrayOutputStream();
    p.getInputStream().transferTo(out);
    HostDriver.check(p.waitFor() == 0, "osmium: " + out);
    String[] v = out.toString(StandardCharsets.UTF_8).trim().replaceAll("[()]", "").split(",");
    return new double[] {Double.parseDouble(v[0]), Double.parseDouble(v[1]), SPLIT_LON, Double.parseDouble(v[3])};
  }
}
