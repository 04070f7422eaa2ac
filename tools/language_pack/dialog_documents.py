"""The language pack's text-entry and settings-list dialog pages.

    dialog_documents() -> list of (entry name, text)

- "edit_keyboards.xml": an English letter keyboard ("Qwerty", one letter a
  key, the letters and digits search keys, "key_shift" a toggle, "key_space", "key_backspace", a
  "key_showkeyboard" switching to "Digits") and a numeric one ("Digits",
  flags 2, the digits, "." and "-", switching back to "Qwerty");
- "search_keyboards.xml": the phone keypad "T9" (flags 1, out of the type
  cycle): the keys "2" to "9" with the letters they stand for, "0" a
  space, "key_backspace";
- "edit_dialogs.xml": the menu pages "EditKbd_Dlg" (layout "editkbd") and
  "settings_dlg", "settings_mymenu", "OptionsDlg", "options", "SoundDlg", the route
  legend's "LegendDlg" (layout "options"), the tracks' "TracksDlg" (layout "tracks":
  "StdButtonBack", "load", "delete", "replay"), the quick
  menu's catalogue "QMEditDlg" (layout "catalogue", as "options"), the hot-keys
  dialog "hotkeys" (its bar "StdButtonBack", "delete", "add"), the saved routes' "RoutesDlg" (layout
  "routes": "StdButtonBack", "delete", "StdButtonClose"), the coordinates dialog "coords" (its bar
  "StdButtonBack", "StdButtonNext"), the map atlas "ChartAtlas_Dlg" (layout "atlas": "StdButtonBack",
  "info", "StdButtonNext"), the map information "ChartInfo_Dlg" and "ChartInfoClick_Dlg" (layout
  "chartinfo": "StdButtonBack", "show", the title "@ChartInfo_title") and the jam information
  "JamInfo_Dlg" (layout "options"), the point information "point_info" (layout "pointinfo":
  "StdButtonBack", the title "@title", "ShowInfo", "StdButtonNext" over the list; its row
  labels "map_title", "coords", "address" and its title "point_info"), their layouts in "_hor" and "_vert",
  the keyboards' layouts (the keypad's "kbd_edit_t9" too), the rows "SearchListElement_hor"/"_vert" and the
  settings rows of settings_rows.py; the key names "key_enter", "key_left",
  "key_up", "key_right", "key_down" and the prompt "mess_set_hotkey".
  "editkbd" stacks a bar (the title "@EditKbd_title", "SeacrhResNum",
  "StdButtonBack", "StdButtonNext"), the "editbox", the result "list" and
  the "KeyboardRoot" the keyboard shows in; "options" a bar of
  "StdButtonBack", "StdButtonAction", "StdButtonClose" over the "list";
  "chartpage" a bar of the search and zoom actions over a "ChartWnd" map
  window, with the texts "search_finish_txt" and "search_more_txt". The
  search pages: "SearchPage" (layout "searchpage", "editkbd" with the bar
  "StdButtonBack", "StdButtonNext", "StdButtonOk", "StdButtonAction"), the
  map preview "SearchChart" (layout "searchchart", "chartpage" in both
  orientations) and "SearchNoChart" (layout "options", no map window).
"""
from settings_rows import row_layouts

BAR_HEIGHT = 40
EDIT_HEIGHT = 40
LIST_HEIGHT = 80
ROW_HEIGHT = 60

LETTER_ROWS = ["qwertyuiop", "asdfghjkl", "zxcvbnm"]
DIGIT_ROWS = ["1234567", "890.-"]
# The phone keypad: each key's digit and letters.
KEYPAD = [("2", "abc"), ("3", "def"), ("4", "ghi"), ("5", "jkl"), ("6", "mno"), ("7", "pqrs"), ("8", "tuv"),
          ("9", "wxyz")]


def key_items(letters):
    """Search keys: the search keyboard enables them by the letters that may come next."""
    return "".join('      <item key="key_%s" name="%s" type="search"/>\n' % (key_name(c), c) for c in letters)


def key_name(c):
    return {".": "dot", "-": "minus", " ": "space"}.get(c, c)


