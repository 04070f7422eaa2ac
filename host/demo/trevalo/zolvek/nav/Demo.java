// The desktop demo: plays the activity around the engine. It hands over the
// device data, runs start-up, during which it walks the main menu that
// start-up opens by touches down to the zoom command and back to the map,
// then the engine's main loop on its own thread, touches the screen, sends directives as another application would
// to show the start of the drive and to set its end as the route's finish,
// replays the drive on Monaco's streets as GPS fixes while the navigation
// view follows the car, saves every frame it receives as PNG and prints the
// command stream, then asks for a save and a shutdown and reports what came
// back (the route points kept among it).
package trevalo.zolvek.nav;

import java.awt.image.BufferedImage;
import java.io.BufferedReader;
import java.io.File;
import java.io.FileReader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;
import javax.imageio.ImageIO;

public class Demo {
  static final int SAVESETTINGS = 144, SHUTDOWN = 1426, MOUSE_DOWN = 288, MOUSE_UP = 289;
  static final int WIDTH = 800, HEIGHT = 480;
  // The splash screen's background as host pixels; any other frame is the
  // navigation view's.
  static final int SPLASH = 0x102030;
  // Host milliseconds per fix: the drive plays at ten times its pace.
  static final int FIX_MS = 100;

  static List<double[]> readTrack(String path) throws Exception {
    List<double[]> fixes = new ArrayList<>();
    try (BufferedReader in = new BufferedReader(new FileReader(path))) {
      String line = in.readLine();  // header
      while ((line = in.readLine()) != null) {
        String[] f = line.split(",");
        fixes.add(new double[] {Double.parseDouble(f[0]), Double.parseDouble(f[1]),
            Double.parseDouble(f[2]), Double.parseDouble(f[3])});
      }
    }
    return fixes;
  }

  static String kind(int pixel) {
    return pixel == SPLASH ? "splash" : "view";
  }

