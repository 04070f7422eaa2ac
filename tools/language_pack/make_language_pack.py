#!/usr/bin/env python3
"""Writes a small language pack archive (a zip) of pictures for the bitmap
containers, made with our BMP writer:

    make_language_pack.py OUT.zip

- POI icons in the four icon folders "poi_24/", "poi_32/", "poi_48/" and
  "poi_64/", each square of the folder's size: "parkin.bmp" (no mask) and
  "fuel__7.bmp", "food__7.bmp", which carry mask number 7 at their seventh
  character and share "mask7.bmp" (an 8-bit grey ramp) of their folder,
  and "cafe__9.bmp", "shop__9.bmp", whose mask "mask9.bmp" is missing;
- pictures of two screen sets, "day/arrow.bmp" 10x10 and "day_2x/arrow.bmp"
  20x20;
- "Textures/brick.bmp", found through the second folder of any set.
Every picture is a 24-bit image whose first pixel is (size, 0, 0) in red,
green, blue, so a test can tell which set it came from.
"""
import os
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bitmaps"))

from bmp_writer import bmp_file  # noqa: E402


def picture(size, tag=0):
    rows = [[(size, tag, 0) if (x, y) == (0, 0) else ((x * 9) % 256, (y * 7) % 256, 128)
             for x in range(size)] for y in range(size)]
    return bmp_file(rows, 24)


def grey_mask(size):
    rows = [[(x * 255) // max(1, size - 1) for x in range(size)] for _ in range(size)]
    return bmp_file(rows, 8, palette=[(g, g, g) for g in range(256)])


def main():
    out = sys.argv[1]
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for size in (24, 32, 48, 64):
            folder = "poi_%d/" % size
            z.writestr(folder + "parkin.bmp", picture(size))
            z.writestr(folder + "fuel__7.bmp", picture(size, 1))
            z.writestr(folder + "food__7.bmp", picture(size, 2))
            z.writestr(folder + "mask7.bmp", grey_mask(size))
            z.writestr(folder + "cafe__9.bmp", picture(size, 4))
            z.writestr(folder + "shop__9.bmp", picture(size, 5))
        z.writestr("day/arrow.bmp", picture(10))
        z.writestr("day_2x/arrow.bmp", picture(20))
        z.writestr("Textures/brick.bmp", picture(8, 3))


if __name__ == "__main__":
    main()
