#!/usr/bin/env python3
"""Writes our sample resource archive "Resources.rsr".

    make_resource_pack.py OUT.rsr [--stamp YYYY-MM-DDTHH:MM:SS] [--sources DIR]

A zip archive of every ".xml" file of the sources folder: the catalogue
"ResCatalog.xml", the object dictionary and the presentation rules of our
test maps, each stored as UTF-16 little-endian
text with a byte-order mark. The readable sources live in sources/; every
"{NAME}" in them is replaced by the number of that name in
tools/map_writer/map_codes.py, so the pack describes exactly the object
classes and attributes the map writer emits. --stamp sets the date and time
of every entry (the dictionaries' cache copies are matched against it);
--object-flags ACRON=BINARY gives the object of that acronym other status
flags (a pack whose dictionary marks an object otherwise).
"""

import argparse
import datetime
import os
import re
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "map_writer"))
import map_codes  # noqa: E402

DEFAULT_STAMP = datetime.datetime(2026, 1, 15, 12, 0, 0)


def fill_codes(text, name):
    def code(match):
        key = match.group(1)
        if not hasattr(map_codes, key):
            raise SystemExit("%s: unknown code {%s}" % (name, key))
        return str(getattr(map_codes, key))
    return re.sub(r"\{([A-Z][A-Z0-9_]*)\}", code, text)


def utf16_document(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def set_object_flags(text, overrides):
    for acron, flags in overrides:
        pattern = r'(<obj [^>]*acron="%s"[^>]*flags=")[01]+(")' % re.escape(acron)
        text = re.sub(pattern, lambda m: m.group(1) + flags + m.group(2), text)
    return text


def add_to_catalogue(text, name, extras):
    """The catalogue with the extra elements before its closing tag."""
    if name != "ResCatalog.xml" or not extras:
        return text
    added = ""
    for path in extras:
        with open(path, encoding="utf-8") as f:
            added += f.read()
    return text.replace("</ResCatalog>", added + "</ResCatalog>")


def write_pack(out, sources, stamp, overrides=(), extras=()):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name in sorted(n for n in os.listdir(sources) if n.endswith(".xml")):
            with open(os.path.join(sources, name), encoding="utf-8") as f:
                text = add_to_catalogue(fill_codes(f.read(), name), name, extras)
                body = utf16_document(set_object_flags(text, overrides))
            info = zipfile.ZipInfo(name, date_time=stamp.timetuple()[:6])
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, body)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("out")
    p.add_argument("--stamp", default=None, help="entry date and time, YYYY-MM-DDTHH:MM:SS")
    p.add_argument("--sources", default=os.path.join(HERE, "sources"))
    p.add_argument("--object-flags", action="append", default=[], metavar="ACRON=BINARY")
    p.add_argument("--catalogue-extra", action="append", default=[], metavar="FILE",
                   help="XML elements added to the end of the catalogue")
    a = p.parse_args()
    stamp = datetime.datetime.fromisoformat(a.stamp) if a.stamp else DEFAULT_STAMP
    overrides = []
    for item in a.object_flags:
        acron, _, flags = item.partition("=")
        if not acron or not flags or set(flags) - set("01"):
            p.error("--object-flags takes ACRON=BINARY, not %r" % item)
        overrides.append((acron, flags))
    write_pack(a.out, a.sources, stamp, overrides, a.catalogue_extra)


if __name__ == "__main__":
    main()
