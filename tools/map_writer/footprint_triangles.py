"""Triangles of an area's footprint, for block cells that store them.

The outer ring is clipped ear by ear after its holes are bridged in. The
result is a list of vertex indexes into the footprint's points as a reader
gathers them: every edge of every ring in turn, the rings split into edges
as the cell writer splits them (so the points where two edges meet come
twice). A footprint that cannot be triangulated raises ValueError.
"""


def cross(a, b, c):
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])


def twice_area(ring, pts):
    return sum(cross((0, 0), pts[ring[i - 1]], pts[ring[i]]) for i in range(len(ring)))


def gathered_rings(paths, split):
    """The reader's points of the footprint and each ring as indexes into
    them, a point equal to the one before it (and the closing point) left out."""
    points, rings = [], []
    for path in paths:
        ring = []
        for piece in split(path):
            for p in piece:
                points.append((p[0], p[1]))
                if not ring or points[ring[-1]] != points[-1]:
                    ring.append(len(points) - 1)
        while len(ring) > 1 and points[ring[0]] == points[ring[-1]]:
            ring.pop()
        rings.append(ring)
    return points, rings


def crosses(p, q, a, b):
    """Whether segments pq and ab cross at a point inside both."""
    d1, d2 = cross(p, q, a), cross(p, q, b)
    d3, d4 = cross(a, b, p), cross(a, b, q)
    return ((d1 > 0 > d2) or (d1 < 0 < d2)) and ((d3 > 0 > d4) or (d3 < 0 < d4))


def sees(m, p, rings, pts):
    for ring in rings:
        for i in range(len(ring)):
            a, b = pts[ring[i - 1]], pts[ring[i]]
            if m in (a, b) or p in (a, b):
                continue
            if crosses(m, p, a, b):
                return False
    return True


def bridge(poly, hole, others, pts):
    """The polygon with the hole joined in through a cut from the hole's
    rightmost point to the nearest polygon point it sees."""
    k = max(range(len(hole)), key=lambda i: (pts[hole[i]][0], -pts[hole[i]][1]))
    m = pts[hole[k]]

    def dist(j):
        p = pts[poly[j]]
        return (p[0] - m[0]) ** 2 + (p[1] - m[1]) ** 2

    for j in sorted(range(len(poly)), key=dist):
        if sees(m, pts[poly[j]], [poly, hole] + others, pts):
            return poly[:j + 1] + hole[k:] + hole[:k + 1] + poly[j:]
    raise ValueError("a hole sees no point of its area")


def inside(p, a, b, c):
    return cross(a, b, p) >= 0 and cross(b, c, p) >= 0 and cross(c, a, p) >= 0


def ear_clip(poly, pts):
    tris, v = [], list(poly)
    while len(v) > 3:
        for i in range(len(v)):
            a, b, c = v[i - 1], v[i], v[(i + 1) % len(v)]
            A, B, C = pts[a], pts[b], pts[c]
            turn = cross(A, B, C)
            if turn < 0:
                continue
            if turn > 0:
                corners = (A, B, C)
                if any(inside(pts[q], A, B, C) for q in v if pts[q] not in corners):
                    continue
                tris += [a, b, c]
            del v[i]  # an ear, or a point on a straight run (no area)
            break
        else:
            raise ValueError("no ear left in a ring of %d points" % len(v))
    if len(v) == 3 and cross(pts[v[0]], pts[v[1]], pts[v[2]]) > 0:
        tris += v
    return tris


def triangles(paths, split):
    """Vertex indexes, three per triangle, of the footprint paths (the first
    the outer ring, the others holes)."""
    pts, rings = gathered_rings(paths, split)
    rings = [r for r in rings if len(r) >= 3]
    if not rings:
        return []
    outer, holes = rings[0], rings[1:]
    if twice_area(outer, pts) < 0:
        outer = outer[::-1]
    holes = [h[::-1] if twice_area(h, pts) > 0 else h for h in holes]
    holes.sort(key=lambda h: -max(pts[i][0] for i in h))
    poly = outer
    for n, hole in enumerate(holes):
        poly = bridge(poly, hole, holes[n + 1:], pts)
    tris = ear_clip(poly, pts)
    total = sum(cross(pts[tris[i]], pts[tris[i + 1]], pts[tris[i + 2]]) for i in range(0, len(tris), 3))
    expected = twice_area(outer, pts) + sum(twice_area(h, pts) for h in holes)
    if abs(total - expected) > 1e-9 * max(1, abs(expected)):
        raise ValueError("triangles of twice the area %s for a footprint of %s" % (total, expected))
    return tris
