"""The language pack's POI category and POI edit dialogs.

    poi_documents() -> list of (entry name, text)

"poi_dialogs.xml":
- the category dialogs "POI_catDlg" (display mode), "SearchPOI_catDlg" and
  "EditPOI_catDlg" (search mode) on the layout "poicat": a bar of the title
  "@POI_cat_title", "StdButtonBack", "ShowAll", "StdButtonNext" over the
  settings "list";
- the edit dialog "EditPOIDlg" on the layout "poiedit": a bar of the title
  "@EditPOI_title", "StdButtonBack", "StdButtonNext" over the "list";
  the name prompt is the text-entry page "EditKbd_Dlg" of dialog_documents.py;
- the point action menus "PointActionsDlg" and "ActionsDlg" on the layout
  "poiactions": a bar of the title "@PointActionsDlg_title" and
  "StdButtonBack" over the "list";
- the texts the dialogs and menus name, and "@" + acronym for every category, object
  kind and list item of the sample resource pack's dictionary (its names),
  in English (1033), which the language documents of layout_documents.py
  hold too.
"""
import os
import re

from dialog_documents import BAR_HEIGHT, button

HERE = os.path.dirname(os.path.abspath(__file__))
DICTIONARY = os.path.join(HERE, "..", "resource_pack", "sources", "map_objects.xml")

CATEGORY_DIALOGS = ["POI_catDlg", "SearchPOI_catDlg", "EditPOI_catDlg"]
TEXTS = {
    "POI_cat_title": "Categories", "EditPOI_title": "My place", "search_poi_cat_all": "All categories",
    "search_poi_cat_all_info": "All places", "category": "Category", "user_poi": "Mine",
    "ERR_incorrect_chart4search": "The map has no search data", "ERR_poi_not_saved": "The place was not saved",
    "ERR_poi_not_added": "The place cannot be stored: the name is too long",
    "contextmenu_title": "The point", "cursor_title": "The tapped point", "cm_chart_info": "About the map",
    "cm_start": "Start here", "cm_cursor": "The tapped point", "cm_finish": "Go here", "cm_point": "Via here",
    "cm_addbookmark": "Add to my places", "cm_show": "Show", "ask_add_bookmark": "Add %s to my places?",
}
ACTION_MENUS = ["PointActionsDlg", "ActionsDlg"]


def dictionary_texts():
    """"ACRON": name of every category, object and list item of the dictionary."""
    with open(DICTIONARY, encoding="utf-8") as f:
        text = f.read()
    pairs = re.findall(r'<(?:category|obj|item)\b[^>]*\bacron="([^"]+)"[^>]*\bname="([^"]*)"', text)
    return dict(pairs)


def texts():
    out = dict(dictionary_texts())
    out.update(TEXTS)
    return sorted(out.items())


def sheet(name, suffix, title, buttons):
    return ('  <layout name="%s%s">\n    <VerticalPanel name="page">\n'
            '      <VerticalPanel name="barrow" height="%d">\n        <HorizontalPanel name="bar">\n'
            '          <ImageLabel name="title" width="-1" type="text" text="%s" bgcolor="#202020"/>\n'
            '%s        </HorizontalPanel>\n      </VerticalPanel>\n'
            '      <VerticalPanel name="listrow" height="-1">\n'
            '        <ScrollList name="list" bgcolor="#202020" delimiterColor="#808080"/>\n'
            '      </VerticalPanel>\n    </VerticalPanel>\n  </layout>\n'
            % (name, suffix, BAR_HEIGHT, title, "".join(button(b, 120, t) for b, t in buttons)))


def poi_dialogs():
    out = ['<dialogs>\n']
    out += ['  <menu name="%s">\n    <props layout="poicat"/>\n  </menu>\n' % d for d in CATEGORY_DIALOGS]
    out.append('  <menu name="EditPOIDlg">\n    <props layout="poiedit"/>\n  </menu>\n')
    out += ['  <menu name="%s">\n    <props layout="poiactions"/>\n  </menu>\n' % m for m in ACTION_MENUS]
    for suffix in ("_hor", "_vert"):
        out.append(sheet("poicat", suffix, "@POI_cat_title",
                         [("StdButtonBack", "Back"), ("ShowAll", "Show"), ("StdButtonNext", "Next")]))
        out.append(sheet("poiedit", suffix, "@EditPOI_title", [("StdButtonBack", "Back"), ("StdButtonNext", "Save")]))
        out.append(sheet("poiactions", suffix, "@PointActionsDlg_title", [("StdButtonBack", "Back")]))
    rows = "".join('      <string name="%s" value="%s"/>\n' % kv for kv in texts())
    out.append('  <stringtable>\n    <table langid="1033">\n%s    </table>\n  </stringtable>\n</dialogs>\n' % rows)
    return "".join(out)


def poi_documents():
    return [("poi_dialogs.xml", poi_dialogs())]
