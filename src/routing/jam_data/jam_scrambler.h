// The scrambler of jam-file bodies: three byte states (XOR, rotate and
// subtract) driven by the key, the length and the bytes already seen. The
// readers run it over a scrambled body to get the plain one back. Routing
// layer, jam files.
#pragma once

#include <cstdint>

// The stage operations, one state each.
struct c_jea_xor {
  static uint8_t apply(uint8_t c, uint8_t state) { return uint8_t(c ^ state); }
};
struct c_jea_rotate {
  static uint8_t apply(uint8_t c, uint8_t state) {
    const unsigned r = state & 7u;
    return r ? uint8_t((c >> r) | (c << (8 - r))) : c;
  }
};
struct c_jea_plus {
  static uint8_t apply(uint8_t c, uint8_t state) { return uint8_t(c - state); }
};

// Step of the substitute key byte when there is no key, and the additive
// constants of the subtract, rotate and XOR states. Compatibility constants
// shared with the producer of jam files (tools/jam_writer reads them from
// here); they protect nothing.
constexpr uint8_t kJamScrambleKeyStep = 0x3B;
constexpr uint8_t kJamScramblePlus = 0x5D;
constexpr uint8_t kJamScrambleRotate = 0x27;
constexpr uint8_t kJamScrambleXor = 0xA1;

template <class Xor, class Rotate, class Plus, uint8_t KeyStep, uint8_t PlusAdd, uint8_t RotateAdd, uint8_t XorAdd>
class c_jam_encrypter {
 public:
  // Transforms the buffer in place. The bytes are visited from the last one,
  // then from the first on; each state grows by the two bytes seen before
  // (as they were before their step), its constant and the key byte.
  static void encrypt(void* data, unsigned long size, const void* key, unsigned long keyLen) {
    if (!data || size == 0) return;
    auto* bytes = static_cast<uint8_t*>(data);
    const auto* k = static_cast<const uint8_t*>(key);
    if (!k) keyLen = 0;
    uint8_t keySum = 0;
    for (unsigned long i = 0; i < keyLen; ++i) keySum = uint8_t(keySum + k[i]);
    const uint32_t total = uint32_t(size + keyLen);
    const uint8_t lengthSum = uint8_t(total + (total >> 8) + (total >> 16) + (total >> 24));
    uint8_t x = uint8_t(keySum - lengthSum), r = uint8_t(lengthSum * keySum), s = uint8_t(keySum + lengthSum);
    uint8_t newer = keySum, older = lengthSum;
    unsigned long keyAt = keyLen / 2;
    uint8_t substitute = uint8_t(KeyStep * uint8_t(size - 1));
    for (unsigned long n = 0; n < size; ++n) {
      uint8_t& c = bytes[n == 0 ? size - 1 : n - 1];
      uint8_t keyByte;
      if (keyLen) {
        keyByte = k[keyAt];
        keyAt = keyAt + 1 == keyLen ? 0 : keyAt + 1;
      } else {
        keyByte = substitute;
        substitute = uint8_t(substitute - KeyStep);
      }
      const uint8_t seen = uint8_t(newer + older + keyByte);
      x = uint8_t(x + seen + XorAdd);
      r = uint8_t(r + seen + RotateAdd);
      s = uint8_t(s + seen + PlusAdd);
      const uint8_t before = c;
      c = Plus::apply(Rotate::apply(Xor::apply(c, x), r), s);
      older = newer;
      newer = before;
    }
  }
};

using c_jam_scrambler = c_jam_encrypter<c_jea_xor, c_jea_rotate, c_jea_plus, kJamScrambleKeyStep,
                                        kJamScramblePlus, kJamScrambleRotate, kJamScrambleXor>;
