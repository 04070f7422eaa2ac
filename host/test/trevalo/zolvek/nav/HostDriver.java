// Drives the engine as the activity does: a main (engine) thread, a paint
// thread and a command thread. One scenario per JVM, named by the argument.
package trevalo.zolvek.nav;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

public class HostDriver {
  static final int PHONELINESTATE = 1408, SHUTDOWN = 1426, MOUSE_MOVE = 290, REDRAW = 1137;
  static final int MOUSE_DOWN = 288, MOUSE_UP = 289, JAVA_TIMER = 513;
  static final int ADD_USER = 1430, DEVICE_TOKEN = 1431, OBTAIN_DATA = 1520, OBTAIN_STRING = 1521;

  static void check(boolean ok, String what) {
    if (!ok) throw new AssertionError(what);
  }

  // A fresh data folder, removed when the JVM ends: the engine writes its log
  // and settings there.
  static Path freshFolder() {
    try {
      Path folder = Files.createTempDirectory("trevalo");
      Runtime.getRuntime().addShutdownHook(new Thread(() -> removeTree(folder)));
      return folder;
    } catch (IOException e) {
      throw new UncheckedIOException(e);
    }
  }

  static void removeTree(Path folder) {
    try (Stream<Path> paths = Files.walk(folder)) {
      paths.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
    } catch (IOException e) {
      // already gone
    }
  }

  // The sample data start-up needs (resource pack, language pack, fonts,
  // from our writers), copied into the data folder when the build gives it.
  static void sampleData(Path folder) {
    String data = System.getProperty("trevalo.data");
    if (data == null || !Files.isDirectory(folder)) return;
    for (String name : List.of("Resources.rsr", "LangPack.rsr", "system.vxf")) {
      try {
        Files.copy(Path.of(data, name), folder.resolve(name));
      } catch (IOException e) {
        throw new UncheckedIOException(e);
      }
    }
  }

  // A fresh data folder with the sample data and the map the property names
  // in "VXMaps" under the name given.
  static Path mapFolder(String property, String name) throws IOException {
    Path folder = freshFolder();
    sampleData(folder);
    Files.createDirectories(folder.resolve("VXMaps"));
    Files.copy(Path.of(System.getProperty(property)), folder.resolve("VXMaps").resolve(name));
    return folder;
  }

  // The Monaco map in its drawing form.
  static Path monacoFolder() throws IOException { return mapFolder("trevalo.map", "monaco.vxmap"); }

  // Monaco's road-graph map alone: its roads are the OpenGL frame's.
  static Path roadsFolder() throws IOException { return mapFolder("trevalo.roadsmap", "monaco_roads.vxmap"); }

  // The test language pack and a "HotKeys.dat" binding each key (hex code)
  // to its command, given as pairs: key, command, key, command...
  static void hotKeys(Path folder, String... bindings) throws IOException {
    Files.copy(Path.of(System.getProperty("trevalo.langpack")), folder.resolve("LangPack.rsr"),
        StandardCopyOption.REPLACE_EXISTING);
    StringBuilder text = new StringBuilder("1|HotKeys|65001\n");
    for (int i = 0; i + 1 < bindings.length; i += 2)
      text.append(bindings[i]).append(" \"\" \"\" \"").append(bindings[i + 1]).append("\"\n");
    Files.write(folder.resolve("HotKeys.dat"), text.toString().getBytes(StandardCharsets.UTF_8));
  }

  // Starts the engine; the camera of the navigation view it must open on
  // (the view kind, the scale, the centre's latitude and longitude).
  static double[] initOnNavigationView() {
    check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    double[] camera = Probe.camera();
    check(camera[0] == 1.0, "a navigation view");
    return camera;
  }

  static void deviceData(int width, int height, Path folder) {
    if (!Files.exists(folder.resolve("system.vxf"))) sampleData(folder);
    check(Trevalo.OnSetDeviceData2(width, height, 5.0, -1, -1, -1, "id", folder.toString(), "1.0",
        width, height) == 1, "device data");
  }

  static void deviceData(int width, int height) {
    deviceData(width, height, freshFolder());
  }

  static void paint() throws Exception {
    deviceData(480, 800);
    Probe.quietStart();
    check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    check(Trevalo.OnNativeInitializeOnly() == 1, "second init");
    int[] pixels = new int[480 * 800];
    int[] result = new int[1];
    Thread painter = new Thread(() -> {
      Trevalo.WaitNativePaint();
      result[0] = Trevalo.OnNativePaint(pixels, 800, 480);
    });
    painter.start();
    Probe.setFrame(480 * 800, 0x123456);
    painter.join();
    check(result[0] == 31458080, "packed size " + result[0]);
    check(pixels[0] == 0x123456 && pixels[480 * 800 - 1] == 0x123456, "pixels copied");
    Probe.setFrame(480 * 800, 7);
    check(Trevalo.OnNativePaint(null, -1, -1) == 31458080, "probe");
    check(Trevalo.OnNativePaint(null, -1, -1) == 31458080, "probe keeps the frame pending");
    check(Trevalo.OnNativePaint(new int[640 * 480], 640, 480) == 0, "mismatch returns 0");
    Trevalo.OnNativeProcess();  // handles the SCREEN_SIZE the mismatch posted
    Probe.setFrame(640 * 480, 9);
    check(Trevalo.OnNativePaint(null, -1, -1) == ((640 << 16) | 480), "resized");
  }

  // A daemon thread that adds every command the engine sends to the list.
  static void listenForCommands(List<String> commands) {
    Thread listener = new Thread(() -> {
      for (;;) {
        Trevalo.WaitCommand();
        String command = Trevalo.OnGetCommand();
        if (command != null) commands.add(command);
      }
    });
    listener.setDaemon(true);
    listener.start();
  }

