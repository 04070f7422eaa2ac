#!/usr/bin/env python3
"""Writes a map's 3-D model stream (map property 92) in either layout from a
description, and builds one from the buildings of a map: each building an
extruded block (walls and a flat roof) in the tile of its first corner, with
one texture per tile.

The description (JSON when given on the command line):
  layout 0 or 1; frame [x1, y1, x2, y2] in geo units (2^32 per turn);
  units [across, down]; layers: [{from, to, frame, tile [w, h], grid [nx, ny],
  tiles: [{k, values [6], objects, textures, column?, row?, second?}]}].
  An object: value, short, flags? (from its materials), vcap?, icap?,
  box? [xmin, hmin, ymin, xmax, hmax, ymax] (the stored order), name, link?,
  materials: [{short, colour [6 bytes as stored: blue, green, red, then three
  the drawer leaves], box?, texture (index) or ref (byte
  offset), indexes, vertices [[u, v, h]], normals [[a, b, c]], texcoords
  [[s, t, r]], colours [u32], link?, n?, m?}].
  A texture: w, h, code (2: 32 bits, bytes B, G, R, A; 3: 16-bit R5G6B5), v1, v2, pixels
  (hex; made from the size when missing).

Usage: model_stream.py description.json out.bin
"""

import json
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import map_codes as mc  # noqa: E402

INDEXED, NORMALS, COLOURS, TEXCOORDS = 0x200, 0x100, 0x80, 0x40
GEO_PER_DEGREE = 4294967296.0 / 360.0

LAYOUTS = {
    0: dict(entry=70, e_objects=0, e_second=14, e_obj_off=2, e_obj_size=10, e_tex_off=30, e_tex_size=38,
            e_names=None, e_col=54, e_row=56, e_values=58,
            o_value=5, o_flags=19, o_vcap=9, o_icap=13, o_short=17, o_name=None, o_box=21, o_first=37,
            m_n=2, m_m=4, m_tex=6, m_short=10, m_colour=12, m_box=18, m_data=30,
            t_code=(4, "<B"), t_v1=9, t_v2=5, t_pixels=13, padded=False),
    1: dict(entry=72, e_objects=0, e_second=2, e_obj_off=4, e_obj_size=12, e_tex_off=32, e_tex_size=40,
            e_names=44, e_col=56, e_row=58, e_values=60,
            o_value=8, o_flags=26, o_vcap=12, o_icap=16, o_short=24, o_name=20, o_box=28, o_first=40,
            m_n=2, m_m=4, m_tex=8, m_short=6, m_colour=12, m_box=18, m_data=32,
            t_code=(4, "<H"), t_v1=12, t_v2=8, t_pixels=16, padded=True),
}


def put(buf, offset, fmt, *values):
    struct.pack_into(fmt, buf, offset, *values)


def pad4(data, padded):
    return data + b"\0" * ((-len(data)) % 4) if padded else data


def material_flags(mat):
    flags = 0
    if mat.get("indexes"):
        flags |= INDEXED
    if mat.get("normals"):
        flags |= NORMALS
    if mat.get("colours"):
        flags |= COLOURS
    if mat.get("texcoords"):
        flags |= TEXCOORDS
    return flags


def box_of(vertices):
    if not vertices:
        return [0] * 6
    us, vs, hs = zip(*vertices)
    return [min(us), min(hs), min(vs), max(us), max(hs), max(vs)]


def texture_bytes(tex, L):
    head = bytearray(L["t_pixels"])
    put(head, 0, "<HH", tex["w"], tex["h"])
    offset, fmt = L["t_code"]
    put(head, offset, fmt, tex["code"])
    put(head, L["t_v1"], "<I", tex.get("v1", 0))
    put(head, L["t_v2"], "<I", tex.get("v2", 0))
    depth = 4 if tex["code"] == 2 else 2
    pixels = bytes.fromhex(tex["pixels"]) if "pixels" in tex else bytes(
        (i * 37) & 0xFF for i in range(tex["w"] * tex["h"] * depth))
    return bytes(head) + pixels


