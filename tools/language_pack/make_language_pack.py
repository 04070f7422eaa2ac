#!/usr/bin/env python3
"""Writes a small language pack archive (a zip) of pictures for the bitmap
containers, made with our BMP writer:

    make_language_pack.py OUT.zip

- POI icons in the four icon folders "poi_24/", "poi_32/", "poi_48/" and
  "poi_64/", each square of the folder's size: "parkin.bmp" (no mask) and
  "fuel__7.bmp", "food__7.bmp", which carry mask number 7 at their seventh
  character and share "mask7.bmp" (an 8-bit grey ramp) of their folder,
  and "cafe__9.bmp", "shop__9.bmp", whose mask "mask9.bmp" is missing;
  the dynamic POI types' "DPOI_00.bmp" to "DPOI_07.bmp" (point_info_documents.py);
- pictures of two screen sets, "day/arrow.bmp" 10x10 and "day_2x/arrow.bmp"
  20x20;
- "Textures/brick.bmp", found through the second folder of any set.
Every picture above is a 24-bit image whose first pixel is (size, 0, 0) in
red, green, blue, so a test can tell which set it came from.
- the sky pictures of the tilted view, "Textures/SKY_DAY.bmp" and
  "Textures/SKY_NIGHT.bmp": 16-bit (5-5-5) pictures, as the device draws
  them directly, 128x48, that tile seamlessly side by side; the colour
  runs from the zenith at the top row to the haze at the bottom row, which
  is the colour the horizon fog starts from.

    make_language_pack.py OUT.zip --layouts [--variant 2] [--time Y-M-D-h-m-s]

also writes the GUI toolkit's XML documents (layout_documents.py), the
language documents holding every dialog's texts too (language_texts.py),
and, last, the one "marker" document over them (marker_document.py);

    make_language_pack.py OUT.zip --menus

writes instead the menus' interface images and palettes (menu_pack.py);

    make_language_pack.py OUT.zip --settings

writes instead the rows of settings pages with their pictures
(settings_rows.py);

    make_language_pack.py OUT.zip --demo

adds the demo's interface: menu pages, layouts per screen size, the
"marker" lists and two languages (demo_pack.py);

    make_language_pack.py OUT.zip --loader [--langs 1252,1251,1250]

writes instead the pack of the loader's tests (loader_pack.py) with one
language document per code page (1033 and 1049 by default).
"""
import os
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bitmaps"))

from bmp_writer import bmp_file  # noqa: E402
from demo_pack import demo_entries  # noqa: E402
from loader_pack import loader_entries  # noqa: E402
from layout_documents import FIXED_TIME, documents, parse_time, utf16  # noqa: E402
from language_texts import with_dialog_texts  # noqa: E402
from marker_document import marker_document  # noqa: E402
from menu_pack import (fallback_documents, menu_entries, menus_document, orientation_document,  # noqa: E402
                       palettes_document)
from settings_rows import settings_documents, settings_pictures  # noqa: E402
from point_info_documents import dpoi_pictures  # noqa: E402


def picture(size, tag=0):
    rows = [[(size, tag, 0) if (x, y) == (0, 0) else ((x * 9) % 256, (y * 7) % 256, 128)
             for x in range(size)] for y in range(size)]
    return bmp_file(rows, 24)


