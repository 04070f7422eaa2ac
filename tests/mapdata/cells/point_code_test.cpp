// The packed edge points' delta code, decoded by hand: codes of one, two and
// four bytes, read with many or few bytes left after them, and every stream
// cut short refused.
#include "mapdata/cells/point_code.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// The first point as two 3-byte values, then an x and a y code per point.
const std::vector<unsigned char> kStream = {
    0x10, 0x00, 0x00, 0x20, 0x00, 0x00,  // (16, 32)
    0x05, 0x7D,                          // +5, -3 in one byte each: (21, 29)
    0x83, 0xE8, 0x83, 0xE8,              // +1000 in two bytes each: (1021, 1029)
    0xC0, 0x56, 0x34, 0x12,              // x's low 24 bits 0x123456
    0xC0, 0x00, 0x00, 0x01,              // y's low 24 bits 0x010000: (1193046, 65536)
    0x40, 0x3F,                          // -64, +63: (1192982, 65599)
};
const tagPOINT kPoints[] = {{16, 32}, {21, 29}, {1021, 1029}, {1193046, 65536}, {1192982, 65599}};
constexpr uint32_t kCount = 5;

TEST(PointCode, EveryCodeSizeDecodesWhateverFollowsTheStream) {
  // Bytes beyond the stream move where the decoder stops checking bounds;
  // the points stay the same.
  for (size_t pad = 0; pad <= 12; ++pad) {
    std::vector<unsigned char> bytes = kStream;
    bytes.resize(kStream.size() + pad, 0xC0);
    std::vector<tagPOINT> out(kCount, tagPOINT{-1, -1});
    ASSERT_TRUE(VxPointCode::Unpack(bytes.data(), bytes.data() + bytes.size(), kCount, 0, 0, 0, out.data()))
        << pad;
    for (uint32_t i = 0; i < kCount; ++i) {
      EXPECT_EQ(out[i].x, kPoints[i].x) << "pad " << pad << ", point " << i;
      EXPECT_EQ(out[i].y, kPoints[i].y) << "pad " << pad << ", point " << i;
    }
    cFrame f{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    ASSERT_TRUE(VxPointCode::UnpackFrame(bytes.data(), bytes.data() + bytes.size(), kCount, 0, 0, 0, &f));
    EXPECT_EQ(f.x1, 16);
    EXPECT_EQ(f.y1, 29);
    EXPECT_EQ(f.x2, 1193046);
    EXPECT_EQ(f.y2, 65599);
  }
}

TEST(PointCode, AStreamCutShortAnywhereIsRefused) {
  for (size_t len = 0; len < kStream.size(); ++len) {
    // A copy of exactly len bytes, so that reading past it is an error the
    // sanitizers see.
    std::vector<unsigned char> cut(kStream.begin(), kStream.begin() + long(len));
    std::vector<tagPOINT> out(kCount);
    cFrame f{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    EXPECT_FALSE(VxPointCode::Unpack(cut.data(), cut.data() + len, kCount, 0, 0, 0, out.data())) << len;
    EXPECT_FALSE(VxPointCode::UnpackFrame(cut.data(), cut.data() + len, kCount, 0, 0, 0, &f)) << len;
  }
  // Four points need all but the last point's two bytes.
  std::vector<tagPOINT> out(4);
  EXPECT_TRUE(VxPointCode::Unpack(kStream.data(), kStream.data() + kStream.size() - 2, 4, 0, 0, 0, out.data()));
  EXPECT_EQ(out[3].x, 1193046);
}

}  // namespace
