"""The language pack's address search dialog.

    address_search_documents() -> list of (entry name, text)
    language_texts() -> list of (id, text) for both language documents

"address_search_dialogs.xml": the dialog "SearchAddrPage" and its sub-pages
"SearchAddrPage_country", "_town", "_street", "_addr", all on layout "addrsearch" (in "_hor" and "_vert"): a
bar of the six step buttons ("search_country", "search_chart",
"search_town", "search_street", "search_building", "search_crossroad", each
showing its "search_*_val" text), a bar of "search_action_finish",
"search_action_more", "zoomin_simple_action", "zoomout_simple_action" and
"closedlg", over the "chart" map window; the step dialogs
"SearchAddr_countryDlg" ... "SearchAddr_crossDlg" on the address pages'
layout "addresspage" (address_documents.py); the question
"ask_set_finish_program" and the result-type texts in English (1033); the
"@coords" type's text comes from poi_info_documents.py; the region page
"SearchRegionPage" both search dialogs open is poi_wizard_documents.py's.
"""
from dialog_documents import button

BAR_HEIGHT = 40
STEPS = ["search_country", "search_chart", "search_town", "search_street", "search_building", "search_crossroad"]
ACTIONS = ["search_action_finish", "search_action_more", "zoomin_simple_action", "zoomout_simple_action", "closedlg"]
MENUS = ["SearchAddrPage", "SearchAddrPage_country", "SearchAddrPage_town", "SearchAddrPage_street",
         "SearchAddrPage_addr"]
STEP_DIALOGS = ["SearchAddr_countryDlg", "SearchAddr_regionDlg", "SearchAddr_townsDlg", "SearchAddr_streetDlg",
                "SearchAddr_buildingDlg", "SearchAddr_crossDlg"]
TEXTS = {
    "ask_set_finish_program": "Make the found place the finish?",
    "search_region_txt": "Region", "search_town_txt": "Town", "search_street_txt": "Street",
    "address": "Address", "search_crossroad_txt": "Crossroad", "SearchAddrRegionPage_title": "Country and map",
}
VALUES = ["search_country_val", "search_chart_val", "search_region_val", "search_town_val", "search_town_type_val",
          "search_street_val", "search_building_val", "search_crossroad_val"]


def bar(names, texts):
    buttons = "".join(button(n, 130, t) for n, t in zip(names, texts))
    return ('      <VerticalPanel name="row_%s" height="%d">\n        <HorizontalPanel name="bar_%s">\n'
            '%s        </HorizontalPanel>\n      </VerticalPanel>\n' % (names[0], BAR_HEIGHT, names[0], buttons))


def search_layout(suffix):
    values = ["@search_country_val", "@search_chart_val", "@search_town_val", "@search_street_val",
              "@search_building_val", "@search_crossroad_val"]
    return ('  <layout name="addrsearch%s">\n    <VerticalPanel name="page">\n%s%s'
            '      <VerticalPanel name="chartrow" height="-1">\n        <ChartWnd name="chart"/>\n'
            '      </VerticalPanel>\n    </VerticalPanel>\n  </layout>\n'
            % (suffix, bar(STEPS, values),
               bar(ACTIONS, ["@search_action_finish_txt", "@search_action_more_txt", "+", "-", "X"])))


def address_search_dialogs():
    menus = "".join('  <menu name="%s">\n    <props layout="addrsearch"/>\n  </menu>\n' % m for m in MENUS)
    menus += "".join('  <menu name="%s">\n    <props layout="addresspage"/>\n  </menu>\n' % m for m in STEP_DIALOGS)
    strings = "".join('      <string name="%s" value="%s"/>\n' % pair for pair in sorted(TEXTS.items()))
    strings += "".join('      <string name="%s" value=""/>\n' % v for v in VALUES)
    return ('<dialogs>\n%s%s%s  <stringtable>\n    <table langid="1033">\n%s    </table>\n  </stringtable>\n'
            '</dialogs>\n' % (menus, search_layout("_hor"), search_layout("_vert"), strings))


def language_texts():
    """The texts for the language documents, which the running program reads."""
    return sorted(TEXTS.items()) + [(v, "") for v in VALUES]


def address_search_documents():
    return [("address_search_dialogs.xml", address_search_dialogs())]
