#!/usr/bin/env python3
"""Test data of the advertising layer, written from the format tables alone.

- BMP pictures (24-bit) and masks (8-bit, grey palette) of the four picture
  sets, and an information picture: pic_<i>.bmp, mask_<i>.bmp, info.bmp.
- Attribute blocks: u16 version 2, u16 bytes per character 2, u16 count n,
  u16 text count m, u32 body size; n records of 24 bytes (u16 code, 6 bytes
  padding, u32 type, 4 bytes padding, 8 bytes value: for type 4 the 1-based
  text number); m texts (u32 k units with the terminator, then 2k bytes).
- The cache record "%d.inf" of code 1001 (version 3, its 28-byte header,
  label, title, attribute block) as inf_1001.bin.
- A square block: 16-byte groups (u32 code, 2 bytes, u16 points, 4 bytes,
  u32 key) in groups.bin, 8-byte points (s32 latitude, s32 longitude, in
  2^24 per 180 degrees) in points.bin; expected.txt lists code, key and the
  points in degrees.

Usage: adv_poi_data.py OUTDIR
"""
import os
import struct
import sys

SIZES = (12, 16, 20, 24)
COLOURS = ((220, 40, 40), (40, 160, 40), (40, 80, 220), (200, 120, 0))


def bmp24(width, height, rgb):
    row = bytes((rgb[2], rgb[1], rgb[0])) * width
    row += b'\0' * ((4 - len(row) % 4) % 4)
    pixels = row * height
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = b'BM' + struct.pack('<IHHI', 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels


def bmp8_grey(width, height, level):
    palette = b''.join(struct.pack('<BBBB', g, g, g, 0) for g in range(256))
    row = bytes((level,)) * width
    row += b'\0' * ((4 - len(row) % 4) % 4)
    pixels = row * height
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    offset = 14 + len(info) + len(palette)
    head = b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset)
    return head + info + palette + pixels


def text_part(text):
    units = text.encode('utf-16-le') + b'\0\0'
    return struct.pack('<I', len(units) // 2) + units


def attr_block(attrs, texts, version=2, body_delta=0, tail=b''):
    body = b''
    for code, kind, value in attrs:
        body += struct.pack('<H6sI4sQ', code, b'\x01\x02\x03\x04\x05\x06', kind, b'\x07\x08\x09\x0a', value)
    for t in texts:
        body += t if isinstance(t, bytes) else text_part(t)
    body += tail
    return struct.pack('<HHHHI', version, 2, len(attrs), len(texts), len(body) + body_delta) + body


GOOD_ATTRS = [(10, 1, 42), (11, 4, 1), (12, 4, 3), (13, 4, 0)]
GOOD_TEXTS = ['+377 93 00 00 00', 'www.example.mc']


def inf_record(code, change, first, last, extra, label, title, attrs):
    lab = label.encode('utf-16-le') + b'\0\0'
    tit = title.encode('utf-16-le') + b'\0\0'
    head = struct.pack('<IIIHHBBHHHI', 3, code, change, first, last, extra, 2, len(lab) // 2, len(tit) // 2,
                       len(GOOD_ATTRS) if attrs else 0, len(attrs))
    return head + lab + tit + attrs


# code, key, points in degrees (Monaco); the higher code first, so that the
# last codes' ascending order is the layer's own.
GROUPS = [
    (1002, 9, [(43.7360, 7.4265)]),
    (1001, 5, [(43.7365, 7.4230), (43.7345, 7.4215)]),
    (1001, 5, [(43.7350, 7.4245)]),
]


def units(deg):
    return int(round(deg * (1 << 24) / 180.0))


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    out = argv[1]
    os.makedirs(out, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)

    for i, (size, rgb) in enumerate(zip(SIZES, COLOURS)):
        write('pic_%d.bmp' % i, bmp24(size, size, rgb))
        write('mask_%d.bmp' % i, bmp8_grey(size, size, 255))
    write('info.bmp', bmp24(8, 8, (90, 90, 90)))
    good = attr_block(GOOD_ATTRS, GOOD_TEXTS)
    write('attrs_ok.bin', good)
    write('attrs_version.bin', attr_block(GOOD_ATTRS, GOOD_TEXTS, version=3))
    write('attrs_body_long.bin', attr_block(GOOD_ATTRS, GOOD_TEXTS, body_delta=1))
    write('attrs_body_short.bin', attr_block(GOOD_ATTRS, GOOD_TEXTS, body_delta=-1))
    # A text that claims more units than the block holds.
    write('attrs_text_past.bin', attr_block(GOOD_ATTRS, [text_part(GOOD_TEXTS[0]), struct.pack('<I', 40) + b'a\0']))
    # Two bytes after the last text, counted in the body.
    write('attrs_trailing.bin', attr_block(GOOD_ATTRS, GOOD_TEXTS, tail=b'\0\0'))
    # More records than the body holds.
    write('attrs_records_past.bin', struct.pack('<HHHHI', 2, 2, 3, 0, 24) + b'\0' * 24)
    write('inf_1001.bin', inf_record(1001, 7, 600, 1080, 1, 'Bakery', 'Boulangerie du Port', good))
    groups = b''.join(struct.pack('<I2sH4sI', code, b'\xaa\xbb', len(pts), b'\xcc\xdd\xee\xff', key)
                      for code, key, pts in GROUPS)
    points = b''.join(struct.pack('<ii', units(lat), units(lon)) for _, _, pts in GROUPS for lat, lon in pts)
    write('groups.bin', groups)
    write('points.bin', points)
    with open(os.path.join(out, 'expected.txt'), 'w') as f:
        for code, key, pts in GROUPS:
            for lat, lon in pts:
                f.write('%d %d %.9f %.9f\n' % (code, key, units(lat) * 180.0 / (1 << 24),
                                               units(lon) * 180.0 / (1 << 24)))


if __name__ == '__main__':
    main(sys.argv)
