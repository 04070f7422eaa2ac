"""Encoder of block data cells ("SMCB", version 3).

Takes the same objects as the classic encoder (paths in cell units) and
writes one block: the 268-byte header with the metric block, then the
sections (objects, object parts, edges, nodes, coordinate data, attribute
records, heights, character table, text work area, strip index, texts, scale
list, router object order, router strip index), each padded to 4 bytes. The
strip indexes are enciphered with the cell name (without its extension) and
the map key.

The cell keeps the classic cell's coordinate rounding, so that one extract
written both ways reads back alike: the same shift, and where the classic
cell would work in 16-bit mode (in steps of 2^shift), the block works in those
steps too with shift 0. Edges are numbered as the classic encoder numbers
them. Part entry flags: 1 on the first edge of a line or ring, 2 on each
further edge; 8 for a reversed edge (never written).
"""
import struct

from classic_cell import K, cell_mode, frame_of, u24

HEADER_SIZE = 268
STD_STRIPS = 40
ROUTER_STRIPS = 256
NONE = 0xFFFFFFFF

# The scrambler's default starting table (a compatibility constant of the
# map format, the same in every reader and writer).
CIPHER_TABLE = bytes([
    0xA5, 0x4D, 0xCA, 0x18, 0x25, 0x30, 0xBB, 0x1D, 0x6D, 0x13, 0x2C, 0xDE, 0xD6, 0x23, 0x7B, 0x2E,
    0xD9, 0x1E, 0x3F, 0x72, 0x1F, 0xCB, 0x19, 0x71, 0x17, 0x44, 0x94, 0xD6, 0x49, 0x3C, 0x9D, 0x5C,
])

# Classic attribute types -> block types with the same value kind.
CLASSIC_TYPES = {8: 4, 2: 6, 3: 3, 5: 12, -5: 11, 1: 14, 6: 1, -6: 1, 7: 1, 9: 1, 21: 2, -4: 14, 4: 14}


def cipher_key(name, key):
    """The 32 key bytes: the default table, XOR the name up to its last
    '.', XOR the 32-bit key (least significant byte first)."""
    stem = name[:name.rfind(".")] if "." in name else name
    k = bytearray(CIPHER_TABLE)
    s = stem.encode("latin-1")
    for i in range(32):
        if s:
            k[i] ^= s[i % len(s)]
        k[i] ^= (key >> (8 * (i % 4))) & 0xFF
    return k


def encipher(data, key_bytes):
    """XOR with key bytes 0..30 repeating (the map form never uses byte 31)."""
    return bytes(b ^ key_bytes[i % 31] for i, b in enumerate(data))


def strip_of(y, y1, y2, strips):
    if y2 <= y1:
        return 0
    v = strips * (y - y1) / (y2 - y1)
    return 0 if v < 0 else strips - 1 if v >= strips else int(v)


def delta_code(prev, c):
    d = c - prev
    if abs(d) < 63:
        return bytes([d & 0x7F])
    if abs(d) <= 8190:
        return bytes([0x80 | ((d >> 8) & 0x3F), d & 0xFF])
    return b"\xC0" + u24(c)


def count_field(n):
    return bytes([2 * n]) if 2 * n < 256 else struct.pack("<H", 2 * n + 1)


def triangle_codes(indexes):
    out = bytearray(struct.pack("<H", indexes[0]))
    for prev, i in zip(indexes, indexes[1:]):
        d = i - prev
        out.extend(bytes([(2 * d + 1) & 0xFF]) if -63 <= d <= 63 else struct.pack("<H", (i & 0x7FFF) << 1))
    return bytes(out)


def pad4(b):
    return b + b"\0" * (-len(b) % 4)


