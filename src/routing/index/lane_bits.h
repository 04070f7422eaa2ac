// vx_bool_array, one bit per lane for the searches and the jam stores:
// indices beyond the count are traced ("VIn") and change nothing. Routing.
#pragma once

#include <cstdint>

class vx_bool_array {
 public:
  // Bit counts from this on are refused: lane numbers fit in 24 bits.
  static constexpr uint32_t kMaxBits = 0xFFFFFF;

  vx_bool_array() = default;
  ~vx_bool_array();
  vx_bool_array(const vx_bool_array&) = delete;
  vx_bool_array& operator=(const vx_bool_array&) = delete;

  uint32_t size() const { return m_count; }
  // Inline: the searches ask one for every lane they settle.
  bool get_value(uint32_t i) const {
    if (i >= m_count) return outOfRange(), false;
    return (m_bits[i >> 3] >> (i & 7)) & 1;
  }
  void set_value(uint32_t i, bool value = true) {
    if (i >= m_count) return outOfRange();
    const uint8_t bit = uint8_t(1u << (i & 7));
    m_bits[i >> 3] = value ? uint8_t(m_bits[i >> 3] | bit) : uint8_t(m_bits[i >> 3] & ~bit);
  }
  void clear();
  // Clears every bit; keeps the array when it has room for n bits and frees
  // it for 0. Refused (traced, array unchanged) from kMaxBits on; false,
  // with the old array and its count, when more room cannot be had.
  bool resize(uint32_t n);

 private:
  void outOfRange() const;
  uint32_t m_count = 0;
  uint32_t m_bytes = 0;  // room
  uint8_t* m_bits = nullptr;
};
