#!/usr/bin/env python3
"""Writes our own splash pictures: the archive "Splash.rsr" or the folder form.

Written from the format description alone (no engine code). The archive is a
zip whose entries lie in one folder per screen size, "<W>x<H>/":
  bg.bmp           background, 24-bit, W x H
  button.bmp       progress button, 24-bit, BUTTON x BUTTON
  button_mask.bmp  8-bit grey mask of the button (a disc)
  bar.bmp          one piece of the progress bar, 24-bit, 8 x 16
  splash.cfg       UTF-16LE with a byte-order mark, one integer a line,
                   lines ended by CR LF (LF only with --lf)
The folder form writes the same files under splash/<W>x<H>/ and splash/uni/.

The splash.cfg values, in order, for 800x480 and 480x800 (the first LINES):
  800x480: 40 200 20 440 140 290 300 60 680 20 680 60 260 380 500
  480x800: 140 400 16 760 240 490 16 80 360 20 360 60 40 680 400

Usage:
  make_splash_pack.py OUT.rsr [--sizes 800x480,480x800] [--lines N] [--lf]
                      [--bar-length N] [--button N] [--pad-lines N]
  make_splash_pack.py --folders OUTDIR [--sizes ...] [--uni] [...]
--lines 0 leaves splash.cfg out; --pad-lines adds that many more lines of
junk after the 15 values (a long file); --uni (folder form) writes the
universal folder too, with the 800x480 pictures and values.
"""
import argparse
import os
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'bitmaps'))
from bmp_writer import bmp_file  # noqa: E402

CFG = {
    (800, 480): [40, 200, 20, 440, 140, 290, 300, 60, 680, 20, 680, 60, 260, 380, 500],
    (480, 800): [140, 400, 16, 760, 240, 490, 16, 80, 360, 20, 360, 60, 40, 680, 400],
}


def background(w, h):
    """A dark blue field fading to teal downwards, with a light band."""
    rows = []
    for y in range(h):
        band = h // 3 <= y < h // 3 + 6
        rows.append([(200, 200, 210) if band else (8, 40 + 80 * y // h, 66 + 60 * y // h)] * w)
    return bmp_file(rows, 24)


def button(size):
    """An orange square with a white ring; the mask keeps the disc."""
    c, r = size / 2, size / 2 - 1
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = ((x + 0.5 - c) ** 2 + (y + 0.5 - c) ** 2) ** 0.5
            row.append((250, 250, 250) if r - 6 < d <= r else (240, 140, 20))
        rows.append(row)
    return bmp_file(rows, 24)


def button_mask(size):
    c, r = size / 2, size / 2 - 1
    grey = [(i, i, i) for i in range(256)]
    rows = [[255 if ((x + 0.5 - c) ** 2 + (y + 0.5 - c) ** 2) ** 0.5 <= r else 0 for x in range(size)]
            for y in range(size)]
    return bmp_file(rows, 8, palette=grey)


def bar():
    """A green piece with a darker right edge, so the pieces show."""
    return bmp_file([[(30, 200, 60)] * 6 + [(10, 90, 30)] * 2 for _ in range(16)], 24)


def config(size, lines, lf, bar_length, pad):
    values = list(CFG.get(size, CFG[(800, 480)]))
    if bar_length is not None:
        values[14] = bar_length
    text = [str(v) for v in values[:lines]] + ['9999'] * pad
    end = '\n' if lf else '\r\n'
    return '\ufeff'.encode('utf-16-le') + end.join(text).encode('utf-16-le')


def files(size, args):
    w, h = size
    out = {'bg.bmp': background(w, h), 'button.bmp': button(args.button),
           'button_mask.bmp': button_mask(args.button), 'bar.bmp': bar()}
    if args.lines:
        out['splash.cfg'] = config(size, args.lines, args.lf, args.bar_length, args.pad_lines)
    return out


def main():
    p = argparse.ArgumentParser()
    p.add_argument('out')
    p.add_argument('--folders', action='store_true')
    p.add_argument('--uni', action='store_true')
    p.add_argument('--sizes', default='800x480,480x800')
    p.add_argument('--lines', type=int, default=15)
    p.add_argument('--lf', action='store_true')
    p.add_argument('--bar-length', type=int)
    p.add_argument('--button', type=int, default=200)
    p.add_argument('--pad-lines', type=int, default=0)
    args = p.parse_args()
    sizes = [tuple(int(v) for v in s.split('x')) for s in args.sizes.split(',') if s]
    if args.folders:
        folders = [('%dx%d' % s, s) for s in sizes]
        if args.uni:
            folders.append(('uni', (800, 480)))
        for name, size in folders:
            d = os.path.join(args.out, 'splash', name)
            os.makedirs(d, exist_ok=True)
            for f, data in files(size, args).items():
                with open(os.path.join(d, f), 'wb') as fh:
                    fh.write(data)
        return
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with zipfile.ZipFile(args.out, 'w', zipfile.ZIP_DEFLATED) as z:
        for size in sizes:
            for f, data in files(size, args).items():
                z.writestr('%dx%d/%s' % (size[0], size[1], f), data)


if __name__ == '__main__':
    main()
