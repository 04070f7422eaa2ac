"""The spiral walk's expected tiles, rendered here from the walk's
description: for each grid (1 x 1, 3 columns x 5 rows, 32 x 32) a POI
index from our writer with one POI per tile, and for centres at the four
corners, the middle and outside the frame, and radii below a tile and
wider than the index, the tiles in spiral order.

    python3 spiral_cases.py WRITER_FOLDER OUT_FOLDER

writes OUT_FOLDER/grid_C_R.idx and OUT_FOLDER/spiral.txt with lines
"case FILE LAT LON RADIUS OK" then "tiles T1 T2 ..." (OK 0: refused, the
tiles are those of the case before).
"""
import math
import os
import sys

FRAME = (7.40, 43.70, 7.46, 43.76)  # lon1, lat1, lon2, lat2


def box(cols, rows, lat, lon, r):
    lon1, lat1, lon2, lat2 = FRAME
    h, w = (lat2 - lat1) / rows, (lon2 - lon1) / cols
    cos = math.cos(lat * 0.01745329252)
    d_lat = r * 9e-6 * 1000
    d_lon = d_lat / cos
    cr, cc = int((lat - lat1) / h), int((lon - lon1) / w)
    r1 = max(int((lat - lat1 - d_lat) / h), 0)
    c1 = max(int((lon - lon1 - d_lon) / w), 0)
    r2 = min(int((lat - lat1 + d_lat) / h) + 1, rows)
    c2 = min(int((lon - lon1 + d_lon) / w) + 1, cols)
    return cr, cc, r1, r2, c1, c2, max(c2 - c1, r2 - r1)


def spiral(cols, rows, lat, lon, r):
    cr, cc, r1, r2, c1, c2, limit = box(cols, rows, lat, lon, r)
    out = [cr * cols + cc] if r1 <= cr < r2 and c1 <= cc < c2 else []
    for n in range(1, limit):
        for column, fixed, span in ((True, cc - n, range(cr - n, cr + n)), (True, cc + n, range(cr - n + 1, cr + n + 1)),
                                    (False, cr - n, range(cc - n + 1, cc + n + 1)),
                                    (False, cr + n, range(cc - n, cc + n))):
            if column and c1 <= fixed < c2:
                out += [row * cols + fixed for row in span if r1 <= row < r2]
            elif not column and r1 <= fixed < r2:
                out += [fixed * cols + col for col in span if c1 <= col < c2]
    return out


def main():
    sys.path.insert(0, sys.argv[1])
    import poi_index
    folder = sys.argv[2]
    lon1, lat1, lon2, lat2 = FRAME
    lines = []
    for cols, rows in ((1, 1), (3, 5), (32, 32)):
        pois = []
        for row in range(rows):
            for col in range(cols):
                lon = lon1 + (col + 0.5) * (lon2 - lon1) / cols
                lat = lat1 + (row + 0.5) * (lat2 - lat1) / rows
                pois.append(poi_index.Poi(lon, lat, 100, "P %d %d" % (col, row), len(pois) + 1))
        name = "grid_%d_%d.idx" % (cols, rows)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(poi_index.index_bytes(pois, "GeneralPOI", grid=(cols, rows), frame=FRAME))
        eps = 1e-5
        centres = [(lat1 + eps, lon1 + eps), (lat1 + eps, lon2 - eps), (lat2 - eps, lon1 + eps),
                   (lat2 - eps, lon2 - eps), ((lat1 + lat2) / 2, (lon1 + lon2) / 2), (lat2 + 0.1, lon1 - 0.1)]
        tile_km = (lat2 - lat1) / rows / 0.009
        last = []
        for lat, lon in centres:
            for radius in (tile_km / 3, 1000.0):
                inside = lat1 < lat < lat2 and lon1 < lon < lon2
                if inside:
                    last = spiral(cols, rows, lat, lon, radius)
                lines.append("case %s %r %r %r %d\n" % (name, lat, lon, radius, 1 if inside else 0))
                lines.append("tiles %s\n" % " ".join(str(t) for t in last))
    with open(os.path.join(folder, "spiral.txt"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
