#!/usr/bin/env python3
"""Writes a track text file of n data lines ("latitude longitude third" in
degrees, with "#" comment lines between) and prints the dense track the
simulator reads from it, one "lat lon" pair of radians (repr) a line: each
point in radians, and between a point and the one before it the two thirds
(2a + b) / 3 and (a + 2b) / 3, except where the count reaches a multiple of
3600 or one less (the end of the reader's array growth step)."""
import sys

RAD = 0.017453292519943295
STEP = 3600


def track(n):
    return [(43.70 + i * 1e-5 + (i % 7) * 3e-7, 7.40 + i * 2e-5 - (i % 5) * 1e-7) for i in range(n)]


def dense(points):
    out = []
    for lat, lon in points:
        q = (lat * RAD, lon * RAD)
        out.append(q)
        n = len(out)
        if n >= 2 and n % STEP != 0 and (n + 1) % STEP != 0:
            p = out[n - 2]
            out[n - 1] = ((2 * p[0] + q[0]) / 3, (2 * p[1] + q[1]) / 3)
            out.append(((2 * q[0] + p[0]) / 3, (2 * q[1] + p[1]) / 3))
            out.append(q)
    return out


def main(path, n):
    points = track(n)
    with open(path, "w") as f:
        f.write("# a track\n")
        for i, (lat, lon) in enumerate(points):
            if i % 1000 == 3:
                f.write("#%.8f %.8f 1\n" % (lat + 1, lon + 1))
            f.write("%.8f %.8f %d\n" % (lat, lon, i))
    for lat, lon in dense([(float("%.8f" % a), float("%.8f" % b)) for a, b in points]):
        print(repr(lat), repr(lon))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
