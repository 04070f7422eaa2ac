// Geographic frames across the meridian.
#include "foundation/geometry/geo_frame.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

TEST(GeoFrame, FromIntegerFrames) {
  const cGeoFrame g(cFrame(0, 0, 0, 0));
  // One integer unit is 360 / 2^32 degrees, about 8.38e-8. Each side of a frame made from a cFrame
  // is shifted by 0.9 of a unit, so even an all-zero frame does not give exact zeros.
  const double side = 0.9 * 8.381903171539307e-8;
  EXPECT_DOUBLE_EQ(g.top, side);
  EXPECT_DOUBLE_EQ(g.left, side);
  EXPECT_DOUBLE_EQ(g.bottom, side);
  EXPECT_DOUBLE_EQ(g.right, side);
  // The unwrapped form may reach past 180 degrees, with no 0.9 added.
  const cGeoFrame w(cFrame64(cFrame(vx_geo_units(175.0), 0, vx_geo_units(-175.0), 0)));
  EXPECT_NEAR(w.left, 175.0, 1e-6);
  // The right side is -175 + 360 = 185, which keeps left < right.
  EXPECT_NEAR(w.right, 185.0, 1e-6);
}

TEST(GeoFrame, ResetAndAdd) {
  cGeoFrame g;
  g.reset();
  EXPECT_FALSE(g.is_valid());
  // The first point after reset must set all four sides; a side left at its reset value would
  // stretch the frame.
  g.add(GEO_POINT{10.0, 20.0});
  EXPECT_TRUE(g.is_valid());
  EXPECT_EQ(g.top, 10.0);
  EXPECT_EQ(g.bottom, 10.0);
  EXPECT_EQ(g.left, 20.0);
  EXPECT_EQ(g.right, 20.0);
}

TEST(GeoFrame, SpanAcrossTheMeridian) {
  // Sides are given as top, left, bottom, right. A left greater than the right means the span runs
  // east through 180, here 20 degrees wide and not 340.
  const cGeoFrame g(10.0, 170.0, -10.0, -170.0);
  EXPECT_TRUE(g.contain(cGeoPoint(0.0, 175.0)));
  EXPECT_TRUE(g.contain(cGeoPoint(0.0, -175.0)));
  EXPECT_FALSE(g.contain(cGeoPoint(0.0, 0.0)));
  EXPECT_FALSE(g.contain(cGeoPoint(11.0, 175.0)));
  // The centre is taken on the unwrapped span 170..190; a plain mean of 170 and -170 would give 0,
  // on the far side of the globe.
  const GEO_POINT c = g.center();
  EXPECT_DOUBLE_EQ(c.lon, 180.0);
  EXPECT_DOUBLE_EQ(c.lat, 0.0);
  // +180 and -180 are one meridian: on the left side, or on the right one.
  EXPECT_TRUE(cGeoFrame(10.0, -180.0, -10.0, -170.0).contain(cGeoPoint(0.0, 180.0)));
  EXPECT_TRUE(cGeoFrame(10.0, 170.0, -10.0, 180.0).contain(cGeoPoint(0.0, -180.0)));
  EXPECT_FALSE(cGeoFrame().contain(cGeoPoint(0.0, 0.0)));
  // An empty frame has no centre and marks that with DBL_MAX, so check is_valid before using the
  // result.
  EXPECT_EQ(cGeoFrame().center().lat, DBL_MAX);
}

TEST(GeoFrame, Intersection) {
  const cGeoFrame g(10.0, 170.0, -10.0, -170.0);
  EXPECT_TRUE(g.intersect(cGeoFrame(5.0, -175.0, 0.0, -160.0)));
  EXPECT_TRUE(g.intersect(cGeoFrame(5.0, 172.0, 0.0, 174.0)));  // inside g
  // Asked from the inner frame, neither side of g lies within it, so a test of g's sides alone
  // would miss the overlap.
  EXPECT_TRUE(cGeoFrame(5.0, 172.0, 0.0, 174.0).intersect(g));
  EXPECT_FALSE(g.intersect(cGeoFrame(5.0, 0.0, 0.0, 10.0)));
  EXPECT_FALSE(g.intersect(cGeoFrame(30.0, 175.0, 20.0, 178.0)));  // latitudes apart
}

