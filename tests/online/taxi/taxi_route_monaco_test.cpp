// The taxi route over the west half of the writer's Monaco map (Data ©
// OpenStreetMap contributors, ODbL 1.0): the order's route is the route
// maker's shortest route between its points, its region the map's title,
// its cost the chosen tariff's price of that length.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_neighbours.h"
#include "online/taxi/shortest_route.h"
#include "online/taxi/taxi_order_man.h"
#include "platform/command_interface.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/route_graph_owner.h"
#include "routing/route/route_map_catalog.h"

namespace {

constexpr double kRad = 0.017453292519943295;

struct Controller : CVxCommand {
  VxMapCatalog* GetVxMapCatalog() override { return maps; }
  VxMapCatalog* maps = nullptr;
};

class TaxiRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    VxRegisterRouterGraphs();
    const std::u16string path = u"" VX_WEST_MAP;
    ASSERT_EQ(maps.AddMap(path.c_str()), 0);
    // As the document completes its atlas: titles, frames and coverage.
    ASSERT_TRUE(maps.CompleteAtlas(1));
    controller.maps = &maps;
    VxSetCommandProcessor(&controller);
  }
  void TearDown() override { VxSetCommandProcessor(nullptr); }

  // The route maker's own length and time between the two points, shortest.
  void Expected(double& length, double& time) {
    taxitest::ShortestRoute(maps, jFL{from[0] * kRad, from[1] * kRad}, jFL{to[0] * kRad, to[1] * kRad}, length, time);
  }

  VxMapCatalog maps{nullptr};
  jRouteGraphOwner owner{maps, nullptr};
  Controller controller;
  const double from[2] = {43.7285, 7.4165}, to[2] = {43.7340, 7.4200};
};

TEST_F(TaxiRoute, TheOrdersRouteIsTheMakersShortestRoutePricedByTheRegionsTariff) {
  double length = 0, time = 0;
  Expected(length, time);
  ASSERT_GT(length, 672.0) << "no shorter than the straight line";
  ASSERT_LT(length, 5000.0);
  ASSERT_GT(time, 0.0);

  cTaxiUserOrderMan man;
  EXPECT_EQ(VXString(man.GetMapName(from[0], from[1]) ? man.GetMapName(from[0], from[1]) : u""), u"west");
  EXPECT_EQ(man.GetMapName(48.85, 2.35), nullptr);
  man.AddTarif(1, 100, 1, 1000, u"WEST");  // 100 for the first km, then 1000 a km
  bool noTariff = true;
  EXPECT_FALSE(man.CalRoute(&noTariff, false)) << "no points";
  man.AddDestPoint(to[0], to[1], u"finish", false);
  EXPECT_FALSE(man.CalRoute(&noTariff, false)) << "the placeholder start";
  man.AddDestPoint(from[0], from[1], u"start", true);
  ASSERT_TRUE(man.CalRoute(&noTariff, false));
  const CTaxiOrder& order = *man.GetCurrentOrder();
  EXPECT_EQ(order.routeLength, int(std::lround(length)));
  EXPECT_EQ(order.routeTime, int(std::lround(time)));
  EXPECT_FALSE(noTariff);
  const double km = order.routeLength / 1000.0;
  const int expected = km < 1 ? 100 : (int(100 + (km - 1) * 1000) / 10 + 1) * 10;
  EXPECT_EQ(order.cost, expected);

  // Without force a known route is priced again, not routed again.
  man.GetCurrentOrder()->routeLength = 20000;
  man.SetSoberDriver(true);
  ASSERT_TRUE(man.CalRoute(&noTariff, false));
  EXPECT_TRUE(noTariff);
  EXPECT_EQ(order.cost, 790) << "the default tariff's price of 20 km: 780, then up";
  ASSERT_TRUE(man.CalRoute(&noTariff, true));
  EXPECT_EQ(order.routeLength, int(std::lround(length)));
}

}  // namespace
