// A typed street search under the JVM over the Monaco map with its search
// indexes (data (c) OpenStreetMap contributors, ODbL 1.0) and the GUI
// tests' language pack: the host's text opens the search page inside the
// main loop (the probe's page, with the English keyboard), "A" and "V" are
// tapped at the key centres of the writer's layout, and after each key the
// edit box holds the typed text, the rows are among the brute force's names
// for it and a new frame has come. The second row is then chosen and
// "StdButtonNext" ends the page with 3, its output the row's street at a
// point of the writer's listing. Taps rest 20 ms: the list takes a shorter
// one for no click. The frames are saved as PNG.
package trevalo.zolvek.nav;

import java.io.ByteArrayInputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.zip.ZipFile;
import javax.xml.parsers.DocumentBuilderFactory;
import javax.xml.xpath.XPath;
import javax.xml.xpath.XPathConstants;
import javax.xml.xpath.XPathFactory;
import org.w3c.dom.Document;
import org.w3c.dom.Element;
import org.w3c.dom.Node;
import org.w3c.dom.NodeList;

final class SearchPageScenario {
  static final int W = 800, H = 480, MOUSE_DOWN = 288, MOUSE_UP = 289;
  // The page's bar: the title 320, "SeacrhResNum" 80, then Back, Next, Ok
  // and Action 100 each, 40 high; the list's rows of 50 from y 80.
  static final int NEXT_X = 320 + 80 + 100 + 50, BAR_Y = 20, SECOND_ROW_Y = 80 + 50 + 15;

  static void tap(int x, int y) throws InterruptedException {
    Thread.sleep(300);
    HostDriver.touch(MOUSE_DOWN, x, y);
    Thread.sleep(100);
    HostDriver.touch(MOUSE_UP, x, y);
  }

  static int attr(Element e, String name, int absent) {
    String v = e.getAttribute(name);
    return v.isEmpty() ? absent : Integer.parseInt(v);
  }

  // The centres of the English keys of the search page.
  static Map<String, int[]> keyCentres(Path pack) throws Exception { return keyCentres(pack, "searchpage_hor"); }

  // The same for another page of the writer's "editkbd" kind.
  static Map<String, int[]> keyCentres(Path pack, String page) throws Exception {
    return keyCentres(pack, page, "kbd_edit_en_hor");
  }

  // The centres of a keyboard's keys on a page of the search page's form,
  // laid out as the writer lays them: the keyboard below the page's bar,
  // edit box and list, each row's cells left to right, a width of -1
  // taking what the others leave of 800.
  static Map<String, int[]> keyCentres(Path pack, String page, String keyboard) throws Exception {
    Document pageDoc = layoutDocument(pack, page);
    XPath xp = XPathFactory.newInstance().newXPath();
    int y = 0;
    for (String panel : List.of("barrow", "top", "listrow"))
      y += Integer.parseInt(xp.evaluate("//layout[@name='" + page + "']//VerticalPanel[@name='" + panel + "']/@height", pageDoc));
    NodeList rows = (NodeList) xp.evaluate("//layout[@name='" + keyboard + "']//HorizontalPanel",
        layoutDocument(pack, keyboard), XPathConstants.NODESET);
    Map<String, int[]> centres = new HashMap<>();
    for (int r = 0; r < rows.getLength(); ++r) {
      Element row = (Element) rows.item(r);
      int height = attr(row, "height", 40), fixed = 0, x = 0;
      List<Element> cells = new ArrayList<>();
      for (Node c = row.getFirstChild(); c != null; c = c.getNextSibling())
        if (c instanceof Element) cells.add((Element) c);
      for (Element c : cells) fixed += Math.max(attr(c, "width", -1), 0);
      for (Element c : cells) {
        int w = attr(c, "width", -1) > 0 ? attr(c, "width", -1) : W - fixed;
        centres.put(c.getAttribute("name"), new int[] {x + w / 2, y + height / 2});
        x += w;
      }
      y += height;
    }
    return centres;
  }

  // The pack's document that holds the layout.
  static Document layoutDocument(Path pack, String layout) throws Exception {
    try (ZipFile zip = new ZipFile(pack.toFile())) {
      for (java.util.Enumeration<? extends java.util.zip.ZipEntry> e = zip.entries(); e.hasMoreElements();) {
        java.util.zip.ZipEntry entry = e.nextElement();
        if (!entry.getName().endsWith(".xml")) continue;
        byte[] xml = zip.getInputStream(entry).readAllBytes();
        boolean wide = xml.length > 1 && xml[0] == (byte) 0xFF && xml[1] == (byte) 0xFE;
        String text = new String(xml, wide ? java.nio.charset.StandardCharsets.UTF_16 : java.nio.charset.StandardCharsets.UTF_8);
        if (!text.contains("<layout name=\"" + layout + "\"")) continue;
        return DocumentBuilderFactory.newInstance().newDocumentBuilder().parse(new ByteArrayInputStream(xml));
      }
    }
    throw new IllegalArgumentException("no layout " + layout + " in " + pack);
  }

