// How the archive fuzz targets turn an input into the bytes of a file: the
// input XOR-ed into a good file from an offset its first two bytes pick,
// the result cut short when its third byte is odd; an input whose fourth
// byte is 'R' is taken whole instead. Fuzz support.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::string DamagedCopy(std::string good, const uint8_t* data, size_t size) {
  if (size < 4) return good;
  if (data[3] == 'R') return std::string(reinterpret_cast<const char*>(data + 4), size - 4);
  size_t at = (data[0] | (data[1] << 8)) % good.size();
  for (size_t i = 4; i < size; ++i) good[(at + i - 4) % good.size()] ^= static_cast<char>(data[i]);
  if (data[2] & 1) good.resize((data[2] >> 1) * good.size() / 128);
  return good;
}