def material_bytes(mat, flags, L, tex_offsets):
    padded = L["padded"]
    vertices = mat.get("vertices", [])
    indexes = mat.get("indexes", [])
    head = bytearray(L["m_data"])
    put(head, L["m_n"], "<H", mat.get("n", len(vertices)))
    put(head, L["m_m"], "<H", mat.get("m", len(indexes)))
    ref = mat["ref"] if "ref" in mat else tex_offsets[mat["texture"]] if "texture" in mat else 0
    put(head, L["m_tex"], "<I", ref)
    put(head, L["m_short"], "<H", mat.get("short", 0))
    head[L["m_colour"]:L["m_colour"] + 6] = bytes(mat.get("colour", [0] * 6))
    put(head, L["m_box"], "<6h", *mat.get("box", box_of(vertices)))
    body = b""
    if flags & INDEXED:
        body += pad4(struct.pack("<%dH" % len(indexes), *indexes), padded)
    body += pad4(b"".join(struct.pack("<3h", *v) for v in vertices), padded)
    # A block the object's flags ask for and the material does not give is zeros.
    n = len(vertices)
    if flags & NORMALS:
        body += pad4(b"".join(struct.pack("<3b", *v) for v in mat.get("normals", [[0, 0, 0]] * n)), padded)
    if flags & TEXCOORDS:
        body += b"".join(struct.pack("<3h", *t) for t in mat.get("texcoords", [[0, 0, 0]] * n))
    if flags & COLOURS:
        body += b"".join(struct.pack("<I", c) for c in mat.get("colours", [0] * n))
    return head + body


def object_bytes(obj, L, tex_offsets, name_offset):
    mats = obj.get("materials", [])
    flags = obj.get("flags", material_flags(mats[0]) if mats else 0)
    head = bytearray(L["o_first"])
    put(head, L["o_value"], "<I", obj.get("value", 0))
    put(head, L["o_flags"], "<H", flags)
    put(head, L["o_vcap"], "<I", obj.get("vcap", max([len(m.get("vertices", [])) for m in mats] or [0])))
    put(head, L["o_icap"], "<I", obj.get("icap", max([len(m.get("indexes", [])) for m in mats] or [0])))
    put(head, L["o_short"], "<H", obj.get("short", 0))
    if L["o_name"] is not None:
        put(head, L["o_name"], "<I", name_offset)
    all_vertices = [v for m in mats for v in m.get("vertices", [])]
    put(head, L["o_box"], "<6h", *obj.get("box", box_of(all_vertices)))
    body = b""
    for i, mat in enumerate(mats):
        data = bytearray(material_bytes(mat, flags, L, tex_offsets))
        link = mat.get("link", len(data) | (0x8000 if i == len(mats) - 1 else 0))
        put(data, 0, "<H", link)
        body += bytes(data)
    return head + body


