"""The marker font "VxSymbols" of the map presentation's point symbols.

Coordinates as in vxf.py (1/256 of the line height, y growing downward, the
line's top at 128). A marker is drawn with its anchor at the line's top-left
corner, so every glyph is centred on (0, 128), the point it marks. Each
category has a shape of its own, filled in the presentation's colour, most
with a cut-out that tells it apart at a glance (outer contours clockwise,
cut-outs counter-clockwise). Advance 128. The codes are the presentation's
"CodeMrk" values.
"""
import math

NAME = "VxSymbols"
TOP = 128
R = 64  # the outer radius: 1/4 of the line height each way


def _poly(points, clockwise=True):
    pts = [(round(x), TOP + round(y)) for x, y in points]
    return pts if clockwise else pts[::-1]


def _regular(n, r, turn=0.0, clockwise=True):
    return _poly([(r * math.sin(turn + 2 * math.pi * k / n), -r * math.cos(turn + 2 * math.pi * k / n))
                  for k in range(n)], clockwise)


def _disc(r, clockwise=True):
    return _regular(24, r, 0.0, clockwise)


def _box(w, h, clockwise=True):
    return _poly([(-w, -h), (w, -h), (w, h), (-w, h)], clockwise)


def _star(points, outer, inner):
    pts = []
    for k in range(2 * points):
        r = outer if k % 2 == 0 else inner
        a = math.pi * k / points
        pts.append((r * math.sin(a), -r * math.cos(a)))
    return _poly(pts)


def _cross(arm, half):
    return _poly([(-half, -arm), (half, -arm), (half, -half), (arm, -half), (arm, half), (half, half), (half, arm),
                  (-half, arm), (-half, half), (-arm, half), (-arm, -half), (-half, -half)])


def _house():
    return _poly([(0, -R), (R, -8), (R * 0.7, -8), (R * 0.7, R), (-R * 0.7, R), (-R * 0.7, -8), (-R, -8)])


MARKERS = [
    (70, [_box(R * 0.8, R), _box(R * 0.4, R * 0.5, clockwise=False)]),        # fuel: a pump's face
    (72, [_house()]),                                                          # lodging
    (73, [_cross(R, R * 0.3)]),                                                # health
    (74, [_regular(4, R)]),                                                    # money: a diamond
    (75, [_disc(R), _box(R * 0.6, R * 0.15, clockwise=False)]),                # transport
    (76, [_star(5, R, R * 0.45)]),                                             # sight
    (77, [_box(R * 0.8, R * 0.8)]),                                            # public
    (78, [_disc(R * 0.5)]),                                                    # named point
    (79, [_disc(R * 0.7), _disc(R * 0.35, clockwise=False)]),                  # other: a ring
    (80, [_box(R * 0.8, R * 0.8), _box(R * 0.3, R * 0.3, clockwise=False)]),   # parking
    (82, [_disc(R), _box(R * 0.12, R * 0.6, clockwise=False)]),                # food
    (83, [_regular(6, R)]),                                                    # shop
    (84, [_box(R * 0.45, R), _disc(R * 0.25, clockwise=False)]),               # traffic signals
    (85, [_regular(8, R, math.pi / 8)]),                                       # stop
    (86, [_regular(3, R, math.pi), _regular(3, R * 0.45, math.pi, clockwise=False)]),  # give way
    (87, [_regular(3, R)]),                                                    # crossing
    (88, [_disc(R), _disc(R * 0.45, clockwise=False)]),                        # speed camera: a lens
]


def marker_font():
    char_map = [0] * 128
    face = [(0, [])]
    for i, (code, contours) in enumerate(MARKERS):
        char_map[code] = i + 1
        face.append((128, contours))
    return {"name": NAME, "internal_leading": 0, "ascent": 192, "descent": 64, "style_faces": [0] * 8,
            "char_map": char_map, "faces": [face]}
