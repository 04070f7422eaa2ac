/*
 * Packs point lists into a compact byte form and reads them back, checking the result against
 * bytes worked out by hand and against expectations computed in the tests. The helpers pack and
 * unpack each build their own tool, and the reading one is given no shift, so everything needed to
 * decode must travel in the header. Damaged buffers are then fed to every reading call, which must
 * answer zero, and outlines are queried while still packed. The remaining tests cover static
 * geometry helpers and the integer square root, the latter against a slow Newton version kept
 * here. Tests that alter the sample outline work on a copy.
 */
#include "foundation/geometry/coord_codec.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The first call gives the exact size, the second fills a buffer of just that size, so a wrong
// size shows up as an overrun. Counts pass through unsigned short, which limits a list to 65535
// points.
Bytes pack(unsigned shift, const std::vector<tagPOINT>& pts) {
  cCoordTool tool(shift);
  Bytes out(tool.getCompressedSize(pts.data(), static_cast<unsigned short>(pts.size())));
  tool.compressData(pts.data(), static_cast<unsigned short>(pts.size()), out.data());
  return out;
}

// A null output only counts the points; the second call writes them. Rejected data counts as 0 and
// gives an empty vector, which is what the rejection tests look for.
std::vector<tagPOINT> unpack(const Bytes& data) {
  cCoordTool tool;
  std::vector<tagPOINT> out(tool.decompressCoords(data.data(), unsigned(data.size()), nullptr));
  if (!out.empty()) tool.decompressCoords(data.data(), unsigned(data.size()), out.data());
  return out;
}

// Writes the lowest byte first, as the header stores its numbers: 29 becomes 1D 00 00 00. Four
// bytes from at must already exist.
void setLE32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// floor(sqrt(v)) by integer Newton steps down from 2^64, above every root.
uint64_t SlowFloorSqrt(unsigned __int128 v) {
  // Without this, x would sink to 0 and the next step would divide by it.
  if (v == 0) return 0;
  unsigned __int128 x = static_cast<unsigned __int128>(1) << 64;
  for (;;) {
    // From above, the steps fall until they reach the floor of the root, and the first one that
    // does not fall ends the loop. For v = 10 and x = 5: (5 + 2) / 2 = 3, then (3 + 3) / 2 = 3, so
    // 3 is returned.
    const unsigned __int128 y = (x + v / x) >> 1;
    if (y >= x) return static_cast<uint64_t>(x);
    x = y;
  }
}

bool same(const tagPOINT& a, const tagPOINT& b) { return a.x == b.x && a.y == b.y; }

// Square (0,0) (0,800) (800,800) (800,0) with shift 3: steps of 100 shifted
// units, written out by hand.
const Bytes kSquare = {
    29, 0, 0, 0, 4, 0, 0, 0, 4, 0, 3, 0,  // header: size, B, count, shift
    0,  0, 0, 0, 0, 0, 0, 0,              // first point
    0x00, 0x80, 0x64,                     // dx 0, dy +100
    0x80, 0x64, 0x00,                     // dx +100, dy 0
    0x00, 0xBF, 0x9C,                     // dx 0, dy -100
};
// The points that kSquare encodes. 800 >> 3 is 100, or 0x64, too large for a one-byte step. -100
// in 14 bits is 0x3F9C, and with the leading bits 10 it becomes BF 9C. The size of 29 is 12 for
// the header, 8 for the first point and 3 * 3 for the steps.
const std::vector<tagPOINT> kSquarePts = {{0, 0}, {0, 800}, {800, 800}, {800, 0}};

}  // namespace

