"""Encoder of classic data cells (format versions 0x151 and 0x153).

Takes objects whose paths are already in cell units and writes the cell's
bytes: masked counts, the three pools, the metric reals, then the node, edge,
line, face, attribute and object sections. Also works out what a reader must
give back for each object (the coordinate rounding of the cell's mode), for
tests that check a reader against this writer.
"""
import struct

K = 57.2957795129  # degrees per radian as the cell stores it

KIND_LINE0, KIND_POINT, KIND_LINE_EDGE, KIND_LINE_REFS = 0, 1, 2, 4
KIND_FACE, KIND_AREA_EDGE, KIND_AREA_REFS = 8, 10, 12


def u24(v):
    return struct.pack("<I", v & 0xFFFFFF)[:3]


def extent_bytes(indexes, count, smallest=3):
    """The four indexes (x1, y1, x2, y2) packed by the size rule of the count:
    none below `smallest` (3 points for an edge, 2 references for a line)."""
    if count < smallest:
        return b""
    if count < 16:
        a, b, c, d = indexes
        return bytes([(a << 4) | b, (c << 4) | d])
    if count < 256:
        return bytes(indexes)
    if count < 65536:
        return struct.pack("<4H", *indexes)
    return struct.pack("<4I", *indexes)


def extent_of_points(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return [xs.index(min(xs)), ys.index(min(ys)), xs.index(max(xs)), ys.index(max(ys))]


def extent_of_frames(frames):
    return [min(range(len(frames)), key=lambda i: frames[i][k]) for k in (0, 1)] + \
           [max(range(len(frames)), key=lambda i: frames[i][k]) for k in (2, 3)]


def frame_of(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs), min(ys), max(xs), max(ys))


def cell_mode(frame):
    """(shift, 16-bit mode) as a reader in normal mode chooses them."""
    x1, y1, x2, y2 = frame
    s = 1
    while ((x2 - x1) >> s) & 0xFFFFFFFF > 0xFFFFFF:
        s += 1
    while ((y2 - y1) >> s) & 0xFFFFFFFF > 0xFFFFFF:
        s += 1
    sixteen = (((x2 - x1) & 0xFFFFFFFF) >> s) <= 0xFFFD and (((y2 - y1) & 0xFFFFFFFF) >> s) <= 0xFFFD
    return s, sixteen


