#!/usr/bin/env python3
"""Reads typed degrees as the coordinate entry does, for the search
utilities' tests:

    parse_degree.py CASES

CASES holds one case a line: "lat" or "lon", a blank, then the text as
UTF-16 units in hexadecimal (four digits each). One line out for each:
"1 VALUE" (VALUE with 17 significant digits) or "0".

The steps: at most 255 units; walking from the last unit to the first,
digits and "." stay and every other unit becomes a blank, a hemisphere
letter of the axis setting (S, W) or clearing (N, E) the negative mark, so
the leftmost one decides; one word is a real number; two words are whole
degrees (at most the limit) and real minutes (below 60); three words whole
degrees, whole minutes (at most 59) and real seconds (below 60); the value
must not pass the limit (90 or 180). Whole numbers are read as the digits
they are: a number too large is too large, never reduced to fit a word.
"""
import re
import sys

LAT_NEG, LAT_POS = set("Ss\u042e\u044e"), set("Nn\u0421\u0441")
LON_NEG, LON_POS = set("Ww\u0417\u0437"), set("Ee\u0412")


def whole(word):
    m = re.match(r"\d*", word).group(0)
    return int(m) if m else 0


def real(word):
    m = re.match(r"\d*\.?\d*", word).group(0)
    return float(m) if m not in ("", ".") else 0.0


def parse(text, latitude):
    limit = 90 if latitude else 180
    neg_set, pos_set = (LAT_NEG, LAT_POS) if latitude else (LON_NEG, LON_POS)
    units = list(text[:255])
    negative = False
    for i in range(len(units) - 1, -1, -1):
        c = units[i]
        if c in "0123456789.":
            continue
        if c in neg_set:
            negative = True
        elif c in pos_set:
            negative = False
        units[i] = " "
    words = "".join(units).split()
    if not words or len(words) > 3:
        return None
    if len(words) == 1:
        value = real(words[0])
    elif len(words) == 2:
        d, m = whole(words[0]), real(words[1])
        if d > limit or m >= 60:
            return None
        value = d + m / 60
    else:
        d, m, s = whole(words[0]), whole(words[1]), real(words[2])
        if m > 59 or d > limit or s >= 60:
            return None
        value = d + m / 60 + s / 3600
    if value > limit:
        return None
    return -value if negative else value


def main():
    for line in open(sys.argv[1], encoding="ascii"):
        axis, _, units = line.strip().partition(" ")
        text = "".join(chr(int(units[i:i + 4], 16)) for i in range(0, len(units), 4))
        value = parse(text, axis == "lat")
        print("0" if value is None else "1 %.17g" % value)


if __name__ == "__main__":
    main()
