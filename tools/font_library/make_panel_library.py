#!/usr/bin/env python3
"""Builds the font library of the map panels' tests.

    make_panel_library.py OUTPUT [--fonts FOLDER]

"Tahoma" and "Arial" as in make_font_library.py, then the panels' "S52-C"
and "PhoneUI" (panel_fonts.py).
"""
import argparse
import os
import sys

import make_font_library
import panel_fonts
import vxf


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("output")
    ap.add_argument("--fonts", default=make_font_library.DEJAVU, help="folder of the DejaVu TrueType files")
    args = ap.parse_args(argv)
    fonts = [make_font_library.build_font(name, os.path.join(args.fonts, r), os.path.join(args.fonts, b))
             for name, r, b in make_font_library.FAMILIES]
    fonts += [panel_fonts.panel_symbol_font(), panel_fonts.phone_font()]
    tmp = args.output + ".tmp"
    with open(tmp, "wb") as f:
        f.write(vxf.library_bytes(fonts))
    os.replace(tmp, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
