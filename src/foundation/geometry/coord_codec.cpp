#include "foundation/geometry/coord_codec.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/geometry/polygon_tests.h"
#include "foundation/geometry/segment_cross.h"

uint64_t VxFloorSqrt(unsigned __int128 v) {
  // The double's root is off by at most a few units below 2^106; above, its
  // relative error of about 2^-52 is cut by one Newton step to under one.
  // Both leave the exact floor a short walk away, square by square.
  using u128 = unsigned __int128;
  constexpr uint64_t kTop = ~uint64_t(0);
  // Below 2^52 the value is exact in a double and a root k - 1/(2k) or more
  // away from the next whole k stays below it after rounding (half a unit
  // of the last place is at most 2^-28 there): the floor needs no walk.
  // Screen lengths all land here.
  if (v < (u128(1) << 52)) return static_cast<uint64_t>(std::sqrt(static_cast<double>(int64_t(v))));
  const double d = std::sqrt(v >> 63 ? static_cast<double>(v) : static_cast<double>(int64_t(v)));
  uint64_t r = d >= 18446744073709551616.0 ? kTop : static_cast<uint64_t>(d);
  if (r != 0 && v >> 106) {
    const u128 next = (r + v / r) >> 1;
    r = next > kTop ? kTop : static_cast<uint64_t>(next);
  }
  u128 sq = u128(r) * r;
  for (; sq > v; sq -= 2 * u128(r) + 1) --r;
  // (r + 1)^2 <= v while v - r^2 > 2r. No 128-bit value has a root past
  // 2^64 - 1, where (r + 1)^2 would wrap.
  for (; r != kTop && v - sq > 2 * u128(r); ++r) sq += 2 * u128(r) + 1;
  return r;
}

