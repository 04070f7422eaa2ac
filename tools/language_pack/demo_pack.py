"""The interface of the demo's language pack, as the loader takes it at
start-up (added to the pictures make_language_pack.py always writes):

    demo_entries(bitmap) -> list of (entry name, bytes)

- "general/knob.bmp" with "general/knob_mask.bmp", and "demo_icon.bmp" in
  the palette folders "day" and "day_2x";
- the layouts documents "layouts800x480.xml", "layouts480x320.xml" and the
  plain "layouts.xml": each page's "_hor" and "_vert" layouts (DEMO_PAGES),
  cells as high as the screen, each narrower than the one before, so a
  cell shows in the strip between its width and the next one's; the
  widths differ per document (SCALES), so the one loaded can be told;
- "marker.xml": the "marker" menu with the "allmenu" list (the two pages
  marked "2QM"), an "itemlist" of the screens and the settings sub-page
  "settings_demo" (two Boolean settings) that the main menu's cell of that
  name opens;
- "menus.xml": the pages: "mainscreens", the main menu, goes by
  "NextPage" to "demo_view", whose "zoomin" cell runs the controller's
  command (the map zooms in); "program_exit" and "settings_demo" on the
  main menu;
- "lang/english.xml" (1033) and "lang/deutsch.xml" (1031): a "langname"
  each, the string tables (page titles, "ask_exit_program"), "translit"
  and "poitags" of "GeneralPOI".
"""
from layout_documents import utf16
from panel_documents import panels_document, screen_description

# (page, props, cells): each cell (invoke, width in %, colour of "_hor",
# colour of "_vert"), widest first.
DEMO_PAGES = [
    ("mainscreens", 'nextmenu="demo_view" title="@main_title"',
     [("NextPage", 100, "#2060C0", "#20C060"), ("program_exit", 55, "#C03030", "#30C030"),
      ("settings_demo", 38, "#30A050", "#50A030"), ("closedlg", 20, "#606060", "#A0A0A0")]),
    ("demo_view", 'prevmenu="mainscreens" title="@view_title"',
     [("menu_back", 100, "#30A0A0", "#A0A030"), ("zoomin", 60, "#E0A020", "#20A0E0"),
      ("zoomout", 30, "#A05020", "#2050A0")]),
]
# The cell widths of each layouts document, as a share of the widths above.
SCALES = {"layouts800x480.xml": 1.0, "layouts480x320.xml": 0.9, "layouts.xml": 0.8}


def layouts_document(scale):
    out = ["<layouts>\n"]
    for page, _, cells in DEMO_PAGES:
        for suffix, column in (("_hor", 2), ("_vert", 3)):
            rows = "".join('    <ImageLabel name="c%d" width="%d%%" invoke="%s" bgcolor="%s"/>\n'
                           % (k, round(cell[1] * scale), cell[0], cell[column]) for k, cell in enumerate(cells))
            out.append('  <layout name="%s%s">\n%s  </layout>\n' % (page, suffix, rows))
    out.append("</layouts>\n")
    return "".join(out)


def menus_document():
    pages = "".join('  <menu name="%s">\n    <props layout="%s" %s/>\n  </menu>\n' % (page, page, props)
                    for page, props, _ in DEMO_PAGES)
    return "<menus>\n%s</menus>\n" % pages


MARKER = """<menus>
  <menu name="marker"/>
  <itemlist name="allmenu">
    <item name="mainscreens" type="2QM"/>
    <item name="demo_view" type="2QM"/>
  </itemlist>
  <itemlist name="screens">
    <item name="mainscreens"/>
  </itemlist>
  <menulist>
    <setting name="settings_demo">
      <subseting name="sound" layout="Row_bool"/>
      <subseting name="voice" layout="Row_bool"/>
    </setting>
  </menulist>
%s</menus>
""" % screen_description()

LANGUAGES = [
    (1033, "English", "en", {"main_title": "Main menu", "view_title": "Map view",
                             "ask_exit_program": "Leave the program?"}, [("\u00e4", "ae")],
     [("FOOD", "food,restaurant"), ("CAFE", "cafe")]),
    (1031, "Deutsch", "de", {"main_title": "Hauptmen\u00fc", "view_title": "Kartenansicht",
                             "ask_exit_program": "Programm beenden?"}, [("\u00df", "ss")],
     [("FOOD", "essen,restaurant"), ("CAFE", "caf\u00e9")]),
]


def language_document(cp, name, sname, strings, translit, tags):
    rows = "".join('      <string name="%s" value="%s"/>\n' % kv for kv in strings.items())
    items = "".join('    <item name="%s" value="%s"/>\n' % kv for kv in translit)
    poi = "".join('    <tag acron="%s" value="%s"/>\n' % kv for kv in tags)
    return ('<language>\n  <langname id="%d" name="%s" sname="%s"/>\n  <stringtable>\n    <table langid="%d">\n'
            '%s    </table>\n  </stringtable>\n  <translit>\n%s  </translit>\n  <poitags topic="GeneralPOI">\n'
            '%s  </poitags>\n</language>\n' % (cp, name, sname, cp, rows, items, poi))


def demo_entries(bitmap):
    entries = [("general/knob.bmp", bitmap(12)), ("general/knob_mask.bmp", bitmap(12)),
               ("day/demo_icon.bmp", bitmap(16)), ("day_2x/demo_icon.bmp", bitmap(32))]
    entries += [(name, utf16(layouts_document(scale))) for name, scale in SCALES.items()]
    entries += [("marker.xml", utf16(MARKER)), ("menus.xml", utf16(menus_document())),
                ("panels.xml", utf16(panels_document(marker=False)))]
    entries += [("lang/%s.xml" % lang[1].lower(), utf16(language_document(*lang))) for lang in LANGUAGES]
    return entries
