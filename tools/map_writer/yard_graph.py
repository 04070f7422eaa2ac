"""The yard graph of a road network ("RGYA" v1, map resource 89) beside its
yard road-graph cell (resource 85): parking aisles and driveways, cut at the
nodes they share with the main roads, which are their gates.

Lane = signed yard edge + n. A lane record holds closed (bit 0: the
direction is not to be driven), bound (bit 1: an exit lane, arriving at a
gate), the first turn, the turn count (at most 7) and the road class (1
parking aisle, 2 driveway). Turns lead to every yard direction leaving the
lane's end but its own reverse. An exit lane's turns are all forbidden; its
last one is the gate record: the main-graph edge through the gate (the
lowest-numbered at a junction) in the target field, the gate's position
along that edge in 255ths (even, 0 to 254) in byte 3, byte 2 bit 5 set when
the yard cannot be left there (the exit lane is closed) and bit 7 when it
cannot be entered (its reverse is closed). Lengths are stored in units of
(longest + 65534) / 65535 from 0x10000 map units on, else of 1.

For the readers' tests the gate records can be made to forbid entering
everywhere ("no-entry") or to name a main edge past the main graph's edge
count ("past-edges"); the listing shows what was written.
"""
import struct

from route_index import identity_bytes

MAX_YARD_TURNS = 7
CLASS_SPEEDS = [10, 8, 12, 10, 10, 10, 10, 10]


class YardGraph:
    def __init__(self, yard, main, main_nodes, gates="plain"):
        n = yard.n
        self.n = n
        m = max((e.length for e in yard.edges), default=0)
        self.unit = (m + 65534) // 65535 if m >= 0x10000 else 1
        self.lanes, self.gates = [], {}
        first = 0
        for lane in range(2 * n):
            e = lane - n
            if e == 0 or abs(e) >= n:
                self.lanes.append((0, 0, 0, []))
                continue
            edge = yard.edge(abs(e))
            node, _ = yard.lane_end(e)
            closed = _closed(edge.road, e)
            turns = sorted(f + n for f, _ in yard.leaving(node) if f != -e)
            bound = node in main_nodes
            limit = MAX_YARD_TURNS - 1 if bound else MAX_YARD_TURNS
            records = [(t, bound, None) for t in turns[:limit]]
            if bound:
                gate = _gate(main, node, closed, _closed(edge.road, -e))
                if gates == "no-entry":
                    gate = (gate[0], gate[1], gate[2], True)
                elif gates == "past-edges":
                    gate = (main.n + gate[0], gate[1], gate[2], gate[3])
                self.gates[lane] = gate
                records.append((None, True, gate))
            cls = {"parking_aisle": 1, "driveway": 2}.get(edge.road.tags.get("service"), 0)
            byte0 = (1 if closed else 0) | (2 if bound else 0)
            self.lanes.append((byte0, first, cls, records))
            first += len(records)
        self.turns = first

    def bytes(self, yard, identity):
        out = bytearray(b"RGYA" + bytes([1]) + identity_bytes(identity))
        out += struct.pack("<IIH", self.n, self.turns, self.unit)
        lengths = [0] * self.n
        for e in yard.edges:
            lengths[e.number] = e.length // self.unit
        out += struct.pack("<%dH" % self.n, *lengths)
        for byte0, first, cls, records in self.lanes:
            out += bytes([byte0 | (first << 2) & 0xFC, (first >> 6) & 0xFF, (first >> 14) & 0xFF,
                          len(records) | cls << 3])
        for _, _, _, records in self.lanes:
            for target, forbidden, gate in records:
                if gate:
                    edge, pos, no_leave, no_enter = gate
                    word = edge | (1 << 21 if no_leave else 0) | (1 << 23 if no_enter else 0) | pos << 24
                else:
                    word = target | (1 << 21 if forbidden else 0)
                out += struct.pack("<I", word)
        out += bytes([len(CLASS_SPEEDS)] + CLASS_SPEEDS)
        return bytes(out)

    def listing(self, f, yard):
        """yard N TURNS UNIT; ylane L BYTE0 FIRST COUNT CLASS STORED_LENGTH per lane with a
        direction, then yturn TARGET FORBIDDEN or gate EDGE POSITION NO_LEAVE NO_ENTER lines."""
        f.write("yard %d %d %d\n" % (self.n, self.turns, self.unit))
        for lane, (byte0, first, cls, records) in enumerate(self.lanes):
            if lane == 0 or lane == self.n:
                continue
            length = yard.edge(abs(lane - self.n)).length // self.unit
            f.write("ylane %d %d %d %d %d %d\n" % (lane, byte0, first, len(records), cls, length))
            for target, forbidden, gate in records:
                if gate:
                    f.write("gate %d %d %d %d\n" % (gate[0], gate[1], 1 if gate[2] else 0, 1 if gate[3] else 0))
                else:
                    f.write("yturn %d %d\n" % (target, 1 if forbidden else 0))


def _closed(road, signed):
    """The direction of a yard way that is not to be driven (its oneway)."""
    return (road.direction == 2 and signed < 0) or (road.direction == 3 and signed > 0)


def _gate(main, node, no_leave, no_enter):
    """(main edge, even position in 255ths, no leaving, no entering) of a gate node."""
    for e in main.edges:
        if node in e.node_ids:
            i = e.node_ids.index(node)
            done = sum(_dist(a, b) for a, b in zip(e.points[:i], e.points[1:i + 1]))
            whole = sum(_dist(a, b) for a, b in zip(e.points, e.points[1:])) or 1.0
            pos = min(254, int(255 * done / whole)) & 0xFE
            return e.number, pos, no_leave, no_enter
    return 0, 0, no_leave, no_enter


def _dist(a, b):
    return ((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5
