"""The language pack's on-screen keyboards and the pages that show them,
for the keyboard registry's and the arrow keys' tests.

    keyboard_documents() -> list of (entry name, text)

- "keyboards.xml": "Keyboard" elements in registry (name) order:
  (en, Qwerty) with a search key written "SEARCH", a plain key, an item
  without "name" and one without "key"; (ru, Qwerty); (ru, Digits) with
  flags "2" (no "0x"); (ru, System) with flags "0x4", the platform's
  keyboard; (en, Missing) whose layout is in no document; and one whose
  name holds a backslash, so no path reaches its element;
- "keyboards_en.xml": an English keyboard alone;
- "keyboard_layouts.xml": the keyboards' layouts in "_hor" and "_vert"
  (a "Keyboard" named "keyboard" in a panel), a page with an "editbox"
  over a "KeyboardRoot", a page with neither, and the arrow pages
  (ARROW_PAGES), each a few tables at the page's corner standing for rows
  a chosen number of pixels down; a cell with "invoke" is selectable, one
  without is a spacer;
- "typing_keyboards.xml" and "typing_layouts.xml" (TYPING_KEYBOARDS,
  typing_layouts): the keyboards that type into an edit box: English
  letters (keys of three letters and of one, "key_shift" a toggle,
  "key_backspace", "key_left"/"key_right", a "key_showkeyboard" switching
  to "Digits", one key the binding does not list, the pressed view in its
  position window), the digits (flags 2) whose "key_showkeyboard" says
  "Restore", symbols left out of the cycle (flags 1), the platform
  keyboard (flags 4) and Russian letters on the English keys; a page with
  an "EditBox" over a "KeyboardRoot", a "HorizontalPanel" row page, and
  the keyboard menu's page with "SeacrhResNum", "StdButtonNext", the
  "list" and its row layout "vkbd_row".
"""

KEYBOARDS = """<keyboards>
  <Keyboard name="kb1_en_qwerty" lang="en" type="Qwerty" layout="kbd_en">
    <items>
      <item key="key_q" name="qwe"/>
      <item key="key_go" name="go" type="SEARCH"/>
      <item key="key_lost"/>
      <item name="zz"/>
    </items>
  </Keyboard>
  <Keyboard name="kb2_ru_qwerty" lang="ru" type="Qwerty" layout="kbd_ru" flags="0x01">
    <items>
      <item key="key_a" name="аб"/>
    </items>
  </Keyboard>
  <Keyboard name="kb3_ru_digits" lang="ru" type="Digits" layout="kbd_digits" flags="2"/>
  <Keyboard name="kb4_ru_system" lang="ru" type="System" layout="kbd_sys" flags="0x4"/>
  <Keyboard name="kb5_en_missing" lang="en" type="Missing" layout="kbd_missing"/>
  <Keyboard name="kb6\\gone" lang="en" type="Gone" layout="kbd_en"/>
</keyboards>
"""

KEYBOARDS_EN = """<keyboards>
  <Keyboard name="only_en" lang="en" type="Qwerty" layout="kbd_en"/>
</keyboards>
"""

# Each page: (name, [rows]); a row is (top, height, [cells]) and a cell is
# (name, width, selectable). Every row is a table of the page's bare root,
# which places them all at its corner: an empty first row of "top" pixels
# puts the cells that low, so rows may lie a few pixels apart. Cells run
# from the left; a selectable cell has a command, the others are spacers.
ARROW_PAGES = [
    # Two buttons side by side.
    ("arrows_side", [(0, 50, [("left", 100, True), ("right", 100, True)])]),
    # One button on top; three below it, their right edges at 100, 200, 300.
    ("arrows_lower", [(0, 50, [("pad", 150, False), ("top", 100, True)]),
                      (50, 50, [("low1", 100, True), ("low2", 100, True), ("low3", 100, True)])]),
    # Tops at 100, 200 and 400, one column.
    ("arrows_column", [(100, 50, [("at100", 100, True)]), (200, 50, [("at200", 100, True)]),
                       (400, 50, [("at400", 100, True)])]),
    # A row 2 pixels below the current one, and one 100 pixels below.
    ("arrows_rows", [(0, 50, [("current", 100, True)]), (2, 50, [("pad", 100, False), ("near", 100, True)]),
                     (100, 50, [("pad", 100, False), ("far", 100, True)])]),
    # The same without the far row.
    ("arrows_near", [(0, 50, [("current", 100, True)]), (2, 50, [("pad", 100, False), ("near", 100, True)])]),
    # Two candidates at the same score from the middle one.
    ("arrows_ties", [(0, 50, [("tie1", 100, True), ("pad", 100, False), ("tie2", 100, True)]),
                     (50, 50, [("pad", 100, False), ("middle", 100, True)])]),
    # A near candidate in a table of its own and a far one in another.
    ("arrows_kinds", [(0, 50, [("start", 100, True)]), (0, 50, [("pad", 100, False), ("cand", 100, True)]),
                      (0, 50, [("pad", 300, False), ("fallback", 100, True)])]),
]


