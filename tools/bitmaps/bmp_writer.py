#!/usr/bin/env python3
"""Writers of test bitmaps: Windows BMP files and bitmap library files.

Written from the two format descriptions alone (no engine code):
- BMP: 14-byte file header ("BM", file size, two reserved words, pixel
  offset), 40-byte information header, palette entries blue, green, red, 0,
  three u32 masks (red, green, blue) after the header for bit fields, rows
  padded to 4 bytes, bottom-up unless the height is negative.
- Bitmap library: u32 80, 64 bytes of target platform, u16 horizontal and u16
  vertical resolution, u8 count, then per bitmap: u32 304, 128 UTF-16 units of
  name, i32 width, height, bytes per line, u8 bit count, colour description
  (16 bits: u16 blue, green, red masks; 8 bits or less: u8 count and that many
  u32 colours 0x00BBGGRR), u8 transparency kind, the alpha mask (kind 2), u32
  colour key, the pixel rows top first.

Usage:
  bmp_writer.py variants OUTDIR   BMP files of every variant + variants.txt
  bmp_writer.py large OUTDIR      a few variants with every buffer over 190
                                  bytes (past the small-block pools) + large.txt
  bmp_writer.py library OUTDIR    library.vxl + library.txt
The .txt manifests give, per image, its expected pixels: for BMP files the
intended 8-bit RGB (hex rrggbb, top row first); for the library the colour
the engine's reader must give (hex 0x00BBGGRR, top row first).
"""
import os
import struct
import sys


def row_bytes(width, bits):
    return ((width * bits + 31) & ~31) // 8


def pack_row(values, bits):
    """One row of pixel values, padded to 4 bytes."""
    out = bytearray()
    if bits < 8:
        per = 8 // bits
        for i in range(0, len(values), per):
            byte = 0
            for j, v in enumerate(values[i:i + per]):
                byte |= v << (8 - bits * (j + 1))
            out.append(byte)
    elif bits == 8:
        out.extend(values)
    elif bits == 16:
        for v in values:
            out += struct.pack('<H', v)
    else:
        for r, g, b in values:
            out += bytes((b, g, r)) + (b'\0' if bits == 32 else b'')
    out += b'\0' * (row_bytes(len(values), bits) - len(out))
    return bytes(out)


def bmp_file(rows, bits, palette=(), masks=None, top_down=False, colors_used=0):
    """A whole BMP file; rows top first; palette of (r, g, b)."""
    height, width = len(rows), len(rows[0])
    stored = rows if top_down else list(reversed(rows))
    pixels = b''.join(pack_row(r, bits) for r in stored)
    extra = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    compression = 0
    if masks:
        extra = struct.pack('<3I', *masks)
        compression = 3
    offset = 14 + 40 + len(extra)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, -height if top_down else height, 1, bits, compression,
                       len(pixels), 2835, 2835, colors_used, 0)
    return header + info + extra + pixels


def expand(v, n):
    """An n-bit channel widened to 8 bits by repeating its top bits."""
    v <<= 8 - n
    while n < 8:
        v |= v >> n
        n *= 2
    return v & 0xFF


# Colours chosen so that neighbouring pixels differ in every channel.
PALETTE = [(0, 0, 0), (255, 255, 255), (248, 0, 0), (0, 200, 40), (16, 32, 240), (255, 0, 255),
           (120, 130, 140), (7, 99, 201), (64, 192, 8), (33, 66, 99), (230, 120, 10), (10, 230, 120),
           (200, 10, 200), (90, 90, 250), (250, 250, 10), (1, 2, 3)]


def indexed(width, height, colours):
    return [[(x * 3 + y * 5) % colours for x in range(width)] for y in range(height)]


def rgb_image(width, height):
    return [[((x * 73 + y * 41) % 256, (x * 29 + y * 97 + 50) % 256, (x * 151 + y * 13 + 9) % 256)
             for x in range(width)] for y in range(height)]


def word_image(width, height, gbits):
    """16-bit pixels with 5-bit red and blue and gbits of green, and their RGB."""
    words, rgb = [], []
    for y in range(height):
        wr, cr = [], []
        for x in range(width):
            r, g, b = (x * 7 + y * 3) % 32, (x * 11 + y * 5 + 2) % (1 << gbits), (x * 13 + y * 9 + 1) % 32
            wr.append(r << (5 + gbits) | g << 5 | b)
            cr.append((expand(r, 5), expand(g, gbits), expand(b, 5)))
        words.append(wr)
        rgb.append(cr)
    return words, rgb


