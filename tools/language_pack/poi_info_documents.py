"""The POI information dialog for a language pack:

    poi_info_documents() -> list of (entry name, text)

- "poi_info_dialogs.xml": the settings-list page "SearchPOI_infoDlg"
  (layout "poiinfo": a bar of BAR_HEIGHT with "StdButtonBack", the title
  "@SearchPOI_info_title" and "StdButtonClose" over the "list"), in "_hor"
  and "_vert"; the rows the information dialogs add to the settings rows:
  "ListInfoBig" (a long text over two rows' height) and "ListAdvHeader"
  (an advertiser's picture across the row); the header keys "contacts",
  "coords", "inform", the title's stand-in "POI" and an empty
  "SearchPOI_info_title" in English (1033) and Russian (1049).
"""
BAR_HEIGHT = 40
ROW_HEIGHT = 50

TEXTS = [
    ("SearchPOI_info_title", "", ""),
    ("POI", "POI", "Объект"),
    ("contacts", "Contacts", "Контакты"),
    ("coords", "Coordinates", "Координаты"),
    ("inform", "Information", "Информация"),
]

LABELS = {"StdButtonBack": "Back", "StdButtonClose": "Close"}


def button(name, width):
    return ('          <ImageLabel name="%s" width="%d" type="text" invoke="%s" text="%s" bgcolor="#3C5C8C"'
            ' border="1" bordercolor="#FFFFFF"/>\n' % (name, width, name, LABELS[name]))


def info_page(suffix):
    return ('  <layout name="poiinfo%s">\n    <VerticalPanel name="page">\n'
            '      <VerticalPanel name="barrow" height="%d">\n        <HorizontalPanel name="bar">\n'
            '%s          <ImageLabel name="title" width="-1" type="text" text="@SearchPOI_info_title"/>\n'
            '%s        </HorizontalPanel>\n      </VerticalPanel>\n'
            '      <VerticalPanel name="listrow" height="-1">\n'
            '        <ScrollList name="list" bgcolor="#202020" delimiterColor="#808080"/>\n'
            '      </VerticalPanel>\n    </VerticalPanel>\n  </layout>\n'
            % (suffix, BAR_HEIGHT, button("StdButtonBack", 150), button("StdButtonClose", 150)))


def row(name, suffix, cells):
    return ('  <layout name="%s%s" height="%d" class="row">\n'
            '    <HorizontalPanel name="line" width="100%%" height="100%%">\n%s'
            '    </HorizontalPanel>\n  </layout>\n' % (name, suffix, 2 * ROW_HEIGHT, cells))


def rows(suffix):
    text = '        <ImageLabel name="largeText" width="-1" height="100%" class="rowtext"/>\n'
    picture = '        <ImageLabel name="image" width="-1" height="100%" class="state"/>\n'
    return row("ListInfoBig", suffix, text) + row("ListAdvHeader", suffix, picture)


def table(langid, column):
    strings = "".join('      <string name="%s" value="%s"/>\n' % (t[0], t[column]) for t in TEXTS)
    return '    <table langid="%d">\n%s    </table>\n' % (langid, strings)


def poi_info_document():
    out = ['<dialogs>\n  <menu name="SearchPOI_infoDlg">\n    <props layout="poiinfo"/>\n  </menu>\n']
    for suffix in ("_hor", "_vert"):
        out.append(info_page(suffix) + rows(suffix))
    out.append("  <stringtable>\n%s%s  </stringtable>\n</dialogs>\n" % (table(1033, 1), table(1049, 2)))
    return "".join(out)


def poi_info_documents():
    return [("poi_info_dialogs.xml", poi_info_document())]
