// The bookmarks dialog under the JVM, on the Monaco map with its search
// indexes and the GUI tests' language pack, over a "Poi.bkm" of three
// Monaco places: the host's key 0x71 ("bookmarks") opens the list of the
// three; a tap makes the first row active and a second chooses it, the
// dialog's page shows the Casino over the map and its finish closes it,
// the Casino now the finish with its first use counted in "Poi.bkm". The
// list again: the third row chosen, its "more" page's Delete asks, Yes
// takes the Palais out of "Poi.bkm" (the others unchanged) and the list
// comes again with two rows; Back closes it, the key opens it over the
// two left (two rows, the third empty), typing "cas" on the English keys
// ("Keys" showing the keyboard before each letter) leaves the Casino's row
// alone, and Back closes it without a change to the file. After each
// step "Poi.bkm" is read by the tests' own reader of the text form. Every
// tap lands on a cell's centre of the pack's layouts and waits for what it
// opens; each step's frame is saved as PNG (map data © OpenStreetMap
// contributors, ODbL 1.0).
package trevalo.zolvek.nav;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.stream.Stream;
import javax.xml.xpath.XPath;
import javax.xml.xpath.XPathConstants;
import javax.xml.xpath.XPathFactory;
import org.w3c.dom.Element;
import org.w3c.dom.NodeList;

final class BookmarksScenario {
  static final int W = 800, H = 480, KEY_DOWN = 272, BAR_Y = 20, ROW = 50;
  // The bar is told by its cells' colours just inside their top border,
  // above any text.
  static final int BUTTON = 0x3C5C8C, BAR_EDGE = 3;
  // The bookmark list: the POI result page, its rows of 50 below the bar
  // and the edit box, three in view, the names in the rows' text colour.
  static final String LIST = "searchpoi_hor", CHART = "searchbookmarks_hor", MORE = "actions_hor";
  static final int LIST_Y = 80, LIST_ROWS = 3, TEXT = 0xF0F0F0;
  static final String BOOKMARKS = "2|GeneralPOI|65001\r\n201|Casino|43.7394|7.4282|\r\n"
      + "201|Cafe de Paris|43.7395|7.4275|\r\n203|Palais Princier|43.7314|7.4199|\r\n";

  static Path pack;
  static Path folder;
  static List<int[]> frames;
  static int step = 0;
  static Map<String, int[]> keys;

  // The bar of a layout: each cell's name with its left edge, width and
  // colour (-1: none), a width of -1 taking what the others leave of 800.
  static final Map<String, Map<String, int[]>> bars = new java.util.concurrent.ConcurrentHashMap<>();

  static Map<String, int[]> bar(String layout) throws Exception {
    Map<String, int[]> known = bars.get(layout);
    if (known != null) return known;
    XPath xp = XPathFactory.newInstance().newXPath();
    NodeList cells = (NodeList) xp.evaluate("//layout[@name='" + layout + "']//HorizontalPanel[@name='bar']/*",
        SearchPageScenario.layoutDocument(pack, layout), XPathConstants.NODESET);
    List<Element> list = new ArrayList<>();
    int fixed = 0;
    for (int i = 0; i < cells.getLength(); ++i) {
      Element c = (Element) cells.item(i);
      // The keyboard's two switches take one place: one shows at a time.
      if (c.getAttribute("name").equals("KBD_Control_shown")) continue;
      list.add(c);
      fixed += Math.max(SearchPageScenario.attr(c, "width", -1), 0);
    }
    Map<String, int[]> out = new LinkedHashMap<>();
    int x = 0;
    for (Element c : list) {
      int w = SearchPageScenario.attr(c, "width", -1) > 0 ? SearchPageScenario.attr(c, "width", -1) : W - fixed;
      String bg = c.getAttribute("bgcolor");
      out.put(c.getAttribute("name"), new int[] {x, w, bg.isEmpty() ? -1 : Integer.parseInt(bg.substring(1), 16)});
      x += w;
    }
    bars.put(layout, out);
    return out;
  }

