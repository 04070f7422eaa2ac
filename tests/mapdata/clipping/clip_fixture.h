// Owners of the clipping algorithms over plain vectors (one edge to cut, a
// list of cut edges to assemble), readers of the three records the
// algorithms write, and the even-odd and shoelace measures of area records.
// Test support for the clipping tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "mapdata/clipping/edge_assembler.h"
#include "mapdata/clipping/edge_clipper.h"

namespace cliptest {

// Three int32_t fields make this 12 bytes, the size of a point in the records, which lets PointAt
// copy one whole.
struct P3 {
  int32_t x, y, h;
  bool operator==(const P3& o) const { return x == o.x && y == o.y && h == o.h; }
};

inline void PrintTo(const P3& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ", " << p.h << ")"; }

// Copying with memcpy keeps the read valid at an unaligned offset. The caller must have checked
// that four bytes from `at` lie inside the block.
inline uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

inline P3 PointAt(const std::vector<unsigned char>& b, size_t at) {
  P3 p;
  std::memcpy(&p, b.data() + at, 12);
  return p;
}

// One edge and its clip frame; the output block is a byte vector.
class VecClipper : public VxEdgeClipper {
 public:
  cFrame frame, edgeFrame;
  std::vector<P3> pts;
  std::vector<unsigned char> out;

  void Set(const cFrame& f, const std::vector<P3>& p) {
    frame = f;
    pts = p;
    // The frame grows from the first point rather than from zero, so an edge far from the origin
    // doesn't get a frame that reaches back to it. With no points the default frame stays.
    edgeFrame = p.empty() ? cFrame() : cFrame(p[0].x, p[0].y, p[0].x, p[0].y);
    for (const P3& q : p) {
      edgeFrame.x1 = std::min(edgeFrame.x1, q.x);
      edgeFrame.y1 = std::min(edgeFrame.y1, q.y);
      edgeFrame.x2 = std::max(edgeFrame.x2, q.x);
      edgeFrame.y2 = std::max(edgeFrame.y2, q.y);
    }
  }
  std::vector<unsigned char> CutEdge(const cFrame& f, const std::vector<P3>& p) {
    Set(f, p);
    // Clearing first lets one clipper cut edge after edge; the result goes back as a copy, which
    // the next cut leaves alone.
    out.clear();
    EXPECT_EQ(Cut(), 1);
    return out;
  }
  // The old pointer is ignored because the vector owns the block. Resizing may move the bytes, so
  // the caller has to go on with the returned pointer.
  void* Realloc(void*, unsigned int bytes) override {
    out.resize(bytes);
    return out.data();
  }
  const cFrame* GetFrameFrame() override { return &frame; }
  const cFrame* GetEdgeFrame() override { return &edgeFrame; }
  unsigned int GetPointsNumber() override { return static_cast<unsigned>(pts.size()); }
  void InPoint(unsigned int i, _tag_POINT3* p) override {
    // An index past the end gives the last point again.
    const P3& q = pts[std::min<size_t>(i, pts.size() - 1)];
    *p = {q.x, q.y, q.h};
  }
};

// A clipped edge as items.
struct Item {
  bool gap;
  int exitZone, entryZone, winding;
  std::vector<P3> points;
};

inline std::vector<Item> Items(const std::vector<unsigned char>& b) {
  std::vector<Item> items;
  const VxClipItems walk(b.data());
  uint32_t off = walk.first;
  for (uint32_t k = 0; k < walk.items(); ++k) {
    const int32_t* it = walk.item(off);
    Item item{VxClipItems::isGap(it), 0, 0, 0, {}};
    if (item.gap) {
      const VxClipGap g = VxClipItems::gap(it);
      item.exitZone = g.exitZone;
      item.entryZone = g.entryZone;
      item.winding = g.winding;
    } else {
      // Points start 12 bytes into the item and take 12 each, so point 2 is read at off + 36.
      for (uint32_t i = 0; i < VxClipItems::count(it); ++i) item.points.push_back(PointAt(b, off + 12 + 12 * i));
    }
    items.push_back(item);
    // Leaves before the step, so next isn't asked to move past the last item.
    if (off == walk.last) break;
    off = walk.next(off);
  }
  return items;
}

// Cut edges handed to the assembler in order, with their flags.
class VecAssembler : public VxEdgeAssembler {
 public:
  cFrame frame;
  std::vector<std::vector<unsigned char>> edges;
  std::vector<unsigned> flags;
  std::vector<unsigned char> out;

