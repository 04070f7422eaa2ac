// The 3-D layers' screen mask.
#include "device/record/bit_buffer.h"

#include <algorithm>

void VxBitBuffer::Resize(unsigned width, unsigned height) {
  m_rowBytes = (width + 7) / 8;
  m_width = width;
  m_height = height;
  const size_t need = size_t(m_rowBytes) * height;
  if (m_bytes.capacity() >= need) return;
  // Emptying first makes resize write zeros to every byte, not just the added ones; the storage
  // also moves, so both pointers are taken again.
  m_bytes.clear();
  m_bytes.resize(need, 0);
  m_start = m_bytes.data();
  m_end = m_start + m_bytes.size();
}

void VxBitBuffer::Clear() {
  std::fill(m_bytes.begin(), m_bytes.end(), uint8_t{0});
  m_changed = 1;
}