class BlockCellWriter:
    def __init__(self, max_edge_points=200, router=False, native_types=False):
        self.max_edge = max_edge_points
        self.router = router
        self.native_types = native_types  # attribute types given as block types

    def _split(self, path):
        if len(path) <= self.max_edge:
            return [path]
        step = self.max_edge - 1
        return [path[i:i + self.max_edge] for i in range(0, len(path) - 1, step)]

    def encode(self, objects, metric, name, key=0, scale_range=(0, NONE), heights=None, triangles=None,
               version=3, nodes16=None, longest_text=None, claim_points=None, classic_steps=True, coords_cut=0,
               dangling_edges=(), turned_boxes=()):
        """Bytes of the block and the reader's expected view of each object.

        heights: {edge number: [heights]}; triangles: {object number (input
        order, 1-based): [vertex indexes]}; nodes16 forces the node form;
        longest_text and claim_points override metric fields 92 and 96;
        classic_steps=False keeps cell units where the classic cell would
        switch to 16-bit steps; coords_cut drops that many bytes from the end
        of the coordinate data (a cell cut short inside its last edge);
        dangling_edges: numbers of edges with inner points whose last node is
        written past the node table (a damaged edge whose box still reads);
        turned_boxes: numbers (input order) of objects of several edges whose
        stored box is written with its x ends swapped."""
        heights = heights or {}
        triangles = triangles or {}
        frame = metric["frame"]
        s, sixteen = cell_mode(frame)
        sixteen = sixteen and classic_steps
        shift = 0 if sixteen else s
        pre = s if sixteen else 0  # the 16-bit cell works in steps of 2^s
        mframe = tuple(v >> pre for v in frame)
        if mframe[3] == mframe[1]:
            # A cell of one point (or of level points) would have a frame of
            # height 0, and the strip of a y divides by the height: it gets
            # a height of one unit.
            mframe = (mframe[0], mframe[1], mframe[2], mframe[1] + 1)
        ox, oy = mframe[0] >> shift, mframe[1] >> shift

        def stored(p):
            return (max(0, ((p[0] >> pre) >> shift) - ox) & 0xFFFFFF,
                    max(0, ((p[1] >> pre) >> shift) - oy) & 0xFFFFFF)

        def units(v, o):
            w = ((v + o) << shift) & 0xFFFFFFFF
            return w - (1 << 32) if w >= 1 << 31 else w

        def back(sv):
            return [units(sv[0], ox), units(sv[1], oy)]

        node_index, nodes = {}, [(0, 0)]

        def node(sv):
            if sv not in node_index:
                node_index[sv] = len(nodes)
                nodes.append(sv)
            return node_index[sv]

        edges, coords, height_units = [(0, 0)], bytearray(), bytearray()
        edge_points = [None]
        max_points, low, high = 0, None, None

        def add_edge(points):
            number = len(edges)
            sv = [stored(p) for p in points]
            start, end = node(sv[0]), node(sv[-1])
            a = start
            if number in heights:
                h = [max(0, v) for v in heights[number]]
                assert len(h) == len(points) and len(height_units) % 2 == 0
                a = (len(height_units) // 2) | (1 << 23)
                height_units.extend(u24(start) + b"\0" + struct.pack("<%dh" % len(h), *h))
                nonlocal low, high
                low = min(h) if low is None else min(low, min(h))
                high = max(h) if high is None else max(high, max(h))
            if len(points) == 2:
                b = end
            else:
                a |= 1 << 20
                b = len(coords)
                if len(points) > 12:
                    f = (min(p[0] for p in sv), min(p[1] for p in sv), max(p[0] for p in sv), max(p[1] for p in sv))
                    if max(f) <= 0xFFFF:
                        a |= 3 << 21
                        coords.extend(struct.pack("<4H", *f))
                    else:
                        a |= 1 << 21
                        coords.extend(b"".join(u24(v) for v in f))
                coords.extend(u24(0xFFFFFF if number in dangling_edges else end) + count_field(len(points) - 2))
                px, py = sv[0]
                for x, y in sv[1:-1]:
                    coords.extend(delta_code(px, x) + delta_code(py, y))
                    px, py = x, y
            edges.append((a, b))
            edge_points.append([back(v) for v in sv])
            return number

        # Geometry in input order (edges numbered as the classic encoder does).
        built = []
        for number, o in enumerate(objects, 1):
            if o.kind == "point":
                sv = stored(o.paths[0][0])
                built.append({"o": o, "kind": 1, "node": node(sv), "point": back(sv), "source": number})
                continue
            rings = [[add_edge(part) for part in self._split(path)] for path in o.paths]
            max_points = max([max_points] + [len(edge_points[e]) for r in rings for e in r])
            pts = [p for r in rings for e in r for p in edge_points[e]]
            svs = [stored(p) for o_path in o.paths for p in o_path]
            sframe = (min(v[0] for v in svs), min(v[1] for v in svs), max(v[0] for v in svs), max(v[1] for v in svs))
            built.append({"o": o, "kind": 4 if o.kind == "area" else 2, "rings": rings, "sframe": sframe,
                          "frame": frame_of(pts), "source": number, "tri": triangles.get(number)})
        max_points = max(max_points, 2)
        if coords_cut < 0:
            raise ValueError("coords_cut must not be negative")
        del coords[max(0, len(coords) - coords_cut):]

        # Texts, the character table and the attribute records.
        text_units = []
        for b in built:
            for code, typ, value in b["o"].attrs:
                btype = typ if self.native_types else CLASSIC_TYPES[typ]
                if btype in (4, 6):
                    text_units.append(value.encode("utf-16-le"))
        chars = sorted({struct.unpack("<H", t[i:i + 2])[0] for t in text_units for i in range(0, len(t), 2)})
        assert len(chars) < 255, "more distinct characters than type-4 texts can name"
        char_code = {c: i for i, c in enumerate(chars)}
        texts, text_at = bytearray(), {}

        def text_offset(value):
            if value not in text_at:
                text_at[value] = len(texts)
                raw = value.encode("utf-16-le")
                texts.extend(bytes(char_code[struct.unpack("<H", raw[i:i + 2])[0]] for i in range(0, len(raw), 2)))
                texts.append(0xFF)
            return text_at[value]

        longest = 0
        for b in built:
            rec = bytearray(struct.pack("<HB", b["o"].cls, len(b["o"].attrs)))
            total = 0
            for code, typ, value in b["o"].attrs:
                btype = typ if self.native_types else CLASSIC_TYPES[typ]
                rec.extend(struct.pack("<HB", code, btype))
                if btype in (1, 10):
                    rec.extend(struct.pack("<I", value & 0xFFFFFFFF))
                elif btype == 2:
                    rec.extend(struct.pack("<f", value))
                elif btype == 3:
                    rec.extend(struct.pack("<d", value))
                elif btype == 4:
                    rec.extend(u24(text_offset(value)))
                elif btype == 6:
                    raw = value.encode("utf-16-le")
                    rec.extend(struct.pack("<H", len(raw) // 2) + raw)
                elif btype == 11:
                    rec.extend(struct.pack("<H", value))
                elif btype == 12:
                    rec.extend(struct.pack("<h", value))
                elif btype in (13, 14):
                    rec.extend(bytes([value & 0xFF]))
                else:
                    raise ValueError("attribute type %d" % btype)
                if btype in (4, 6):
                    n = len(value.encode("utf-16-le")) // 2
                    longest = max(longest, n)
                    total += n + 1
            # The buffer of (field 92 + 16) units must hold all texts of one object.
            longest = max(longest, total - 16)
            b["attr_record"] = bytes(rec)
            b["limit133"] = next((v for c, t, v in b["o"].attrs if c == 133), NONE) & 0xFFFFFFFF

        # Object order: sorted by bottom strip, top strip, x1 (stable).
        strips = ROUTER_STRIPS if self.router else STD_STRIPS
        y1c, y2c = mframe[1], mframe[3]
        for b in built:
            fy1, fy2, fx1 = (b["point"][1], b["point"][1], b["point"][0]) if b["kind"] == 1 else \
                (units(b["sframe"][1], oy), units(b["sframe"][3], oy), units(b["sframe"][0], ox))
            b["strips"] = (strip_of(fy1, y1c, y2c, strips), strip_of(fy2, y1c, y2c, strips))
            b["x1"] = fx1
        order = sorted(range(len(built)), key=lambda i: (built[i]["strips"], built[i]["x1"]))
        records = built if self.router else [built[i] for i in order]
        positions = [i + 1 for i in order] if self.router else list(range(1, len(built) + 1))

        strip_recs, members = [], {}
        for p, i in enumerate(positions):
            members.setdefault(records[i - 1]["strips"][0], []).append(p)
        for k in range(strips):
            if k not in members:
                strip_recs.append(struct.pack("<%dI" % (strips + 1), *([NONE] * (strips + 1))))
                continue
            first = members[k][0] + (0 if self.router else 1)
            per_top = [0] * strips
            for p in members[k]:
                per_top[records[positions[p] - 1]["strips"][1]] += 1
            counts, running = [], 0
            for c in per_top:
                running += c
                counts.append(running)
            strip_recs.append(struct.pack("<%dI" % (strips + 1), first, *counts))
        strip_bytes = b"".join(strip_recs)

        # Object records and their parts.
        parts, attrs, objs = bytearray(), bytearray(), bytearray(b"\0" * 9)
        for b in records:
            attr_at = len(attrs)
            attrs.extend(b["attr_record"])
            if b["kind"] == 1:
                objs.extend(bytes([1]) + struct.pack("<H", 0) + u24(b["node"]) + u24(attr_at))
                continue
            byte0 = b["kind"]
            if any(e in heights for r in b["rings"] for e in r):
                byte0 |= 0x80
            first_unit = len(parts) // 3
            entries = [e for r in b["rings"] for e in r]
            if len(entries) > 1:
                f = b["sframe"]
                if b["source"] in turned_boxes:
                    f = (f[2], f[1], f[0], f[3])
                if f[2] < 0xFFFF and f[3] < 0xFFFF:
                    byte0 |= 0x60
                    parts.extend(struct.pack("<4H", *f) + b"\0")
                else:
                    byte0 |= 0x20
                    parts.extend(b"".join(u24(v) for v in f))
            for r in b["rings"]:
                for j, e in enumerate(r):
                    parts.extend(u24(((e & 0x7FFFF) << 5) | (0x10 if e & 0x80000 else 0) | (1 if j == 0 else 2)))
            if b["kind"] == 4 and b["tri"]:
                tri = b["tri"]
                block = b"\xFF" + struct.pack("<H", len(tri) // 3) + triangle_codes(tri)
                parts.extend(block + b"\0" * (-len(block) % 3))
            objs.extend(bytes([byte0]) + struct.pack("<H", len(entries)) + u24(first_unit) + u24(attr_at))

        # Scale list (only for cells shown at 1:500,000 and beyond).
        scale_list, threshold = [], NONE
        if scale_range[1] >= 500000 and records:
            by_limit = sorted(range(1, len(records) + 1), key=lambda i: -records[i - 1]["limit133"])
            m = int(len(records) * 0.1)
            if m:
                threshold = min(records[i - 1]["limit133"] for i in by_limit[:m])
                scale_list = by_limit[:m]
                for i in by_limit[m:]:
                    if records[i - 1]["limit133"] != threshold:
                        break
                    scale_list.append(i)

        if nodes16 is None:
            nodes16 = all(x <= 0xFFFF and y <= 0xFFFF for x, y in nodes)
        node_bytes = b"".join(struct.pack("<HH", x, y) if nodes16 else u24(x) + u24(y) for x, y in nodes)
        edge_bytes = b"".join(u24(a) + u24(b) for a, b in edges)
        step = 1 << shift
        flags = (1 if self.router else 0) | (2 if triangles else 0)
        upm = int(metric["units_per_mm"] * 1000) >> pre
        metric_block = struct.pack(
            "<ddIId4iIIdIIIIiihhIIIIIII",
            (metric["origin_lon"] / K) * K, (metric["origin_lat"] / K) * K, int(metric["scale"]), upm,
            (metric["std_lat"] / K) * K, *mframe, len(records) + 1, len(edges),
            metric["units_per_mm"] / (1 << pre), step, (0xFFFFFFFF << shift) & 0xFFFFFFFF, shift,
            1 if nodes16 else 0, ox, oy, (low // 5) * 5 if low is not None else 0,
            (high // 5 + 1) * 5 if high is not None else 0,
            longest if longest_text is None else longest_text, max_points if claim_points is None else claim_points,
            strips, threshold, flags, scale_range[1], scale_range[0])

        kb = cipher_key(name, key)
        std_strips = b"" if self.router else encipher(strip_bytes, kb)
        router_order = b"".join(u24(p) for p in positions) if self.router else b""
        router_strips = encipher(strip_bytes, kb) if self.router else b""
        sections = {}  # name -> (offset, count)
        body = bytearray()
        for sname, data, count in (
                ("objects", objs, len(objs) // 9), ("parts", parts, len(parts) // 3),
                ("edges", edge_bytes, len(edges)), ("nodes", node_bytes, len(nodes)),
                ("coords", coords, len(coords)), ("attrs", attrs, len(attrs)),
                ("heights", height_units, len(height_units) // 2), ("chars", struct.pack("<%dH" % len(chars), *chars),
                                                                   len(chars)),
                ("textwork", b"", 0), ("strips", std_strips, len(std_strips) // 164), ("texts", texts, len(texts)),
                ("scales", b"".join(u24(i) for i in scale_list), len(scale_list)),
                ("order", router_order, len(positions) if self.router else 0),
                ("rstrips", router_strips, len(router_strips) // 1028)):
            sections[sname] = (HEADER_SIZE + len(body), count)
            body.extend(pad4(bytes(data)))

        def sect(n):
            return struct.pack("<II", *sections[n])

        head = b"SMCB" + struct.pack("<HHHHIII", version, 0, 1, 0, 42, 0, HEADER_SIZE) + metric_block
        head += b"".join(sect(n) for n in ("objects", "strips", "parts", "edges", "nodes", "coords", "attrs",
                                           "heights", "chars", "textwork", "texts", "scales"))
        head += struct.pack("<I", 0) + sect("order") + sect("rstrips") + b"\0" * 8
        assert len(head) == HEADER_SIZE

        expected = []
        for index, b in enumerate(records, 1):
            o = b["o"]
            entry = {"index": index, "source": b["source"], "kind": b["kind"], "class": o.cls,
                     "attrs": [[c, t, v] for c, t, v in o.attrs]}
            if b["kind"] == 1:
                entry["point"] = b["point"]
            else:
                entry["paths"] = [[edge_points[e] for e in r] for r in b["rings"]]
                entry["edges"] = [e for r in b["rings"] for e in r]
            expected.append(entry)
        return bytes(head + body), {"shift": shift, "sixteen_bit": bool(nodes16), "objects": expected,
                                    "order": [b["source"] for b in records]}
