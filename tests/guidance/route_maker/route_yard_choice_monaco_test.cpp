// The yard choice of a cut on the writer's Monaco map: ends that snap to a
// yard as well as to a car road, the yard 65 m and 250 m away, the road a
// metre. The main search forgets such yards (an end more than 5 m from the
// yard graph is not in the yard), so the cut keeps the main graph's route to
// the points themselves instead of the yard's route between the snapped
// yard points.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <string>

#include "guidance/route_maker/maker_over_maps.h"
#include "guidance/route_maker/piece_polyline.h"

namespace {

// How far a route end may lie from its point, which sits within a metre of
// its road: the rounding of map units and the point's own offset.
constexpr double kOnTheRoadMetres = 2.0;

TEST(RouMakerYardChoiceMonaco, EndsNearerTheRoadsThanTheYardRouteOnTheMainGraph) {
  vxtest::MakerOverMaps m({std::string(VX_ROUTE_MAKER_MAPS) + "/monaco/overview_last.vxmap"});
  ASSERT_NE(m.params.Get<c_rpar_use_yards>(), 0) << "yards are used by default";
  // Port Hercule to the Boulevard des Moulins.
  const cGeoPoint start(43.734598, 7.42235), finish(43.738261, 7.419019);
  for (unsigned routeType : {0u, 1u}) {
    SCOPED_TRACE("route type " + std::to_string(routeType));
    m.params.Get<c_rpar_routype>() = uint8_t(routeType);
    m.Points(start, finish);
    m.maker->MakeRoute(jRouMaker::kRoutePointsChanged, nullptr);
    const jRcSegmentCont& route = m.maker->Route();
    ASSERT_EQ(route.size(), 1u);
    const jRcOnMap& piece = route.front();
    EXPECT_EQ(piece.level, 0u) << "the main graph's piece, not the yard's";
    const std::vector<cGeoPoint> line = vxtest::PiecePolyline(piece);
    ASSERT_GE(line.size(), 2u);
    EXPECT_LT(vx_geo::calc_dist_met(line.front(), start), kOnTheRoadMetres);
    EXPECT_LT(vx_geo::calc_dist_met(line.back(), finish), kOnTheRoadMetres);
  }
}

}  // namespace
