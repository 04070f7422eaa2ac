"""The route index of a road network: the route index cache ("NCAA" v4,
map resource 46) and the lane-graph index ("NDXI" v2, resource 48), written
from their format tables apart from the engine's readers.

Cache, per edge: the direction bytes (way bit 0 and km/h in bits 1-7; a
direction not to be driven is 0, never a speed without the way bit; both
are 0 on the ways closed to cars, road_graph.open_to_cars), the
paid flag (toll), the road object, marker and way type, and extra items
built as the engine's cache builder stores them (one item of at most two
bytes inline in its big record, more in the blob):
  0 restriction, by the most specific car access tag (road_graph.car_access):
    bit 0 private, bit 1 destination, bit 2 no cars (no, agricultural, forestry);
  1 traffic lights: bit 0 at the edge's end node, bit 1 at its start;
  2/3 lanes (turn:lanes along, turn:lanes:backward against): a = lanes turning
    left, b = lanes turning right, byte 0 bit 6 a lane going through, bit 7 a
    reversing lane, byte 1 bits 5-7 the lane count (at most 7);
  4/5 time (motor_vehicle:conditional or access:conditional "no @ (DAYS HH:MM-HH:MM)"):
    day bits 1 Sa, 2 Su, 3 Mo ... 7 Fr, bit 0 set for "no";
  6 weight: maxweight in 100 kg, u16; 7/8 size: maxheight, maxwidth, maxlength in dm.
Lane graph: lane = signed edge + n; turns from every direction arriving at
a junction to every direction leaving it but its own reverse, at most 15 by
target lane, class by quadrant of the turn angle ((angle + 45) mod 360) / 90,
forbidden by restriction relations (no_*, only_*); the U-turn flag is set at
junctions of three or more directions and by no_u_turn; weights as the
engine's index maker gives them from the cache speeds and lengths.
"""
import re
import struct

import road_graph

NDXI_PREFIX = 0x7FFF
MAX_TURNS = 15
MAX_EDGES = 0xFFFFF        # a target lane has 21 bits: 2n lanes below 0x200000
MAX_FIRST_TURN = 0x3FFFFF  # a lane record's first turn has 22 bits


def identity_bytes(identity):
    uid, version, sub, extra = identity
    return struct.pack("<IHHI", uid, version, sub, extra)


# ---- extra items ----

def _lanes_info(text):
    if not text:
        return None
    lanes = text.split("|")
    a = min(7, sum(1 for x in lanes if "left" in x))
    b = min(7, sum(1 for x in lanes if "right" in x))
    b0 = a | b << 3 | (0x40 if any("through" in x for x in lanes) else 0) | \
        (0x80 if any("reverse" in x for x in lanes) else 0)
    return b0, min(7, len(lanes)) << 5


def _lane_tiny(b0, b1):
    a, b = b0 & 7, (b0 >> 3) & 7
    if a + b > 3 or b1 & 0x1B:
        return None
    return ((3 * a + b) & 7) | ((b0 >> 6) & 1) << 3 | ((b0 >> 7) & 1) << 4 | (b1 & 0xE0)


DAYS = {"Sa": 1, "Su": 2, "Mo": 3, "Tu": 4, "We": 5, "Th": 6, "Fr": 7}
WEEK = ["Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"]


def _day_mask(text):
    mask = 0
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            i, j = WEEK.index(a), WEEK.index(b)
            names = [WEEK[k % 7] for k in range(i, (j if j >= i else j + 7) + 1)]
        else:
            names = [part]
        for d in names:
            mask |= 1 << DAYS[d]
    return mask