def keyboards():
    letters = "".join(LETTER_ROWS) + " "
    digits = "".join(DIGIT_ROWS)
    special = ('      <item key="key_shift" name="s"/>\n      <item key="key_backspace" name="b"/>\n'
               '      <item key="key_showkeyboard" name="k"/>\n')
    return ('<keyboards>\n'
            '  <Keyboard name="edit_en" lang="en" type="Qwerty" layout="kbd_edit_en">\n    <items>\n%s%s'
            '    </items>\n  </Keyboard>\n'
            '  <Keyboard name="edit_numeric" lang="en" type="Digits" layout="kbd_edit_digits" flags="2">\n'
            '    <items>\n%s%s    </items>\n  </Keyboard>\n</keyboards>\n'
            % (key_items(letters), special, key_items(digits), special))


def t9_keyboards():
    items = "".join('      <item key="%s" name="%s"/>\n' % (digit, letters) for digit, letters in KEYPAD)
    return ('<keyboards>\n  <Keyboard name="edit_t9" lang="en" type="T9" layout="kbd_edit_t9" flags="0x01">\n'
            '    <items>\n%s      <item key="0" name=" "/>\n      <item key="key_backspace" name="b"/>\n'
            '    </items>\n  </Keyboard>\n</keyboards>\n' % items)


def key(name, width, command=None, extra=""):
    return ('          <ImageLabel name="%s" width="%d" type="text" class="key" invoke="%s" fontsize="14"'
            ' text="%s"%s/>\n' % (name, width, command or name, name[4:], extra))


def keyboard_layout(name, rows, last, suffix, row_key=None):
    out = ['  <layout name="%s%s">\n    <Keyboard name="keyboard" height="%d">\n'
           '      <VerticalPanel name="rows">\n' % (name, suffix, 4 * ROW_HEIGHT)]
    for i, row in enumerate(rows + [None]):
        out.append('        <HorizontalPanel name="row%d" height="%d">\n' % (i, ROW_HEIGHT))
        if row is None:
            out.append(last)
        else:
            out.extend(row_key(c) if row_key else key("key_" + key_name(c), 80) for c in row)
        out.append("        </HorizontalPanel>\n")
    out.append("      </VerticalPanel>\n    </Keyboard>\n  </layout>\n")
    return "".join(out)


def keyboard_layouts(suffix):
    letters_last = (key("key_shift", 100, extra=' toggle="1"') + key("key_space", 300) +
                    key("key_backspace", 100) + key("key_showkeyboard", 120, "Digits"))
    digits_last = key("key_backspace", 100) + key("key_showkeyboard", 120, "Qwerty")
    keypad = [[d for d, _ in KEYPAD[:4]], [d for d, _ in KEYPAD[4:]]]
    keypad_last = (pad_key("0", 160) + key("key_backspace", 100))
    return (keyboard_layout("kbd_edit_en", LETTER_ROWS, letters_last, suffix) +
            keyboard_layout("kbd_edit_digits", DIGIT_ROWS, digits_last, suffix) +
            keyboard_layout("kbd_edit_t9", keypad, keypad_last, suffix, pad_key))


def pad_key(digit, width=160):
    """A keypad key: named, invoked and written by its digit."""
    return ('          <ImageLabel name="%s" width="%d" type="text" class="key" invoke="%s" fontsize="14"'
            ' text="%s"/>\n' % (digit, width, digit, digit))


def button(name, width, text):
    return ('          <ImageLabel name="%s" width="%d" type="text" invoke="%s" text="%s" bgcolor="#3C5C8C"'
            ' border="1" bordercolor="#FFFFFF"/>\n' % (name, width, name, text))


def edit_page(suffix):
    return ('  <layout name="editkbd%s">\n    <VerticalPanel name="page">\n'
            '      <VerticalPanel name="barrow" height="%d">\n        <HorizontalPanel name="bar">\n'
            '          <ImageLabel name="title" width="-1" type="text" text="@EditKbd_title"/>\n'
            '          <ImageLabel name="SeacrhResNum" width="80" type="text" text="@kbd_search_res_num_txt"/>\n'
            '%s%s        </HorizontalPanel>\n      </VerticalPanel>\n'
            '      <VerticalPanel name="top" height="%d">\n'
            '        <EditBox name="editbox" type="text" class="edit"/>\n      </VerticalPanel>\n'
            '      <VerticalPanel name="listrow" height="%d">\n'
            '        <ScrollList name="list" bgcolor="#202020"/>\n      </VerticalPanel>\n'
            '      <VerticalPanel name="KeyboardRoot" height="-1"/>\n    </VerticalPanel>\n  </layout>\n'
            % (suffix, BAR_HEIGHT, button("StdButtonBack", 100, "Back"), button("StdButtonNext", 100, "Done"),
               EDIT_HEIGHT, LIST_HEIGHT))


