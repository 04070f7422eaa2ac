"""The map panels' document of the GUI tests' pack ("panels.xml", written
with --layouts):

- the screen description "nav_screen" with the lists "panels_main" and
  "panels_classic", both paging the navigation panel "NavPanelDrive", the
  buttons panel "ButtonsPanel" with a guided route and "ButtonsPanelDrive"
  without one (the context menu "PanelsMenu", the junction view
  "JunctionView");
- the navigation panel's layout: a blue strip over the top 40 % of the
  screen, the "Map" extRC cell over the rest (its rectangle is where the
  map shows), and one ext cell of every indicator class along the strip
  ("scale_x" with a suffix, "scalex" running on without an underscore,
  "compass", "satellitesgp", "satellitesgl", "HDOP", "InetState",
  "ProgressBar", "PowerState", "PhoneState", "SoundState");
- the buttons panel's two layouts: a green bar over the top half, so where
  the two panels overlap (the strip) the one drawn last shows, with a row
  of buttons along its lower fifth naming every key the panel publishes:
  the image cells, commands and captions (named, not drawn) of each
  button, the selected main-menu image, the zoom-speed buttons and the
  street, time and date texts, drawn from x = 460. The route page has the finish and search buttons too and a dark
  green row behind its buttons; the row stays left of x = 400, where the
  bar's green shows;
- the context menu's layout: a grey cell over the whole screen;
- the junction view's layouts: a red cell (the picture's place) in the
  lower right quarter, x 400 to 760 and y 264 to 456, showing the image
  "JunctionImage"; "junction_view" (page "JunctionView") also has the
  "JunctionImage" extRC cell over it, "junction_plain" (page
  "JunctionViewPlain") has none;
- the timed message "MessageBoxSendJam": a yellow box over the lower 40 %
  with the text "@MB_TextVal" and a "ProgressBar" ext cell (x 10 %, y 85 %,
  80 % wide, 10 % high);
- a "menu" page "marker", where the panel controller finds the document
  (left out by panels_document(marker=False));
- a string table (1033) with the buttons' captions and the jam question.
Cells start at their parent's corner; ext and extRC cells are placed by
their own "x", "y", "cx" and "cy". A node's children become windows only
while they share the first child's element name, so the rows are stacks of
panels.
"""

EXT_CLASSES = ["scale_x", "scalex", "compass", "satellitesgp", "satellitesgl", "HDOP", "InetState", "ProgressBar",
               "PowerState", "PhoneState", "SoundState"]


def _ext_cells():
    cells = []
    for k, cls in enumerate(EXT_CLASSES):
        cells.append('<ImageLabel name="ext%d" type="ext" class="%s" x="%d" y="8" cx="64" cy="48"/>'
                     % (k, cls, 8 + 72 * k))
    return cells


def _layout(name, cells):
    body = "\n    ".join(cells)
    return "".join('  <layout name="%s%s">\n    %s\n  </layout>\n' % (name, suffix, body) for suffix in ("_hor", "_vert"))


# (name, image cell key or None, command key or None, caption key or None)
BUTTONS = [("mf", "navPanel_mf_image", "navPanel_mf_invoke", None),
           ("view", "ico_2D3D", "btn_2D3D", "txt_2D3D"),
           ("tiltin", "ico_InclineIn", "InclineIn", None),
           ("tiltout", "ico_InclineOut", "InclineOut", None),
           ("qm", "ico_QM", "btn_QM", "txt_btn_QM"),
           ("zoomin", "ico_ZoomIn", "zoomin", "txt_btn_zoomin"),
           ("zoomout", "ico_ZoomOut", "zoomout", "txt_btn_zoomout"),
           ("menu", "ico_btn_menu", "btn_menu", "txt_btn_menu"),
           ("menusel", "ico_btn_menu_sel", None, None),
           ("dpoi", "ico_dPOI", "btn_dPOI", "txt_btn_dPOI"),
           ("speedin", None, "zoomspeedin", "navPanel_txt_zoomspeedin"),
           ("speedout", None, "zoomspeedout", "navPanel_txt_zoomspeedout")]
ROUTE_BUTTONS = [("finish", "ico_btn_finish", "btn_finish", "txt_btn_finish"),
                 ("search", None, "btn_search", "txt_btn_search")]
TEXTS = [("street", "navPanel_txt_curstreet", 180), ("time", "navPanel_txt_time", 80),
         ("date", "navPanel_txt_date", 80)]
CAPTIONS = [("txt_2D", "2D"), ("txt_3D", "3D"), ("txt_QM", "QM"), ("txt_zoomin", "+"), ("txt_zoomout", "-"),
            ("txt_menu", "Menu"), ("txt_dPOI", "POI"), ("ask_send_jam", "Send the jam ahead?")]


def _button(name, image, command, caption):
    # The captions are named but not drawn: a 28-pixel cell has no room for
    # them, and an empty one reads as its key.
    attributes = ' width="28"'
    if image:
        attributes += ' bgimage="@%s"' % image if image.endswith("_sel") else ' bgimage="%s"' % image
    if command:
        attributes += ' invoke="@%s"' % command
    if caption:
        attributes += ' text="@%s"' % caption
    return '<ImageLabel name="b_%s"%s/>' % (name, attributes)


