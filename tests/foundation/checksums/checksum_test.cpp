/*
 * Checks the checksums, the data hash and the XOR scramblers built on them, each against an
 * independent answer: zlib, published digests, a bit-by-bit register or a key stream rebuilt by
 * hand. The parts build on one another: the hash reads its input through the block array, and the
 * seeded scrambler derives its key stream from a CRC and a hash, so an error lower down also shows
 * higher up. The simple scrambler takes its starting key from a table shared by the whole program,
 * which tests replace and must put back.
 */
#include <zlib.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/checksums/data_hash.h"
#include "foundation/checksums/section_crc.h"
#include "foundation/checksums/simple_scrambler.h"
#include "foundation/checksums/standard_crc32.h"

namespace {

std::vector<unsigned char> random_bytes(size_t n, unsigned seed) {
  // A fixed seed gives the same bytes in each run, so a failure can be repeated.
  std::mt19937 gen(seed);
  std::vector<unsigned char> v(n);
  for (auto& b : v) b = static_cast<unsigned char>(gen());
  return v;
}

TEST(StandardCrc32, CheckValueAndEmpty) {
  EXPECT_EQ(PTQ2_Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(PTQ2_Crc32("", 0), 0u);
}

TEST(StandardCrc32, EqualsZlibForEveryLengthUpTo4096) {
  // The three spare bytes make room for the start offset len % 4. Length 4095 starts at 3 and ends
  // at 4098.
  std::vector<unsigned char> data = random_bytes(4096 + 3, 42);
  for (size_t len = 0; len <= 4096; ++len) {
    // Start at an odd offset too, so unaligned input is covered.
    const unsigned char* p = data.data() + (len % 4);
    uLong expected = crc32(crc32(0L, Z_NULL, 0), p, static_cast<uInt>(len));
    ASSERT_EQ(PTQ2_Crc32(p, static_cast<vxulong>(len)), expected) << "length " << len;
  }
}

// The hash's round structure is MD5's: with MD5's own constants and padding
// the compression step must reproduce the published MD5 digests.
std::vector<unsigned char> md5_reference(const std::string& msg) {
  // MD5's constants are the whole part of |sin(i + 1)| * 2^32 with i + 1 in radians; the
  // compression step takes the table as an argument, so they can be passed in.
  uint32_t k[64];
  for (int i = 0; i < 64; ++i) k[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
  std::vector<unsigned char> padded(msg.begin(), msg.end());
  // One 0x80 byte, then zeros up to 56 modulo 64, leave 8 bytes for the length in bits. The
  // 80-digit message grows to 81, then 120, then 128 bytes, two blocks.
  padded.push_back(0x80);
  while (padded.size() % 64 != 56) padded.push_back(0);
  uint64_t bits = uint64_t(msg.size()) * 8;
  for (int i = 0; i < 8; ++i) padded.push_back(static_cast<unsigned char>(bits >> (8 * i)));
  uint32_t state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
  // The state is updated in place and carried from block to block, so the blocks must go in order.
  for (size_t off = 0; off < padded.size(); off += 64) vx_hash_compress(state, padded.data() + off, k);
  std::vector<unsigned char> out;
  for (uint32_t w : state)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(w >> (8 * i)));
  return out;
}

std::vector<unsigned char> hex(const char* s) {
  std::vector<unsigned char> out;
  // Stops at a lone last digit and, having no case for separators, needs plain pairs of digits.
  for (; s[0] && s[1]; s += 2) out.push_back(static_cast<unsigned char>(std::stoi(std::string(s, 2), nullptr, 16)));
  return out;
}

// The section checksum's register taken bit by bit, as its stored values
// were made.
uint32_t SectionCrcBitwise(uint32_t reg, const unsigned char* p, size_t n) {
  // The register is used as it stands, with no inversion before or after, unlike the standard
  // CRC-32. Starting from 0, zero bytes therefore leave it at 0.
  for (size_t i = 0; i < n; ++i) {
    unsigned byte = p[i];
    // Bits enter lowest first, so the byte and the register both shift right in step.
    for (int bit = 0; bit < 8; ++bit, byte >>= 1) reg = ((byte ^ reg) & 1) ? (reg >> 1) ^ 0xEDB88321u : reg >> 1;
  }
  return reg;
}

TEST(SectionCrc, EqualsTheBitwiseRegisterForEveryLengthStartAndAlignment) {
  std::mt19937 rng(86);
  std::vector<unsigned char> data(600);
  for (auto& b : data) b = static_cast<unsigned char>(rng());
  // Offsets 0 to 7 cover each start within an 8-byte word. Lengths go up by one as far as 16 and
  // then in growing steps (18, 20, ...), which keeps the short lengths complete and the loop
  // brief.
  for (size_t offset = 0; offset < 8; ++offset)
    for (size_t n = 0; n + offset <= data.size(); n += 1 + n / 16) {
      const uint32_t start = static_cast<uint32_t>(rng());
      cCrc32 crc(start);
      ASSERT_EQ(crc.add(data.data() + offset, n), SectionCrcBitwise(start, data.data() + offset, n)) << n;
    }
  // Without an argument the register starts at 0, and add continues from where the last call
  // ended: 13 and 500 bytes equal one run of 513.
  cCrc32 split;
  split.add(data.data(), 13);
  EXPECT_EQ(split.add(data.data() + 13, 500), SectionCrcBitwise(0, data.data(), 513));
}

TEST(DataHash, CompressionStepIsMd5s) {
  struct Case {
    const char* msg;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(md5_reference(c.msg), hex(c.digest)) << c.msg;
}

// No compression step runs for empty input, so the result is the starting state written low byte
// first. MD5 proper would still process a padding block.
TEST(DataHash, EmptySequenceHashesToInitialState) {
  c_data_block_array empty(0, nullptr);
  EXPECT_EQ(empty.calc_md5(), c_md5_hash(hex("0123456789abcdeffedcba9876543210").data()));
}

TEST(DataHash, BlockSplitDoesNotChangeTheHash) {
  std::vector<unsigned char> data = random_bytes(200, 1);
  c_md5_hash whole = PTQ2_MakeDataHash(data.data(), 200);
  // The pieces of 1, 0, 70 and 129 bytes add up to 200. Their borders at 1 and 71 fall inside the
  // hash's 64-byte blocks, and one piece is empty, so bytes must be gathered across pieces.
  c_data_block parts[] = {{data.data(), 1}, {data.data() + 1, 0}, {data.data() + 1, 70}, {data.data() + 71, 129}};
  EXPECT_EQ(c_data_block_array(4, parts).calc_md5(), whole);
  // Any changed byte changes the hash, including in the padded last block.
  data[199] ^= 1;
  EXPECT_FALSE(PTQ2_MakeDataHash(data.data(), 200) == whole);
}

TEST(DataBlockArray, ReadsAcrossBlocks) {
  const unsigned char a[] = {1, 2, 3}, b[] = {4, 5};
  c_data_block blocks[] = {{a, 3}, {b, 2}};
  c_data_block_array arr(2, blocks);
  EXPECT_EQ(arr.total_size(), 5u);
  EXPECT_EQ(arr.get(3, 0xEE), 4);
  EXPECT_EQ(arr.get(5, 0xEE), 0xEE);
  EXPECT_EQ(c_data_block_array(0, nullptr).get(0, 0x77), 0x77);
  unsigned char out[4];
  // Starts in the first block, crosses into the second and runs one byte past the end, all in one
  // call.
  arr.get(2, 4, out);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], 4);
  EXPECT_EQ(out[2], 5);
  EXPECT_EQ(out[3], arr.get(5));  // the filler past the end, same by either path
}

TEST(DataBlockArray, FillerDependsOnlyOnDistancePastEnd) {
  const unsigned char a[4] = {}, b[9] = {};
  c_data_block ba{a, 4}, bb{b, 9};
  c_data_block_array short_arr(1, &ba), long_arr(1, &bb);
  // 4 + k and 9 + k are both k bytes past their own end, so equal fillers mean that the array's
  // length plays no part.
  for (vxulong k = 0; k < 300; ++k) ASSERT_EQ(short_arr.get(4 + k), long_arr.get(9 + k)) << k;
}

TEST(DataBlockArray, GetLoopWraps) {
  unsigned char data[16];
  for (int i = 0; i < 16; ++i) data[i] = static_cast<unsigned char>(0x30 + i);
  c_data_block block{data, 16};
  // 17 modulo the size 16 is 1, hence the second byte, 0x31.
  EXPECT_EQ(c_data_block_array(1, &block).get_loop(17), 0x31);
  c_data_block_array empty(0, nullptr);
  EXPECT_EQ(empty.get_loop(17), empty.get(17));  // no division by zero
}

TEST(CryptData, TwiceRestoresAndEmptyIsUntouched) {
  std::vector<unsigned char> original = random_bytes(1000, 9);
  // XOR with the same key stream undoes itself, so one function serves both ways. Seed 0 is
  // included because it too must change the data.
  for (vxulong seed : {0u, 1u, 0xDEADBEEFu}) {
    std::vector<unsigned char> buf = original;
    PTQ2_CryptData(seed, buf.data(), 1000);
    EXPECT_NE(buf, original);
    PTQ2_CryptData(seed, buf.data(), 1000);
    EXPECT_EQ(buf, original);
  }
  unsigned char one = 0x5A;
  PTQ2_CryptData(7, &one, 0);
  EXPECT_EQ(one, 0x5A);
}

TEST(CryptData, KeystreamIsHashOfSeedChecksumRepeatedEvery16Bytes) {
  const vxulong seed = 0x01020304;
  const unsigned char seed_le[4] = {4, 3, 2, 1};
  vxulong c = PTQ2_Crc32(seed_le, 4);
  const unsigned char c_le[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                 static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
  c_md5_hash h = PTQ2_MakeDataHash(c_le, 4);
  // XOR into zeros leaves the bare key stream. 40 bytes cover two full rounds of the 16 hash bytes
  // and half of a third.
  unsigned char buf[40] = {};
  PTQ2_CryptData(seed, buf, 40);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(buf[i], h.bytes[i % 16]) << i;
}

TEST(MakeSeed, IsStandardCrcOfTheDataHash) {
  const char text[] = "user data";
  // The length 9 leaves out the terminating null.
  EXPECT_EQ(PTQ2_MakeSeed(text, 9), PTQ2_Crc32(PTQ2_MakeDataHash(text, 9).bytes, 16));
  EXPECT_NE(PTQ2_MakeSeed(text, 9), PTQ2_MakeSeed(text, 8));
}

// A known starting table makes every key byte visible in the output.
class SimpleCrypt : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 32 values 0x10 to 0x2F all differ, so an output byte tells which key byte was used.
    for (unsigned i = 0; i < 32; ++i) table[i] = static_cast<unsigned char>(0x10 + i);
    vx_set_simple_crypt_table(table);
  }
  // The table outlives the test, so without this reset later tests would run with the fixture's
  // key.
  void TearDown() override { vx_set_simple_crypt_table(nullptr); }
  unsigned char table[32];
};

