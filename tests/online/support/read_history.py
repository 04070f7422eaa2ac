#!/usr/bin/env python3
"""Reads a protocol history file as its format says: CR LF ended lines, each
beginning with the time as "HH:MM:SS ". Prints one line per history line with
the time replaced by "T" (or "BAD:" and the line when it does not fit), and a
last line "TAIL:" with the bytes after the last line end, as hex."""
import re
import sys

data = open(sys.argv[1], "rb").read()
*lines, tail = data.split(b"\r\n")
for raw in lines:
    text = raw.decode("latin-1")
    m = re.fullmatch(r"([01]\d|2[0-3]):[0-5]\d:[0-5]\d (.*)", text, re.S)
    print("T " + m.group(2) if m else "BAD:" + text)
print("TAIL:" + tail.hex())