TEST(GeoFrame, UnionWithAPoint) {
  cGeoFrame g(10.0, 170.0, 0.0, 179.0);
  // The point is 2 degrees east of the right side but 349 degrees west of the left one, so the
  // right side moves.
  EXPECT_EQ(g.union_gpoint(GEO_POINT{5.0, -179.0}), 1);
  EXPECT_EQ(g.right, -179.0);  // across the meridian, the nearer side
  EXPECT_EQ(g.left, 170.0);
  EXPECT_EQ(g.union_gpoint(GEO_POINT{12.0, 175.0}), 1);
  EXPECT_EQ(g.top, 12.0);
  EXPECT_EQ(g.left, 170.0);
  EXPECT_EQ(g.right, -179.0);
  // Now 160 is 10 degrees west of the left side and 339 degrees east of the right one, so the left
  // side moves.
  EXPECT_EQ(g.union_gpoint(GEO_POINT{5.0, 160.0}), 1);
  EXPECT_EQ(g.left, 160.0);
  cGeoFrame empty;
  // Zero is no failure here: the empty frame took the point as its whole extent, where 1 means an
  // existing extent was kept and joined.
  EXPECT_EQ(empty.union_gpoint(GEO_POINT{1.0, 2.0}), 0);
  EXPECT_TRUE(empty.is_valid());
  EXPECT_EQ(empty.left, 2.0);
  EXPECT_EQ(empty.top, 1.0);
}

TEST(GeoFrame, UnionWithAFrame) {
  cGeoFrame g(10.0, 10.0, 0.0, 20.0);
  // The union could run 10..40, 30 degrees wide, or 30..20 through the meridian, 350 degrees wide;
  // the first is taken.
  EXPECT_EQ(g.union_gframe(cGeoFrame(15.0, 30.0, 5.0, 40.0)), 1);  // disjoint: narrower union
  EXPECT_EQ(g.left, 10.0);
  EXPECT_EQ(g.right, 40.0);
  EXPECT_EQ(g.top, 15.0);

  cGeoFrame h(10.0, 10.0, 0.0, 20.0);
  h.union_gframe(cGeoFrame(10.0, 15.0, 0.0, 30.0));  // overlapping
  EXPECT_EQ(h.left, 10.0);
  EXPECT_EQ(h.right, 30.0);
  h.union_gframe(cGeoFrame(10.0, 12.0, 0.0, 14.0));  // inside: unchanged
  EXPECT_EQ(h.left, 10.0);
  EXPECT_EQ(h.right, 30.0);

  cGeoFrame m(10.0, 170.0, 0.0, 175.0);
  // Here the narrower choice crosses the meridian: 170..-160 is 30 degrees wide, the other way
  // 345.
  m.union_gframe(cGeoFrame(10.0, -170.0, 0.0, -160.0));  // nearer across the meridian
  EXPECT_EQ(m.left, 170.0);
  EXPECT_EQ(m.right, -160.0);

  cGeoFrame w(10.0, 0.0, 0.0, 200.0 - 360.0);  // 0 .. -160, most of the circle
  // The spans 0..200 and 190..370 overlap at both ends and together cover the circle. Only
  // containment is checked, as no particular pair of sides is required.
  w.union_gframe(cGeoFrame(10.0, 190.0 - 360.0, 0.0, 10.0));
  EXPECT_TRUE(w.contain(cGeoPoint(5.0, 179.0)));
  EXPECT_TRUE(w.contain(cGeoPoint(5.0, -165.0)));

  cGeoFrame empty;
  EXPECT_EQ(empty.union_gframe(cGeoFrame(1.0, 2.0, 0.0, 3.0)), 0);
  EXPECT_EQ(empty.right, 3.0);
}

}  // namespace
