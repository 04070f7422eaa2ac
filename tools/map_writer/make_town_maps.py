#!/usr/bin/env python3
"""Writes the map folders the towns builder is tested on.

    make_town_maps.py OUTPUT_FOLDER MONACO.osm.pbf WEST_OAKLAND.osm.bz2

good/: the overview map "overview.vxmap" (it names the towns index
"Towns.sdt"), Monaco with the street index of its addr:* tags and a
reference to "OVERVIEW.VXMAP" (letter case differs), and West Oakland with
a street index from a listing (a main town of 5 streets, a town spread over
25 km) and a "Town.txt" in code page 1251 (a Cyrillic town met three times
30 km apart, a 130-character name, stop words, the letter Yo).
two_overviews/, wrong_reference/, no_reference/: a folder each for the
builder's refusals. country/: an atlas map listing "child.vxmap" and the
missing "missing.vxmap", and the child, each with a town of two streets. A listing "towns.txt" tells the test what went in.
Map data from OpenStreetMap: (c) OpenStreetMap contributors, ODbL 1.0.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
WRITER = os.path.join(HERE, "write_vxmap.py")
SYNTHETIC = os.path.join(HERE, "make_synthetic_osm.py")

# West Oakland's towns: (town, street count, latitude and longitude spread in degrees).
OAKLAND_TOWNS = (("Oakland", 5, 0.01), ("Emeryville", 12, 0.225), ("Piedmont", 1200, 0.01))
LONG_NAME = " ".join(["Nizhnyaya"] * 12) + " Polyankaaa"  # 130 characters, the last space at 119
CYRILLIC = (("\u0421\u043e\u0441\u043d\u043e\u0432\u043a\u0430", 37.80, -122.28),  # Sosnovka, three times, 30 km
            ("\u0421\u043e\u0441\u043d\u043e\u0432\u043a\u0430", 37.95, -122.28),
            ("\u0421\u043e\u0441\u043d\u043e\u0432\u043a\u0430", 38.07, -122.28),
            ("\u043d\u0430 \u0414\u043e\u043d\u0443", 37.81, -122.29),  # "na Donu": a stop word first
            ("\u043d\u0430\u0431\u0435\u0440\u0435\u0436\u043d\u0430\u044f", 37.82, -122.29),  # begins with "na"
            ("\u0401\u043b\u043a\u0438", 37.83, -122.29),  # Yolki: the letter Yo
            (LONG_NAME, 37.84, -122.29),
            ("\u041a\u0440\u0430\u0441\u043d\u044b\u0439(\u0441\u0435\u043b\u043e)", 37.85, -122.29))


def write(source, out, *args):
    subprocess.check_call([sys.executable, WRITER, source, out] + list(args))


def town_file(path):
    lines = ["1|Towns|1251"] + ["%s|%.6f|%.6f" % t for t in CYRILLIC] + ["#Skipped|1|1"]
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1251"))


def address_listing(path):
    with open(path, "w", encoding="utf-8") as f:
        for town, streets, spread in OAKLAND_TOWNS:
            for s in range(streets):
                k = s / max(streets - 1, 1)
                f.write("%s|Street %d of %s|%.6f|%.6f|%d\n" % (town, s + 1, town, 37.80 + spread * k,
                                                              -122.28 + spread * k, s + 1))


def main():
    out, monaco, oakland = sys.argv[1:4]
    synthetic = os.path.join(out, "synthetic.osm")
    os.makedirs(out, exist_ok=True)
    subprocess.check_call([sys.executable, SYNTHETIC, synthetic, "--road-points", "20"])
    good = os.path.join(out, "good")
    for d in ("good", "two_overviews", "wrong_reference", "no_reference", "country"):
        os.makedirs(os.path.join(out, d), exist_ok=True)
    write(synthetic, os.path.join(good, "overview.vxmap"), "--id", "301", "--title", "Overview",
          "--global-towns", "Towns.sdt", "--max-scale", "5000000")
    write(monaco, os.path.join(good, "monaco.vxmap"), "--id", "302", "--title", "Monaco", "--street-index",
          "--main-town", "Monaco", "--overview-map", "OVERVIEW.VXMAP")
    listing, towns = os.path.join(out, "oakland_addresses.txt"), os.path.join(out, "Town.txt")
    address_listing(listing)
    town_file(towns)
    write(oakland, os.path.join(good, "oakland.vxmap"), "--id", "303", "--title", "Oakland", "--addresses", listing,
          "--main-town", "Oakland", "--overview-map", "overview.vxmap", "--map-file", "Town.txt=" + towns)
    for name, ident in (("first.vxmap", 304), ("second.vxmap", 305)):
        write(synthetic, os.path.join(out, "two_overviews", name), "--id", str(ident), "--title", name,
              "--global-towns", "Towns.sdt")
    for folder, extra in (("wrong_reference", ["--overview-map", "other.vxmap"]), ("no_reference", [])):
        write(synthetic, os.path.join(out, folder, "a_overview.vxmap"), "--id", "306", "--title", "Overview",
              "--global-towns", "Towns.sdt")
        write(synthetic, os.path.join(out, folder, "b_map.vxmap"), "--id", "307", "--title", "Map", *extra)
    for name, town, extra in (("atlas", "Atlas Town", ["--children", "child.vxmap,missing.vxmap"]),
                              ("child", "Child Town", [])):
        listing = os.path.join(out, name + "_addresses.txt")
        with open(listing, "w", encoding="utf-8") as f:
            f.write("%s|First Street|49.001|8.401|1\n%s|Second Street|49.002|8.402|2\n" % (town, town))
        write(synthetic, os.path.join(out, "country", name + ".vxmap"), "--id", str(308 + len(extra)), "--title",
              name, "--addresses", listing, "--main-town", town, *extra)
    with open(os.path.join(out, "towns.txt"), "w", encoding="utf-8") as f:
        f.write("long %s\n" % LONG_NAME)


if __name__ == "__main__":
    main()
