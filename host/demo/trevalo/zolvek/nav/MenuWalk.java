// A walk through the engine's menu pages by touches, as a user taps them:
// each page's cells come from the language pack's layouts document (read
// with the JDK's XML parser): as high as the screen, from its left edge,
// each narrower than the one before, so a cell shows in the strip between
// its width and the next one's. A page counts as shown when the last frame
// has every cell's colour at its centre; then the step's cell is touched.
package trevalo.zolvek.nav;

import java.io.InputStream;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.function.BiConsumer;
import java.util.function.Supplier;
import java.util.zip.ZipFile;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Element;
import org.w3c.dom.NodeList;

final class MenuWalk {
  static final int MOUSE_DOWN = 288, MOUSE_UP = 289;

  record Cell(String invoke, int x, int y, int rgb) {}

  static int percent(Element cell, int side) {
    return Integer.parseInt(cell.getAttribute("width").replace("%", "")) * side / 100;
  }

  // The cells of one layout of the pack's layouts document for w x h.
  static List<Cell> cells(Path pack, String layout, int w, int h) throws Exception {
    String entry = String.format("layouts%dx%d.xml", Math.max(w, h), Math.min(w, h));
    List<Cell> out = new ArrayList<>();
    try (ZipFile zip = new ZipFile(pack.toFile()); InputStream in = zip.getInputStream(zip.getEntry(entry))) {
      NodeList pages = DocumentBuilderFactory.newInstance().newDocumentBuilder().parse(in)
          .getElementsByTagName("layout");
      for (int p = 0; p < pages.getLength(); ++p) {
        Element page = (Element) pages.item(p);
        if (!page.getAttribute("name").equals(layout)) continue;
        NodeList labels = page.getElementsByTagName("ImageLabel");
        for (int k = 0; k < labels.getLength(); ++k) {
          Element c = (Element) labels.item(k);
          int left = k + 1 < labels.getLength() ? percent((Element) labels.item(k + 1), w) : 0;
          out.add(new Cell(c.getAttribute("invoke"), (left + percent(c, w)) / 2, h / 2,
              Integer.parseInt(c.getAttribute("bgcolor").substring(1), 16)));
        }
      }
    }
    return out;
  }

  static boolean near(int pixel, int rgb) {
    for (int shift = 0; shift <= 16; shift += 8)
      if (Math.abs(((pixel >> shift) & 0xFF) - ((rgb >> shift) & 0xFF)) > 8) return false;
    return true;
  }

  static boolean shows(int[] frame, int w, List<Cell> cells) {
    if (frame == null || cells.isEmpty()) return false;
    for (Cell c : cells)
      if (!near(frame[c.y() * w + c.x()], c.rgb())) return false;
    return true;
  }

  static void tap(Cell c) {
    Trevalo.OnNativeSystemMessage(MOUSE_DOWN, c.x(), c.y(), 0, 0, 0, 0, 0, 0);
    Trevalo.OnNativeSystemMessage(MOUSE_UP, c.x(), c.y(), 0, 0, 0, 0, 0, 0);
  }

  // Each step is a page's layout and the invoke of the cell to touch there;
  // onPage sees the step's number and its frame before the touch. Null when
  // every step was done, else what went wrong.
  static String walk(Path pack, String[][] steps, int w, int h, Supplier<int[]> lastFrame,
      BiConsumer<Integer, int[]> onPage, long timeoutMs) throws Exception {
    for (int k = 0; k < steps.length; ++k) {
      List<Cell> cells = cells(pack, steps[k][0], w, h);
      long end = System.currentTimeMillis() + timeoutMs;
      int[] frame = lastFrame.get();
      while (!shows(frame, w, cells) && System.currentTimeMillis() < end) {
        Thread.sleep(10);
        frame = lastFrame.get();
      }
      if (!shows(frame, w, cells)) return "no frame of " + steps[k][0];
      onPage.accept(k, frame);
      Cell target = null;
      for (Cell c : cells)
        if (c.invoke().equals(steps[k][1])) target = c;
      if (target == null) return steps[k][1] + " is no cell of " + steps[k][0];
      Thread.sleep(300);  // as a user looks before touching
      tap(target);
    }
    return null;
  }
}
