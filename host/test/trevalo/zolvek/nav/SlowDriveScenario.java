// The demo's drive on a loaded machine: the host's frame loop runs on an
// engine clock 20 times as fast, so every frame takes hundreds of engine
// milliseconds. The demo's view directive comes before the first fix and
// holds nothing back; a second one while the car drives (another
// application showing a place) stops following for the long delay, which
// ends within one frame of its time; the car is in view in every frame but
// those of the delay, and while the view stands still nothing but the car
// changes between frames (no marker comes and goes).
package trevalo.zolvek.nav;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

class SlowDriveScenario {
  static final int WIDTH = 480, HEIGHT = 800;
  // Where the followed car sits: heading up, three quarters down the view.
  static final int FOLLOW_X = WIDTH / 2, FOLLOW_Y = HEIGHT * 3 / 4;
  static final int FIXES = 110, SECOND_DIRECTIVE_AT = 15;
  static final double LONG_DELAY = 60000;  // no route: "DelayToFollowCarLongSec"

  // One pass of the host's loop, as seen after it.
  static class Pass {
    double before, after, delay, delayStart;
    double[] car, camera;
    int frames;
  }

  static String directive(double[] at) {
    return String.format(java.util.Locale.ROOT, "vxcmd view %.6f %.6f 0 0 8000 show", at[0], at[1]);
  }

  static double now() { return Probe.followDelay()[2]; }

  static Pass pass(List<int[]> frames) throws InterruptedException {
    Pass p = new Pass();
    p.before = now();
    Thread.sleep(10);
    Trevalo.OnNativeSystemMessage(HostDriver.JAVA_TIMER, 0, 0, 0, 0, 0, 0, 0, 0);
    Trevalo.OnNativeProcess();
    double[] delay = Probe.followDelay();
    p.delay = delay[0];
    p.delayStart = delay[1];
    p.after = delay[2];
    p.car = Probe.carOnScreen();
    p.camera = Probe.camera();
    p.frames = frames.size();
    return p;
  }

  static boolean inView(double[] car) {
    double x = FOLLOW_X + car[0], y = FOLLOW_Y + car[1];
    return x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT;
  }

  static boolean carRed(int p) {
    return ((p >> 16) & 255) > 200 && ((p >> 8) & 255) < 60 && (p & 255) < 60;
  }

  // The car's own red within 30 pixels of where it is projected.
  static boolean carDrawn(int[] frame, double[] car) {
    int cx = (int) Math.round(FOLLOW_X + car[0]), cy = (int) Math.round(FOLLOW_Y + car[1]), red = 0;
    for (int y = Math.max(0, cy - 30); y < Math.min(HEIGHT, cy + 30); ++y)
      for (int x = Math.max(0, cx - 30); x < Math.min(WIDTH, cx + 30); ++x) red += carRed(frame[y * WIDTH + x]) ? 1 : 0;
    return red > 20;
  }

  // Pixels that differ between two frames farther than the car's picture
  // with its halo reaches from both car positions.
  static final int CAR = 100;
  static int changedAwayFromCar(int[] a, int[] b, double[] carA, double[] carB) {
    int changed = 0;
    for (int y = 0; y < HEIGHT; ++y)
      for (int x = 0; x < WIDTH; ++x) {
        if (a[y * WIDTH + x] == b[y * WIDTH + x]) continue;
        boolean nearA = Math.abs(x - FOLLOW_X - carA[0]) < CAR && Math.abs(y - FOLLOW_Y - carA[1]) < CAR;
        boolean nearB = Math.abs(x - FOLLOW_X - carB[0]) < CAR && Math.abs(y - FOLLOW_Y - carB[1]) < CAR;
        if (!nearA && !nearB) ++changed;
      }
    return changed;
  }

