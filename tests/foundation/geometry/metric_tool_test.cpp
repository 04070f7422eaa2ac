// Squared distances to points and segments.
#include "foundation/geometry/metric_tool.h"

#include <gtest/gtest.h>

namespace {

TEST(MetricTool, PointToPoint) { EXPECT_DOUBLE_EQ(cMetricTool::distPnt2Pnt2(1, 2, 4, 6), 25.0); }

TEST(MetricTool, PointToSegmentClampsToTheEnds) {
  struct Case {
    double px, py, dist2, t, nx, ny;
  } cases[] = {
      {5, 3, 9, 0.5, 5, 0},      // above the middle
      {-4, 3, 25, -0.4, 0, 0},   // before A
      {13, 4, 25, 1.3, 10, 0},   // beyond B
  };
  // t is not clamped but the nearest point is: (-4, 3) gives t = -0.4, nearest (0, 0) and 16 + 9 =
  // 25.
  for (const Case& c : cases) {
    double t = 0;
    DBL_POINT n{};
    EXPECT_DOUBLE_EQ(cMetricTool::distPnt2Lne2(0, 0, 10, 0, c.px, c.py, &t, &n), c.dist2);
    EXPECT_DOUBLE_EQ(t, c.t);
    EXPECT_DOUBLE_EQ(n.x, c.nx);
    EXPECT_DOUBLE_EQ(n.y, c.ny);
  }
  // Starting t at 7 shows that a segment of zero length writes 0; the nearest point may be null.
  double t = 7;
  EXPECT_DOUBLE_EQ(cMetricTool::distPnt2Lne2(1, 1, 1, 1, 4, 5, &t, nullptr), 25.0);
  EXPECT_EQ(t, 0.0);
}

}  // namespace
