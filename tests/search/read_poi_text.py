"""An independent reader of the text form of the user's POI lists, written
from the format's description alone. It prints one line per POI:

    poi CODE LAT_UNITS LON_UNITS NAME_HEX CODE=VALUE ...

(map units truncated toward zero, texts as UTF-16 hex or -, lists as
numbers joined by commas, reals as Python writes them), after a first line
"head VERSION TOPIC CODEPAGE".

    python3 read_poi_text.py FILE CODE:KIND ...

The CODE:KIND pairs are the dictionary's attribute kinds (1 integer, 2 and 3
reals, 4 text, 6 list); a code not given is not known.
"""
import math
import struct
import sys

UNITS = 2 ** 32 / 360


def hexed(text):
    data = text.encode("utf-16-le")
    return "".join("%04x" % struct.unpack_from("<H", data, i)[0] for i in range(0, len(data), 2)) or "-"


def number(text):
    """Optionally signed decimal digits after blanks, wrapped to 32 bits."""
    text = text.lstrip(" \t")
    sign, digits = 1, ""
    if text.startswith("-"):
        sign, text = -1, text[1:]
    for c in text:
        if not c.isdigit():
            break
        digits += c
    value = (sign * int(digits or "0")) & 0xFFFFFFFF
    return value - (1 << 32) if value >= 1 << 31 else value


def real(text):
    text = text.lstrip(" \t")
    out = ""
    for c in text:
        if not (c.isdigit() or c in "-."):
            break
        out += c
    try:
        return float(out) if out not in ("", "-", ".", "-.") else 0.0
    except ValueError:
        return 0.0


def units(degrees):
    return int(math.trunc(degrees * UNITS))


def main():
    data = open(sys.argv[1], "rb").read()
    kinds = {int(a.split(":")[0]): int(a.split(":")[1]) for a in sys.argv[2:]}
    while data[:1] in (b"\xef", b"\xbb", b"\xbf"):
        data = data[1:]
    lines = [l for l in data.replace(b"\r", b"\n").split(b"\n")]
    head = lines[0].split(b"|")
    page = int(head[2]) if len(head) > 2 else 65001
    codec = "utf-8" if page == 65001 else "cp%d" % page
    print("head %d %s %d" % (number(head[0].decode("latin-1")), head[1].decode(codec), page))
    for raw in lines[1:]:
        fields = raw.split(b"|")
        if len(fields) < 4:
            continue
        code = number(fields[0].decode("latin-1"))
        lat, lon = real(fields[2].decode("latin-1")), real(fields[3].decode("latin-1"))
        if code == 0 or lat == 0 or abs(lat) > 80 or lon == 0 or abs(lon) > 180:
            continue
        name = fields[1].decode(codec) if len(fields[1]) >= 2 else ""
        attrs, i = [], 4
        while i < len(fields):
            c = number(fields[i].decode("latin-1"))
            if c == 0:
                break
            if c not in kinds:
                i += 1
                continue
            if i + 1 >= len(fields):
                break
            value, i = fields[i + 1], i + 2
            if not value:
                continue
            kind = kinds[c]
            if kind == 4:
                attrs.append("%d=%s" % (c, hexed(value.decode(codec))))
            elif kind == 6:
                parts = value.decode("latin-1").replace(";", ",").replace(" ", ",").split(",")
                attrs.append("%d=%s" % (c, ",".join(str(number(p) & 0xFFFF) for p in parts if p)))
            elif kind == 1:
                attrs.append("%d=%d" % (c, number(value.decode("latin-1"))))
            elif kind in (2, 3):
                attrs.append("%d=%r" % (c, real(value.decode("latin-1"))))
        print(" ".join(["poi", str(code), str(units(lat)), str(units(lon)), hexed(name)] + attrs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
