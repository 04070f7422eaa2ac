// A map download under the JVM with the GUI tests' language pack: the
// engine starts with an empty maps folder and asks whether to download
// maps; the finger answers yes; the tests' catalogue server (the script
// server with the catalogue writer's reply) offers "Monaco 2.0" in
// "dnldialog", where the finger ticks its row and touches Next; the tests'
// block server serves the Monaco map of our writer (data version 2) and
// holds halfway while the status dialog shows the progress, then sends the
// rest. The installed map is the served file byte for byte, and once Back
// leaves the status dialog the view draws Monaco from it. The frames are
// saved as PNG (map data © OpenStreetMap contributors, ODbL 1.0).
package trevalo.zolvek.nav;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

final class DownloadsScenario {
  static final int W = 800, H = 480, MOUSE_DOWN = 288, MOUSE_UP = 289;
  // The writer's two-button box over the upper half of the screen: the
  // first button (green) on the left, the second (red) on the right.
  static final int BOX_Y = 204, YES_X = 200, NO_X = 600, YES = 0x3C8C3C, NO = 0x8C3C3C;
  // The download pages: a bar 40 high, Back and Next (or Stop) 120 wide at
  // its right (their colour above their texts), over the list whose rows
  // are 50 high.
  static final int BAR_Y = 20, BUTTON_Y = 5, BACK_X = 620, NEXT_X = 740, BAR = 0x3C5C8C, ROW_X = 100, ROW_Y = 65;
  // Where the first row writes: the offer's check row its label after the
  // 40-pixel tick, the status row its progress over the left half and its
  // name in the next 30 %.
  static final int[] OFFER_TEXT = {40, 400, 40, 90}, PROGRESS = {0, 400, 40, 90}, STATUS_NAME = {400, 640, 40, 90};
  static final String NAME = "Monaco";

  static int[] last(List<int[]> frames) { return HostDriver.lastFrame(frames); }

  static boolean showsBox(int[] f) {
    return f != null && HostDriver.near(f[BOX_Y * W + YES_X], YES) && HostDriver.near(f[BOX_Y * W + NO_X], NO);
  }

  static boolean showsBar(int[] f) {
    return f != null && HostDriver.near(f[BUTTON_Y * W + BACK_X], BAR) && HostDriver.near(f[BUTTON_Y * W + NEXT_X], BAR);
  }

  // Whether the region {x0, x1, y0, y1} holds more than one colour.
  static boolean inked(int[] f, int[] r) {
    int first = f[r[2] * W + r[0]];
    for (int y = r[2]; y < r[3]; ++y)
      for (int x = r[0]; x < r[1]; ++x)
        if (f[y * W + x] != first) return true;
    return false;
  }

  static int[] region(int[] f, int[] r) {
    int[] out = new int[(r[1] - r[0]) * (r[3] - r[2])];
    for (int y = r[2], i = 0; y < r[3]; ++y)
      for (int x = r[0]; x < r[1]; ++x) out[i++] = f[y * W + x];
    return out;
  }

  static boolean showsOffer(int[] f) { return showsBar(f) && inked(f, OFFER_TEXT) && !inked(f, STATUS_NAME); }

  static boolean showsStatus(int[] f) { return showsBar(f) && inked(f, STATUS_NAME); }

  // A finger's tap held 100 ms, apart from the touch before.
  static void tap(int x, int y) throws InterruptedException {
    Thread.sleep(300);
    HostDriver.touch(MOUSE_DOWN, x, y);
    Thread.sleep(100);
    HostDriver.touch(MOUSE_UP, x, y);
  }

