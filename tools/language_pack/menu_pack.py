"""The interface images and style palettes of the menus' tests, added to a
language pack with --menus:

    menu_entries() -> list of (entry name, bytes)

Pictures are 24-bit; the first pixel of each is (size, tag, 0) in red,
green, blue, so a test tells apart pictures of one name in other folders;
the rest is a pattern of the position. Masks are 8-bit grey ramps.
- "general/back.bmp" with its companion "general/back_mask.bmp", and
  "general/logo.bmp" (16 x 8) without one;
- "day/arrow.bmp", "day_1.5x/arrow.bmp", "day_2x/arrow.bmp" (10, 15 and 20
  pixels) and "night/arrow.bmp"; "nav/arrow.bmp" for a folder of its own;
- "general/ok.bmp" with "ok_sel.bmp" and "ok_dis.bmp", each 20 x 20;
- the menu folder "main/" with "home_down_3.bmp" and "home_up_3.bmp";
- "general/only_mask.bmp": a mask whose image is missing;
- "general/Case.bmp" and "general/CASE.bmp": names differing in case only;
- "general/menu_line_down.bmp" (40 x 3) and "general/menu_delimiter.bmp"
  (2 x 30), found through "@menu_line_down" and "@menu_delimiter";
- "general/pic60.bmp" (60 x 60), which halves in a small button;
- "general/mark.bmp" (24 x 16, all (0, 248, 0)), "general/mark_sel.bmp"
  (all (0, 0, 248)) and "general/mark_dis.bmp" (all (248, 0, 0)): markers
  a test finds in a drawn frame;
- "satellites/ru.bmp" with "satellites/ru_mask.bmp", "satellites/us.bmp"
  without a mask; "general/broken.bmp", a cut file.
- "palettes.xml": the layout document (layout "marker") with the palettes
  "day", "night", "invert" and "default": classes using every attribute, a
  "ref" chain, a class "Button" defined twice, and a string table with the
  id "home_pic"; "palettes_default.xml" with only a "default" palette and
  "palettes_none.xml" with none, each under the layout "marker" too.
- "orientation.xml": a layout "marker" of its own with the default
  palette's image list ("arrow", "home"), a class "page" in the "day" and
  "night" palettes, the value lists "hor_night", "hor" and "vert" (one
  value empty), and the page "pal_page" in "_hor" and "_vert".
- "menus.xml": button menus: "seven" (seven items, for paging, with colour
  keys), "fixed" (never transposed), "tall" (a "minheight" above any
  rectangle), "gaps" (4 x 3, items without "name"), "press" (an item with
  both "submenu" and "nextmenu", one with "nextmenu" only, "MenuBack", a
  plain item, an item whose next menu does not exist, an item of its own
  font size and class), "arrows" (3 x 2 in portrait, six items), "ctrl"
  (four items and a "controlbuttons" row of three, "forced" and a "ref":
  "Back" without "class", "Hidden" hidden, "Ok" of a class of its own),
  "ctrl2" (a row with a "ref" only) and "laterback" (a grid item "Back").
"""
from bmp_writer import bmp_file


def picture(width, height, tag):
    rows = [[(width, tag, 0) if (x, y) == (0, 0) else ((x * 9 + tag) % 256, (y * 7) % 256, 128)
             for x in range(width)] for y in range(height)]
    return bmp_file(rows, 24)


def solid(width, height, colour):
    return bmp_file([[colour] * width for _ in range(height)], 24)


