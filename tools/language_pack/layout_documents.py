"""The language pack's XML documents for the GUI toolkit's tests: layouts,
menu pages and a language with its string tables, each a UTF-16 text with a
byte-order mark, as the pack stores them.

    documents(variant) -> list of (entry name, text)

- "layouts.xml": layouts under one root, nested panels and labels in the
  three size kinds ("120" pixels, "50%" of the parent, "30#" of the root)
  and without sizes, style classes, a "ref" to another layout, a "ref"
  chain that comes back to itself, children of mixed element names (only
  those named like the first child become windows), lists of like items,
  attributes present with an empty value, non-Latin texts;
- "menu/menu.xml" and "alt/menu.xml": two entries of one base name with the
  same size and time but other contents;
- "strings.lng": an entry without ".xml": a language and its string tables;
- "lang/english.xml" and "lang/russian.xml": one "langname" document per
  language, code page 1033 with "extfont" 2 and 1049 with "extfont" 1,
  each with its language's string table (LANGUAGE_STRINGS: an alias chain
  of three, a self-reference in other letter case, a loop of two, an empty
  text, a 300-unit text). The English table also holds an id given twice
  (the later value counts) and a string without a name; the Russian
  document also carries a 1033 table of its own ("origin" tells the two
  apart) and a table whose "langid" is not a number;
- "x\x01y.xml": an entry whose name can be no file name (no cache for it);
- "large.xml": a large layout document (some 58,000 records, under the
  65,535 an image holds) for the cache;
- "widgets.xml": pages of grids, vertical stacks and a web view, each in
  "_hor" and "_vert" (other widths, the same cases): "grid_*" stacks four
  tables in a vertical panel: rows of "100" and "50%" with cells of "50%"
  and "-1" (as wide as the table, so the row runs past its edge), a table
  without "tr", and two more;
  "stacks_*" holds 100-pixel panels: a fixed 40 and two "-1" children,
  the same with a fourth child for hiding, and fixed children taller than
  the panel before a "-1"; every child narrower than its panel;
  "web_*" a web view; "list_row" and "list_row_tall", rows of a scroll
  list (40 and 60 pixels high) with "image", "action" and "group" cells;
  "list_page_*", a scroll list with header and footer classes and a
  delimiter colour;
- "cut_table.xml": a table whose second row cannot be reached, and a table
  after it that must still load. Its rows are written "TR": the document
  keeps the first spelling of a name and counts children ignoring case,
  but the step from one row to the next compares names exactly, so the
  step to "tr" number 1 misses;
- "msgbox.xml": the message box pages ("MessageBoxOk", "MessageBoxYesNo",
  "MessageBoxCustom" and the two "_map" pages), whose "layout" names their
  layouts in "_hor" and "_vert", and the pages of the dialog tests, with a
  string table of its own holding "GO". Cells have no positions of their
  own (every child starts at its parent's corner), so a box is drawn in
  layers: the second button (or the only one) at the bottom over the whole
  box, the first over its left half, the text over the top 70 %; each
  button shows in the lower 30 % of its half. A box over the map ("_map")
  is the top half of the screen. The menu walk's pages ("walk_one",
  "walk_two", "walk_three", "mainscreens", WALK_PAGES) lay their cells in
  strips: each cell is as high as the screen and narrower than the one
  before it, so the strip between two widths shows the wider cell; the
  "_vert" layouts take other widths and colours; "loop_page" for the menu
  loop's commands, and the chain of screens "search", "scr_a", "scr_b".
- "quick_menu.xml": the "QuickMenu" page of 12 items "quick1" ... "quick12",
  the "marker" page with the quick menu's catalogue ("\\itemlist:name=QM",
  one entry without a name), the settings sub-pages ("menulist": one of
  Boolean settings, one with radio and unknown entries, one without a
  page, one given twice), the dynamic items ("\\itemlist:name=dynamic":
  "sound" twice, "route_mode", "fav2", "nowhere"), the page "settings"
  holding them (with "fav2" first) and the page "settings_more" with
  "route_mode" and "sound" again, and a string table with the free slot's text and the
  dynamic items' texts; the list of all menus ("allmenu", two marked
  "2QM", one of them without a name, one "2qm"), the page "MainCommands",
  and a "scr_b" leading back to "scr_a" (a chain of screens that never
  comes back to "search");
- "panels.xml": the map panels' screen description, pages and layouts
  (panel_documents.py);
- "poi_images.xml": a "marker" page of its own with the POI categories'
  images ("\\itemlist:name=POI", POI_IMAGES);
- "keyboard_langs.xml": four languages ("en", "de", "fr", "ru") for the
  keyboard-language switch of the menus;
- the keyboards and their pages of keyboard_documents.py ("keyboards.xml",
  "keyboards_en.xml", "keyboard_layouts.xml"), the dialog pages of
  dialog_documents.py and the friends and message dialogs of
  friends_documents.py ("friends_dialogs.xml"); the POI information
  dialog of poi_info_documents.py ("poi_info_dialogs.xml"); the POI
  search's place dialog and pages of poi_search_documents.py
  ("poi_search_dialogs.xml"); the user list and user edit pages of
  users_documents.py ("users_dialogs.xml"); the address search pages of
  address_documents.py ("address_dialogs.xml"); the map tap's point
  information dialogs of point_info_documents.py ("point_info_dialogs.xml");
  the POI search wizard's pages of poi_wizard_documents.py
  ("poi_wizard_dialogs.xml"); the point search dialogs of
  point_search_documents.py ("point_search_dialogs.xml").
Variant 2 writes a pack whose "menu/menu.xml" has the same name, time and
size as variant 1's but other contents (the second pack of the work space).
Every entry carries the fixed time FIXED_TIME, or the time given.
"""
import random

