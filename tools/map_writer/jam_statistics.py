"""The jam statistics of a road network (map resource 62): a "JVS" "02"
statistics file of typical rush-hour slow-downs.

Two parts of the year (183 days each), two kinds of day (0 weekdays, 1
Saturday and Sunday; the day map starts on Sunday), 24 hourly slots each.
On weekdays the slots 7, 8, 17 and 18 of the first part and 8 and 17 of
the second hold records; every other slot is empty (size 0, CRC 0). A
record is i32 signed edge, i32 next edge (0), u8 speed (km/h in bits 0-6,
bit 7 the jam flag): every 5th open direction of the main car roads (way
types 2, 3, 9, 11, 16, 17), at (2 + slot mod 3) / 5 of its speed. Each slot
is u32 size, u32 CRC-32 of its bytes, then u32 count and the records.
A stray record (edge, next edge), when given, closes every rush-hour slot:
a damaged file's record, for the readers' range checks.
"""
import struct
import zlib

DATE_TIME = 46384.0  # 2026-12-28
CAR_ROADS = {2, 3, 9, 11, 16, 17}
RUSH = {0: (7, 8, 17, 18), 1: (8, 17)}


def slot_records(net, cache, slot):
    records = []
    for e in net.edges:
        if e.road.way_type not in CAR_ROADS:
            continue
        for signed in (e.number, -e.number):
            speed = cache.speed(signed)
            if cache.no_way(signed) or (abs(signed) + (signed < 0)) % 5:
                continue
            records.append((signed, 0, max(1, speed * (2 + slot % 3) // 5) | 0x80))
    return records


def statistics_bytes(net, cache, identity, time_zone, stray=None):
    uid, version, _, extra = identity
    out = bytearray(b"JVS02" + struct.pack("<dIHiI", DATE_TIME, uid, version, time_zone, extra))
    out.append(2)
    slots = []
    for part in range(2):
        out += bytes([2, 1, 0, 0, 0, 0, 0, 1])
        for kind in range(2):
            out += struct.pack("<H", 24)
            for slot in range(24):
                data = b""
                if kind == 0 and slot in RUSH[part]:
                    recs = slot_records(net, cache, slot) + ([(stray[0], stray[1], 30 | 0x80)] if stray else [])
                    data = struct.pack("<I", len(recs)) + b"".join(struct.pack("<iiB", *r) for r in recs)
                crc = zlib.crc32(data) & 0xFFFFFFFF
                out += struct.pack("<II", len(data), crc) + data
                slots.append((part, kind, slot, len(data), crc))
    return bytes(out), slots


def listing(f, slots, time_zone):
    """jams PARTS KINDS SLOTS TIME_ZONE, then jamslot PART KIND SLOT SIZE CRC per slot."""
    f.write("jams 2 2 24 %d\n" % time_zone)
    for s in slots:
        f.write("jamslot %d %d %d %d %d\n" % s)
