// The program's 128-bit data hash over a list of memory blocks, and the seed
// and keystream scrambler built on it (the user-data store keeps its bytes
// from being read as plain data with them). Compatibility routines, not
// security. Foundation layer; reentrant.
#pragma once

#include <cstdint>

#include "foundation/vx_types.h"

// One read-only block of bytes; the array below does not own it.
struct c_data_block {
  const unsigned char* data;
  vxulong size;
};

// The 16 bytes of a data hash: the four state words in order, little-endian.
struct c_md5_hash {
  unsigned char bytes[16];
  c_md5_hash();
  explicit c_md5_hash(const unsigned char* src);
  bool operator==(const c_md5_hash& other) const;
};

// Several blocks read as one logical byte sequence, without copying.
class c_data_block_array {
 public:
  c_data_block_array(vxulong count, const c_data_block* blocks);

  vxulong total_size() const { return m_total; }
  // The byte at pos; filler at or past the end.
  unsigned char get(vxulong pos, unsigned char filler) const;
  // The byte at pos; past the end, the hash's own filler sequence.
  unsigned char get(vxulong pos) const;
  // n bytes from first into out, as by get(pos).
  void get(vxulong first, vxulong n, void* out) const;
  // get(pos mod total size); get(pos) when the total size is 0.
  unsigned char get_loop(vxulong pos) const;
  c_md5_hash calc_md5() const;

 private:
  vxulong m_total;
  vxulong m_count;
  const c_data_block* m_blocks;
};

// One compression step of the hash: MD5's round structure with the given
// table of sixty-four additive constants. The hash passes its own table;
// the parameter lets the round structure be checked against MD5 itself.
void vx_hash_compress(uint32_t state[4], const unsigned char block[64], const uint32_t constants[64]);

c_md5_hash PTQ2_MakeDataHash(const void* data, vxulong n);
// A 32-bit seed derived from up to 255 bytes.
vxulong PTQ2_MakeSeed(const void* data, unsigned char n);
// XORs buf with the keystream of seed; applying it twice restores the data.
void PTQ2_CryptData(vxulong seed, void* buf, vxulong n);
