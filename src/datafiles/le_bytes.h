// Little-endian field access for the catalog's stored forms (map records and
// the atlas header). Map data, private to the catalog.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/geometry/frame.h"

namespace vxle {

inline uint16_t get16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t get32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void put16(unsigned char* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline double getDouble(const unsigned char* p) {
  const uint64_t bits = uint64_t(get32(p)) | uint64_t(get32(p + 4)) << 32;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}
inline void putDouble(unsigned char* p, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  put32(p, uint32_t(bits));
  put32(p + 4, uint32_t(bits >> 32));
}
inline cFrame getFrame(const unsigned char* p) {
  return cFrame(int32_t(get32(p)), int32_t(get32(p + 4)), int32_t(get32(p + 8)), int32_t(get32(p + 12)));
}
inline void putFrame(unsigned char* p, const cFrame& f) {
  put32(p, uint32_t(f.x1));
  put32(p + 4, uint32_t(f.y1));
  put32(p + 8, uint32_t(f.x2));
  put32(p + 12, uint32_t(f.y2));
}

}  // namespace vxle