from keyboard_documents import keyboard_documents
from dialog_documents import dialog_documents
from friends_documents import friends_documents, language_texts as friends_texts
from users_documents import users_documents, language_texts as users_texts
from panel_documents import panels_document
from taxi_documents import TEXTS as TAXI_TEXTS, taxi_documents
from news_documents import TEXTS as NEWS_TEXTS, news_documents
from poi_documents import poi_documents, texts as poi_texts
from poi_info_documents import poi_info_documents
from poi_search_documents import poi_search_documents
from address_documents import TEXTS as ADDRESS_TEXTS, address_documents
from address_search_documents import address_search_documents, language_texts as address_search_texts
from download_documents import download_documents
from point_info_documents import point_info_documents
from poi_wizard_documents import poi_wizard_documents
from point_search_documents import point_search_documents

FIXED_TIME = (2024, 5, 1, 12, 30, 0)


def parse_time(text):
    """"Y-M-D-h-m-s" as a zip time tuple."""
    return tuple(int(part) for part in text.split("-"))


def utf16(text):
    return ("\ufeff" + text).encode("utf-16-le")


def attrs(pairs):
    return "".join(' %s="%s"' % (k, v) for k, v in pairs)


LAYOUTS = """<layouts>
  <layout name="main" class="page">
    <Panel name="top" height="120" class="bar">
      <ImageLabel name="Back" width="50%" invoke="menu_back" class="btn"/>
      <ImageLabel name="Title" width="30#" text="Заголовок" invoke=""/>
      <EditBox name="ignored"/>
    </Panel>
    <Panel name="body" ref="toolbar" width="75%">
      <ImageLabel name="ok" invoke="cmd_ok_hidden"/>
    </Panel>
    <Panel name="empty" width="" height="40"/>
  </layout>
  <layout name="toolbar" class="tools">
    <ImageLabel name="zoom_in" width="64" height="64" invoke="zoom_in"/>
    <ImageLabel name="zoom_out" width="64" height="64" invoke="_hidden"/>
    <Panel name="inner">
      <Panel name="deep" width="10#">
        <ImageLabel name="leaf" invoke="skip_invoke"/>
      </Panel>
    </Panel>
  </layout>
  <layout name="gestures_hor">
    <Panel name="outer" width="100%" height="100%">
      <Panel name="frame" ref="gesture_cells" width="95%" height="95#"/>
    </Panel>
  </layout>
  <layout name="gestures_vert">
    <Panel name="outer" width="100%" height="100%">
      <Panel name="frame" ref="gesture_cells" width="90#" height="60%"/>
    </Panel>
  </layout>
  <layout name="gesture_cells">
    <ImageLabel name="a" width="90%" height="90%" invoke="cmd_a" bgcolor="#F80000" border="1"
                bordercolor="#0000F8"/>
    <ImageLabel name="skip" width="70%" height="70%" invoke="skip_invoke" bgcolor="#00F800"/>
    <ImageLabel name="hidden" width="50%" height="50%" invoke="ok_hidden" bgcolor="#0000F8" border="1"
                bordercolor="#F8F8F8"/>
    <ImageLabel name="bare" width="30%" height="20#" invoke="_hidden" bgcolor="#F8F800"/>
    <ImageLabel name="toggle" width="15%" height="10#" invoke="cmd_t" toggle="1" bgcolor="#00F8F8"/>
  </layout>
  <layout name="loop_a">
    <Panel name="a" ref="loop_b"/>
  </layout>
  <layout name="loop_b">
    <Panel name="b" ref="loop_a"/>
  </layout>
  <layout name="self_ref" ref="self_ref"/>
  <layout name="missing_ref">
    <Panel ref="no_such_layout"/>
  </layout>
  <layout name="lists">
    <list name="three">
      <item name="Foo" value="1"/>
      <item name="bar" value="" status="0"/>
      <item value="3" name="baz" name2="foo"/>
    </list>
    <list name="mixed">
      <item name="a"/>
      <other name="x"/>
      <item name="b"/>
      <ITEM name="c"/>
      <item name="d:e=f"/>
    </list>
  </layout>
</layouts>
"""

