#!/usr/bin/env python3
"""Test data of the data readers: zip archives made with Python's zipfile,
"XVPZ" containers made with xvpz.py, and a container file of entries at
known offsets. The bytes every entry must read back to are written beside
them under expect/, with manifests that name them.

Usage: make_fixtures.py OUTDIR
"""
import os
import random
import struct
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xvpz  # noqa: E402

STAMP = (2021, 3, 4, 5, 6, 8)


def map_like(rng, n):
    """Records like those of map cells: small coordinate deltas, codes and
    names from a short list, so the data packs the way map data does."""
    names = [b"Lenin st.", b"Main road", b"Riverside", b"Park lane", b"Old town"]
    out = bytearray()
    x, y = 0x1234567, 0x7654321
    while len(out) < n:
        x += rng.randint(-300, 300)
        y += rng.randint(-300, 300)
        out += struct.pack("<iiHB", x, y, rng.choice([0x101, 0x102, 0x2A0]), rng.randint(0, 3))
        if rng.random() < 0.2:
            out += rng.choice(names) + b"\0"
    return bytes(out[:n])


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def zip_entry(z, name, data, method):
    info = zipfile.ZipInfo(name, STAMP)
    info.compress_type = method
    z.writestr(info, data)


def main(outdir):
    rng = random.Random(26)
    expect = os.path.join(outdir, "expect")
    os.makedirs(expect, exist_ok=True)
    data = {
        "map_like.bin": map_like(rng, 200000),
        "random.bin": bytes(rng.getrandbits(8) for _ in range(10000)),
        "catalog.txt": b"#Catalog\nName=Test map\nVersion=3\n",
        "rescatalog.xml": '<?xml version="1.0"?><Res><Item name="a"/></Res>'.encode("utf-16-le"),
        "empty.bin": b"",
    }
    data["mixed.bin"] = data["map_like.bin"][:30000] + data["random.bin"] + data["map_like.bin"][30000:50001]
    data["big.bin"] = data["map_like.bin"][:20000] * 120
    for name, bytes_ in data.items():
        write(os.path.join(expect, name), bytes_)

    # Containers: mixed packed and stored blocks (every third one stored on
    # purpose, the random ones because they do not pack), an empty one and
    # one whose flags lack bit 0.
    mixed = xvpz.container(data["mixed.bin"], 4096, lambda i, raw: i % 3 == 2)
    write(os.path.join(outdir, "mixed.xvpz"), mixed)
    write(os.path.join(outdir, "empty.xvpz"), xvpz.container(b""))
    write(os.path.join(outdir, "flags0.xvpz"), xvpz.container(data["map_like.bin"][:9000], 4096, flags=0))
    write(os.path.join(outdir, "map_like.xvpz"), xvpz.container(data["map_like.bin"], 65536))

    # A container file: entries at known offsets after a few stray bytes,
    # the last one ending exactly at the end of the file.
    entries = [(0, "catalog.txt", data["catalog.txt"]), (1, "mixed.bin", mixed),
               (1, "empty.bin", xvpz.container(b"")), (0, "empty.bin", b""),
               (0, "random.bin", data["random.bin"])]
    pack = bytearray(b"VXMAP\0\0")
    lines = []
    for kind, expected, stored in entries:
        lines.append("%d %d %d %s" % (kind, len(pack), len(stored), expected))
        pack += stored
    write(os.path.join(outdir, "pack.vxc"), pack)
    write(os.path.join(outdir, "pack.txt"), ("\n".join(lines) + "\n").encode())

    # A zip archive with stored and deflated entries, a folder entry, an
    # empty entry and an entry larger than one copy chunk.
    zentries = [("Catalog", "catalog.txt", zipfile.ZIP_STORED),
                ("ResCatalog.xml", "rescatalog.xml", zipfile.ZIP_DEFLATED),
                ("folder/", "empty.bin", zipfile.ZIP_STORED),
                ("folder/inner.bin", "map_like.bin", zipfile.ZIP_DEFLATED),
                ("empty", "empty.bin", zipfile.ZIP_STORED),
                ("random.bin", "random.bin", zipfile.ZIP_DEFLATED),
                ("big.bin", "big.bin", zipfile.ZIP_DEFLATED)]
    with zipfile.ZipFile(os.path.join(outdir, "archive.zip"), "w") as z:
        for name, expected, method in zentries:
            zip_entry(z, name, data[expected], method)
    write(os.path.join(outdir, "archive.txt"),
          ("".join("%s %s\n" % (n, e) for n, e, _ in zentries)).encode())

    # Entry names that try to leave the folder they are extracted to.
    with zipfile.ZipFile(os.path.join(outdir, "evil.zip"), "w") as z:
        for name in ["../evil.txt", "/abs.txt", "ok/../../up.txt", "good/name.txt", "a\\..\\..\\b.txt"]:
            zip_entry(z, name, b"x", zipfile.ZIP_STORED)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
