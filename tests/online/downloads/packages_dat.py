#!/usr/bin/env python3
"""The package register file "packages.dat" read and written from its table
of fields: a u32 entry count, then per entry the key, Id, Name, source file
and Folder (each a u32 count of UTF-16 units and the units), Data (a double),
PackageType and Version (i32) and the installed byte; all little-endian.

  packages_dat.py write OUT   reads lines "key|id|name|source|folder|data|type|version|installed"
                              from standard input and writes them in that order
  packages_dat.py read FILE   prints one such line per entry (data with repr)
"""
import struct
import sys


def text(value):
    units = value.encode("utf-16-le")
    return struct.pack("<I", len(units) // 2) + units


def write(path):
    lines = sys.stdin.buffer.read().decode("utf-8").splitlines()
    rows = [line.split("|") for line in lines if line.strip()]
    out = struct.pack("<I", len(rows))
    for key, pid, name, source, folder, data, ptype, version, installed in rows:
        out += b"".join(text(t) for t in (key, pid, name, source, folder))
        out += struct.pack("<dii", float(data), int(ptype), int(version)) + bytes([int(installed)])
    open(path, "wb").write(out)


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, n):
        if self.at + n > len(self.data):
            raise ValueError("cut short at byte %d" % self.at)
        piece = self.data[self.at:self.at + n]
        self.at += n
        return piece

    def text(self):
        (count,) = struct.unpack("<I", self.take(4))
        return self.take(2 * count).decode("utf-16-le")


def read(path):
    r = Reader(open(path, "rb").read())
    (count,) = struct.unpack("<I", r.take(4))
    for _ in range(count):
        texts = [r.text() for _ in range(5)]
        data, ptype, version = struct.unpack("<dii", r.take(16))
        installed = r.take(1)[0]
        line = "|".join(texts + [repr(data), str(ptype), str(version), str(installed)])
        sys.stdout.buffer.write(line.encode("utf-8") + b"\n")
    if r.at != len(r.data):
        raise ValueError("%d bytes after the last entry" % (len(r.data) - r.at))


if __name__ == "__main__":
    {"write": write, "read": read}[sys.argv[1]](sys.argv[2])