  // A Python peer of the tests; its first line says its port.
  static Process peer(List<String> args, int[] port) throws Exception {
    List<String> command = new ArrayList<>(List.of(System.getProperty("trevalo.python")));
    command.addAll(args);
    Process p = new ProcessBuilder(command).redirectErrorStream(true).start();
    BufferedReader lines = new BufferedReader(new InputStreamReader(p.getInputStream(), StandardCharsets.UTF_8));
    String head = lines.readLine();
    String[] words = head == null ? new String[0] : head.trim().split(" ");
    HostDriver.check(words.length >= 2 && words[0].equals("PORT"), "a peer's port: " + head);
    port[0] = Integer.parseInt(words[1]);
    return p;
  }

  static String le32Hex(int v) {
    return String.format("%02x%02x%02x%02x", v & 255, (v >> 8) & 255, (v >> 16) & 255, (v >>> 24) & 255);
  }

  // The catalogue server's one answer: OK, then the catalogue writer's
  // vector of the offered map (type 4, id 201, data version 2.0).
  static Process catalogueServer(Path folder, long size, int[] port) throws Exception {
    String tests = System.getProperty("trevalo.tests");
    Process writer = new ProcessBuilder(System.getProperty("trevalo.python"),
        tests + "/online/downloads/map_catalogue.py", "4:201:" + NAME + ":monaco.vxmap:" + size + ":2:0:11")
        .redirectErrorStream(true).start();
    String hex = new String(writer.getInputStream().readAllBytes(), StandardCharsets.US_ASCII).trim();
    HostDriver.check(writer.waitFor() == 0 && hex.matches("[0-9a-f]+"), "the catalogue's body: " + hex);
    Path script = folder.resolve("catalogue_script.txt");
    Files.writeString(script, "read:4 record send:0100 send:" + le32Hex(hex.length() / 2) + hex + " close\n");
    return peer(List.of(tests + "/online/support/script_server.py", script.toString()), port);
  }

  // The block server of the offered map, holding after half of it until
  // the go file exists.
  static Process blockServer(Path folder, Path offered, long size, int[] port) throws Exception {
    String tests = System.getProperty("trevalo.tests");
    return peer(List.of(tests + "/online/servers/block_server.py", offered.toString(),
        folder.resolve("requests.log").toString(), "--id-record", "--hold-at", String.valueOf(size / 2),
        "--go-file", folder.resolve("go").toString()), port);
  }

  static void run() throws Exception {
    Path folder = HostDriver.freshFolder();
    HostDriver.sampleData(folder);
    Files.copy(Path.of(System.getProperty("trevalo.langpack")), folder.resolve("LangPack.rsr"),
        StandardCopyOption.REPLACE_EXISTING);
    Files.createDirectories(folder.resolve("VXMaps"));
    // The running version: no first run.
    HostDriver.writeSettings(folder, "programver=1.0\r\n");
    Path offered = Path.of(System.getProperty("trevalo.offeredmap"));
    long size = Files.size(offered);
    int[] cataloguePort = {0}, blockPort = {0};
    Process catalogue = catalogueServer(folder, size, cataloguePort);
    Process blocks = blockServer(folder, offered, size, blockPort);
    try {
      Probe.downloadPorts(cataloguePort[0], blockPort[0]);
      HostDriver.deviceData(W, H, folder);
      List<int[]> frames = HostDriver.receiveFrames(W, H);
      // The question comes during start-up: the finger is ready before it.
      String[] failure = {null};
      Thread user = new Thread(() -> {
        try {
          failure[0] = walk(frames, folder, offered);
          if (failure[0] != null && last(frames) != null)
            HostDriver.savePicture(last(frames), W, H, "host_downloads_failed");
        } catch (Exception e) {
          failure[0] = e.toString();
        }
        Trevalo.OnNativeSystemMessage(HostDriver.SHUTDOWN, 0, 0, 0, 0, 0, 0, 0, 0);
      });
      user.setDaemon(true);
      user.start();
      HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
      Trevalo.OnNativeMainLoop();
      user.join();
      Path log = folder.resolve("log").resolve("errors.txt");
      HostDriver.check(failure[0] == null, failure[0] + (Files.exists(log) ? "; the trace: " + Files.readString(log) : ""));
      // One connection, asked from the start in blocks of 32767 bytes.
      List<String> requests = Files.readAllLines(folder.resolve("requests.log"));
      HostDriver.check(requests.size() == 1 && requests.get(0).endsWith(" 32767 0"), "the block requests: " + requests);
    } finally {
      for (Process p : List.of(catalogue, blocks)) {
        p.destroy();
        p.waitFor();
      }
    }
  }

