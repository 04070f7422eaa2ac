// Little-endian words at byte addresses, as the message exchange's
// envelopes hold them whatever the machine's order or alignment. Online
// services.
#pragma once

#include <cstdint>

inline void VxMsPutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline uint32_t VxMsGetU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void VxMsPutU64(unsigned char* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline uint64_t VxMsGetU64(const unsigned char* p) { return VxMsGetU32(p) | uint64_t(VxMsGetU32(p + 4)) << 32; }