def grey_mask(size):
    rows = [[(x * 255) // max(1, size - 1) for x in range(size)] for _ in range(size)]
    return bmp_file(rows, 8, palette=[(g, g, g) for g in range(256)])


SKY_WIDTH, SKY_HEIGHT = 128, 48
MASKS_555 = (0x7C00, 0x03E0, 0x001F)


def pixel_555(r, g, b):
    return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def sky(zenith, haze, spots):
    """Rows from zenith to haze; spots are (x, y, rx, ry, colour, strength)
    blended in with a soft edge, wrapping around the sides."""
    rows = []
    for y in range(SKY_HEIGHT):
        row = []
        for x in range(SKY_WIDTH):
            colour = mix(zenith, haze, (y / (SKY_HEIGHT - 1)) ** 1.5)
            for sx, sy, rx, ry, spot, strength in spots:
                dx = min(abs(x - sx), SKY_WIDTH - abs(x - sx)) / rx
                d = dx * dx + ((y - sy) / ry) ** 2
                if d < 1:
                    colour = mix(colour, spot, strength * (1 - d))
            row.append(pixel_555(*colour))
        rows.append(row)
    return bmp_file(rows, 16, masks=MASKS_555)


def day_sky():
    clouds = [(14, 20, 18, 4, (250, 250, 252), 0.8), (30, 22, 12, 3, (250, 250, 252), 0.7),
              (70, 14, 22, 5, (245, 246, 250), 0.75), (104, 26, 16, 3, (250, 250, 252), 0.6),
              (120, 18, 10, 3, (250, 250, 252), 0.5)]
    return sky((96, 150, 226), (214, 228, 240), clouds)


def night_sky():
    stars = [((37 * i) % SKY_WIDTH, (11 * i * i) % 30, 1.2, 1.2, (230, 230, 210), 0.9) for i in range(1, 19)]
    return sky((14, 18, 48), (70, 74, 96), [(96, 9, 4, 4, (236, 236, 220), 1.0)] + stars)


def write_documents(z, variant, time):
    docs = documents(variant)
    for name, text in with_dialog_texts(docs) + [marker_document(docs)]:
        info = zipfile.ZipInfo(name, date_time=time)
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, utf16(text))


def write_menus(z):
    for name, data in menu_entries():
        z.writestr(zipfile.ZipInfo(name, date_time=FIXED_TIME), data)
    documents = [("palettes.xml", palettes_document()), ("menus.xml", menus_document()),
                 ("orientation.xml", orientation_document())]
    for name, text in documents + fallback_documents():
        info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, utf16(text))


def write_settings(z):
    for name, data in settings_pictures():
        z.writestr(zipfile.ZipInfo(name, date_time=FIXED_TIME), data)
    for name, text in settings_documents():
        info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, utf16(text))


def main():
    out = sys.argv[1]
    variant = int(sys.argv[sys.argv.index("--variant") + 1]) if "--variant" in sys.argv else 1
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        if "--loader" in sys.argv:
            langs = sys.argv[sys.argv.index("--langs") + 1] if "--langs" in sys.argv else "1033,1049"
            for name, data in loader_entries([int(cp) for cp in langs.split(",")], picture):
                z.writestr(zipfile.ZipInfo(name, date_time=FIXED_TIME), data)
            return
        if "--layouts" in sys.argv:
            time = parse_time(sys.argv[sys.argv.index("--time") + 1]) if "--time" in sys.argv else FIXED_TIME
            write_documents(z, variant, time)
        if "--settings" in sys.argv:
            write_settings(z)
            return
        if "--menus" in sys.argv:
            write_menus(z)
            return
        for size in (24, 32, 48, 64):
            folder = "poi_%d/" % size
            z.writestr(folder + "parkin.bmp", picture(size))
            z.writestr(folder + "fuel__7.bmp", picture(size, 1))
            z.writestr(folder + "food__7.bmp", picture(size, 2))
            z.writestr(folder + "mask7.bmp", grey_mask(size))
            z.writestr(folder + "cafe__9.bmp", picture(size, 4))
            z.writestr(folder + "shop__9.bmp", picture(size, 5))
        for name, data in dpoi_pictures(picture):
            z.writestr(name, data)
        z.writestr("day/arrow.bmp", picture(10))
        z.writestr("day_2x/arrow.bmp", picture(20))
        z.writestr("Textures/brick.bmp", picture(8, 3))
        z.writestr("Textures/SKY_DAY.bmp", day_sky())
        z.writestr("Textures/SKY_NIGHT.bmp", night_sky())
        if "--demo" in sys.argv:
            for name, data in demo_entries(picture):
                info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, data)


if __name__ == "__main__":
    main()