MENU = """<menus>
  <menu name="%s" title="@title_%s" layout="main">
    <items>
      <item name="one" invoke="cmd_one" image="img1"/>
      <item name="two" invoke="cmd_two" image="img2"/>
    </items>
  </menu>
</menus>
"""

STRINGS = """<language>
  <langname id="1033" name="English" sname="en" tip="English" image="flag_en" extfont="0"/>
  <stringtable>
    <table langid="1033">
      <string name="menu_back" value="Back"/>
      <string name="title_alpha" value="Alpha page"/>
      <string name="alias" value="@menu_back"/>
      <string value="no name"/>
    </table>
    <table langid="1049">
      <string name="menu_back" value="Назад"/>
    </table>
  </stringtable>
</language>
"""


LONG_TEXT = "".join(chr(ord("a") + i % 26) for i in range(300))


def language_strings(lang):
    """The ids every language table of the language documents holds."""
    return [
        ("menu_back", {"en": "Back", "ru": "Назад"}[lang]),
        ("chain1", "@chain2"),
        ("chain2", "@chain3"),
        ("chain3", {"en": "End of chain", "ru": "Конец цепочки"}[lang]),
        ("selfref", "@SelfRef"),
        ("loop_a", "@loop_b"),
        ("loop_b", "@loop_a"),
        ("empty_text", ""),
        ("long_text", LONG_TEXT),
    ]


def string_table(langid, pairs, extra=""):
    rows = "".join('      <string name="%s" value="%s"/>\n' % pair for pair in pairs)
    return '    <table langid="%s">\n%s%s    </table>\n' % (langid, rows, extra)