  static void save(int[] pixels, File file) throws Exception {
    BufferedImage image = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_INT_RGB);
    image.setRGB(0, 0, WIDTH, HEIGHT, pixels, 0, WIDTH);
    ImageIO.write(image, "png", file);
  }

  // The fixes at the host's pace: speed in m/s (the track holds km/h), the
  // fix time in milliseconds, and the course marked valid (flag 0x10).
  static Thread gps(List<double[]> track) {
    return new Thread(() -> {
      for (int k = 0; k < track.size(); ++k) {
        double[] fix = track.get(k);
        Trevalo.OnNativeGPS(fix[0], fix[1], fix[2], fix[3] / 3.6, 1000 * (k + 1), 2, 0, 0, 150, 0x10);
        try {
          Thread.sleep(FIX_MS);
        } catch (InterruptedException e) {
          return;
        }
      }
    });
  }

  public static void main(String[] args) throws Exception {
    String dataFolder = args[0];
    List<double[]> track = readTrack(args[1]);
    File frameFolder = new File(dataFolder, "frames");
    frameFolder.mkdirs();
    // The frames show the OpenStreetMap extract's map.
    Files.writeString(frameFolder.toPath().resolve("ATTRIBUTION.txt"),
        "Data \u00a9 OpenStreetMap contributors, ODbL 1.0\n");
    System.out.println("device data: " + Trevalo.OnSetDeviceData2(WIDTH, HEIGHT, 5.0, -1, -1, -1,
        "uniq:0123456789ABCDEF", dataFolder, "demo", WIDTH, HEIGHT));
    Trevalo.OnSetSystemLanguage("en");

    AtomicInteger frames = new AtomicInteger();
    java.util.concurrent.atomic.AtomicReference<int[]> lastFrame = new java.util.concurrent.atomic.AtomicReference<>();
    Thread painter = new Thread(() -> {
      for (;;) {
        int[] pixels = new int[WIDTH * HEIGHT];
        Trevalo.WaitNativePaint();
        if (Trevalo.OnNativePaint(pixels, WIDTH, HEIGHT) == 0) continue;
        lastFrame.set(pixels);
        int n = frames.incrementAndGet();
        File file = new File(frameFolder, String.format("frame-%03d.png", n));
        try {
          save(pixels, file);
        } catch (Exception e) {
          System.out.println("frame " + n + " not saved: " + e);
        }
        System.out.println("frame " + n + " (" + kind(pixels[0] & 0xFFFFFF) + "): " + file);
      }
    });
    // The directive's "show" answers "Maximize": by then its view is set.
    java.util.concurrent.CountDownLatch maximized = new java.util.concurrent.CountDownLatch(1);
    Thread listener = new Thread(() -> {
      for (;;) {
        Trevalo.WaitCommand();
        String command = Trevalo.OnGetCommand();
        if (command == null) continue;
        System.out.println("command: " + command);
        if (command.equals("Maximize")) maximized.countDown();
      }
    });
    painter.setDaemon(true);
    listener.setDaemon(true);
    painter.start();
    listener.start();

    // Start-up ends by opening the main menu: the walk goes to the next page
    // and touches the zoom command there, at the cells' centres the layouts
    // of the pack give; a walk that fails closes the menu.
    Thread walker = new Thread(() -> {
      String[][] steps = {{"mainscreens_hor", "NextPage"}, {"demo_view_hor", "zoomin"}};
      String failure;
      try {
        failure = MenuWalk.walk(Path.of(dataFolder, "LangPack.rsr"), steps, WIDTH, HEIGHT, lastFrame::get,
            (k, frame) -> System.out.println("menu: " + steps[k][0] + " shown, touching " + steps[k][1]), 10000);
      } catch (Exception e) {
        failure = e.toString();
      }
      System.out.println("menu walk: " + (failure == null ? "done" : failure));
      if (failure != null) MenuWalk.tap(new MenuWalk.Cell("closedlg", 80, HEIGHT / 2, 0));
    });
    walker.setDaemon(true);
    walker.start();
    int started = Trevalo.OnNativeInitializeOnly();
    System.out.println("start-up: " + started);
    if (started != 1) {
      Trevalo.OnNativeMainLoop();  // ends at once and shuts down
    } else {
      Thread engine = new Thread(Trevalo::OnNativeMainLoop, "engine");
      engine.start();
      int[][] touches = {{200, 240}, {600, 240}, {400, 100}, {400, 380}, {100, 100}};
      for (int[] t : touches) {
        Thread.sleep(500);
        Trevalo.OnNativeSystemMessage(MOUSE_DOWN, t[0], t[1], 0, 0, 0, 0, 0, 0);
        Trevalo.OnNativeSystemMessage(MOUSE_UP, t[0], t[1], 0, 0, 0, 0, 0, 0);
        System.out.println("touch at " + t[0] + "," + t[1]);
      }
      // Latitude, longitude, rotation, pitch (0: kept), scale: where the drive
      // starts. The drive waits for it: a view set while the car is there is
      // a camera the user chose, which following then leaves alone for a while.
      double[] first = track.get(0);
      String directive = String.format(java.util.Locale.ROOT, "vxcmd view %.6f %.6f 0 0 8000 show", first[0], first[1]);
      System.out.println("directive: " + directive);
      Trevalo.OnExtCommand(directive);
      // The drive's end as the route's finish, as another application sets
      // it: shutdown keeps it in "routes.dat" as the current route.
      double[] last = track.get(track.size() - 1);
      String route = String.format(java.util.Locale.ROOT, "vxcmd setroute 1 %.6f %.6f", last[0], last[1]);
      System.out.println("directive: " + route);
      Trevalo.OnExtCommand(route);
      if (!maximized.await(20, java.util.concurrent.TimeUnit.SECONDS))
        System.out.println("the view directive was not answered in 20 s; the drive starts all the same");
      Thread fixes = gps(track);
      fixes.start();
      fixes.join();
      Thread.sleep(300);
      Trevalo.OnNativeSystemMessage(SAVESETTINGS, 0, 0, 0, 0, 0, 0, 0, 0);
      Trevalo.OnNativeSystemMessage(SHUTDOWN, 0, 0, 0, 0, 0, 0, 0, 0);
      engine.join(10000);
      System.out.println("fixes replayed: " + track.size());
      System.out.println("engine loop ended: " + !engine.isAlive());
    }
    Thread.sleep(200);
    System.out.println("frames received: " + frames.get() + " (PNG files in " + frameFolder + ")");
    System.out.println("files the engine keeps in its data folder:");
    try (var paths = Files.walk(Path.of(dataFolder))) {
      paths.sorted().skip(1).filter(p -> !p.startsWith(frameFolder.toPath()))
          .forEach(p -> System.out.println("  " + Path.of(dataFolder).relativize(p)
              + (Files.isDirectory(p) ? "/" : "")));
    }
    Path routes = Path.of(dataFolder, "routes.dat");
    if (Files.exists(routes)) {
      System.out.println("route points kept (" + routes + "):");
      for (String line : Files.readAllLines(routes, java.nio.charset.StandardCharsets.UTF_8))
        System.out.println("  " + line);
    }
    for (String name : List.of("errors.txt", "VxTrace.txt")) {
      Path log = Path.of(dataFolder, "log", name);
      if (!Files.exists(log)) continue;
      System.out.println("engine log (" + log + "):");
      for (String line : Files.readAllLines(log, java.nio.charset.StandardCharsets.ISO_8859_1))
        System.out.println("  " + line);
    }
    System.exit(started == 1 && frames.get() > 0 ? 0 : 1);
  }
}
