#!/usr/bin/env python3
"""Writes the hostile and edge-case package archives of the package tests
with Python's zipfile, patching the headers where zipfile refuses to write
what an attacker would.

  package_archives.py OUT SANDBOX

OUT/slip.pkg      entries whose names try to leave the folder they are
                  unpacked into (SANDBOX is the absolute folder an absolute
                  name aims at), beside good entries and a folder entry.
OUT/sizes.pkg     entries whose data end short of, or run past, the size
                  their headers give, or fail their checksum; one good entry.
OUT/folder-N.pkg  voice packs whose "pkg.ini" names a folder outside the
                  voice folder (N from 0).
OUT/case.pkg      a voice pack whose description entry is "Pkg.INI".
OUT/other.pkg     a package of type 2 with a file, which is never unpacked.
OUT/vN.pkg        version N (1 and 2) of the voice pack "en-versioned", its
                  wave holding the text "version N".
"""
import os
import struct
import sys
import zipfile

WAVE = b"RIFF" + struct.pack("<I", 4) + b"WAVE"
GOOD = b"good data\n" * 100


def ini(folder, package_type=1, pack_id="en-hostile", version=1):
    lines = ["Id=%s" % pack_id, "Name=hostile", "Folder=%s" % folder, "Data=0",
             "PackageType=%d" % package_type, "Version=%d" % version]
    return "\r\n".join(lines).encode("utf-16-le")


def write(path, entries, method=zipfile.ZIP_STORED):
    with zipfile.ZipFile(path, "w", method) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0))
            info.compress_type = method
            z.writestr(info, data)


def patch(path, name, offsets, value):
    """Writes value over a field of the entry's local and central headers;
    offsets: (local, central) byte offsets of the field within each."""
    data = bytearray(open(path, "rb").read())
    raw = name.encode("cp437") if isinstance(name, str) else name
    for sig, name_at, field in ((b"PK\x03\x04", 30, offsets[0]), (b"PK\x01\x02", 46, offsets[1])):
        at = data.find(sig)
        while at >= 0:
            if data[at + name_at:at + name_at + len(raw)] == raw:
                data[at + field:at + field + len(value)] = value
            at = data.find(sig, at + 1)
    open(path, "wb").write(bytes(data))


CRC = (14, 16)
COMPRESSED = (18, 20)
UNCOMPRESSED = (22, 24)


def rename(path, old, new):
    data = open(path, "rb").read()
    open(path, "wb").write(data.replace(old.encode(), new))


def slip(out, sandbox):
    path = os.path.join(out, "slip.pkg")
    write(path, [
        ("good.wav", WAVE),
        ("../escape-dotdot", b"x"),
        ("sub/../../escape-inner", b"x"),
        (os.path.join(sandbox, "escape-absolute"), b"x"),
        ("C:escape-drive", b"x"),
        ("..\\escape-backslash", b"x"),
        ("sub\\..\\..\\escape-backslash-inner", b"x"),
        ("nulZbyte", b"x"),
        ("ctl\x01byte", b"x"),
        ("n" * 300, b"x"),
        ("dir/", b""),
        ("dir/inner.wav", WAVE),
    ])
    rename(path, "nulZbyte", b"nul\x00byte")


def sizes(out):
    path = os.path.join(out, "sizes.pkg")
    write(path, [("good.bin", GOOD), ("short.bin", GOOD), ("long.bin", GOOD), ("crc.bin", GOOD)],
          zipfile.ZIP_DEFLATED)
    patch(path, "short.bin", UNCOMPRESSED, struct.pack("<I", len(GOOD) + 5000))
    patch(path, "long.bin", UNCOMPRESSED, struct.pack("<I", len(GOOD) - 10))
    patch(path, "crc.bin", CRC, struct.pack("<I", 0x12345678))


def folders(out, sandbox):
    names = ["../escape/", "/" + sandbox.strip("/") + "/escape/", "a/../../escape/", "..\\escape\\",
             "ok/../..", ".."]
    for n, folder in enumerate(names):
        write(os.path.join(out, "folder-%d.pkg" % n), [("pkg.ini", ini(folder)), ("w.en.wav", WAVE)])


def main():
    out, sandbox = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    slip(out, sandbox)
    sizes(out)
    folders(out, sandbox)
    write(os.path.join(out, "case.pkg"), [("Pkg.INI", ini("case/", pack_id="en-case")), ("w.en.wav", WAVE)])
    for v in (1, 2):
        write(os.path.join(out, "v%d.pkg" % v), [("pkg.ini", ini("versioned/", pack_id="en-versioned", version=v)),
                                                ("w.en.wav", b"version %d" % v)])
    write(os.path.join(out, "other.pkg"), [("pkg.ini", ini("other/", 2, "other")), ("w.en.wav", WAVE)])
    return 0


if __name__ == "__main__":
    sys.exit(main())
