// The route's drawable geometry as the map view reads it: the parts of the
// drawing view with their points, metric, edges, map and level, the length
// of the record form, the end points in map units and the fraction's scale.
#include "guidance/accessors/draw_geometry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "guidance/route_info/route_piece.h"
#include "guidance/route_maker/route_maker.h"
#include "guidance/route_maker/segment_containers.h"
#include "support/test_clocks.h"
#include "support/trace_log.h"

namespace {

using vxtest::TagCount;
using vxtest::TraceOf;

// Turns the chart's radians into the degrees that cGeoPoint holds here.
constexpr double kPi = 3.14159265358979323846;

class DrawGeometry : public ::testing::Test {
 protected:
  DrawGeometry() : clocks(1000000, 1798340400), map(VX_ROAD_MAPS "/west_oakland.vxmap") {}
  void SetUp() override {
    ASSERT_TRUE(map.ok());
    const std::vector<jRouResData> r = map.Route(1, 8);
    ASSERT_GE(r.size(), 3u);
    for (const jRouResData& d : r) edges.push_back(d.edge);
    jRcOnMap a = map.Piece(edges, &r);
    // The values set from here on are all different, so a swapped corner or a start taken for the
    // finish shows up in the checks.
    a.length = vx_unit::c_dist(1234.5);
    a.geoFrame = cGeoFrame(37.82, -122.30, 37.80, -122.28);
    a.frame = cFrame{1, 2, 3, 4};
    // Both ends on points of the route, a little off the road.
    a.start.edgePoint = Degrees(a.points.front());
    // Only the latitude moves for the start, and only the longitude for the finish, so each test
    // of the ends can tell the two axes apart.
    a.start.point = cGeoPoint(a.start.edgePoint.lat + 1e-4, a.start.edgePoint.lon);
    a.start.segment = 0;
    a.start.fraction = 0.25;
    a.finish.edgePoint = Degrees(a.points.back());
    a.finish.point = cGeoPoint(a.finish.edgePoint.lat, a.finish.edgePoint.lon - 1e-4);
    a.finish.segment = 2;
    a.finish.fraction = 1.0;
    route.push_back(a);
    // A second piece without edges. Part 0 is therefore the full one, part 1 the empty one, and
    // index 2 the first that is out of range.
    route.push_back(map.Piece({}));
  }
  // The chart's map2geo answers in radians: a latitude of 0.66 becomes about 37.8 degrees.
  cGeoPoint Degrees(const jXY& p) {
    jFL g{0, 0};
    map.graph()->GetRouterChart()->map2geo(p.x, p.y, &g);
    return cGeoPoint(g.lat * 180 / kPi, g.lon * 180 / kPi);
  }
  const jRcOnMap& first() const { return route.front(); }

