#!/usr/bin/env python3
"""Reads the point block of a taxi order (the blob of record 48 without its
size word, as hex) and prints one line per point:

    taxi_points.py HEX

"count N" first, then "point LAT LON NAME" with the degrees to 7 places
(s32 x 180 / 2^24) and the name as JSON (UTF-8); "bad ..." when the block is cut or
holds bytes after its last point.
"""
import json
import struct
import sys


def read(b):
    if not b:
        return ["bad empty"]
    count, at, lines = b[0], 1, []
    lines.append("count %d" % count)
    for _ in range(count):
        if at + 12 > len(b):
            return lines + ["bad point cut"]
        lat, lon, n = struct.unpack_from("<iiI", b, at)
        at += 12
        if at + 2 * n > len(b):
            return lines + ["bad name cut"]
        name = b[at:at + 2 * n].decode("utf-16-le")
        at += 2 * n
        lines.append("point %.7f %.7f %s" % (lat * 180.0 / 2 ** 24, lon * 180.0 / 2 ** 24, json.dumps(name, ensure_ascii=False)))
    if at != len(b):
        lines.append("bad %d bytes after the points" % (len(b) - at))
    return lines


if __name__ == "__main__":
    print("\n".join(read(bytes.fromhex(sys.argv[1]))))
