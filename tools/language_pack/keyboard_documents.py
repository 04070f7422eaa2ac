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
  without is a spacer.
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


def keyboard_documents():
    return [
        ("keyboards.xml", KEYBOARDS),
        ("keyboards_en.xml", KEYBOARDS_EN),
        ("keyboard_layouts.xml", keyboard_layouts()),
    ]
