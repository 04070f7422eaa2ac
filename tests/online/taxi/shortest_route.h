// The route maker's own shortest route between two points (radians) on a
// catalog, as the taxi's route is checked against it: length in metres and
// time in seconds of the route's first part and its continuation. Test
// support of the taxi tests.
#pragma once

#include <gtest/gtest.h>

#include "guidance/route_maker/route_maker.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_neighbours.h"
#include "routing/route/route_map_catalog.h"

namespace taxitest {

inline void ShortestRoute(VxMapCatalog& maps, const jFL& a, const jFL& b, double& length, double& time) {
  jRouteParamUser params;
  params.Get<c_rpar_routype>() = 1;
  jRouMapCatalogAL catalog(&maps);
  jRouMaker maker(catalog, nullptr, nullptr, params, nullptr, false);
  jRouteSet set(nullptr, nullptr);
  set.SetStart(&a);
  set.SetFinish(&b);
  maker.SetRouteSet(&set);
  ASSERT_TRUE(maker.MakeRoute(jRouMaker::kRoutePointsChanged, nullptr));
  const jRcPolyRouteInfo info = maker.GetPolyRouteInfo();
  length = info[1] + info[3];
  time = info[2] + info[4];
}

}  // namespace taxitest
