// The packed edge points' delta code, decoded by hand: codes of one, two and
// four bytes, read with many or few bytes left after them, and every stream
// cut short refused; decoded whole and as a stored edge's reader.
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
    0xBC, 0x18, 0xA0, 0x02,              // -1000 (0x3C18), -8190 (0x2002) in two bytes: (1192046, 57346)
    0x40, 0x3F,                          // -64, +63: (1191982, 57409)
};
const tagPOINT kPoints[] = {{16, 32}, {21, 29}, {1021, 1029}, {1193046, 65536}, {1192046, 57346}, {1191982, 57409}};
constexpr uint32_t kCount = 6;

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
    EXPECT_EQ(f.y2, 65536);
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
  // All points but the last need all but the last point's two bytes.
  std::vector<tagPOINT> out(kCount - 1);
  EXPECT_TRUE(
      VxPointCode::Unpack(kStream.data(), kStream.data() + kStream.size() - 2, kCount - 1, 0, 0, 0, out.data()));
  for (uint32_t i = 0; i + 1 < kCount; ++i) EXPECT_EQ(out[i].x, kPoints[i].x) << i;
}

// A stream of escape codes only: 8 bytes a point after the first, the most
// a point's codes can take.
const std::vector<unsigned char> kEscapes = {
    0x10, 0x00, 0x00, 0x20, 0x00, 0x00,                  // (16, 32)
    0xC0, 0x00, 0x01, 0x00, 0xC0, 0x00, 0x02, 0x00,      // (0x100, 0x200)
    0xC0, 0x00, 0x10, 0x00, 0xC0, 0x00, 0x20, 0x00,      // (0x1000, 0x2000)
    0xC0, 0x00, 0x00, 0x01, 0xC0, 0x00, 0x00, 0x02,      // (0x10000, 0x20000)
    0xC0, 0x00, 0x00, 0x10, 0xC0, 0x00, 0x00, 0x20,      // (0x100000, 0x200000)
};
const std::vector<tagPOINT> kEscapePoints = {
    {16, 32}, {0x100, 0x200}, {0x1000, 0x2000}, {0x10000, 0x20000}, {0x100000, 0x200000}};

struct CodedPoints {
  const char* name;
  const std::vector<unsigned char>& bytes;
  std::vector<tagPOINT> points;
};
const CodedPoints kCoded[] = {
    {"every code size", kStream, std::vector<tagPOINT>(kPoints, kPoints + kCount)},
    {"escapes only", kEscapes, kEscapePoints},
};

// ReadAll of the stored edge OpenDeltas makes of [p, end); false when either
// refuses.
bool ReadStored(const unsigned char* p, const unsigned char* end, uint32_t count, uint32_t shift, int32_t ox,
                int32_t oy, std::vector<tagPOINT>* out) {
  VxStoredEdge e;
  out->assign(count, tagPOINT{-1, -1});
  return VxPointCode::OpenDeltas(p, end, count, shift, ox, oy, &e) && VxPointCode::ReadAll(e, out->data());
}

TEST(PointCode, AStoredEdgeReadsItsPointsWhateverFollowsTheCodes) {
  // Enough bytes after the codes let the reader skip the end test; the
  // points stay the same, in cell units ((stored + origin) << shift).
  struct Units {
    uint32_t shift;
    int32_t ox, oy;
  };
  for (const CodedPoints& c : kCoded)
    for (const Units u : {Units{0, 0, 0}, Units{3, 5, 7}})
      for (size_t pad = 0; pad <= 8 * c.points.size() + 8; ++pad) {
        std::vector<unsigned char> bytes = c.bytes;
        bytes.resize(c.bytes.size() + pad, 0xC0);
        std::vector<tagPOINT> out;
        ASSERT_TRUE(ReadStored(bytes.data(), bytes.data() + bytes.size(), uint32_t(c.points.size()), u.shift, u.ox,
                               u.oy, &out))
            << c.name << ", pad " << pad;
        for (size_t i = 0; i < c.points.size(); ++i) {
          EXPECT_EQ(out[i].x, (c.points[i].x + u.ox) << u.shift) << c.name << ", pad " << pad << ", point " << i;
          EXPECT_EQ(out[i].y, (c.points[i].y + u.oy) << u.shift) << c.name << ", pad " << pad << ", point " << i;
        }
      }
}

TEST(PointCode, AStoredEdgeCutShortAnywhereIsRefused) {
  // Exact-size copies: a reader that skips the end test too early reads
  // past them, which the sanitizers see (the escapes-only stream cut by up
  // to 8 bytes still leaves nearly 8 bytes a point).
  for (const CodedPoints& c : kCoded) {
    for (size_t len = 0; len < c.bytes.size(); ++len) {
      std::vector<unsigned char> cut(c.bytes.begin(), c.bytes.begin() + long(len));
      std::vector<tagPOINT> out;
      EXPECT_FALSE(ReadStored(cut.data(), cut.data() + len, uint32_t(c.points.size()), 0, 0, 0, &out))
          << c.name << ", " << len << " bytes";
    }
    std::vector<unsigned char> whole = c.bytes;
    std::vector<tagPOINT> out;
    ASSERT_TRUE(ReadStored(whole.data(), whole.data() + whole.size(), uint32_t(c.points.size()), 0, 0, 0, &out))
        << c.name;
    EXPECT_EQ(out.back().x, c.points.back().x) << c.name;
    EXPECT_EQ(out.back().y, c.points.back().y) << c.name;
  }
}

}  // namespace
