"""The language pack's map download offer and download status dialogs.

    download_documents() -> list of (entry name, text)

"download_dialogs.xml", each layout in "_hor" and "_vert":
- "dnldialog" (layout "dnldialog"): a bar of BAR_HEIGHT with the title
  "@dnldialog_title", "StdButtonBack" and "StdButtonNext" (120 each) over
  the settings "list", one check row per offered map;
- "dnlstatus" (layout "dnlstatus"): a bar with "@dnlstatus_title",
  "StdButtonBack" and "interrupt" over the "list" of progress rows;
- the offer's messages and the dialogs' texts in English (1033).
"row_palettes.xml": the "marker" layout with the day and night palettes of
the settings rows' style classes (settings_rows.py), from which the running
program styles every settings row: without them the offer's and the status
rows draw nothing.
"""
from dialog_documents import BAR_HEIGHT, button
from settings_rows import palettes

TEXTS = {
    "dnldialog_title": "New maps", "dnlstatus_title": "Downloads", "interrupt": "Stop",
    "say_new_maps_avaible": "Newer maps are available. Download them?", "say_no_new_maps": "No new maps",
    "say_error_map_update": "The map catalogue could not be received",
    "jam_info_state_busy": "Asking the server...", "ask_upload_maps": "No maps installed. Download maps?",
}
# Menu name, layout, the bar's title and buttons.
PAGES = [
    ("dnldialog", "dnldialog", "@dnldialog_title", [("StdButtonBack", "Back"), ("StdButtonNext", "Next")]),
    ("dnlstatus", "dnlstatus", "@dnlstatus_title", [("StdButtonBack", "Back"), ("interrupt", "@interrupt")]),
]
LIST = ('      <VerticalPanel name="listrow" height="-1">\n'
        '        <ScrollList name="list" bgcolor="#202020" delimiterColor="#808080"/>\n'
        '      </VerticalPanel>\n')


def page_layout(layout, title, buttons, suffix):
    bar = "".join(button(name, 120, text) for name, text in buttons)
    return ('  <layout name="%s%s">\n    <VerticalPanel name="page">\n'
            '      <VerticalPanel name="barrow" height="%d">\n        <HorizontalPanel name="bar">\n'
            '          <ImageLabel name="title" width="-1" type="text" text="%s" bgcolor="#202020"/>\n'
            '%s        </HorizontalPanel>\n      </VerticalPanel>\n%s    </VerticalPanel>\n  </layout>\n'
            % (layout, suffix, BAR_HEIGHT, title, bar, LIST))


def download_dialogs():
    out = ['<dialogs>\n']
    out += ['  <menu name="%s">\n    <props layout="%s"/>\n  </menu>\n' % (menu, layout) for menu, layout, _, _ in PAGES]
    for suffix in ("_hor", "_vert"):
        out += [page_layout(layout, title, buttons, suffix) for _, layout, title, buttons in PAGES]
    rows = "".join('      <string name="%s" value="%s"/>\n' % kv for kv in TEXTS.items())
    out.append('  <stringtable>\n    <table langid="1033">\n%s    </table>\n  </stringtable>\n</dialogs>\n' % rows)
    return "".join(out)


def download_documents():
    return [("download_dialogs.xml", download_dialogs()),
            ("row_palettes.xml", '<layouts>\n  <layout name="marker"/>\n%s</layouts>\n' % palettes())]