class Pools:
    def __init__(self):
        self.reals, self.wide, self.narrow = [], [], bytearray()

    def real(self, value):
        self.reals.append(value)
        return len(self.reals) - 1

    def wide_text(self, text):
        at = len(self.wide)
        units = text.encode("utf-16-le")
        self.wide.extend(struct.unpack("<%dH" % (len(units) // 2), units))
        self.wide.append(0)
        return at

    def narrow_text(self, text):
        data = text.encode("ascii")[:255]
        at = len(self.narrow)
        self.narrow.append(len(data))
        self.narrow.extend(data)
        return at


class CellObject:
    """One object of a cell: kind is "point", "line" or "area"; paths in cell units."""

    def __init__(self, cls, kind, paths, attrs, osm_id):
        self.cls, self.kind, self.paths, self.attrs, self.osm_id = cls, kind, paths, attrs, osm_id


class ClassicCellWriter:
    def __init__(self, version=0x151, key=0, max_edge_points=200, line_kind=KIND_LINE_REFS):
        """line_kind: the kind of a line made of a line record, 4 or the
        older 0, which readers take alike."""
        self.version = version
        self.key = key
        self.max_edge = max_edge_points
        self.line_kind = line_kind

    def _split(self, path):
        """A path as edges of at most max_edge points sharing their end points."""
        if len(path) <= self.max_edge:
            return [path]
        step = self.max_edge - 1
        return [path[i:i + self.max_edge] for i in range(0, len(path) - 1, step)]

    def encode(self, objects, metric, heights=None, extents=None, invalid=()):
        """Bytes of the cell and the reader's expected view of each object.

        heights: {edge number (1-based): [heights]} written as the height
        extension; extents: {edge number: [i1, i2, i3, i4]} extent indexes
        written instead of the true ones (to tell a stored frame from one
        computed from the points); invalid: object numbers written with
        index 0, which marks an object that is not there."""
        heights = heights or {}
        extents = extents or {}
        pools = Pools()
        nodes, edges, lines, faces, attr_records, objs = [], [], [], [], [], []

        def add_edge(points):
            edges.append(points)
            return len(edges)  # entry 0 is the placeholder

        def add_line(path):
            refs = [add_edge(part) for part in self._split(path)]
            lines.append(refs)
            return len(lines), len(refs)

        for o in objects:
            o.edge_paths = [self._split(path) for path in o.paths]
            if o.kind == "point":
                nodes.append(o.paths[0][0])
                objs.append((KIND_POINT, len(nodes)))
            elif len(o.paths) == 1:
                parts = self._split(o.paths[0])
                area = o.kind == "area"
                if len(parts) == 1:
                    objs.append((KIND_AREA_EDGE if area else KIND_LINE_EDGE, add_edge(parts[0])))
                else:
                    objs.append((KIND_AREA_REFS if area else self.line_kind, add_line(o.paths[0])[0]))
            else:
                refs = []
                for ring in o.paths:
                    if len(ring) <= self.max_edge:
                        refs.append((add_edge(ring) << 8) | 2)
                    else:
                        refs.append(add_line(ring)[0] << 8)
                faces.append(refs)
                objs.append((KIND_FACE, len(faces)))
            attr_records.append(self._attr_record(o, pools))

        body = bytearray()
        m = sum(len(e) for e in edges) & 0xFFFFFF  # the base count, mask of later counts
        first_mask = 0x151 if self.version == 0x151 else (self.key & 0xFFFFFF)

        def count24(v):
            body.extend(u24(v ^ m))

        def real(v):
            lo, hi = struct.unpack("<II", struct.pack("<d", v))
            body.extend(struct.pack("<II", lo ^ m, hi ^ m))

        count24(len(pools.reals))
        for r in pools.reals:
            body.extend(struct.pack("<d", r))
        body.extend(struct.pack("<I", len(pools.wide) ^ m))
        body.extend(struct.pack("<%dH" % len(pools.wide), *pools.wide))
        count24(len(pools.narrow))
        body.extend(pools.narrow)
        body.extend(b"\0" * 6)
        x1, y1, x2, y2 = metric["frame"]
        real(metric["origin_lat"] / K)
        real(metric["origin_lon"] / K)
        real(metric["scale"])
        body.append(1)
        for v in (metric["std_lat"] / K, metric["units_per_mm"], x1, y1, x2, y2):
            real(v)

        count24(len(nodes) + 1)
        for x, y in nodes:
            body.extend(struct.pack("<ii", x, y))
        count24(len(edges) + 1)
        for number, pts in enumerate(edges, 1):
            body.extend(u24(len(pts)))
            for x, y in pts:
                body.extend(struct.pack("<ii", x, y))
            body.extend(extent_bytes(extents.get(number, extent_of_points(pts)), len(pts)))
        count24(len(lines) + 1)
        for refs in lines:
            body.extend(u24(len(refs)))
            for e in refs:
                body.extend(struct.pack("<I", e << 8))
            frames = [frame_of(edges[e - 1]) for e in refs]
            body.extend(extent_bytes(extent_of_frames(frames), len(refs), 2))
        count24(len(faces) + 1)
        for refs in faces:
            body.extend(u24(len(refs)))
            for r in refs:
                body.extend(struct.pack("<I", r))
        count24(len(attr_records))
        for rec in attr_records:
            body.extend(rec)
        count24(len(objs) + 1)
        for i, (kind, index) in enumerate(objs):
            body.extend(struct.pack("<IB", i + 1, kind))
            body.extend(u24(0 if i + 1 in invalid else index))
        if heights:
            entries = b"".join(u24(e) + struct.pack("<H", len(h)) + struct.pack("<%dh" % len(h), *h)
                               for e, h in sorted(heights.items()))
            section = struct.pack("<II", len(heights), sum(len(h) for h in heights.values())) + entries
            body.extend(struct.pack("<H", 1) + struct.pack("<II", len(section), 1) + section)

        head = bytearray(b"\x74\x62\x00\x01")
        head.extend(b"TRVL classic cell".ljust(36, b"\0"))
        head.extend(struct.pack("<HH", self.version, 2 if heights else 0))
        head.extend(b"\0" * 16)
        head.extend(u24(m ^ first_mask))
        return bytes(head + body), self._expected(objects, objs, metric["frame"])

    @staticmethod
    def _attr_record(o, pools):
        out = bytearray(struct.pack("<HH", o.cls, len(o.attrs)))
        for code, typ, value in o.attrs:
            if typ == 8:
                raw = struct.pack("<I", pools.wide_text(value))
            elif typ == 2:
                raw = struct.pack("<I", pools.narrow_text(value))
            elif typ == 3:
                raw = struct.pack("<I", pools.real(value))
            elif typ == 5:
                raw = struct.pack("<hH", value, 0)
            elif typ == -5:
                raw = struct.pack("<HH", value, 0)
            elif typ == 1:
                raw = struct.pack("<BBH", value, 0, 0)
            else:
                raw = struct.pack("<I", value)
            out.extend(struct.pack("<Hb", code, typ) + raw)
        return bytes(out)

    @staticmethod
    def _expected(objects, objs, frame):
        s, sixteen = cell_mode(frame)

        def edge_point(p):
            return [p[0] >> s, p[1] >> s] if sixteen else [(p[0] >> s) << s, (p[1] >> s) << s]

        def node_point(p):
            return [p[0] >> s, p[1] >> s] if sixteen else [p[0], p[1]]

        out = []
        for i, (o, (kind, _)) in enumerate(zip(objects, objs)):
            entry = {"index": i + 1, "kind": kind, "class": o.cls, "osm_id": o.osm_id,
                     "attrs": [[c, t, v] for c, t, v in o.attrs]}
            if o.kind == "point":
                entry["point"] = node_point(o.paths[0][0])
            else:
                # Per path, its edges in order, each with its points as read back.
                entry["paths"] = [[[edge_point(p) for p in edge] for edge in path]
                                  for path in o.edge_paths]
            out.append(entry)
        return {"shift": s, "sixteen_bit": sixteen, "objects": out}
