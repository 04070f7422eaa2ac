// Geographic tracks: building, lengths, frame, accessors and stepping.
#include "foundation/geometry/track_interpolator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

// Latitude offset of a distance due north, at the track's 9e-6 degrees/metre.
double North(double metres) { return metres * 9e-6; }

// Outputs of one GetNextGeoPoint call, gathered so that a test can compare them together.
struct Step {
  int result;
  GEO_POINT at;
  double azimuth;
  bool moved;
};

// Position and azimuth start at -1, so a call that writes nothing can be told from one that
// returns a real point; the end-of-track check relies on this.
Step Next(cGeoTrackInterpolator& t, double step) {
  Step s{0, {-1, -1}, -1, false};
  s.result = t.GetNextGeoPoint(step, &s.at, &s.azimuth, &s.moved);
  return s;
}

// A 95 m track with a 10 m step gives eleven points: the start, nine moves at 10 to 90 m, and the
// end point. The call after that returns 0.
TEST(TrackInterpolator, StepsAlongATwoPointTrack) {
  cGeoTrackInterpolator t;
  const GEO_POINT a{55.0, 37.0}, b{55.0 + North(95.0), 37.0};
  ASSERT_EQ(t.AddGeoPoint(&a), 1);
  ASSERT_EQ(t.AddGeoPoint(&b), 1);
  EXPECT_EQ(t.GetLength(), 95u);

  // The first call hands out the start itself, so `moved` is false and no distance has been used
  // up yet.
  Step s = Next(t, 10.0);
  EXPECT_EQ(s.result, 1);
  EXPECT_FALSE(s.moved);
  EXPECT_EQ(s.at.lat, a.lat);
  EXPECT_EQ(s.at.lon, a.lon);
  for (int i = 1; i <= 9; ++i) {
    s = Next(t, 10.0);
    ASSERT_EQ(s.result, 1);
    EXPECT_TRUE(s.moved);
    // The expected place is counted from the start rather than from the previous step, so rounding
    // that built up over the moves would show.
    EXPECT_NEAR(s.at.lat, a.lat + North(10.0 * i), 1e-12);
    EXPECT_NEAR(s.at.lon, a.lon, 1e-12);
    EXPECT_EQ(s.azimuth, 0.0);  // due north
  }
  s = Next(t, 10.0);  // the last 5 m are not walked
  EXPECT_EQ(s.result, 1);
  EXPECT_FALSE(s.moved);
  EXPECT_EQ(s.at.lat, b.lat);
  s = Next(t, 10.0);
  EXPECT_EQ(s.result, 0);
  EXPECT_EQ(s.at.lat, -1.0);  // outputs untouched
}

// The middle point lies 0.5 m from the first and is not returned. The four moves reach about 10,
// 20, 30 and 40 m, then the point at 45 m closes the track.
TEST(TrackInterpolator, PassesOverAPointWithinAMetre) {
  cGeoTrackInterpolator t;
  const GEO_POINT pts[] = {{10.0, 20.0}, {10.0 + North(0.5), 20.0}, {10.0 + North(45.0), 20.0}};
  for (const GEO_POINT& p : pts) t.AddGeoPoint(&p);
  std::vector<Step> steps;
  for (Step s = Next(t, 10.0); s.result; s = Next(t, 10.0)) steps.push_back(s);
  ASSERT_EQ(steps.size(), 6u);  // first point, four moves, last point
  EXPECT_EQ(steps[0].at.lat, pts[0].lat);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(steps[i].moved);
  EXPECT_FALSE(steps[5].moved);
  EXPECT_EQ(steps[5].at.lat, pts[2].lat);
}

// A lone point is returned once and then the track is over; it has neither length nor frame.
TEST(TrackInterpolator, EmptyAndSinglePointTracks) {
  cGeoTrackInterpolator t;
  EXPECT_EQ(Next(t, 10.0).result, 0);
  const GEO_POINT a{1.0, 2.0};
  t.AddGeoPoint(&a);
  EXPECT_EQ(t.GetLength(), 0u);
  cFrame f;
  EXPECT_FALSE(t.GetFrame(&f));  // a single point has no extent
  Step s = Next(t, 10.0);
  EXPECT_EQ(s.result, 1);
  EXPECT_EQ(s.at.lat, 1.0);
  EXPECT_EQ(Next(t, 10.0).result, 0);
}