def variants():
    """(name, file bytes, expected RGB rows) for every variant."""
    out = []
    for bits, width, colours, used in ((1, 11, 2, 0), (4, 5, 16, 0), (8, 5, 7, 7)):
        rows = indexed(width, 3, colours)
        pal = PALETTE[:colours]
        for top_down in (False, True):
            name = 'pal%d_%s' % (bits, 'td' if top_down else 'bu')
            data = bmp_file(rows, bits, pal + [(0, 0, 0)] * ((1 << bits) - colours if not used else 0),
                            top_down=top_down, colors_used=used)
            out.append((name, data, [[pal[i] for i in r] for r in rows]))
    for name, gbits, masks in (('rgb555', 5, None), ('rgb565', 6, (0xF800, 0x07E0, 0x001F))):
        words, rgb = word_image(3, 4, gbits)
        for top_down in (False, True):
            out.append(('%s_%s' % (name, 'td' if top_down else 'bu'),
                        bmp_file(words, 16, masks=masks, top_down=top_down), rgb))
    for bits, width in ((24, 3), (32, 2)):
        rows = rgb_image(width, 3)
        for top_down in (False, True):
            out.append(('rgb%d_%s' % (bits, 'td' if top_down else 'bu'), bmp_file(rows, bits, top_down=top_down), rows))
    return out


def large():
    """(name, file bytes, expected RGB rows): an 8-bit image with a full
    palette, a 5-6-5 and a 24-bit one, each buffer over 190 bytes."""
    palette = [((i * 37) % 256, (i * 91 + 7) % 256, (i * 53 + 11) % 256) for i in range(256)]
    rows = indexed(48, 8, 256)
    words, rgb = word_image(40, 8, 6)
    pixels = rgb_image(24, 8)
    return [('pal8_large', bmp_file(rows, 8, palette), [[palette[i] for i in r] for r in rows]),
            ('rgb565_large', bmp_file(words, 16, masks=(0xF800, 0x07E0, 0x001F), top_down=True), rgb),
            ('rgb24_large', bmp_file(pixels, 24), pixels)]


def library_record(name, rows, bits, palette=(), masks=(0, 0, 0), kind=0, mask=None, key=0):
    height, width = len(rows), len(rows[0])
    line = row_bytes(width, bits)
    out = struct.pack('<I', 304) + name.encode('utf-16-le').ljust(256, b'\0')
    out += struct.pack('<iiiB', width, height, line, bits)
    if bits == 16:
        out += struct.pack('<3H', *masks)
    elif bits <= 8:
        out += struct.pack('<B', len(palette)) + b''.join(struct.pack('<I', c) for c in palette)
    out += struct.pack('<B', kind)
    if kind == 2:
        out += bytes(v for r in mask for v in r)
    out += struct.pack('<I', key)
    return out + b''.join(pack_row(r, bits) for r in rows)


def library_file(platform, hres, vres, records):
    return (struct.pack('<I', 80) + platform.encode('ascii').ljust(64, b'\0') + struct.pack('<HHB', hres, vres, len(records))
            + b''.join(records))


def bgr(r, g, b):
    return b << 16 | g << 8 | r


def library():
    """The library bytes and (name, width, height, bits, kind, colours) of each bitmap."""
    pal = [bgr(*c) for c in PALETTE[:5]]
    icon = indexed(3, 2, 5)
    device = [[0x7C00, 0x03E0], [0x001F, 0x7FFF]]
    shade = [[(255, 0, 0), (0, 255, 0), (0, 0, 255)]]
    records = [
        library_record('arrow', icon, 8, palette=pal),
        library_record('Arrow', device, 16, kind=1, key=0x7C00),
        library_record('shade', shade, 24, kind=2, mask=[[0, 128, 255]]),
    ]
    manifest = [('arrow', 3, 2, 8, 0, [pal[i] for r in icon for i in r]),
                ('Arrow', 2, 2, 16, 1, [w for r in device for w in r]),
                ('shade', 3, 1, 24, 2, [bgr(*c) for r in shade for c in r])]
    return library_file('android-mdpi', 160, 120, records), manifest


def main(argv):
    if len(argv) != 3 or argv[1] not in ('variants', 'large', 'library'):
        sys.exit(__doc__)
    outdir = argv[2]
    os.makedirs(outdir, exist_ok=True)
    if argv[1] != 'library':
        with open(os.path.join(outdir, argv[1] + '.txt'), 'w') as manifest:
            for name, data, rows in (variants() if argv[1] == 'variants' else large()):
                with open(os.path.join(outdir, name + '.bmp'), 'wb') as f:
                    f.write(data)
                pixels = ' '.join('%02x%02x%02x' % c for r in rows for c in r)
                manifest.write('%s %d %d %s\n' % (name, len(rows[0]), len(rows), pixels))
    else:
        data, bitmaps = library()
        with open(os.path.join(outdir, 'library.vxl'), 'wb') as f:
            f.write(data)
        with open(os.path.join(outdir, 'library.txt'), 'w') as manifest:
            for name, w, h, bits, kind, colours in bitmaps:
                manifest.write('%s %d %d %d %d %s\n' % (name, w, h, bits, kind, ' '.join('%x' % c for c in colours)))


if __name__ == '__main__':
    main(sys.argv)