def grey_ramp(width, height):
    rows = [[(x * 255) // max(1, width - 1) for x in range(width)] for _ in range(height)]
    return bmp_file(rows, 8, palette=[(g, g, g) for g in range(256)])


def images():
    return [
        ("general/back.bmp", picture(12, 12, 1)),
        ("general/back_mask.bmp", grey_ramp(12, 12)),
        ("general/logo.bmp", picture(16, 8, 2)),
        ("day/arrow.bmp", picture(10, 10, 3)),
        ("day_1.5x/arrow.bmp", picture(15, 15, 3)),
        ("day_2x/arrow.bmp", picture(20, 20, 3)),
        ("night/arrow.bmp", picture(10, 10, 9)),
        ("nav/arrow.bmp", picture(14, 14, 40)),
        ("general/ok.bmp", picture(20, 20, 10)),
        ("general/ok_sel.bmp", picture(20, 20, 11)),
        ("general/ok_dis.bmp", picture(20, 20, 12)),
        ("main/home_down_3.bmp", picture(16, 16, 20)),
        ("main/home_up_3.bmp", picture(16, 16, 21)),
        ("general/only_mask.bmp", grey_ramp(8, 8)),
        ("general/Case.bmp", picture(6, 6, 30)),
        ("general/CASE.bmp", picture(6, 6, 31)),
        ("general/menu_line_down.bmp", picture(40, 3, 50)),
        ("general/menu_delimiter.bmp", picture(2, 30, 51)),
        ("general/pic60.bmp", picture(60, 60, 60)),
        ("general/mark.bmp", solid(24, 16, (0, 248, 0))),
        ("general/mark_sel.bmp", solid(24, 16, (0, 0, 248))),
        ("general/mark_dis.bmp", solid(24, 16, (248, 0, 0))),
        ("satellites/ru.bmp", picture(10, 10, 70)),
        ("satellites/ru_mask.bmp", grey_ramp(10, 10)),
        ("satellites/us.bmp", picture(10, 10, 71)),
        ("general/broken.bmp", picture(10, 10, 80)[:60]),
    ]


# (name, attributes) of each palette; the day palette carries every
# attribute, a "ref" chain and "Button" twice.
DAY_CLASSES = [
    ("plain", {}),
    ("solid", {"bgcolor": "#F80000", "border": "2", "bordercolor": "#0000F8"}),
    ("clear", {"bgcolor": "#00F800", "alpha": "128"}),
    ("vgrad", {"bgcolor": "#F80000", "bgcolor2": "#0000F8", "fillvert": "1"}),
    ("hgrad", {"bgcolor": "#F80000", "bgcolor2": "#0000F8"}),
    ("vclear", {"bgcolor": "#F80000", "bgcolor2": "#0000F8", "fillvert": "1", "alpha": "100"}),
    ("hclear", {"bgcolor": "#F80000", "bgcolor2": "#0000F8", "alpha": "100", "alpha2": "50"}),
    ("frame", {"border": "3", "bordercolor": "#F8F800"}),
    ("rounded", {"bgcolor": "#0000F8", "roundrad": "10"}),
    ("centred", {"align": "center", "valign": "middle", "bgimage": "ok", "textcolor": "#102030"}),
    ("left", {"ref": "centred", "align": "left"}),
    ("leftmore", {"ref": "left", "bgcolor": "#F8F8F8", "valign": "bottom"}),
    ("full", {"bgcolor": "#080808", "alpha": "200", "bgcolor2": "#F0F0F0", "alpha2": "20", "fillvert": "1",
              "border": "1", "bordercolor": "#FF0000", "roundrad": "1", "valign": "bottom", "align": "right",
              "bgimage": "logo", "bgimagealpha": "77", "bgmode": "FILL", "imagealign": "left",
              "textcolor": "#112233", "fontsize": "17", "selcolor": "#445566", "textdecoration": "BIUWCS",
              "widetextbg": "#778899", "padding": "4", "margins": "6"}),
    ("Button", {"bgcolor": "#0000F8", "textcolor": "#F8F8F8"}),
    ("button", {"bgcolor": "#F80000"}),
    ("Button_sel", {"bgcolor": "#F8F800", "textcolor": "#000000"}),
    ("Button_dis", {"bgcolor": "#808080"}),
    ("pic", {"bgcolor": "#000080", "imagealign": "top", "align": "center", "valign": "middle"}),
    ("pic_side", {"bgcolor": "#000080", "imagealign": "left", "align": "center", "valign": "middle"}),
]


def palette(name, classes):
    rows = []
    for cls, attributes in classes:
        pairs = "".join(' %s="%s"' % item for item in attributes.items())
        rows.append('    <class name="%s"%s/>\n' % (cls, pairs))
    return '  <palette name="%s">\n%s  </palette>\n' % (name, "".join(rows))


def palettes_document():
    return ("<layouts>\n  <layout name=\"marker\"/>\n"
            + palette("day", DAY_CLASSES)
            + palette("night", [("solid", {"bgcolor": "#000080"}), ("nightonly", {})])
            + palette("invert", [("solid", {"bgcolor": "#F8F8F8"}), ("invertonly", {})])
            + palette("default", [("solid", {"bgcolor": "#808080"}), ("defaultonly", {})])
            + '  <stringtable>\n    <table langid="1033">\n'
            + '      <string name="home_pic" value="Nav:Arrow"/>\n    </table>\n  </stringtable>\n'
            + "</layouts>\n")


def orientation_document():
    return """<layouts>
  <layout name="marker"/>
  <palette name="default">
    <image name="arrow"/>
    <image name="home"/>
    <class name="page" bgcolor="#808080"/>
  </palette>
  <palette name="day">
    <class name="page" bgcolor="#D0A040"/>
    <class name="dayonly"/>
  </palette>
  <palette name="night">
    <class name="page" bgcolor="#203070"/>
    <class name="nightonly"/>
  </palette>
  <itemlist name="hor_night">
    <item name="side" val="wide at night"/>
    <item name="empty" val=""/>
  </itemlist>
  <itemlist name="hor">
    <item name="side" val="wide"/>
    <item name="empty" val=""/>
  </itemlist>
  <itemlist name="vert">
    <item name="side" val="tall"/>
    <item name="upright" val="yes"/>
  </itemlist>
  <layout name="pal_page_hor">
    <ImageLabel name="cell" class="page"/>
  </layout>
  <layout name="pal_page_vert">
    <ImageLabel name="cell" class="page" height="50%"/>
  </layout>
</layouts>
"""


def fallback_documents():
    marker = "<layouts>\n  <layout name=\"marker\"/>\n%s</layouts>\n"
    return [("palettes_default.xml", marker % palette("default", [("fallback", {}), ("", {"bgcolor": "#FFFFFF"})])),
            ("palettes_none.xml", marker % "")]


def menu(name, attributes, items):
    pairs = "".join(' %s="%s"' % item for item in attributes.items())
    rows = "".join("      <item%s/>\n" % "".join(' %s="%s"' % kv for kv in item.items()) for item in items)
    return '  <menu name="%s"%s>\n    <items>\n%s    </items>\n  </menu>\n' % (name, pairs, rows)


def control_menu(name, row_attributes, items, controls):
    grid = menu(name, {}, items)
    pairs = "".join(' %s="%s"' % item for item in row_attributes.items())
    rows = "".join("      <item%s/>\n" % "".join(' %s="%s"' % kv for kv in c.items()) for c in controls)
    return grid.replace("  </menu>\n", "    <controlbuttons%s>\n%s    </controlbuttons>\n  </menu>\n" % (pairs, rows))


def menus_document():
    named = lambda prefix, n: [{"name": "%s%d" % (prefix, i)} for i in range(n)]
    return ("<menus>\n"
            + menu("seven", {"rgbBG": "#102030", "rgbText": "102030"}, named("s", 7))
            + menu("fixed", {"fixed": "1"}, named("f", 4))
            + menu("tall", {"minheight": "5000"}, named("t", 3))
            + menu("gaps", {"rows": "4", "cols": "3", "class": "grid", "lang": "main", "fontsize": "18"},
                   [{"name": "g0"}, {"tip": "no name"}, {"name": "g2", "image": "home", "class": "own",
                                                           "lang": "nav", "fontsize": "22", "tip": "Back"},
                    {}, {"name": "g4"}])
            + menu("press", {}, [{"name": "both", "submenu": "seven", "nextmenu": "fixed"},
                                 {"name": "onlynext", "nextmenu": "fixed"}, {"name": "MenuBack"},
                                 {"name": "plain"}, {"name": "lost", "nextmenu": "nosuch"},
                                 {"name": "lostsub", "submenu": "nosuch"}])
            + menu("arrows", {}, named("a", 6))
            + control_menu("ctrl", {"forced": "1", "ref": "shared"}, named("i", 4),
                           [{"name": "Back"}, {"name": "Hidden", "hidden": "1"}, {"name": "Ok", "class": "okclass"}])
            + control_menu("ctrl2", {"ref": "shared"}, named("j", 2), [{"name": "c0"}])
            + menu("laterback", {}, [{"name": "Back"}, {"name": "k1"}])
            + "</menus>\n")


def menu_entries():
    return images()
