// Direction table, directions of vectors, rotations, outline builders and
// angle normalisation.
#include "foundation/geometry/direction_tool.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

namespace {

// Comparing bit patterns makes a difference in the last bit count, and tells 0.0 from -0.0. memcpy
// reads the bits without breaking the aliasing rules.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

TEST(DirectTable, EntriesAreBuiltInSinglePrecision) {
  const cDirectTable& t = cDirectTable::Get();
  // Up to 1024, entry i belongs to the angle whose tangent is i / 1024: entry 512 is atan(0.5) =
  // 0.4636. The fixed values are cut, not rounded: 0.44721359 * 65536 = 29308.59 is stored as
  // 29308.
  struct Case {
    int i;
    float angle, sine, cosine;
    int32_t fs, fc;
  } cases[] = {
      {0, 0.0f, 0.0f, 1.0f, 0, 65536},
      {1, 0.0009765622089616954f, 0.0009765620343387127f, 0.9999995231628418f, 63, 65535},
      {512, 0.46364760398864746f, 0.4472135901451111f, 0.8944271802902222f, 29308, 58617},
      {1000, 0.7735410332679749f, 0.6986729502677917f, 0.715441107749939f, 45788, 46887},
      {1024, 0.7853981852531433f, 0.7071067690849304f, 0.7071067690849304f, 46340, 46340},
      {2048, 1.5707964f, 1.0f, 0.0f, 65536, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(t[c.i].angle), Bits(c.angle)) << c.i;
    EXPECT_EQ(Bits(t[c.i].sine), Bits(c.sine)) << c.i;
    EXPECT_EQ(Bits(t[c.i].cosine), Bits(c.cosine)) << c.i;
    EXPECT_EQ(t[c.i].fixSine, c.fs) << c.i;
    EXPECT_EQ(t[c.i].fixCosine, c.fc) << c.i;
  }
  // Beyond 45 degrees the entries mirror those below it exactly.
  for (int i = 1; i < 1024; ++i) {
    // Entry 2048 - i is the complementary angle, so sine and cosine change places.
    ASSERT_EQ(Bits(t[2048 - i].cosine), Bits(t[i].sine)) << i;
    ASSERT_EQ(Bits(t[2048 - i].sine), Bits(t[i].cosine)) << i;
    ASSERT_LT(t[i - 1].angle, t[i].angle);
  }
}

TEST(DirectTool, AzimuthOfVectors) {
  // Azimuths are degrees clockwise from +y, so (1, 0) is 90 and (-1, 0) about 270. The expected
  // values include the small error of the single-precision table, hence a tolerance per case.
  struct Case {
    int dx, dy;
    double azimuth, tolerance;
  } cases[] = {
      {0, 1, 0.0, 0.0},
      {1, 0, 90.0000025, 1e-7},
      {0, -1, 180.0000025, 1e-7},
      {-1, 0, 269.99978, 1e-5},
      {5, 5, 45.0000013, 1e-7},
  };
  for (const Case& c : cases) {
    cDirectTool d;
    EXPECT_NEAR(d.setDir(c.dx, c.dy), c.azimuth, c.tolerance) << c.dx << "," << c.dy;
    // The stored angle is the returned one, and repeating the vector gives the same result.
    EXPECT_EQ(d.angle, d.setDir(c.dx, c.dy));
  }
  cDirectTool d;
  d.setDir(5, 5);
  EXPECT_EQ(d.octant, 0u);
  EXPECT_EQ(d.index, 1024);
}

TEST(DirectTool, OctantsAndTies) {
  // Octants are 45 degrees wide and count clockwise from +y. On a diagonal the octant next to the
  // y axis wins: (5, 5) is 0 and (5, -5) is 3. On an axis (7, 0) falls to 1, (0, -7) to 3 and (-7,
  // 0) to 6. The floating and fixed forms must agree on all of these.
  struct Case {
    int dx, dy;
    unsigned octant;
  } cases[] = {
      {1, 2, 0},  {2, 1, 1},   {2, -1, 2},  {1, -2, 3},  {-1, -2, 4}, {-2, -1, 5},
      {-2, 1, 6}, {-1, 2, 7},  {5, 5, 0},   {5, -5, 3},  {-5, -5, 4}, {-5, 5, 7},
      {7, 0, 1},  {0, -7, 3},  {-7, 0, 6},
  };
  for (const Case& c : cases) {
    cDirectTool d;
    d.setDir(c.dx, c.dy);
    EXPECT_EQ(d.octant, c.octant) << c.dx << "," << c.dy;
    cDirectTool f;
    f.setDirFix(c.dx, c.dy);
    EXPECT_EQ(f.octant, c.octant) << c.dx << "," << c.dy;
  }
}

TEST(DirectTool, UnitVectorFollowsTheQuadrant) {
  cDirectTool d;
  d.setDir(-3, -4);  // index 768: sine 0.6, cosine 0.8 in the table
  // Sine goes with dx and cosine with dy, each keeping its sign: -3 / 5 and -4 / 5.
  EXPECT_NEAR(d.sine, -0.6, 1e-7);
  EXPECT_NEAR(d.cosine, -0.8, 1e-7);
  d.setDir(4, -3);
  EXPECT_NEAR(d.sine, 0.8, 1e-7);
  EXPECT_NEAR(d.cosine, -0.6, 1e-7);
}

TEST(DirectTool, NullVectorHasNoDirection) {
  cDirectTool d;
  d.setDir(1, 2);
  // DBL_MAX, and all ones in the fixed form, mark the missing direction. The unit vector falls
  // back to +y, while the octant is not touched, so it must not be read as belonging to the null
  // vector.
  EXPECT_EQ(d.setDir(0, 0), DBL_MAX);
  EXPECT_EQ(d.octant, 0u);  // left as the previous vector set it
  EXPECT_EQ(d.sine, 0.0);
  EXPECT_EQ(d.cosine, 1.0);
  d.setDirFix(-2, 1);
  EXPECT_EQ(d.setDirFix(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(d.octant, 6u);
  EXPECT_EQ(d.fixSine, 0);
  EXPECT_EQ(d.fixCosine, 65536);
}

TEST(DirectTool, FixedDirection) {
  cDirectTool d;
  EXPECT_EQ(d.setDirFix(0, 1), 0u);
  EXPECT_EQ(d.fixCosine, 65536);
  // 90.0000025 degrees in 16.16.
  EXPECT_EQ(d.setDirFix(1, 0), 5898240u);
  EXPECT_EQ(d.fixSine, 65536);
  EXPECT_EQ(d.fixCosine, 0);
  EXPECT_EQ(d.fixSine2, 65536);
  EXPECT_EQ(d.fixCosine2, 0);
  // Index of (3, 4): (3 * (2^28 / 4)) >> 18 = 768.
  d.setDirFix(3, 4);
  EXPECT_EQ(d.index, 768);
}

TEST(DirectTool, RotationsIntoAndOutOfTheDirection) {
  cDirectTool d;
  d.setDir(3, 4);
  EXPECT_EQ(d.GetLength(), 5);
  tagPOINT p{4, -3}, r{};
  // With sine 0.6 and cosine 0.8, across is 4 * 0.8 + 3 * 0.6 = 5 and along is 4 * 0.6 - 3 * 0.8 =
  // 0.
  d.rotate(&p, &r);
  EXPECT_EQ(r.x, 5);  // across
  EXPECT_EQ(r.y, 0);  // along
  tagPOINT along{0, 5};
  d.rotateBack(&along, &r);
  EXPECT_EQ(r.x, 3);
  EXPECT_EQ(r.y, 4);

  d.setDirFix(0, 100);
  EXPECT_EQ(d.GetLengthFix(), 100);
  EXPECT_EQ(d.GetLengthFix64(), 100);
  int across = 0;
  tagPOINT q{7, 30};
  // Returns the distance along the direction and writes the one across it.
  EXPECT_EQ(d.GetPosFix(&q, &across), 30);
  EXPECT_EQ(across, 7);
  // Far coordinates need the 64-bit products.
  tagPOINT far{0, 1000000};
  // 1000000 * 65536 is about 6.5 * 10^10, far past 32 bits.
  d.rotateFix64(&far, &r);
  EXPECT_EQ(r.y, 1000000);
  d.rotateBackFix(&q, &r);
  EXPECT_EQ(r.x, 7);
  EXPECT_EQ(r.y, 30);
}

TEST(DirectTool, WidthScaledAcrossTheDirection) {
  const DBL_SIZE scale{2.0, 3.0};
  cDirectTool d;
  // The width is replaced in place, so it is set again before the second call. It is measured
  // across the direction, which is why a vector along y takes the x scale.
  int w = 100;
  d.setDirFix(0, 10);  // along y: scaled by cx
  d.adjustSizeFix(&scale, &w);
  EXPECT_EQ(w, 200);
  w = 100;
  d.setDirFix(10, 0);  // along x: scaled by cy
  d.adjustSizeFix(&scale, &w);
  EXPECT_EQ(w, 300);
}

// Taking want as an array of exactly four lets the callers write the corners in braces; got must
// point to four as well.
void ExpectCorners(const tagPOINT* got, const tagPOINT (&want)[4]) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(got[i].x, want[i].x) << "corner " << i;
    EXPECT_EQ(got[i].y, want[i].y) << "corner " << i;
  }
}

// Along +x one unit along is (1, 0) and one unit across is (0, -1).
TEST(DirectTool, OutlineBuilders) {
  cDirectTool d;
  tagPOINT out[4];
  const tagPOINT p1{0, 0}, p2{100, 0};
  // Half of the width 10 goes to each side, and both ends are drawn in by one unit.
  d.CreateFourAngleFix(&p1, &p2, 10, out);
  ExpectCorners(out, {{1, 5}, {1, -5}, {99, -5}, {99, 5}});

  const tagPOINT e1{0, 0}, e2{800, 0};  // eighths
  // Points and corners are in eighths but the width is in whole units: half of 10 is 40 eighths,
  // and the inset of one unit is 8.
  d.CreateAccFourAngleFix(&e1, &e2, 10, out);
  ExpectCorners(out, {{8, 40}, {8, -40}, {792, -40}, {792, 40}});
  // With two widths the far end gets its own: half of 20 is 80 eighths.
  d.CreateAccFourAngleFix(&e1, &e2, 10, 20, out);
  ExpectCorners(out, {{8, 40}, {8, -40}, {792, -80}, {792, 80}});

  // The first argument is a 16.16 scale for the width, 65536 being 1. Here the ends are pushed out
  // by half the width instead of drawn in.
  d.CreateGeoFourAngleFix(65536, &p1, &p2, 10, out);
  ExpectCorners(out, {{-5, 5}, {-5, -5}, {105, -5}, {105, 5}});
  d.CreateGeoFourAngleFix(2 * 65536, &p1, &p2, 10, out);
  ExpectCorners(out, {{-10, 10}, {-10, -10}, {110, -10}, {110, 10}});

  const DBL_SIZE one{1.0, 1.0};
  // The ends reach one unit beyond the points, and the corners start on the other side from the
  // builders above.
  d.CreateTrapezeFix(&p1, &p2, 4, 4, &one, &one, out);
  ExpectCorners(out, {{-1, -2}, {-1, 2}, {101, 2}, {101, -2}});
  // Narrow: both half widths fall back to one unit.
  d.CreateTrapezeFix(&p1, &p2, 2, 8, &one, &one, out);
  ExpectCorners(out, {{-1, -1}, {-1, 1}, {101, 1}, {101, -1}});
  // Takes eighths but gives whole units: 800 / 8 = 100, plus one is 101.
  d.CreateAccTrapezeFix(&e1, &e2, 4, 2, &one, &one, out);
  ExpectCorners(out, {{-1, -2}, {-1, 2}, {101, 1}, {101, -2}});  // shifts floor
}

TEST(Angles, Normalisation) {
  // norm360 keeps 360 as it is, so 720 gives 360 and not 0. 40000 and -36001 give 0 instead of
  // being reduced. delta lies above -180 and up to 180, so -180 turns into 180.
  struct Case {
    double in, norm360, delta;
  } cases[] = {
      {-30, 330, -30}, {720, 360, 0},  {40000, 0, 0},  {200, 200, -160},
      {-180, 180, 180}, {360, 360, 0}, {-36001, 0, 0}, {0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Norm360(c.in), c.norm360) << c.in;
    EXPECT_DOUBLE_EQ(cDirectTool::Norm360(c.in), c.norm360) << c.in;
    EXPECT_DOUBLE_EQ(cDirectTool::NormDelta(c.in), c.delta) << c.in;
  }
}

TEST(Angles, DeviationAlongTheShorterArc) {
  const int half = 180 * 65536;
  // Angles in 16.16 degrees; the result is 1 when the shorter way from a to b is
  // counter-clockwise. From 350 to 10 the difference of -340 is really +20, giving 0. Exactly half
  // a turn gives 0, one unit more gives 1.
  struct Case {
    int a, b, expected;
  } cases[] = {
      {0, half, 0},           {0, -half - 1, 0},        {0, half + 1, 1},
      {0, -10, 1},            {0, 10, 0},               {350 * 65536, 10 * 65536, 0},
      {10 * 65536, 350 * 65536, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cDirectTool::GetDeviation(c.a, c.b), c.expected) << c.a << " " << c.b;
  }
  cDirectTool d;
  d.setDirFix(0, 1);  // fixed angle 0
  // The member form measures from the stored direction.
  EXPECT_EQ(d.GetDeviation(-10), 1);
  EXPECT_EQ(d.GetDeviation(10), 0);
}

}  // namespace
