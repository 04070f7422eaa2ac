// The delta coordinate code of packed edge points: a first point as two
// 3-byte values relative to the cell origin, then per point an x and a y
// code of 1, 2 or 4 bytes. Shared by the classic and block cells. Map data.
#pragma once

#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"

namespace VxPointCode {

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
  if (b == 0xC0) {
    *c = int32_t((uint32_t(*c) & 0xFF000000u) | p[1] | uint32_t(p[2]) << 8 | uint32_t(p[3]) << 16);
    return 4;
  }
  if (b & 0x80) {
    int32_t d = int32_t((b << 8 | p[1]) & 0x3FFF);
    if (d & 0x2000) d -= 0x4000;
    *c = int32_t(uint32_t(*c) + uint32_t(d));
    return 2;
  }
  int32_t d = int32_t(b & 0x7F);
  if (d & 0x40) d -= 0x80;
  *c = int32_t(uint32_t(*c) + uint32_t(d));
  return 1;
}

// One coordinate code: decodes into *c and returns the bytes used (0 when
// they run past end).
inline unsigned DecodeOne(const unsigned char* p, const unsigned char* end, int32_t* c) {
  if (p >= end) return 0;
  const unsigned need = p[0] == 0xC0 ? 4 : (p[0] & 0x80 ? 2 : 1);
  return end - p < int64_t(need) ? 0 : DecodeOneInside(p, c);
}

// Decodes count points of x and y codes from [p, end) onto the running
// stored values x, y (p moves on), handing each point to put(i, x, y), i
// from 0; false when the bytes end first. Inline: the loop of every edge's
// points.
template <class Put>
inline bool DecodeDeltas(const unsigned char*& p, const unsigned char* end, uint32_t count, int32_t& x,
                         int32_t& y, Put put) {
  for (uint32_t i = 0; i < count; ++i) {
    // Both codes of a point take at most 8 bytes: while that many are left
    // no bound needs checking.
    if (end - p >= 8) {
      p += DecodeOneInside(p, &x);
      p += DecodeOneInside(p, &y);
    } else {
      unsigned n = DecodeOne(p, end, &x);
      if (!n) return false;
      p += n;
      n = DecodeOne(p, end, &y);
      if (!n) return false;
      p += n;
    }
    put(i, x, y);
  }
  return true;
}

}  // namespace VxPointCode