def language_document(lang):
    if lang == "en":
        head = '  <langname id="1033" name="English" sname="en" tip="English" image="flag_en" extfont="2"/>\n'
        extra = ('      <string name="twice" value="first"/>\n      <string value="nameless"/>\n'
                 '      <string name="twice" value="second"/>\n')
        # The running program takes its texts from the language document.
        tables = string_table("1033", language_strings("en") + [("origin", "english document")]
                              + sorted(TAXI_TEXTS.items()) + friends_texts("en") + sorted(NEWS_TEXTS.items())
                              + users_texts("en") + sorted(ADDRESS_TEXTS.items()) + address_search_texts()
                              + poi_texts(), extra)
    else:
        head = '  <langname id="1049" name="Russian" sname="ru" tip="Русский" image="flag_ru" extfont="1"/>\n'
        tables = (string_table("1049", language_strings("ru") + sorted(TAXI_TEXTS.items()) + friends_texts("ru")
                                + sorted(NEWS_TEXTS.items()) + users_texts("ru") + sorted(ADDRESS_TEXTS.items())
                                + address_search_texts() + poi_texts())
                  + string_table("1033", [("origin", "russian document")])
                  + string_table("ru", [("zero_page", "table of no number")]))
    return "<language>\n%s  <stringtable>\n%s  </stringtable>\n</language>\n" % (head, tables)


def large_layouts(count=2000):
    """count layouts of a dozen records each, with deterministic names."""
    rng = random.Random(86)
    out = ["<layouts>\n"]
    kinds = ["120", "50%", "25#", "33%", "64"]
    for i in range(count):
        out.append('  <layout name="page_%05d" class="c%d">\n' % (i, i % 7))
        for j in range(3):
            out.append('    <Panel name="p%d_%d" width="%s" height="%s">\n'
                       % (i, j, rng.choice(kinds), rng.choice(kinds)))
            for k in range(2):
                out.append('      <ImageLabel name="l%d_%d_%d" invoke="cmd_%d_%d" text="@txt_%d"/>\n'
                           % (i, j, k, i, k, rng.randrange(1000)))
            out.append("    </Panel>\n")
        out.append("  </layout>\n")
    out.append(LIST_ROWS)
    out.append("</layouts>\n")
    return "".join(out)


MSGBOX_PAGES = [
    ("MessageBoxOk", 1, "OK"),
    ("MessageBoxOk_map", 1, "OK"),
    ("MessageBoxYesNo", 2, None),
    ("MessageBoxYesNo_map", 2, None),
    ("MessageBoxCustom", 2, "@msgbox_button1"),
]


def msgbox_layout(name, buttons, first):
    """The box fills the screen in a menu; over the map ("_map") it takes
    the top half and leaves the map below it in sight."""
    cells = []
    if buttons == 1:
        cells.append('<ImageLabel name="ok" type="text" invoke="MB_OK" text="%s" align="center" valign="bottom" bgcolor="#3C8C3C" border="2"'
                     ' bordercolor="#FFFFFF"/>' % first)
    else:
        second = "@msgbox_button2" if first == "@msgbox_button1" else "No"
        cells.append('<ImageLabel name="cancel" type="text" invoke="MB_CANCEL" text="%s" align="right" valign="bottom" bgcolor="#8C3C3C" border="2"'
                     ' bordercolor="#FFFFFF"/>' % second)
        cells.append('<ImageLabel name="ok" type="text" width="50%%" invoke="MB_OK" text="%s" align="center" valign="bottom" bgcolor="#3C8C3C"'
                     ' border="2" bordercolor="#FFFFFF"/>' % (first or "Yes"))
    cells.append('<ImageLabel name="text" type="text" height="70%" text="@MB_TextVal" textcolor="#202020" fontsize="20" align="center" bgcolor="#F0F0E6" border="1"'
                 ' bordercolor="#202020"/>')
    height = "50%" if name.endswith("_map") else "100%"
    out = []
    for suffix in ("_hor", "_vert"):
        out.append('  <layout name="%s%s">\n    <ImageLabel name="box" height="%s">\n      %s\n'
                   '    </ImageLabel>\n  </layout>\n' % (name, suffix, height, "\n      ".join(cells)))
    return "".join(out)