  static String fromHex(String hex) {
    StringBuilder s = new StringBuilder();
    for (int i = 0; i + 4 <= hex.length(); i += 4) s.append((char) Integer.parseInt(hex.substring(i, i + 4), 16));
    return s.toString();
  }

  static String hex(String text) {
    StringBuilder s = new StringBuilder();
    for (char c : text.toCharArray()) s.append(String.format("%04x", (int) c));
    return s.toString();
  }

  // The brute force's names of the street index for a prefix, all regions
  // in the search, each as often as it has a matching word.
  static List<String> bruteNames(String prefix) throws Exception {
    List<String> lines = Files.readAllLines(Path.of(System.getProperty("trevalo.brute")));
    List<String> names = new ArrayList<>();
    int at = lines.indexOf("q 56 all " + hex(prefix));
    for (int i = at + 1; at >= 0 && i < lines.size() && lines.get(i).startsWith("i "); ++i)
      names.add(fromHex(lines.get(i).split(" ")[1]));
    return names;
  }

  static List<String> rows() {
    String all = Probe.searchRows();
    return all.isEmpty() ? List.of() : Arrays.asList(all.split("\n"));
  }

  static boolean amongBrute(List<String> rows, List<String> brute) {
    List<String> left = new ArrayList<>(brute);
    for (String row : rows)
      if (!left.remove(row)) return false;
    return !rows.isEmpty();
  }

  // Whether the writer listed the street at the point (degrees).
  static boolean listedAt(String name, double lat, double lon) throws Exception {
    double unit = 360.0 / 4294967296.0;
    for (String line : Files.readAllLines(Path.of(System.getProperty("trevalo.listing")))) {
      String[] f = line.split(" ");
      if (f.length < 10 || !f[0].equals("street") || !fromHex(f[9]).equals(name)) continue;
      double la = (int) Long.parseLong(f[3]) * unit, lo = (int) Long.parseLong(f[4]) * unit;
      if (Math.abs(la - lat) < 1e-6 && Math.abs(lo - lon) < 1e-6) return true;
    }
    return false;
  }

  static void run() throws Exception {
    Path folder = HostDriver.mapFolder("trevalo.searchmap", "monaco.vxmap");
    Path pack = Path.of(System.getProperty("trevalo.langpack"));
    Files.copy(pack, folder.resolve("LangPack.rsr"), java.nio.file.StandardCopyOption.REPLACE_EXISTING);
    Map<String, int[]> keys = keyCentres(pack);
    HostDriver.deviceData(W, H, folder);
    List<int[]> frames = HostDriver.receiveFrames(W, H);
    HostDriver.check(Trevalo.OnNativeInitializeOnly() == 1, "init");
    Probe.searchPageOnText();
    String map = folder.resolve("VXMaps").resolve("monaco.vxmap").toString();
    String failure = HostDriver.walkDuringMainLoop(frames, W, H, "host_search_page_failed", () -> walk(map, keys, frames));
    HostDriver.check(failure == null, String.valueOf(failure));
    double[] out = Probe.searchOut();
    HostDriver.check(out[0] == 1 && out[1] == 3, "the page ends with Next (3): " + Arrays.toString(out));
    HostDriver.check(out[2] == 3, "the output is a found street: " + out[2]);
    String chosen = Probe.searchChosen();
    HostDriver.check(listedAt(chosen, out[3], out[4]), chosen + " at " + out[3] + ", " + out[4] + " is not listed");
  }

  static String walk(String map, Map<String, int[]> keys, List<int[]> frames) throws Exception {
    Trevalo.OnExtCommand(map);
    if (!HostDriver.waitFor(() -> Probe.searchPaints() > 0 && !frames.isEmpty())) return "the page never painted";
    Thread.sleep(100);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_search_page_open");
    String typed = "";
    for (String key : List.of("a", "v")) {
      typed += key.toUpperCase();
      String expected = typed;
      int[] centre = keys.get("key_" + key);
      if (centre == null) return "no key_" + key + " in the layout";
      int seen = frames.size();
      tap(centre[0], centre[1]);
      if (!HostDriver.waitFor(() -> Probe.searchTyped().toUpperCase().equals(expected)))
        return "key_" + key + " did not reach the edit box: '" + Probe.searchTyped() + "'";
      List<String> brute = bruteNames(expected);
      if (!HostDriver.waitFor(() -> amongBrute(rows(), brute)))
        return "the rows for " + expected + " are not among the brute force's " + brute.size() + ": " + rows();
      if (!HostDriver.waitFor(() -> frames.size() > seen)) return "no frame after key_" + key;
      Thread.sleep(100);
      HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_search_page_" + expected.toLowerCase());
    }
    if (rows().size() < 2) return "fewer than two rows for AV";
    tap(W / 2, SECOND_ROW_Y);
    Thread.sleep(100);
    HostDriver.savePicture(HostDriver.lastFrame(frames), W, H, "host_search_page_row");
    tap(NEXT_X, BAR_Y);
    if (!HostDriver.waitFor(() -> Probe.searchOut()[1] >= 0)) return "the page did not end";
    return Probe.searchChosen().equals(rows().get(1)) ? null : "the output is not the second row: " + Probe.searchChosen();
  }
}
