// Exact, case-sensitive comparison of element and attribute names, which
// every lookup of the resources layer uses. Resources layer.
#pragma once

#include <string>

#include "foundation/vx_types.h"

inline bool VxSameName(const vxchar* a, const vxchar* b) {
  return a && b && std::char_traits<char16_t>::compare(a, b, std::char_traits<char16_t>::length(b) + 1) == 0;
}
