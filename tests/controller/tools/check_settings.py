#!/usr/bin/env python3
"""Checks a "settings.ini" against the state the test wrote down.

The settings file is UTF-16 little-endian text, optionally behind a byte-order
mark, one key=value entry per line; a value between two quotes is the text
inside them. The expected state comes as a small text
file, one field a line, "kind<TAB>key<TAB>value": a point is two radians and
is expected as the two integer entries key_lat and key_lon, each the degrees
times 1,000,000 truncated toward zero; an int or a text is expected as it is; a
"real" is compared as a number;
"absent" names a key that must not be there; "protected" names a key whose
value must be the protected form and must not hold the given plain text.
Exit 0 when everything matches; otherwise the mismatches go to stderr.
"""
import math
import sys


def read_settings(path):
    data = open(path, "rb").read()
    text = data.decode("utf-16-le")
    if text.startswith("\ufeff"):
        text = text[1:]
    entries = {}
    for line in text.replace("\r\n", "\n").replace("\r", "\n").split("\n"):
        if not line.strip() or line.lstrip()[0] in "![":
            continue
        key, _, value = line.partition("=")
        value = value.strip()
        # A value with blanks at its ends (or that looks quoted) is quoted.
        if len(value) >= 2 and value[0] == value[-1] == '"':
            value = value[1:-1]
        entries[key.strip()] = value
    return entries


def millionths(radians):
    return str(math.trunc(radians * (180.0 / math.pi) * 1000000.0))


def main():
    entries = read_settings(sys.argv[1])
    faults = []

    def expect(key, value):
        if entries.get(key) != value:
            faults.append("%s: want %r, got %r" % (key, value, entries.get(key)))

    for line in open(sys.argv[2], encoding="utf-8").read().split("\n"):
        if not line:
            continue
        kind, key, value = (line.split("\t") + [""])[:3]
        if kind == "point":
            lat, lon = (float(v) for v in value.split(","))
            expect(key + "_lat", millionths(lat))
            expect(key + "_lon", millionths(lon))
        elif kind in ("int", "text"):
            expect(key, value)
        elif kind == "real":
            try:
                same = abs(float(entries.get(key, "nan")) - float(value)) <= 1e-6 * max(1.0, abs(float(value)))
            except ValueError:
                same = False
            if not same:
                faults.append("%s: want the real %s, got %r" % (key, value, entries.get(key)))
        elif kind == "absent":
            if key in entries:
                faults.append("%s: should be absent, holds %r" % (key, entries[key]))
        elif kind == "protected":
            stored = entries.get(key, "")
            if not stored.startswith("enc1:") or value in stored:
                faults.append("%s: not protected: %r" % (key, stored))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
