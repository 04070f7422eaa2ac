"""Writes a "filelist" as the engine reads it: 16-bit units, little-endian,
no byte-order mark; a header line, then items each ended by a line feed
(or a 0 unit with --zero), then any tail text.

    write_filelist.py OUT HEADER [--zero] [--tail TEXT] [--odd-byte] ITEM...

HEADER is written as given followed by a line feed ("-" for no header line
at all). --odd-byte appends one stray byte. Items take Python's backslash
escapes ("a\\r", "\\u041c").
"""
import argparse
import codecs


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out")
    p.add_argument("header")
    p.add_argument("--zero", action="store_true")
    p.add_argument("--tail", default="")
    p.add_argument("--odd-byte", action="store_true")
    p.add_argument("items", nargs="*")
    a = p.parse_intermixed_args()
    end = "\0" if a.zero else "\n"
    text = "" if a.header == "-" else a.header + "\n"
    items = [codecs.decode(item, "unicode_escape") for item in a.items]
    text += "".join(item + end for item in items) + a.tail
    data = text.encode("utf-16-le")
    if a.odd_byte:
        data += b"\x41"
    with open(a.out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
