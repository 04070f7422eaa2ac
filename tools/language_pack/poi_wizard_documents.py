"""The POI search wizard's pages for a language pack:

    poi_wizard_documents() -> list of (entry name, text)

- "poi_wizard_dialogs.xml": the wizard's page "SearchPOIPage" and its stage
  pages "SearchPOIPage_where", "_what", "_category", "_poi" (layouts
  "poiwizard_where" ... "poiwizard_poi" in "_hor" and "_vert"): rows of
  ROW_HEIGHT over the "chart" map window. Every stage has the place button
  "SearchWherePage" (its text "@search_where_val") and "closedlg"; from
  "_what" on the category button "search_poi_cat" ("@search_poi_cat_val")
  and "search_poi"; on "_poi" the POI button "search_poi_info"
  ("@search_poi_val", "@search_poi_info_txt"), the two attribute lines
  ("search_poi_attr1_img"/"_val", "search_poi_attr2_img"/"_val") and the
  action and zoom bar of dialog_documents.py's "chartpage". The region
  page "SearchRegionPage" (layout "poiwizard_region": "search_region_back",
  "search_region_next", the title "@SearchRegionPage_title" over the map);
  the settings-list pages of the map list and the action page,
  "SearchPOI_regionDlg" and "ActionsPOIDlg", on dialog_documents.py's
  "options" (the category step's "SearchPOI_catDlg" is poi_documents.py's);
  the row styles that dialog's search mode names, "ImageListSel" (a
  category, as settings_rows.py's "ImageList") and "Action_info_rightimage"
  (the all entry, as its "Action"), ROW_HEIGHT_LIST high;
  the wizard's texts in English (1033) and Russian (1049).
"""
from dialog_documents import BAR_HEIGHT, button
from settings_rows import row_layout as settings_row

ROW_HEIGHT_LIST = 50
# The category dialog's row styles and the settings kinds they are laid as.
ROW_STYLES = [("ImageListSel", "ImageList"), ("Action_info_rightimage", "Action")]

ROW_HEIGHT = BAR_HEIGHT
STAGES = ["where", "what", "category", "poi"]

TEXTS = [
    ("search_poi_cat_all_info", "All categories", "Все категории"),
    ("say_no_objects_found", "No objects found", "Объекты не найдены"),
    ("ask_set_finish_program", "Set the POI as the finish?", "Проложить маршрут к объекту?"),
    ("SearchPOI_poi_subtitle", "POI: ", "Объекты: "),
    ("search_poi_show_info_txt", "Info", "Подробно"),
    ("poi_address", "poi:address", "poi:address"),
    ("PHONES_img", "poi:phones", "poi:phones"),
    ("SearchPoiRegionPage_title", "Choose the region", "Выберите регион"),
    ("ALLOBJ", "All", "Все"),
    ("food", "Food", "Еда"),
    ("fuel", "Fuel", "Топливо"),
    # The live radius's units, which the search pages' tables hold too.
    ("distance_M", "m", "м"),
    ("distance_KM", "km", "км"),
]


def label(name, width, text):
    return '          <ImageLabel name="%s" width="%d" type="text" text="%s"/>\n' % (name, width, text)


def row(name, cells):
    return ('      <VerticalPanel name="%srow" height="%d">\n        <HorizontalPanel name="%s">\n%s'
            '        </HorizontalPanel>\n      </VerticalPanel>\n' % (name, ROW_HEIGHT, name, cells))


def stage_rows(stage):
    rows = [row("where", button("SearchWherePage", -1, "@search_where_val") + button("closedlg", 100, "Close"))]
    if stage == "where":
        return rows
    rows.append(row("what", button("search_poi_cat", -1, "@search_poi_cat_val") + button("search_poi", 100, "All")))
    if stage != "poi":
        return rows
    rows.append(row("poi", button("search_poi_info", -1, "@search_poi_val") + label("info", 100, "@search_poi_info_txt")))
    rows.append(row("attrs", label("search_poi_attr1_img", 40, "@search_poi_attr1_img") +
                    label("search_poi_attr1_val", 340, "@search_poi_attr1_val") +
                    label("search_poi_attr2_img", 40, "@search_poi_attr2_img") +
                    label("search_poi_attr2_val", -1, "@search_poi_attr2_val")))
    rows.append(row("actions", button("search_action_finish", 200, "@search_action_finish_txt") +
                    button("search_action_more", 200, "@search_action_more_txt") +
                    button("zoomin_simple_action", 200, "+") + button("zoomout_simple_action", 200, "-")))
    return rows


def chart_layout(name, rows):
    return ('  <layout name="%s">\n    <VerticalPanel name="page">\n%s'
            '      <VerticalPanel name="chartrow" height="-1">\n        <ChartWnd name="chart"/>\n'
            '      </VerticalPanel>\n    </VerticalPanel>\n  </layout>\n' % (name, "".join(rows)))


def region_rows():
    return [row("region", button("search_region_back", 150, "Back") + label("title", -1, "@SearchRegionPage_title") +
                button("search_region_next", 150, "Next"))]


def styled_rows(suffix):
    return "".join(settings_row(kind, suffix, ROW_HEIGHT_LIST).replace('name="%s%s"' % (kind, suffix),
                                                                      'name="%s%s"' % (style, suffix), 1)
                   for style, kind in ROW_STYLES)


def table(langid, column):
    rows = "".join('      <string name="%s" value="%s"/>\n' % (text[0], text[column]) for text in TEXTS)
    return '    <table langid="%d">\n%s    </table>\n' % (langid, rows)


def menu(name, layout):
    return '  <menu name="%s">\n    <props layout="%s"/>\n  </menu>\n' % (name, layout)


def poi_wizard_document():
    out = ["<dialogs>\n", menu("SearchPOIPage", "poiwizard_where")]
    out += [menu("SearchPOIPage_" + stage, "poiwizard_" + stage) for stage in STAGES]
    out.append(menu("SearchRegionPage", "poiwizard_region"))
    out += [menu(name, "options") for name in ("SearchPOI_regionDlg", "ActionsPOIDlg")]
    for suffix in ("_hor", "_vert"):
        out += [chart_layout("poiwizard_" + stage + suffix, stage_rows(stage)) for stage in STAGES]
        out.append(chart_layout("poiwizard_region" + suffix, region_rows()))
        out.append(styled_rows(suffix))
    out.append("  <stringtable>\n%s%s  </stringtable>\n</dialogs>\n" % (table(1033, 1), table(1049, 2)))
    return "".join(out)


def poi_wizard_documents():
    return [("poi_wizard_dialogs.xml", poi_wizard_document())]
