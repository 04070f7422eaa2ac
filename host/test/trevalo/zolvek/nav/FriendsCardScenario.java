// A friend's card and a message to him under the JVM, on the Monaco map
// with the GUI tests' language pack (its friends and text-entry pages):
// the paging client's exchanges go to the tests' asyncio message server,
// whose monitoring port answers the first exchange with the user's friends
// list of one friend, Zed (a code-51 record of command 5 of its own
// writer). The host's key 0x71 is bound to "monitoring": the friends list
// comes over the map with the add row and Zed's row; a tap on his row and
// one on "more" open his card, Back gives the list again; two taps on his
// row open his messages, two on the send row the text entry, where the
// English keyboard's keys type "hi" and Done sends it; the notice's OK
// gives the map. The list opened again shows his messages with the sent
// one; Back and Close give the map. The server's own reader then decodes the personal message in a
// later exchange. The frames are saved as PNG (map data © OpenStreetMap
// contributors, ODbL 1.0).
package trevalo.zolvek.nav;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.function.Predicate;

final class FriendsCardScenario {
  static final int W = 800, H = 480, KEY_DOWN = 272, MONI = 3;
  // The writer's list pages: a bar 40 high, rows of 50 below it; the
  // friends list and the card end their bars with three buttons 120 wide
  // (Back, more or messages, Close), his messages with two (Back, more),
  // the text entry with two 100 wide (Back, Done) after its count cell.
  static final int BAR_Y = 20, BAR = 0x3C5C8C, BAR_TOP = 40, ROW_H = 50, ROW_X = 300;
  static final int BACK3_X = 550, MORE3_X = 670, CLOSE3_X = 790, BACK2_X = 670, EDIT_BACK_X = 694, DONE_X = 794;
  // The one-button notice fills the screen over a page, its OK button
  // (green) at the bottom.
  static final int OK_X = 400, OK_Y = 420, OK = 0x3C8C3C, LIST_BG = 0x202020, PICTURE = 0xC0C0C0;
  static final String FRIEND = "[[8, 1, 5], [30, 5, \"Zed\"], [1, 5, \"zed\"], [29, 1, 777], [6, 1, 393218], [21, 1, 2]]";

  static boolean button(int[] f, int x) { return f != null && HostDriver.near(f[BAR_Y * W + x], BAR); }

  static int rowY(int row) { return BAR_TOP + row * ROW_H + ROW_H / 2; }

  // A row is drawn where the list's background gives way to its own.
  static boolean rowShown(int[] f, int row) {
    return f != null && !HostDriver.near(f[rowY(row) * W + ROW_X], LIST_BG);
  }

  // The friends list's rows begin with a picture cell; the other pages'
  // rows do not.
  static boolean listRows(int[] f) { return f != null && HostDriver.near(f[(BAR_TOP + 2) * W + 20], PICTURE); }

  static boolean threeButtons(int[] f) { return button(f, BACK3_X) && button(f, MORE3_X) && button(f, CLOSE3_X); }

  // The list: its add row and Zed's; the card has five rows or more.
  static boolean showsList(int[] f) { return threeButtons(f) && listRows(f) && rowShown(f, 1) && !rowShown(f, 2); }

  static boolean showsCard(int[] f) { return threeButtons(f) && !listRows(f) && rowShown(f, 4); }

  static boolean showsMessages(int[] f, int rows) {
    return button(f, BACK2_X) && button(f, CLOSE3_X) && !listRows(f) && !showsEditor(f)
        && rowShown(f, rows - 1) && !rowShown(f, rows);
  }

  // The text entry's two buttons meet at 700 (their borders), inside the
  // others' last button; above their texts.
  static boolean showsEditor(int[] f) {
    return button(f, EDIT_BACK_X) && button(f, DONE_X)
        && !(HostDriver.near(f[3 * W + 699], BAR) && HostDriver.near(f[3 * W + 700], BAR));
  }

  static boolean showsNotice(int[] f) { return f != null && HostDriver.near(f[OK_Y * W + OK_X], OK); }

  static boolean showsMap(int[] f) { return f != null && !button(f, CLOSE3_X) && !button(f, DONE_X) && !showsNotice(f); }

  static void run() throws Exception {
    Path folder = HostDriver.monacoFolder();
    HostDriver.hotKeys(folder, "71", "monitoring");
    // The running version (no first run), receiving from the servers.
    HostDriver.writeSettings(folder, "programver=1.0\r\nsubset_receive_upd=1\r\n");
    Map<String, int[]> keys = SearchPageScenario.keyCentres(Path.of(System.getProperty("trevalo.langpack")), "editkbd_hor");
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    Process[] server = {null};
    Path seen = ContactRequestScenario.startServer(folder, server,
        MONI + " [\"request\", {\"reply\": {\"records\": [{\"code\": 51, \"params\": " + FRIEND + "}]}}]\n");
    try {
      HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
      // The user types with the English keyboard (the pack's test keyboards
      // of the default language have no keys).
      Probe.keyboardLanguage("en");
      String failure = HostDriver.walkDuringMainLoop(frames, W, H, "host_friends_card_failed", () -> walk(frames, keys, seen));
      Path log = folder.resolve("log").resolve("errors.txt");
      HostDriver.check(failure == null, failure + (Files.exists(log) ? "; the trace: " + Files.readString(log) : ""));
    } finally {
      server[0].destroy();
      server[0].waitFor();
    }
  }