def arrow_table(index, row):
    top, height, cells = row
    tds = "".join('<td name="%s" width="%d"%s/>' % (n, w, ' invoke="go_%s"' % n if sel else "")
                  for n, w, sel in cells)
    spacer = '<tr height="%d"/>' % top if top else ""
    return '    <table name="row%d" width="100%%" height="%d">%s<tr height="%d">%s</tr></table>\n' % (
        index, top + height, spacer, height, tds)


def arrow_page(name, rows, suffix):
    body = "".join(arrow_table(i, r) for i, r in enumerate(rows))
    return '  <layout name="%s%s">\n%s  </layout>\n' % (name, suffix, body)


def keyboard_layout(name, suffix, height):
    return ('  <layout name="%s%s">\n    <VerticalPanel name="kbd_panel" height="%d">\n'
            '      <Keyboard name="keyboard" height="%d"/>\n    </VerticalPanel>\n  </layout>\n'
            % (name, suffix, height, height))


def keyboard_layouts():
    out = ["<layouts>\n"]
    for suffix, height in (("_hor", 200), ("_vert", 300)):
        for name in ("kbd_en", "kbd_ru", "kbd_digits", "kbd_sys"):
            out.append(keyboard_layout(name, suffix, height))
        out.append('  <layout name="kbpage%s">\n'
                   '    <VerticalPanel name="top" height="100">\n'
                   '      <EditBox name="editbox" height="40"/>\n    </VerticalPanel>\n'
                   '    <VerticalPanel name="KeyboardRoot" height="%d"/>\n  </layout>\n' % (suffix, height))
        out.append('  <layout name="kbplain%s">\n    <ImageLabel name="title" height="40"/>\n'
                   '  </layout>\n' % suffix)
        for name, rows in ARROW_PAGES:
            out.append(arrow_page(name, rows, suffix))
    out.append("</layouts>\n")
    return "".join(out)


# The typing keyboards: (name, lang, type, layout, flags, [(key, letters,
# search)]).
TYPING_ITEMS_EN = [("key_abc", "abc", True), ("key_def", "def", True), ("key_ghi", "ghi", False),
                   ("key_x", "x", True), ("key_y", "y", True), ("key_jkl", "jkl", True),
                   ("key_shift", "^", False), ("key_backspace", "-", False), ("key_left", "[", False),
                   ("key_right", "]", False), ("key_showkeyboard", "#", False)]
TYPING_ITEMS_RU = [("key_abc", "абв", True), ("key_def", "где", True), ("key_ghi", "жзи", False),
                   ("key_x", "й", False), ("key_y", "к", False), ("key_jkl", "лмн", False),
                   ("key_shift", "^", False), ("key_backspace", "-", False)]
TYPING_KEYBOARDS = [
    ("t1_en_letters", "en", "Qwerty", "kbd_type_en", "0x00", TYPING_ITEMS_EN),
    ("t2_en_digits", "en", "Digits", "kbd_type_digits", "0x02",
     [("key_1", "1", False), ("key_2", "2", False), ("key_backspace", "-", False), ("key_showkeyboard", "#", False)]),
    ("t3_en_symbols", "en", "Symbols", "kbd_type_symbols", "0x01", [("key_dot", ".,!", False)]),
    ("t4_en_system", "en", "System", "kbd_type_sys", "0x04", []),
    ("t5_ru_letters", "ru", "Qwerty", "kbd_type_en", "0x00", TYPING_ITEMS_RU),
]


def typing_keyboards():
    out = ["<keyboards>\n"]
    for name, lang, kind, layout, flags, items in TYPING_KEYBOARDS:
        out.append('  <Keyboard name="%s" lang="%s" type="%s" layout="%s" flags="%s">\n    <items>\n'
                   % (name, lang, kind, layout, flags))
        for key, letters, search in items:
            out.append('      <item key="%s" name="%s"%s/>\n' % (key, letters, ' type="search"' if search else ""))
        out.append("    </items>\n  </Keyboard>\n")
    out.append("</keyboards>\n")
    return "".join(out)


# The keyboard layouts: rows of (key name, width, command, extra attributes);
# every key is an executable image label of the class "key" whose command
# is its own name (None) or the keyboard type it switches to; a "-1" width
# shares what the row leaves.
EDIT_HEIGHT = 40
ROW_HEIGHT = 60
VIEW_SIZE = (60, 70)
TYPING_ROWS = {
    "kbd_type_en": [
        [("key_x", 40, None, ""), ("key_abc", 80, None, ""), ("key_def", 80, None, ""),
         ("key_ghi", 80, None, ""), ("key_y", 80, None, ""), ("key_nobind", 80, None, "")],
        [("key_shift", 80, None, ' toggle="1"'), ("key_backspace", 80, None, ""), ("key_left", 80, None, ""),
         ("key_right", 80, None, ""), ("key_showkeyboard", 120, "Digits", ""), ("key_jkl", -1, None, "")],
    ],
    "kbd_type_digits": [
        [("key_1", 80, None, ""), ("key_2", 80, None, ""), ("key_backspace", 80, None, ""),
         ("key_showkeyboard", 120, "Restore", "")],
    ],
    "kbd_type_symbols": [[("key_dot", 80, None, "")]],
}


