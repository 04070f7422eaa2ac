// The directions of a road from its polyline: compass bearings of segments
// (map y grows south), the walk from an end that stops at a bend of more
// than 75, 55 or 35 degrees once 1/4, 1/2 or 2/3 of the measuring length
// lie before it, and the start and end records of a road driven either way.
#include "guidance/route_info/edge_attr_maker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(EdgeAttrMaker, SegmentDirectionIsTheCompassBearing) {
  struct Case {
    jXY to;
    double want;
  } cases[] = {
      {{0, -10}, 0}, {{10, 0}, 90}, {{0, 10}, 180}, {{-10, 0}, -90}, {{10, -10}, 45}, {{-10, 10}, -135},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(RsSegmentDir(jXY{100, 100}, jXY{100 + c.to.x, 100 + c.to.y}).deg(), c.want, 0.05)  // the table's step
        << c.to.x << " " << c.to.y;
  }
}

TEST(EdgeAttrMaker, DirectionPointStopsAtABendPastPartOfTheLength) {
  const double kRad = 3.14159265358979323846 / 180;
  struct Case {
    int first;    // north first, this long
    double bend;  // then turned right by this many degrees for 50 units
    unsigned want;
  } cases[] = {
      {30, 80, 1}, {25, 80, 2},  // beyond 75: a quarter of the length is enough
      {51, 60, 1}, {50, 60, 2},  // beyond 55: half of it
      {67, 40, 1}, {66, 40, 2},  // beyond 35: two thirds
      {90, 30, 2},               // a gentle bend never stops the walk
      {101, 80, 1},              // past the length already
  };
  for (const Case& c : cases) {
    const jXY pts[3] = {{0, 0},
                        {0, -c.first},
                        {int(std::lround(50 * std::sin(c.bend * kRad))),
                         int(std::lround(-c.first - 50 * std::cos(c.bend * kRad)))}};
    EXPECT_EQ(RsDirPointIndex(pts, 3, 100), c.want) << c.first << " " << c.bend;
  }
  const jXY straight[4] = {{0, 0}, {0, -60}, {0, -120}, {0, -180}};
  EXPECT_EQ(RsDirPointIndex(straight, 4, 100), 2u);
  EXPECT_EQ(RsDirPointIndex(straight, 4, 0), 1u);
  EXPECT_EQ(RsDirPointIndex(straight, 1, 100), 0u);
}

TEST(EdgeAttrMaker, StartAndEndOfARoadEitherWay) {
  // North 100, then east 100.
  const jXY pts[3] = {{0, 0}, {0, -100}, {100, -100}};
  const short heights[3] = {5, 6, 7};
  CRsEdgeAttr fwd;
  RsSetEdgeDirections(pts, heights, 3, false, 40, fwd);
  EXPECT_NEAR(fwd.start_dir.deg(), 0, 0.01);
  EXPECT_NEAR(fwd.end_dir.deg(), 90, 0.01);
  EXPECT_EQ(fwd.start_pt.y, 0);
  EXPECT_EQ(fwd.start_dir_pt.y, -100);
  EXPECT_EQ(fwd.end_pt.x, 100);
  EXPECT_EQ(fwd.end_dir_pt.x, 0);
  EXPECT_EQ(fwd.start_pt_h, 5);
  EXPECT_EQ(fwd.start_dir_pt_h, 6);
  EXPECT_EQ(fwd.end_pt_h, 7);
  EXPECT_EQ(fwd.end_dir_pt_h, 6);

  CRsEdgeAttr back;
  RsSetEdgeDirections(pts, nullptr, 3, true, 40, back);
  EXPECT_NEAR(back.start_dir.deg(), -90, 0.01);
  EXPECT_NEAR(back.end_dir.deg(), 180, 0.01);
  EXPECT_EQ(back.start_pt.x, 100);
  EXPECT_EQ(back.end_pt.y, 0);
  EXPECT_EQ(back.end_dir_pt.y, -100);
  EXPECT_EQ(back.end_pt_h, 0);

  // Two points: the start pair serves both ends.
  CRsEdgeAttr two;
  RsSetEdgeDirections(pts, heights, 2, true, 40, two);
  EXPECT_NEAR(two.start_dir.deg(), 180, 0.01);
  EXPECT_NEAR(two.end_dir.deg(), 180, 0.01);
  EXPECT_EQ(two.start_pt.y, -100);
  EXPECT_EQ(two.end_pt.y, 0);
  EXPECT_EQ(two.end_dir_pt.y, -100);
  EXPECT_EQ(two.end_pt_h, 5);
  EXPECT_EQ(two.end_dir_pt_h, 6);

  CRsEdgeAttr one;
  RsSetEdgeDirections(pts, heights, 1, false, 40, one);
  EXPECT_FALSE(one.start_dir.is_valid());
}

}  // namespace