  // What the user does while the engine runs; the failure, or null.
  static String walk(List<int[]> frames, Path folder, Path offered) throws Exception {
    if (!HostDriver.waitFor(() -> showsBox(last(frames)))) return "no question to download maps";
    HostDriver.savePicture(last(frames), W, H, "host_downloads_question");
    tap(YES_X, BOX_Y);
    if (!HostDriver.waitFor(() -> showsOffer(last(frames)))) return "no offer of the catalogue's map";
    HostDriver.savePicture(last(frames), W, H, "host_downloads_offer");
    // The first touch selects the row, the second ticks it.
    for (int touch = 0; touch < 2; ++touch) {
      int seen = frames.size();
      tap(ROW_X, ROW_Y);
      if (!HostDriver.waitFor(() -> frames.size() > seen && showsOffer(last(frames))))
        return "the offer not drawn again after touch " + touch;
    }
    Thread.sleep(200);
    HostDriver.savePicture(last(frames), W, H, "host_downloads_ticked");
    tap(NEXT_X, BAR_Y);
    if (!HostDriver.waitFor(() -> showsStatus(last(frames)))) return "no status dialog";

    // Halfway the server holds: the dialog's next refresh shows the
    // progress the download has made.
    Path held = folder.resolve("go.held");
    if (!HostDriver.waitFor(() -> Files.exists(held))) return "the server never reached its hold point";
    long sent = Long.parseLong(Files.readString(held).trim()), size = Files.size(offered);
    int progress = (int) ((double) sent / (double) size * 100.0);
    if (!HostDriver.waitFor(() -> Probe.downloadProgress(NAME) == progress))
      return "the download's progress is not " + progress + ": " + Probe.downloadProgress(NAME);
    int refreshed = frames.size();
    if (!HostDriver.waitFor(() -> frames.size() > refreshed && showsStatus(last(frames))))
      return "the status dialog not refreshed at " + progress + " %";
    int[] halfway = last(frames);
    HostDriver.savePicture(halfway, W, H, "host_downloads_progress");
    Path installed = folder.resolve("VXMaps").resolve("monaco.vxmap");
    if (Files.exists(installed)) return "a map installed before the download ended";

    Files.createFile(folder.resolve("go"));
    if (!HostDriver.waitFor(() -> Files.exists(installed) && Probe.downloadProgress(NAME) == 100))
      return "the map not installed; progress " + Probe.downloadProgress(NAME);
    if (!Arrays.equals(Files.readAllBytes(installed), Files.readAllBytes(offered)))
      return "the installed map is not the served file";
    if (!HostDriver.waitFor(() -> showsStatus(last(frames))
        && !Arrays.equals(region(last(frames), PROGRESS), region(halfway, PROGRESS))))
      return "the status dialog never showed the end";
    HostDriver.savePicture(last(frames), W, H, "host_downloads_done");

    tap(BACK_X, BAR_Y);
    if (!HostDriver.waitFor(() -> !showsBar(last(frames)) && mapShown(last(frames))))
      return "no frame of the new map after the status dialog";
    Thread.sleep(200);
    HostDriver.savePicture(last(frames), W, H, "host_downloads_monaco");
    return null;
  }

  // The map's areas and roads over a twentieth of the frame at least, not
  // the bare background of a view without maps.
  static boolean mapShown(int[] f) {
    int drawn = 0;
    for (int p : f) drawn += HostDriver.near(p, HostDriver.VIEW) ? 0 : 1;
    return drawn > f.length / 20;
  }
}