  static void commands() throws Exception {
    deviceData(480, 800);
    List<String> got = new ArrayList<>();
    for (int i = 1; i <= 17; ++i) Probe.addCommand("Volume " + i);
    Thread reader = new Thread(() -> {
      for (;;) {
        Trevalo.WaitCommand();
        String command = Trevalo.OnGetCommand();
        if (command == null) return;
        got.add(command);
      }
    });
    reader.start();
    while (reader.isAlive() && got.size() < 16) Thread.sleep(5);
    Probe.addCommand("x".repeat(300));
    while (got.size() < 17) Thread.sleep(5);
    Trevalo.ReleaseCommand();
    reader.join();
    for (int i = 0; i < 16; ++i) check(got.get(i).equals("Volume " + (i + 1)), got.get(i));
    check(got.get(16).equals("x".repeat(259)), "cut at 259");
  }

  static Thread poster(int thread, int count, boolean withFixes) {
    return new Thread(() -> {
      for (int i = 0; i <= count; ++i) {
        Trevalo.OnNativeSystemMessage(PHONELINESTATE, thread * 100000 + i, 0, 0, 0, 0, 0, 0, 0);
        Trevalo.OnNativeSystemMessage(MOUSE_MOVE, i, i, 0, 0, 0, 0, 0, 0);
        if (withFixes) Trevalo.OnNativeGPS(thread * 100000 + i, 30.0, 0, 10, 0, 2, 0, 0, 100, 0);
      }
    });
  }

  static void order() throws Exception {
    deviceData(480, 800);
    Trevalo.OnNativeInitializeOnly();
    Probe.install();
    Thread a = poster(1, 2000, true), b = poster(2, 2000, false);
    a.start();
    b.start();
    while (a.isAlive() || b.isAlive()) Trevalo.OnNativeProcess();
    Trevalo.OnNativeProcess();
    check(Probe.fixesInOrder(1, 2000) == 1, "fixes in order");
    check(Probe.phoneStatesInOrder(1, 2000) == 1 && Probe.phoneStatesInOrder(2, 2000) == 1,
        "messages in order");
  }

  static void stress() throws Exception {
    deviceData(480, 800);
    Trevalo.OnNativeInitializeOnly();
    Probe.install();
    Thread painter = new Thread(() -> {
      int[] pixels = new int[480 * 800];
      for (int i = 0; i < 200; ++i) {
        Trevalo.WaitNativePaint();
        Trevalo.OnNativePaint(pixels, 480, 800);
      }
    });
    painter.setDaemon(true);
    painter.start();
    List<Thread> posters = new ArrayList<>();
    for (int t = 1; t <= 4; ++t) posters.add(poster(t, 3000, t % 2 == 0));
    Thread stopper = new Thread(() -> {
      try {
        for (Thread t : posters) t.join();
      } catch (InterruptedException e) {
        return;
      }
      Trevalo.OnNativeSystemMessage(SHUTDOWN, 0, 0, 0, 0, 0, 0, 0, 0);
    });
    for (Thread t : posters) t.start();
    stopper.start();
    Trevalo.OnNativeMainLoop();  // bounded: ends with the SHUTDOWN after the posters
    stopper.join();
    Trevalo.ReleaseNativePaint();
    check(Probe.fixesInOrder(2, -1) == 1 && Probe.fixesInOrder(4, -1) == 1,
        "fixes in order");
  }

  // The bundled sample drive from a GPS thread of the host, one fix per
  // second of GPS time, while the engine thread runs: every fix reaches the
  // location store, and the car stands at the last one.
  static void gpsReplay() throws Exception {
    deviceData(480, 800);
    Trevalo.OnNativeInitializeOnly();
    Probe.install();
    List<double[]> drive = new ArrayList<>();
    List<String> lines = Files.readAllLines(Path.of(System.getProperty("trevalo.track")));
    for (String line : lines.subList(1, lines.size())) {
      String[] f = line.split(",");
      drive.add(new double[] {Double.parseDouble(f[0]), Double.parseDouble(f[1]),
          Double.parseDouble(f[2]), Double.parseDouble(f[3])});
    }
    Thread gps = new Thread(() -> {
      for (int k = 0; k < drive.size(); ++k) {
        double[] fix = drive.get(k);
        Trevalo.OnNativeGPS(fix[0], fix[1], fix[2], fix[3] / 3.6, 1000 * (k + 1), 2, 0, 0, 150, 0x10);
      }
    });
    gps.start();
    while (gps.isAlive()) Trevalo.OnNativeProcess();
    check(Probe.locationFixes() == drive.size(), "every fix accepted: " + Probe.locationFixes());
    double[] car = Probe.location();
    double[] last = drive.get(drive.size() - 1);
    double metres = Math.hypot((car[1] - last[0]) * 111111.1,
        (car[2] - last[1]) * 111111.1 * Math.cos(Math.toRadians(last[0])));
    check(car[0] == 1.0 && metres < 5.0, "car at the last fix: " + metres + " m");
  }

  // The settings file as the engine wrote it: 16-bit little-endian text.
  static String settingsText(Path folder) throws IOException {
    return new String(Files.readAllBytes(folder.resolve("settings.ini")), StandardCharsets.UTF_16LE);
  }

  static void writeSettings(Path folder, String text) throws IOException {
    Files.write(folder.resolve("settings.ini"), (text + "\0").getBytes(StandardCharsets.UTF_16LE));
  }

  static boolean logMentions(Path folder, String text) throws IOException {
    try (Stream<Path> files = Files.walk(folder.resolve("log"))) {
      for (Path file : (Iterable<Path>) files.filter(Files::isRegularFile)::iterator) {
        if (new String(Files.readAllBytes(file), StandardCharsets.ISO_8859_1).contains(text)) return true;
      }
    }
    return false;
  }

  // The stored value of a setting, "" when the file has none.
  static String settingValue(String text, String key) {
    Matcher m = Pattern.compile("(?m)^" + key + "=([^\r\n]*)").matcher(text);
    return m.find() ? m.group(1) : "";
  }

  // The password is stored protected: no plain text in the file, and a
  // reader of the setting gets it back.
  static void checkProtected(Path folder, String password) throws IOException {
    String text = settingsText(folder);
    String stored = settingValue(text, "subset_password");
    check(stored.startsWith("enc1:") && !text.contains(password), "password protected: " + text);
    check(Probe.unprotect(stored).equals(password), "password read back");
    check(Files.getPosixFilePermissions(folder.resolve("secret.key"))
        .equals(PosixFilePermissions.fromString("rw-------")), "key file owner-only");
  }