// Writing and reading are each held against the same fixed bytes, so a mistake made alike in both
// cannot cancel out.
TEST(PackedLayout, SquareMatchesHandWrittenBytes) {
  EXPECT_EQ(pack(3, kSquarePts), kSquare);
  const auto back = unpack(kSquare);
  ASSERT_EQ(back.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(same(back[i], kSquarePts[i])) << i;
}

TEST(PackedLayout, StepSizesPickShortLongAndEscapeCodes) {
  struct Case {
    unsigned shift;
    vxlong step;  // in shifted units
    Bytes code;   // code of the x step; the y step of 0 adds one byte
  };
  // The cases sit on both sides of each limit. Up to 62 either way a step is one byte in 7-bit
  // two's complement: -62 is 128 - 62 = 0x42. Up to 8190 it is two bytes, the bits 10 and then 14
  // bits of value: -63 is 0x3FC1, stored as BF C1. Beyond that comes C0 and the plain value,
  // lowest byte first.
  const Case cases[] = {
      {0, 62, {0x3E}},
      {0, -62, {0x42}},
      {0, 63, {0x80, 0x3F}},
      {0, -63, {0xBF, 0xC1}},
      {0, 8190, {0x9F, 0xFE}},
      {0, -8190, {0xA0, 0x02}},
      {0, 8191, {0xC0, 0xFF, 0x1F, 0x00, 0x00}},
      {0, -8191, {0xC0, 0x01, 0xE0, 0xFF, 0xFF}},
      {8, 8191, {0xC0, 0xFF, 0x1F, 0x00}},
  };
  for (const Case& c : cases) {
    // Width in bytes of a full coordinate. After a shift of 8 or more, a 32-bit value has at most
    // 24 significant bits, so three bytes hold it.
    const unsigned b = c.shift < 8 ? 4 : 3;
    // Shifted as unsigned because the step may be negative.
    const std::vector<tagPOINT> pts = {{0, 0}, {vxlong(uint32_t(c.step) << c.shift), 0}};
    const Bytes data = pack(c.shift, pts);
    SCOPED_TRACE(c.step);
    // Header, first point, the x code and one byte for the y step: for a step of 62 that is 12 + 8
    // + 1 + 1 = 22.
    ASSERT_EQ(data.size(), 12 + 2 * b + c.code.size() + 1);
    EXPECT_EQ(data[4], b);
    EXPECT_EQ(Bytes(data.begin() + 12 + 2 * b, data.end() - 1), c.code);
    EXPECT_EQ(data.back(), 0x00);
    const auto back = unpack(data);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(same(back[1], pts[1]));
  }
}

TEST(PackedLayout, CoincidentPointsAreStoredOnce) {
  // (7, 7) and (3, 1) fall on (0, 0) after a shift of 3.
  for (const auto& pts : {std::vector<tagPOINT>{{0, 0}}, {{0, 0}, {7, 7}, {3, 1}}}) {
    const Bytes data = pack(3, pts);
    // 12 bytes of header and 2 * 4 for the first point; no step follows.
    ASSERT_EQ(data.size(), 20u);
    // The count is stored low byte first in bytes 8 and 9, and comes out as 1 for the single point
    // as well as for the three that coincide.
    EXPECT_EQ(data[8], 1);
    EXPECT_EQ(data[9], 0);
  }
  EXPECT_EQ(cCoordTool(3).getCompressedSize(nullptr, 0), 0u);
}

TEST(PackedRoundTrip, RandomContoursForEveryShift) {
  // A fixed seed, so a failure repeats on the next run.
  std::mt19937 rng(20240611);
  const vxlong extremes[] = {INT32_MIN, INT32_MAX, INT32_MIN + 1, -1, 0};
  // The range runs across 8, where the coordinate width drops from four bytes to three.
  for (unsigned shift = 0; shift <= 12; ++shift) {
    std::vector<tagPOINT> pts;
    int64_t x = 0, y = 0;
    for (int i = 0; i < 400; ++i) {
      // Steps of every code form, and now and then a jump to an extreme.
      const int kind = int(rng() % 4);
      // Kind 0 gives -62 to 62 units (125 values), kind 1 -8190 to 8190 (16381 values), matching
      // the limits of the one-byte and two-byte codes. Kind 2 is any 32-bit distance. Kind 3 never
      // calls this, as the conditionals below take an extreme instead.
      auto step = [&]() -> int64_t {
        const int64_t unit = int64_t(1) << shift;
        switch (kind) {
          case 0: return (int64_t(rng() % 125) - 62) * unit;
          case 1: return (int64_t(rng() % 16381) - 8190) * unit;
          case 2: return int64_t(int32_t(rng()));
          default: return 0;
        }
      };
      // The sum is formed in 64 bits and then cut to 32, so a contour that runs off one end of the
      // range comes back in at the other.
      x = kind == 3 ? extremes[rng() % 5] : int64_t(vxlong(uint32_t(x + step())));
      y = kind == 3 ? extremes[rng() % 5] : int64_t(vxlong(uint32_t(y + step())));
      pts.push_back({vxlong(x), vxlong(y)});
    }
    // Expected: each point with its low shift bits cleared, repeats dropped.
    std::vector<tagPOINT> want;
    for (const tagPOINT& p : pts) {
      // The right shift rounds down for negative values too: with a shift of 3, -1 becomes -8, not
      // 0.
      const tagPOINT q{vxlong(uint32_t(p.x >> shift) << shift),
                       vxlong(uint32_t(p.y >> shift) << shift)};
      // Only neighbours are compared; a point that returns later in the contour is kept.
      if (want.empty() || !same(want.back(), q)) want.push_back(q);
    }
    const Bytes data = pack(shift, pts);
    EXPECT_EQ(data[4], shift < 8 ? 4 : 3);
    const auto back = unpack(data);
    ASSERT_EQ(back.size(), want.size()) << "shift " << shift;
    for (size_t i = 0; i < want.size(); ++i)
      ASSERT_TRUE(same(back[i], want[i])) << "shift " << shift << " point " << i;
  }
}

TEST(PackedRoundTrip, ShiftOfThirtyTwoOrMoreGivesZeroPoints) {
  const auto back = unpack(pack(40, {{5, 5}, {INT32_MIN, INT32_MAX}}));
  // Both points read back as (0, 0), yet they are not merged as coincident ones are, so the count
  // stays 2.
  ASSERT_EQ(back.size(), 2u);
  for (const tagPOINT& p : back) EXPECT_TRUE(same(p, {0, 0}));
}

TEST(PackedReading, SizeMustMatchHeader) {
  cCoordTool tool;
  EXPECT_EQ(tool.decompressCoords(kSquare.data(), unsigned(kSquare.size()), nullptr), 4u);
  // One byte too many while the header still says 29. The size must match exactly, not merely
  // suffice.
  Bytes longer = kSquare;
  longer.push_back(0);
  EXPECT_EQ(tool.decompressCoords(longer.data(), unsigned(longer.size()), nullptr), 0u);
  EXPECT_EQ(tool.decompressCoords(kSquare.data(), unsigned(kSquare.size() - 1), nullptr), 0u);
  // 11 bytes cannot hold even the 12-byte header.
  EXPECT_EQ(tool.decompressCoords(kSquare.data(), 11, nullptr), 0u);
  // The point-by-point reader makes the same size check before it hands out anything.
  unsigned char* cursor = longer.data();
  tagPOINT p;
  EXPECT_EQ(tool.getFirstComprPoint(&cursor, unsigned(longer.size()), &p), 0);
}

TEST(PackedReading, CutOrInconsistentDataIsRejected) {
  // Every truncation with a header made to agree, in a buffer of exactly
  // that size, so reading past the end is caught by the sanitizers.
  for (size_t len = 12; len < kSquare.size(); ++len) {
    Bytes cut(kSquare.begin(), kSquare.begin() + len);
    // With the size field corrected, the size check passes and the reader has to notice by itself
    // that the points run out.
    setLE32(cut, 0, uint32_t(len));
    EXPECT_EQ(unpack(cut).size(), 0u) << len;
  }
  // Offset 4 holds the coordinate width in bytes. 0, 5 and the largest value are refused although
  // the rest of the buffer is intact.
  const struct {
    size_t at;
    uint32_t value;
  } patches[] = {{4, 0}, {4, 5}, {4, 0xFFFFFFFF}};
  for (const auto& patch : patches) {
    Bytes bad = kSquare;
    setLE32(bad, patch.at, patch.value);
    EXPECT_EQ(unpack(bad).size(), 0u) << patch.value;
  }
  Bytes noPoints = kSquare;
  // A count of zero is refused as well, even with step data behind it.
  noPoints[8] = 0;
  EXPECT_EQ(unpack(noPoints).size(), 0u);
}

TEST(PackedReading, PointByPointStopsAfterCount) {
  Bytes data = kSquare;
  cCoordTool tool;
  unsigned char* cursor = data.data();
  tagPOINT p;
  ASSERT_EQ(tool.getFirstComprPoint(&cursor, unsigned(data.size()), &p), 1);
  EXPECT_TRUE(same(p, kSquarePts[0]));
  for (size_t i = 1; i < 4; ++i) {
    // This call receives neither size nor count, so the tool remembers how many points are left.
    // The first point and the following ones must be read through the same tool.
    ASSERT_EQ(tool.getNextComprPoint(&cursor, &p), 1);
    EXPECT_TRUE(same(p, kSquarePts[i]));
  }
  EXPECT_EQ(tool.getNextComprPoint(&cursor, &p), 0);
  // After the last point the cursor stands just past the data, at 12 + 8 + 9 = 29 bytes from the
  // start.
  EXPECT_EQ(cursor, data.data() + data.size());
}

TEST(PackedTests, PointInsidePackedPolygon) {
  Bytes data = kSquare;
  cCoordTool tool;
  // Expected magnitudes: 8 inside, 1 on a vertex, 2 on an edge, 0 outside. The extreme point makes
  // coordinate differences that no longer fit in 32 bits.
  const struct {
    tagPOINT p;
    int want;
  } cases[] = {{{400, 400}, 8}, {{0, 800}, 1}, {{0, 400}, 2}, {{900, 400}, 0},
               {{INT32_MIN, INT32_MAX}, 0}};
  for (const auto& c : cases) {
    const int got = tool.isInsideContur(&c.p, unsigned(data.size()), data.data());
    // Only the magnitude is checked; the sign may be either.
    EXPECT_EQ(std::abs(got), c.want) << c.p.x << "," << c.p.y;
  }
  Bytes bad = data;
  bad.pop_back();
  const tagPOINT in{400, 400};
  // Data with a wrong size gives 0, the same answer as a point outside.
  EXPECT_EQ(tool.isInsideContur(&in, unsigned(bad.size()), bad.data()), 0);
}

TEST(PackedTests, OutlineAgainstFrame) {
  Bytes data = kSquare;
  cCoordTool tool;
  // The two queries differ on purpose: a vertex on the border counts as an intersection but not as
  // a vertex inside. A frame wholly within the outline gives 0 for both, since only edges and
  // vertices are looked at, not the area.
  const struct {
    cFrame f;
    int intersects;
    int vertexInside;
  } cases[] = {
      {{800, 700, 900, 900}, 1, 0},     // a vertex on the border
      {{300, -50, 500, 50}, 0, 0},      // only the closing edge would cross it
      {{300, 300, 500, 500}, 0, 0},     // wholly inside the outline
      {{-100, 300, 100, 400}, 1, 0},    // the left edge runs through it
      {{-50, -50, 50, 50}, 1, 1},       // holds the first vertex
      {{900, 900, 1000, 1000}, 0, 0},   // apart
      {{700, 700, 900, 900}, 1, 1},     // holds a later vertex
  };
  for (const auto& c : cases) {
    // A copy, because the cases are const and the calls take a writable frame.
    cFrame f = c.f;
    SCOPED_TRACE(f.x1);
    EXPECT_EQ(tool.isIntersectContur(&f, unsigned(data.size()), data.data()), c.intersects);
    EXPECT_EQ(tool.hasInsidePnt(&f, unsigned(data.size()), data.data()), c.vertexInside);
  }
  // An open outline whose one edge cuts the frame's corner, both ends outside.
  Bytes diagonal = pack(0, {{0, 150}, {150, 0}});
  // The edge follows x + y = 150 and enters this frame at (100, 50).
  cFrame corner(100, 0, 200, 100);
  EXPECT_EQ(tool.isIntersectContur(&corner, unsigned(diagonal.size()), diagonal.data()), 1);
  // The box around the edge, 0 to 150 both ways, overlaps this frame, but the smallest x + y in
  // the frame is 200, so the line misses it. Comparing boxes alone would answer wrongly.
  cFrame past(100, 100, 200, 200);
  EXPECT_EQ(tool.isIntersectContur(&past, unsigned(diagonal.size()), diagonal.data()), 0);
  // Large enough to hold the whole square, so the zeros below come from the wrong size and not
  // from the position.
  cFrame any(-1000, -1000, 1000, 1000);
  EXPECT_EQ(tool.isIntersectContur(&any, unsigned(data.size() - 1), data.data()), 0);
  EXPECT_EQ(tool.hasInsidePnt(&any, unsigned(data.size() - 1), data.data()), 0);
}

TEST(ContourShape, Orientation) {
  // Clockwise is meant with y pointing up: the first ring goes up, right and down. Points on one
  // line or all in one place give 0 too, so 0 means "not clockwise" rather than
  // "counter-clockwise".
  const struct {
    std::vector<tagPOINT> ring;
    int clockwise;
  } cases[] = {
      {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1},
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0},
      {{{0, 0}, {-5, 10}, {5, 10}}, 1},
      {{{0, 0}, {5, 10}, {-5, 10}}, 0},
      {{{3, 0}, {3, 0}, {-5, 10}, {5, 10}, {3, 0}}, 1},  // repeats of the lowest vertex
      {{{0, 0}, {10, 10}}, 0},
      {{{1, 1}, {1, 1}, {1, 1}}, 0},
  };
  for (const auto& c : cases) {
    auto ring = c.ring;
    EXPECT_EQ(cCoordTool::isClockwise(unsigned(ring.size()), ring.data()), c.clockwise)
        << ring.size() << " points from " << ring[0].x << "," << ring[0].y;
  }
}

