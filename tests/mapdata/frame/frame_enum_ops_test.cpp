// The enumerator's small operations that need no map: the view-field polygon
// against a cell frame, the double polylines built point by point, the
// height split of a segment before any cell, and the answers of an
// enumerator without catalog or frame.
#include <gtest/gtest.h>

#include <vector>

#include "mapdata/frame/frame_enum.h"

namespace {

using Poly = std::vector<tagPOINT>;

struct IntersectCase {
  const char* what;
  Poly points;
  int expected;
};

// The frame (0, 0)-(100, 100) against polygons given open (the operation
// closes them).
TEST(FrameEnumOps, TheViewFieldPolygonMeetsTheCellFrame) {
  const cFrame frame(0, 0, 100, 100);
  const IntersectCase cases[] = {
      {"a triangle inside", {{10, 10}, {50, 10}, {30, 40}}, 1},
      {"the frame inside a quadrangle", {{-50, -50}, {150, -50}, {150, 150}, {-50, 150}}, 1},
      {"only the closing edge crosses", {{-10, 50}, {-10, -500}, {-500, -500}, {-500, 500}, {110, 500}, {110, 50}}, 1},
      {"wholly left", {{-50, 0}, {-10, 0}, {-30, 90}}, 0},
      {"wholly past the bottom", {{-50, 150}, {150, 150}, {50, 120}}, 0},
      {"two points are no polygon", {{10, 10}, {50, 50}}, 0},
      {"fifteen points", Poly(15, tagPOINT{50, 50}), 1},
      {"sixteen are too many", Poly(16, tagPOINT{50, 50}), 0},
  };
  for (const IntersectCase& c : cases)
    EXPECT_EQ(VxFrameEnum::IsIntersect(c.points.data(), unsigned(c.points.size()), &frame), c.expected) << c.what;
}

struct Step {
  double x;
  int newLine;
  unsigned minPoints;
};

struct DblCase {
  const char* what;
  std::vector<Step> steps;
  std::vector<std::vector<double>> lines;  // x of each line's points
};

TEST(FrameEnumOps, DoublePolylinesGrowAndRestartShortLines) {
  const DblCase cases[] = {
      {"the first point starts a line without newLine", {{1, 0, 0}, {2, 0, 0}}, {{1, 2}}},
      {"newLine starts another", {{1, 1, 2}, {2, 0, 0}, {3, 1, 2}, {4, 0, 0}}, {{1, 2}, {3, 4}}},
      {"a line below the least count is restarted", {{1, 1, 3}, {2, 0, 0}, {3, 1, 3}, {4, 0, 0}}, {{3, 4}}},
      {"a single point restarted", {{1, 1, 2}, {2, 1, 2}, {3, 1, 2}}, {{3}}},
      {"a line that reached the count stays", {{1, 1, 2}, {2, 0, 0}, {3, 0, 0}, {4, 1, 3}, {5, 1, 3}},
       {{1, 2, 3}, {5}}},
      {"a least count of 0 never restarts", {{1, 1, 0}, {2, 1, 0}}, {{1}, {2}}},
  };
  VxProjection proj(false);
  for (const DblCase& c : cases) {
    VxFrameEnum e(&proj);
    for (const Step& s : c.steps) {
      const DBL_POINT p{s.x, -s.x};
      DBL_POINT copy{0, 0};
      e.AddDblMetricPoint(&p, &copy, s.newLine, s.minPoints);
      EXPECT_EQ(copy.x, p.x) << c.what;
      EXPECT_EQ(copy.y, p.y) << c.what;
    }
    const vxulong* counts = nullptr;
    const DBL_POINT* points = nullptr;
    ASSERT_EQ(e.GetDblMetricLines(&counts, &points), c.lines.size()) << c.what;
    size_t at = 0;
    for (size_t l = 0; l < c.lines.size(); ++l) {
      ASSERT_EQ(counts[l], c.lines[l].size()) << c.what << " line " << l;
      for (double x : c.lines[l]) {
        EXPECT_EQ(points[at].x, x) << c.what;
        EXPECT_EQ(points[at].y, -x) << c.what;
        ++at;
      }
    }
    e.ResetDblMetric();
    EXPECT_EQ(e.GetDblMetricLines(nullptr, nullptr), 0u);
  }
}

// Before a cell has given its heights the range is empty: a segment is not
// split, whatever heights it climbs.
TEST(FrameEnumOps, NoHeightLevelsBeforeAnyCell) {
  VxProjection proj(false);
  VxFrameEnum e(&proj);
  const _tag_POINT3 a{0, 0, 0}, b{800, 0, 40};
  _tag_POINT3* out = nullptr;
  ASSERT_EQ(e.SplitCut3D(&a, &b, &out), 2u);
  EXPECT_EQ(out[0].z, 0);
  EXPECT_EQ(out[1].z, 40);
}

TEST(FrameEnumOps, WithoutCatalogOrFrameNothingIsCurrent) {
  VxProjection proj(false);
  VxFrameEnum e(&proj);
  const cFrame frame(0, 0, 100, 100);
  EXPECT_EQ(e.InitByFrame(0, &frame, &frame, 0xFFFFFFFF, 0), 0);
  EXPECT_EQ(e.GetMainMapInView(), -1);
  EXPECT_EQ(e.GetMapInfo().UniqueId(), 0u);
  VX_CELL_CATALOG_INFO info{};
  EXPECT_EQ(e.GetCurrCellCatalogInfo(&info), 0);
  CFrameObject obj;
  int newCell = 0;
  EXPECT_EQ(e.GetNextObject(&obj, &newCell), 0);
}

}  // namespace
