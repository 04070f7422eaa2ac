"""The map panels' document of the GUI tests' pack ("panels.xml", written
with --layouts):

- the screen description "nav_screen" with the lists "panels_main" and
  "panels_classic", both paging the navigation panel "NavPanelDrive" and
  the buttons panel "ButtonsPanelDrive" (the context menu "PanelsMenu");
- the navigation panel's layout: a blue strip over the top 40 % of the
  screen, the "Map" extRC cell over the rest (its rectangle is where the
  map shows), and one ext cell of every indicator class along the strip
  ("scale_x" with a suffix, "scalex" running on without an underscore,
  "compass", "satellitesgp", "satellitesgl", "HDOP", "InetState",
  "ProgressBar", "PowerState", "PhoneState", "SoundState");
- the buttons panel's layout: a green bar over the top half, so where the
  two panels overlap (the strip) the one drawn last shows;
- the context menu's layout: a grey cell over the whole screen;
- the junction view's layout: a red cell over the top half;
- a "menu" page "marker", where the panel controller finds the document.
Cells start at their parent's corner; ext and extRC cells are placed by
their own "x", "y", "cx" and "cy".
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


def panels_document():
    lists = "".join('    <panellist name="%s">\n'
                    '      <panel type="NavNoRoute" name="NavPanelDrive"/>\n'
                    '      <panel type="NavWithRoute" name="NavPanelDrive"/>\n'
                    '      <panel type="ButtonsNoRoute" name="ButtonsPanelDrive"/>\n'
                    '      <panel type="ButtonsWithRoute" name="ButtonsPanelDrive"/>\n'
                    '      <panel type="ContextMenu" name="PanelsMenu"/>\n'
                    '      <panel type="JunctionView" name="JunctionView"/>\n'
                    '    </panellist>\n' % name for name in ("panels_main", "panels_classic"))
    pages = "".join('  <menu name="%s">\n    <props layout="%s"/>\n  </menu>\n' % (page, layout)
                    for page, layout in (("NavPanelDrive", "nav_drive"), ("ButtonsPanelDrive", "buttons_drive"),
                                         ("PanelsMenu", "panels_menu"),
                                         ("JunctionView", "junction_view")))
    nav = ['<ImageLabel name="strip" height="40%" bgcolor="#0000F8"/>',
           '<ImageLabel name="map" type="extRC" class="Map" x="0" y="40%" cx="100%" cy="60%"/>'] + _ext_cells()
    return ("<panels>\n  <menu name=\"marker\"/>\n"
            + '  <panelcontroller name="nav_screen">\n' + lists + "  </panelcontroller>\n"
            + pages
            + _layout("nav_drive", nav)
            + _layout("buttons_drive", ['<ImageLabel name="bar" height="50%" bgcolor="#00F800"/>'])
            + _layout("panels_menu", ['<ImageLabel name="all" bgcolor="#808080"/>'])
            + _layout("junction_view", ['<ImageLabel name="picture" height="50%" bgcolor="#F80000"/>'])
            + "</panels>\n")