  // The newest frame once it shows what a step leads to, saved under the
  // step's name; null when it never does.
  static int[] step(List<int[]> frames, Predicate<int[]> shows, String name) throws Exception {
    if (!HostDriver.waitFor(() -> shows.test(HostDriver.lastFrame(frames)))) return null;
    Thread.sleep(200);
    int[] f = HostDriver.lastFrame(frames);
    HostDriver.savePicture(f, W, H, "host_friends_card_" + name);
    return f;
  }

  // A row of a freshly opened list acts on its second tap: the first
  // gives it the focus.
  static void actOnRow(int row) throws Exception {
    HostDriver.fingerTap(ROW_X, rowY(row));
    HostDriver.fingerTap(ROW_X, rowY(row));
  }

  // What the user does while the main loop runs; the failure, or null.
  static String walk(List<int[]> frames, Map<String, int[]> keys, Path seen) throws Exception {
    // The friends list is asked for again until the server's list has come.
    if (!ContactRequestScenario.waitLong(() -> ContactRequestScenario.seen(seen).contains(MONI + "\t0\tend")))
      return "the monitoring exchange never ended: " + ContactRequestScenario.seen(seen);
    boolean listed = false;
    for (int i = 0; i < 10 && !listed; ++i) {
      Thread.sleep(300);
      Trevalo.OnNativeSystemMessage(KEY_DOWN, 0x71, 0, 0, 0, 0, 0, 0, 0);
      if (!HostDriver.waitFor(() -> threeButtons(HostDriver.lastFrame(frames)))) return "no friends list";
      Thread.sleep(200);
      listed = showsList(HostDriver.lastFrame(frames));
      if (listed) break;
      HostDriver.fingerTap(CLOSE3_X, BAR_Y);
      if (!HostDriver.waitFor(() -> showsMap(HostDriver.lastFrame(frames)))) return "the empty list stayed";
    }
    if (!listed) return "Zed never came into the friends list";
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_friends_card_list");
    // His row takes the focus (and enables "more"), "more" opens his card.
    HostDriver.fingerTap(ROW_X, rowY(1));
    HostDriver.fingerTap(MORE3_X, BAR_Y);
    if (step(frames, FriendsCardScenario::showsCard, "card") == null) return "no card after more";
    HostDriver.fingerTap(BACK3_X, BAR_Y);
    if (step(frames, FriendsCardScenario::showsList, "list_again") == null) return "Back on the card gave no list";
    actOnRow(1);
    if (step(frames, f -> showsMessages(f, 1), "messages") == null) return "his row opened no messages";
    actOnRow(0);
    if (step(frames, FriendsCardScenario::showsEditor, "editor") == null) return "the send row opened no text entry";
    for (String key : List.of("h", "i")) {
      int[] centre = keys.get("key_" + key);
      if (centre == null) return "no key_" + key + " in the layout";
      HostDriver.fingerTap(centre[0], centre[1]);
    }
    Thread.sleep(300);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_friends_card_typed");
    HostDriver.fingerTap(DONE_X, BAR_Y);
    if (step(frames, FriendsCardScenario::showsNotice, "sent") == null) return "no notice after Done";
    // Sending ends the dialogs: the map again.
    HostDriver.fingerTap(OK_X, OK_Y);
    if (step(frames, FriendsCardScenario::showsMap, "map_after_send") == null) return "the notice's OK gave no map";
    Thread.sleep(300);
    Trevalo.OnNativeSystemMessage(KEY_DOWN, 0x71, 0, 0, 0, 0, 0, 0, 0);
    if (step(frames, FriendsCardScenario::showsList, "list_after_send") == null) return "no friends list after the send";
    actOnRow(1);
    if (step(frames, f -> showsMessages(f, 2), "messages_sent") == null) return "the sent message is not in his list";
    HostDriver.fingerTap(BACK2_X, BAR_Y);
    if (step(frames, FriendsCardScenario::showsList, "list_last") == null) return "Back on his messages gave no list";
    HostDriver.fingerTap(CLOSE3_X, BAR_Y);
    if (step(frames, FriendsCardScenario::showsMap, "map") == null) return "Close left the list";
    // The server's reader: one personal message (code 6) to the array of
    // his one id (777, four bytes little-endian), the typed text, the value
    // 20 and no position (his messages page sends none).
    if (!ContactRequestScenario.waitLong(() -> message(seen) != null))
      return "the server decoded no message: " + ContactRequestScenario.seen(seen);
    String m = message(seen), expected = "rec code=6 n=3 29:7:4:1:09030000 7:4:\"hi\" 6:1:20";
    if (!m.equals(expected)) return "the message as decoded: " + m + ", not " + expected;
    long sent = ContactRequestScenario.seen(seen).lines().filter(l -> l.contains("\trec code=6 ")).count();
    return sent == 1 ? null : "the message was decoded " + sent + " times";
  }

  // The first personal message the server decoded, or null.
  static String message(Path seen) {
    for (String line : ContactRequestScenario.seen(seen).split("\n"))
      if (line.contains("\trec code=6 ")) return line.substring(line.indexOf("rec "));
    return null;
  }
}
