"""The point search dialogs (bookmarks, history, coordinates) for a language pack:

    point_search_documents() -> list of (entry name, text)

- "point_search_dialogs.xml": the chart dialogs "SearchBookmarksPage"
  (layout "searchbookmarks"), "SearchHistoryPage" ("searchhistory") and
  "SearchCoordsPage" ("searchcoords"): the chart page of dialog_documents.py
  with, above the map, a strip of INFO_HEIGHT holding the dialog's own rows
  (each an ImageLabel invoking its command and showing its "_val" text);
  the bookmark list "SearchBookmarks_bookmarksDlg" on the POI result
  layout "searchpoi" of poi_search_documents.py; the history list
  "SearchHistoryDlg" (layout "historylist": "StdButtonBack",
  "StdButtonAction", "clear", "StdButtonNext" over the "list"); the
  action page "ActionsBookmarksDlg" (layout "actions": a bar of
  "StdButtonBack" and the point and POI commands over the "list";
  "ActionsDlg" is poi_documents.py's); the list rows with an action
  button "SearchListElement_action" (it invokes "StdButtonAction"); in
  "_hor" and "_vert";
  and the dialogs' texts in English (1033) and Russian (1049).
"""
from dialog_documents import button, chart_page, options_page

INFO_HEIGHT = 120

MENUS = {"SearchBookmarksPage": "searchbookmarks", "SearchHistoryPage": "searchhistory",
         "SearchCoordsPage": "searchcoords", "SearchBookmarks_bookmarksDlg": "searchpoi",
         "SearchHistoryDlg": "historylist", "ActionsBookmarksDlg": "actions"}

# Each dialog's rows: (invoked command, shown text id).
ROWS = {
    "searchbookmarks": [("search_bookmarks_cat", "search_bookmarks_cat_val"), ("search_bookmarks", "search_bookmarks_val"),
                        ("search_bookmarks_attr1", "search_bookmarks_attr1_val"),
                        ("search_bookmarks_attr2", "search_bookmarks_attr2_val"),
                        ("search_bookmarks_info", "search_bookmarks_info_txt")],
    "searchhistory": [("search_history", "search_history_val"), ("search_history_txt", "search_history_txt")],
    "searchcoords": [("search_coords_lat", "search_coords_lat_val"), ("search_coords_lon", "search_coords_lon_val")],
}

ACTIONS = ["SetStart", "SetFinish", "SetPoint", "AddToBookmark", "Show", "SearchPoiAtPoint", "Edit", "Delete"]

TEXTS = [
    ("ask_set_finish_program", "Make it the finish?", "Сделать финишем?"),
    ("coords", "Coordinates", "Координаты"),
    ("search_coords_lat_title", "Latitude", "Широта"),
    ("search_coords_lon_title", "Longitude", "Долгота"),
    ("search_poi_show_info_txt", "Information", "Информация"),
    ("ask_delete", "Delete %s?", "Удалить %s?"),
]


def info_rows(name):
    return "".join('          <ImageLabel name="%s" height="30" type="text" invoke="%s" text="@%s"/>\n'
                   % (command, command, text) for command, text in ROWS[name])


def point_chart(name, suffix):
    """The chart page with the dialog's rows above the map."""
    strip = ('      <VerticalPanel name="inforow" height="%d">\n        <VerticalPanel name="info">\n%s'
             '        </VerticalPanel>\n      </VerticalPanel>\n' % (INFO_HEIGHT, info_rows(name)))
    page = chart_page(name + suffix)
    return page.replace('      <VerticalPanel name="chartrow"', strip + '      <VerticalPanel name="chartrow"', 1)


def history_list(suffix):
    return options_page(suffix, "historylist").replace(button("StdButtonClose", 150, "Close"),
                                                       button("clear", 150, "Clear") + button("StdButtonNext", 150, "Show"))


def actions_page(suffix):
    buttons = "".join(button(a, 80, a) for a in ACTIONS)
    return options_page(suffix, "actions").replace(
        button("StdButtonAction", 150, "Action") + button("StdButtonClose", 150, "Close"), buttons)


def action_row(suffix):
    return ('  <layout name="SearchListElement_action%s" height="50">\n    <HorizontalPanel name="cols">\n'
            '      <ImageLabel name="smallText" type="text" width="40"/>\n'
            '      <ImageLabel name="largeText" type="text" width="-1" textcolor="#F0F0F0"/>\n'
            '      <ImageLabel name="action" type="text" width="60" invoke="StdButtonAction" text="Go"/>\n'
            '    </HorizontalPanel>\n  </layout>\n' % suffix)


def table(langid, column):
    rows = "".join('      <string name="%s" value="%s"/>\n' % (text[0], text[column]) for text in TEXTS)
    return '    <table langid="%d">\n%s    </table>\n' % (langid, rows)


def point_search_document():
    out = ["<dialogs>\n"]
    for name, layout in MENUS.items():
        out.append('  <menu name="%s">\n    <props layout="%s"/>\n  </menu>\n' % (name, layout))
    for suffix in ("_hor", "_vert"):
        out.append("".join(point_chart(name, suffix) for name in ROWS))
        out.append(history_list(suffix) + actions_page(suffix) + action_row(suffix))
    out.append("  <stringtable>\n%s%s  </stringtable>\n</dialogs>\n" % (table(1033, 1), table(1049, 2)))
    return "".join(out)


def point_search_documents():
    return [("point_search_dialogs.xml", point_search_document())]
