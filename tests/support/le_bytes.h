// Test support: little-endian fields appended to a byte vector, for the
// hand-made blocks and records the readers of outside bytes are fed.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace vxtest {

typedef std::vector<unsigned char> Bytes;

inline void PutU32(Bytes &b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline void PutDouble(Bytes &b, double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  for (int i = 0; i < 8; ++i)
    b.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

} // namespace vxtest