  // The host's login and password fill empty settings and never replace
  // what the user stored.
  static void settings() throws Exception {
    Path fresh = freshFolder();
    deviceData(480, 800, fresh);
    check(Files.isDirectory(fresh.resolve("log")), "log folder under the data folder");
    check(Trevalo.OnSetExParams("first", "user", "s3cret") == 1, "written");
    String text = settingsText(fresh);
    check(text.contains("subset_login=user\r\n"), "login stored: " + text);
    checkProtected(fresh, "s3cret");
    check(!text.contains("first"), "first string unused");
    check(Trevalo.OnSetExParams("", "", "other") == 1, "nothing replaced");
    check(settingsText(fresh).equals(text), "protected password kept: " + settingsText(fresh));

    Path kept = freshFolder();
    writeSettings(kept, "subset_login=old\r\nsubset_password=\r\nsubset_volume=7\r\n");
    deviceData(480, 800, kept);
    check(Trevalo.OnSetExParams("", "new", "s3cret") == 1, "written over a stored login");
    text = settingsText(kept);
    check(text.contains("subset_login=old\r\n") && !text.contains("new"), "stored login kept: " + text);
    checkProtected(kept, "s3cret");
    check(text.contains("subset_volume=7\r\n"), "other settings kept: " + text);
    check(Trevalo.OnSetExParams("", "", "") == 1, "nothing to store");

    Path plain = freshFolder();
    writeSettings(plain, "subset_password=plainold\r\n");
    deviceData(480, 800, plain);
    check(Trevalo.OnSetExParams("", "user", "s3cret") == 1, "plain password kept");
    text = settingsText(plain);
    check(text.contains("subset_password=plainold\r\n") && !text.contains("s3cret"), "plain kept: " + text);
    check(Probe.unprotect("plainold").equals("plainold"), "plain value read unchanged");

    // No key to be had (a folder holds the key file's name): the login is
    // stored, the password is not, and the failure is reported.
    Path noKey = freshFolder();
    Files.createDirectory(noKey.resolve("secret.key"));
    writeSettings(noKey, "subset_volume=7\r\n");
    deviceData(480, 800, noKey);
    check(Trevalo.OnSetExParams("", "user", "s3cret") == 0, "no key reported");
    text = settingsText(noKey);
    check(text.contains("subset_login=user\r\n") && !text.contains("subset_password")
        && !text.contains("s3cret"), "password left out: " + text);
    for (Path folder : List.of(fresh, kept, plain, noKey)) {
      check(!logMentions(folder, "s3cret"), "password not logged");
    }
  }

  // A settings file that cannot be written (its data folder is a plain file)
  // reports the failure.
  static void settingsUnwritable() throws Exception {
    Path notAFolder = Files.createFile(freshFolder().resolve("plain"));
    deviceData(480, 800, notAFolder);
    check(Trevalo.OnSetExParams("", "user", "") == 0, "failure reported");
  }

  // The desktop window library's stand-in for an Android surface: it takes
  // the window's size from these two methods.
  static class HostSurface {
    final int width, height;
    HostSurface(int width, int height) { this.width = width; this.height = height; }
    int getWidth() { return width; }
    int getHeight() { return height; }
  }

  // The shell finds the window library the build names and holds, replaces
  // and drops its windows.
  static void nativeWindow() {
    deviceData(480, 800);
    check(Trevalo.IsNativeWindowAlive() == 0, "no window before the host gives one");
    Trevalo.OnSetNativeWindow(new HostSurface(480, 800));
    check(Trevalo.IsNativeWindowAlive() == 1, "window held");
    Trevalo.OnSetNativeWindow(new HostSurface(800, 480));
    check(Trevalo.IsNativeWindowAlive() == 1, "window replaced");
    Trevalo.OnSetNativeWindow(null);
    check(Trevalo.IsNativeWindowAlive() == 0, "window dropped");
    Trevalo.OnSetNativeWindow(new HostSurface(480, 800) {
      @Override int getWidth() { throw new IllegalStateException("surface gone"); }
    });
    check(Trevalo.IsNativeWindowAlive() == 0, "no window from a surface that throws");
  }

  // The exchange with other applications on a 64-bit host: the byte forms
  // reach the engine thread as the address forms would, and the address
  // forms, whose ints cannot hold an address here, are refused.
  static void hostBlocks() {
    deviceData(480, 800);
    check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    Probe.recordBlocks();
    Trevalo.OnHandleObtainedData(4, 0x1234);
    Trevalo.OnNativeSystemMessage(DEVICE_TOKEN, 0, 0, 0x1234, 4, 0, 0, 0, 0);
    Trevalo.OnHandleObtainedDataBytes(new byte[] {1, 2, (byte) 0xFF});
    Trevalo.OnNativeSystemMessageBytes(ADD_USER, 7, 8, 0, 0, 0, 0, 0, 0,
        new byte[] {(byte) 0xC8, (byte) 0xE2});
    Trevalo.OnNativeSystemMessageBytes(DEVICE_TOKEN, 5, 6, 0, 0, 0, 0, 0, 0, new byte[] {9, 0, 9});
    Trevalo.OnNativeSystemMessageBytes(OBTAIN_STRING, 0, 0, 0, 0, 0, 0, 0, 0,
        "vi\u0416".getBytes(StandardCharsets.UTF_16LE));
    Trevalo.OnNativeSystemMessageBytes(OBTAIN_DATA, 0, 0, 3, 4, 0, 0, 0, 0, new byte[] {42});
    Trevalo.OnNativeProcess();
    String want = OBTAIN_DATA + " 0 0 0102ff\n"
        + ADD_USER + " 7 8 c8e200\n"
        + DEVICE_TOKEN + " 5 6 090009\n"
        + OBTAIN_STRING + " 0 0 7600690016040000\n"
        + OBTAIN_DATA + " 3 4 2a\n";
    check(Probe.blocks().equals(want), "blocks seen:\n" + Probe.blocks());
  }