  // Whether the frame shows the layout's bar: each coloured cell in its
  // colour, each other cell not in the buttons' colour.
  static boolean shows(int[] f, String layout) {
    if (f == null) return false;
    try {
      for (int[] c : bar(layout).values()) {
        int pixel = f[BAR_EDGE * W + c[0] + c[1] / 2];
        if (c[2] >= 0 ? !HostDriver.near(pixel, c[2]) : HostDriver.near(pixel, BUTTON)) return false;
      }
      return true;
    } catch (Exception e) {
      throw new IllegalStateException(e);
    }
  }

  static int[] last() { return HostDriver.lastFrame(frames); }

  // The English keys' centres on the list page, below its bar, edit box
  // and list.
  static Map<String, int[]> keys() throws Exception {
    if (keys == null) keys = SearchPageScenario.keyCentres(pack, LIST);
    return keys;
  }

  static void save(String what) throws Exception {
    Thread.sleep(200);
    HostDriver.savePicture(last(), W, H, String.format("host_bookmarks_%02d_%s", ++step, what));
  }

  static void tapBar(String layout, String cell) throws Exception {
    int[] c = bar(layout).get(cell);
    HostDriver.check(c != null, "no " + cell + " in " + layout);
    SearchPageScenario.tap(c[0] + c[1] / 2, BAR_Y);
  }

  static void tapRow(int row) throws Exception { SearchPageScenario.tap(W / 2, LIST_Y + row * ROW + ROW / 2); }

  interface Tap {
    void run() throws Exception;
  }

  // A tap, then up to 20 s for a new frame that shows what it opens.
  static boolean tapFor(Tap tap, java.util.function.BooleanSupplier shown) throws Exception {
    int seen = frames.size();
    tap.run();
    return HostDriver.waitFor(() -> frames.size() > seen && shown.getAsBoolean());
  }

  // A tap, then up to 20 s for a frame that shows the page gone. The view
  // under a closed dialog is drawn again only by its own timer, so the
  // host asks for frames (REDRAW) until one shows what is there now.
  static boolean tapAway(Tap tap, String layout) throws Exception {
    tap.run();
    for (int i = 0; i < 40; ++i) {
      int seen = frames.size();
      Trevalo.OnNativeSystemMessage(HostDriver.REDRAW, 0, 0, 0, 0, 0, 0, 0, 0);
      for (int k = 0; k < 100 && frames.size() <= seen; ++k) Thread.sleep(5);
      if (frames.size() > seen && gone(last(), layout)) return true;
    }
    return false;
  }

  // Whether none of the layout's coloured bar cells shows in its colour:
  // the page is gone (a pressed cell alone changes colour).
  static boolean gone(int[] f, String layout) {
    try {
      for (int[] c : bar(layout).values())
        if (c[2] >= 0 && HostDriver.near(f[BAR_EDGE * W + c[0] + c[1] / 2], c[2])) return false;
      return true;
    } catch (Exception e) {
      throw new IllegalStateException(e);
    }
  }

  // The records of "Poi.bkm" as the tests' reader gives them, one JSON
  // line each; empty when there is no file.
  static List<String> saved() throws Exception {
    Optional<Path> file;
    try (Stream<Path> paths = Files.walk(folder)) {
      file = paths.filter(p -> p.getFileName().toString().equals("Poi.bkm")).findFirst();
    }
    if (file.isEmpty()) return List.of();
    Process reader = new ProcessBuilder(System.getProperty("trevalo.python"),
        System.getProperty("trevalo.tests") + "/search_dialogs/points/poi_text_reader.py", file.get().toString())
        .redirectErrorStream(true).start();
    List<String> lines = new ArrayList<>();
    try (BufferedReader out = new BufferedReader(new InputStreamReader(reader.getInputStream(), StandardCharsets.UTF_8))) {
      for (String line; (line = out.readLine()) != null;) lines.add(line);
    }
    HostDriver.check(reader.waitFor() == 0, "the reader refused Poi.bkm: " + lines);
    return lines;
  }

