/*
 * Encrypts with a ChaCha20 key stream and authenticates with Poly1305. Sealing XORs the plain text
 * with the stream from block 1 on and then tags the cipher text; opening recomputes that tag first
 * and decrypts only on a match. Block 0 supplies the one-time Poly1305 key, so it must not encrypt
 * data under the same key and nonce. A nonce may serve only one message per key, since a repeat
 * gives the same stream and the same one-time key.
 */
#include "foundation/checksums/chacha20_poly1305.h"

#include <cstring>

namespace {

uint32_t load32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void store32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

void store64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}

// n must be 1 to 31, since a shift by 32 is undefined; the rounds pass 16, 12, 8 and 7.
uint32_t rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

void quarterRound(uint32_t* x, int a, int b, int c, int d) {
  x[a] += x[b]; x[d] = rotl(x[d] ^ x[a], 16);
  x[c] += x[d]; x[b] = rotl(x[b] ^ x[c], 12);
  x[a] += x[b]; x[d] = rotl(x[d] ^ x[a], 8);
  x[c] += x[d]; x[b] = rotl(x[b] ^ x[c], 7);
}

// Writes through a volatile pointer, because a plain memset on a buffer about to go out of scope
// may be optimised away.
void wipe(void* bytes, size_t size) {
  volatile uint8_t* p = static_cast<volatile uint8_t*>(bytes);
  while (size--) *p++ = 0;
}

// Poly1305 over 26-bit limbs: every product of two limbs fits in 64 bits.
class Poly1305 {
 public:
  explicit Poly1305(const uint8_t key[32]) {
    r[0] = load32(key + 0) & 0x3ffffff;
    // Each limb starts 26 bits after the one before: byte 3 shifted by 2 is bit 26, byte 6 shifted
    // by 4 is bit 52. The masks also clear the bits that Poly1305 requires to be zero in r.
    r[1] = (load32(key + 3) >> 2) & 0x3ffff03;
    r[2] = (load32(key + 6) >> 4) & 0x3ffc0ff;
    r[3] = (load32(key + 9) >> 6) & 0x3f03fff;
    r[4] = (load32(key + 12) >> 8) & 0x00fffff;
    for (int i = 0; i < 4; ++i) s[i] = load32(key + 16 + 4 * i);
  }
  ~Poly1305() {
    wipe(r, sizeof r);
    wipe(s, sizeof s);
    wipe(h, sizeof h);
  }

  // hibit is 2^128 in limb 4 for a full block, 0 for a final block that
  // already carries its own 1 byte.
  void Block(const uint8_t m[16], uint32_t hibit) {
    h[0] += load32(m + 0) & 0x3ffffff;
    h[1] += (load32(m + 3) >> 2) & 0x3ffffff;
    h[2] += (load32(m + 6) >> 4) & 0x3ffffff;
    h[3] += (load32(m + 9) >> 6) & 0x3ffffff;
    h[4] += (load32(m + 12) >> 8) | hibit;
    const uint64_t r0 = r[0], r1 = r[1], r2 = r[2], r3 = r[3], r4 = r[4];
    // Products of weight 2^130 and above wrap round multiplied by 5. For example h1 * r4 has
    // weight 2^(26+104) = 2^130, so it lands in d[0] as h1 * s4.
    const uint64_t s1 = r1 * 5, s2 = r2 * 5, s3 = r3 * 5, s4 = r4 * 5;
    const uint64_t h0 = h[0], h1 = h[1], h2 = h[2], h3 = h[3], h4 = h[4];
    uint64_t d[5] = {
        h0 * r0 + h1 * s4 + h2 * s3 + h3 * s2 + h4 * s1,
        h0 * r1 + h1 * r0 + h2 * s4 + h3 * s3 + h4 * s2,
        h0 * r2 + h1 * r1 + h2 * r0 + h3 * s4 + h4 * s3,
        h0 * r3 + h1 * r2 + h2 * r1 + h3 * r0 + h4 * s4,
        h0 * r4 + h1 * r3 + h2 * r2 + h3 * r1 + h4 * r0,
    };
    uint64_t carry = 0;
    for (int i = 0; i < 5; ++i) {
      d[i] += carry;
      carry = d[i] >> 26;
      h[i] = uint32_t(d[i]) & 0x3ffffff;
    }
    const uint64_t low = h[0] + carry * 5;  // 2^130 = 5 modulo p
    h[0] = uint32_t(low) & 0x3ffffff;
    // h[1] may end slightly above 26 bits; the next block has room for that, and Finish carries it
    // on.
    h[1] += uint32_t(low >> 26);
  }

  // Each chunk of 16 bytes as a full block, the last one zero-filled.
  void PaddedBlocks(const uint8_t* data, size_t n) {
    for (; n >= 16; data += 16, n -= 16) Block(data, 1u << 24);
    if (n == 0) return;
    uint8_t last[16] = {};
    std::memcpy(last, data, n);
    Block(last, 1u << 24);
    wipe(last, sizeof last);
  }

