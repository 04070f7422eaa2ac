/*
 * Owns the bytes behind a bit array; resize() only grows the room, or frees it for 0, while the
 * count follows each accepted size.
 */
#include "routing/index/lane_bits.h"

#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_manager.h"

vx_bool_array::~vx_bool_array() { chkFree(0, m_bits, __FILE__, __LINE__); }

void vx_bool_array::outOfRange() const { trace("VIn"); }

void vx_bool_array::clear() {
  if (m_bits) std::memset(m_bits, 0, m_bytes);
}

bool vx_bool_array::resize(uint32_t n) {
  if (n >= kMaxBits) {
    trace("VIn");
    return false;
  }
  if (n == 0) {
    chkFree(0, m_bits, __FILE__, __LINE__);
    m_bits = nullptr;
    m_count = m_bytes = 0;
    return true;
  }
  // Rounds up to whole bytes: 9 bits take 2.
  const uint32_t bytes = (n + 7) / 8;
  if (bytes > m_bytes) {
    uint8_t* bits = static_cast<uint8_t*>(chkMalloc(0, bytes, __FILE__, __LINE__));
    if (!bits) {
      clear();
      return false;
    }
    chkFree(0, m_bits, __FILE__, __LINE__);
    m_bits = bits;
    m_bytes = bytes;
  }
  // The room in m_bytes stays as it was when n shrinks.
  m_count = n;
  clear();
  return true;
}
