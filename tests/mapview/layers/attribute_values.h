// Object attributes as the cells hand them to the map-view layers, for
// tests that give a drawer an attribute list of their own.
#pragma once

#include <cstdint>

#include "resources/object_attribute.h"

namespace vxtest {

inline VX_ATTRIBUTE IntAttribute(uint16_t code, int64_t value) {
  VX_ATTRIBUTE a{};
  a.code = code;
  a.value.type = VX_ATTR_INT;
  a.value.v.l = value;
  return a;
}

// A text attribute: zero-terminated, or counted (the first unit its length).
inline VX_ATTRIBUTE TextAttribute(uint16_t code, const vxchar* text, vxulong type = VX_ATTR_TEXT) {
  VX_ATTRIBUTE a{};
  a.code = code;
  a.value.type = type;
  a.value.v.s = const_cast<vxchar*>(text);
  return a;
}

}  // namespace vxtest