def name_bytes(name):
    units = name.encode("utf-16-le")
    return struct.pack("<HH", 1, len(units) // 2) + units + b"\0\0"


def tile_blocks(tile, L):
    """The tile's object block, texture block and name block."""
    textures = b""
    tex_offsets = []
    for tex in tile.get("textures", []):
        tex_offsets.append(len(textures))
        textures += texture_bytes(tex, L)
    objects = b""
    names = b""
    objs = tile.get("objects", [])
    for i, obj in enumerate(objs):
        data = bytearray(object_bytes(obj, L, tex_offsets, len(names)))
        names += name_bytes(obj.get("name", ""))
        link = obj.get("link", len(data) | (0x80000000 if i == len(objs) - 1 else 0))
        put(data, 0, "<I", link)
        objects += bytes(data)
    return objects, textures, names


def stream_bytes(desc):
    layout = desc.get("layout", 0)
    L = LAYOUTS[layout]
    layers = desc["layers"]
    header = bytearray(72)
    header[4] = desc.get("layout_byte", layout)
    put(header, 12, "<4i", *desc["frame"])
    put(header, 28, "<II", *desc["units"])
    header[70 if layout == 1 else 71] = len(layers)
    out = bytearray(header) + bytearray(40 * len(layers))
    directories = []
    for li, layer in enumerate(layers):
        nx, ny = layer["grid"]
        directories.append(len(out))
        out += bytearray(L["entry"] * nx * ny)
        put(out, 72 + 40 * li, "<II4iIIHHI", layer["from"], layer["to"], *layer["frame"], *layer["tile"], nx, ny,
            directories[-1])
    for li, layer in enumerate(layers):
        nx, _ = layer["grid"]
        for tile in layer.get("tiles", []):
            k = tile["k"]
            objects, textures, names = tile_blocks(tile, L)
            obj_off = len(out)
            out += objects
            tex_off = len(out)
            out += textures
            name_off = len(out)
            out += names
            e = directories[li] + k * L["entry"]
            objs = tile.get("objects", [])
            put(out, e + L["e_objects"], "<H", tile.get("count", len(objs)))
            put(out, e + L["e_second"], "<H", tile.get("second", len(objs)))
            put(out, e + L["e_obj_off"], "<I", obj_off)
            put(out, e + L["e_obj_size"], "<I", len(objects))
            put(out, e + L["e_tex_off"], "<I", tex_off)
            put(out, e + L["e_tex_size"], "<I", len(textures))
            if L["e_names"] is not None:
                put(out, e + L["e_names"], "<I", name_off)
            put(out, e + L["e_col"], "<H", tile.get("column", k % nx))
            put(out, e + L["e_row"], "<H", tile.get("row", k // nx))
            put(out, e + L["e_values"], "<6h", *tile.get("values", [0] * 6))
    return bytes(out)


def geo(deg):
    return int(round(deg * GEO_PER_DEGREE))


def building_models(objects, bounds, listing=None, layout=1, tile_deg=0.005, units=4096):
    """The model stream of the buildings among the map objects: one block per
    building with a height (or its levels at 3 m, else 10 m), in the tile of
    its first corner; a texture per tile. The listing names every vertex's
    geo position, as the stream's units give it, per tile and object."""
    lon1, lat1, lon2, lat2 = bounds
    x1, y1, x2, y2 = geo(lon1), geo(lat1), geo(lon2), geo(lat2)
    w = h = geo(tile_deg)
    nx, ny = max(1, -(-(x2 - x1) // w)), max(1, -(-(y2 - y1) // h))
    tiles = {}
    for o in objects:
        if o.kind != "area" or o.cls != mc.BUILDING or not o.paths or len(o.paths[0]) < 4:
            continue
        ring = [(geo(lon), geo(lat)) for lon, lat in o.paths[0][:-1]]
        ix, iy = (ring[0][0] - x1) // w, (ring[0][1] - y1) // h
        if not (0 <= ix < nx and 0 <= iy < ny):
            continue
        ox, oy = x1 + ix * w, y1 + iy * h
        uv = [(int((x - ox) * units // w), int((y - oy) * units // h)) for x, y in ring]
        if any(not -32768 <= c <= 32767 for p in uv for c in p):
            continue
        metres = height_of(o)
        top = min(32767, int(round(metres * 10)))
        tiles.setdefault(iy * nx + ix, []).append((o.osm_id, uv, top))
    layer_tiles = []
    for k in sorted(tiles):
        objs = [block_object(osm_id, uv, top) for osm_id, uv, top in tiles[k]]
        layer_tiles.append({"k": k, "values": [k, 0, 0, 0, 0, 0], "objects": objs,
                            "textures": [{"w": 8, "h": 8, "code": 2, "v1": k, "v2": 0}]})
        if listing is not None:
            ox, oy = x1 + (k % nx) * w, y1 + (k // nx) * h
            for obj in objs:
                listing.append((k, obj["value"], [(ox + u * (w / units), oy + v * (h / units), z)
                                                  for m in obj["materials"] for u, v, z in m["vertices"]]))
    layer = {"from": 0, "to": 100000, "frame": [x1, y1, x1 + nx * w, y1 + ny * h], "tile": [w, h],
             "grid": [nx, ny], "tiles": layer_tiles}
    return stream_bytes({"layout": layout, "frame": [x1, y1, x2, y2], "units": [units, units], "layers": [layer]})


def height_of(o):
    for code, _, value in o.attrs:
        if code == mc.ATTR_HEIGHT and value > 0:
            return float(value)
    for code, _, value in o.attrs:
        if code == mc.ATTR_LEVELS and value > 0:
            return 3.0 * value
    return 10.0


def stored_colour(red, green, blue):
    """A material colour in its stored byte order: the drawer reads blue first."""
    return [blue, green, red, 0, 0, 0]


def block_object(osm_id, uv, top):
    """Walls as two triangles per side and a fan roof; walls textured."""
    n = len(uv)
    walls = {"vertices": [], "indexes": [], "texcoords": [], "colour": stored_colour(200, 190, 170), "texture": 0}
    for i in range(n):
        (ua, va), (ub, vb) = uv[i], uv[(i + 1) % n]
        base = len(walls["vertices"])
        walls["vertices"] += [[ua, va, 0], [ub, vb, 0], [ub, vb, top], [ua, va, top]]
        walls["texcoords"] += [[0, 0, 0], [64, 0, 0], [64, 64, 0], [0, 64, 0]]
        walls["indexes"] += [base, base + 1, base + 2, base, base + 2, base + 3]
    roof = {"vertices": [[u, v, top] for u, v in uv], "colour": stored_colour(150, 60, 50), "texture": 0,
            "indexes": [j for i in range(1, n - 1) for j in (0, i, i + 1)],
            "texcoords": [[0, 0, 0]] * n}
    return {"value": osm_id & 0xFFFFFFFF, "short": 0, "name": "b%d" % osm_id, "materials": [walls, roof]}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        desc = json.load(f)
    with open(sys.argv[2], "wb") as f:
        f.write(stream_bytes(desc))


if __name__ == "__main__":
    main()