  static void run() throws Exception {
    Path folder = HostDriver.monacoFolder();
    HostDriver.deviceData(WIDTH, HEIGHT, folder);
    List<int[]> frames = HostDriver.receiveFrames(WIDTH, HEIGHT);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    List<String> lines = Files.readAllLines(Path.of(System.getProperty("trevalo.track")));
    List<double[]> track = new ArrayList<>();
    for (String line : lines.subList(1, FIXES + 1)) {
      String[] f = line.split(",");
      track.add(new double[] {Double.parseDouble(f[0]), Double.parseDouble(f[1]), Double.parseDouble(f[2]),
          Double.parseDouble(f[3])});
    }
    Probe.fastClock(20);
    Trevalo.OnExtCommand(directive(track.get(0)));
    for (int i = 0; i < 3; ++i) pass(frames);
    HostDriver.check(Probe.followDelay()[0] == 0, "the directive before the drive starts no delay");

    List<Pass> passes = new ArrayList<>();
    List<int[]> lastFrames = new ArrayList<>();
    int directivePass = -1;
    double start = now();
    for (int k = 1; k <= FIXES; ++k) {
      double[] fix = track.get(k - 1);
      Trevalo.OnNativeGPS(fix[0], fix[1], fix[2], fix[3] / 3.6, 1000 * k, 2, 0, 0, 150, 0x10);
      if (k == SECOND_DIRECTIVE_AT) {
        Trevalo.OnExtCommand(directive(fix));
        directivePass = passes.size();
      }
      while (now() < start + 1000.0 * k) {
        passes.add(pass(frames));
        lastFrames.add(frames.isEmpty() ? null : frames.get(frames.size() - 1));
      }
    }

    // The delay the second directive started, and the pass that ended it.
    int resumed = -1;
    double delayStart = 0, delay = 0;
    for (int i = directivePass; i < passes.size(); ++i) {
      Pass p = passes.get(i);
      if (p.delay > 0) {
        delayStart = p.delayStart;
        delay = p.delay;
      } else if (delay > 0 && p.car[2] == 1.0) {
        resumed = i;
        break;
      }
    }
    HostDriver.check(delay == LONG_DELAY, "the second directive's delay: " + delay);
    HostDriver.check(resumed > 0, "following resumed");
    Pass end = passes.get(resumed), previous = passes.get(resumed - 1);
    double frame = previous.after - previous.before;
    HostDriver.check(end.after - delayStart > delay, "not before the delay's end");
    HostDriver.check(end.before - delayStart <= delay + frame,
        "within one frame of the delay's end: " + (end.before - delayStart - delay) + " ms late, a frame "
            + frame + " ms");

    // The car in view and drawn in every pass but the delay's (and the move
    // back to the car that ends it).
    int checked = 0, drawn = 0;
    for (int i = 0; i < passes.size(); ++i) {
      if (i >= directivePass && i <= resumed) continue;
      Pass p = passes.get(i);
      HostDriver.check(inView(p.car), "the car in view at pass " + i + ": " + p.car[0] + ", " + p.car[1]);
      ++checked;
      drawn += lastFrames.get(i) != null && carDrawn(lastFrames.get(i), p.car) ? 1 : 0;
    }
    HostDriver.check(drawn >= 0.95 * checked, "the car drawn in " + drawn + " of " + checked + " frames");

    // While the delay holds the view still, consecutive frames differ near
    // the car only.
    int still = 0;
    for (int i = directivePass + 2; i < resumed; ++i) {
      Pass a = passes.get(i - 1), b = passes.get(i);
      if (b.frames != a.frames + 1 || a.camera[1] != b.camera[1] || a.camera[2] != b.camera[2]
          || a.camera[3] != b.camera[3])
        continue;
      int changed = changedAwayFromCar(lastFrames.get(i - 1), lastFrames.get(i), a.car, b.car);
      HostDriver.check(changed == 0, changed + " pixels changed away from the car at pass " + i);
      ++still;
    }
    HostDriver.check(still > 20, "frames of a still view: " + still);
    HostDriver.savePicture(lastFrames.get(resumed - 1), WIDTH, HEIGHT, "host_slow_drive_delay");
    HostDriver.savePicture(lastFrames.get(passes.size() - 1), WIDTH, HEIGHT, "host_slow_drive_followed");
  }
}
