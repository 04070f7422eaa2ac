#!/usr/bin/env python3
"""The independent decoding of a language pack's pictures: every ".bmp"
entry of the archive decoded by Pillow, written as one line each:

    pillow_pixels.py PACK.zip OUT.txt

    ENTRY WIDTH HEIGHT RRGGBB RRGGBB ...   (rows top first)
    ENTRY -1 -1                            (Pillow cannot decode it)
"""
import io
import sys
import zipfile

from PIL import Image


def main():
    pack, out = sys.argv[1], sys.argv[2]
    lines = []
    with zipfile.ZipFile(pack) as z:
        for name in z.namelist():
            if not name.lower().endswith(".bmp"):
                continue
            try:
                image = Image.open(io.BytesIO(z.read(name)))
                image.load()
            except Exception:
                lines.append("%s -1 -1" % name)
                continue
            rgb = image.convert("RGB")
            pixels = " ".join("%02X%02X%02X" % p for p in rgb.getdata())
            lines.append("%s %d %d %s" % (name, rgb.width, rgb.height, pixels))
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