  static void run() throws Exception {
    folder = HostDriver.mapFolder("trevalo.searchmap", "monaco.vxmap");
    pack = Path.of(System.getProperty("trevalo.langpack"));
    HostDriver.hotKeys(folder, "71", "bookmarks");
    Files.write(folder.resolve("VXMaps").resolve("Poi.bkm"), BOOKMARKS.getBytes(StandardCharsets.UTF_8));
    // The running version: no first run.
    HostDriver.writeSettings(folder, "programver=1.0\r\n");
    HostDriver.deviceData(W, H, folder);
    frames = HostDriver.receiveFrames(W, H);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    Probe.watchBoxes();
    // The user types with the English keyboard (the pack's test keyboards
    // of the default language have no keys).
    Probe.keyboardLanguage("en");
    String failure = HostDriver.walkDuringMainLoop(frames, W, H, "host_bookmarks_failed", BookmarksScenario::walk);
    Path log = folder.resolve("log").resolve("errors.txt");
    HostDriver.check(failure == null, failure + "; said: " + Probe.said()
        + (Files.exists(log) ? "; the trace: " + Files.readString(log) : ""));
  }

  // The rows the list shows: a row counts when its name cell has text.
  static int rows(int[] f) {
    int n = 0;
    for (int r = 0; r < LIST_ROWS; ++r) {
      boolean text = false;
      for (int y = LIST_Y + r * ROW + 10; y < LIST_Y + (r + 1) * ROW - 10 && !text; ++y)
        for (int x = 40; x < W - 60 && !text; ++x) text = HostDriver.near(f[y * W + x], TEXT, 40);
      n += text ? 1 : 0;
    }
    return n;
  }

  // The host's key 0x71, then up to 20 s for the list with so many rows
  // (-1: any).
  static boolean openList(int count) throws Exception {
    int seen = frames.size();
    Trevalo.OnNativeSystemMessage(KEY_DOWN, 0x71, 0, 0, 0, 0, 0, 0, 0);
    return HostDriver.waitFor(() -> frames.size() > seen && shows(last(), LIST) && (count < 0 || rows(last()) == count));
  }

