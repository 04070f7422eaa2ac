// The text of an object attribute as the map layer's drawers read it: a
// zero-terminated text as it is, a counted text (first unit its length,
// not terminated in the cell's buffer) copied and terminated. Map view layer.
#pragma once

#include <cstring>

#include "foundation/text/wide_runtime.h"
#include "resources/object_attribute.h"

class VxAttrText {
 public:
  // False when the value holds no text.
  bool Read(const VX_VARIANT& v) {
    if (v.type == VX_ATTR_TEXT && v.v.s) {
      begin = v.v.s;
      end = begin + vxwcslen(begin);
      return true;
    }
    if (v.type != VX_ATTR_COUNTED || !v.v.s) return false;
    const size_t n = v.v.s[0] < kUnits ? v.v.s[0] : kUnits - 1;
    std::memcpy(m_copy, v.v.s + 1, n * sizeof(vxchar));
    m_copy[n] = 0;
    begin = m_copy;
    end = m_copy + n;
    return true;
  }
  size_t Length() const { return size_t(end - begin); }

  const vxchar* begin = nullptr;
  const vxchar* end = nullptr;  // at the terminator

 private:
  // Counted texts come from the cells' 8-bit pools, whose lengths are one
  // byte; a longer count is cut, never read past.
  static constexpr size_t kUnits = 256;
  vxchar m_copy[kUnits];
};

// An attribute's value as an integer; reals (and raw floats) truncated.
inline int VxAttrInt(const VX_VARIANT& v) {
  if (v.type == VX_ATTR_REAL) return int(v.v.d);
  if (v.type == VX_ATTR_RAW4) {
    float f;
    const uint32_t bits = uint32_t(v.v.l);
    std::memcpy(&f, &bits, sizeof f);
    return int(f);
  }
  return int(v.v.l);
}
