// The speeds our map writer gives the streets of the speed table map (one
// street a row, tests/routing/data/speed_roads.osm): the way's maxspeed in
// any of its forms where it gives one, else the speed a driver expects of
// the class; both directions, in the route index cache, with the lane
// graph's lanes open.
#include <gtest/gtest.h>

#include <string>

#include "routing/search/map_lane_graph.h"

namespace {

struct Row {
  const char* highway;
  const char* maxspeed;  // "" for none
  unsigned kmh;
};

// Street k of the map is row k - 1.
const Row kRows[] = {
    {"residential", "", 30},           {"unclassified", "", 40},         {"tertiary", "", 50},
    {"secondary", "", 60},             {"primary", "", 70},              {"service", "", 20},
    {"living_street", "", 10},         {"motorway", "", 110},            {"trunk", "", 90},
    {"residential", "50", 50},         {"residential", "25 mph", 40},    {"residential", "DE:urban", 50},
    {"primary", "FR:rural", 80},       {"primary", "DE:rural", 100},     {"residential", "walk", 7},
    {"residential", "DE:zone30", 30},  {"residential", "DE:zone:30", 30}, {"tertiary", "none", 50},
    {"tertiary", "signals", 50},       {"residential", "200", 127},      {"residential", "0", 30},
    {"primary", "GB:nsl_single", 97},  {"secondary", "30 km/h", 30},     {"secondary", "60;50", 60},
    {"trunk", "55 mph", 89},           {"living_street", "RU:living_street", 10},
};

TEST(WaySpeeds, MaxspeedFormsAndClassSpeedsAsADriverReadsThem) {
  vxtest::MapLaneGraph map;
  ASSERT_TRUE(map.Load(std::string(VX_ROAD_MAPS) + "/speed_roads/", 129));
  const jRgNdxCache& cache = *map.cache;
  const unsigned n = sizeof kRows / sizeof kRows[0];
  ASSERT_EQ(map.xi().getAmEdge(), n + 1);
  for (unsigned k = 0; k < n; ++k) {
    const int e = int(k + 1);
    const Row& r = kRows[k];
    for (int signed_edge : {e, -e}) {
      EXPECT_EQ(cache.getEdgeSpeed(signed_edge), r.kmh) << r.highway << " maxspeed \"" << r.maxspeed << "\"";
      EXPECT_FALSE(cache.getEdgeNoWay(signed_edge)) << r.highway;
      // The lane's closed bit (bit 5 of its first byte) stays clear.
      EXPECT_EQ(map.xi().get_lane_info(map.xi().edge2lane(signed_edge)) & 0x20, 0u) << r.highway;
    }
  }
}

}  // namespace
