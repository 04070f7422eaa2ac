// The cipher, the authenticator and their combination against the published
// test vectors of the ChaCha20-Poly1305 standard (RFC 8439), and the refusal
// of a cipher text whose tag does not match.
#include "foundation/checksums/chacha20_poly1305.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Separators may stand between bytes but not inside one, and the digits must come in pairs because
// p moves on by two. Adjacent string literals join without a space, as in "c4" followed by "c7",
// and still split correctly.
std::vector<uint8_t> Hex(const char* text) {
  std::vector<uint8_t> out;
  for (const char* p = text; *p;) {
    if (*p == ' ' || *p == ':' || *p == '\n') {
      ++p;
      continue;
    }
    out.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
    p += 2;
  }
  return out;
}

// The terminating null is not part of the result, so lengths match the published messages.
std::vector<uint8_t> Bytes(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

// The cast wraps past 255. Counting(0x80, 32) gives 0x80 to 0x9f.
std::vector<uint8_t> Counting(uint8_t first, size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(first + i);
  return out;
}

const char* kSunscreen =
    "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
    "future, sunscreen would be it.";

TEST(ChaCha20, BlockFunctionVector) {
  const auto key = Counting(0, 32);
  const auto nonce = Hex("00 00 00 09 00 00 00 4a 00 00 00 00");
  uint8_t block[64];
  VxChaCha20Block(key.data(), 1, nonce.data(), block);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 64),
            Hex("10 f1 e7 e4 d1 3b 59 15 50 0f dd 1f a3 20 71 c4"
                "c7 d1 f4 c7 33 c0 68 03 04 22 aa 9a c3 d4 6c 4e"
                "d2 82 64 46 07 9f aa 09 14 c2 d7 05 d9 8b 02 a2"
                "b5 12 9c d1 de 16 4e b9 cb d0 83 e8 a2 50 3c 4e"));
}

TEST(ChaCha20, EncryptionVectorSpansBlocksAndEndsMidBlock) {
  const auto key = Counting(0, 32);
  const auto nonce = Hex("00 00 00 00 00 00 00 4a 00 00 00 00");
  auto text = Bytes(kSunscreen);
  // The expected bytes hold for exactly this text, so a typing slip stops the test here. 114 is 64
  // + 50: the second key stream block is used only in part.
  ASSERT_EQ(text.size(), 114u);
  // Input and output are the same buffer, so this also checks that encrypting in place works.
  VxChaCha20Xor(key.data(), 1, nonce.data(), text.data(), text.data(), text.size());
  EXPECT_EQ(text, Hex("6e 2e 35 9a 25 68 f9 80 41 ba 07 28 dd 0d 69 81"
                      "e9 7e 7a ec 1d 43 60 c2 0a 27 af cc fd 9f ae 0b"
                      "f9 1b 65 c5 52 47 33 ab 8f 59 3d ab cd 62 b3 57"
                      "16 39 d6 24 e6 51 52 ab 8f 53 0c 35 9f 08 61 d8"
                      "07 ca 0d bf 50 0d 6a 61 56 a3 8e 08 8a 22 b6 5e"
                      "52 bc 51 4d 16 cc f8 06 81 8c e9 1a b7 79 37 36"
                      "5a f9 0b bf 74 a3 5b e6 b4 0b 8e ed f2 78 5e 42"
                      "87 4d"));
}

TEST(Poly1305, MessageVectorWithAShortLastBlock) {
  const auto key = Hex("85:d6:be:78:57:55:6d:33:7f:44:52:fe:42:d5:06:a8"
                       "01:03:80:8a:fb:0d:b2:fd:4a:bf:f6:af:41:49:f5:1b");
  // The message has 34 bytes, two blocks of 16 and a last one of 2, which takes the path for a
  // short block.
  const auto message = Bytes("Cryptographic Forum Research Group");
  uint8_t tag[16];
  VxPoly1305(key.data(), message.data(), message.size(), tag);
  EXPECT_EQ(std::vector<uint8_t>(tag, tag + 16), Hex("a8:06:1d:c1:30:51:36:c6:c2:2b:8b:af:0c:01:27:a9"));
}

