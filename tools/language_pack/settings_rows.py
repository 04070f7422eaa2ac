"""The rows of settings pages for a language pack, added with --settings:

    settings_documents() -> list of (entry name, UTF-16-ready text)
    settings_pictures() -> list of (entry name, BMP bytes)

- "settings_rows.xml": a layout document holding the row layouts of every
  settings kind, "Boolean", "String", "CheckList", "RadioGroup", "Action",
  "CheckBox", "RadioButton", "ImageList", "ImageItem", "AdvCheckList" and
  "Progress", and "Boolean_leftcheckbox" (the POI category dialog's
  all-switch, as "Boolean"), each in "_hor" (40 pixels high) and "_vert" (56 pixels), with
  the child names the rows bind ("largeText", "smallText", "image", "group",
  "color", "progress", "text") laid side by side in a horizontal panel, the
  captioned ones ("largeText", "smallText", "text", "progress") of type
  "text"; no child carries a command, so only the rows make them clickable. Also
  "Action_legend" (the route legend's and the tracks' rows, as "Action"),
  "Action_info_list" (the friends dialogs' rows, as "Action"),
  "ActionOnly" (an action row with an "action" child and no "image"),
  "ListHeader" and "ListInfo" (the information dialogs' header and text
  rows: a large text, and a large and a small one),
  "CustomRadio" (a radio row of its own, 64 pixels high, for an item whose
  second text names it), the page "settings_page" in both orientations
  (a scroll list named "list" over the screen), and the "marker" layout
  with a "day" and a "night" palette of the rows' style classes; a string
  table (1033) with a few key texts.
- pictures: the state images "general/selected.bmp", "unselected",
  "partselected", "radio_sel", "radio_unsel", "opened_checklist",
  "closed_checklist", "opened_radiogroup", "closed_radiogroup",
  "progress0" ... "progress11" and "progress_error", each 24 x 24 of one
  colour of its own (STATE_COLOURS), and the palette images "day/btn.bmp"
  and "night/btn.bmp".
"""
from bmp_writer import bmp_file

# Children of each row kind, in the order they are laid out.
ROW_CHILDREN = {
    "Boolean": ["image", "largeText"],
    "Boolean_leftcheckbox": ["image", "largeText"],
    "String": ["smallText", "largeText"],
    "CheckList": ["image", "largeText", "smallText", "group"],
    "RadioGroup": ["image", "largeText", "smallText", "group"],
    "Action": ["image", "largeText", "smallText", "color"],
    "Action_legend": ["image", "largeText", "smallText", "color"],
    "Action_info_list": ["image", "largeText", "smallText", "color"],
    "CheckBox": ["image", "largeText", "smallText"],
    "RadioButton": ["image", "largeText"],
    "ImageList": ["image", "largeText", "smallText", "group"],
    "ImageItem": ["image", "largeText"],
    "AdvCheckList": ["image", "largeText", "smallText", "group"],
    "Progress": ["progress", "text"],
    "ActionOnly": ["action", "largeText", "smallText"],
    "ListHeader": ["largeText"],
    "ListInfo": ["largeText", "smallText"],
}

WIDTHS = {"image": "40", "group": "40", "color": "30", "action": "40", "largeText": "45%", "smallText": "30%",
          "progress": "50%", "text": "30%"}
# The cells that draw the caption their row sets (a cell draws text only as
# type "text").
CAPTIONED = ("largeText", "smallText", "text", "progress")
CLASSES = {"image": "state", "group": "state", "action": "state", "color": "swatch", "progress": "state"}

STATE_COLOURS = {
    "selected": (0, 200, 0), "unselected": (200, 200, 200), "partselected": (0, 120, 0),
    "radio_sel": (0, 0, 200), "radio_unsel": (160, 160, 220), "opened_checklist": (200, 120, 0),
    "closed_checklist": (120, 60, 0), "opened_radiogroup": (200, 0, 200), "closed_radiogroup": (100, 0, 100),
    "progress_error": (255, 0, 0),
}
for _i in range(12):
    STATE_COLOURS["progress%d" % _i] = (20 * _i, 240 - 20 * _i, 40)

KEY_TEXTS = [("gps", "GPS receiver"), ("palette", "Colours"), ("PaletteDay", "Day"), ("PaletteNight", "Night")]


def row_layout(kind, suffix, height, cls="row"):
    cells = "".join('        <ImageLabel name="%s" width="%s" height="100%%" class="%s"%s/>\n'
                    % (name, WIDTHS[name], CLASSES.get(name, "rowtext"), ' type="text"' if name in CAPTIONED else "")
                    for name in ROW_CHILDREN[kind])
    return ('  <layout name="%s%s" height="%d" class="%s">\n'
            '    <HorizontalPanel name="line" width="100%%" height="100%%">\n%s'
            '    </HorizontalPanel>\n  </layout>\n' % (kind, suffix, height, cls, cells))


def palette(name, row, text, state, swatch):
    return ('  <palette name="%s">\n'
            '    <class name="row" bgcolor="%s"/>\n'
            '    <class name="customrow" bgcolor="%s" bordercolor="%s" border="2"/>\n'
            '    <class name="rowtext" textcolor="%s" fontsize="14"/>\n'
            '    <class name="state" bgcolor="%s"/>\n'
            '    <class name="swatch" bgcolor="%s"/>\n'
            '  </palette>\n' % (name, row, row, state, text, state, swatch))


def row_layouts(suffix, height):
    """Every kind's row layout of one orientation, with the action-only one."""
    return "".join(row_layout(kind, suffix, height) for kind in ROW_CHILDREN)


def palettes():
    """The rows' style classes by day and by night."""
    return (palette("day", "#F0F0E8", "#101010", "#C0C0C0", "#808080")
            + palette("night", "#102040", "#E0E0F0", "#304060", "#404040"))


def settings_document():
    out = ["<layouts>\n", '  <layout name="marker"/>\n', palettes()]
    for suffix, height in (("_hor", 40), ("_vert", 56)):
        out.append(row_layouts(suffix, height))
        custom = row_layout("RadioGroup", suffix, 64, "customrow").replace(
            'name="RadioGroup%s"' % suffix, 'name="CustomRadio%s"' % suffix)
        out.append(custom)
        out.append('  <layout name="settings_page%s">\n'
                   '    <ScrollList name="list" width="100%%" height="100%%" bgcolor="#202020"'
                   ' delimiterColor="#808080"/>\n  </layout>\n' % suffix)
    out.append('  <stringtable>\n    <table langid="1033">\n')
    out.extend('      <string name="%s" value="%s"/>\n' % pair for pair in KEY_TEXTS)
    out.append("    </table>\n  </stringtable>\n</layouts>\n")
    return "".join(out)


def settings_documents():
    return [("settings_rows.xml", settings_document())]


def solid(size, colour):
    return bmp_file([[colour] * size for _ in range(size)], 24)


def settings_pictures():
    pictures = [("general/%s.bmp" % name, solid(24, colour)) for name, colour in sorted(STATE_COLOURS.items())]
    return pictures + [("day/btn.bmp", solid(16, (250, 220, 0))), ("night/btn.bmp", solid(16, (0, 40, 120)))]