TEST_F(SimpleCrypt, ExMapUsesThirtyOneKeyBytes) {
  cSimpleCrypt crypt;
  unsigned char buf[40] = {};
  crypt.encryptExMap(buf, 40);
  for (unsigned i = 0; i < 31; ++i) EXPECT_EQ(buf[i], table[i]) << i;
  // Byte 31 uses table[0] again; table[31] is never reached.
  for (unsigned i = 31; i < 40; ++i) EXPECT_EQ(buf[i], table[i - 31]) << i;
}

TEST_F(SimpleCrypt, CyclesOfEachVariant) {
  cSimpleCrypt crypt;
  typedef void (cSimpleCrypt::*Fn)(unsigned char*, unsigned) const;
  struct Case {
    Fn fn;
    unsigned period;
  } cases[] = {{&cSimpleCrypt::encrypt, 32},      {&cSimpleCrypt::decrypt, 32},
               {&cSimpleCrypt::encryptEx, 32},    {&cSimpleCrypt::decryptEx, 32},
               {&cSimpleCrypt::decryptExMap, 31}, {&cSimpleCrypt::decryptBad7, 1}};
  // Each variant is run twice with the same function, which must restore the data. A period of 1
  // means that only table[0] is used. 70 bytes go past two rounds of the longest cycle.
  for (const Case& c : cases) {
    unsigned char buf[70];
    for (unsigned i = 0; i < 70; ++i) buf[i] = static_cast<unsigned char>(i * 7);
    (crypt.*c.fn)(buf, 70);
    for (unsigned i = 0; i < 70; ++i) ASSERT_EQ(buf[i], static_cast<unsigned char>(i * 7) ^ table[i % c.period]);
    (crypt.*c.fn)(buf, 70);
    for (unsigned i = 0; i < 70; ++i) ASSERT_EQ(buf[i], static_cast<unsigned char>(i * 7));
  }
}