def search_page(suffix):
    """The search keyboard page with the buttons a search page ends by."""
    return edit_page(suffix).replace('name="editkbd', 'name="searchpage', 1).replace(
        button("StdButtonNext", 100, "Done"),
        button("StdButtonNext", 100, "Next") + button("StdButtonOk", 100, "Ok") + button("StdButtonAction", 100, "Act"))


def options_page(suffix, name="options"):
    return ('  <layout name="%s%s">\n    <VerticalPanel name="page">\n'
            '      <VerticalPanel name="barrow" height="%d">\n        <HorizontalPanel name="bar">\n'
            '%s%s%s        </HorizontalPanel>\n      </VerticalPanel>\n'
            '      <VerticalPanel name="listrow" height="-1">\n'
            '        <ScrollList name="list" bgcolor="#202020" delimiterColor="#808080"/>\n'
            '      </VerticalPanel>\n    </VerticalPanel>\n  </layout>\n'
            % (name, suffix, BAR_HEIGHT, button("StdButtonBack", 150, "Back"), button("StdButtonAction", 150, "Action"),
               button("StdButtonClose", 150, "Close")))


def atlas_pages(suffix):
    """The map atlas ("atlas": "StdButtonBack", "info", "StdButtonNext") and
    the map information ("chartinfo": "StdButtonBack", "show" under the title
    "@ChartInfo_title") over the list."""
    atlas = options_page(suffix, "atlas").replace(
        button("StdButtonAction", 150, "Action") + button("StdButtonClose", 150, "Close"),
        button("info", 150, "Info") + button("StdButtonNext", 150, "Next"))
    info = options_page(suffix, "chartinfo").replace(
        button("StdButtonAction", 150, "Action") + button("StdButtonClose", 150, "Close"),
        button("show", 150, "Show") +
        '          <ImageLabel name="title" width="-1" type="text" text="@ChartInfo_title"/>\n')
    return atlas + info


def hotkeys_page(suffix):
    """The bindings' list under a bar of "StdButtonBack", "delete" and "add"."""
    return options_page(suffix, "hotkeys").replace(
        button("StdButtonAction", 150, "Action") + button("StdButtonClose", 150, "Close"),
        button("delete", 150, "Delete") + button("add", 150, "Add"))


def routes_page(suffix):
    """The saved routes' list under a bar of "StdButtonBack", "delete" and "StdButtonClose"."""
    return options_page(suffix, "routes").replace(button("StdButtonAction", 150, "Action"),
                                                  button("delete", 150, "Delete"))


def tracks_page(suffix):
    """The track files' list under a bar of "StdButtonBack", "load", "delete" and "replay"."""
    return options_page(suffix, "tracks").replace(
        button("StdButtonAction", 150, "Action") + button("StdButtonClose", 150, "Close"),
        button("load", 150, "Load") + button("delete", 150, "Delete") + button("replay", 150, "Replay"))


def point_info_page(suffix):
    """The point's rows under a bar of "StdButtonBack", the title, "ShowInfo" and "StdButtonNext"."""
    return options_page(suffix, "pointinfo").replace(
        button("StdButtonAction", 150, "Action") + button("StdButtonClose", 150, "Close"),
        '          <ImageLabel name="title" width="-1" type="text" text="@title"/>\n' +
        button("ShowInfo", 150, "Info") + button("StdButtonNext", 150, "Next"))


# The point information's row labels and title.
POINT_INFO_TEXTS = [("map_title", "Map"), ("coords", "Coordinates"), ("address", "Address"),
                    ("point_info", "What is here")]


def coords_page(suffix):
    """The latitude and longitude rows under a bar of "StdButtonBack" and "StdButtonNext"."""
    return options_page(suffix, "coords").replace(
        button("StdButtonAction", 150, "Action") + button("StdButtonClose", 150, "Close"),
        button("StdButtonNext", 150, "Next"))


# The hot-keys dialog's key names and the key box's prompt.
KEY_TEXTS = [("key_enter", "Enter"), ("key_left", "Left"), ("key_up", "Up"), ("key_right", "Right"),
             ("key_down", "Down"), ("mess_set_hotkey", "Press a key")]
KEY_NAMES = "".join('      <string name="%s" value="%s"/>\n' % pair for pair in KEY_TEXTS + POINT_INFO_TEXTS)


