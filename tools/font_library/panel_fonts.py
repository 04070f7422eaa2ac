"""The glyph fonts of the map panels, laid out by hand.

Coordinates as in vxf.py: 1/256 of the line height, y growing downward, the
line's top at 128 and the baseline at 320. Outer contours run clockwise,
cut-outs counter-clockwise. The shapes are laid out around x = 0 and moved
right by half their advance, so each lies inside its advance: a text drawn
as a texture (OpenGL ES) starts at the pen position and cuts what lies left
of it.

- "S52-C" for the panels: the map layers' symbols (symbol_font.py) and the
  GPS state's no-fix symbol in three layers drawn over each other: ',' a
  disc under the others, '4' a satellite (a body with two panels), '!' a
  bar and a dot; and '>' the chevron the cross point shows at its centre.
- "PhoneUI": the battery levels 't' (full) to 'x' (empty) as a battery with
  four to no level blocks, 'z' the charging bolt, and the phone signal 'b'
  (no signal: a cross) to 'g' (five bars) as rising bars.
"""
import math

import symbol_font

TOP, BASE = 128, 320
MID = (TOP + BASE) // 2


def _box(x1, y1, x2, y2, clockwise=True):
    pts = [(x1, y1), (x2, y1), (x2, y2), (x1, y2)]
    return pts if clockwise else pts[::-1]


def _disc(cx, cy, r, clockwise=True, steps=24):
    pts = [(round(cx + r * math.cos(2 * math.pi * k / steps)), round(cy + r * math.sin(2 * math.pi * k / steps)))
           for k in range(steps)]
    return pts if clockwise else pts[::-1]


def _satellite():
    return [_box(-14, MID - 14, 14, MID + 14), _box(-60, MID - 10, -20, MID + 10), _box(20, MID - 10, 60, MID + 10)]


def _warning():
    return [_box(-8, MID - 60, 8, MID + 20), _disc(0, MID + 44, 10)]


def _chevron():
    return [[(-40, MID - 50), (-20, MID - 50), (40, MID), (-20, MID + 50), (-40, MID + 50), (20, MID)]]


def _inside(advance, contours):
    return [[(x + advance // 2, y) for x, y in c] for c in contours]


def panel_symbol_font():
    font = symbol_font.symbol_font()
    extra = [(",", 192, [_disc(0, MID, 96)]), ("4", 128, _satellite()), ("!", 64, _warning()),
             (">", 128, _chevron())]
    for char, advance, contours in extra:
        font["char_map"][ord(char)] = len(font["faces"][0])
        font["faces"][0].append((advance, _inside(advance, contours)))
    return font


def _battery(blocks):
    frame = [_box(-60, MID - 36, 52, MID - 28), _box(-60, MID + 28, 52, MID + 36), _box(-60, MID - 28, -52, MID + 28),
             _box(44, MID - 28, 52, MID + 28), _box(52, MID - 12, 64, MID + 12)]
    return frame + [_box(-46 + 24 * k, MID - 22, -28 + 24 * k, MID + 22) for k in range(blocks)]


def _bolt():
    return [[(8, MID - 80), (-36, MID + 8), (-4, MID + 8), (-12, MID + 80), (36, MID - 8), (4, MID - 8)]]


def _signal(bars):
    if bars == 0:
        return [[(-40, MID - 48), (-28, MID - 60), (40, MID + 48), (28, MID + 60)],
                [(28, MID - 60), (40, MID - 48), (-28, MID + 60), (-40, MID + 48)]]
    return [_box(-60 + 24 * k, MID + 60 - 24 * (k + 1), -44 + 24 * k, MID + 60) for k in range(bars)]


def phone_font():
    glyphs = [(chr(ord("t") + k), _battery(4 - k)) for k in range(5)] + [("z", _bolt())]
    glyphs += [(chr(ord("b") + k), _signal(k)) for k in range(6)]
    char_map = [0] * 128
    face = [(0, [])]
    for char, contours in glyphs:
        char_map[ord(char)] = len(face)
        face.append((144, _inside(144, contours)))
    return {"name": "PhoneUI", "internal_leading": 0, "ascent": 192, "descent": 64, "style_faces": [0] * 8,
            "char_map": char_map, "faces": [face]}
