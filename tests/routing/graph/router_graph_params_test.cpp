// A road graph built for one route manager is kept by the catalog after the
// manager goes: it must never read the parameters of a manager that is gone
// (writer's Monaco map, Data (c) OpenStreetMap contributors, ODbL).
#include <gtest/gtest.h>

#include <memory>

#include "mapdata/catalog/map_catalog.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/route_graph_owner.h"
#include "routing/graph/router_graph.h"
#include "routing/road_map_listing.h"

namespace {

TEST(RouterGraphParams, AGraphOutlivingItsManagerReadsTheNextManagersParameters) {
  VxRegisterRouterGraphs();
  vxtest::RoadMapCatalog maps({"monaco", 122});
  const uint32_t map = uint32_t(maps.map);
  auto first = std::make_unique<jRouteGraphOwner>(maps.catalog, nullptr);
  first->GetRouteParameters()->Get<c_rpar_xte_met>() = 55;
  auto* g = static_cast<jRouterGraph*>(maps.catalog.GetRoadGraph(map, 0, 1));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(first->GetRouteParameters(), &g->RouteParams());

  // The manager goes: the graph keeps the values it read, in a copy of its own.
  first.reset();
  EXPECT_EQ(55u, g->RouteParams().Get<c_rpar_xte_met>());
  const double alone = g->ReRouteDistInMap();
  EXPECT_GT(alone, 0.0);

  // The next manager's parameters reach the graph built before it.
  jRouteGraphOwner second(maps.catalog, nullptr);
  second.GetRouteParameters()->Get<c_rpar_xte_met>() = 110;
  EXPECT_EQ(second.GetRouteParameters(), &g->RouteParams());
  EXPECT_EQ(static_cast<jRouterGraph*>(maps.catalog.GetRoadGraph(map, 0, 0)), g);
  EXPECT_DOUBLE_EQ(2 * alone, g->ReRouteDistInMap());
}

}  // namespace