def row_layout(suffix):
    return ('  <layout name="SearchListElement%s" height="50">\n    <HorizontalPanel name="cols">\n'
            '      <ImageLabel name="smallText" type="text" width="40"/>\n'
            '      <ImageLabel name="largeText" type="text" width="-1" textcolor="#F0F0F0"/>\n'
            '    </HorizontalPanel>\n  </layout>\n' % suffix)


def chart_page(name="chartpage"):
    """A bar of the search and zoom actions over a map window."""
    return ('  <layout name="%s">\n    <VerticalPanel name="page">\n'
            '      <VerticalPanel name="barrow" height="%d">\n        <HorizontalPanel name="bar">\n'
            '%s%s%s%s        </HorizontalPanel>\n      </VerticalPanel>\n'
            '      <VerticalPanel name="chartrow" height="-1">\n        <ChartWnd name="chart"/>\n'
            '      </VerticalPanel>\n    </VerticalPanel>\n  </layout>\n'
            % (name, BAR_HEIGHT, button("search_action_finish", 200, "@search_action_finish_txt"),
               button("search_action_more", 200, "@search_action_more_txt"),
               button("zoomin_simple_action", 200, "+"), button("zoomout_simple_action", 200, "-")))


def dialogs():
    out = ['<dialogs>\n  <menu name="EditKbd_Dlg">\n    <props layout="editkbd"/>\n  </menu>\n'
           '  <menu name="settings_dlg">\n    <props layout="options"/>\n  </menu>\n'
           '  <menu name="settings_mymenu">\n    <props layout="options"/>\n  </menu>\n'
           '  <menu name="OptionsDlg">\n    <props layout="options"/>\n  </menu>\n'
           '  <menu name="options">\n    <props layout="options"/>\n  </menu>\n'
           '  <menu name="SoundDlg">\n    <props layout="options"/>\n  </menu>\n'
           '  <menu name="LegendDlg">\n    <props layout="options"/>\n  </menu>\n'
           '  <menu name="TracksDlg">\n    <props layout="tracks"/>\n  </menu>\n'
           '  <menu name="QMEditDlg">\n    <props layout="catalogue"/>\n  </menu>\n'
           '  <menu name="hotkeys">\n    <props layout="hotkeys"/>\n  </menu>\n'
           '  <menu name="coords">\n    <props layout="coords"/>\n  </menu>\n'
           '  <menu name="SearchPage">\n    <props layout="searchpage"/>\n  </menu>\n'
           '  <menu name="SearchChart">\n    <props layout="searchchart"/>\n  </menu>\n'
           '  <menu name="SearchNoChart">\n    <props layout="options"/>\n  </menu>\n'
           '  <menu name="RoutesDlg">\n    <props layout="routes"/>\n  </menu>\n'
           '  <menu name="ChartAtlas_Dlg">\n    <props layout="atlas"/>\n  </menu>\n'
           '  <menu name="ChartInfo_Dlg">\n    <props layout="chartinfo"/>\n  </menu>\n'
           '  <menu name="ChartInfoClick_Dlg">\n    <props layout="chartinfo"/>\n  </menu>\n'
           '  <menu name="JamInfo_Dlg">\n    <props layout="options"/>\n  </menu>\n'
           '  <menu name="point_info">\n    <props layout="pointinfo"/>\n  </menu>\n']
    for suffix in ("_hor", "_vert"):
        out.append(edit_page(suffix) + options_page(suffix) + options_page(suffix, "catalogue") +
                   hotkeys_page(suffix) + routes_page(suffix) + tracks_page(suffix) + coords_page(suffix) + point_info_page(suffix) + atlas_pages(suffix) +
                   row_layout(suffix) + row_layouts(suffix, 50) + keyboard_layouts(suffix) + search_page(suffix) +
                   chart_page("searchchart" + suffix))
    out.append(chart_page())
    out.append('  <stringtable>\n    <table langid="1033">\n'
               '      <string name="kbd_search_res_num_txt" value=""/>\n'
               '      <string name="search_finish_txt" value="Finish"/>\n'
               '      <string name="search_more_txt" value="More"/>\n%s    </table>\n  </stringtable>\n'
               '</dialogs>\n' % KEY_NAMES)
    return "".join(out)


def dialog_documents():
    return [("edit_keyboards.xml", keyboards()), ("search_keyboards.xml", t9_keyboards()),
            ("edit_dialogs.xml", dialogs())]
