// Test helper: 8-bit test text (paths, names) as the program's wide string.
#pragma once

#include <string>

#include "foundation/text/wide_string.h"

namespace vxtest {

inline VXString Wide(const std::string& text) {
  VXString wide;
  wide.Assign(text.c_str());
  return wide;
}

}  // namespace vxtest