# Dialog test pages: "dlg_one" flips to "dlg_two" (and back), "dlg_none" has
# no layout, "dlg_auto" hides itself after 5000 ms and "dlg_rect" sets three
# numbers of a rectangle, "dlg_many" lists 40 items of which a page shows 32.
DLG_LAYOUT = """  <layout name="dlg%s">
    <ImageLabel name="any" invoke="cmd_any" bgcolor="#404040"/>
    <ImageLabel name="half" width="50%%" invoke="menu_back" bgcolor="#606060"/>
    <ImageLabel name="top" height="25%%" invoke="@GO" bgcolor="#808080"/>
  </layout>
"""

DLG_PAGES = """  <menu name="dlg_one">
    <props layout="dlg" nextmenu="dlg_two" title="One"/>
    <items>
      <item name="route_action" tip="Route" image="home"/>
      <item name="go" tip="Go" image="night:go"/>
      <item name="three"/>
    </items>
  </menu>
  <menu name="dlg_two">
    <props layout="dlg" prevmenu="dlg_one"/>
  </menu>
  <menu name="dlg_none">
    <props title="none"/>
    <items/>
  </menu>
  <menu name="dlg_auto">
    <props layout="dlg" autohide="5000"/>
  </menu>
  <menu name="dlg_rect">
    <props layout="dlg" rect="0,0,100"/>
  </menu>
"""


# (page, props, cells): each cell (invoke, width in %, colour of "_hor",
# colour of "_vert"), widest first.
WALK_PAGES = [
    ("walk_one", 'nextmenu="walk_two" title="First of the walk"',
     [("NextPage", 100, "#C03030", "#30C030"), ("route_action", 60, "#C06030", "#60C030"),
      ("search_favorites", 30, "#C09030", "#90C030")]),
    ("walk_two", 'nextmenu="walk_three" prevmenu="walk_one"',
     [("NextPage", 100, "#3030C0", "#30C0C0"), ("menu_back", 60, "#6030C0", "#C030C0"),
      ("quick12", 30, "#9030C0", "#C0C030")]),
    ("walk_three", 'prevmenu="walk_two"',
     [("menu_back", 100, "#30A0A0", "#A0A030"), ("allscreens", 60, "#3070A0", "#A07030"),
      ("fav2", 30, "#3040A0", "#A04030")]),
    ("loop_page", 'title="Loop"',
     [("program_exit", 100, "#A05050", "#50A050"), ("cmd_again", 75, "#A07050", "#70A050"),
      ("cmd_follow", 50, "#A09050", "#90A050"), ("cmd_done", 25, "#A0B050", "#B0A050")]),
    ("mainscreens", 'title="Main"',
     [("closedlg", 100, "#505050", "#A0A0A0"), ("_action", 60, "#707070", "#C0C0C0"),
      ("@GO", 30, "#909090", "#E0E0E0")]),
]


# The chain of screens from "search" by "nextmenu", back to "search".
SCREEN_CHAIN = """  <menu name="search">
    <props nextmenu="scr_a"/>
  </menu>
  <menu name="scr_a">
    <props nextmenu="scr_b"/>
  </menu>
  <menu name="scr_b">
    <props nextmenu="Search"/>
  </menu>
"""


def walk_documents():
    out = [SCREEN_CHAIN]
    for page, props, cells in WALK_PAGES:
        out.append('  <menu name="%s">\n    <props layout="%s" %s/>\n  </menu>\n' % (page, page, props))
        for suffix, column, scale in (("_hor", 2, 1.0), ("_vert", 3, 0.9)):
            rows = "".join('    <ImageLabel name="c%d" width="%d%%" invoke="%s" bgcolor="%s"/>\n'
                           % (k, round(width * scale), cell[0], cell[column])
                           for k, cell in enumerate(cells) for width in [cell[1]])
            out.append('  <layout name="%s%s">\n%s  </layout>\n' % (page, suffix, rows))
    return "".join(out)


def many_items_page():
    items = "".join('      <item name="many%d" tip="Item %d"/>\n' % (n, n) for n in range(1, 41))
    return '  <menu name="dlg_many">\n    <props layout="dlg"/>\n    <items>\n%s    </items>\n  </menu>\n' % items


