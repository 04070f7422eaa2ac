#!/usr/bin/env python3
"""The catalogue server's reply bodies, written from the byte tables alone:
the "VXRD" vector form of resource records (magic, u16, u32 count, records).

A record: u32 type, word 1, resource id, request word, file id; wide strings
text 1, name, file name (u32 count of UTF-16 units, then the units); u32 file
size, version, subversion; f64 time 1, time 2; u32 word 2; the byte string
(u32 length, bytes); u8 flag 1; u32 word 3; u8 flags 2, 3, 4; wide text 4.

Usage: resource_catalog.py NAME   prints the hex of the named body:
  two        the two records of the tests
  empty      count 0
  badmagic   "VXRX" before the body of "two"
  u16        "two" with 0xBEEF in the unchecked u16
  hugecount  "two" announcing 0xFFFFFFFF records
  cut        "two" without its last byte
"""
import struct
import sys

RECORDS = [
    dict(type=4, word1=7, resource_id=30101, request=0x00150004, file_id=11, text1='Monaco',
         name='Monaco (MC)', file_name='monaco.vxmap', file_size=65535, version=3, subversion=2,
         time1=46000.25, time2=-1.5, word2=0xDEADBEEF, bytes=b'', flag1=True, word3=5,
         flags=(False, True, False), text4='Carte'),
    dict(type=3, word1=0, resource_id=9, request=1, file_id=12, text1='',
         name='Voix fran\u00e7aise', file_name='voice_fr.pkg', file_size=1, version=1, subversion=0,
         time1=0.0, time2=1e300, word2=0, bytes=b'\x00\xffab', flag1=False, word3=0xFFFFFFFF,
         flags=(True, False, True), text4='\u20ac'),
]


def wide(text):
    units = text.encode('utf-16-le')
    return struct.pack('<I', len(units) // 2) + units


def record(r):
    out = struct.pack('<5I', r['type'], r['word1'], r['resource_id'], r['request'], r['file_id'])
    out += wide(r['text1']) + wide(r['name']) + wide(r['file_name'])
    out += struct.pack('<3I', r['file_size'], r['version'], r['subversion'])
    out += struct.pack('<ddI', r['time1'], r['time2'], r['word2'])
    out += struct.pack('<I', len(r['bytes'])) + r['bytes']
    out += struct.pack('<BI3B', int(r['flag1']), r['word3'], *[int(f) for f in r['flags']])
    return out + wide(r['text4'])


def vector(records, magic=b'VXRD', u16=0, count=None):
    n = len(records) if count is None else count
    return magic + struct.pack('<HI', u16, n) + b''.join(record(r) for r in records)


BODIES = {
    'two': lambda: vector(RECORDS),
    'empty': lambda: vector([]),
    'badmagic': lambda: vector(RECORDS, magic=b'VXRX'),
    'u16': lambda: vector(RECORDS, u16=0xBEEF),
    'hugecount': lambda: vector(RECORDS, count=0xFFFFFFFF),
    'cut': lambda: vector(RECORDS)[:-1],
}

if __name__ == '__main__':
    print(BODIES[sys.argv[1]]().hex())