def _time_restr(tags):
    text = tags.get("motor_vehicle:conditional") or tags.get("access:conditional")
    m = re.match(r"\s*(no|yes)\s*@\s*\(\s*([A-Za-z,\-]+)\s+(\d\d):(\d\d)-(\d\d):(\d\d)\s*\)", text or "")
    if not m:
        return None
    try:
        days = _day_mask(m.group(2)) | (1 if m.group(1) == "no" else 0)
    except (ValueError, KeyError):
        return None
    start = int(m.group(3)) * 60 + int(m.group(4))
    end = int(m.group(5)) * 60 + int(m.group(6))
    if not (start < 1440 and end <= 1440 and start < end and days & 0xFE):
        return None
    day_bits = days & 0xFE
    if day_bits in (0xFE, 0xF8, 0x06) and start % 15 == 0 and end % 30 == 0:
        every = day_bits == 0xFE
        b0 = (days & 1) | (every or day_bits == 0xF8) << 1 | (every or day_bits == 0x06) << 2
        return 4, bytes([b0, (start // 15) & 0x7F, (end // 30) & 0x3F])
    return 5, struct.pack("<3sBHH", b"\0\0\0", days, start, end)


def _decimetres(text):
    try:
        v = float(text.split()[0])
    except (ValueError, IndexError, AttributeError):
        return 0
    return max(0, min(255, int(round(v * 10))))


def edge_items(edge, node_tags):
    """(kind, data bytes) of the edge's items in the builder's order."""
    tags = edge.road.tags
    items = []
    access = road_graph.car_access(tags)
    restr = (1 if access == "private" else 0) | (2 if access == "destination" else 0) | \
        (4 if access in road_graph.CLOSED_ACCESS - {"private"} else 0)
    if restr:
        items.append((0, bytes([restr])))

    def signals(n):
        return node_tags.get(n, {}).get("highway") == "traffic_signals"
    light = (1 if signals(edge.end) else 0) | (2 if signals(edge.start) else 0)
    if light:
        items.append((1, bytes([light])))
    along = _lanes_info(tags.get("turn:lanes") or tags.get("turn:lanes:forward"))
    against = _lanes_info(tags.get("turn:lanes:backward"))
    if along or against:
        lanes = [along or (0, 0), against or (0, 0)]
        tiny = [_lane_tiny(*x) for x in lanes]
        if None not in tiny:
            items.append((2, bytes(tiny)))
        else:
            items.append((3, bytes([lanes[0][0], lanes[0][1], lanes[1][0], lanes[1][1]])))
    time = _time_restr(tags)
    if time:
        items.append(time)
    if "maxweight" in tags:
        try:
            w = max(0, min(0xFFFF, int(round(float(tags["maxweight"].split()[0]) * 10))))
            items.append((6, struct.pack("<H", w)))
        except (ValueError, IndexError):
            pass
    size = [_decimetres(tags.get(k)) for k in ("maxheight", "maxwidth", "maxlength")]
    if any(size):
        items.append((7, bytes(size[:2])) if size[2] == 0 else (8, bytes(size)))
    return items


# ---- the cache ----

class Cache:
    """The cache's arrays as the file holds them."""

    def __init__(self, net, node_tags, turn_length):
        n = net.n
        self.n, self.turn_length = n, turn_length
        self.calc = bytearray(3 * n)
        self.own = [0] * n            # each edge's own extra word
        self.extra = bytearray(4 * n)
        self.big, self.blob = bytearray(), bytearray()
        self.items = {}
        self.big_index = {}
        for e in net.edges:
            r = e.road
            way = (r.speed << 1) | 1 if r.car_way else 0
            fwd = way if r.direction in (1, 2) else 0
            bwd = way if r.direction in (1, 3) else 0
            self.calc[3 * e.number:3 * e.number + 3] = bytes([fwd, bwd, 0x10 if r.paid else 0])
            self.own[e.number] = (r.index & 0x7FFFF) | (r.marker & 31) << 19 | (r.way_type & 31) << 24
            struct.pack_into("<I", self.extra, 4 * e.number, self.own[e.number])
            items = edge_items(e, node_tags)
            if items:
                self.items[e.number] = items
                self._store(e.number, items)

    def _store(self, edge, items):
        index = len(self.big) // 7
        self.big_index[edge] = index
        struct.pack_into("<I", self.extra, 4 * edge, index | 0x80000000)
        self.big += struct.pack("<I", self.own[edge])
        if len(items) == 1 and len(items[0][1]) <= 2:
            kind, data = items[0]
            data = data + b"\0" * (2 - len(data))
            self.big += bytes([kind * 2 + 1]) + data
            return
        offset = len(self.blob)
        self.big += bytes([((offset >> 16) & 127) * 2, (offset >> 8) & 0xFF, offset & 0xFF])
        self.blob.append(len(items))
        for kind, data in items:
            self.blob += bytes([kind, len(data)]) + data

    def speed(self, signed):
        b = self.calc[3 * abs(signed) + (0 if signed > 0 else 1)]
        return b >> 1

    def no_way(self, signed):
        return (self.calc[3 * abs(signed) + (0 if signed > 0 else 1)] & 1) == 0

    def bytes(self, identity):
        head = b"NCAA" + struct.pack("<H", 4) + identity_bytes(identity)
        head += struct.pack("<5I", self.n, len(self.big) // 7, len(self.blob), self.turn_length, 0)
        return head + bytes(self.calc) + bytes(self.extra) + bytes(self.big) + bytes(self.blob)


# ---- the lane graph ----

def restrictions(net, relations, ways):
    """(forbidden turns {(from signed edge, to signed edge)}, only-turns
    {from signed edge: to signed edge}, lanes with U-turns forbidden)."""
    forbidden, only, no_u = set(), {}, set()
    edges_of_way = {}
    for e in net.edges:
        edges_of_way.setdefault(e.road.osm_id, []).append(e)
    for _, members, tags in relations:
        kind = tags.get("restriction", "")
        if tags.get("type") != "restriction" or not (kind.startswith("no_") or kind.startswith("only_")):
            continue
        frm = [ref for t, ref, role in members if t == "way" and role == "from"]
        to = [ref for t, ref, role in members if t == "way" and role == "to"]
        via = [ref for t, ref, role in members if t == "node" and role == "via"]
        if len(frm) != 1 or len(to) != 1 or len(via) != 1:
            continue
        node = via[0]
        arriving = [e.number if e.end == node else -e.number for e in edges_of_way.get(frm[0], [])
                    if node in (e.start, e.end)]
        leaving = [e.number if e.start == node else -e.number for e in edges_of_way.get(to[0], [])
                   if node in (e.start, e.end)]
        for a in arriving:
            if kind == "no_u_turn" and frm[0] == to[0]:
                no_u.add(a)
                continue
            for b in leaving:
                if b == -a:
                    continue
                if kind.startswith("no_"):
                    forbidden.add((a, b))
                else:
                    only[a] = b
    return forbidden, only, no_u


def length_scale(net):
    """(scale, stored length per edge): lengths of 0x100000 units or more are
    stored scaled so that the longest fits in 20 bits."""
    if getattr(net, "_scaled", None) is None:
        m = max((e.length for e in net.edges), default=0)
        stored = [0] * net.n
        scale = 255 if m < 0x100000 else 0xFEFFF01 // m
        for e in net.edges:
            stored[e.number] = e.length if scale == 255 else scale * (127 // scale + e.length) // 255
        net._scaled = (scale, stored)
    return net._scaled


def turn_class(angle):
    return int(((angle + 45.0) % 360.0) // 90.0) & 3


class LaneGraph:
    def __init__(self, net, cache, relations, ways):
        n = net.n
        self.n = n
        forbidden, only, no_u = restrictions(net, relations, ways)
        self.lanes = []       # per lane: (byte 0, first turn, [(target lane, class, forbidden, weight)])
        turns_total = 0
        for lane in range(2 * n):
            e = lane - n
            if e == 0 or abs(e) >= n:
                self.lanes.append((0, 0, []))
                continue
            node, arrive = net.lane_end(e)
            out = []
            for f, depart in net.leaving(node):
                if f == -e:
                    continue
                angle = (depart - arrive + 180.0) % 360.0 - 180.0
                if angle == -180.0:
                    angle = 180.0
                banned = (e, f) in forbidden or (e in only and only[e] != f)
                out.append([f + n, turn_class(angle), banned])
            out.sort()
            out = out[:MAX_TURNS]
            directions = len(net.leaving(node))
            no_uturn = e in no_u or e in only or directions >= 3
            byte0 = len(out) | (0x10 if no_uturn else 0) | (0x20 if cache.no_way(e) else 0)
            weights = self._weights(net, cache, e, out)
            self.lanes.append((byte0, turns_total, [(t[0], t[1], t[2], w) for t, w in zip(out, weights)]))
            turns_total += len(out)
        self.turns = turns_total

    @staticmethod
    def _weights(net, cache, e, out):
        s = cache.speed(e)
        scale, stored = length_scale(net)
        length = stored[abs(e)] * 255 // scale if scale != 255 else stored[abs(e)]
        speeds = [s] + [cache.speed(t[0] - net.n) for t in out]
        lo, hi = min(speeds), max(speeds)
        f = lo * 64 // s if s > lo else 64
        if cache.turn_length > length:
            f = length * f // cache.turn_length
        weights = []
        for _, cls, _ in out:
            w = (f & 0xFF) if cls == 0 else 64
            if s != 0 and s < hi:
                w = min(255, hi * w // s)
            weights.append(w)
        return weights

    def bytes(self, net, identity):
        if self.n > MAX_EDGES:
            raise ValueError("lane graph: %d edges, more than its records can name (%d)" % (self.n, MAX_EDGES))
        scale, stored = length_scale(net)
        out = bytearray(struct.pack("<H", NDXI_PREFIX) + b"NDXI" + bytes([2]) + identity_bytes(identity))
        out += struct.pack("<II", self.n, self.turns) + bytes([scale])
        lengths = bytearray(3 * self.n)
        for e in net.edges:
            lengths[3 * e.number:3 * e.number + 3] = struct.pack("<I", stored[e.number])[:3]
        out += lengths
        for lane, (byte0, first, turns) in enumerate(self.lanes):
            out += lane_record(lane, byte0, first, len(turns))
        for _, _, turns in self.lanes:
            for target, cls, banned, weight in turns:
                out += struct.pack("<I", target | cls << 21 | (1 << 23 if banned else 0) | weight << 24)
        return bytes(out)


def lane_record(lane, byte0, first, count):
    """A lane's four bytes: byte 0, then its first turn in bits 10-31. A lane
    with turns beyond what 22 bits hold is refused rather than pointed at
    another lane's turns; a lane without turns never has its first read."""
    if count and first > MAX_FIRST_TURN:
        raise ValueError("lane graph: lane %d's turns start at %d, beyond the %d a lane record holds"
                         % (lane, first, MAX_FIRST_TURN))
    return bytes([byte0, (first << 2) & 0xFF, (first >> 6) & 0xFF, (first >> 14) & 0xFF])


def listing(f, net, cache, lanes):
    """roadgraph N TURN_LENGTH TURNS; per edge: edge E ROAD FWD BWD FLAGS OWN BIG LENGTH
    (OWN the edge's own extra word in hex, BIG its big record or -1) and item E KIND HEX
    lines; per lane with a direction: lane L BYTE0 FIRST COUNT, then turn TARGET CLASS
    FORBIDDEN WEIGHT lines."""
    f.write("roadgraph %d %d %d\n" % (net.n, cache.turn_length, lanes.turns))
    for e in net.edges:
        c = cache.calc[3 * e.number:3 * e.number + 3]
        f.write("edge %d %d %d %d %d %x %d %d\n" % (e.number, e.road.index, c[0], c[1], c[2], cache.own[e.number],
                                                   cache.big_index.get(e.number, -1), e.length))
        for kind, data in cache.items.get(e.number, []):
            f.write("item %d %d %s\n" % (e.number, kind, data.hex()))
    for lane, (byte0, first, turns) in enumerate(lanes.lanes):
        if lane == 0 or lane == net.n:
            continue
        f.write("lane %d %d %d %d\n" % (lane, byte0, first, len(turns)))
        for target, cls, banned, weight in turns:
            f.write("turn %d %d %d %d\n" % (target, cls, 1 if banned else 0, weight))
