"""The map tap's point information dialogs for a language pack:

    point_info_documents() -> list of (entry name, text)
    dpoi_pictures(picture) -> list of (entry name, bytes)

- "point_info_dialogs.xml": the settings-list pages "PointInfoDlg" (layout
  "pointinfo": the title "@PointInfoDlg_title" with "StdButtonBack",
  "more", "SetFinish" and "StdButtonClose"), "ClickPOI_infoDlg" and
  "ShowPOI_infoDlg" ("clickpoiinfo", "showpoiinfo": "StdButtonBack",
  "more", "SetFinish", "StdButtonClose"), each a bar of BAR_HEIGHT over the "list", in "_hor"
  and "_vert" (the action menu "PointActionsDlg" is poi_documents.py's);
  the questions "@point_info", "@ask_delete_route_point",
  "@ask_delete_route", "@ask_set_finish_program" and the entries' "@address"
  and "@more" in English (1033) and Russian (1049);
- dpoi_pictures: the dynamic POI types' pictures "DPOI_00" to "DPOI_07" in
  the four icon folders "poi_24/" to "poi_64/", square of the folder's
  size, the first pixel (size, 16 + type, 0) so a test can tell them apart.
"""
BAR_HEIGHT = 40
DPOI_TYPES = 8
ICON_SIZES = (24, 32, 48, 64)

BUTTONS_INFO = [("StdButtonBack", 110), ("more", 110), ("SetFinish", 110), ("StdButtonClose", 110)]
# Layout name, the bar's title (None: no title cell) and its buttons.
PAGES = {
    "PointInfoDlg": ("pointinfo", "@PointInfoDlg_title", BUTTONS_INFO),
    "ClickPOI_infoDlg": ("clickpoiinfo", None, BUTTONS_INFO),
    "ShowPOI_infoDlg": ("showpoiinfo", None, BUTTONS_INFO),
}

TEXTS = [
    ("point_info", "What is here", "Что здесь"),
    ("ask_delete_route_point", "Delete this route point?", "Удалить эту точку маршрута?"),
    ("ask_delete_route", "Delete the route?", "Удалить маршрут?"),
    ("ask_set_finish_program", "Drive there?", "Поехать сюда?"),
    ("address", "Address", "Адрес"),
    ("more", "More", "Ещё"),
    ("SetFinish", "Go", "Поехать"),
]

LABELS = {"StdButtonBack": "Back", "StdButtonClose": "Close"}


def button(name, width):
    return ('          <ImageLabel name="%s" width="%d" type="text" invoke="%s" text="%s" bgcolor="#3C5C8C"'
            ' border="1" bordercolor="#FFFFFF"/>\n' % (name, width, name, LABELS.get(name, "@" + name)))


def list_page(layout, title, buttons, suffix):
    cells = ('          <ImageLabel name="title" width="-1" type="text" text="%s"/>\n' % title) if title else ""
    cells += "".join(button(name, width) for name, width in buttons)
    return ('  <layout name="%s%s">\n    <VerticalPanel name="page">\n'
            '      <VerticalPanel name="barrow" height="%d">\n        <HorizontalPanel name="bar">\n'
            '%s        </HorizontalPanel>\n      </VerticalPanel>\n'
            '      <VerticalPanel name="listrow" height="-1">\n'
            '        <ScrollList name="list" bgcolor="#202020" delimiterColor="#808080"/>\n'
            '      </VerticalPanel>\n    </VerticalPanel>\n  </layout>\n'
            % (layout, suffix, BAR_HEIGHT, cells))


def table(langid, column):
    rows = "".join('      <string name="%s" value="%s"/>\n' % (text[0], text[column]) for text in TEXTS)
    return '    <table langid="%d">\n%s    </table>\n' % (langid, rows)


def point_info_document():
    out = ["<dialogs>\n"]
    for name, (layout, _, _) in PAGES.items():
        out.append('  <menu name="%s">\n    <props layout="%s"/>\n  </menu>\n' % (name, layout))
    for suffix in ("_hor", "_vert"):
        for layout, title, buttons in PAGES.values():
            out.append(list_page(layout, title, buttons, suffix))
    out.append("  <stringtable>\n%s%s  </stringtable>\n</dialogs>\n" % (table(1033, 1), table(1049, 2)))
    return "".join(out)


def point_info_documents():
    return [("point_info_dialogs.xml", point_info_document())]


def dpoi_pictures(picture):
    """picture(size, tag) gives a square BMP whose first pixel is (size, tag, 0)."""
    return [("poi_%d/DPOI_%02d.bmp" % (size, kind), picture(size, 16 + kind))
            for size in ICON_SIZES for kind in range(DPOI_TYPES)]
