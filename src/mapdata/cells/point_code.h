// The delta coordinate code of packed edge points: a first point as two
// 3-byte values relative to the cell origin, then per point an x and a y
// code of 1, 2 or 4 bytes. Shared by the classic and block cells. Map data.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"

namespace VxPointCode {

// The frame of no points: widening it by the first point makes that point's
// frame.
inline const cFrame kEmptyFrame(0x7FFFFFFF, 0x7FFFFFFF, vxlong(0x80000000u), vxlong(0x80000000u));

// Widens the frame f to hold p.
inline void Widen(cFrame* f, const tagPOINT& p) {
  f->x1 = std::min(f->x1, p.x);
  f->y1 = std::min(f->y1, p.y);
  f->x2 = std::max(f->x2, p.x);
  f->y2 = std::max(f->y2, p.y);
}

// Bytes that Pack writes for count raw points ({i32 x, i32 y} each).
uint32_t PackedSize(const unsigned char* raw, uint32_t count, uint32_t shift, int32_t ox, int32_t oy);
void Pack(const unsigned char* raw, uint32_t count, uint32_t shift, int32_t ox, int32_t oy, unsigned char* out);

// Decodes count points from [p, end) into out as cell units; false when the
// bytes end first.
bool Unpack(const unsigned char* p, const unsigned char* end, uint32_t count, uint32_t shift, int32_t ox,
            int32_t oy, tagPOINT* out);

// The frame of the count points in [p, end), widened into *frame as the
// points are decoded; false when the bytes end first.
bool UnpackFrame(const unsigned char* p, const unsigned char* end, uint32_t count, uint32_t shift, int32_t ox,
                 int32_t oy, cFrame* frame);

// One coordinate code where the caller knows it lies wholly before the
// bytes' end (4 bytes left always do): decodes into *c and returns the
// bytes used. Inline: every point of an edge goes through it.
inline unsigned DecodeOneInside(const unsigned char* p, int32_t* c) {
  const unsigned b = p[0];
  // Most codes take two bytes: that case goes first. A short delta's sign
  // bit is moved to the top and shifted back down.
  if (__builtin_expect(b & 0x80, 1)) {
    if (__builtin_expect(b != 0xC0, 1)) {
      *c = int32_t(uint32_t(*c) + uint32_t(int32_t((b << 8 | p[1]) << 18) >> 18));
      return 2;
    }
    *c = int32_t((uint32_t(*c) & 0xFF000000u) | p[1] | uint32_t(p[2]) << 8 | uint32_t(p[3]) << 16);
    return 4;
  }
  *c = int32_t(uint32_t(*c) + uint32_t(int32_t(b << 25) >> 25));
  return 1;
}

// One coordinate code: decodes into *c and returns the bytes used (0 when
// they run past end).
inline unsigned DecodeOne(const unsigned char* p, const unsigned char* end, int32_t* c) {
  if (p >= end) return 0;
  const unsigned need = p[0] == 0xC0 ? 4 : (p[0] & 0x80 ? 2 : 1);
  return end - p < int64_t(need) ? 0 : DecodeOneInside(p, c);
}

// The x and y codes of one point from [p, end) onto the running stored
// values (p moves on); false when the bytes end first.
inline bool DecodePair(const unsigned char*& p, const unsigned char* end, int32_t& x, int32_t& y) {
  // Both codes of a point take at most 8 bytes: while that many are left no
  // bound needs checking.
  if (end - p >= 8) {
    p += DecodeOneInside(p, &x);
    p += DecodeOneInside(p, &y);
    return true;
  }
  unsigned n = DecodeOne(p, end, &x);
  if (!n) return false;
  p += n;
  n = DecodeOne(p, end, &y);
  if (!n) return false;
  p += n;
  return true;
}

// Decodes count points of x and y codes from [p, end) onto the running
// stored values x, y (p moves on), handing each point to put(i, x, y), i
// from 0; false when the bytes end first. Inline: the loop of every edge's
// points.
template <class Put>
inline bool DecodeDeltas(const unsigned char*& p, const unsigned char* end, uint32_t count, int32_t& x,
                         int32_t& y, Put put) {
  for (uint32_t i = 0; i < count; ++i) {
    if (!DecodePair(p, end, x, y)) return false;
    put(i, x, y);
  }
  return true;
}

}  // namespace VxPointCode

// An edge's points as its cell stores them, for a caller that converts them
// as it decodes them instead of taking them decoded: delta codes after a
// first point (a block cell keeps the last point apart too: a node), or
// plain points of 32 bits, or of 16 bits with an offset.
struct VxStoredEdge {
  enum Form : uint8_t { kDeltas, kPoints, kPoints16 };
  Form form = kPoints;
  bool lastApart = false;  // deltas: the last point is lastX, lastY
  bool framed = false;     // frame is the edge's frame (else the points' own, from kEmptyFrame)
  bool last = false;       // no edge follows on its path (false: not known)
  uint32_t count = 0;      // points in all
  const unsigned char* p = nullptr;    // the codes after the first point, or the points
  const unsigned char* end = nullptr;  // the end of the codes' bytes
  int32_t x = 0, y = 0;                // deltas: the first point stored; 16-bit points: the offset
  int32_t lastX = 0, lastY = 0;
  uint32_t shift = 0;                  // deltas: a stored value (v + o) << shift in cell units
  int32_t ox = 0, oy = 0;
  cFrame frame;
};

