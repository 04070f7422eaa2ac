#!/usr/bin/env python3
"""Writer of the "XVPZ" block-compressed container, for test data.

Written from the format description, independent of the engine: a 12-byte
header (magic "XVPZ", u32 total, u16 1, u16 flags) and then blocks, each a
12-byte header (magic, u32 raw length, u32 packed length, 0 = stored) and
its LZF data or its raw bytes. LZF packing is done here too, from the LZF
format: a control byte below 32 starts a run of control + 1 literal bytes;
otherwise its top three bits are the match length - 2 (7 = one more length
byte follows) and, with the next byte, give an offset - 1 of up to 8191.

Usage: xvpz.py [--block-size N] [--store-all] [--flags F] IN OUT
"""
import argparse
import struct
import sys

MAGIC = b"XVPZ"
MAX_OFFSET = 8192
MAX_MATCH = 264


def lzf_compress(data):
    out = bytearray()
    literals = bytearray()
    last = {}
    n = len(data)

    def flush():
        if literals:
            out.append(len(literals) - 1)
            out.extend(literals)
            literals.clear()

    i = 0
    while i < n:
        ref = None
        if i + 3 <= n:
            key = data[i:i + 3]
            ref = last.get(key)
            last[key] = i
        if ref is not None and i - ref <= MAX_OFFSET:
            length = 3
            limit = min(MAX_MATCH, n - i)
            while length < limit and data[ref + length] == data[i + length]:
                length += 1
            flush()
            off = i - ref - 1
            code = length - 2
            if code < 7:
                out.append((code << 5) | (off >> 8))
            else:
                out.append((7 << 5) | (off >> 8))
                out.append(code - 7)
            out.append(off & 0xFF)
            for j in range(i + 1, min(i + length, n - 2)):
                last[data[j:j + 3]] = j
            i += length
            continue
        literals.append(data[i])
        i += 1
        if len(literals) == 32:
            flush()
    flush()
    return bytes(out)


def block(raw, store=False):
    """One block; packed unless asked to store it (packed length 0)."""
    if store:
        return MAGIC + struct.pack("<II", len(raw), 0) + raw
    packed = lzf_compress(raw)
    return MAGIC + struct.pack("<II", len(raw), len(packed)) + packed


def container(data, block_size=65536, store=lambda index, raw: False, flags=1, total=None):
    """A whole container; a block is stored when store(index, raw) says so
    or when its packed form would exceed the block size."""
    out = bytearray(MAGIC + struct.pack("<IHH", len(data) if total is None else total, 1, flags))
    for index, start in enumerate(range(0, len(data), block_size)):
        raw = data[start:start + block_size]
        stored = store(index, raw) or len(lzf_compress(raw)) > block_size
        out += block(raw, stored)
    return bytes(out)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--block-size", type=int, default=65536)
    p.add_argument("--store-all", action="store_true")
    p.add_argument("--flags", type=int, default=1)
    p.add_argument("src")
    p.add_argument("dst")
    a = p.parse_args()
    data = open(a.src, "rb").read()
    with open(a.dst, "wb") as f:
        f.write(container(data, a.block_size, lambda i, r: a.store_all, a.flags))
    return 0


if __name__ == "__main__":
    sys.exit(main())
