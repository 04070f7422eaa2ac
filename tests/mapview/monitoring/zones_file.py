#!/usr/bin/env python3
"""The alarm-zone file "zones.dat", written and read from its byte table alone
(little-endian: u32 version 1, u32 count, then per zone a u32 name length in
16-bit units, the UTF-16LE name, a u32 point count and x, y f64 pairs).

  zones_file.py write PATH NAME=X,Y;X,Y... ...   writes the zones in the given order
  zones_file.py read PATH                        prints the version, then one line
                                                 per zone: the name, a tab, the
                                                 coordinates as float reprs
"""
import struct
import sys


def write(path, specs):
    out = bytearray(struct.pack('<II', 1, len(specs)))
    for spec in specs:
        name, _, pts = spec.partition('=')
        units = name.encode('utf-16-le')
        out += struct.pack('<I', len(units) // 2) + units
        points = [tuple(float(v) for v in p.split(',')) for p in pts.split(';') if p]
        out += struct.pack('<I', len(points))
        for x, y in points:
            out += struct.pack('<dd', x, y)
    with open(path, 'wb') as f:
        f.write(out)


def read(path):
    data = open(path, 'rb').read()
    version, count = struct.unpack_from('<II', data, 0)
    at = 8
    print(version)
    for _ in range(count):
        (n,) = struct.unpack_from('<I', data, at)
        at += 4
        name = data[at:at + 2 * n].decode('utf-16-le')
        at += 2 * n
        (m,) = struct.unpack_from('<I', data, at)
        at += 4
        coords = struct.unpack_from('<%dd' % (2 * m), data, at)
        at += 16 * m
        print(name + '\t' + ' '.join(repr(c) for c in coords))
    if at != len(data):
        sys.exit('trailing bytes: %d' % (len(data) - at))


if __name__ == '__main__':
    if sys.argv[1] == 'write':
        write(sys.argv[2], sys.argv[3:])
    else:
        read(sys.argv[2])
