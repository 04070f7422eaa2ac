"""The language pack's news, SOS and road-event dialogs.

    news_documents() -> list of (entry name, text)

"news_dialogs.xml", each layout in "_hor" and "_vert":
- "InfoShow" (layout "infoshow"): a bar of BAR_HEIGHT with the caption
  "@InfoShowCaption" and the buttons "close_showinfo" and "next_showinfo"
  (120 each), a line of TEXT_HEIGHT with "@InfoShowText", and below them the
  panel "webview" the host's web view covers;
- "Subscribe" (layout "subscribe"): a bar with "@subscribe_title" and
  "closedlg" over the "webview" panel;
- "sendsos" (layout "sendsos") and "sendmessage" (layout "custompoi"): a bar
  with the title ("@send_sos_title", "@custom_poi_title"), "StdButtonBack"
  and "StdButtonNext" over the settings "list";
- the dialogs' texts in English (1033), which both language documents of
  layout_documents.py hold too.
"""
from dialog_documents import BAR_HEIGHT, button

TEXT_HEIGHT = 80
TEXTS = {
    "say_no_news": "No news", "sos_call_cartug": "Call a tow truck", "desc_dintextpoi": "Your text on the map",
    "say_no_gps_pos": "No GPS position", "say_server_connection_off": "The server connection is off",
    "subscribe_title": "News subscription", "custom_poi_title": "Your road event",
}
# Menu name, layout, the bar's title and buttons, and what fills the page.
PAGES = [
    ("InfoShow", "infoshow", "@InfoShowCaption", [("close_showinfo", "Close"), ("next_showinfo", "Next")], "text"),
    ("Subscribe", "subscribe", "@subscribe_title", [("closedlg", "Close")], "web"),
    ("sendsos", "sendsos", "@send_sos_title", [("StdButtonBack", "Back"), ("StdButtonNext", "Next")], "list"),
    ("sendmessage", "custompoi", "@custom_poi_title", [("StdButtonBack", "Back"), ("StdButtonNext", "Next")],
     "list"),
]
WEBVIEW = '      <VerticalPanel name="webview" height="-1" bgcolor="#FFFFFF"/>\n'
BODIES = {
    "text": ('      <VerticalPanel name="textrow" height="%d">\n        <HorizontalPanel name="textline">\n'
             '          <ImageLabel name="text" width="-1" type="text" text="@InfoShowText" bgcolor="#202020"/>\n'
             '        </HorizontalPanel>\n      </VerticalPanel>\n' % TEXT_HEIGHT) + WEBVIEW,
    "web": WEBVIEW,
    "list": ('      <VerticalPanel name="listrow" height="-1">\n'
             '        <ScrollList name="list" bgcolor="#202020" delimiterColor="#808080"/>\n'
             '      </VerticalPanel>\n'),
}


def page_layout(layout, title, buttons, body, suffix):
    bar = "".join(button(name, 120, text) for name, text in buttons)
    return ('  <layout name="%s%s">\n    <VerticalPanel name="page">\n'
            '      <VerticalPanel name="barrow" height="%d">\n        <HorizontalPanel name="bar">\n'
            '          <ImageLabel name="title" width="-1" type="text" text="%s" bgcolor="#202020"/>\n'
            '%s        </HorizontalPanel>\n      </VerticalPanel>\n%s    </VerticalPanel>\n  </layout>\n'
            % (layout, suffix, BAR_HEIGHT, title, bar, BODIES[body]))


def news_dialogs():
    out = ['<dialogs>\n']
    out += ['  <menu name="%s">\n    <props layout="%s"/>\n  </menu>\n' % (menu, layout)
            for menu, layout, _, _, _ in PAGES]
    for suffix in ("_hor", "_vert"):
        out += [page_layout(layout, title, buttons, body, suffix) for _, layout, title, buttons, body in PAGES]
    rows = "".join('      <string name="%s" value="%s"/>\n' % kv for kv in TEXTS.items())
    out.append('  <stringtable>\n    <table langid="1033">\n%s    </table>\n  </stringtable>\n</dialogs>\n' % rows)
    return "".join(out)


def news_documents():
    return [("news_dialogs.xml", news_dialogs())]
