// The checksum register. Stored checksums depend on the constant 0xEDB88321
// (one bit off the standard polynomial) and on the absence of inversion:
// neither may be "corrected".
#include "foundation/checksums/section_crc.h"

#include <cstdint>

namespace {

const vxulong kPoly = 0xEDB88321u;

// The register is linear in its input, so eight bits at a time can be taken
// from tables and eight bytes at a time from eight tables (slicing by 8);
// the values are those of the bit-by-bit register.
struct Tables {
  vxulong t[8][256];
  Tables() {
    for (unsigned i = 0; i < 256; ++i) {
      vxulong reg = i;
      for (int bit = 0; bit < 8; ++bit) reg = (reg & 1) ? (reg >> 1) ^ kPoly : reg >> 1;
      t[0][i] = reg;
    }
    for (unsigned i = 0; i < 256; ++i)
      for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  }
};

const Tables& tables() {
  static const Tables made;
  return made;
}

}  // namespace

vxulong cCrc32::add(const void* data, size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  const Tables& tb = tables();
  vxulong reg = m_crc;
  for (; n >= 8; n -= 8, p += 8) {
    const vxulong lo = reg ^ (p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<vxulong>(p[3]) << 24));
    const vxulong hi = p[4] | (p[5] << 8) | (p[6] << 16) | (static_cast<vxulong>(p[7]) << 24);
    reg = tb.t[7][lo & 0xFF] ^ tb.t[6][(lo >> 8) & 0xFF] ^ tb.t[5][(lo >> 16) & 0xFF] ^ tb.t[4][lo >> 24] ^
          tb.t[3][hi & 0xFF] ^ tb.t[2][(hi >> 8) & 0xFF] ^ tb.t[1][(hi >> 16) & 0xFF] ^ tb.t[0][hi >> 24];
  }
  for (; n > 0; --n, ++p) reg = (reg >> 8) ^ tb.t[0][(reg ^ *p) & 0xFF];
  m_crc = reg;
  return reg;
}