def _row(name, height_above, height_row, cells, outer=""):
    """A row of cells at a height: a stack of panels, since a node's children
    become windows only while they share the first child's element name."""
    return (['<VerticalPanel name="%s"%s>' % (name, outer),
             '  <VerticalPanel name="above" height="%s"/>' % height_above,
             '  <VerticalPanel name="rowbox" height="%s">' % height_row,
             '    <HorizontalPanel name="row">'] + ["      " + c for c in cells] +
            ["    </HorizontalPanel>", "  </VerticalPanel>", "</VerticalPanel>"])


def _buttons(route):
    cells = [_button(*b) for b in BUTTONS + (ROUTE_BUTTONS if route else [])]
    used = 28 * len(cells)
    cells.append('<ImageLabel name="gap" width="%d"/>' % (460 - used))
    cells += ['<ImageLabel name="t_%s" width="%d" type="text" fontsize="12" text="@%s"/>' % (n, w, key)
              for n, key, w in TEXTS]
    # The route page's dark row lies behind its buttons, drawn first.
    back = _row("back", "80%", "20%", ['<ImageLabel name="rowback" width="%d" bgcolor="#006000"/>' % used],
                ' height="50%"') if route else []
    return (['<VerticalPanel name="barbox" height="50%">', '  <ImageLabel name="bar" bgcolor="#00F800"/>',
             "</VerticalPanel>"] + back + _row("stack", "80%", "20%", cells, ' height="50%"'))


def _junction(with_rect):
    cells = ['<ImageLabel name="left" width="50%"/>',
             '<ImageLabel name="picture" width="45%" bgcolor="#F80000" bgimage="JunctionImage"/>']
    if with_rect:
        cells.append('<ImageLabel name="place" width="5%" type="extRC" class="JunctionImage" x="50%" y="55%" '
                     'cx="45%" cy="40%"/>')
    return _row("stack", "55%", "40%", cells)


def _message():
    return ['<VerticalPanel name="stack">',
            '  <VerticalPanel name="above" height="60%"/>',
            '  <VerticalPanel name="boxbox" height="40%">',
            '    <ImageLabel name="box" height="70%" bgcolor="#F8F800" type="text" fontsize="14" text="@MB_TextVal"/>',
            '    <ImageLabel name="bar" type="ext" class="ProgressBar" x="10%" y="85%" cx="80%" cy="10%"/>',
            "  </VerticalPanel>", "</VerticalPanel>"]


def screen_description():
    """The "nav_screen" element: the panel controller reads it from the
    document holding the "marker" menu page."""
    lists = "".join('    <panellist name="%s">\n'
                    '      <panel type="NavNoRoute" name="NavPanelDrive"/>\n'
                    '      <panel type="NavWithRoute" name="NavPanelDrive"/>\n'
                    '      <panel type="ButtonsNoRoute" name="ButtonsPanelDrive"/>\n'
                    '      <panel type="ButtonsWithRoute" name="ButtonsPanel"/>\n'
                    '      <panel type="ContextMenu" name="PanelsMenu"/>\n'
                    '      <panel type="JunctionView" name="JunctionView"/>\n'
                    '    </panellist>\n' % name for name in ("panels_main", "panels_classic"))
    return '  <panelcontroller name="nav_screen">\n' + lists + "  </panelcontroller>\n"


def panels_document(marker=True):
    """The whole document; without the marker (for a pack whose marker
    document is another one, which then carries the screen description)
    only the pages, layouts and strings."""
    pages = "".join('  <menu name="%s">\n    <props layout="%s"/>\n  </menu>\n' % (page, layout)
                    for page, layout in (("NavPanelDrive", "nav_drive"), ("ButtonsPanelDrive", "buttons_drive"),
                                         ("ButtonsPanel", "buttons_route"), ("PanelsMenu", "panels_menu"),
                                         ("JunctionView", "junction_view"), ("JunctionViewPlain", "junction_plain"),
                                         ("MessageBoxSendJam", "msg_send_jam")))
    strings = "".join('      <string name="%s" value="%s"/>\n' % c for c in CAPTIONS)
    nav = ['<ImageLabel name="strip" height="40%" bgcolor="#0000F8"/>',
           '<ImageLabel name="map" type="extRC" class="Map" x="0" y="40%" cx="100%" cy="60%"/>'] + _ext_cells()
    head = "  <menu name=\"marker\"/>\n" + screen_description() if marker else ""
    return ("<panels>\n" + head
            + pages
            + _layout("nav_drive", nav)
            + _layout("buttons_drive", _buttons(False))
            + _layout("buttons_route", _buttons(True))
            + _layout("panels_menu", ['<ImageLabel name="all" bgcolor="#808080"/>'])
            + _layout("junction_view", _junction(True))
            + _layout("junction_plain", _junction(False))
            + _layout("msg_send_jam", _message())
            + '  <stringtable>\n    <table langid="1033">\n' + strings + "    </table>\n  </stringtable>\n"
            + "</panels>\n")