def typing_keyboard_layout(name, suffix):
    rows = TYPING_ROWS.get(name)
    if rows is None:
        return '  <layout name="%s%s">\n    <Keyboard name="keyboard" height="%d"/>\n  </layout>\n' % (
            name, suffix, 4 * ROW_HEIGHT)
    out = ['  <layout name="%s%s">\n    <Keyboard name="keyboard" height="%d">\n'
           '      <VerticalPanel name="rows">\n' % (name, suffix, 4 * ROW_HEIGHT)]
    for i, row in enumerate(rows):
        out.append('        <HorizontalPanel name="row%d" height="%d">\n' % (i, ROW_HEIGHT))
        for key, width, command, extra in row:
            out.append('          <ImageLabel name="%s" width="%d" type="text" class="key" invoke="%s" fontsize="14"%s/>\n'
                       % (key, width, command or key, extra))
        out.append("        </HorizontalPanel>\n")
    out.append('      </VerticalPanel>\n'
               '      <VerticalPanel name="key_pressed_view_pos" width="%d" height="%d">\n'
               '        <ImageLabel name="key_pressed_view" type="text" class="kpv" fontsize="20"/>\n'
               '      </VerticalPanel>\n    </Keyboard>\n  </layout>\n' % VIEW_SIZE)
    return "".join(out)


def typing_layouts():
    out = ["<layouts>\n"]
    for suffix in ("_hor", "_vert"):
        for name in ("kbd_type_en", "kbd_type_digits", "kbd_type_symbols", "kbd_type_sys"):
            out.append(typing_keyboard_layout(name, suffix))
        # A window's children are all of its first child's tag: the edit
        # box has a panel of its own.
        out.append('  <layout name="typepage%s">\n    <VerticalPanel name="page">\n'
                   '      <VerticalPanel name="top" height="%d">\n'
                   '        <EditBox name="editbox" type="text" class="edit"/>\n      </VerticalPanel>\n'
                   '      <VerticalPanel name="KeyboardRoot" height="-1"/>\n    </VerticalPanel>\n'
                   '  </layout>\n' % (suffix, EDIT_HEIGHT))
        # The keyboard menu's page: a row with the result count and
        # "StdButtonNext", the edit box, the result list and the keyboard,
        # each in a panel of its own.
        out.append('  <layout name="vkbdpage%s">\n    <VerticalPanel name="page">\n'
                   '      <VerticalPanel name="barrow" height="%d">\n        <HorizontalPanel name="bar">\n'
                   '          <ImageLabel name="SeacrhResNum" width="100" type="text" text="@kbd_search_res_num_txt"/>\n'
                   '          <ImageLabel name="StdButtonNext" width="100" type="text" invoke="StdButtonNext"'
                   ' text="Next"/>\n        </HorizontalPanel>\n      </VerticalPanel>\n'
                   '      <VerticalPanel name="top" height="%d">\n'
                   '        <EditBox name="editbox" type="text" class="edit"/>\n      </VerticalPanel>\n'
                   '      <VerticalPanel name="listrow" height="120">\n'
                   '        <ScrollList name="list" bgcolor="#202020"/>\n      </VerticalPanel>\n'
                   '      <VerticalPanel name="KeyboardRoot" height="-1"/>\n    </VerticalPanel>\n'
                   '  </layout>\n' % (suffix, EDIT_HEIGHT, EDIT_HEIGHT))
        out.append('  <layout name="vkbd_row%s" height="40">\n    <HorizontalPanel name="cols">\n'
                   '      <ImageLabel name="smallText" type="text" width="60"/>\n'
                   '      <ImageLabel name="largeText" type="text" width="-1"/>\n    </HorizontalPanel>\n'
                   '  </layout>\n' % suffix)
        out.append('  <layout name="hpanel%s">\n    <HorizontalPanel name="row" width="250" height="30">\n'
                   '      <ImageLabel name="fixed" width="50"/>\n      <ImageLabel name="hidden" width="70"/>\n'
                   '      <ImageLabel name="share1" width="-1"/>\n      <ImageLabel name="share2" width="-1"/>\n'
                   '    </HorizontalPanel>\n  </layout>\n' % suffix)
    out.append("</layouts>\n")
    return "".join(out)


def keyboard_documents():
    return [
        ("keyboards.xml", KEYBOARDS),
        ("keyboards_en.xml", KEYBOARDS_EN),
        ("keyboard_layouts.xml", keyboard_layouts()),
        ("typing_keyboards.xml", typing_keyboards()),
        ("typing_layouts.xml", typing_layouts()),
    ]
