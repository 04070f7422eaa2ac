// Where the detection sees the car on the route: the route's part and edge
// from the state on the route, the segment mirrored on an edge driven
// against its direction, the route's edges from the car on across parts,
// and the map-unit search square around a point.
#include <gtest/gtest.h>

#include "guidance/detection/detection_fixture.h"
#include "guidance/detection/route_detection.h"
#include "guidance/route_info/route_edge_records.h"

namespace {

using vxtest::FakeRouteManager;
using vxtest::Offset;

class RouteDetection : public ::testing::Test {
 protected:
  RouteDetection() {
    const GEO_POINT a{43.73, 7.42};
    route.geometry.AddPart({a, Offset(a, 0, 100), Offset(a, 0, 200), Offset(a, 0, 300)}, {5, -9});
    route.geometry.AddPart({Offset(a, 0, 300), Offset(a, 0, 400)}, {12, 14, -3});
    vx_vector<CRsEdgeInfo> edges(5);
    const int numbers[] = {5, -9, 12, 14, -3};
    for (int i = 0; i < 5; ++i) edges[i].attr.edge = numbers[i];
    CRsInfoData* info = new CRsInfoData();
    info->SetEdges(std::move(edges));
    route.state.info = vx_shared_ptr<CRsInfoData>(info);
    route.routeId = 7;
  }
  FakeRouteManager route;
  VxRouteDetection detection;
};

TEST_F(RouteDetection, CurrentPartEdgeAndSegment) {
  EXPECT_TRUE(detection.IsRouteChanged(&route));
  route.state.geometryEdge = 0;
  route.Car(0, 1, 0.25);
  VxRouteDetection::cCurRouteInfo info;
  ASSERT_TRUE(detection.GetCurRouteInfo(&route, info));
  EXPECT_EQ(info.routeId, 7);
  EXPECT_EQ(info.part, 0);
  EXPECT_EQ(info.edge, 5);
  EXPECT_EQ(info.edgeIndex, 0u);
  EXPECT_EQ(info.segment, 1u);
  EXPECT_DOUBLE_EQ(info.fraction, 0.25);
  EXPECT_FALSE(detection.IsRouteChanged(&route));
  // Against the edge's direction the segment and fraction are mirrored.
  route.state.geometryEdge = 4;
  route.Car(1, 0, 0.25);
  ASSERT_TRUE(detection.GetCurRouteInfo(&route, info));
  EXPECT_EQ(info.part, 1);
  EXPECT_EQ(info.edge, -3);
  EXPECT_EQ(info.segment, 1u);
  EXPECT_DOUBLE_EQ(info.fraction, 0.75);
  route.routeId = 8;
  EXPECT_TRUE(detection.IsRouteChanged(&route));
}

TEST_F(RouteDetection, NoCurrentEdgeNoInfo) {
  VxRouteDetection::cCurRouteInfo info;
  route.state.geometryEdge = 65535;
  EXPECT_FALSE(detection.GetCurRouteInfo(&route, info));
  route.state.geometryEdge = 0;
  route.geometry.parts[0].edges = {6};  // the edge is in no part
  EXPECT_FALSE(detection.GetCurRouteInfo(&route, info));
  EXPECT_FALSE(detection.GetCurRouteInfo(nullptr, info));
}

TEST_F(RouteDetection, EdgesFromTheCurrentOneAcrossParts) {
  route.state.geometryEdge = 1;
  vx_vector<int> edges;
  ASSERT_TRUE(detection.GetRouteEdgesFromCur(&route, edges, 3));
  EXPECT_EQ(edges, vx_vector<int>({-9, 12, 14}));
  edges.clear();
  ASSERT_TRUE(detection.GetRouteEdgesFromCur(&route, edges, 10));
  EXPECT_EQ(edges, vx_vector<int>({-9, 12, 14, -3}));
}

TEST_F(RouteDetection, SearchFrameIsTheSquareInMapUnits) {
  VxProjection projection(false);
  cFrame frame;
  const double cosLat = std::cos(43.73 * M_PI / 180);
  VxRouteDetection::GetRouteSearchFrame(&projection, 43.73, 7.42, 500, cosLat, route.geometry.metric, frame);
  // The cell has 100 units a metre: 1000 m across both ways.
  EXPECT_NEAR(frame.x2 - frame.x1, 100000, 1000);
  EXPECT_NEAR(frame.y2 - frame.y1, 100000, 1000);
  EXPECT_NEAR((frame.x1 + frame.x2) / 2.0, 0, 500);
  EXPECT_NEAR((frame.y1 + frame.y2) / 2.0, 0, 500);
}

}  // namespace