namespace VxPointCode {

// Readers of a stored edge's points in cell units, in order: First, then
// Middle for each point but the ends, then Last; false when the codes end
// first. Inline: the loop of every edge's points is built around them.
// Checked: the codes' end is tested per point; else the caller knows that
// every code lies wholly inside the bytes. WithReader takes the unchecked
// one when 8 bytes are left for each point: the codes of the points after
// the first take 8 bytes a point at most, so one point's 8 are spare.
template <bool Checked>
class DeltaReader {
 public:
  explicit DeltaReader(const VxStoredEdge& e) : m_e(e), m_p(e.p), m_x(e.x), m_y(e.y) {}
  bool First(tagPOINT* u) const {
    *u = Unit(m_x, m_y);
    return true;
  }
  bool Middle(tagPOINT* u) {
    if (Checked) {
      if (!DecodePair(m_p, m_e.end, m_x, m_y)) return false;
    } else {
      m_p += DecodeOneInside(m_p, &m_x);
      m_p += DecodeOneInside(m_p, &m_y);
    }
    *u = Unit(m_x, m_y);
    return true;
  }
  bool Last(tagPOINT* u) {
    if (m_e.lastApart) {
      *u = Unit(m_e.lastX, m_e.lastY);
      return true;
    }
    return Middle(u);
  }

 private:
  // Unsigned arithmetic: hostile deltas may wrap, never overflow.
  tagPOINT Unit(int32_t a, int32_t b) const {
    return tagPOINT{int32_t((uint32_t(a) + uint32_t(m_e.ox)) << m_e.shift),
                    int32_t((uint32_t(b) + uint32_t(m_e.oy)) << m_e.shift)};
  }
  const VxStoredEdge& m_e;
  const unsigned char* m_p;
  int32_t m_x, m_y;
};

class PointsReader {
 public:
  explicit PointsReader(const VxStoredEdge& e) : m_p(e.p) {}
  bool First(tagPOINT* u) { return Middle(u); }
  bool Middle(tagPOINT* u) {
    std::memcpy(u, m_p, sizeof *u);
    m_p += sizeof *u;
    return true;
  }
  bool Last(tagPOINT* u) { return Middle(u); }

 private:
  const unsigned char* m_p;
};

class Points16Reader {
 public:
  explicit Points16Reader(const VxStoredEdge& e) : m_p(e.p), m_x(e.x), m_y(e.y) {}
  bool First(tagPOINT* u) { return Middle(u); }
  bool Middle(tagPOINT* u) {
    uint16_t q[2];
    std::memcpy(q, m_p, sizeof q);
    m_p += sizeof q;
    *u = tagPOINT{q[0] + m_x, q[1] + m_y};
    return true;
  }
  bool Last(tagPOINT* u) { return Middle(u); }

 private:
  const unsigned char* m_p;
  int32_t m_x, m_y;
};

// The 3-byte stored value of a first point's coordinate.
inline int32_t Stored24(const unsigned char* p) { return int32_t(p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16); }

// The delta form of count points coded in [p, end) (count >= 1): the first
// point read, the codes after it left for the reader. False when the bytes
// cannot hold the first point, as Unpack refuses them.
inline bool OpenDeltas(const unsigned char* p, const unsigned char* end, uint32_t count, uint32_t shift, int32_t ox,
                       int32_t oy, VxStoredEdge* out) {
  if (end - p < 6) return false;
  out->form = VxStoredEdge::kDeltas;
  out->count = count;
  out->x = Stored24(p);
  out->y = Stored24(p + 3);
  out->p = p + 6;
  out->end = end;
  out->shift = shift;
  out->ox = ox;
  out->oy = oy;
  return true;
}

// Calls f with the reader of the edge's form; gives what f gives.
template <class F>
inline auto WithReader(const VxStoredEdge& e, F f) {
  if (e.form == VxStoredEdge::kDeltas) {
    if (e.end - e.p >= 8 * int64_t(e.count)) {
      DeltaReader<false> r(e);
      return f(r);
    }
    DeltaReader<true> r(e);
    return f(r);
  }
  if (e.form == VxStoredEdge::kPoints16) {
    Points16Reader r(e);
    return f(r);
  }
  PointsReader r(e);
  return f(r);
}

// Decodes all of a stored edge's points (at least one) into out; false
// when the codes end first.
inline bool ReadAll(const VxStoredEdge& e, tagPOINT* out) {
  return WithReader(e, [&](auto& r) {
    if (!r.First(&out[0])) return false;
    for (uint32_t i = 1; i + 1 < e.count; ++i)
      if (!r.Middle(&out[i])) return false;
    return e.count < 2 || r.Last(&out[e.count - 1]);
  });
}

}  // namespace VxPointCode
