// The favourites to the user's server storage and back under the JVM, on
// the sample data with the GUI tests' language pack and a storage on
// 127.0.0.1 that answers 1.5 s late: the host's key 0x71 runs
// "bookmarks_upload", whose wait box and then success box come over the
// map; the key 0x72 runs "bookmarks_download", whose question is answered
// "yes" by a posted touch, and the success box follows. The stored block is
// the text of the two favourites in Monaco, and the favourites' file holds
// it again after the download. The boxes' frames are saved as PNG.
package trevalo.zolvek.nav;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Optional;
import java.util.stream.Stream;

final class BackupScenario {
  static final int W = 800, H = 480, KEY_DOWN = 272;
  static final int MOUSE_DOWN = 288, MOUSE_UP = 289;
  static final int YES = 0x3C8C3C;

  static int[] last(List<int[]> frames) {
    synchronized (frames) {
      return frames.isEmpty() ? null : frames.get(frames.size() - 1);
    }
  }

  static boolean waitLong(java.util.function.BooleanSupplier done) throws InterruptedException {
    for (int i = 0; i < 1600 && !done.getAsBoolean(); ++i) Thread.sleep(5);
    return done.getAsBoolean();
  }

  static long count(String said, String text) {
    return said.lines().filter(text::equals).count();
  }

  // The first button of a box, on the left half of its lowest 30 %, whether
  // it covers the screen or its upper half.
  static void tapFirstButton(List<int[]> frames) throws InterruptedException {
    Thread.sleep(300);
    int[] box = last(frames);
    int fullY = H - (H * 30 / 100) / 2, halfY = H / 2 - (H / 2 * 30 / 100) / 2;
    int y = box != null && HostDriver.near(box[fullY * W + W / 4], YES) ? fullY : halfY;
    HostDriver.touch(MOUSE_DOWN, W / 4, y);
    HostDriver.touch(MOUSE_UP, W / 4, y);
  }

  static Optional<Path> favouritesFile(Path folder) throws Exception {
    try (Stream<Path> paths = Files.walk(folder)) {
      return paths.filter(p -> p.getFileName().toString().equals("Poi.bkm")).findFirst();
    }
  }

  static void run() throws Exception {
    Path folder = HostDriver.freshFolder();
    HostDriver.sampleData(folder);
    HostDriver.hotKeys(folder, "71", "bookmarks_upload", "72", "bookmarks_download");
    // Two favourites in Monaco, in the maps folder beside the maps.
    Files.createDirectories(folder.resolve("VXMaps"));
    Files.write(folder.resolve("VXMaps").resolve("Poi.bkm"), ("2|GeneralPOI|65001\r\n201|Casino|43.7393|7.4277|\r\n"
        + "202|Palais|43.7314|7.4197|\r\n").getBytes(StandardCharsets.UTF_8));
    Probe.storageStart(1500);
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    Probe.watchBoxes();
    String failure = HostDriver.walkDuringMainLoop(() -> walk(frames));
    HostDriver.check(failure == null, String.valueOf(failure) + "; said: " + Probe.said());
    String block = Probe.storedBlock("Bookmark");
    HostDriver.check(block.startsWith("2|") && block.contains("|Casino|") && block.contains("|Palais|"),
        "the favourites' text stored: " + block);
    Optional<Path> file = favouritesFile(folder);
    HostDriver.check(file.isPresent(), "the favourites' file after the download");
    String text = Files.readString(file.get(), StandardCharsets.UTF_8);
    HostDriver.check(text.equals(block), "the file holds the block: " + text + " / " + block);
  }

  // What the user does while the main loop runs; the failure, or null.
  static String walk(List<int[]> frames) throws Exception {
    if (!waitLong(() -> last(frames) != null)) return "no frame";
    Thread.sleep(500);
    Trevalo.OnNativeSystemMessage(KEY_DOWN, 0x71, 0, 0, 0, 0, 0, 0, 0);
    if (!waitLong(() -> Probe.waitBoxOpen() == 1)) return "no wait box for the upload";
    Thread.sleep(600);
    HostDriver.savePicture(last(frames), W, H, "host_backup_wait_box");
    // The success box comes over the wait box, which ends behind it.
    if (!waitLong(() -> count(Probe.said(), "say_data_send_succes") == 1)) return "the upload did not end";
    Thread.sleep(600);
    HostDriver.savePicture(last(frames), W, H, "host_backup_sent_box");
    tapFirstButton(frames);
    int said = (int) Probe.said().lines().count();
    if (!waitLong(() -> Probe.waitBoxOpen() == 0)) return "the wait box stayed";
    Trevalo.OnNativeSystemMessage(KEY_DOWN, 0x72, 0, 0, 0, 0, 0, 0, 0);
    if (!waitLong(() -> Probe.waitBoxes() == 2)) return "no wait box for the download";
    // The question, then the answer yes.
    if (!waitLong(() -> Probe.said().lines().count() >= said + 1)) return "no question";
    Thread.sleep(600);
    HostDriver.savePicture(last(frames), W, H, "host_backup_question");
    tapFirstButton(frames);
    if (!waitLong(() -> count(Probe.said(), "say_data_get_succes") == 1)) return "no success box after the download";
    Thread.sleep(600);
    HostDriver.savePicture(last(frames), W, H, "host_backup_got_box");
    tapFirstButton(frames);
    if (!waitLong(() -> Probe.waitBoxOpen() == 0)) return "the wait box stayed after the download";
    return null;
  }
}
