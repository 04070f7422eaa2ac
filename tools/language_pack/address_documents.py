"""The language pack's address search pages.

    address_documents() -> list of (entry name, text)

"address_dialogs.xml": the step pages of the address search, "AddressPage"
(layout "addresspage", in "_hor" and "_vert"): the search page of
dialog_documents.py under the page's own title "@title", with two bar
buttons that follow the keyboard, "KBD_Control_shown" ("kbd_hide", shown
with the keyboard) and "KBD_Control_hidden" ("kbd_show", shown without
it); and the pages' texts in English (1033), which both language documents
of layout_documents.py hold too.
"""
from dialog_documents import button, search_page

TEXTS = {
    "map_title": "Maps", "search_chart_nocountry": "Maps outside a country", "s_city": "Town",
    "s_street": "Street", "s_building": "Building", "cross": "Crossroad",
    "ask_empty_crossroads": "The street has no crossroads",
}
CONTROLS = (button("KBD_Control_shown", 80, "Hide").replace('invoke="KBD_Control_shown"', 'invoke="kbd_hide"') +
            button("KBD_Control_hidden", 80, "Keys").replace('invoke="KBD_Control_hidden"', 'invoke="kbd_show"'))


def address_page(suffix):
    page = search_page(suffix).replace('name="searchpage', 'name="addresspage', 1)
    page = page.replace('text="@EditKbd_title"/>\n', 'text="@title"/>\n' + CONTROLS, 1)
    return page


def address_dialogs():
    strings = "".join('      <string name="%s" value="%s"/>\n' % pair for pair in sorted(TEXTS.items()))
    return ('<dialogs>\n  <menu name="AddressPage">\n    <props layout="addresspage"/>\n  </menu>\n%s%s'
            '  <stringtable>\n    <table langid="1033">\n%s    </table>\n  </stringtable>\n</dialogs>\n'
            % (address_page("_hor"), address_page("_vert"), strings))


def address_documents():
    return [("address_dialogs.xml", address_dialogs())]
