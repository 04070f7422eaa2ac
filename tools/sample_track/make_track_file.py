#!/usr/bin/env python3
"""Writes a drive of GPS fixes (the CSV of make_monaco_drive.py: latitude,
longitude, course, speed, time) as a track file of the track recorder, in
the form its extension names:

- ".plt": OziExplorer 2.1 text, the six header lines the recorder starts a
  new file with (the file name on the fifth), then one line a fix
  "lat,lon,0,-777,days,YYYY-MM-DD,hh-mm-ss": no altitude, the fix's time as
  days since 30 December 1899 and as its date and time (UTC);
- any other (".log"): "#user started hh:mm:ss", one "lat lon hdop" line a
  fix (HDOP 1.0), "#user stopped hh:mm:ss".

    python3 tools/sample_track/make_track_file.py DRIVE.csv OUT.plt [--reverse]

With "--reverse" the fixes are written last first: the same streets, driven
the other way.
"""
import csv
import datetime
import os
import sys

EPOCH = datetime.datetime(1899, 12, 30, tzinfo=datetime.timezone.utc)
PLT_HEADER = ("OziExplorer Track Point File Version 2.1\nWGS 84\nAltitude is in Feet\nReserved 3\n"
              "0,2,255,%s,0,0,0,255\n0\n")


def read_fixes(path):
    with open(path, encoding="ascii") as f:
        return [(float(r["latitude"]), float(r["longitude"]), int(r["time"])) for r in csv.DictReader(f)]


def utc(seconds):
    return datetime.datetime.fromtimestamp(seconds, tz=datetime.timezone.utc)


def plt_text(name, fixes):
    lines = [PLT_HEADER % name]
    for lat, lon, t in fixes:
        when = utc(t)
        days = (when - EPOCH).total_seconds() / 86400.0
        lines.append("%.6f,%.6f,0,-777,%.7f,%s\n" % (lat, lon, days, when.strftime("%Y-%m-%d,%H-%M-%S")))
    return "".join(lines)


def log_text(fixes):
    lines = ["#user started %s\n" % utc(fixes[0][2]).strftime("%H:%M:%S")]
    lines += ["%.6f %.6f 1.0\n" % (lat, lon) for lat, lon, _ in fixes]
    lines.append("#user stopped %s\n" % utc(fixes[-1][2]).strftime("%H:%M:%S"))
    return "".join(lines)


def main():
    args = sys.argv[1:]
    reverse = "--reverse" in args
    args = [a for a in args if a != "--reverse"]
    if len(args) != 2:
        raise SystemExit("usage: make_track_file.py DRIVE.csv OUT.plt|OUT.log [--reverse]")
    fixes = read_fixes(args[0])
    if reverse:
        fixes.reverse()
    name = os.path.basename(args[1])
    text = plt_text(name, fixes) if name.lower().endswith(".plt") else log_text(fixes)
    with open(args[1], "w", encoding="ascii", newline="\n") as out:
        out.write(text)


if __name__ == "__main__":
    main()
