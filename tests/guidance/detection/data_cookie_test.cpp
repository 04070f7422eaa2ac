// The data cookies of detected objects: the checksum against a bit-by-bit
// reference written here from the rule (and shown to differ from CRC-32,
// which the same reference gives with CRC-32's constants, checked against
// zlib), the minute of the day and the kind, and the parse of a made cookie.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <random>
#include <vector>

#include "guidance/detection/data_cookie.h"

namespace {

uint32_t BitwiseReference(const std::vector<unsigned char>& bytes, uint32_t polynomial, uint32_t start,
                          uint32_t finalXor) {
  uint32_t r = start;
  for (unsigned char b : bytes) {
    r ^= b;
    for (int bit = 0; bit < 8; ++bit) {
      const bool low = (r & 1) != 0;
      r >>= 1;
      if (low) r ^= polynomial;
    }
  }
  return r ^ finalXor;
}

uint32_t CookieReference(const std::vector<unsigned char>& bytes) {
  return BitwiseReference(bytes, 0xEDB88321u, 0, 0);
}

std::vector<std::vector<unsigned char>> RandomStrings() {
  std::mt19937 random(82);
  std::vector<std::vector<unsigned char>> out;
  for (unsigned length : {1u, 2u, 3u, 7u, 8u, 9u, 16u, 31u, 64u, 255u, 1000u}) {
    for (int k = 0; k < 20; ++k) {
      std::vector<unsigned char> s(length);
      for (unsigned char& c : s) c = static_cast<unsigned char>(random());
      out.push_back(s);
    }
  }
  return out;
}

TEST(DataCookie, ChecksumFollowsTheBitwiseRuleAndIsNotCrc32) {
  unsigned differing = 0;
  for (const auto& s : RandomStrings()) {
    const uint32_t expected = CookieReference(s);
    EXPECT_EQ(VXDetectors_CookieChecksum(s.data(), unsigned(s.size())), expected);
    EXPECT_EQ(uint32_t(VXDetectors_MakeDataCookie(0, s.data(), unsigned(s.size()), 0)), expected);
    // The reference is the CRC-32 algorithm: with CRC-32's constants it gives zlib's value.
    const uint32_t crc32Value = uint32_t(crc32(0, s.data(), uInt(s.size())));
    ASSERT_EQ(BitwiseReference(s, 0xEDB88320u, 0xFFFFFFFFu, 0xFFFFFFFFu), crc32Value);
    if (expected != crc32Value) ++differing;
  }
  EXPECT_EQ(differing, RandomStrings().size());
}

TEST(DataCookie, NoBytesGiveZeroChecksum) {
  const unsigned char one = 0x5A;
  EXPECT_EQ(VXDetectors_CookieChecksum(nullptr, 8), 0u);
  EXPECT_EQ(VXDetectors_CookieChecksum(&one, 0), 0u);
  EXPECT_EQ(VXDetectors_MakeDataCookie(3, nullptr, 0, 0.0), uint64_t(3) << 48);
}

TEST(DataCookie, MinuteOfTheDayAndKindComeBackFromTheParse) {
  const unsigned char point[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<unsigned char> bytes(point, point + 8);
  struct Case {
    unsigned kind;
    double dateTime;
    int minute;
  } cases[] = {
      {2, 46000.0, 0},                    // midnight
      {1, 46000.5, 720},                  // noon
      {7, 46000.25 + 0.5 / 1440, 360},    // half a minute past 06:00 is still 06:00
      {65535, 46000.99999, 1439},         // the last minute
      {0x12345, 45000.75, 1080},          // only the kind's low 16 bits are kept
  };
  for (const Case& c : cases) {
    const uint64_t cookie = VXDetectors_MakeDataCookie(c.kind, point, 8, c.dateTime);
    int minute = -1;
    EXPECT_EQ(VXDetectors_ParseDataCookie(cookie, &minute), c.kind & 0xFFFF) << c.dateTime;
    EXPECT_EQ(minute, c.minute) << c.dateTime;
    EXPECT_EQ(uint32_t(cookie), CookieReference(bytes));
  }
  EXPECT_EQ(VXDetectors_ParseDataCookie(VXDetectors_MakeDataCookie(4, point, 8, 46000.5), nullptr), 4u);
}

TEST(DataCookie, TimesThatAreNotNumbersGiveMinuteZero) {
  for (double t : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
    int minute = -1;
    VXDetectors_ParseDataCookie(VXDetectors_MakeDataCookie(1, nullptr, 0, t), &minute);
    EXPECT_EQ(minute, 0);
  }
}

}  // namespace
