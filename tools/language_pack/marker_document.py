"""The pack's one "marker" document, written after all others:

    marker_document(documents) -> (entry name, text)

Several documents declare the menu "marker" (the quick menu's lists, the
panels' screen description, the POI pictures' list, the taxi menu's list),
and the language manager finds a menu in the last document loaded that
declares it. "marker.xml" comes last and holds every top-level
"panelcontroller" and "itemlist" of those documents, so each is reached
through the "marker" menu of the whole pack; of two with one name the
later document's is kept, as its document was the one found before.
"""
import re

MARKER = '<menu name="marker"/>'
ELEMENT = re.compile(r'^  <(panelcontroller|itemlist) name="([^"]*)"(?:/>|>.*?^  </\1>)\n', re.S | re.M)


def marker_document(documents):
    found = {}
    for _, text in documents:
        if MARKER not in text:
            continue
        for m in ELEMENT.finditer(text):
            found.pop((m.group(1), m.group(2)), None)
            found[(m.group(1), m.group(2))] = m.group(0)
    return ("marker.xml", "<menus>\n  %s\n%s</menus>\n" % (MARKER, "".join(found.values())))
