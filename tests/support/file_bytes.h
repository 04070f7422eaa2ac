// Whole-file byte helpers for tests that check exactly what landed on disk.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace vxtest {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The text as UTF-16 little-endian units, without a byte-order mark.
inline void WriteUtf16(const std::string& path, const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) bytes.append({char(unit & 0xFF), char(unit >> 8)});
  WriteBytes(path, bytes);
}

}  // namespace vxtest
