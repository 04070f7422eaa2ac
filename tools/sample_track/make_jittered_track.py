#!/usr/bin/env python3
"""Writes a jittered copy of the sample drive with outliers, for the location
store's filter: every fix moved by receiver-like noise (about half a metre,
and half a km/h), and at fixed rows a position jump of several hundred metres
or a speed spike. The sixth column marks the outliers: 1 a position jump, 2 a
speed spike, 0 a plain fix. The noise comes from a fixed seed, so the file is
the same on every run."""
import csv
import math
import random
import sys

METRES_PER_DEGREE = 111111.11111111111
JUMP_ROWS = {12, 37, 71, 104, 133}    # isolated: a plain fix before and after each
SPIKE_ROWS = {25, 90}


def main(source, target):
    rng = random.Random(34)
    with open(source, encoding="ascii") as f:
        rows = list(csv.DictReader(f))
    with open(target, "w", encoding="ascii") as out:
        out.write("latitude,longitude,course,speed,time,outlier\n")
        for i, r in enumerate(rows):
            lat, lon = float(r["latitude"]), float(r["longitude"])
            speed = float(r["speed"]) + rng.gauss(0.0, 0.5)
            north, east = rng.gauss(0.0, 0.5), rng.gauss(0.0, 0.5)
            kind = 0
            if i in JUMP_ROWS:
                bearing = rng.uniform(0.0, 2.0 * math.pi)
                length = rng.uniform(300.0, 800.0)
                north += length * math.cos(bearing)
                east += length * math.sin(bearing)
                kind = 1
            elif i in SPIKE_ROWS:
                speed += 80.0
                kind = 2
            lat += north / METRES_PER_DEGREE
            lon += east / (METRES_PER_DEGREE * math.cos(math.radians(lat)))
            out.write(f"{lat:.6f},{lon:.6f},{r['course']},{speed:.1f},{r['time']},{kind}\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/shell/data/straight_track.csv",
         sys.argv[2] if len(sys.argv) > 2 else "tests/shell/data/jittered_track.csv")