TEST(TrackInterpolator, LongSegmentsKeepTheirLength) {
  // Differences beyond 46340 m on an axis overflow a 32-bit sum of squares.
  cGeoTrackInterpolator t;
  const GEO_POINT pts[] = {{0.0, 0.0}, {1.0, 0.0}, {1.5, 0.5}};
  for (const GEO_POINT& p : pts) t.AddGeoPoint(&p);
  unsigned metres = 0;
  // The distance handed back is counted from the start of the track: one degree is 1 / 9e-6 =
  // 111111.1 m, cut to 111111.
  t.GetGeoPoint(1, &metres, nullptr);
  EXPECT_EQ(metres, 111111u);
  // Second leg: dy 55555, dx trunc(55555.56 * cos(1.5 deg)) = 55536.
  t.GetGeoPoint(2, &metres, nullptr);
  // sqrt(55555² + 55536²) is 78553.2, cut to 78553; the sum of squares, 6170605321, does not fit
  // in 32 bits.
  EXPECT_EQ(metres, 111111u + 78553u);
  EXPECT_EQ(t.GetLength(), 111111u + 78553u);
}

TEST(TrackInterpolator, FrameAndRecordAccess) {
  cGeoTrackInterpolator t;
  const GEO_POINT pts[] = {{60.0, 10.0}, {59.0, 11.0}};
  for (const GEO_POINT& p : pts) t.AddGeoPoint(&p);
  EXPECT_EQ(t.GetPointsNumber(), 2u);
  cFrame f;
  EXPECT_TRUE(t.GetFrame(&f));
  EXPECT_EQ(f.x1, 119304647);  // trunc(10 * 11930464.711111112)
  EXPECT_EQ(f.x2, 131235111);
  EXPECT_EQ(f.y1, 703897417);
  EXPECT_EQ(f.y2, 715827882);
  cFrame filled;
  cGeoTrackInterpolator::FillFrame(2, pts, &filled);
  EXPECT_EQ(filled.x1, f.x1);
  EXPECT_EQ(filled.y2, f.y2);
  // With no points the frame keeps the starting value of its minimum, which marks it as empty.
  cGeoTrackInterpolator::FillFrame(0, pts, &filled);
  EXPECT_EQ(filled.x1, 0x7FFFFFFF);

  int scale = 0;
  const GEO_POINT* g = t.GetGeoPoint(0, nullptr, &scale);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->lat, 60.0);
  EXPECT_EQ(scale, 131072);  // trunc(65536 / cos 60)
  EXPECT_EQ(t.GetGeoPoint(2, nullptr, nullptr), nullptr);

  const tagPOINT ring[5] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}};
  EXPECT_EQ(t.SetFourAngle(1, ring), 1);
  // The track has two points, so index 2 is already out of range and is refused.
  EXPECT_EQ(t.SetFourAngle(2, ring), 0);
  ASSERT_NE(t.GetFourAngle(1), nullptr);
  EXPECT_EQ(t.GetFourAngle(1)[2].x, 2);
  EXPECT_EQ(t.GetFourAngle(5), nullptr);
  const cFrame of(1, 1, 2, 2);
  EXPECT_EQ(t.SetFrameFourAngle(0, &of), 1);
  EXPECT_EQ(t.GetFrameFourAngle(0)->x2, 2);
  EXPECT_EQ(t.GetFrameFourAngle(9), nullptr);

  t.ResetTrack();
  EXPECT_EQ(t.GetPointsNumber(), 0u);
  // GetFrame reports failure but still writes the frame, leaving it in the empty state.
  EXPECT_FALSE(t.GetFrame(&f));
  EXPECT_EQ(f.x1, 0x7FFFFFFF);
}

// GetAzim measures from the position the last step left, so a step has to come first. A target at
// that position, or millimetres from it, has no direction and gives DBL_MAX.
TEST(TrackInterpolator, AzimuthFromThePosition) {
  cGeoTrackInterpolator t;
  const GEO_POINT pts[] = {{0.0, 0.0}, {0.0, 0.001}};
  for (const GEO_POINT& p : pts) t.AddGeoPoint(&p);
  Next(t, 1.0);  // lands on the first point
  EXPECT_NEAR(t.GetAzim(&pts[1]), 90.0, 1e-5);
  EXPECT_EQ(t.GetAzim(&pts[0]), DBL_MAX);
  const GEO_POINT near{0.0, 0.00000005};  // half a centimetre east
  EXPECT_EQ(t.GetAzim(&near), DBL_MAX);
}

}  // namespace