  void* Realloc(void*, unsigned int bytes) override {
    out.resize(bytes);
    return out.data();
  }
  const cFrame* GetFrameFrame() override { return &frame; }
  // Starting from -1 makes prev + 1 equal 0, so both calls share one lookup and edge numbers are
  // positions in `edges`.
  void* GetFirstEdge(long* edge, unsigned int* f) override { return GetNextEdge(-1, edge, f); }
  void* GetNextEdge(long prev, long* edge, unsigned int* f) override {
    const size_t at = static_cast<size_t>(prev + 1);
    if (at >= edges.size()) return nullptr;
    *edge = static_cast<long>(at);
    *f = flags[at];
    return edges[at].data();
  }
};

struct LineRecord {
  std::vector<P3> points;
  std::vector<uint32_t> counts, edges, flags;
  // The points of line i.
  std::vector<P3> Line(size_t i) const {
    size_t from = 0;
    for (size_t k = 0; k < i; ++k) from += counts[k];
    return std::vector<P3>(points.begin() + from, points.begin() + from + counts[i]);
  }
};

// Reads a line record, checking its size against its counts.
inline LineRecord ReadLines(const std::vector<unsigned char>& b) {
  LineRecord r;
  if (b.empty()) return r;
  const uint32_t p = U32(b, 0), l = U32(b, 4);
  // The header takes 12 bytes, a point 12 and a line three words: 6 points in 2 lines take 12 + 12
  // * 8 = 108.
  EXPECT_EQ(b.size(), 12 + 12 * (size_t(p) + l));
  // EXPECT_EQ records a failure but goes on, so this return is what keeps the loops below inside
  // the block.
  if (b.size() != 12 + 12 * (size_t(p) + l)) return r;
  for (uint32_t i = 0; i < p; ++i) r.points.push_back(PointAt(b, 12 + 12 * i));
  const size_t t = 12 + 12 * size_t(p);
  for (uint32_t i = 0; i < l; ++i) {
    r.counts.push_back(U32(b, t + 4 * i));
    // Counts, edges and flags are three arrays of l words one after the other, not triples, hence
    // the offsets l and 2 * l.
    r.edges.push_back(U32(b, t + 4 * (l + i)));
    r.flags.push_back(U32(b, t + 4 * (2 * l + i)));
  }
  size_t sum = 0;
  for (uint32_t c : r.counts) sum += c;
  EXPECT_EQ(sum, p);
  return r;
}

struct AreaRecord {
  std::vector<P3> points;
  std::vector<uint32_t> rings;
  std::vector<uint32_t> partCounts, partEdges, partFlags;
  std::vector<std::vector<P3>> Rings() const {
    std::vector<std::vector<P3>> out;
    size_t from = 0;
    for (uint32_t n : rings) {
      out.emplace_back(points.begin() + from, points.begin() + from + n);
      from += n;
    }
    return out;
  }
};

// Reads an area record, checking its size and that ring and part counts
// both add up to its points.
inline AreaRecord ReadArea(const std::vector<unsigned char>& b) {
  AreaRecord r;
  if (b.empty()) return r;
  const uint32_t p = U32(b, 0), rings = U32(b, 4);
  const size_t t = 12 + 12 * size_t(p);
  // The part count lies behind the ring counts, so the block must be shown to reach that far
  // before it is read.
  EXPECT_GE(b.size(), t + 4 * size_t(rings) + 4);
  if (b.size() < t + 4 * size_t(rings) + 4) return r;
  const uint32_t n = U32(b, t + 4 * size_t(rings));
  // With 5 points, 1 ring and 1 part this is 4 * (1 + 1 + 3 * 7) = 92 bytes: header 12, points 60,
  // ring count 4, part count 4, part words 12.
  EXPECT_EQ(b.size(), 4 * (size_t(rings) + 1 + 3 * (size_t(p) + n + 1)));
  if (b.size() != 4 * (size_t(rings) + 1 + 3 * (size_t(p) + n + 1))) return r;
  for (uint32_t i = 0; i < p; ++i) r.points.push_back(PointAt(b, 12 + 12 * i));
  size_t ringSum = 0, partSum = 0;
  for (uint32_t i = 0; i < rings; ++i) ringSum += r.rings.emplace_back(U32(b, t + 4 * i));
  const size_t q = t + 4 * size_t(rings) + 4;
  for (uint32_t i = 0; i < n; ++i) {
    partSum += r.partCounts.emplace_back(U32(b, q + 4 * i));
    r.partEdges.push_back(U32(b, q + 4 * (size_t(n) + i)));
    r.partFlags.push_back(U32(b, q + 4 * (2 * size_t(n) + i)));
  }
  EXPECT_EQ(ringSum, p);
  EXPECT_EQ(partSum, p);
  return r;
}

// Twice the signed area of a ring (closed implicitly), exactly.
inline __int128 TwiceArea(const std::vector<P3>& ring) {
  // Two products of 32-bit coordinates can differ by 2^63, one more than int64_t holds.
  __int128 s = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const P3& a = ring[i];
    // The wrap closes the ring. A ring that already repeats its first point gains only a zero term
    // from it.
    const P3& b = ring[(i + 1) % ring.size()];
    s += static_cast<__int128>(a.x) * b.y - static_cast<__int128>(b.x) * a.y;
  }
  return s;
}

inline double RecordArea(const AreaRecord& r) {
  double s = 0;
  for (const auto& ring : r.Rings()) s += static_cast<double>(TwiceArea(ring)) / 2;
  return s;
}

// Even-odd membership of (x, y) in a set of rings (closed implicitly).
template <class Ring>
bool InsideEvenOdd(const std::vector<Ring>& rings, double x, double y) {
  bool in = false;
  for (const auto& ring : rings)
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const double xi = ring[i].x, yi = ring[i].y, xj = ring[j].x, yj = ring[j].y;
      // The first test counts an end as above only when its y is greater than the sample's, so a
      // vertex shared by two sides isn't counted twice. It also rules out yi == yj before the
      // division.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
  return in;
}

}  // namespace cliptest
