// A route maker over a catalog of the writer's maps with their coverage
// outlines, loaded in the order given (the order of their map indexes),
// with its route-point set and parameters; the parameters are those of the
// route graphs' owner, as the route manager holds them, so the maps' graphs
// search by the route type the maker is given. Test support.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guidance/route_maker/route_maker.h"
#include "foundation/geometry/geo_point.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_neighbours.h"
#include "routing/graph/graph_services.h"
#include "routing/graph/route_graph_owner.h"
#include "routing/route/route_map_catalog.h"

namespace vxtest {

struct MakerOverMaps {
  explicit MakerOverMaps(const std::vector<std::string>& paths, jRouMakerListener* listener = nullptr) {
    VxRegisterRouterGraphs();
    for (size_t i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(maps.AddMap(std::u16string(paths[i].begin(), paths[i].end()).c_str()), int(i)) << paths[i];
      EXPECT_TRUE(maps.LoadCoverageFile(uint32_t(i))) << paths[i];
    }
    catalog = std::make_unique<jRouMapCatalogAL>(&maps);
    maker = std::make_unique<jRouMaker>(*catalog, listener, nullptr, params, nullptr, false);
    maker->SetRouteSet(&set);
  }
  // Start and finish in degrees.
  void Points(const cGeoPoint& a, const cGeoPoint& b) {
    const jFL s{a.lat * kRadiansPerDegree, a.lon * kRadiansPerDegree},
        f{b.lat * kRadiansPerDegree, b.lon * kRadiansPerDegree};
    set.SetStart(&s);
    set.SetFinish(&f);
  }

  VxMapCatalog maps{nullptr};
  jRouteGraphOwner owner{maps, nullptr};
  jRouteParamUser& params = *owner.GetRouteParameters();
  std::unique_ptr<jRouMapCatalogAL> catalog;
  jRouteSet set{nullptr, u"routes"};
  std::unique_ptr<jRouMaker> maker;
};

}  // namespace vxtest
