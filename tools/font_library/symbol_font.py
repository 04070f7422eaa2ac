"""The symbol font "S52-C" of the map layers, laid out by hand.

Coordinates as in vxf.py: 1/256 of the line height, y growing downward,
the line's top at 128 and the baseline at 320 (ascent 192, descent 64).
Every glyph is drawn centred on its anchor point (the baseline at x = 0),
so a glyph turned along a line sits on the line:

- 't' the one-way arrow of right-hand traffic: a wedge pointing to -x (text
  runs against the direction of travel, so it points along it), its wider
  half above the baseline; 'a' the same for left-hand traffic, its wider
  half below. Advance 128.
- 'w' the jam speed plate: a box above the baseline (where the speed figure
  goes) with a point down to the anchor. Advance 64.
- 'A', 'B', 'C' the no-turn sign's layers: the black arrow, the red ring
  with its bar, the disc under both. Advance 128.
"""
import math

NAME = "S52-C"
BASE = 320


def _wedge(up):
    tip, back = -56, 40
    wide, narrow = (-40, 16) if up else (40, -16)
    return [[(tip, BASE), (back, BASE + narrow), (back, BASE + wide)]]


def _plate():
    box = [(-28, BASE - 34), (28, BASE - 34), (28, BASE - 4), (6, BASE - 4), (0, BASE + 6), (-6, BASE - 4),
           (-28, BASE - 4)]
    return [box]


def _circle(r, clockwise=True, steps=24):
    pts = [(round(r * math.cos(2 * math.pi * k / steps)), BASE + round(r * math.sin(2 * math.pi * k / steps)))
           for k in range(steps)]
    return pts if clockwise else pts[::-1]


def _ring():
    d = 30  # the bar from upper left to lower right, 12 wide
    bar = [(-d - 6, BASE - d + 6), (-d + 6, BASE - d - 6), (d + 6, BASE + d - 6), (d - 6, BASE + d + 6)]
    return [_circle(60), _circle(48, clockwise=False), bar]


def _arrow():
    shaft = [(-6, BASE + 36), (6, BASE + 36), (6, BASE - 14), (-6, BASE - 14)]
    head = [(-20, BASE - 14), (0, BASE - 38), (20, BASE - 14)]
    return [shaft, head]


GLYPHS = [("t", 128, _wedge(True)), ("a", 128, _wedge(False)), ("w", 64, _plate()),
          ("A", 128, _arrow()), ("B", 128, _ring()), ("C", 128, [_circle(60)])]


def symbol_font():
    char_map = [0] * 128
    face = [(0, [])]
    for i, (char, advance, contours) in enumerate(GLYPHS):
        char_map[ord(char)] = i + 1
        face.append((advance, contours))
    # One face for every style: the symbols have no bold or halo form.
    return {"name": NAME, "internal_leading": 0, "ascent": 192, "descent": 64, "style_faces": [0] * 8,
            "char_map": char_map, "faces": [face]}
