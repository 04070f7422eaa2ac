/*
 * Turns raw 32-bit points into the delta code and back. PackedSize and Pack walk the points alike,
 * so the first gives the exact room the second fills without checking; Unpack and UnpackFrame
 * share one decoding loop and differ only in what they do with each point. Decoding needs the
 * shift and origin used for packing.
 */
#include "mapdata/cells/point_code.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A coordinate as the code stores it: in steps of 2^shift relative to the
// origin, never below 0.
int32_t stored(const unsigned char* p, uint32_t shift, int32_t origin) {
  const int32_t v = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
  // With shift 2 and origin 50, 1003 is stored as 250 - 50 = 200 and decodes to (200 + 50) << 2 =
  // 1000: the low bits are lost.
  const int64_t c = int64_t(v >> shift) - origin;
  return c < 0 ? 0 : int32_t(c & 0xFFFFFF);
}

unsigned codeSize(int32_t delta) {
  const int32_t d = std::abs(delta);
  return d < 63 ? 1 : (d <= 8190 ? 2 : 4);
}

unsigned char* putCode(unsigned char* out, int32_t prev, int32_t c) {
  const int32_t d = c - prev;
  switch (codeSize(d)) {
    // Seven bits with sign, top bit clear: -5 becomes 0x7B.
    case 1:
      *out++ = uint8_t(d & 0x7F);
      break;
    // The first byte stays within 0x80..0xBF, so it is never taken for the 0xC0 that opens a
    // four-byte code. A delta of -100 becomes 0xBF 0x9C.
    case 2:
      *out++ = uint8_t(0x80 | ((d >> 8) & 0x3F));
      *out++ = uint8_t(d & 0xFF);
      break;
    default:
      *out++ = 0xC0;
      // The value itself is written here, not the difference.
      for (unsigned k = 0; k < 3; ++k) *out++ = uint8_t(c >> (8 * k));
  }
  return out;
}

}  // namespace

namespace VxPointCode {

uint32_t PackedSize(const unsigned char* raw, uint32_t count, uint32_t shift, int32_t ox, int32_t oy) {
  if (!count) return 0;
  uint32_t bytes = 6;
  // Differences are taken between stored values, not raw ones, so rounding does not add up along
  // the edge.
  int32_t px = stored(raw, shift, ox), py = stored(raw + 4, shift, oy);
  for (uint32_t i = 1; i < count; ++i) {
    const int32_t x = stored(raw + 8 * i, shift, ox), y = stored(raw + 8 * i + 4, shift, oy);
    bytes += codeSize(x - px) + codeSize(y - py);
    px = x;
    py = y;
  }
  return bytes;
}

void Pack(const unsigned char* raw, uint32_t count, uint32_t shift, int32_t ox, int32_t oy, unsigned char* out) {
  if (!count) return;
  int32_t px = stored(raw, shift, ox), py = stored(raw + 4, shift, oy);
  for (unsigned k = 0; k < 3; ++k) *out++ = uint8_t(px >> (8 * k));
  for (unsigned k = 0; k < 3; ++k) *out++ = uint8_t(py >> (8 * k));
  for (uint32_t i = 1; i < count; ++i) {
    const int32_t x = stored(raw + 8 * i, shift, ox), y = stored(raw + 8 * i + 4, shift, oy);
    out = putCode(out, px, x);
    out = putCode(out, py, y);
    px = x;
    py = y;
  }
}

namespace {

// The decoding loop of Unpack, handing each point to put.
template <class Put>
bool decodePoints(const unsigned char* p, const unsigned char* end, uint32_t count, uint32_t shift, int32_t ox,
                  int32_t oy, Put put) {
  // No points take no bytes, as in Pack, so even an empty range succeeds.
  if (!count) return true;
  if (end - p < 6) return false;
  int32_t x = Stored24(p), y = Stored24(p + 3);
  p += 6;
  // Unsigned arithmetic: hostile deltas may wrap, never overflow.
  const auto unit = [&](int32_t a, int32_t b) {
    return tagPOINT{int32_t((uint32_t(a) + uint32_t(ox)) << shift), int32_t((uint32_t(b) + uint32_t(oy)) << shift)};
  };
  put(0, unit(x, y));
  return VxPointCode::DecodeDeltas(p, end, count - 1, x, y,
                                   [&](uint32_t i, int32_t cx, int32_t cy) { put(i + 1, unit(cx, cy)); });
}

}  // namespace

bool Unpack(const unsigned char* p, const unsigned char* end, uint32_t count, uint32_t shift, int32_t ox,
            int32_t oy, tagPOINT* out) {
  // On false, out already holds the points decoded before the bytes ended.
  return decodePoints(p, end, count, shift, ox, oy, [out](uint32_t i, const tagPOINT& q) { out[i] = q; });
}

// The frame is only ever widened, so the caller sets it first, to kEmptyFrame for the points' own
// frame; a failure leaves it partly widened.
bool UnpackFrame(const unsigned char* p, const unsigned char* end, uint32_t count, uint32_t shift, int32_t ox,
                 int32_t oy, cFrame* frame) {
  return decodePoints(p, end, count, shift, ox, oy, [frame](uint32_t, const tagPOINT& q) {
    frame->x1 = std::min(frame->x1, q.x);
    frame->y1 = std::min(frame->y1, q.y);
    frame->x2 = std::max(frame->x2, q.x);
    frame->y2 = std::max(frame->y2, q.y);
  });
}

}  // namespace VxPointCode
