// Bounded little-endian reads over a cell's bytes: every read checks the
// bytes left, and a failed read leaves the cursor failed for good, so a
// parser tests once per section instead of once per field. Map data.
#pragma once

#include <cstdint>
#include <cstring>

class CellBytes {
 public:
  CellBytes(const unsigned char* data, uint64_t size) : m_data(data), m_size(size) {}

  bool ok() const { return m_ok; }
  bool fail() { return m_ok = false; }
  uint64_t pos() const { return m_pos; }
  uint64_t left() const { return m_ok ? m_size - m_pos : 0; }
  const unsigned char* here() const { return m_data + m_pos; }

  // The next n bytes (null, and failed, when fewer are left).
  const unsigned char* take(uint64_t n) {
    if (!m_ok || n > m_size - m_pos) {
      m_ok = false;
      return nullptr;
    }
    const unsigned char* p = m_data + m_pos;
    m_pos += n;
    return p;
  }
  bool skip(uint64_t n) { return take(n) != nullptr; }
  uint32_t u8() { return uint(1); }
  uint32_t u16() { return uint(2); }
  uint32_t u24() { return uint(3); }
  uint32_t u32() { return uint(4); }
  double f64() {
    const unsigned char* p = take(8);
    double d = 0;
    if (p) std::memcpy(&d, p, 8);
    return d;
  }

  static uint32_t get(const unsigned char* p, unsigned n) {
    uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i) v |= uint32_t(p[i]) << (8 * i);
    return v;
  }

 private:
  uint32_t uint(unsigned n) {
    const unsigned char* p = take(n);
    return p ? get(p, n) : 0;
  }

  const unsigned char* m_data;
  uint64_t m_size;
  uint64_t m_pos = 0;
  bool m_ok = true;
};
