#!/usr/bin/env python3
"""Builds the font library "system.vxf" from the DejaVu TrueType fonts.

    make_font_library.py OUTPUT [--fonts FOLDER]

Fonts "Arial" (DejaVu Sans) and "Tahoma" (DejaVu Sans Condensed), then the
hand-made symbol font "S52-C" (symbol_font.py) and the marker font
"VxSymbols" of the presentation's point symbols (marker_font.py). The first two have
four faces: regular, bold, and a halo of each (the outline grown by 0.16
of the em, for the outline drawn under the text). Italic styles take the
upright faces. Outlines are read unscaled with FreeType (python3-freetype),
their curves flattened to polygons, and scaled so that ascender plus
descender make the format's em of 256.
"""
import argparse
import ctypes
import os
import sys

import freetype
from freetype import raw

import marker_font
import symbol_font
import vxf

DEJAVU = "/usr/share/fonts/truetype/dejavu"
FAMILIES = [("Arial", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"),
            ("Tahoma", "DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf")]
# Latin, Latin-1, Cyrillic, the ellipsis the clipping appends, and the bullet
# and white bullet of the route marks.
CODES = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + list(range(0x400, 0x460)) + [0x2026, 0x2022, 0x25E6]
HALO = 0.16  # of the em, both sides together
CURVE_STEPS = 4


def flatten(outline):
    """The outline's contours as lists of points in font units."""
    contours = []

    def move_to(a, _):
        contours.append([(a.x, a.y)])

    def line_to(a, _):
        contours[-1].append((a.x, a.y))

    def conic_to(c, a, _):
        x0, y0 = contours[-1][-1]
        for k in range(1, CURVE_STEPS + 1):
            t = k / CURVE_STEPS
            u = 1 - t
            contours[-1].append((u * u * x0 + 2 * u * t * c.x + t * t * a.x, u * u * y0 + 2 * u * t * c.y + t * t * a.y))

    def cubic_to(c1, c2, a, _):
        x0, y0 = contours[-1][-1]
        for k in range(1, 2 * CURVE_STEPS + 1):
            t = k / (2 * CURVE_STEPS)
            u = 1 - t
            contours[-1].append((u ** 3 * x0 + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t ** 3 * a.x,
                                 u ** 3 * y0 + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t ** 3 * a.y))

    outline.decompose(None, move_to=move_to, line_to=line_to, conic_to=conic_to, cubic_to=cubic_to)
    return contours


class Scale:
    def __init__(self, face):
        self.s = 256.0 / (face.ascender - face.descender)
        self.ascent = round(face.ascender * self.s)
        self.descent = 256 - self.ascent
        self.internal_leading = 256 - round(face.units_per_EM * self.s)

    def point(self, x, y):
        return (round(x * self.s), min(max(128 + self.ascent - round(y * self.s), 0), 0x3FFF))

    def contour(self, pts):
        out = []
        for x, y in pts:
            p = self.point(x, y)
            if not out or out[-1] != p:
                out.append(p)
        return out if len(out) >= 3 else []


def load_outline(face, glyph_index, halo):
    face.load_glyph(glyph_index, freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_HINTING)
    outline = face.glyph.outline
    if halo and outline.n_points:
        strength = int(HALO * face.units_per_EM)
        raw.FT_Outline_Embolden(ctypes.byref(outline._FT_Outline), strength)
        # Emboldening grows the outline up and to the right; centre it again.
        raw.FT_Outline_Translate(ctypes.byref(outline._FT_Outline), -strength // 2, -strength // 2)
    return outline


def build_face(path, glyph_ids, scale, halo):
    face = freetype.Face(path)
    glyphs = []
    for gid in glyph_ids:
        outline = load_outline(face, gid, halo)
        contours = [c for c in (scale.contour(pts) for pts in flatten(outline)) if c]
        glyphs.append((round(face.glyph.advance.x * scale.s), contours))
    return glyphs


def build_font(name, regular, bold):
    base = freetype.Face(regular)
    scale = Scale(base)
    # Glyph 0 is the font's own missing-glyph box; code 0 maps to it, so
    # every character without a glyph measures and draws as that box.
    glyph_ids = [0]
    char_map = [0] * (max(CODES) + 1)
    for code in CODES:
        if base.get_char_index(code):
            char_map[code] = len(glyph_ids)
            glyph_ids.append(code)
    faces = []
    for path, halo in ((regular, False), (bold, False), (regular, True), (bold, True)):
        face = freetype.Face(path)
        ids = [0] + [face.get_char_index(c) for c in glyph_ids[1:]]
        faces.append(build_face(path, ids, scale, halo))
    return {"name": name, "internal_leading": scale.internal_leading, "ascent": scale.ascent,
            "descent": scale.descent, "style_faces": [0, 1, 0, 1, 2, 3, 2, 3], "char_map": char_map,
            "faces": faces}


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("output")
    ap.add_argument("--fonts", default=DEJAVU, help="folder of the DejaVu TrueType files")
    args = ap.parse_args(argv)
    fonts = [build_font(name, os.path.join(args.fonts, r), os.path.join(args.fonts, b)) for name, r, b in FAMILIES]
    fonts.append(symbol_font.symbol_font())
    fonts.append(marker_font.marker_font())
    data = vxf.library_bytes(fonts)
    tmp = args.output + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, args.output)


if __name__ == "__main__":
    main(sys.argv[1:])
