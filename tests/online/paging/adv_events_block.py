#!/usr/bin/env python3
"""The advertising records the message server hands out, written from their
layouts: code 13 (advertising squares) with id 23, an array of 16-byte
groups (u32 code, 2 bytes, u16 points, 4 bytes, u32 key), id 24, an array
of 8-byte points (s32 latitude and longitude in 2^24 units per 180
degrees), and id 66 = 3; code 49 (a code's information) with id 6 the code,
21 the change index, 30 the label, 7 the title, 8 the picture index, 67 the
picture and 68 its mask (BMP files), 69 and 70 the first and last minute of
the day, 71 the extra byte.

CLI:
  adv_events_block.py reply POINTS_JSON
prints the reply JSON of mess_envelope.py: one code-13 record with the
points, then for every code four code-49 records, one per picture set, each
with a 24 x 24 picture of one colour (magenta) and an opaque mask, shown
the whole day. POINTS_JSON is a list of [code, key, latitude, longitude];
the points of one code and key form one group.
"""
import json
import struct
import sys

INT, WIDE, ARRAY, BLOB = 1, 4, 7, 8


def units(deg):
    return int(round(deg * 16777216 / 180.0))


def bmp(width, height, pixel, bits):
    palette = b''
    if bits == 8:
        palette = b''.join(struct.pack('<BBBB', g, g, g, 0) for g in range(256))
    row = pixel * width
    row += b'\0' * ((4 - len(row) % 4) % 4)
    pixels = row * height
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                       256 if bits == 8 else 0, 0)
    offset = 14 + len(info) + len(palette)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + info + palette + pixels


def squares(points):
    groups = []
    for code, key, lat, lon in points:
        for g in groups:
            if g[0] == (code, key):
                g[1].append((lat, lon))
                break
        else:
            groups.append(((code, key), [(lat, lon)]))
    heads = b''.join(struct.pack('<I2sH4sI', code, b'\0\0', len(p), b'\0' * 4, key) for (code, key), p in groups)
    data = b''.join(struct.pack('<ii', units(lat), units(lon)) for _, p in groups for lat, lon in p)
    return {"code": 13, "params": [[23, ARRAY, [16, len(groups), heads.hex()]],
                                   [24, ARRAY, [8, len(data) // 8, data.hex()]], [66, INT, 3]]}


def information(code, index):
    picture = bmp(24, 24, bytes((255, 0, 255)), 24)
    mask = bmp(24, 24, bytes((255,)), 8)
    return {"code": 49, "params": [[6, INT, code], [21, INT, 1], [30, WIDE, "Shop %d" % code],
                                   [7, WIDE, "Advertiser %d" % code], [8, INT, index],
                                   [67, BLOB, picture.hex()], [68, BLOB, mask.hex()],
                                   [69, INT, 0], [70, INT, 1439], [71, INT, 1]]}


def reply(points):
    records = [squares(points)]
    for code in sorted({p[0] for p in points}):
        records += [information(code, i) for i in range(4)]
    return {"records": records}


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "reply":
        sys.exit(__doc__)
    print(json.dumps(reply(json.loads(sys.argv[2]))))
