#!/usr/bin/env python3
"""Writes an address listing (town|street|lat|lon|house lines, the input of
tools/search_index/street_index.py's --addresses) with one street of more
house numbers than the building page lists, and a short one:

    many_houses.py OUT.txt COUNT
"""
import sys


def main():
    out, count = sys.argv[1], int(sys.argv[2])
    with open(out, "w", encoding="utf-8") as f:
        for i in range(1, count + 1):
            f.write("Testville|Long Street|%.7f|%.7f|%d\n" % (43.70 + i * 1e-6, 7.40 + (i % 7) * 1e-6, i))
        for i in (1, 3, 5):
            f.write("Testville|Short Street|%.7f|7.4100000|%d\n" % (43.71 + i * 1e-5, i))


if __name__ == "__main__":
    main()
