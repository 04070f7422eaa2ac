#!/usr/bin/env python3
"""Reads a traffic-report queue file "ta.bin" by its layout: magic "TARI",
u32 version, u32 CRC-32 of the payload, u32 payload length, then the
payload: u32 count and count records of 26 bytes (u32 map id, u16 map
version, i32 edge, u32 start time, u32 end time, u8 covered percent, u32
value, u8 start percent, u16 map subversion), all little-endian. Prints
the header line "magic version crc_ok length count" and one line per
record in the record's field order: map id, version, subversion, edge,
value, start, end, covered, start percent."""
import struct
import sys
import zlib

data = open(sys.argv[1], "rb").read()
magic, version, crc, length = struct.unpack_from("<4sIII", data, 0)
payload = data[16:16 + length]
(count,) = struct.unpack_from("<I", payload, 0)
print(magic.decode("latin-1"), version, int(zlib.crc32(payload) & 0xFFFFFFFF == crc), length, count)
for i in range(count):
    mid, ver, edge, start, end, covered, value, spct, sub = struct.unpack_from("<IHiIIBIBH", payload, 4 + 26 * i)
    print(mid, ver, sub, edge, value, start, end, covered, spct)