TEST(ContourShape, MiddleOfPolyline) {
  // index is the segment that holds the middle. For (0, 0), (0, 30), (40, 30) the whole is 70 and
  // half is 35, which lies 5 into segment 1, hence (5, 30). A middle exactly on a vertex belongs
  // to the later segment. Halves are cut toward zero: -2097151 gives -1048575.
  const struct {
    std::vector<tagPOINT> line;
    unsigned index;
    tagPOINT middle;
    unsigned total;
  } cases[] = {
      {{{0, 0}, {10, 0}}, 0, {5, 0}, 10},
      {{{0, 0}, {10, 0}, {20, 0}}, 1, {10, 0}, 20},
      {{{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 1, {15, 0}, 30},
      {{{0, 0}, {0, 30}, {40, 30}}, 1, {5, 30}, 70},
      {{{0, 0}, {100000, 0}}, 0, {50000, 0}, 100000},  // beyond 16-bit roots
      // 3-4-5 sides either side of 2^21 = 2097152.
      {{{0, 0}, {1572861, 2097148}}, 0, {786430, 1048574}, 2621435},
      {{{0, 0}, {1572864, 2097152}}, 0, {786432, 1048576}, 2621440},
      {{{0, 0}, {-2097151, 0}}, 0, {-1048575, 0}, 2097151},
      {{{0, 0}, {47, 0}, {96, 0}}, 1, {48, 0}, 96},    // 49 * 16 / 784 is exactly 1
      {{{-2000000000, 0}, {2000000000, 0}}, 0, {0, 0}, 4000000000u},  // a difference whose square passes 63 bits
      {{{0, -2000000000}, {0, 2000000000}}, 0, {0, 0}, 4000000000u},
  };
  for (const auto& c : cases) {
    tagPOINT out{-1, -1};
    unsigned seg = 0, total = 0;
    EXPECT_EQ(cCoordTool::getCenterPoint(unsigned(c.line.size()), c.line.data(), &out, &seg,
                                         &total),
              c.index);
    EXPECT_TRUE(same(out, c.middle)) << out.x << "," << out.y;
    EXPECT_EQ(total, c.total);
  }
  tagPOINT out{-1, -1};
  const tagPOINT one{4, 4};
  unsigned seg = 7, total = 7;
  // One point has no segment: the result is the all-ones index and out stays as it was.
  EXPECT_EQ(cCoordTool::getCenterPoint(1, &one, &out, &seg, &total), 0xFFFFFFFFu);
  EXPECT_TRUE(same(out, {-1, -1}));
  const tagPOINT twice[] = {{4, 4}, {4, 4}};
  // A line of zero length still yields its point, with index 1.
  EXPECT_EQ(cCoordTool::getCenterPoint(2, twice, &out, &seg, &total), 1u);
  EXPECT_TRUE(same(out, {4, 4}));
}

// A zigzag of n points whose segments are (6, +-8) long 10, but for the
// given ones: whole lengths throughout, so the middle is found exactly.
std::vector<tagPOINT> Zigzag(unsigned n, const std::vector<std::pair<unsigned, tagPOINT>>& other) {
  std::vector<tagPOINT> pts{{1000, 5000}};
  // n points make n - 1 segments.
  for (unsigned i = 0; i + 1 < n; ++i) {
    // Alternating signs keep the line running along x instead of climbing.
    tagPOINT d{6, i % 2 ? -8 : 8};
    // A replaced segment must have a whole length too: (21, 28) is 35 long and (600, 800) is 1000.
    for (const auto& o : other)
      if (o.first == i) d = o.second;
    pts.push_back({pts.back().x + d.x, pts.back().y + d.y});
  }
  return pts;
}

TEST(ContourShape, MiddleOfLinesOfManyPoints) {
  // Lines past 64 segments (and one just below) against the middle taken
  // by walking the lengths from the start to half the whole.
  const struct {
    unsigned n;
    std::vector<std::pair<unsigned, tagPOINT>> other;
  } cases[] = {
      {64, {{3, {21, 28}}, {60, {21, -28}}}},
      {66, {{3, {21, 28}}, {62, {21, -28}}}},
      {100, {{3, {21, 28}}, {96, {21, -28}}}},
      {300, {{3, {21, 28}}, {296, {21, -28}}}},
      {66, {{56, {600, 800}}}},  // the middle within the one long segment
      {100, {{90, {600, -800}}}},
  };
  for (const auto& c : cases) {
    const std::vector<tagPOINT> line = Zigzag(c.n, c.other);
    std::vector<int64_t> lengths;
    int64_t whole = 0;
    for (unsigned i = 0; i + 1 < c.n; ++i) {
      const double dx = line[i + 1].x - line[i].x, dy = line[i + 1].y - line[i].y;
      // The true lengths are whole, so rounding only removes floating-point error.
      lengths.push_back(std::llround(std::hypot(dx, dy)));
      whole += lengths.back();
    }
    // An odd total would put the middle half a unit along, and the expected point would then
    // depend on rounding.
    ASSERT_EQ(whole % 2, 0) << c.n;
    unsigned seg = 0;
    // Walks to the segment holding the half. For 64 points the whole is 61 * 10 + 2 * 35 = 680 and
    // half is 340; segments 0 to 30 make 335, so the middle lies 5 into segment 31.
    int64_t before = 0;
    while (before + lengths[seg] <= whole / 2) before += lengths[seg++];
    const int64_t part = whole / 2 - before, len = lengths[seg];
    // The division must leave no remainder in x or y, so the comparison below can demand equality.
    ASSERT_EQ((line[seg + 1].x - line[seg].x) * part % len, 0) << c.n;
    ASSERT_EQ((line[seg + 1].y - line[seg].y) * part % len, 0) << c.n;
    const tagPOINT middle{line[seg].x + (line[seg + 1].x - line[seg].x) * vxlong(part) / vxlong(len),
                          line[seg].y + (line[seg + 1].y - line[seg].y) * vxlong(part) / vxlong(len)};
    tagPOINT out{-1, -1};
    unsigned segLen = 0, total = 0;
    EXPECT_EQ(cCoordTool::getCenterPoint(c.n, line.data(), &out, &segLen, &total), seg) << c.n;
    EXPECT_TRUE(same(out, middle)) << c.n << ": " << out.x << "," << out.y << " for " << middle.x << ","
                                   << middle.y;
    EXPECT_EQ(total, unsigned(whole)) << c.n;
    EXPECT_EQ(segLen, unsigned(len)) << c.n;
  }
}

TEST(FloorSqrt, SquaresAndTheirNeighbours) {
  using u128 = unsigned __int128;
  const uint64_t top = ~uint64_t(0);
  // Roots about where a double stops holding the square (2^26.5, 2^53),
  // the largest a segment of 32-bit points gives (its square in sixteenths
  // reaches 2^73), and the largest there are.
  const uint64_t roots[] = {1,
                            2,
                            3,
                            94906265,
                            94906266,
                            (uint64_t(1) << 32) - 1,
                            uint64_t(1) << 32,
                            (uint64_t(1) << 53) - 1,
                            uint64_t(1) << 53,
                            (uint64_t(1) << 53) + 1,
                            97184015999,  // ~ sqrt(2 * (2^32 - 1)^2 * 256)
                            uint64_t(1) << 63,
                            top - 1,
                            top};
  EXPECT_EQ(VxFloorSqrt(0), 0u);
  for (const uint64_t k : roots) {
    const u128 sq = u128(k) * k;
    SCOPED_TRACE(k);
    EXPECT_EQ(VxFloorSqrt(sq), k);
    EXPECT_EQ(VxFloorSqrt(sq - 1), k - 1);
    EXPECT_EQ(VxFloorSqrt(sq + 1), k);
    // For the largest root this is exactly 2^128 - 1, so the sum still fits.
    EXPECT_EQ(VxFloorSqrt(sq + 2 * u128(k)), k);  // (k + 1)^2 - 1
  }
  EXPECT_EQ(VxFloorSqrt(~u128(0)), top);
  // Twice the square of the largest 32-bit difference, times 256 because lengths in sixteenths
  // square to 16 * 16.
  const u128 longest = (u128(2) * (u128(top >> 32) * (top >> 32))) << 8;
  EXPECT_EQ(VxFloorSqrt(longest), SlowFloorSqrt(longest));
}

TEST(FloorSqrt, RandomValuesOfEveryWidthMatchNewton) {
  using u128 = unsigned __int128;
  std::mt19937_64 rng(55);
  for (int i = 0; i < 300000; ++i) {
    // Choosing the width first, 0 to 128 bits, gives small values as much weight as large ones;
    // plain random numbers would nearly all be huge.
    const unsigned bits = unsigned(rng() % 129);
    u128 v = (u128(rng()) << 64) | rng();
    // Width 128 takes v unchanged, since shifting a 128-bit value by 128 is undefined.
    v = bits == 0 ? 0 : bits == 128 ? v : v & ((u128(1) << bits) - 1);
    // Every third value lands on a square or beside one.
    if (i % 3 == 0) {
      const uint64_t k = SlowFloorSqrt(v);
      // k != 0 keeps 0 - 1 from wrapping round to the largest value.
      v = u128(k) * k - (k != 0 && rng() % 2);
    }
    ASSERT_EQ(VxFloorSqrt(v), SlowFloorSqrt(v)) << uint64_t(v >> 64) << ":" << uint64_t(v);
  }
}

TEST(ContourShape, TextPointTakesVertexOfShortMiddleSegment) {
  const tagPOINT four[] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  tagPOINT out{-1, -1};
  // The true middle is (15, 0) in segment 1, but that segment is 10 long, less than half of 30, so
  // its first vertex is given instead. The two length outputs may be null.
  EXPECT_EQ(cCoordTool::getTextPoint(4, four, &out, nullptr, nullptr), 1u);
  EXPECT_TRUE(same(out, {10, 0}));
  // Index 0, or a middle segment as long as half the line: untouched.
  const tagPOINT two[] = {{0, 0}, {10, 0}};
  const tagPOINT bent[] = {{0, 0}, {0, 30}, {40, 30}};
  out = {-1, -1};
  EXPECT_EQ(cCoordTool::getTextPoint(2, two, &out, nullptr, nullptr), 0u);
  // The middle segment is 40 long against a half of 35, so out is left alone although the index is
  // returned.
  EXPECT_EQ(cCoordTool::getTextPoint(3, bent, &out, nullptr, nullptr), 1u);
  EXPECT_EQ(cCoordTool::getTextPoint(1, two, &out, nullptr, nullptr), 0xFFFFFFFFu);
  EXPECT_TRUE(same(out, {-1, -1}));
}

TEST(ContourShape, SegmentIntersection) {
  const tagPOINT p1{0, 0}, p2{10, 10}, p3{0, 10}, p4{10, 0}, far1{20, 20}, far2{30, 20};
  tagPOINT out{-1, -1};
  EXPECT_TRUE(cCoordTool::intersect(&p1, &p2, &p3, &p4, &out));
  EXPECT_TRUE(same(out, {5, 5}));
  out = {-1, -1};
  // Identical segments do meet, but in no single point, so the result is true and out keeps its
  // old value.
  EXPECT_TRUE(cCoordTool::intersect(&p1, &p2, &p1, &p2, &out));
  EXPECT_TRUE(same(out, {-1, -1}));
  EXPECT_FALSE(cCoordTool::intersect(&p1, &p2, &far1, &far2, &out));

  const tagPOINT g1{0, 0}, g2{160, 160}, g3{0, 160}, g4{160, 0};
  EXPECT_TRUE(cCoordTool::intersectNormGeo(&g1, &g2, &g3, &g4, &out));
  EXPECT_TRUE(same(out, {80, 80}));
}

// Collinear segments that share only an end point: the contact codes 11 to 14
// name that end, and both forms hand it out (codes from the contact table).
TEST(ContourShape, CollinearEndContactWritesThePoint) {
  // at is the end point the two segments share. Between them the cases pair either end of the
  // first segment with either end of the second.
  struct Case {
    tagPOINT a1, a2, b1, b2, at;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {10, 0}, {20, 0}, {10, 0}},   // 12: second end at b1
      {{10, 0}, {0, 0}, {10, 0}, {20, 0}, {10, 0}},   // 11: first end at b1
      {{30, 0}, {20, 0}, {10, 0}, {20, 0}, {20, 0}},  // 14: second end at b2
      {{20, 0}, {30, 0}, {10, 0}, {20, 0}, {20, 0}},  // 13: first end at b2
      {{5, 0}, {5, 7}, {5, 7}, {5, 9}, {5, 7}},       // 12 along y
  };
  for (const Case& c : cases) {
    tagPOINT out{-1, -1};
    EXPECT_TRUE(cCoordTool::intersect(&c.a1, &c.a2, &c.b1, &c.b2, &out));
    EXPECT_TRUE(same(out, c.at)) << out.x << "," << out.y;

    // The same contact with all coordinates times 16; the point must come out scaled alike.
    const tagPOINT g1{c.a1.x * 16, c.a1.y * 16}, g2{c.a2.x * 16, c.a2.y * 16},
        g3{c.b1.x * 16, c.b1.y * 16}, g4{c.b2.x * 16, c.b2.y * 16};
    out = {-1, -1};
    EXPECT_TRUE(cCoordTool::intersectNormGeo(&g1, &g2, &g3, &g4, &out));
    EXPECT_TRUE(same(out, {c.at.x * 16, c.at.y * 16})) << out.x << "," << out.y;
  }
}