  void Finish(uint8_t tag[16]) {
    uint32_t carry = 0;
    // One pass is not enough: the carry folded from limb 4 into limb 0 can ripple upwards again.
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 1; i < 5; ++i) {
        h[i] += h[i - 1] >> 26;
        h[i - 1] &= 0x3ffffff;
      }
      carry = h[4] >> 26;
      h[4] &= 0x3ffffff;
      h[0] += carry * 5;
    }
    h[1] += h[0] >> 26;
    h[0] &= 0x3ffffff;
    // g = h - p; keep g when it does not go negative (h >= p).
    uint32_t g[5];
    // Adding 5 and dropping bit 130 is the same as subtracting p = 2^130 - 5. With h = p + 2 the
    // sum is 2^130 + 2, the carry is 1 and g = 2 is kept; with h = 3 the carry is 0 and h stays.
    carry = 5;
    for (int i = 0; i < 5; ++i) {
      g[i] = h[i] + carry;
      carry = g[i] >> 26;
      g[i] &= 0x3ffffff;
    }
    const uint32_t keepG = 0u - (carry & 1);  // carry out of 2^130 means h + 5 >= 2^130
    // Selects by mask instead of a branch, so the path taken does not depend on the secret h.
    for (int i = 0; i < 5; ++i) h[i] = (h[i] & ~keepG) | (g[i] & keepG);
    // Repacks five 26-bit limbs into four 32-bit words; bits from 128 up fall off, as the tag is
    // taken modulo 2^128.
    const uint32_t words[4] = {
        h[0] | h[1] << 26,
        h[1] >> 6 | h[2] << 20,
        h[2] >> 12 | h[3] << 14,
        h[3] >> 18 | h[4] << 8,
    };
    uint64_t sum = 0;
    for (int i = 0; i < 4; ++i) {
      sum = uint64_t(words[i]) + s[i] + (sum >> 32);
      store32(tag + 4 * i, uint32_t(sum));
    }
    wipe(g, sizeof g);
  }

 private:
  uint32_t r[5];
  uint32_t s[4];
  uint32_t h[5] = {};
};

void aeadTag(const uint8_t key[32], const uint8_t nonce[12], const uint8_t* aad, size_t aadLength,
             const uint8_t* cipher, size_t n, uint8_t tag[16]) {
  uint8_t oneTimeKey[64];
  VxChaCha20Block(key, 0, nonce, oneTimeKey);
  Poly1305 mac(oneTimeKey);
  wipe(oneTimeKey, sizeof oneTimeKey);
  mac.PaddedBlocks(aad, aadLength);
  mac.PaddedBlocks(cipher, n);
  // Zero filling hides where each part ends, so both byte lengths are authenticated as well.
  uint8_t lengths[16];
  store64(lengths, aadLength);
  store64(lengths + 8, n);
  mac.Block(lengths, 1u << 24);
  mac.Finish(tag);
}

}  // namespace

void VxChaCha20Block(const uint8_t key[32], uint32_t counter, const uint8_t nonce[12],
                     uint8_t out[64]) {
  uint32_t state[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
  for (int i = 0; i < 8; ++i) state[4 + i] = load32(key + 4 * i);
  state[12] = counter;
  for (int i = 0; i < 3; ++i) state[13 + i] = load32(nonce + 4 * i);
  uint32_t x[16];
  std::memcpy(x, state, sizeof x);
  for (int i = 0; i < 10; ++i) {
    quarterRound(x, 0, 4, 8, 12);
    quarterRound(x, 1, 5, 9, 13);
    quarterRound(x, 2, 6, 10, 14);
    quarterRound(x, 3, 7, 11, 15);
    quarterRound(x, 0, 5, 10, 15);
    quarterRound(x, 1, 6, 11, 12);
    quarterRound(x, 2, 7, 8, 13);
    quarterRound(x, 3, 4, 9, 14);
  }
  // Adding the input state back keeps the rounds from being run backwards from the output to the
  // key.
  for (int i = 0; i < 16; ++i) store32(out + 4 * i, x[i] + state[i]);
  wipe(x, sizeof x);
  wipe(state, sizeof state);
}

void VxChaCha20Xor(const uint8_t key[32], uint32_t counter, const uint8_t nonce[12],
                   const uint8_t* in, uint8_t* out, size_t n) {
  uint8_t stream[64];
  for (size_t done = 0; done < n; done += 64, ++counter) {
    VxChaCha20Block(key, counter, nonce, stream);
    // 100 bytes take 64 from one block and 36 from the next. The unused rest is dropped, so a
    // message processed in pieces must be split at multiples of 64.
    const size_t take = n - done < 64 ? n - done : 64;
    for (size_t i = 0; i < take; ++i) out[done + i] = in[done + i] ^ stream[i];
  }
  wipe(stream, sizeof stream);
}

void VxPoly1305(const uint8_t key[32], const uint8_t* message, size_t n, uint8_t tag[16]) {
  Poly1305 mac(key);
  for (; n >= 16; message += 16, n -= 16) mac.Block(message, 1u << 24);
  if (n > 0) {
    uint8_t last[16] = {};
    std::memcpy(last, message, n);
    // The 1 byte marks the true end, so a short message differs from the same one with zeros
    // appended. n is below 16 here, so the index is in range.
    last[n] = 1;
    mac.Block(last, 0);
  }
  mac.Finish(tag);
}

void VxAeadSeal(const uint8_t key[32], const uint8_t nonce[12], const uint8_t* aad, size_t aadLength,
                const uint8_t* plain, size_t n, uint8_t* cipher, uint8_t tag[16]) {
  VxChaCha20Xor(key, 1, nonce, plain, cipher, n);
  aeadTag(key, nonce, aad, aadLength, cipher, n, tag);
}

bool VxAeadOpen(const uint8_t key[32], const uint8_t nonce[12], const uint8_t* aad, size_t aadLength,
                const uint8_t* cipher, size_t n, const uint8_t tag[16], uint8_t* plain) {
  uint8_t expected[16];
  aeadTag(key, nonce, aad, aadLength, cipher, n, expected);
  uint8_t difference = 0;  // constant time: no early exit on the first wrong byte
  for (int i = 0; i < 16; ++i) difference |= uint8_t(expected[i] ^ tag[i]);
  if (difference != 0) {
    // When plain and cipher are the same buffer, this erases the cipher text too.
    if (n > 0) std::memset(plain, 0, n);
    return false;
  }
  VxChaCha20Xor(key, 1, nonce, cipher, plain, n);
  return true;
}