TEST_F(SimpleCrypt, MixingCallerMaterialIntoTheKey) {
  cSimpleCrypt crypt;
  const unsigned char s[5] = {0x01, 0x02, 0x04, 0x08, 0x10};
  crypt.setConstKey(s, 5);
  crypt.setConstKey(s, 0);  // ignored, no division by zero
  crypt.setUniqueKey(0xA1B2C3D4);
  const unsigned char k[4] = {0xD4, 0xC3, 0xB2, 0xA1};
  unsigned char key[32] = {};
  crypt.encrypt(key, 32);
  // 7 % 5 is 2 and 7 % 4 is 3, so the byte is 0x17 ^ 0x04 ^ 0xA1 = 0xB2. The number passed to
  // setUniqueKey is mixed in low byte first.
  EXPECT_EQ(key[7], table[7] ^ s[2] ^ k[3]);
  for (unsigned i = 0; i < 32; ++i) EXPECT_EQ(key[i], table[i] ^ s[i % 5] ^ k[i % 4]) << i;
}

TEST(SimpleCryptTable, DefaultIsRestoredAfterASetting) {
  const unsigned char* def = vx_simple_crypt_table();
  // The bytes are copied, since comparing through a kept pointer could end up comparing the table
  // with itself.
  std::vector<unsigned char> saved(def, def + 32);
  unsigned char other[32] = {};
  vx_set_simple_crypt_table(other);
  EXPECT_EQ(vx_simple_crypt_table()[0], 0);
  vx_set_simple_crypt_table(nullptr);
  EXPECT_EQ(std::vector<unsigned char>(vx_simple_crypt_table(), vx_simple_crypt_table() + 32), saved);
}

}  // namespace
