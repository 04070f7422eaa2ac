// Route options applied through a settings list really change the route:
// on the writer's Monaco road-graph map a route is made between two fixed
// street points with the optimal type; "route_type" shortest applied in a
// batch makes it once more, shorter than before and as long as the shortest
// path networkx finds over the extract's roads; an unchanged batch makes
// nothing.
//
// Map data: Data (c) OpenStreetMap contributors, ODbL 1.0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "controller/main_command.h"
#include "guidance/route_manager/route_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/navi/navi_view.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"
#include "routing/graph/graph_services.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

// The route maker's test maps are built only where the guidance tests are
// (not in the ThreadSanitizer tree): elsewhere this program holds no test.
#ifdef VX_ROUTE_MAKER_MAPS
namespace {

constexpr double kRad = 0.017453292519943295;
// Two street points the fastest route joins by a detour of about 300 m.
const GEO_POINT kStart{43.7308, 7.4197}, kFinish{43.7350, 7.4220};

VxMapCatalog* g_maps = nullptr;
CRouteManager* MakeFacade(VxNaviView&) { return new CRouteManagerFacade(*g_maps, nullptr, false); }

// networkx's shortest car path over the extract between the nodes nearest
// to the two points, and the two points' distances to those nodes.
struct Reference {
  double length = -1, fromStart = 0, toFinish = 0;
};

Reference ShortestByNetworkx() {
  char command[1024];
  std::snprintf(command, sizeof command, "%s %s %s %.6f %.6f %.6f %.6f", VX_PYTHON, VX_ROUTE_REFERENCE, VX_MONACO_PBF,
                kStart.lat, kStart.lon, kFinish.lat, kFinish.lon);
  Reference r;
  if (FILE* out = popen(command, "r")) {
    if (std::fscanf(out, "%lf %lf %lf", &r.length, &r.fromStart, &r.toFinish) != 3) r.length = -1;
    pclose(out);
  }
  return r;
}

double Metres(const GEO_POINT& a, const GEO_POINT& b) {
  const double dLat = (b.lat - a.lat) * kRad, dLon = (b.lon - a.lon) * kRad;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.lat * kRad) * std::cos(b.lat * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * 6371000.0 * std::asin(std::sqrt(h));
}

class SettingsRouteMonaco : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
    VxRegisterRouterGraphs();
    const std::string path = std::string(VX_ROUTE_MAKER_MAPS) + "/monaco/overview_first.vxmap";
    const int map = maps.AddMap(std::u16string(path.begin(), path.end()).c_str());
    ASSERT_TRUE(map >= 0 && maps.LoadCoverageFile(uint32_t(map))) << path;
    g_maps = &maps;
    VxNaviManagerFactories make;
    make.routes = MakeFacade;
    VxSetNaviManagerFactories(make);
    view.reset(new VxNaviView(&ws));
    view->Initialize();
    routes = view->GetRouteManager();
    ASSERT_NE(routes, nullptr);
    controller.SetNaviView(view.get());
    const jFL s{kStart.lat * kRad, kStart.lon * kRad}, f{kFinish.lat * kRad, kFinish.lon * kRad};
    set.SetStart(&s);
    set.SetFinish(&f);
    routes->SetRouteSet(&set);
    ASSERT_EQ(routes->MakeRoute(), 1);
  }
  void TearDown() override {
    controller.SetNaviView(nullptr);
    view.reset();
    VxSetNaviManagerFactories(VxNaviManagerFactories());
    g_maps = nullptr;
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  double RouteLength() {
    unsigned count = 0;
    const GEO_POINT* points = nullptr;
    if (!routes->GetRouteInfos(&count, &points) || count < 2) return -1;
    double along = 0;
    for (unsigned i = 1; i < count; ++i) along += Metres(points[i - 1], points[i]);
    return along;
  }
  // The controller's own list with one route item changed, applied as a
  // page's closing applies it.
  void ApplyRouteType(int position) {
    VXSetListVec& list = controller.GetSetList();
    list.clear();
    controller.InitVXSettings(static_cast<VXSetingsList&>(list), false);
    VXSetting& item = *static_cast<VXSetingsList&>(list)._find(u"route_type");
    item.SetNum(&position, 1);
    item.changed = true;
    controller.ProcessVXSettings(static_cast<VXSetingsList&>(list), false);
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{1000000, 1735732800};
  VxMapCatalog maps{nullptr};
  VxWorkSpace ws;
  std::unique_ptr<VxNaviView> view;
  CRouteManager* routes = nullptr;
  jRouteSet set{nullptr, u""};
  CMainCommand controller;
};

TEST_F(SettingsRouteMonaco, TheShortestTypeRemakesTheRouteOnceNoLonger) {
  const double optimal = RouteLength();
  ASSERT_GT(optimal, Metres(kStart, kFinish));
  EXPECT_EQ(0, controller.GetRouteType());
  const int before = routes->RouteId();
  ApplyRouteType(1);
  EXPECT_EQ(1, controller.GetRouteType());
  const int after = routes->RouteId();
  EXPECT_NE(before, after) << "made again";
  const double shortest = RouteLength();
  EXPECT_GT(shortest, Metres(kStart, kFinish));
  EXPECT_LT(shortest, optimal - 100.0) << optimal;
  // The ends of the engine's route and of networkx's path lie apart by at
  // most the points' distances to the nearest nodes.
  const Reference nx = ShortestByNetworkx();
  ASSERT_GT(nx.length, 0);
  const double slack = nx.fromStart + nx.toFinish + 0.02 * nx.length;
  EXPECT_NEAR(nx.length, shortest, slack) << "optimal " << optimal;
  EXPECT_GE(optimal, nx.length - slack);
  // The same list again changes nothing and makes nothing.
  ApplyRouteType(1);
  EXPECT_EQ(after, routes->RouteId());
}

}  // namespace
#endif  // VX_ROUTE_MAKER_MAPS
