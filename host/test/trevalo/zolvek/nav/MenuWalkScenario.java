// The menu walked by touches on the demo's language pack: start-up loads the
// pack and opens the main menu; a touch on the next page's cell, one on the
// zoom command's cell, which the controller runs (the engine's journal
// names it), and start-up goes on to the map. Every touch lands on a cell's centre
// computed from the pack's layouts document; each page's frame shows every
// cell's colour there, as the C++ walk over the same pack checks it, and is
// saved as PNG.
package trevalo.zolvek.nav;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.List;

final class MenuWalkScenario {
  static final int W = 800, H = 480, SHUTDOWN = 1426;

  static void run() throws Exception {
    Path folder = HostDriver.freshFolder();
    HostDriver.sampleData(folder);
    Path demo = Path.of(System.getProperty("trevalo.langpack")).resolveSibling("demo.zip");
    Files.copy(demo, folder.resolve("LangPack.rsr"), StandardCopyOption.REPLACE_EXISTING);
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    String[][] steps = {{"mainscreens_hor", "NextPage"}, {"demo_view_hor", "zoomin"}};
    String[] failure = {null};
    Thread user = new Thread(() -> {
      try {
        failure[0] = MenuWalk.walk(folder.resolve("LangPack.rsr"), steps, W, H, () -> {
          synchronized (frames) {
            return frames.isEmpty() ? null : frames.get(frames.size() - 1);
          }
        }, (k, frame) -> {
          try {
            HostDriver.savePicture(frame, W, H, "host_menu_walk_" + k + "_" + steps[k][0]);
          } catch (java.io.IOException e) {
            throw new java.io.UncheckedIOException(e);
          }
        }, 5000);
      } catch (Exception e) {
        failure[0] = e.toString();
      }
      // A walk that failed leaves the main menu by its close cell.
      if (failure[0] != null) System.out.println("menu walk: " + failure[0] + " (" + frames.size() + " frames)");
      if (failure[0] != null) MenuWalk.tap(new MenuWalk.Cell("closedlg", 80, H / 2, 0));
    });
    user.start();
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");  // returns once the menu has ended
    user.join();
    HostDriver.check(failure[0] == null, String.valueOf(failure[0]));
    Trevalo.OnNativeSystemMessage(SHUTDOWN, 0, 0, 0, 0, 0, 0, 0, 0);
    Trevalo.OnNativeMainLoop();
    HostDriver.check(HostDriver.logCount(folder, "menu command 'zoomin'") == 1, "the command in the journal");
  }
}
