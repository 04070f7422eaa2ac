// VxBitBuffer: the one-bit-per-pixel screen mask of the software 3-D
// layers (rows of whole bytes). Device layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"

class VxBitBuffer {
 public:
  VxBitBuffer() = default;

  // Bytes per row = width / 8 rounded up. The bytes are renewed (zeroed)
  // only when they do not fit the vector's capacity; a smaller or equal
  // size keeps the old bytes.
  void Resize(unsigned width, unsigned height);
  // Zeroes every byte and marks the buffer changed.
  void Clear();

  uint8_t* m_start = nullptr;
  uint8_t* m_end = nullptr;
  uint32_t m_word = 1;
  vx_vector<uint8_t> m_bytes;
  unsigned m_rowBytes = 0;
  unsigned m_width = 0;
  unsigned m_height = 0;
  int m_changed = 1;
};
