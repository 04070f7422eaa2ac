// The desktop demo: plays the activity around the engine. It hands over the
// device data, runs the engine's main loop on its own thread, replays a
// recorded drive as GPS fixes at the host's pace, fetches frames and
// commands on their own threads, then asks for a save and a shutdown and
// reports what came back.
package trevalo.zolvek.nav;

import java.io.BufferedReader;
import java.io.FileReader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

public class Demo {
  static final int SAVESETTINGS = 144, SHUTDOWN = 1426;
  static final int WIDTH = 800, HEIGHT = 480;

  static List<double[]> readTrack(String path) throws Exception {
    List<double[]> fixes = new ArrayList<>();
    try (BufferedReader in = new BufferedReader(new FileReader(path))) {
      String line = in.readLine();  // header
      while ((line = in.readLine()) != null) {
        String[] f = line.split(",");
        fixes.add(new double[] {Double.parseDouble(f[0]), Double.parseDouble(f[1]),
            Double.parseDouble(f[2]), Double.parseDouble(f[3]), Double.parseDouble(f[4])});
      }
    }
    return fixes;
  }

  public static void main(String[] args) throws Exception {
    String dataFolder = args[0];
    List<double[]> track = readTrack(args[1]);
    System.out.println("device data: " + Trevalo.OnSetDeviceData2(WIDTH, HEIGHT, 5.0, -1, -1, -1,
        "uniq:0123456789ABCDEF", dataFolder, "demo", WIDTH, HEIGHT));
    Trevalo.OnSetSystemLanguage("en");

    AtomicInteger frames = new AtomicInteger();
    Thread painter = new Thread(() -> {
      int[] pixels = new int[WIDTH * HEIGHT];
      for (;;) {
        Trevalo.WaitNativePaint();
        if (Trevalo.OnNativePaint(pixels, WIDTH, HEIGHT) == 0) return;
        frames.incrementAndGet();
      }
    });
    List<String> commands = new ArrayList<>();
    Thread listener = new Thread(() -> {
      for (;;) {
        Trevalo.WaitCommand();
        String command = Trevalo.OnGetCommand();
        if (command == null) return;
        synchronized (commands) { commands.add(command); }
      }
    });
    painter.setDaemon(true);
    listener.setDaemon(true);
    painter.start();
    listener.start();

    System.out.println("initialise: " + Trevalo.OnNativeInitializeOnly());
    Thread engine = new Thread(Trevalo::OnNativeMainLoop, "engine");
    engine.start();
    for (double[] fix : track) {
      Trevalo.OnNativeGPS(fix[0], fix[1], fix[2], fix[3], (int) fix[4], 2, 0, 0, 150, 0);
      Thread.sleep(10);
    }
    Trevalo.OnNativeSystemMessage(SAVESETTINGS, 0, 0, 0, 0, 0, 0, 0, 0);
    Trevalo.OnNativeSystemMessage(SHUTDOWN, 0, 0, 0, 0, 0, 0, 0, 0);
    engine.join(10000);
    Trevalo.ReleaseNativePaint();
    Trevalo.ReleaseCommand();

    System.out.println("fixes replayed: " + track.size());
    System.out.println("engine loop ended: " + !engine.isAlive());
    System.out.println("frames fetched: " + frames.get());
    synchronized (commands) {
      System.out.println("commands from the engine: " + commands.size());
      for (String c : commands) System.out.println("  " + c);
    }
    System.out.println("files the engine keeps in its data folder:");
    try (var paths = Files.walk(Path.of(dataFolder))) {
      paths.sorted().skip(1).forEach(p -> System.out.println("  " + Path.of(dataFolder).relativize(p)
          + (Files.isDirectory(p) ? "/" : "")));
    }
    Path log = Path.of(dataFolder, "log", "errors.txt");
    if (Files.exists(log)) {
      System.out.println("engine log (" + log + "):");
      for (String line : Files.readAllLines(log)) System.out.println("  " + line);
    }
    System.exit(engine.isAlive() ? 1 : 0);
  }
}