  static String walk() throws Exception {
    if (!HostDriver.waitFor(() -> last() != null && HostDriver.colours(last(), 4) > 3)) return "no map";
    save("map");
    List<String> before = saved();
    if (before.size() != 3 || !before.get(0).contains("\"name\": \"Casino\"")) return "the reader's bookmarks before: " + before;
    if (!openList(3)) return "no list of the three bookmarks after the key: " + rows(last()) + " rows";
    save("bookmarks_list");
    if (!saved().equals(before)) return "opening the list changed Poi.bkm: " + saved();
    // A first tap on the row makes it the active one, a second chooses it:
    // the dialog's page shows the bookmark over the map.
    tapRow(0);
    if (!tapFor(() -> tapRow(0), () -> shows(last(), CHART)))
      return "choosing the first row did not show the bookmark's page";
    save("bookmark_chosen");
    if (!tapAway(() -> tapBar(CHART, "search_action_finish"), CHART))
      return "the finish did not close the bookmark's page";
    save("bookmark_finish");
    if (!HostDriver.waitFor(() -> counted(before)))
      return "Poi.bkm does not hold the Casino's first use: " + savedOrNone();
    List<String> afterFinish = saved();
    if (!openList(3)) return "no list of the three bookmarks after the key again: " + rows(last()) + " rows";
    save("bookmarks_list_again");
    tapRow(2);
    if (!tapFor(() -> tapRow(2), () -> shows(last(), CHART)))
      return "choosing the third row did not show the bookmark's page";
    save("bookmark_third");
    if (!tapFor(() -> tapBar(CHART, "search_action_more"), () -> shows(last(), MORE)))
      return "no more page";
    save("bookmark_more");
    if (!tapFor(() -> tapBar(MORE, "Delete"), () -> ContactRequestScenario.showsBox(last())))
      return "no question after Delete";
    save("bookmark_delete_question");
    SearchPageScenario.tap(ContactRequestScenario.OK_X, ContactRequestScenario.BOX_Y);
    if (!HostDriver.waitFor(() -> byName(savedOrNone()).keySet().equals(java.util.Set.of("Casino", "Cafe de Paris"))))
      return "Poi.bkm still holds the deleted bookmark: " + savedOrNone();
    Map<String, String> kept = byName(saved()), finished = byName(afterFinish);
    if (!kept.get("Casino").equals(finished.get("Casino")) || !kept.get("Cafe de Paris").equals(finished.get("Cafe de Paris")))
      return "the delete changed the other bookmarks: " + saved();
    // The list comes again over what the question left.
    if (!HostDriver.waitFor(() -> shows(last(), LIST) && rows(last()) == 2))
      return "no list of the two bookmarks left after the delete: " + rows(last()) + " rows";
    save("bookmark_deleted");
    if (!tapAway(() -> tapBar(LIST, "StdButtonBack"), LIST)) return "Back did not close the list";
    save("bookmarks_closed_after_delete");
    // Two bookmarks left: two rows, the third row of the view empty.
    if (!openList(2)) return "no list of the two bookmarks left after the key: " + rows(last()) + " rows";
    save("bookmarks_list_left");
    // The Casino found by its first letters: with so few bookmarks the
    // keyboard hides after each letter, so "Keys" shows it before each.
    String typed = "";
    for (char c : "cas".toCharArray()) {
      if (!tapFor(() -> tapBar(LIST, "KBD_Control_hidden"), () -> shows(last(), LIST))) return "Keys showed nothing";
      int[] key = keys().get("key_" + c);
      if (key == null) return "no key_" + c + " in the keyboard";
      typed += c;
      // "c" and "ca" begin both names, "cas" the Casino's alone.
      int want = typed.equals("cas") ? 1 : 2;
      if (!tapFor(() -> SearchPageScenario.tap(key[0], key[1]), () -> shows(last(), LIST) && rows(last()) == want))
        return "typing \"" + typed + "\" did not leave " + want + " rows: " + rows(last());
      save("typed_" + typed);
    }
    if (!tapAway(() -> tapBar(LIST, "StdButtonBack"), LIST)) return "Back did not close the list";
    save("bookmarks_closed");
    if (!byName(saved()).equals(kept)) return "Back changed Poi.bkm: " + saved();
    return null;
  }

  static List<String> savedOrNone() {
    try {
      return saved();
    } catch (Exception e) {
      return List.of(e.toString());
    }
  }

  // The reader's records by name: the code and the attributes of each.
  static Map<String, String> byName(List<String> records) {
    Map<String, String> out = new java.util.TreeMap<>();
    java.util.regex.Pattern p =
        java.util.regex.Pattern.compile("^\\{\"code\": (\\d+), \"name\": \"(.*)\", \"lat\": .*\"attrs\": (.*)\\}$");
    for (String r : records) {
      java.util.regex.Matcher m = p.matcher(r);
      if (m.matches()) out.put(m.group(2), m.group(1) + " " + m.group(3));
    }
    return out;
  }

  // Whether the file holds the same three bookmarks, the Casino with a
  // first count of its use (one attribute more, of the value 1), the
  // others unchanged.
  static boolean counted(List<String> before) {
    Map<String, String> was = byName(before), now = byName(savedOrNone());
    if (!now.keySet().equals(was.keySet()) || was.size() != 3) return false;
    for (String name : was.keySet()) {
      if (name.equals("Casino")) continue;
      if (!now.get(name).equals(was.get(name))) return false;
    }
    return was.get("Casino").equals("201 []") && now.get("Casino").matches("201 \\[\\[\\d+, \"1\"\\]\\]");
  }
}