  // The splash and view backgrounds as host pixels (0x00RRGGBB): the
  // splash's is black, the sample data having no splash pictures; the view's
  // is the sample pack's day background 0xF2EFE9 (read as 0x00BBGGRR) in
  // 5-5-5 pixels, where no map is.
  static final int SPLASH = 0x000000, VIEW = 0xE8E8F0;

  // The newest frame the host received; null before the first.
  static int[] lastFrame(List<int[]> frames) {
    synchronized (frames) {
      return frames.isEmpty() ? null : frames.get(frames.size() - 1);
    }
  }

  // A finger's tap, apart from the touch before.
  static void fingerTap(int x, int y) throws InterruptedException {
    Thread.sleep(300);
    touch(288, x, y);
    // Held as a finger holds it: a release within a few milliseconds of its
    // press is no click for the lists.
    Thread.sleep(100);
    touch(289, x, y);
  }

  // Runs the main loop while a user thread walks the screens, then shuts
  // down; the walk's failure (its last frame saved under the name), or null.
  static String walkDuringMainLoop(List<int[]> frames, int w, int h, String failedPicture,
                                   java.util.concurrent.Callable<String> walk) throws InterruptedException {
    String[] failure = {null};
    Thread user = new Thread(() -> {
      try {
        failure[0] = walk.call();
        if (failure[0] != null && lastFrame(frames) != null) savePicture(lastFrame(frames), w, h, failedPicture);
      } catch (Exception e) {
        failure[0] = e.toString();
      }
      Trevalo.OnNativeSystemMessage(1426, 0, 0, 0, 0, 0, 0, 0, 0);
    });
    user.start();
    Trevalo.OnNativeMainLoop();
    user.join();
    return failure[0];
  }

  // Up to 20 s: on a loaded machine a frame or a page can take seconds.
  static boolean waitFor(java.util.function.BooleanSupplier done) throws InterruptedException {
    for (int i = 0; i < 4000 && !done.getAsBoolean(); ++i) Thread.sleep(5);
    return done.getAsBoolean();
  }

  // The frames the host receives during start-up: splash frames first, then
  // the view's; "InitFinished" arrives once.
  static void startupFrames() throws Exception {
    deviceData(480, 800);
    Probe.pacedStart();
    List<Integer> frames = java.util.Collections.synchronizedList(new ArrayList<>());
    List<String> commands = java.util.Collections.synchronizedList(new ArrayList<>());
    Thread painter = new Thread(() -> {
      int[] pixels = new int[480 * 800];
      for (;;) {
        Trevalo.WaitNativePaint();
        if (Trevalo.OnNativePaint(pixels, 480, 800) != 0) frames.add(pixels[0] & 0xFFFFFF);
      }
    });
    painter.setDaemon(true);
    painter.start();
    listenForCommands(commands);
    check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    check(waitFor(() -> !frames.isEmpty() && frames.get(frames.size() - 1) == VIEW), "view frame: " + frames);
    check(waitFor(() -> commands.contains("InitFinished")), "InitFinished: " + commands);
    Thread.sleep(50);
    synchronized (frames) {
      check(frames.get(0) == SPLASH, "first frame a splash frame: " + frames);
      int firstView = frames.indexOf(VIEW);
      for (int i = 0; i < frames.size(); ++i) {
        check(frames.get(i) == (i < firstView ? SPLASH : VIEW), "splash frames, then the view's: " + frames);
      }
    }
    check(commands.stream().filter("InitFinished"::equals).count() == 1, "InitFinished once: " + commands);
  }

  // The work space finds no data, so start-up fails; the shutdown that
  // follows leaves the user's files exactly as they were.
  static void failedStartupFiles() throws Exception {
    Path folder = freshFolder();
    writeSettings(folder, "subset_login=me\r\nsubset_volume=7\r\n");
    Files.write(folder.resolve("routes.dat"), new byte[] {1, 2, 3, 0, (byte) 0xFF});
    byte[] settings = Files.readAllBytes(folder.resolve("settings.ini"));
    byte[] routes = Files.readAllBytes(folder.resolve("routes.dat"));
    check(Trevalo.OnSetDeviceData2(480, 800, 5.0, -1, -1, -1, "id", folder.toString(), "1.0", 480, 800) == 1,
        "device data");
    check(Trevalo.OnNativeInitialize() == 0, "start-up fails without data");
    check(java.util.Arrays.equals(Files.readAllBytes(folder.resolve("settings.ini")), settings), "settings.ini kept");
    check(java.util.Arrays.equals(Files.readAllBytes(folder.resolve("routes.dat")), routes), "routes.dat kept");
    check(logMentions(folder, "Cannot initialize work space"), "the work space line");
  }

  // The user's walk on a thread of its own while the main loop runs, then
  // the shutdown; the walk's failure, or null.
  static String walkDuringMainLoop(java.util.concurrent.Callable<String> walk) throws InterruptedException {
    String[] failure = {null};
    Thread user = new Thread(() -> {
      try {
        failure[0] = walk.call();
      } catch (Exception e) {
        failure[0] = e.toString();
      }
      Trevalo.OnNativeSystemMessage(SHUTDOWN, 0, 0, 0, 0, 0, 0, 0, 0);
    });
    user.start();
    Trevalo.OnNativeMainLoop();
    user.join();
    return failure[0];
  }

  static void touch(int code, int x, int y) {
    Trevalo.OnNativeSystemMessage(code, x, y, 0, 0, 0, 0, 0, 0);
  }

  // A pan released with speed glides on the engine thread (unfaded it
  // would take most of a second); a touch posted meanwhile on another host
  // thread ends it.
  static void glide() throws Exception {
    Probe.install();
    Probe.glideStart();
    deviceData(480, 800);
    check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    touch(MOUSE_DOWN, 240, 400);
    Trevalo.OnNativeProcess();
    Thread.sleep(50);
    touch(MOUSE_MOVE, 240, 500);
    Trevalo.OnNativeProcess();
    Thread toucher = new Thread(() -> {
      try {
        Thread.sleep(100);
      } catch (InterruptedException e) {
        return;
      }
      touch(MOUSE_DOWN, 100, 100);
    });
    toucher.start();
    touch(MOUSE_UP, 240, 500);
    Trevalo.OnNativeProcess();
    toucher.join();
    int[] g = Probe.glide();
    check(g[0] > 2, "glided: " + g[0] + " frames");
    check(g[1] == 1, "ended by the touch, not faded out");
    check(g[2] < 600, "ended early: " + g[2] + " ms");
  }

