// cCrc32: the program's own bitwise checksum of record arrays, sections and
// document images (constant 0xEDB88321, least significant bit first, no
// inversion). It is not the standard CRC-32. Foundation layer.
#pragma once

#include <cstddef>

#include "foundation/vx_types.h"

class cCrc32 {
 public:
  explicit cCrc32(vxulong start = 0) : m_crc(start) {}
  // Runs the register over n bytes; returns the new value.
  vxulong add(const void* data, size_t n);
  vxulong get() const { return m_crc; }

  vxulong m_crc;
};
