// A contact request under the JVM, on the Monaco map with the GUI tests'
// language pack (its user pages and message boxes): the paging client's
// exchanges go to the tests' asyncio message server, whose monitoring port
// answers the first exchange with another user's contact request (a
// code-51 record of its own writer). The box comes over the map; the
// finger touches its first button; the permission page comes and the
// finger touches Next; the server's own reader then decodes the
// confirmation the client sends back. The frames are saved as PNG (map
// data © OpenStreetMap contributors, ODbL 1.0).
package trevalo.zolvek.nav;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.List;

final class ContactRequestScenario {
  static final int W = 800, H = 480, MONI = 3;
  // The writer's two-button box fills the screen: its text over the top
  // 70 %, the first button (green) below it on the left half, the second
  // (red) on the right.
  static final int BOX_Y = 420, OK_X = 200, NO_X = 600, OK = 0x3C8C3C, NO = 0x8C3C3C;
  // The permission page: a bar 40 high, Back and Next 120 wide at its right.
  static final int BAR_Y = 20, BACK_X = 670, NEXT_X = 790, BAR = 0x3C5C8C;

  static boolean showsBox(int[] f) {
    return f != null && HostDriver.near(f[BOX_Y * W + OK_X], OK) && HostDriver.near(f[BOX_Y * W + NO_X], NO);
  }

  static boolean showsPermission(int[] f) {
    return f != null && HostDriver.near(f[BAR_Y * W + BACK_X], BAR) && HostDriver.near(f[BAR_Y * W + NEXT_X], BAR);
  }

  // Up to about 20 s: the exchanges keep their own time.
  static boolean waitLong(java.util.function.BooleanSupplier done) throws InterruptedException {
    for (int i = 0; i < 10 && !done.getAsBoolean(); ++i) HostDriver.waitFor(done);
    return done.getAsBoolean();
  }

  // The server on loopback: the monitoring port's first exchange answered
  // with the request, every other one with an empty reply.
  static Path startServer(Path folder, Process[] server) throws Exception {
    return startServer(folder, server, MONI + " [\"request\", {\"reply\": {\"records\": [{\"code\": 51, \"params\": "
        + "[[8, 1, 1], [1, 4, \"ann\"], [30, 4, \"Ann\"], [29, 1, 501], [6, 1, 3]]}]}}]\n");
  }

  // The same with another script line played first.
  static Path startServer(Path folder, Process[] server, String first) throws Exception {
    StringBuilder scripts = new StringBuilder(first);
    for (int i = 0; i < 7; ++i) scripts.append(i).append(" [\"request\", {\"reply\": {}}]\n");
    Path scriptFile = folder.resolve("mess_scripts.txt");
    Files.writeString(scriptFile, scripts.toString());
    String tests = System.getProperty("trevalo.tests"), python = System.getProperty("trevalo.python");
    server[0] = new ProcessBuilder(python, tests + "/online/support/mess_server.py", scriptFile.toString(), "7")
        .redirectErrorStream(true).start();
    BufferedReader lines =
        new BufferedReader(new InputStreamReader(server[0].getInputStream(), StandardCharsets.UTF_8));
    String[] head = lines.readLine().trim().split(" ");
    HostDriver.check(head[0].equals("PORTS"), "the server's ports: " + String.join(" ", head));
    int[] ports = new int[7];
    for (int i = 0; i < 7; ++i) ports[i] = Integer.parseInt(head[1 + i]);
    Probe.messPorts(ports);
    return Path.of(scriptFile + ".seen");
  }

  static String seen(Path file) {
    try {
      return Files.exists(file) ? Files.readString(file) : "";
    } catch (java.io.IOException e) {
      return "";
    }
  }

  static void run() throws Exception {
    Path folder = HostDriver.monacoFolder();
    Files.copy(Path.of(System.getProperty("trevalo.langpack")), folder.resolve("LangPack.rsr"),
        StandardCopyOption.REPLACE_EXISTING);
    // The running version (no first run), receiving from the servers.
    HostDriver.writeSettings(folder, "programver=1.0\r\nsubset_receive_upd=1\r\n");
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    Process[] server = {null};
    Path seen = startServer(folder, server);
    try {
      HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
      String failure = HostDriver.walkDuringMainLoop(frames, W, H, "host_contact_request_failed", () -> walk(frames, seen));
      Path log = folder.resolve("log").resolve("errors.txt");
      HostDriver.check(failure == null, failure + (Files.exists(log) ? "; the trace: " + Files.readString(log) : ""));
    } finally {
      server[0].destroy();
      server[0].waitFor();
    }
  }

  // What the user does while the main loop runs; the failure, or null.
  static String walk(List<int[]> frames, Path seen) throws Exception {
    if (!waitLong(() -> showsBox(HostDriver.lastFrame(frames)))) return "no box for the contact request; the server saw: " + seen(seen);
    Thread.sleep(200);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_contact_request_box");
    HostDriver.fingerTap(OK_X, BOX_Y);
    if (!waitLong(() -> showsPermission(HostDriver.lastFrame(frames)))) return "no permission page after OK";
    Thread.sleep(200);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_contact_request_permission");
    HostDriver.fingerTap(NEXT_X, BAR_Y);
    if (!waitLong(() -> !showsPermission(HostDriver.lastFrame(frames)))) return "Next left the permission page";
    Thread.sleep(200);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_contact_request_done");
    // The user's own nickname is empty: none was ever typed.
    String confirm = "rec code=51 n=6 8:1:2 1:4:\"ann\" 6:1:3 30:4:\"\" 29:1:501 66:1:1";
    String add = "rec code=51 n=5 8:1:3 1:4:\"ann\" 30:4:\"Ann\" 6:1:3 29:1:501";
    if (!waitLong(() -> seen(seen).contains(confirm) && seen(seen).contains(add)))
      return "the server decoded no confirmation: " + seen(seen);
    return null;
  }
}