def msgbox_document():
    out = ["<msgbox>\n"]
    for name, buttons, first in MSGBOX_PAGES:
        out.append('  <menu name="%s">\n    <props layout="%s"/>\n  </menu>\n' % (name, name))
        out.append(msgbox_layout(name, buttons, first))
    out.append(DLG_PAGES)
    out.append(many_items_page())
    out.append(walk_documents())
    out.append(DLG_LAYOUT % "_hor")
    out.append(DLG_LAYOUT % "_vert")
    out.append("""  <stringtable>
    <table langid="1033">
      <string name="GO" value="go_now"/>
      <string name="ask_restore_defaults" value="Restore the factory settings?"/>
      <string name="ask_delete_route_points" value="Delete the stopovers?"/>
      <string name="ask_exit_program" value="Leave the program?"/>
    </table>
  </stringtable>
</msgbox>
""")
    return "".join(out)


def cell(name, width, bg, border=None):
    extra = ' border="1" bordercolor="%s"' % border if border else ""
    return '<td name="%s" width="%s" bgcolor="%s"%s/>' % (name, width, bg, extra)


def grid_page(suffix, width):
    """Four tables in a vertical panel: the grid, one without rows, one
    whose second row cannot be reached, and one after it."""
    return """  <layout name="grid%(s)s">
    <VerticalPanel name="page" bgcolor="#202020">
      <table name="grid" width="%(w)s" height="300" bgcolor="#404040">
        <tr height="100">%(a)s%(b)s</tr>
        <tr height="50%%">%(c)s%(d)s</tr>
      </table>
      <table name="bare" width="%(w)s" height="40" bgcolor="#808080"/>
      <table name="third" width="%(w)s" height="60" bgcolor="#F8F8F8">
        <tr height="30">%(e)s</tr>
        <tr height="30">%(f)s</tr>
      </table>
      <table name="fourth" width="%(w)s" height="50" bgcolor="#F800F8">
        <tr>%(g)s</tr>
      </table>
    </VerticalPanel>
  </layout>
""" % {"s": suffix, "w": width,
       "a": cell("g00", "50%", "#F80000", "#0000F8"), "b": cell("g01", "-1", "#00F800", "#F8F800"),
       "c": cell("g10", "50%", "#0000F8", "#F80000"), "d": cell("g11", "25%", "#F8F800"),
       "e": cell("c00", "50%", "#00F8F8"), "f": cell("c10", "50%", "#F88000"),
       "g": cell("a00", "-1", "#80F800", "#000080")}


def stacks_page(suffix, width):
    """100-pixel vertical panels of narrow children."""
    def label(name, height, w, bg):
        return '<ImageLabel name="%s" height="%s" width="%s" bgcolor="%s" border="1" bordercolor="#F8F8F8"/>' % (
            name, height, w, bg)
    return """  <layout name="stacks%(s)s">
    <VerticalPanel name="page" bgcolor="#202020">
      <VerticalPanel name="stack" width="%(w)s" height="100" bgcolor="#404040">
        %(a)s
        %(b)s
        %(c)s
      </VerticalPanel>
      <VerticalPanel name="hiding" width="%(w)s" height="100" bgcolor="#808080">
        %(d)s
        %(e)s
        %(f)s
        %(g)s
      </VerticalPanel>
      <VerticalPanel name="overfull" width="%(w)s" height="100" bgcolor="#F8F8F8">
        %(h)s
        %(i)s
        %(j)s
      </VerticalPanel>
    </VerticalPanel>
  </layout>
""" % {"s": suffix, "w": width,
       "a": label("fixed", "40", "180", "#F80000"), "b": label("flex1", "-1", "50%", "#00F800"),
       "c": label("flex2", "-1", "120", "#0000F8"),
       "d": label("h_fixed", "40", "80%", "#F8F800"), "e": label("h_flex1", "-1", "100", "#00F8F8"),
       "f": label("h_hidden", "-1", "60", "#F800F8"), "g": label("h_flex2", "-1", "30%", "#F88000"),
       "h": label("tall1", "80", "90%", "#80F800"), "i": label("tall2", "60", "70%", "#0080F8"),
       "j": label("squeezed", "-1", "50%", "#F80080")}


