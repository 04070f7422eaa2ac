"""Writer of the single-file map container (".vxmap").

Layout: a 108-byte header whose bytes 24-87 hold eight section descriptors
{u32 offset, u32 count} (layers, scale groups, cells, name index, 8-bit name
pool, wide name pool, property words, child-map list), then the section
bodies, then the bytes of every cell at the offsets its record gives.
"""
import struct

NONE = 0xFFFFFFFF
PROPERTY_WORDS = 95
MARKER = "Trevalo map"


class NamePools:
    def __init__(self):
        self.narrow = bytearray(b"\0")  # index 0: the empty name
        self.wide = []
        self.wide_text(MARKER)

    def narrow_text(self, text):
        at = len(self.narrow)
        self.narrow.extend(text.encode("cp1252") + b"\0")
        return at

    def wide_text(self, text):
        at = len(self.wide)
        units = text.encode("utf-16-le")
        self.wide.extend(struct.unpack("<%dH" % (len(units) // 2), units))
        self.wide.append(0)
        return at


def union(frames):
    return (min(f[0] for f in frames), min(f[1] for f in frames),
            max(f[2] for f in frames), max(f[3] for f in frames))


class Container:
    """Layers of scale groups of cells, each cell a (name, geo frame, bytes)."""

    def __init__(self):
        self.pools = NamePools()
        self.props = [NONE] * PROPERTY_WORDS
        self.layers = []  # (name, poi, [(lower, upper, priority, group name, [cells])])
        self.resources = []  # (name property, name, stored bytes, cell flags): cells outside the layers
        self.children = []  # names of the child maps of a region map
        self.files = []  # (name, bytes): files stored by name alone (no property)

    def set_text(self, number, text):
        self.props[number] = self.pools.narrow_text(text)

    def add_layer(self, name, poi, groups):
        self.layers.append((name, poi, groups))

    def add_resource(self, name_prop, name, data, flags=0):
        """A resource is a cell record outside the layers: the text property
        name_prop names it and the property after it holds its record index."""
        self.resources.append((name_prop, name, data, flags))

    def add_file(self, name, data):
        """A file found by its name alone, as a cell record outside the layers."""
        self.files.append((name, data))

    def set_children(self, names):
        """Makes the map a region map listing these child maps."""
        self.children = list(names)
        self.props[83] = 1

    def _child_list(self):
        at = [self.pools.narrow_text(n) for n in self.children]
        return struct.pack("<%dI" % len(at), *at)

    def write(self, path):
        layer_recs, scale_recs, cell_recs, names, blobs = [], [], [], [], []
        for lname, poi, groups in self.layers:
            first_scale = len(scale_recs)
            lframes = []
            for lower, upper, priority, gname, cells in groups:
                first_cell = len(cell_recs)
                gframe = union([c[1] for c in cells])
                lframes.append(gframe)
                gindex = self.pools.narrow_text(gname) if gname else NONE
                scale_recs.append(struct.pack("<4I4i2H", lower, upper, priority, gindex,
                                              *gframe, first_cell, len(cells)))
                for cell in cells:
                    cname, cframe, data = cell[:3]
                    names.append((cname, len(cell_recs)))
                    flags = cell[3] if len(cell) > 3 else 0  # bit 0: block-compressed
                    area = cell[4] if len(cell) > 4 else 0  # the area height: the cell holds raised areas
                    cell_recs.append([self.pools.narrow_text(cname), cframe, priority, len(blobs), flags, area])
                    blobs.append(data)
            layer_recs.append(struct.pack("<2I4i2H2I", self.pools.narrow_text(lname),
                                          self.pools.wide_text(lname), *union(lframes),
                                          first_scale, len(groups), 1, 1 if poi else 0))
        for name_prop, rname, data, flags in self.resources:
            self.props[name_prop] = self.pools.narrow_text(rname)
            self.props[name_prop + 1] = len(cell_recs)
            names.append((rname, len(cell_recs)))
            cell_recs.append([self.props[name_prop], (0, 0, 0, 0), 0, len(blobs), flags, 0])
            blobs.append(data)
        for fname, data in self.files:
            names.append((fname, len(cell_recs)))
            cell_recs.append([self.pools.narrow_text(fname), (0, 0, 0, 0), 0, len(blobs), 0, 0])
            blobs.append(data)
        children = self._child_list()
        name_index = [i for _, i in sorted(names, key=lambda n: n[0].lower())]

        bodies = [b"".join(layer_recs), b"".join(scale_recs), None,
                  struct.pack("<%dI" % len(name_index), *name_index), bytes(self.pools.narrow),
                  struct.pack("<%dH" % len(self.pools.wide), *self.pools.wide),
                  struct.pack("<%dI" % len(self.props), *[p & 0xFFFFFFFF for p in self.props]), children]
        counts = [len(layer_recs), len(scale_recs), len(cell_recs), len(name_index),
                  len(self.pools.narrow), len(self.pools.wide), len(self.props), len(self.children)]
        cells_at = 108 + sum(len(b) for i, b in enumerate(bodies) if i != 2)
        blob_at = cells_at + 60 * len(cell_recs)
        offsets, packed_cells = [], []
        for name_idx, frame, priority, blob, flags, area in cell_recs:
            data = blobs[blob]
            packed_cells.append(struct.pack("<I4iIIIIIIIIII", name_idx, *frame, NONE, area, 0, flags, 0,
                                            priority, blob_at, len(data), 0, 0))
            blob_at += len(data)
        bodies[2] = b"".join(packed_cells)

        header = bytearray(b"TRVL vxmap".ljust(24, b"\0"))
        at = 108
        order = [0, 1, 3, 4, 5, 6, 7, 2]  # cell records go last, just before the cell bytes
        places = {}
        for i in order:
            places[i] = at
            at += len(bodies[i])
        for i in range(8):
            header.extend(struct.pack("<II", places[i] if bodies[i] else 0, counts[i]))
        header.extend(b"\0" * 20)
        with open(path, "wb") as f:
            f.write(header)
            for i in order:
                f.write(bodies[i])
            for data in blobs:
                f.write(data)
