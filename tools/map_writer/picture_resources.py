"""Building and road picture files of a map, the resources named by map
properties 58 and 60, written from their format description.

Both files start with a 44-byte header: 8 bytes not read (b"VXPICT\\0\\0"),
u32 stamp at 8, 4 bytes not read, u32 number of building pictures at 16,
{u32 offset, u32 count} of the record section at 20 and of the second section
at 28, u32 offset of the image area at 36, 4 bytes not read. Image offsets
are relative to the image area; images are Windows BMP files.

Building file: the name pool (8-bit zero-terminated names; the second
section, counted in bytes), then the record run (counted in bytes): per
picture u32 name offset, u32 variant count n, u32 flags (bits 0-1 symmetry),
then n variants {u32 angle, u32 image offset, u32 image size, u32 cache slot}
sorted by angle. The cache slot is runtime state: it is written as 7, a stale
value the reader must reset.

Road file: 32-byte records (the section counts records): u32 0, u32 image
offset, u32 image size, u32 first key, u32 second key, u32 upper bound, u32
lower bound, u32 0; then a byte section the reader does not use.

add_picture_resources(box, out_dir, stamp, road_keys) adds both files of the
test set to a Container (the road records of the file road_keys instead,
when given: lines "KEY1 KEY2 LOWER UPPER", each a 48 x 32 picture of its own
colour) and writes into out_dir 58.bin, 60.bin and pictures.txt:
  resource PROP NAME
  stamp N
  picture NAME FLAGS NVARIANTS, then per variant
  variant ANGLE HANDLE SIZE WIDTH HEIGHT RRGGBB (HANDLE the variant's byte
                 offset in the record run; a picture of size 0 has no image)
  road INDEX KEY1 KEY2 LOWER UPPER WIDTH HEIGHT RRGGBB
Every image is one colour but for its top-left pixel, which is magenta.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bitmaps"))

from bmp_writer import bmp_file  # noqa: E402

HEADER = 44
STALE_SLOT = 7
BUILD_NAME = "Pictures.bld"
ROAD_NAME = "junctions/roads.rpc"
MAGENTA = (255, 0, 255)


def image(width, height, colour):
    rows = [[colour] * width for _ in range(height)]
    rows[0][0] = MAGENTA
    return bmp_file(rows, 24)


def header(stamp, pictures, records, second, images):
    return (b"VXPICT\0\0" + struct.pack("<II", stamp, 0) + struct.pack("<I", pictures) +
            struct.pack("<2I", *records) + struct.pack("<2I", *second) + struct.pack("<II", images, 0))


def building_file(pictures, stamp):
    """pictures: [(name, flags, [(angle, image bytes)])] -> (file bytes, variant handles per picture)."""
    pool, name_at = bytearray(), []
    for name, _, _ in pictures:
        name_at.append(len(pool))
        pool += name.encode("cp1252") + b"\0"
    run, area, handles = bytearray(), bytearray(), []
    for (name, flags, variants), at in zip(pictures, name_at):
        run += struct.pack("<3I", at, len(variants), flags)
        mine = []
        for angle, data in sorted(variants, key=lambda v: v[0]):
            mine.append(len(run))
            run += struct.pack("<4I", angle, len(area), len(data), STALE_SLOT)
            area += data
        handles.append(mine)
    names_at = HEADER
    run_at = names_at + len(pool)
    area_at = run_at + len(run)
    head = header(stamp, len(pictures), (run_at, len(run)), (names_at, len(pool)), area_at)
    return head + bytes(pool) + bytes(run) + bytes(area), handles


def road_file(records, stamp, unused=b"not used by the reader"):
    """records: [(key1, key2, lower, upper, image bytes)] -> file bytes."""
    area, packed = bytearray(), bytearray()
    for key1, key2, lower, upper, data in records:
        packed += struct.pack("<8I", 0, len(area), len(data), key1, key2, upper, lower, 0)
        area += data
    rec_at = HEADER
    unused_at = rec_at + len(packed)
    area_at = unused_at + len(unused)
    head = header(stamp, 0, (rec_at, len(records)), (unused_at, len(unused)), area_at)
    return head + bytes(packed) + unused + bytes(area)


def colour(i):
    return ((i * 37 + 20) % 200 + 30, (i * 91 + 7) % 256, (i * 53 + 100) % 200)


def test_pictures():
    """(name, flags, [(angle, width, height, rgb)]) of the test set: angles
    and symmetries, a variant without image, and 150 pictures of about 10.9 kB
    each, more than the engine's image cache holds."""
    sets = [("Tower", 0, [(0, 8, 16, (200, 30, 30)), (90, 8, 16, (30, 200, 30)), (180, 8, 16, (30, 30, 200)),
                          (270, 8, 16, (200, 200, 30))]),
            ("Bridge", 2, [(0, 16, 8, (30, 200, 200)), (90, 16, 8, (120, 60, 10))]),
            ("Arch", 1, [(0, 10, 10, (90, 10, 160)), (45, 10, 10, (10, 160, 90))]),
            ("Empty", 0, [(0, 0, 0, None)])]
    sets += [("P%03d" % i, 0, [(0, 40, 90, colour(i))]) for i in range(150)]
    return sets


def test_roads():
    """(key1, key2, lower, upper, width, height, rgb) of the road test set."""
    return [(1, 2, 100, 200, 12, 6, (220, 100, 20)), (1, 2, 200, 300, 12, 6, (20, 100, 220)),
            (3, 4, 0, 2500, 6, 12, (100, 220, 20))]


def keyed_roads(path):
    """The road records of a keys file: one picture a line, each coloured apart."""
    roads = []
    with open(path) as f:
        for line in f:
            if line.strip():
                key1, key2, lower, upper = (int(v) for v in line.split())
                roads.append((key1, key2, lower, upper, 48, 32, colour(len(roads) * 3 + 1)))
    return roads


def add_picture_resources(box, out_dir, stamp=1, road_keys=None):
    os.makedirs(out_dir, exist_ok=True)
    pictures = test_pictures()
    built = [(name, flags, [(a, image(w, h, c) if c else b"") for a, w, h, c in vs]) for name, flags, vs in pictures]
    build, handles = building_file(built, stamp)
    roads = keyed_roads(road_keys) if road_keys else test_roads()
    road = road_file([(k1, k2, lo, up, image(w, h, c)) for k1, k2, lo, up, w, h, c in roads], stamp)
    box.add_resource(58, BUILD_NAME, build)
    box.add_resource(60, ROAD_NAME, road)
    for prop, data in ((58, build), (60, road)):
        with open(os.path.join(out_dir, "%d.bin" % prop), "wb") as f:
            f.write(data)
    with open(os.path.join(out_dir, "pictures.txt"), "w") as f:
        f.write("resource 58 %s\nresource 60 %s\nstamp %d\n" % (BUILD_NAME, ROAD_NAME, stamp))
        for (name, flags, vs), (_, _, datas), hs in zip(pictures, built, handles):
            f.write("picture %s %d %d\n" % (name, flags, len(vs)))
            for (a, w, h, c), (_, data), handle in zip(sorted(vs), sorted(datas, key=lambda v: v[0]), hs):
                f.write("variant %d %d %d %d %d %s\n" % (a, handle, len(data), w, h,
                                                         "%02x%02x%02x" % c if c else "-"))
        for i, (k1, k2, lo, up, w, h, c) in enumerate(roads):
            f.write("road %d %d %d %d %d %d %d %02x%02x%02x\n" % (i, k1, k2, lo, up, w, h, *c))