LIST_ROWS = """  <layout name="list_row" height="40">
    <ImageLabel name="cell" invoke="row_cell" bgcolor="#F8F8F8" text="row"/>
    <ImageLabel name="image" width="40" invoke="row_image" bgcolor="#0000F8"/>
    <ImageLabel name="action" width="20%" height="50%" invoke="row_action" bgcolor="#00F800"/>
  </layout>
  <layout name="list_row_tall" height="60">
    <ImageLabel name="cell" invoke="row_cell" bgcolor="#F8F800"/>
    <ImageLabel name="group" width="40" invoke="row_group" bgcolor="#F80000"/>
  </layout>
  <layout name="list_page_hor">
    <ScrollList name="list" width="50%" height="90%" bgcolor="#202020" headerClass="list_header"
                footerClass="list_footer" delimiterColor="#808080"/>
  </layout>
  <layout name="list_page_vert">
    <ScrollList name="list" width="100%" height="60%" bgcolor="#202020" headerClass="list_header"
                footerClass="list_footer" delimiterColor="#808080"/>
  </layout>
"""


CUT_TABLE = """<layouts>
  <layout name="cut">
    <VerticalPanel name="page">
      <table name="cut" height="60">
        <TR height="30"><td name="c00" width="50%"/></TR>
        <TR height="30"><td name="c10" width="50%"/></TR>
      </table>
      <table name="after" height="50">
        <TR><td name="a00" width="-1"/></TR>
      </table>
    </VerticalPanel>
  </layout>
</layouts>
"""


def widgets_document():
    out = ["<layouts>\n"]
    for suffix, width in (("_hor", "200"), ("_vert", "60%")):
        out.append(grid_page(suffix, width))
        out.append(stacks_page(suffix, width))
        out.append('  <layout name="web%s">\n    <WebView name="web" width="%s" height="50%%" bgcolor="#00F800"/>\n'
                   '  </layout>\n' % (suffix, width))
    out.append(LIST_ROWS)
    out.append("</layouts>\n")
    return "".join(out)


QM_CATALOGUE = [("zoom_in", "Zoom in", "zoom_plus", "Closer"), ("route", "Route", "route", ""),
                (None, "Nameless", "none", ""), ("night_view", "Ночь", "moon", "Night colours")]


SETTINGS_PAGES = """  <itemlist name="allmenu">
    <item name="QuickMenu" type="2QM"/>
    <item name="settings"/>
    <item type="2QM"/>
    <item name="settings_more" type="2qm"/>
  </itemlist>
  <menu name="scr_b">
    <props nextmenu="scr_a"/>
  </menu>
  <menu name="MainCommands">
    <items>
      <item name="search" image="find"/>
    </items>
  </menu>
  <menulist>
    <setting name="settings_sound" menu="SoundDlg">
      <subseting name="sound" layout="Row_bool"/>
      <subseting name="voice" layout="Row_bool"/>
    </setting>
    <setting name="settings_route" menu="RouteDlg">
      <subseting name="route_mode" layout="Row_radio" info="i1"/>
      <subseting name="clear_history" layout="Row_action" info="Forget"/>
    </setting>
    <setting name="settings_plain">
      <subseting name="sound"/>
    </setting>
    <setting name="settings_twice" menu="First"/>
    <setting name="settings_twice" menu="Second"/>
  </menulist>
  <itemlist name="dynamic">
    <item name="sound"/>
    <item name="sound"/>
    <item name="route_mode"/>
    <item name="fav2"/>
    <item name="nowhere"/>
    <item name=""/>
  </itemlist>
  <menu name="settings">
    <props layout="dlg"/>
    <items>
      <item name="fav2" tip="Favourite"/>
      <item name="sound" tip="Sound" image="speaker"/>
      <item name="route_mode" tip="Route"/>
    </items>
  </menu>
  <menu name="settings_more">
    <props layout="dlg"/>
    <items>
      <item name="route_mode" tip="Route again"/>
      <item name="sound" tip="Sound again" image="speaker"/>
    </items>
  </menu>
"""

