#!/usr/bin/env python3
"""Reads the route records the paging client sends (280 bytes each:
latitude, longitude and time as little-endian doubles, then 128
little-endian UTF-16 units of a zero-terminated name) and prints one line a
record: the three numbers as repr and the name in UTF-8. A file whose size
is no multiple of 280, or a name without its terminator, prints "bad"."""
import struct
import sys

RECORD = struct.Struct("<ddd128H")


def main(path):
    data = open(path, "rb").read()
    if RECORD.size != 280 or len(data) % RECORD.size:
        print("bad size", len(data))
        return
    for offset in range(0, len(data), RECORD.size):
        fields = RECORD.unpack_from(data, offset)
        units = list(fields[3:])
        if 0 not in units:
            print("bad name")
            return
        name = struct.pack("<%dH" % units.index(0), *units[:units.index(0)]).decode("utf-16-le")
        tail_clean = all(u == 0 for u in units[units.index(0):])
        print(repr(fields[0]), repr(fields[1]), repr(fields[2]), "clean" if tail_clean else "dirty", name)


if __name__ == "__main__":
    main(sys.argv[1])
