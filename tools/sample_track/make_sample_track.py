#!/usr/bin/env python3
"""Writes the demo's sample drive: GPS fixes one second apart along a short
route, as latitude, longitude, course (degrees), speed (km/h) and time
(seconds since 1970). The points are generated, not recorded."""
import math
import sys

START = (55.7512, 37.6184)  # a city centre
LEGS = [(45.0, 600.0), (120.0, 400.0), (10.0, 500.0)]  # course, metres
SPEED_KMH = 36.0
METRES_PER_DEGREE = 111111.11111111111


def main(path):
    lat, lon = START
    t = 1735732800  # 2025-01-01 12:00 UTC
    step = SPEED_KMH / 3.6
    with open(path, "w", encoding="ascii") as out:
        out.write("latitude,longitude,course,speed,time\n")
        for course, length in LEGS:
            for _ in range(int(length / step)):
                out.write(f"{lat:.6f},{lon:.6f},{course:.1f},{SPEED_KMH:.1f},{t}\n")
                rad = math.radians(course)
                lat += step * math.cos(rad) / METRES_PER_DEGREE
                lon += step * math.sin(rad) / (METRES_PER_DEGREE * math.cos(math.radians(lat)))
                t += 1


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/shell/data/straight_track.csv")
