#!/usr/bin/env python3
"""Reads route-point snapshots back from their binary form and checks them.

The snapshots stand one after another in the binary file, each little-endian:
the start (a u8 presence byte, 1 or 0, and when present an f64 latitude and
an f64 longitude in radians), the finish in the same form, then a u32 count
of via points and each via point as two f64 radians. The expected snapshots
come as a text file, one a line: "start", "finish" and "via" fields separated
by ";", each a space-separated list of numbers ("-" for an absent start or
finish), every number written with 17 significant digits.
Exit 0 when every snapshot matches and no byte is left over.
"""
import math
import struct
import sys


def take(data, at, fmt):
    size = struct.calcsize(fmt)
    if at + size > len(data):
        raise ValueError("cut short at byte %d" % at)
    return struct.unpack_from(fmt, data, at), at + size


def point(data, at):
    (present,), at = take(data, at, "<B")
    if present not in (0, 1):
        raise ValueError("presence byte %d at %d" % (present, at - 1))
    if not present:
        return None, at
    pair, at = take(data, at, "<2d")
    return pair, at


def read(data):
    at, snapshots = 0, []
    while at < len(data):
        start, at = point(data, at)
        finish, at = point(data, at)
        (count,), at = take(data, at, "<I")
        via = []
        for _ in range(count):
            pair, at = take(data, at, "<2d")
            via.append(pair)
        snapshots.append((start, finish, via))
    return snapshots


def numbers(text):
    return [float(n) for n in text.split()]


def main():
    data = open(sys.argv[1], "rb").read()
    expected = [line.rstrip("\n") for line in open(sys.argv[2]) if line.strip()]
    got = read(data)
    bad = 0
    if len(got) != len(expected):
        print("%d snapshots, %d expected" % (len(got), len(expected)), file=sys.stderr)
        return 1
    for i, ((start, finish, via), line) in enumerate(zip(got, expected)):
        s, f, v = line.split(";")
        want_start = None if s.strip() == "-" else tuple(numbers(s))
        want_finish = None if f.strip() == "-" else tuple(numbers(f))
        flat = numbers(v)
        want_via = [tuple(flat[k:k + 2]) for k in range(0, len(flat), 2)]
        for pair in ([start, finish] + via):
            if pair and not all(abs(x) <= math.pi for x in pair):
                print("snapshot %d: %r is not in radians" % (i, pair), file=sys.stderr)
                bad += 1
        if (start, finish, via) != (want_start, want_finish, want_via):
            print("snapshot %d: read %r, expected %r" % (i, (start, finish, via), line), file=sys.stderr)
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
