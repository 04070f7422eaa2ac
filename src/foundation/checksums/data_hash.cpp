/*
 * Computes a 128-bit hash over a list of memory blocks and derives seeds and a repeating XOR key
 * from it. The block array presents its pieces as one sequence that continues past its end with
 * filler bytes, and calc_md5 feeds that sequence to the compression step 64 bytes at a time. No
 * length is mixed in, and data that fills its last block exactly gets no padding block. Stored
 * data depends on each of these steps, so results must stay identical bit for bit.
 */
#include "foundation/checksums/data_hash.h"

#include <cstring>

#include "foundation/checksums/standard_crc32.h"

namespace {

// Compatibility constants: the additive round constants of the data hash.
// Their values are arbitrary but fixed; every stored hash and every seed of
// the user-data store depends on them, so they must never change.
const uint32_t kRoundConstants[64] = {
    0x79A69ECE, 0x44238F80, 0x989103BB, 0x4EDE95E5, 0x9B99B7A8, 0xC5748AF5, 0xEB8CB587, 0x973ED1AC,
    0x418D8C7F, 0xEE741531, 0x4F0655B1, 0x55E82144, 0x62E12740, 0x4BB001AC, 0x03BBFB55, 0xA69A0D47,
    0x2CC55790, 0x8F7ED61A, 0x009EF73D, 0x7D3BE9BC, 0xBCBFF218, 0xEAD32906, 0x751D6999, 0x8983A5CA,
    0x777FF88B, 0x2334FE9D, 0x088B7A63, 0x0E3AFC5F, 0xA14E6CE1, 0x3FB2D50D, 0xD22CD9A6, 0x743CFD53,
    0xC61F4E4B, 0x4B11DF68, 0x592A0AD9, 0xB9AA6064, 0x97BAF639, 0x61DE6B28, 0x59536A95, 0x26FAC2D4,
    0xBB5FE885, 0x44CC1663, 0xF8CF1C9D, 0x03D6CA69, 0x92E89CD1, 0xF8EDFFEA, 0xFFA7D9B7, 0x8A4F303D,
    0x492E3952, 0x5ED1DF23, 0xAB6D0B62, 0x344B827F, 0x05E8B995, 0x99330A58, 0x09E929F9, 0xB905A2A6,
    0xEAE06215, 0x508DF920, 0xE935586B, 0xD82490AA, 0x099E303D, 0x01C830CE, 0x5D1F9C51, 0x5A6855A5,
};

// Empty data runs no compression step, so its hash is these four words as they stand, beginning
// with the bytes 01 23 45 67.
const uint32_t kInitialState[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

// Compatibility rule: the byte k places past the end of the data, which pads
// the last block of the hash. Fixed for the same reason as the constants.
unsigned char filler_byte(vxulong k) { return static_cast<unsigned char>((k * 151u + 89u) ^ (k >> 8)); }

inline uint32_t rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

inline uint32_t load_le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void store_le32(uint32_t v, unsigned char* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

c_md5_hash hash_from_state(const uint32_t state[4]) {
  c_md5_hash h;
  for (int i = 0; i < 4; ++i) store_le32(state[i], h.bytes + 4 * i);
  return h;
}

// One row for each group of 16 steps; the four shifts of a row repeat within the group.
const int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

}  // namespace

c_md5_hash::c_md5_hash() { std::memset(bytes, 0, sizeof bytes); }

c_md5_hash::c_md5_hash(const unsigned char* src) { std::memcpy(bytes, src, sizeof bytes); }

bool c_md5_hash::operator==(const c_md5_hash& other) const {
  return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
}

// Keeps the pointer to the block list, so the list and its data must outlive this object. A null
// list counts as no blocks.
c_data_block_array::c_data_block_array(vxulong count, const c_data_block* blocks)
    : m_total(0), m_count(blocks ? count : 0), m_blocks(blocks) {
  uint64_t total = 0;
  for (vxulong i = 0; i < m_count; ++i) total += m_blocks[i].size;
  // Positions are 32-bit: bytes beyond 4 GiB of blocks cannot be addressed.
  m_total = total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<vxulong>(total);
}

unsigned char c_data_block_array::get(vxulong pos, unsigned char filler) const {
  for (vxulong i = 0; i < m_count; ++i) {
    // pos is relative to the current block. With sizes 3 and 5, position 4 becomes 1 in the second
    // block.
    if (pos < m_blocks[i].size) return m_blocks[i].data[pos];
    pos -= m_blocks[i].size;
  }
  return filler;
}

unsigned char c_data_block_array::get(vxulong pos) const {
  if (pos >= m_total) return filler_byte(pos - m_total);
  return get(pos, 0);
}

void c_data_block_array::get(vxulong first, vxulong n, void* out) const {
  unsigned char* dst = static_cast<unsigned char*>(out);
  vxulong pos = first;
  for (vxulong i = 0; i < m_count && n > 0; ++i) {
    vxulong size = m_blocks[i].size;
    // Also skips empty blocks, since pos is never below a size of 0.
    if (pos >= size) {
      pos -= size;
      continue;
    }
    vxulong take = size - pos < n ? size - pos : n;
    std::memcpy(dst, m_blocks[i].data + pos, take);
    dst += take;
    n -= take;
    // Only the first block touched is entered in the middle; later ones are read from their start.
    pos = 0;
  }
  // The position is 64-bit because a last block close to 4 GiB can run past the 32-bit range while
  // it is being filled.
  uint64_t at = uint64_t(first) + (dst - static_cast<unsigned char*>(out));
  for (; n > 0; --n, ++at) *dst++ = filler_byte(static_cast<vxulong>(at - m_total));
}

// An empty sequence has nothing to loop over: its filler, not a division by zero.
unsigned char c_data_block_array::get_loop(vxulong pos) const {
  // With a total of 5, position 12 reads byte 2.
  return m_total != 0 ? get(pos % m_total) : get(pos);
}

void vx_hash_compress(uint32_t state[4], const unsigned char block[64], const uint32_t constants[64]) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = load_le32(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    switch (i / 16) {
      case 0: f = (b & c) | (~b & d); g = i; break;
      // g picks the message word, and each group of 16 steps visits all 16 words in its own order:
      // step 17 uses (5 * 17 + 1) % 16 = 6, step 33 uses 104 % 16 = 8.
      case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
      case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
      default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
    }
    uint32_t next = b + rotl(a + f + constants[i] + m[g], kShifts[i / 16][i % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  // Adding the old state chains the blocks, so the order in which they are compressed matters.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

c_md5_hash c_data_block_array::calc_md5() const {
  uint32_t state[4] = {kInitialState[0], kInitialState[1], kInitialState[2], kInitialState[3]};
  // Rounds up in 64 bits so that the + 63 cannot wrap: 0 bytes give 0 blocks, 64 give 1 and 65
  // give 2.
  uint64_t blocks = (uint64_t(m_total) + 63) / 64;
  unsigned char block[64];
  for (uint64_t i = 0; i < blocks; ++i) {
    get(static_cast<vxulong>(i * 64), 64, block);
    vx_hash_compress(state, block, kRoundConstants);
  }
  return hash_from_state(state);
}

c_md5_hash PTQ2_MakeDataHash(const void* data, vxulong n) {
  c_data_block block{static_cast<const unsigned char*>(data), n};
  return c_data_block_array(1, &block).calc_md5();
}

vxulong PTQ2_MakeSeed(const void* data, unsigned char n) {
  return PTQ2_Crc32(PTQ2_MakeDataHash(data, n).bytes, 16);
}

void PTQ2_CryptData(vxulong seed, void* buf, vxulong n) {
  unsigned char seed_bytes[4];
  store_le32(seed, seed_bytes);
  unsigned char crc_bytes[4];
  // The seed goes through the CRC and then the hash, both times as little-endian bytes, so the
  // result does not depend on the host's byte order.
  store_le32(PTQ2_Crc32(seed_bytes, 4), crc_bytes);
  c_md5_hash h = PTQ2_MakeDataHash(crc_bytes, 4);
  unsigned char* p = static_cast<unsigned char*>(buf);
  // The key restarts every 16 bytes from the start of buf, so a buffer handled in pieces must be
  // split at multiples of 16.
  for (vxulong i = 0; i < n; ++i) p[i] ^= h.bytes[i % 16];
}