  // The frames the host has received, each a copy.
  static List<int[]> receiveFrames(int width, int height) {
    List<int[]> frames = java.util.Collections.synchronizedList(new ArrayList<>());
    Thread painter = new Thread(() -> {
      for (;;) {
        Trevalo.WaitNativePaint();
        int[] pixels = new int[width * height];
        if (Trevalo.OnNativePaint(pixels, width, height) != 0) frames.add(pixels);
      }
    });
    painter.setDaemon(true);
    painter.start();
    return frames;
  }

  // The frame received after the first `seen`, waiting for it.
  static int[] frameAfter(List<int[]> frames, int seen) throws InterruptedException {
    check(waitFor(() -> frames.size() > seen), "a frame after " + seen);
    return frames.get(frames.size() - 1);
  }

  static void pngChunk(java.io.DataOutputStream out, String type, byte[] data) throws IOException {
    byte[] tag = type.getBytes(StandardCharsets.US_ASCII);
    java.util.zip.CRC32 crc = new java.util.zip.CRC32();
    crc.update(tag);
    crc.update(data);
    out.writeInt(data.length);
    out.write(tag);
    out.write(data);
    out.writeInt((int) crc.getValue());
  }

  // An 8-bit RGB PNG of 0xRRGGBB pixels under the test temporary folder,
  // with the map data's attribution beside it.
  static void savePicture(int[] pixels, int width, int height, String name) throws IOException {
    String base = System.getenv("VX_TEST_TMP");
    Path folder = Path.of(base != null ? base : System.getProperty("java.io.tmpdir"), "pictures");
    Files.createDirectories(folder);
    java.io.ByteArrayOutputStream rows = new java.io.ByteArrayOutputStream();
    try (java.util.zip.DeflaterOutputStream z = new java.util.zip.DeflaterOutputStream(rows)) {
      byte[] row = new byte[1 + 3 * width];  // filter byte 0, then the row's pixels
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          int p = pixels[y * width + x];
          row[1 + 3 * x] = (byte) (p >> 16);
          row[2 + 3 * x] = (byte) (p >> 8);
          row[3 + 3 * x] = (byte) p;
        }
        z.write(row);
      }
    }
    java.io.ByteArrayOutputStream header = new java.io.ByteArrayOutputStream();
    java.io.DataOutputStream h = new java.io.DataOutputStream(header);
    h.writeInt(width);
    h.writeInt(height);
    h.write(new byte[] {8, 2, 0, 0, 0});
    try (java.io.DataOutputStream out = new java.io.DataOutputStream(
             Files.newOutputStream(folder.resolve(name + ".png")))) {
      out.write(new byte[] {(byte) 0x89, 'P', 'N', 'G', 13, 10, 26, 10});
      pngChunk(out, "IHDR", header.toByteArray());
      pngChunk(out, "IDAT", rows.toByteArray());
      pngChunk(out, "IEND", new byte[0]);
    }
    Files.writeString(folder.resolve(name + ".txt"), "Data (c) OpenStreetMap contributors, ODbL 1.0\n");
  }

  static int colours(int[] pixels, int atMost) {
    java.util.Set<Integer> seen = new java.util.HashSet<>();
    for (int i = 0; i < pixels.length && seen.size() < atMost; i += 7) seen.add(pixels[i] & 0xFFFFFF);
    return seen.size();
  }

  static boolean hasFrame(int[] frames, int level, int valid) {
    for (int f : frames) if (f == level * 2 + valid) return true;
    return false;
  }

  // The map view's own frames of the Monaco map, handed over: a full frame
  // after start-up (cached), fast frames while a finger drags the map, a
  // full frame once it settles, and a level-0 frame that copies the cached
  // image. Left as PNG for review.
  static void mapFrames() throws Exception {
    Path folder = monacoFolder();
    deviceData(480, 800, folder);
    Probe.install();
    Probe.mapFramesStart();
    List<int[]> frames = receiveFrames(480, 800);
    check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    int[] started = frameAfter(frames, 0);
    int[] levels = Probe.mapFrames();
    check(levels.length > 0 && levels[levels.length - 1] == 3 * 2 + 1, "a cached full frame after start-up: "
        + java.util.Arrays.toString(levels));
    check(colours(started, 4) > 3, "the map shows");
    savePicture(started, 480, 800, "host_map_frames_start_level3");

    int seen = frames.size();
    touch(MOUSE_DOWN, 240, 400);
    Trevalo.OnNativeProcess();
    Thread.sleep(50);
    touch(MOUSE_MOVE, 240, 520);
    Trevalo.OnNativeProcess();
    levels = Probe.mapFrames();
    check(hasFrame(levels, 1, 0), "a fast frame during the drag, the cache invalid: "
        + java.util.Arrays.toString(levels));
    savePicture(frameAfter(frames, seen), 480, 800, "host_map_frames_drag_level1");

    Thread.sleep(300);  // the finger rests, so the release does not glide
    touch(MOUSE_UP, 240, 520);
    Trevalo.OnNativeProcess();
    levels = Probe.mapFrames();
    check(levels.length > 0 && levels[levels.length - 1] == 3 * 2 + 1, "settled on a cached full frame: "
        + java.util.Arrays.toString(levels));
    Thread.sleep(100);
    int[] settled = frames.get(frames.size() - 1);
    seen = frames.size();
    Probe.renderMap(0);
    levels = Probe.mapFrames();
    check(java.util.Arrays.equals(levels, new int[] {1}), "one level-0 frame from the valid cache: "
        + java.util.Arrays.toString(levels));
    int[] copied = frameAfter(frames, seen);
    check(java.util.Arrays.equals(copied, settled), "the level-0 frame is the settled one");
    savePicture(copied, 480, 800, "host_map_frames_after_level0");
  }

  // A message of another application as the host's data: its camera record
  // moves the navigation view over the Monaco map, its hide and show records
  // reach the command stream as "Minimize" and "Maximize".
  static void exchange() throws Exception {
    Path folder = monacoFolder();
    deviceData(480, 800, folder);
    Probe.install();
    List<String> commands = java.util.Collections.synchronizedList(new ArrayList<>());
    listenForCommands(commands);
    check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    // Little-endian records: camera {1, 48, lat, lon, rotation, pitch, scale}, hide {7, 8}, show {6, 8}.
    java.nio.ByteBuffer m = java.nio.ByteBuffer.allocate(64).order(java.nio.ByteOrder.LITTLE_ENDIAN);
    m.putInt(1).putInt(48).putDouble(43.7300).putDouble(7.4200).putDouble(0).putDouble(0).putDouble(5000);
    m.putInt(7).putInt(8).putInt(6).putInt(8);
    Trevalo.OnHandleObtainedDataBytes(m.array());
    for (int i = 0; i < 20; ++i) Trevalo.OnNativeProcess();
    double[] camera = Probe.camera();
    check(camera[0] == 1.0 && camera[1] == 5000.0, "the scale of the record: " + java.util.Arrays.toString(camera));
    check(Math.abs(camera[2] - 43.7300) < 1e-5 && Math.abs(camera[3] - 7.4200) < 1e-5,
        "the centre of the record: " + java.util.Arrays.toString(camera));
    check(waitFor(() -> commands.contains("Maximize")), "Maximize: " + commands);
    synchronized (commands) {
      check(commands.indexOf("Minimize") >= 0 && commands.indexOf("Minimize") < commands.indexOf("Maximize"),
          "Minimize, then Maximize: " + commands);
    }
  }

  // The Monaco drive of the demo through OnNativeGPS with auto-scale on: the
  // camera follows the car, which stays at the follow point (the middle,
  // three quarters down, heading up), and the scale follows the speed: the
  // drive's 30 km/h with no route is MinScale, 1:20000.
  // In software the frames are the host's copies; with OpenGL ES (the host
  // gives a window) they are the window's, the roads those of the road graph.
  static void steering(boolean mesa) throws Exception {
    Path folder = mesa ? roadsFolder() : monacoFolder();
    // The engine's own work space and controller: the fixes reach the view's
    // location store.
    deviceData(480, 800, folder);
    List<int[]> frames = receiveFrames(480, 800);
    if (mesa) Trevalo.OnSetNativeWindow(new HostSurface(480, 800));
    check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    check(Probe.openGl() == (mesa ? 1 : 0), "drawn with OpenGL ES: " + mesa);
    Probe.autoScale(1);
    List<String> lines = Files.readAllLines(Path.of(System.getProperty("trevalo.track")));
    double[] fix = null;
    double worst = 0;
    for (int k = 1; k <= 60; ++k) {
      String[] f = lines.get(k).split(",");
      fix = new double[] {Double.parseDouble(f[0]), Double.parseDouble(f[1]), Double.parseDouble(f[2]),
          Double.parseDouble(f[3])};
      Trevalo.OnNativeGPS(fix[0], fix[1], fix[2], fix[3] / 3.6, 1000 * k, 2, 0, 0, 150, 0x10);
      // The main loop's timer, every 20 ms, as OnNativeMainLoop posts it.
      for (int i = 0; i < 5; ++i) {
        Thread.sleep(20);
        Trevalo.OnNativeSystemMessage(JAVA_TIMER, 0, 0, 0, 0, 0, 0, 0, 0);
        Trevalo.OnNativeProcess();
      }
      double[] car = Probe.carOnScreen();
      if (k > 10) worst = Math.max(worst, Math.max(Math.abs(car[0]), Math.abs(car[1])));
      check(k <= 10 || car[2] == 1.0, "following at fix " + k);
    }
    check(worst <= 3, "the car within 3 pixels of the follow point: " + worst);
    double[] camera = Probe.camera();
    // At 30 km/h without a manoeuvre ahead the fixed type takes MinScale.
    check(camera[1] == 20000, "auto-scaled to 1:20000: 1:" + camera[1]);
    double metres = Math.hypot((camera[2] - fix[0]) * 111111.1,
        (camera[3] - fix[1]) * 111111.1 * Math.cos(Math.toRadians(fix[0])));
    check(metres < 30, "the camera on the car: " + metres + " m from the last fix");
    int[] last = mesa ? Probe.windowFrame(0) : frameAfter(frames, 0);
    check(last.length == 480 * 800, "a frame: " + last.length);
    int red = 0;
    for (int y = 600 - 20; y < 600 + 20; ++y)
      for (int x = 240 - 20; x < 240 + 20; ++x) {
        int p = last[y * 480 + x];
        red += ((p >> 16) & 255) > 150 && ((p >> 8) & 255) < 90 && (p & 255) < 90 ? 1 : 0;
      }
    savePicture(last, 480, 800, mesa ? "host_steering_followed_mesa" : "host_steering_followed");
    check(red > 20, "the car drawn at the follow point: " + red + " red pixels");
  }

  // Metres off a polyline of latitude, longitude pairs and metres along it
  // to the nearest point no nearer the start than `from`, and its length, on
  // a local flat earth.
  static double[] onRoute(double[] route, double lat, double lon, double from) {
    double kx = 111319.5 * Math.cos(Math.toRadians(lat)), ky = 111319.5;
    double best = Double.MAX_VALUE, bestAlong = 0, along = 0;
    for (int i = 2; i + 1 < route.length; i += 2) {
      double ax = (route[i - 1] - lon) * kx, ay = (route[i - 2] - lat) * ky;
      double bx = (route[i + 1] - lon) * kx, by = (route[i] - lat) * ky;
      double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
      double t = l2 > 0 ? Math.max(0, Math.min(1, -(ax * dx + ay * dy) / l2)) : 0;
      double l = Math.sqrt(l2);
      if (along + l < from) {
        along += l;
        continue;
      }
      t = Math.max(t, l > 0 ? Math.min(1, (from - along) / l) : 0);
      double off = Math.hypot(ax + t * dx, ay + t * dy);
      if (off < best) {
        best = off;
        bestAlong = along + t * l;
      }
      along += l;
    }
    return new double[] {best, bestAlong, along};
  }

  // The route simulator drives a route networkx found over the Monaco road
  // graph (the first of the roads map's route file), on a clock running 20
  // times as fast: the car keeps to the route, never going back along it, to
  // its end, where the simulator stops and the view zooms out to twice the
  // scale it flew in at.
  static void simulator() throws Exception {
    // The drawing map shows the town; the route's edges are those of the
    // road-graph map beside it.
    Path folder = monacoFolder();
    Files.copy(Path.of(System.getProperty("trevalo.roadsmap")), folder.resolve("VXMaps").resolve("monaco_roads.vxmap"));
    deviceData(480, 800, folder);
    // The camera keeps the scale it flew in at: auto-scale off (the factory
    // setting scales by the manoeuvres ahead).
    writeSettings(folder, "programver=7.5\r\nautoscale=0\r\n");
    Probe.fileRoute(System.getProperty("trevalo.routes"));
    List<int[]> frames = receiveFrames(480, 800);
    check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    double[] route = Probe.routePoints();
    check(route.length >= 4, "the route's points: " + route.length / 2);
    double length = onRoute(route, route[0], route[1], 0)[2];
    Probe.fastClock(20);
    check(Probe.startSimulator() == 1, "the simulator starts");
    double along = 0;
    int passes = 0, seen = 0;
    for (; passes < 5000 && Probe.simulating() == 1; ++passes) {
      Thread.sleep(10);
      Trevalo.OnNativeSystemMessage(JAVA_TIMER, 0, 0, 0, 0, 0, 0, 0, 0);
      Trevalo.OnNativeProcess();
      double[] car = Probe.location();  // the simulator's own point is the raw fix
      if (Probe.simulating() != 1 || car[4] != 1.0) continue;
      // Matched from where the car was last seen on: a route that passes a
      // place twice cannot send it back.
      double[] fit = onRoute(route, car[5], car[6], along);
      check(fit[0] < 5, "the car " + fit[0] + " m off the route ahead of " + along + " m");
      along = fit[1];
      check(Probe.camera()[1] == 50000, "driven at 1:50000: 1:" + Probe.camera()[1]);
      if (++seen == 20) savePicture(frameAfter(frames, 0), 480, 800, "host_simulator_driving");
    }
    check(Probe.simulating() == 0, "the end of the route reached in " + passes + " passes, at " + along + " m of "
        + length);
    check(seen > 20, "positions while driving: " + seen);
    check(along > length - 30, "driven " + along + " m of " + length);
    for (int i = 0; i < 5; ++i) {
      Thread.sleep(10);
      Trevalo.OnNativeSystemMessage(JAVA_TIMER, 0, 0, 0, 0, 0, 0, 0, 0);
      Trevalo.OnNativeProcess();
    }
    check(Probe.camera()[1] == 100000, "zoomed out to 1:100000: 1:" + Probe.camera()[1]);
  }

  // One start and its shutdown on the given folder, in a JVM of its own;
  // between them, another application's directive text when one is given,
  // and "routes.dat" removed when asked, so that what shutdown writes there
  // can only come from the route points the start read.
  static void startAndShutDown(Path folder, String directive, boolean dropRoutes) throws Exception {
    deviceData(480, 800, folder);
    Probe.quietStart();
    check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    if (!directive.isEmpty()) Trevalo.OnExtCommand(directive);
    if (dropRoutes) Files.delete(folder.resolve("routes.dat"));
    Trevalo.OnNativeSystemMessage(SHUTDOWN, 0, 0, 0, 0, 0, 0, 0, 0);
    Trevalo.OnNativeMainLoop();  // handles the directive, ends with the SHUTDOWN and shuts down
  }

  static void runStart(Path folder) throws Exception { runStart(folder, "", false); }

  static void runStart(Path folder, String directive, boolean dropRoutes) throws Exception {
    List<String> command = new ArrayList<>(List.of(
        Path.of(System.getProperty("java.home"), "bin", "java").toString(), "-Xcheck:jni",
        "-cp", System.getProperty("java.class.path")));
    for (String key : List.of("trevalo.lib", "trevalo.probe", "trevalo.track", "trevalo.data")) {
      command.add("-D" + key + "=" + System.getProperty(key));
    }
    command.addAll(List.of("trevalo.zolvek.nav.HostDriver", "start_and_shut_down", folder.toString(), directive,
        dropRoutes ? "drop_routes" : "keep_routes"));
    Process child = new ProcessBuilder(command).inheritIO().start();
    check(child.waitFor() == 0, "a start and its shutdown");
  }

  // The demo's route points: a finish another application sets with
  // "vxcmd setroute" is in "routes.dat" as the current route after
  // shutdown, and the next start has it back in the view's set.
  static void routePoints() throws Exception {
    Path folder = freshFolder();
    sampleData(folder);
    String routes = "1|router|65001\n#[CURRENT]|0|1\nFinish|43.74000000|7.43000000\n";
    runStart(folder, "vxcmd setroute 1 43.74 7.43", false);
    Path file = folder.resolve("routes.dat");
    check(Files.exists(file) && Files.readString(file).equals(routes), "the finish stored as the current route: "
        + (Files.exists(file) ? Files.readString(file) : "no routes.dat"));
    runStart(folder, "", true);
    check(Files.exists(file) && Files.readString(file).equals(routes), "the finish read back at the next start: "
        + (Files.exists(file) ? Files.readString(file) : "no routes.dat"));
  }

  static int logCount(Path folder, String text) throws IOException {
    int count = 0;
    try (Stream<Path> files = Files.walk(folder.resolve("log"))) {
      for (Path file : (Iterable<Path>) files.filter(Files::isRegularFile)::iterator) {
        String log = new String(Files.readAllBytes(file), StandardCharsets.ISO_8859_1);
        for (int at = log.indexOf(text); at >= 0; at = log.indexOf(text, at + 1)) ++count;
      }
    }
    return count;
  }

  // Two starts on one data folder: the first is a first run and its
  // shutdown stores the running version and the coordinate point; the
  // second reads both back and is no first run.
  static void firstRun() throws Exception {
    Path folder = freshFolder();
    sampleData(folder);
    writeSettings(folder, "COO_point_lat=43738000\r\nCOO_point_lon=7424000\r\n");
    String firstRun = "first run: the factory settings are applied";
    runStart(folder);
    check(logCount(folder, firstRun) == 1, "the first start is a first run");
    String text = settingsText(folder);
    check(settingValue(text, "programver").equals("1.0"), "the running version stored: " + text);
    check(settingValue(text, "COO_point_lat").equals("43738000")
        && settingValue(text, "COO_point_lon").equals("7424000"), "the coordinate point stored: " + text);
    runStart(folder);
    check(logCount(folder, firstRun) == 1, "the second start is no first run");
    text = settingsText(folder);
    check(settingValue(text, "programver").equals("1.0"), "the version kept: " + text);
    check(settingValue(text, "COO_point_lat").equals("43738000"), "the coordinate point read back: " + text);
  }

  static boolean near(int pixel, int rgb) { return near(pixel, rgb, 8); }

  // Whether each channel of the pixel lies within tolerance of the colour's.
  static boolean near(int pixel, int rgb, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
      if (Math.abs(((pixel >> shift) & 0xFF) - ((rgb >> shift) & 0xFF)) > tolerance) return false;
    }
    return true;
  }

  // The controller asks a question while the main loop runs: the box comes
  // over the view (its page the top half of the portrait screen), the host's
  // touch on its first button answers yes, and the loop goes on.
  static void messageBox() throws Exception {
    Path folder = freshFolder();
    sampleData(folder);
    Path pack = folder.resolve("LangPack.rsr");
    Files.copy(Path.of(System.getProperty("trevalo.langpack")), pack, StandardCopyOption.REPLACE_EXISTING);
    deviceData(480, 800, folder);
    List<int[]> frames = receiveFrames(480, 800);
    check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    Probe.askOnText();
    final int yesX = 120, yesY = 400 - 60, noX = 360;
    String[] failure = {null};
    Thread user = new Thread(() -> {
      try {
        boolean shown = waitFor(() -> {
          synchronized (frames) {
            if (frames.isEmpty()) return false;
            int[] last = frames.get(frames.size() - 1);
            return near(last[yesY * 480 + yesX], 0x3C8C3C) && near(last[yesY * 480 + noX], 0x8C3C3C);
          }
        });
        if (!shown) {
          failure[0] = "no frame with the box";
        } else {
          int[] box = frames.get(frames.size() - 1);
          if (!near(box[700 * 480 + 240], VIEW)) failure[0] = "the view below the box";
          savePicture(box, 480, 800, "host_message_box");
          touch(MOUSE_DOWN, yesX, yesY);
          touch(MOUSE_UP, yesX, yesY);
          if (!waitFor(() -> Probe.answer() != -1)) failure[0] = "no answer";
        }
      } catch (Exception e) {
        failure[0] = e.toString();
      }
      Trevalo.OnNativeSystemMessage(SHUTDOWN, 0, 0, 0, 0, 0, 0, 0, 0);
    });
    user.start();
    Trevalo.OnExtCommand(pack.toString());
    Trevalo.OnNativeMainLoop();  // ends with the SHUTDOWN and shuts down
    user.join();
    check(failure[0] == null, String.valueOf(failure[0]));
    check(Probe.answer() == 1, "the stopovers are to be deleted: " + Probe.answer());
  }

  public static void main(String[] args) throws Exception {
    switch (args[0]) {
      case "paint": paint(); break;
      case "commands": commands(); break;
      case "order": order(); break;
      case "stress": stress(); break;
      case "settings": settings(); break;
      case "settings_unwritable": settingsUnwritable(); break;
      case "native_window": nativeWindow(); break;
      case "blocks": hostBlocks(); break;
      case "gps_replay": gpsReplay(); break;
      case "steering": steering(false); break;
      case "steering_mesa": steering(true); break;
      case "simulator": simulator(); break;
      case "guided_panels": GuidedPanelsScenario.run(); break;
      case "navi_roads_mesa": OglRoadsScenario.run(); break;
      case "slow_drive": SlowDriveScenario.run(); break;
      case "map_refusals": MapRefusalsScenario.run(); break;
      case "menu_walk": MenuWalkScenario.run(); break;
      case "hot_keys": HotKeysScenario.run(); break;
      case "backup": BackupScenario.run(); break;
      case "taxi": TaxiScenario.run(); break;
      case "text_events": TextEventsScenario.run(); break;
      case "friends": FriendsScenario.run(); break;
      case "friends_card": FriendsCardScenario.run(); break;
      case "contact_request": ContactRequestScenario.run(); break;
      case "adv_events": AdvEventsScenario.run(); break;
      case "search_page": SearchPageScenario.run(); break;
      case "point_info": PointInfoScenario.run(); break;
      case "address_search": AddressSearchScenario.run(false); break;
      case "address_crossroad": AddressSearchScenario.run(true); break;
      case "bookmarks": BookmarksScenario.run(); break;
      case "downloads": DownloadsScenario.run(); break;
      case "poi_edit": PoiEditScenario.run(); break;
      case "poi_search": PoiSearchScenario.run(); break;
      case "tracks": TracksScenario.run(); break;
      case "atlas": AtlasScenario.run(); break;
      case "startup_frames": startupFrames(); break;
      case "failed_startup_files": failedStartupFiles(); break;
      case "glide": glide(); break;
      case "map_frames": mapFrames(); break;
      case "exchange": exchange(); break;
      case "first_run": firstRun(); break;
      case "message_box": messageBox(); break;
      case "start_and_shut_down":
        startAndShutDown(Path.of(args[1]), args.length > 2 ? args[2] : "",
            args.length > 3 && args[3].equals("drop_routes"));
        break;
      case "route_points": routePoints(); break;
      default: throw new IllegalArgumentException(args[0]);
    }
    System.out.println(args[0] + " passed");
  }
}