QM_STRINGS = [("2settings", "Free slot"), ("search_small_title", "Find"), ("sound_on", "Sound on"), ("sound_off", "Sound off"),
              ("route_mode", "Route mode"), ("fastest", "Fastest"), ("shortest", "Shortest")]


def quick_menu_document():
    items = "".join('      <item name="quick%d"/>\n' % n for n in range(1, 13))
    entries = "".join('    <item%s tip="%s" image="%s" info="%s"/>\n'
                      % ('' if name is None else ' name="%s"' % name, tip, image, info)
                      for name, tip, image, info in QM_CATALOGUE)
    strings = "".join('      <string name="%s" value="%s"/>\n' % pair for pair in QM_STRINGS)
    return ('<menus>\n  <menu name="QuickMenu">\n    <props layout="dlg"/>\n    <items>\n%s    </items>\n'
            '  </menu>\n  <menu name="marker"/>\n  <itemlist name="QM">\n%s  </itemlist>\n%s'
            '  <stringtable>\n    <table langid="1033">\n%s    </table>\n  </stringtable>\n</menus>\n'
            % (items, entries, SETTINGS_PAGES, strings))


# The POI categories' images: with and without an image, one category
# given twice (the later image counts), one item without a name, an image of
# six characters, images carrying a mask number (7, and 0 which is none)
# from their seventh character, and two long images whose full names take
# 256 and 255 units ("poi_NN:" and the image).
POI_IMAGES = [("fuel", "fuel__7"), ("parking", "parkin"), ("cafe", None), ("food", "food__3"),
              ("food", "food__7"), (None, "orphan"), ("zero", "zero__0"),
              ("long", "x" * 249), ("longest", "y" * 248)]


def poi_images_document():
    items = "".join('    <item%s%s/>\n' % ('' if name is None else ' name="%s"' % name,
                                            '' if image is None else ' image="%s"' % image)
                    for name, image in POI_IMAGES)
    return '<menus>\n  <menu name="marker"/>\n  <itemlist name="POI">\n%s  </itemlist>\n</menus>\n' % items


KEYBOARD_LANGS = """<languages>
  <langname id="1033" name="English" sname="en"/>
  <langname id="1031" name="Deutsch" sname="de"/>
  <langname id="1036" name="Fran\u00e7ais" sname="fr"/>
  <langname id="1049" name="Russian" sname="ru"/>
</languages>
"""


def documents(variant=1):
    menu_names = ("alpha", "bravo") if variant == 1 else ("delta", "bravo")
    return [
        ("layouts.xml", LAYOUTS),
        ("menu/menu.xml", MENU % (menu_names[0], menu_names[0])),
        ("alt/menu.xml", MENU % (menu_names[1], menu_names[1])),
        ("strings.lng", STRINGS),
        # Before the language documents: a language name registered again
        # later would hide their string tables from the running program.
        ("keyboard_langs.xml", KEYBOARD_LANGS),
        ("lang/english.xml", language_document("en")),
        ("lang/russian.xml", language_document("ru")),
        ("x\x01y.xml", MENU % ("odd", "odd")),
        ("large.xml", large_layouts()),
        ("msgbox.xml", msgbox_document()),
        ("widgets.xml", widgets_document()),
        ("cut_table.xml", CUT_TABLE),
        ("quick_menu.xml", quick_menu_document()),
        ("panels.xml", panels_document()),
        ("poi_images.xml", poi_images_document()),
    ] + keyboard_documents() + dialog_documents() + taxi_documents() + friends_documents() + news_documents() + \
        poi_info_documents() + poi_search_documents() + users_documents() + address_documents() + \
        address_search_documents() + poi_documents() + download_documents() + point_info_documents() + \
        poi_wizard_documents() + point_search_documents()
