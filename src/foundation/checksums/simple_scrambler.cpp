/*
 * Scrambles buffers by XOR with a repeating key, so encrypting and decrypting are the same
 * operation. Each object copies the current table as its key when built, and the key setters then
 * mix further bytes into it. Both sides must therefore use the same table, key inputs and cycle
 * length.
 */
#include "foundation/checksums/simple_scrambler.h"

#include <cstring>

namespace {

// Compatibility constant: the default starting table. Stored maps and
// sections are scrambled with it; changing it makes them unreadable.
const unsigned char kDefaultTable[cSimpleCrypt::kKeySize] = {
    0xA5, 0x4D, 0xCA, 0x18, 0x25, 0x30, 0xBB, 0x1D, 0x6D, 0x13, 0x2C, 0xDE, 0xD6, 0x23, 0x7B, 0x2E,
    0xD9, 0x1E, 0x3F, 0x72, 0x1F, 0xCB, 0x19, 0x71, 0x17, 0x44, 0x94, 0xD6, 0x49, 0x3C, 0x9D, 0x5C,
};

unsigned char g_table[cSimpleCrypt::kKeySize] = {};
bool g_table_set = false;

}  // namespace

void vx_set_simple_crypt_table(const unsigned char* table32) {
  // Null switches back to the default table. Objects already built keep the key they copied.
  g_table_set = table32 != nullptr;
  if (table32) std::memcpy(g_table, table32, sizeof g_table);
}

const unsigned char* vx_simple_crypt_table() { return g_table_set ? g_table : kDefaultTable; }

cSimpleCrypt::cSimpleCrypt() { std::memcpy(m_key, vx_simple_crypt_table(), kKeySize); }

void cSimpleCrypt::setConstKey(const unsigned char* s, unsigned n) {
  if (!s || n == 0) return;
  // Keys accumulate by XOR: the order of the setters does not matter, and setting the same key
  // twice cancels it.
  for (unsigned i = 0; i < kKeySize; ++i) m_key[i] ^= s[i % n];
}

void cSimpleCrypt::setUniqueKey(unsigned k) {
  // k = 0x11223344 mixes in 44 33 22 11, repeated along the key.
  for (unsigned i = 0; i < kKeySize; ++i) m_key[i] ^= static_cast<unsigned char>(k >> (8 * (i % 4)));
}

void cSimpleCrypt::xorCycle(unsigned char* buf, unsigned n, unsigned period) const {
  for (unsigned i = 0; i < n; ++i) buf[i] ^= m_key[i % period];
}

void cSimpleCrypt::encrypt(unsigned char* buf, unsigned n) const { xorCycle(buf, n, kKeySize); }
void cSimpleCrypt::decrypt(unsigned char* buf, unsigned n) const { xorCycle(buf, n, kKeySize); }
void cSimpleCrypt::encryptEx(unsigned char* buf, unsigned n) const { xorCycle(buf, n, kKeySize); }
void cSimpleCrypt::decryptEx(unsigned char* buf, unsigned n) const { xorCycle(buf, n, kKeySize); }
// The cycle is one byte shorter here, so the last key byte goes unused and the data does not match
// that of encrypt.
void cSimpleCrypt::encryptExMap(unsigned char* buf, unsigned n) const { xorCycle(buf, n, kKeySize - 1); }
void cSimpleCrypt::decryptExMap(unsigned char* buf, unsigned n) const { xorCycle(buf, n, kKeySize - 1); }
// A period of 1 XORs the whole buffer with the first key byte.
void cSimpleCrypt::decryptBad7(unsigned char* buf, unsigned n) const { xorCycle(buf, n, 1); }