namespace {

constexpr unsigned char kEscape = 0xC0;

void putLE(unsigned char* out, uint32_t v, unsigned bytes) {
  for (unsigned i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t getLE(const unsigned char* in, unsigned bytes) {
  uint32_t v = 0;
  for (unsigned i = 0; i < bytes; ++i) v |= uint32_t(in[i]) << (8 * i);
  return v;
}

int64_t magnitude(int64_t d) { return d < 0 ? -d : d; }

bool insideClosed(const tagPOINT& p, const cFrame& f) {
  return f.x1 <= p.x && p.x <= f.x2 && f.y1 <= p.y && p.y <= f.y2;
}

// Whether the edge a->b, neither end inside the closed frame, meets it.
bool edgeMeetsFrame(const tagPOINT& a, const tagPOINT& b, const cFrame& f) {
  if ((a.y > f.y2 && b.y > f.y2) || (a.y < f.y1 && b.y < f.y1) ||
      (a.x < f.x1 && b.x < f.x1) || (a.x > f.x2 && b.x > f.x2))
    return false;
  tagPOINT at;
  return IntersectHor(a, b, f.y1, f.x1, f.x2, &at) || IntersectHor(a, b, f.y2, f.x1, f.x2, &at) ||
         IntersectVer(a, b, f.x1, f.y1, f.y2, &at) || IntersectVer(a, b, f.x2, f.y1, f.y2, &at);
}

// Reads the vertices of a packed contour for CheckPointInPolygon.
struct PackedWalk {
  cCoordTool* tool;
  unsigned char* cursor;
  unsigned size;
  bool started;
};

int nextPackedVertex(vxlong* x, vxlong* y, void* ctx) {
  auto* w = static_cast<PackedWalk*>(ctx);
  tagPOINT p;
  int ok = w->started ? w->tool->getNextComprPoint(&w->cursor, &p)
                      : w->tool->getFirstComprPoint(&w->cursor, w->size, &p);
  w->started = true;
  *x = p.x;
  *y = p.y;
  return ok;
}

// Segment length in sixteenths of a unit, truncated. Formed in 128 bits so
// that far-apart points give their true length.
uint64_t length16(const tagPOINT& a, const tagPOINT& b) {
  const uint64_t ux = static_cast<uint64_t>(std::llabs(int64_t(b.x) - a.x));
  const uint64_t uy = static_cast<uint64_t>(std::llabs(int64_t(b.y) - a.y));
  // Sides below 2^21 (every screen segment) keep the square in sixteenths
  // below 2^51, where VxFloorSqrt takes the double's root as it is: the
  // same root, in 64 bits.
  if ((ux | uy) < (uint64_t(1) << 21))
    return static_cast<uint64_t>(std::sqrt(static_cast<double>((ux * ux + uy * uy) << 8)));
  // The differences of 32-bit points reach 2^32, whose square passes 63 bits.
  const unsigned __int128 dx = ux, dy = uy;
  return VxFloorSqrt((dx * dx + dy * dy) << 8);
}

// a + (b - a) * part / whole, multiplied before the division: taking
// part / whole first can land a hair below a whole result (49 * (16 / 784)
// is 0.999...), which the truncation then turns into the wrong point.
tagPOINT along(const tagPOINT& a, const tagPOINT& b, uint64_t part, uint64_t whole) {
  auto step = [&](vxlong from, vxlong to) {
    return static_cast<int64_t>(double(int64_t(to) - from) * double(part) / double(whole));
  };
  return tagPOINT{static_cast<vxlong>(a.x + step(a.x, b.x)), static_cast<vxlong>(a.y + step(a.y, b.y))};
}

tagPOINT shr4(const tagPOINT* p) { return tagPOINT{p->x >> 4, p->y >> 4}; }

// Codes from 15 on are collinear overlaps, which have no single point.
bool hasPoint(int code) { return code > 0 && code < 15; }

// The contact code of a1->a2 with b1->b2; out gets the point where there is one.
// Codes 11 to 14 name the shared end itself (11 and 13 the first end of a1->a2,
// 12 and 14 its second); CrossSegments leaves the point unwritten when the
// segments are collinear, so it is taken from the code.
int contact(const tagPOINT& a1, const tagPOINT& a2, const tagPOINT& b1, const tagPOINT& b2,
            tagPOINT* out) {
  vxlong cx = 0, cy = 0;
  const int code =
      CrossSegments(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y, &cx, &cy, nullptr, nullptr);
  if (!hasPoint(code) || !out) return code;
  if (code >= 11) {
    *out = (code == 11 || code == 13) ? a1 : a2;
  } else {
    *out = tagPOINT{cx, cy};
  }
  return code;
}

}  // namespace

void cCoordTool::setParams(unsigned s) {
  shift = static_cast<uint16_t>(s);
  coordBytes = shift < 8 ? 4 : 3;
}

vxlong cCoordTool::shifted(vxlong v) const {
  if (shift >= 32) return v < 0 ? -1 : 0;
  return v >> shift;
}

vxlong cCoordTool::unshifted(vxlong v) const {
  if (shift >= 32) return 0;
  return static_cast<vxlong>(static_cast<uint32_t>(v) << shift);
}

unsigned cCoordTool::codeSize(int64_t d) const {
  const int64_t m = magnitude(d);
  if (m <= 62) return 1;
  if (m <= 8190) return 2;
  return 1 + coordBytes;
}

unsigned char* cCoordTool::putCode(unsigned char* out, int64_t d, vxlong absolute) const {
  const int64_t m = magnitude(d);
  if (m <= 62) {
    *out++ = static_cast<unsigned char>(d & 0x7F);
  } else if (m <= 8190) {
    const unsigned code = 0x8000u | static_cast<unsigned>(d & 0x3FFF);
    *out++ = static_cast<unsigned char>(code >> 8);
    *out++ = static_cast<unsigned char>(code);
  } else {
    *out++ = kEscape;
    putLE(out, static_cast<uint32_t>(absolute), coordBytes);
    out += coordBytes;
  }
  return out;
}

unsigned cCoordTool::getCompressedSize(const tagPOINT* pts, unsigned short n) const {
  if (n == 0) return 0;
  uint64_t size = kHeaderSize + 2 * coordBytes;
  vxlong px = shifted(pts[0].x), py = shifted(pts[0].y);
  for (unsigned i = 1; i < n; ++i) {
    const vxlong X = shifted(pts[i].x), Y = shifted(pts[i].y);
    if (X == px && Y == py) continue;
    size += codeSize(int64_t(X) - px) + codeSize(int64_t(Y) - py);
    px = X;
    py = Y;
  }
  return static_cast<unsigned>(size);
}

void cCoordTool::compressData(const tagPOINT* pts, unsigned short n, unsigned char* out) {
  if (n == 0) return;
  unsigned char* at = out + kHeaderSize;
  vxlong px = shifted(pts[0].x), py = shifted(pts[0].y);
  putLE(at, static_cast<uint32_t>(px), coordBytes);
  putLE(at + coordBytes, static_cast<uint32_t>(py), coordBytes);
  at += 2 * coordBytes;
  unsigned stored = 1;
  for (unsigned i = 1; i < n; ++i) {
    const vxlong X = shifted(pts[i].x), Y = shifted(pts[i].y);
    if (X == px && Y == py) continue;
    at = putCode(at, int64_t(X) - px, X);
    at = putCode(at, int64_t(Y) - py, Y);
    px = X;
    py = Y;
    ++stored;
  }
  totalSize = static_cast<vxulong>(at - out);
  count = static_cast<uint16_t>(stored);
  putLE(out, totalSize, 4);
  putLE(out + 4, coordBytes, 4);
  putLE(out + 8, count, 2);
  putLE(out + 10, shift, 2);
}

bool cCoordTool::readHeader(const unsigned char* data, unsigned size) {
  end_ = nullptr;
  if (!data || size < kHeaderSize || getLE(data, 4) != size) return false;
  const uint32_t bytes = getLE(data + 4, 4);
  // More than four bytes cannot belong to a 32-bit coordinate.
  if (bytes < 1 || bytes > 4) return false;
  totalSize = size;
  coordBytes = bytes;
  count = static_cast<uint16_t>(getLE(data + 8, 2));
  shift = static_cast<uint16_t>(getLE(data + 10, 2));
  end_ = data + size;
  return true;
}

bool cCoordTool::readAbsolute(const unsigned char** at, vxlong* v) const {
  if (end_ - *at < static_cast<ptrdiff_t>(coordBytes)) return false;
  const uint32_t keep = coordBytes == 4 ? 0 : ~0u << (8 * coordBytes);
  *v = static_cast<vxlong>((static_cast<uint32_t>(*v) & keep) | getLE(*at, coordBytes));
  *at += coordBytes;
  return true;
}

bool cCoordTool::readCode(const unsigned char** at, vxlong* v) const {
  if (*at >= end_) return false;
  const unsigned first = *(*at)++;
  if (first == kEscape) return readAbsolute(at, v);
  int32_t d;
  if (first >= 0x80) {
    if (*at >= end_) return false;
    const unsigned code = ((first << 8) | *(*at)++) & 0x3FFF;
    d = code & 0x2000 ? int32_t(code) - 0x4000 : int32_t(code);
  } else {
    d = first & 0x40 ? int32_t(first) - 0x80 : int32_t(first);
  }
  *v = static_cast<vxlong>(static_cast<uint32_t>(*v) + static_cast<uint32_t>(d));
  return true;
}

int cCoordTool::getFirstComprPoint(unsigned char** cursor, unsigned size, tagPOINT* p) {
  if (!cursor || !readHeader(*cursor, size) || count == 0) return 0;
  const unsigned char* at = *cursor + kHeaderSize;
  x = y = 0;
  if (!readAbsolute(&at, &x) || !readAbsolute(&at, &y)) {
    count = 0;
    return 0;
  }
  --count;
  *cursor = const_cast<unsigned char*>(at);
  *p = tagPOINT{unshifted(x), unshifted(y)};
  return 1;
}

int cCoordTool::getNextComprPoint(unsigned char** cursor, tagPOINT* p) {
  if (count == 0 || !end_ || !cursor) return 0;
  const unsigned char* at = *cursor;
  if (!readCode(&at, &x) || !readCode(&at, &y)) {
    count = 0;
    return 0;
  }
  --count;
  *cursor = const_cast<unsigned char*>(at);
  *p = tagPOINT{unshifted(x), unshifted(y)};
  return 1;
}

unsigned cCoordTool::decompressCoords(const unsigned char* data, unsigned size, tagPOINT* out) {
  unsigned char* cursor = const_cast<unsigned char*>(data);
  tagPOINT p;
  if (!getFirstComprPoint(&cursor, size, &p)) return 0;
  const unsigned n = count + 1u;
  for (unsigned i = 0; i < n; ++i) {
    if (i > 0 && !getNextComprPoint(&cursor, &p)) return 0;
    if (out) out[i] = p;
  }
  return n;
}

bool cCoordTool::validate(const unsigned char* data, unsigned size) {
  return decompressCoords(data, size, nullptr) != 0;
}

int cCoordTool::isInsideContur(const tagPOINT* p, unsigned size, unsigned char* data) {
  if (!validate(data, size)) return 0;
  PackedWalk walk{this, data, size, false};
  return CheckPointInPolygon(p->x, p->y, nextPackedVertex, &walk);
}

int cCoordTool::isIntersectContur(cFrame* f, unsigned size, unsigned char* data) {
  if (!validate(data, size)) return 0;
  tagPOINT prev, p;
  getFirstComprPoint(&data, size, &prev);
  if (insideClosed(prev, *f)) return 1;
  while (getNextComprPoint(&data, &p)) {
    if (insideClosed(p, *f) || edgeMeetsFrame(prev, p, *f)) return 1;
    prev = p;
  }
  return 0;
}

int cCoordTool::hasInsidePnt(cFrame* f, unsigned size, unsigned char* data) {
  if (!validate(data, size)) return 0;
  tagPOINT p;
  for (int ok = getFirstComprPoint(&data, size, &p); ok; ok = getNextComprPoint(&data, &p)) {
    if (f->x1 < p.x && p.x < f->x2 && f->y1 < p.y && p.y < f->y2) return 1;
  }
  return 0;
}

int cCoordTool::isInsideContur(const tagPOINT* p, tagPOINT* pts, unsigned n) {
  return IsInsideContur(p, pts, n);
}

int cCoordTool::isClockwise(unsigned n, tagPOINT* pts) {
  if (n < 3) return 0;
  unsigned m = 0;
  for (unsigned i = 1; i < n; ++i)
    if (pts[i].y < pts[m].y) m = i;
  const tagPOINT& M = pts[m];
  auto differs = [&](const tagPOINT& q) { return q.x != M.x || q.y != M.y; };
  unsigned pi = m, ni = m;
  for (unsigned k = 1; k < n; ++k) {
    pi = (pi + n - 1) % n;
    if (differs(pts[pi])) break;
  }
  for (unsigned k = 1; k < n; ++k) {
    ni = (ni + 1) % n;
    if (differs(pts[ni])) break;
  }
  const tagPOINT& P = pts[pi];
  const tagPOINT& N = pts[ni];
  if (!differs(P)) return 0;
  if (P.y == M.y) return P.x > M.x;
  if (N.y == M.y) return N.x < M.x;
  const double across = double(int64_t(P.y) - M.y) * double(int64_t(N.x) - M.x) /
                        double(int64_t(N.y) - M.y);
  return double(int64_t(P.x) - M.x) > static_cast<double>(static_cast<int64_t>(across));
}

unsigned cCoordTool::getCenterPoint(unsigned n, const tagPOINT* pts, tagPOINT* out,
                                    unsigned* segLen, unsigned* total) {
  if (n < 2) return 0xFFFFFFFFu;
  // Lengths of short lines are taken first, one after the other, so that
  // their roots overlap instead of each waiting on the walk's last choice.
  constexpr unsigned kAhead = 64;
  uint64_t ahead[kAhead];
  const bool pre = n - 1 <= kAhead;
  for (unsigned i = 0; pre && i + 1 < n; ++i) ahead[i] = length16(pts[i], pts[i + 1]);
  auto segment = [&](unsigned i) { return pre ? ahead[i] : length16(pts[i], pts[i + 1]); };
  unsigned f = 0, b = n - 1;
  uint64_t A = 0, B = 0, lastFront = 0, lastBack = 0;
  while (f < b) {
    if (B < A) {
      lastBack = segment(b - 1);
      B += lastBack;
      --b;
    } else {
      lastFront = segment(f);
      A += lastFront;
      ++f;
    }
  }
  *total = static_cast<unsigned>((A + B) >> 4);
  if (A > B) {
    *segLen = static_cast<unsigned>(lastFront >> 4);
    if (lastFront == 0) {
      *out = pts[f];
      return f;
    }
    *out = along(pts[f - 1], pts[f], lastFront - (A - B) / 2, lastFront);
    return f - 1;
  }
  // No back segment was taken when every length so far is zero: the middle
  // is then the last point itself.
  *segLen = static_cast<unsigned>(lastBack >> 4);
  if (lastBack == 0 || b + 1 >= n) {
    *out = pts[b];
    return b;
  }
  *out = along(pts[b], pts[b + 1], (B - A) / 2, lastBack);
  return b;
}

unsigned cCoordTool::getTextPoint(unsigned n, const tagPOINT* pts, tagPOINT* out, unsigned*,
                                  unsigned*) {
  tagPOINT middle;
  unsigned segLen = 0, total = 0;
  const unsigned index = getCenterPoint(n, pts, &middle, &segLen, &total);
  if (index != 0 && index < n && 2 * uint64_t(segLen) < total) *out = pts[index];
  return index;
}

bool cCoordTool::intersect(const tagPOINT* a1, const tagPOINT* a2, const tagPOINT* b1,
                           const tagPOINT* b2, tagPOINT* out) {
  return contact(*a1, *a2, *b1, *b2, out) != 0;
}

bool cCoordTool::intersectNormGeo(const tagPOINT* a1, const tagPOINT* a2, const tagPOINT* b1,
                                  const tagPOINT* b2, tagPOINT* out) {
  tagPOINT at;
  const int code = contact(shr4(a1), shr4(a2), shr4(b1), shr4(b2), &at);
  if (hasPoint(code) && out)
    *out = tagPOINT{static_cast<vxlong>(uint32_t(at.x) << 4),
                    static_cast<vxlong>(uint32_t(at.y) << 4)};
  return code != 0;
}

unsigned char* cCoordTool::_copyMem_(unsigned char* dst, const unsigned char* src, unsigned n) {
  if (n <= 4) {
    for (unsigned i = 0; i < n; ++i) dst[i] = src[i];
  } else {
    std::memcpy(dst, src, n);
  }
  return dst;
}
