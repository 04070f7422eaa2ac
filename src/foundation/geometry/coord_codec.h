// cCoordTool: the packed contour (a 12-byte header, then delta-coded bytes)
// in which coverage outlines are stored, the tests that run on packed data
// point by point, and plain-array contour helpers (orientation, middle of a
// polyline, segment crossing). Foundation layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"

// floor(sqrt(v)), exact for every v.
uint64_t VxFloorSqrt(unsigned __int128 v);

// Packed layout (little-endian unless noted): u32 total size with the
// header, u32 B (bytes per absolute coordinate: 4 below shift 8, else 3),
// u16 point count, u16 shift, then the first point as B bytes of x >> shift
// and of y >> shift, then per further point a code for x and one for y:
//   |d| <= 62        one byte, d & 0x7F
//   63..8190         two bytes, high byte first: 0x8000 | (d & 0x3FFF)
//   8191 and beyond  0xC0, then the absolute shifted value in B bytes
// A point equal to the previous one after the shift is neither stored nor
// counted. Such contours are kept in files, so this layout is fixed.
class cCoordTool {
 public:
  static constexpr unsigned kHeaderSize = 12;

  explicit cCoordTool(unsigned shift = 0) { setParams(shift); }
  void setParams(unsigned shift);

  unsigned getCompressedSize(const tagPOINT* pts, unsigned short n) const;
  // out must hold getCompressedSize(pts, n) bytes.
  void compressData(const tagPOINT* pts, unsigned short n, unsigned char* out);
  // 0 for data whose header or codes do not fit size; with out null only
  // the count is returned.
  unsigned decompressCoords(const unsigned char* data, unsigned size, tagPOINT* out);

  // Point-by-point reading; the first call checks the header against size
  // and remembers where the data ends, so no later call reads past it.
  int getFirstComprPoint(unsigned char** cursor, unsigned size, tagPOINT* p);
  int getNextComprPoint(unsigned char** cursor, tagPOINT* p);

  // Point in the packed polygon, with CheckPointInPolygon's results; 0 for
  // invalid data.
  int isInsideContur(const tagPOINT* p, unsigned size, unsigned char* data);
  // Whether the packed outline (no closing edge) meets the closed frame.
  int isIntersectContur(cFrame* f, unsigned size, unsigned char* data);
  // Whether a stored vertex lies strictly inside the frame.
  int hasInsidePnt(cFrame* f, unsigned size, unsigned char* data);

  static int isInsideContur(const tagPOINT* p, tagPOINT* pts, unsigned n);
  // 1 when the ring turns clockwise with y pointing up.
  static int isClockwise(unsigned n, tagPOINT* pts);
  // The point halfway along the polyline and the index of its segment;
  // 0xFFFFFFFF for fewer than two points. segLen and total in whole units.
  static unsigned getCenterPoint(unsigned n, const tagPOINT* pts, tagPOINT* out,
                                 unsigned* segLen, unsigned* total);
  // The vertex that starts the middle segment, written only when that
  // segment is shorter than half the polyline; the two counters are unused.
  static unsigned getTextPoint(unsigned n, const tagPOINT* pts, tagPOINT* out, unsigned*,
                               unsigned*);
  // True for any contact of a1->a2 with b1->b2; out gets the contact point
  // except for collinear overlaps.
  static bool intersect(const tagPOINT* a1, const tagPOINT* a2, const tagPOINT* b1,
                        const tagPOINT* b2, tagPOINT* out);
  // The same on coordinates divided by 16, the point scaled back.
  static bool intersectNormGeo(const tagPOINT* a1, const tagPOINT* a2, const tagPOINT* b1,
                               const tagPOINT* b2, tagPOINT* out);
  static unsigned char* _copyMem_(unsigned char* dst, const unsigned char* src, unsigned n);

  vxlong x = 0;
  vxlong y = 0;
  vxulong totalSize = 0;
  vxulong coordBytes = 4;
  uint16_t count = 0;
  uint16_t shift = 0;

 private:
  vxlong shifted(vxlong v) const;
  vxlong unshifted(vxlong v) const;
  unsigned codeSize(int64_t d) const;
  unsigned char* putCode(unsigned char* out, int64_t d, vxlong absolute) const;
  bool readHeader(const unsigned char* data, unsigned size);
  bool readAbsolute(const unsigned char** at, vxlong* v) const;
  bool readCode(const unsigned char** at, vxlong* v) const;
  bool validate(const unsigned char* data, unsigned size);

  // End of the contour being read; not part of the stored header.
  const unsigned char* end_ = nullptr;
};
