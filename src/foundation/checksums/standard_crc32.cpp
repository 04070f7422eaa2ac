#include "foundation/checksums/standard_crc32.h"

#include <cstdint>

namespace {

// Sixteen lookup tables so the main loop folds sixteen bytes per step. They
// are computed by the compiler and live in read-only data: nothing is shared
// that can change and there is no initialisation order to care about.
struct CrcTables {
  uint32_t t[16][256];
};

constexpr CrcTables make_tables() {
  CrcTables tables{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables.t[0][i] = c;
  }
  for (int s = 1; s < 16; ++s)
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t prev = tables.t[s - 1][i];
      tables.t[s][i] = (prev >> 8) ^ tables.t[0][prev & 0xFF];
    }
  return tables;
}

constexpr CrcTables kTables = make_tables();

inline uint32_t load_le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Table s holds the effect of a byte followed by s zero bytes.
inline uint32_t fold_word(uint32_t w, int s) {
  const auto& t = kTables.t;
  return t[s + 3][w & 0xFF] ^ t[s + 2][(w >> 8) & 0xFF] ^ t[s + 1][(w >> 16) & 0xFF] ^ t[s][w >> 24];
}

}  // namespace

vxulong PTQ2_Crc32(const void* data, vxulong n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t c = 0xFFFFFFFFu;
  for (; n >= 16; n -= 16, p += 16) {
    c = fold_word(load_le32(p) ^ c, 12) ^ fold_word(load_le32(p + 4), 8) ^
        fold_word(load_le32(p + 8), 4) ^ fold_word(load_le32(p + 12), 0);
  }
  for (; n > 0; --n, ++p) c = kTables.t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return ~c;
}
