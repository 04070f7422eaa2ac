#!/usr/bin/env python3
"""The text square block the message server hands out for code 42 (the
answer to a square text request), written from its layout: 12-byte group
heads (byte 1 the type, bytes 2-3 the record count, bytes 8-11 the square
key), and a blob of two u32 words, the records' byte length and their
count, then the records: s32 latitude and longitude in 2^24 units per 180
degrees, u32 seconds since 1970, u32 n and n UTF-16 units.

CLI:
  text_square_block.py reply EVENTS_JSON
prints the reply JSON of mess_envelope.py with that one record. EVENTS_JSON
is a list of [type, square key, latitude, longitude, unix seconds, text];
the events of one type and key form one group, in the order first met.
"""
import json
import struct
import sys


def units(deg):
    return int(round(deg * 16777216 / 180.0))


def encode(events):
    groups = []
    for e in events:
        key = (e[0], e[1])
        for g in groups:
            if g[0] == key:
                g[1].append(e)
                break
        else:
            groups.append((key, [e]))
    heads, records, count = b"", b"", 0
    for (etype, square), members in groups:
        heads += struct.pack("<BBHII", 0, etype, len(members), 0, square)
        for _, _, lat, lon, seconds, text in members:
            data = text.encode("utf-16-le")
            records += struct.pack("<iiII", units(lat), units(lon), seconds, len(data) // 2) + data
            count += 1
    blob = struct.pack("<II", len(records), count) + records
    return heads, len(groups), blob


def reply(events):
    heads, n, blob = encode(events)
    return {"records": [{"code": 42, "params": [[23, 7, [12, n, heads.hex()]], [20, 8, blob.hex()]]}]}


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "reply":
        sys.exit(__doc__)
    print(json.dumps(reply(json.loads(sys.argv[2]))))