// The argument is one byte as two hex digits. Repeat("ff", 16) builds 32 digits and yields 16
// bytes.
std::vector<uint8_t> Repeat(const char* byte, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += byte;
  return Hex(text.c_str());
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The standard's vectors for the carries and the final reduction modulo
// 2^130 - 5 that ordinary messages rarely reach.
TEST(Poly1305, ReductionEdgeVectors) {
  const auto ff = Repeat("ff", 16);
  // The first 16 key bytes are the multiplier r, little-endian, and the last 16 the number s added
  // at the end. These keys have r = 2 or r = 1 with s = 0, so the tag shows the reduced sum
  // itself.
  const auto r2 = Join({Hex("02"), Repeat("00", 31)}), r1 = Join({Hex("01"), Repeat("00", 31)});
  struct Case {
    const char* name;
    std::vector<uint8_t> key, message, tag;
  };
  // A full block counts as its value plus 2^128. In "5" that is 2^129 - 1; doubled it is 2^130 -
  // 2, which reduces to 3. In "6" the addition of s overflows 128 bits and the carry is dropped,
  // leaving 3. In "9" the product is 2^130 - 6, one below the modulus, so it must not be reduced;
  // its low 128 bits start with fa.
  const Case cases[] = {
      {"5", r2, ff, Join({Hex("03"), Repeat("00", 15)})},
      {"6", Join({Hex("02"), Repeat("00", 15), ff}), Join({Hex("02"), Repeat("00", 15)}),
       Join({Hex("03"), Repeat("00", 15)})},
      {"7", r1, Join({ff, Hex("f0"), Repeat("ff", 15), Hex("11"), Repeat("00", 15)}),
       Join({Hex("05"), Repeat("00", 15)})},
      {"8", r1, Join({ff, Hex("fb"), Repeat("fe", 15), Repeat("01", 16)}), Repeat("00", 16)},
      {"9", r2, Join({Hex("fd"), Repeat("ff", 15)}), Join({Hex("fa"), Repeat("ff", 15)})},
  };
  for (const Case& c : cases) {
    uint8_t tag[16];
    VxPoly1305(c.key.data(), c.message.data(), c.message.size(), tag);
    EXPECT_EQ(std::vector<uint8_t>(tag, tag + 16), c.tag) << "vector " << c.name;
  }
}

// The fields are defaults of each object, so a test may alter its own copy without disturbing the
// others.
struct AeadVector {
  std::vector<uint8_t> key = Counting(0x80, 32);
  std::vector<uint8_t> nonce = Hex("07 00 00 00 40 41 42 43 44 45 46 47");
  std::vector<uint8_t> aad = Hex("50 51 52 53 c0 c1 c2 c3 c4 c5 c6 c7");
  std::vector<uint8_t> plain = Bytes(kSunscreen);
  std::vector<uint8_t> cipher = Hex(
      "d3 1a 8d 34 64 8e 60 db 7b 86 af bc 53 ef 7e c2"
      "a4 ad ed 51 29 6e 08 fe a9 e2 b5 a7 36 ee 62 d6"
      "3d be a4 5e 8c a9 67 12 82 fa fb 69 da 92 72 8b"
      "1a 71 de 0a 9e 06 0b 29 05 d6 a5 b6 7e cd 3b 36"
      "92 dd bd 7f 2d 77 8b 8c 98 03 ae e3 28 09 1b 58"
      "fa b3 24 e4 fa d6 75 94 55 85 80 8b 48 31 d7 bc"
      "3f f4 de f0 8e 4b 7a 9d e5 76 d2 65 86 ce c6 4b"
      "61 16");
  std::vector<uint8_t> tag = Hex("1a:e1:0b:59:4f:09:e2:6a:7e:90:2e:cb:d0:60:06:91");

  bool Open(std::vector<uint8_t>& out) const {
    // The output starts as 0xAA, so bytes that were cleared can be told from bytes that were never
    // written.
    out.assign(cipher.size(), 0xAA);
    return VxAeadOpen(key.data(), nonce.data(), aad.data(), aad.size(), cipher.data(), cipher.size(),
                      tag.data(), out.data());
  }
};

TEST(Aead, SealVector) {
  AeadVector v;
  // The cipher text is as long as the plain text; the tag goes to its own 16 bytes.
  std::vector<uint8_t> cipher(v.plain.size());
  uint8_t tag[16];
  VxAeadSeal(v.key.data(), v.nonce.data(), v.aad.data(), v.aad.size(), v.plain.data(), v.plain.size(),
             cipher.data(), tag);
  EXPECT_EQ(cipher, v.cipher);
  EXPECT_EQ(std::vector<uint8_t>(tag, tag + 16), v.tag);
}

TEST(Aead, OpenGivesThePlainTextBack) {
  AeadVector v;
  std::vector<uint8_t> plain;
  // A refused tag ends the test here, before the contents are compared.
  ASSERT_TRUE(v.Open(plain));
  EXPECT_EQ(plain, v.plain);
}

// Any changed bit of the tag, the cipher text, the associated data or the
// nonce is refused, and nothing of the plain text is handed out.
TEST(Aead, OpenRefusesAnyChangedInput) {
  struct Case {
    const char* what;
    // A pointer to member lets one loop damage a different field in each case. The index must lie
    // inside that field: 113 is the last of 114 cipher bytes, 31 the last of 32 key bytes.
    std::vector<uint8_t> AeadVector::*field;
    size_t index;
  };
  const Case cases[] = {
      {"tag first byte", &AeadVector::tag, 0},       {"tag last byte", &AeadVector::tag, 15},
      {"cipher first byte", &AeadVector::cipher, 0}, {"cipher last byte", &AeadVector::cipher, 113},
      {"aad", &AeadVector::aad, 5},                  {"nonce", &AeadVector::nonce, 11},
      {"key", &AeadVector::key, 31},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so exactly one bit differs from the valid vector.
    AeadVector v;
    (v.*c.field)[c.index] ^= 0x01;
    std::vector<uint8_t> plain;
    EXPECT_FALSE(v.Open(plain)) << c.what;
    // Zeros are expected, not the 0xAA fill: on refusal the output buffer has to be overwritten,
    // and leaving it alone would fail as well.
    EXPECT_EQ(plain, std::vector<uint8_t>(v.cipher.size(), 0)) << c.what;
  }
}

}  // namespace
