// Test helper: the lines a Python reference writes, read back: UTF-8 text
// as the program's wide string (basic plane only) and the numbers after a
// line's first word.
#pragma once

#include <string>
#include <vector>

#include "foundation/text/wide_string.h"

namespace vxtest {

inline VXString FromUtf8(const std::string& s) {
  VXString out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : 2;
    char32_t code = extra == 0 ? c : extra == 1 ? (c & 0x1F) : (c & 0x0F);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(static_cast<vxchar>(code));
    i += 1 + extra;
  }
  return out;
}

inline std::vector<int> Numbers(const std::string& line) {
  std::vector<int> out;
  size_t at = line.find(' ');
  while (at != std::string::npos && at + 1 < line.size()) {
    const size_t next = line.find(' ', at + 1);
    out.push_back(std::stoi(line.substr(at + 1, next - at - 1)));
    at = next;
  }
  return out;
}

}  // namespace vxtest
