"""The language pack's taxi screens.

    taxi_documents() -> list of (entry name, text)

"taxi_dialogs.xml":
- the order, route and delete sheets "taxi_vieworder", "taxi_user_route",
  "taxi_deladdresses" on the layout "taxisheet": a bar of "StdButtonBack",
  "StdButtonClose", "StdButtonNext" over the "list";
- the menu pages "taxi_user" (cells 48 high running the taxi commands:
  the departure and the destination at the car position, showing
  "@taxi_from" and "@taxi_to", the search page, the pick-up time
  "@taxi_user_timestamp", the order, the route, delete, clear, back) and "taxisearch" (the four searches),
  one column of cells each;
- the "marker" menu with the list of all menus ("allmenu") naming the two
  pages, loaded last of the pack's markers;
- the search dialogs' pages "Taxi_SearchAddrPage" and "SearchSelectAddrPage"
  on the map page "chartpage" of dialog_documents.py ("SearchPOIPage" is
  the POI search wizard's, poi_wizard_documents.py);
- the taxi texts in English (1033), which both language documents of
  layout_documents.py hold too (in English): the running program takes its texts
  from the language document.
"""
from dialog_documents import BAR_HEIGHT, button

SHEETS = ["taxi_vieworder", "taxi_user_route", "taxi_deladdresses"]
SEARCH_PAGES = ["Taxi_SearchAddrPage", "SearchSelectAddrPage"]
CELL_HEIGHT = 48
# (page, cells): each cell (invoke, text).
MENU_PAGES = [
    ("taxi_user", [("taxi_add_from_gpspos", "@taxi_from"), ("taxi_add_gpspos", "@taxi_to"),
                   ("taxi_add_address", "Search"),
                   ("taxi_user_timestamp", "@taxi_user_timestamp"), ("taxi_vieworder", "@taxi_vieworder"),
                   ("taxi_user_route", "@taxi_route"), ("taxi_delete_destpoint", "@taxi_delete_destpoint"),
                   ("taxi_clearorder", "@taxi_clearorder"), ("menu_back", "Back")]),
    ("taxisearch", [("taxi_address", "Address"), ("taxi_poi", "POI"), ("taxi_setcoords", "Coordinates"),
                    ("taxi_last10", "History"), ("menu_back", "Back")]),
]
TEXTS = {
    "taxi_route": "Price", "taxi_user_name_def": "Name", "taxi_user_telephone_def": "Telephone",
    "taxi_comment": "Comment", "taxi_timestamp": "Pick-up", "taxi_user_from": "From", "taxi_user_to": "To",
    "taxi_sober_driver": "Sober driver", "taxi_child": "Child seat", "taxi_womandriver": "Woman driver",
    "taxi_animal": "Animal", "taxi_current_timestamp": "Now", "taxi_invalidtimestamp": "Not a pick-up time",
    "taxi_vieworder": "Your order", "taxi_order_cost": "Cost", "taxi_route_len": "Length",
    "taxi_route_time": "Time", "taxi_delete_destpoint": "Delete a point",
    "taxi_timestamp_full": "Pick-up time (dd.mm.yyyy hh:mm)", "taxi_user_service_map": "Monaco",
    "taxi_user_service_98_spb": "The taxi serves Monaco only", "taxi_no_gps_signal": "No GPS signal",
    "taxi_clearorder": "Clear the order", "taxi_min": "min", "taxi_hour": "h", "taxi_meter": "m",
    "taxi_km": "km", "taxi_currency": "EUR", "taxi_no_tarifs": "No tariff", "taxi_cost_no_many": " too little",
}


def sheet_layout(suffix):
    return ('  <layout name="taxisheet%s">\n    <VerticalPanel name="page">\n'
            '      <VerticalPanel name="barrow" height="%d">\n        <HorizontalPanel name="bar">\n'
            '          <ImageLabel name="title" width="-1" type="text" text="@taxi_user_title" bgcolor="#202020"/>\n'
            '%s%s%s        </HorizontalPanel>\n      </VerticalPanel>\n'
            '      <VerticalPanel name="listrow" height="-1">\n'
            '        <ScrollList name="list" bgcolor="#202020" delimiterColor="#808080"/>\n'
            '      </VerticalPanel>\n    </VerticalPanel>\n  </layout>\n'
            % (suffix, BAR_HEIGHT, button("StdButtonBack", 120, "Back"), button("StdButtonClose", 120, "Close"),
               button("StdButtonNext", 120, "Next")))


def menu_layout(page, cells, suffix):
    rows = "".join('      <HorizontalPanel name="r%d" height="%d">\n'
                   '        <ImageLabel name="%s" width="-1" type="text" invoke="%s" text="%s" bgcolor="#3C5C8C"'
                   ' border="1" bordercolor="#FFFFFF"/>\n      </HorizontalPanel>\n'
                   % (k, CELL_HEIGHT, invoke, invoke, text) for k, (invoke, text) in enumerate(cells))
    return ('  <layout name="%s%s">\n    <VerticalPanel name="page">\n%s    </VerticalPanel>\n  </layout>\n'
            % (page, suffix, rows))


def taxi_dialogs():
    # The pack's last "marker" is the one the menu system reads: its list of
    # all menus makes the two pages menu pages.
    out = ['<dialogs>\n  <menu name="marker"/>\n  <itemlist name="allmenu">\n'
           '    <item name="taxi_user"/>\n    <item name="taxisearch"/>\n  </itemlist>\n']
    out += ['  <menu name="%s">\n    <props layout="taxisheet"/>\n  </menu>\n' % s for s in SHEETS]
    out += ['  <menu name="%s">\n    <props layout="%s"/>\n  </menu>\n' % (p, p) for p, _ in MENU_PAGES]
    out += ['  <menu name="%s">\n    <props layout="chartpage"/>\n  </menu>\n' % p for p in SEARCH_PAGES]
    for suffix in ("_hor", "_vert"):
        out.append(sheet_layout(suffix))
        out += [menu_layout(page, cells, suffix) for page, cells in MENU_PAGES]
    rows = "".join('      <string name="%s" value="%s"/>\n' % kv for kv in TEXTS.items())
    out.append('  <stringtable>\n    <table langid="1033">\n%s    </table>\n  </stringtable>\n</dialogs>\n' % rows)
    return "".join(out)


def taxi_documents():
    return [("taxi_dialogs.xml", taxi_dialogs())]
