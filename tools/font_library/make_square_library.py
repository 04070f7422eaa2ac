#!/usr/bin/env python3
"""Writes the tests' square font library, laid out by hand below, with vxf.py.

    make_square_library.py OUTPUT NAME...

One font per name, each with a regular and a bold face of three glyphs:
0 empty (advance 64), 1 a square from (32, 168) to (160, 296) (advance 192,
bold 256), 2 a bar 16 wide over the whole line (advance 2048); 'a' maps to
glyph 1, 'b' to glyph 2. Ascent 192, descent 64, internal leading 16.
"""
import os
import sys

import vxf

SQUARE = [(32, 168), (160, 168), (160, 296), (32, 296)]
BAR = [(0, 128), (16, 128), (16, 384), (0, 384)]


def square_font(name):
    char_map = [0] * 128
    char_map[ord("a")], char_map[ord("b")] = 1, 2
    faces = [[(64, []), (square, [SQUARE]), (2048, [BAR])] for square in (192, 256)]
    return {"name": name, "internal_leading": 16, "ascent": 192, "descent": 64,
            "style_faces": [s & 1 for s in range(8)], "char_map": char_map, "faces": faces}


def main(argv):
    out, names = argv[0], argv[1:]
    with open(out + ".tmp", "wb") as f:
        f.write(vxf.library_bytes([square_font(n) for n in names]))
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main(sys.argv[1:])