  vxtest::FixedClocks clocks;
  route_piece::Map map;
  std::vector<int> edges;
  jRcSegmentCont route;
  // The view is built over route while that is still empty and SetUp fills it later, which works
  // because the view reads the container live. The order route, parts, geometry must stay, as each
  // is built on the one before.
  c_rmsc_trivial parts{route};
  cGeoFrame frame{37.9, -122.4, 37.7, -122.2};
  jRouAccDrawGeometry geometry{parts, frame};
};

TEST_F(DrawGeometry, PartsAreThePiecesOfTheViewAndTheFrameTheRoutes) {
  // The piece without edges counts as a part like the other.
  EXPECT_EQ(geometry.GetPartsCount(), 2u);
  // The frame comes from the one given to the constructor, not from the piece's geoFrame, whose
  // top is 37.82 instead of 37.9.
  const cGeoFrame f = geometry.GetGeoFrame();
  EXPECT_EQ(f.top, frame.top);
  EXPECT_EQ(f.right, frame.right);
  route.pop_back();
  EXPECT_EQ(geometry.GetPartsCount(), 1u) << "read live";
}

TEST_F(DrawGeometry, PointsHeightsAndMetricStayThePieces) {
  cFrame box{0, 0, 0, 0};
  unsigned count = 0;
  const tagPOINT* points = nullptr;
  const short* heights = nullptr;
  const VX_CELL_METRIC_INFO* metric = nullptr;
  ASSERT_TRUE(geometry.GetPartPoints(0, &box, &count, &points, &heights, &metric));
  EXPECT_EQ(box.x1, 1);
  EXPECT_EQ(box.y2, 4);
  ASSERT_EQ(count, first().points.size());
  ASSERT_NE(points, nullptr);
  for (unsigned i = 0; i < count; ++i) {
    EXPECT_EQ(points[i].x, first().points[i].x) << i;
    EXPECT_EQ(points[i].y, first().points[i].y) << i;
  }
  // Heights and metric are compared by address: the caller gets the piece's own data and may use
  // it only as long as the piece lives unchanged.
  EXPECT_EQ(heights, first().heights.data());
  EXPECT_EQ(metric, &first().metric);
  // Every output is optional, and a call that asks for nothing still reports that the part exists.
  EXPECT_TRUE(geometry.GetPartPoints(0, nullptr, nullptr, nullptr, nullptr, nullptr));

  // Both pointers start at a harmless non-null address, so finding null afterwards proves that the
  // call wrote it.
  points = reinterpret_cast<const tagPOINT*>(&count);
  heights = reinterpret_cast<const short*>(&count);
  ASSERT_TRUE(geometry.GetPartPoints(1, nullptr, &count, &points, &heights, nullptr));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(points, nullptr) << "an empty piece hands out no array";
  EXPECT_EQ(heights, nullptr);

  // With two parts, index 2 is one past the end: the call returns false and traces VIn exactly
  // once.
  const std::string log = TraceOf([&] { EXPECT_FALSE(geometry.GetPartPoints(2, nullptr, &count, nullptr, nullptr, nullptr)); });
  EXPECT_EQ(TagCount(log, "VIn"), 1u);
}

TEST_F(DrawGeometry, BothInfoFormsGiveEdgesMapLevelAndTheMapsCell) {
  // Index and level start at 9, because the expected level is 0 and a variable left alone must not
  // look right.
  unsigned n = 0, mapIndex = 9, level = 9;
  VxEnumDataCell* cell = nullptr;
  ASSERT_TRUE(geometry.GetPartInfo(0, &n, &mapIndex, &level, &cell));
  EXPECT_EQ(n, edges.size());
  EXPECT_EQ(mapIndex, map.index());
  EXPECT_EQ(level, 0u);
  // Checked before the comparison below, which two null pointers would also pass.
  EXPECT_NE(cell, nullptr);
  EXPECT_EQ(cell, map.graph()->CellEnum());

  VxRouteGeometry::c_part_info info;
  ASSERT_TRUE(geometry.GetPartInfo(0, &info, nullptr));
  EXPECT_EQ(info.edges, edges.size());
  EXPECT_EQ(info.map, map.index());
  EXPECT_EQ(info.level, 0u);
  EXPECT_EQ(info.metres, 1234.5);
  EXPECT_EQ(info.frame.top, 37.82);
  EXPECT_EQ(info.frame.right, -122.28);
  // Both overloads apply the same bound on the part index.
  EXPECT_FALSE(geometry.GetPartInfo(5, &info, nullptr));
  EXPECT_FALSE(geometry.GetPartInfo(5, &n, nullptr, nullptr, nullptr));

  struct Case {
    double length, metres;
  };
  // Zero, negative, unset and DBL_MAX lengths must all come out as 0 metres, while 7.25 passes
  // through unchanged. The length is changed in the route itself, so this also shows that the info
  // is read afresh on each call.
  for (const Case& c : {Case{0, 0}, Case{-1, 0}, Case{vx_unit::kUnset, 0}, Case{DBL_MAX, 0}, Case{7.25, 7.25}}) {
    route.front().length = vx_unit::c_dist(c.length);
    ASSERT_TRUE(geometry.GetPartInfo(0, &info, nullptr));
    EXPECT_EQ(info.metres, c.metres) << c.length;
  }
}

TEST_F(DrawGeometry, TheEdgeArrayWithBothEndsInMapUnits) {
  const int* ids = nullptr;
  VxRouteGeometry::c_point_info start, finish;
  ASSERT_TRUE(geometry.GetPartEdgeArray(0, &ids, &start, &finish));
  // The ids are the piece's own array, so the loop below may only run to the piece's edge count;
  // no length is handed out with the pointer.
  ASSERT_EQ(ids, first().edges.data());
  for (size_t i = 0; i < edges.size(); ++i) EXPECT_EQ(ids[i], edges[i]) << i;
  // The points on the road land on the piece's first and last point.
  EXPECT_NEAR(start.edgePoint.x, first().points.front().x, 1);
  // One unit of tolerance, because the point went from map units to degrees and back.
  EXPECT_NEAR(start.edgePoint.y, first().points.front().y, 1);
  EXPECT_NEAR(finish.edgePoint.x, first().points.back().x, 1);
  EXPECT_NEAR(finish.edgePoint.y, first().points.back().y, 1);
  // 1e-4 degree north is about 11 m: fewer map units southwards.
  EXPECT_LT(start.point.y, start.edgePoint.y);
  // The start was moved north only, so x may differ by no more than rounding.
  EXPECT_NEAR(start.point.x, start.edgePoint.x, 1);
  // The finish was moved 1e-4 degree west, which must give a smaller x.
  EXPECT_LT(finish.point.x, finish.edgePoint.x);
  EXPECT_EQ(start.geoPoint.lat, first().start.point.lat);
  EXPECT_EQ(finish.geoEdgePoint.lon, first().finish.edgePoint.lon);
  EXPECT_EQ(start.segment, 0u);
  EXPECT_EQ(finish.segment, 2u);
  // The fraction is scaled by 2^32: 0.25 gives 0x40000000. A fraction of 1.0 would give 2^32,
  // which does not fit, and is held at 0xFFFFFFFF.
  EXPECT_EQ(start.fraction, 0x40000000u);
  EXPECT_EQ(finish.fraction, 0xFFFFFFFFu);
  EXPECT_TRUE(geometry.GetPartEdgeArray(0, nullptr, nullptr, nullptr));

  ids = &edges[0];
  // Unlike GetPartPoints, which succeeds for the empty piece with a count of 0, the edge array is
  // refused for it.
  EXPECT_FALSE(geometry.GetPartEdgeArray(1, &ids, &start, &finish)) << "a piece without edges";
}

TEST(ConvRoutePointInfo, TheFractionIsScaledAndClampedIntoThirtyTwoBits) {
  VX_CELL_METRIC_INFO metric;
  // No projected coordinate is checked in this test, so a metric without settings is enough for
  // the converter.
  jRcOnMap::c_map2geo conv(metric);
  struct Case {
    double fraction;
    uint32_t stored;
    unsigned traces;
  };
  // Inside 0 to 1 nothing is traced, even for 1.0, which is clamped by one unit. Outside, the
  // value goes to the nearer end with one trace: 1.5 is stored as 0xFFFFFFFF and -0.1 as 0. NaN
  // has no nearer end and is stored as 0.
  const Case cases[] = {{0, 0, 0},
                        {1.0, 0xFFFFFFFFu, 0},
                        {0.5, 0x80000000u, 0},
                        {0.25, 0x40000000u, 0},
                        {1.5, 0xFFFFFFFFu, 1},
                        {-0.1, 0, 1},
                        {1e300, 0xFFFFFFFFu, 1},
                        {std::numeric_limits<double>::quiet_NaN(), 0, 1}};
  for (const Case& c : cases) {
    jRcOnMap::c_point_info in;
    in.point = cGeoPoint(43.73, 7.42);
    in.edgePoint = cGeoPoint(43.731, 7.421);
    in.segment = 7;
    in.fraction = c.fraction;
    VxRouteGeometry::c_point_info out;
    int r = 0;
    const std::string log = TraceOf([&] { r = ConvRoutePointInfo(conv.proj, in, out); });
    // A fraction out of range is not a failure: the call still returns 1 and fills the other
    // fields.
    EXPECT_EQ(r, 1);
    EXPECT_EQ(out.fraction, c.stored) << c.fraction;
    EXPECT_EQ(TagCount(log, "MBe"), c.traces) << c.fraction;
    EXPECT_EQ(out.segment, 7u);
    EXPECT_EQ(out.geoEdgePoint.lat, 43.731);
  }
}

TEST(DrawGeometryOfAMaker, AMakerWithoutRouteHasNoPartsAndAnEmptyFrame) {
  VxMapCatalog maps(nullptr);
  jRouMapCatalogAL catalog(&maps);
  jRouteParamUser params;
  jRouMaker maker(catalog, nullptr, nullptr, params, nullptr, false);
  jRouAccDrawGeometry geometry(maker);
  EXPECT_EQ(geometry.GetPartsCount(), 0u);
  // DBL_MAX as the top marks the empty frame, so callers must not take it for a latitude.
  EXPECT_EQ(geometry.GetGeoFrame().top, DBL_MAX);
  EXPECT_FALSE(geometry.GetPartEdgeArray(0, nullptr, nullptr, nullptr));
}

}  // namespace
