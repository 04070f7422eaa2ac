// cSimpleCrypt: the repeating-key XOR scrambler of map sections, cells,
// search tiles and record-array sections, and the setting that holds its
// starting table. A compatibility format, not security. Foundation layer.
#pragma once

#include "foundation/vx_types.h"

// The 32-byte table every new cSimpleCrypt starts from. It is held like a
// setting: the default is the program's fixed compatibility table, and
// start-up may install the value from the settings before any scrambled data
// is read or written (every writer and reader must use the same table).
// Null restores the default.
void vx_set_simple_crypt_table(const unsigned char* table32);
const unsigned char* vx_simple_crypt_table();

class cSimpleCrypt {
 public:
  static const unsigned kKeySize = 32;

  cSimpleCrypt();

  // key[i] ^= s[i mod n] for every key byte; nothing when n is 0.
  void setConstKey(const unsigned char* s, unsigned n);
  // key[i] ^= byte (i mod 4) of k, least significant first.
  void setUniqueKey(unsigned k);

  // buf[i] ^= key[i mod 32]. Each routine is its own inverse.
  void encrypt(unsigned char* buf, unsigned n) const;
  void decrypt(unsigned char* buf, unsigned n) const;
  void encryptEx(unsigned char* buf, unsigned n) const;
  void decryptEx(unsigned char* buf, unsigned n) const;
  // buf[i] ^= key[i mod 31]: the map format never uses the last key byte.
  void encryptExMap(unsigned char* buf, unsigned n) const;
  void decryptExMap(unsigned char* buf, unsigned n) const;
  // buf[i] ^= key[0]: the older search-tile format.
  void decryptBad7(unsigned char* buf, unsigned n) const;

 private:
  void xorCycle(unsigned char* buf, unsigned n, unsigned period) const;

  unsigned char m_key[kKeySize];
};
