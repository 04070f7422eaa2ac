"""The POI search's place dialog and pages for a language pack:

    poi_search_documents() -> list of (entry name, text)

- "poi_search_dialogs.xml": the settings-list page "SearchWhereDlg" (layout
  "searchwhere": the title "@SearchWhereDlg_title" and "StdButtonBack" in a
  bar of BAR_HEIGHT over the "list"); the search pages "SearchPOI_poiDlg"
  (the POI results) and "SearchPOI_distDlg" (the radius choice), both on
  layout "searchpoi": the search page of dialog_documents.py with the page
  title "@title" and, after its buttons, "KBD_Control_shown" (invoking
  "kbd_hide", shown with the keyboard) and "KBD_Control_hidden" (invoking
  "kbd_show", shown without it), each KBD_WIDTH wide, and a result
  list LIST_HEIGHT high; their layouts in
  "_hor" and "_vert"; the places' row texts (the "search_by_" keys and the
  "search_where_" texts), the radius texts "everywhere", "within" (a
  format of the kilometres as text) and "s_distance", the topic "POI" and
  the search keyboard's distance units, in English (1033) and Russian
  (1049).
"""
from dialog_documents import button, search_page

BAR_HEIGHT = 40
KBD_WIDTH = 80
# The results take what the bar, the edit box and the keyboard leave of 480.
LIST_HEIGHT = 160

PAGES = {"SearchWhereDlg": "searchwhere", "SearchPOI_poiDlg": "searchpoi", "SearchPOI_distDlg": "searchpoi"}

TEXTS = [
    ("SearchWhereDlg_title", "Where to search", "Где искать"),
    ("search_by_near", "Near here", "Рядом"),
    ("search_by_finish", "Near the finish", "У финиша"),
    ("search_by_chart", "On the map", "На карте"),
    ("search_by_route", "Along the route", "Вдоль маршрута"),
    ("search_by_route_right", "Along the route, my side", "Вдоль маршрута, по ходу"),
    ("search_by_addr", "Near an address", "Около адреса"),
    ("search_where_near", "Near here", "Рядом"),
    ("search_where_finish", "Near the finish", "У финиша"),
    ("search_where_chart", "On the map", "На карте"),
    ("search_where_route", "Along the route", "Вдоль маршрута"),
    ("search_where_route_right", "Along the route, my side", "Вдоль маршрута, по ходу"),
    ("search_where_addr", "Near an address", "Около адреса"),
    ("everywhere", "Everywhere", "Везде"),
    ("within", "Within %s km", "В радиусе %s км"),
    ("s_distance", "Distance", "Расстояние"),
    ("POI", "POI", "Объекты"),
    # The search keyboard's distance units, which these pages' tables must hold too.
    ("distance_M", "m", "м"),
    ("distance_KM", "km", "км"),
]


def where_page(suffix):
    return ('  <layout name="searchwhere%s">\n    <VerticalPanel name="page">\n'
            '      <VerticalPanel name="barrow" height="%d">\n        <HorizontalPanel name="bar">\n'
            '          <ImageLabel name="title" width="-1" type="text" text="@SearchWhereDlg_title"/>\n'
            '%s        </HorizontalPanel>\n      </VerticalPanel>\n'
            '      <VerticalPanel name="listrow" height="-1">\n'
            '        <ScrollList name="list" bgcolor="#202020" delimiterColor="#808080"/>\n'
            '      </VerticalPanel>\n    </VerticalPanel>\n  </layout>\n'
            % (suffix, BAR_HEIGHT, button("StdButtonBack", 150, "Back")))


def poi_page(suffix):
    """The search page titled by the page, with the keyboard's two switches."""
    last = button("StdButtonAction", 100, "Act")
    switches = (button("KBD_Control_shown", KBD_WIDTH, "Hide").replace('invoke="KBD_Control_shown"', 'invoke="kbd_hide"')
                + button("KBD_Control_hidden", KBD_WIDTH, "Keys").replace('invoke="KBD_Control_hidden"',
                                                                          'invoke="kbd_show"'))
    return (search_page(suffix).replace('name="searchpage', 'name="searchpoi', 1)
            .replace('text="@EditKbd_title"', 'text="@title"', 1).replace(last, last + switches, 1)
            .replace('name="listrow" height="80"', 'name="listrow" height="%d"' % LIST_HEIGHT, 1))


def table(langid, column):
    rows = "".join('      <string name="%s" value="%s"/>\n' % (text[0], text[column]) for text in TEXTS)
    return '    <table langid="%d">\n%s    </table>\n' % (langid, rows)


def poi_search_document():
    out = ["<dialogs>\n"]
    for name, layout in PAGES.items():
        out.append('  <menu name="%s">\n    <props layout="%s"/>\n  </menu>\n' % (name, layout))
    for suffix in ("_hor", "_vert"):
        out.append(where_page(suffix) + poi_page(suffix))
    out.append("  <stringtable>\n%s%s  </stringtable>\n</dialogs>\n" % (table(1033, 1), table(1049, 2)))
    return "".join(out)


def poi_search_documents():
    return [("poi_search_dialogs.xml", poi_search_document())]
