// The POI search wizard along a route: a route made by the route maker
// across three strips cut from the Monaco extract (Data (c) OpenStreetMap
// contributors, ODbL 1.0), held by the navigation view's route manager.
// All POIs along it as markers, on both sides and on the driving side for
// right and left traffic, against route_corridor.py's corridors worked out
// from the route's polyline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "controller/main_command.h"
#include "gui/search_keyboard/multi_map_search.h"
#include "gui/search_keyboard/strip_route.h"
#include "mapview/navi/navi_view.h"
#include "mapview/workspace/work_space.h"
#include "search_dialogs/poi/poi_search_dialog.h"

namespace {

constexpr double kUnitsPerDegree = 11930464.711111112;
constexpr double kRad = 0.017453292519943295;
constexpr int kFood = 202;

// A POI by its point in map units, longitude first.
using Key = std::pair<int64_t, int64_t>;

class Car : public vxtest::CarOnRoute {
 public:
  Car() : CarOnRoute(0, 0) {}
  bool IsLeftTraffic() const override { return left; }
  bool left = false;
};

// The route manager of the view: the route made over the strips.
class Routes : public CRouteManager {
 public:
  int IsRoute() const override { return 1; }
  CStateOnRoute* GetStateOnRoute() const override { return state; }
  VxRouteGeometry* RouteGeometry() override { return geometry; }
  static VxRouteGeometry* geometry;
  static CStateOnRoute* state;
};
VxRouteGeometry* Routes::geometry = nullptr;
CStateOnRoute* Routes::state = nullptr;

struct Controller : CMainCommand {
  VxMapCatalog* GetVxMapCatalog() override { return catalog; }
  VxResources* GetVxResources() override { return resources; }
  void HideAllMarkers() override {
    markers.clear();
    added = 0;
  }
  bool AddMarker(double lat, double lon, const vxchar*) override {
    ++added;
    markers.insert(Key(std::llround(lon / kRad * kUnitsPerDegree), std::llround(lat / kRad * kUnitsPerDegree)));
    return true;
  }
  VxMapCatalog* catalog = nullptr;
  VxResources* resources = nullptr;
  // Some POI share a point (and the strips' overlaps hold POI twice).
  std::set<Key> markers;
  size_t added = 0;
};

class WizardAlongRoute : public vxtest::StripRouteTest {
 protected:
  void SetUp() override {
    vxtest::StripRouteTest::SetUp();
    Routes::geometry = geometry.get();
    Routes::state = &car;
    VxNaviManagerFactories make;
    make.routes = [](VxNaviView&) -> CRouteManager* { return new Routes; };
    VxSetNaviManagerFactories(make);
    navi.Initialize();
    controller.catalog = &maps;
    controller.resources = &res;
    controller.SetNaviView(&navi);
    VxSetCommandProcessor(&controller);
  }
  void TearDown() override {
    VxSetCommandProcessor(nullptr);
    controller.SetNaviView(nullptr);
    VxSetNaviManagerFactories(VxNaviManagerFactories());
    vxtest::StripRouteTest::TearDown();
  }
  // Python's corridor POIs of the route from its start on those sides: what
  // must be found and what may be (within two metres of an edge).
  // code 0: every category.
  void Expected(int sides, int code, std::set<Key>& must, std::set<Key>& may) {
    const std::string route = dir.str() + "/route.txt", out = dir.str() + "/corridor.txt";
    {
      std::ofstream f(route);
      f << "width 500\nrun 0 0 " << sides << "\n";
      WriteRouteParts(f);
    }
    std::string command = std::string(VX_PYTHON) + " " + VX_ROUTE_CORRIDOR + " " + route + " " + out;
    for (unsigned i = 0; i < kStrips; ++i) command += " " + Strip(i) + "/poi.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream f(line);
      std::string what;
      int64_t lon = 0, lat = 0;
      int kind = 0;
      f >> what >> lon >> lat >> kind;
      if (code != 0 && kind != code) continue;
      if (what == "must") must.insert(Key(lon, lat));
      if (what == "may") may.insert(Key(lon, lat));
    }
  }

  Car car;
  VxWorkSpace ws;
  VxNaviView navi{&ws};
  Controller controller;
};

// Along the route on both sides (the route place) and on the driving side
// (its "right" place): the side follows the traffic of the state on the
// route. Every marker is a corridor POI, and every POI the corridor must
// hold is marked while they fit the 129 markers (one category's do).
TEST_F(WizardAlongRoute, AllPoisAlongTheRouteOnBothSidesAndOnTheDrivingSide) {
  const struct {
    int32_t byRoute;
    bool left;
    uint32_t sides;
    int code;
  } cases[] = {{1, false, 3, 0},      {1, true, 3, 0},      {2, false, 1, 0},     {2, true, 2, 0},
               {1, false, 3, kFood}, {2, false, 1, kFood}, {2, true, 2, kFood}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.byRoute) + (c.left ? " left " : " right ") + std::to_string(c.code));
    car.left = c.left;
    VXPOISearchDlg dlg(nullptr, nullptr);
    dlg.m_Data.res = VXPOISearchDlg::kCategory;
    dlg.m_Data.nCat = c.code ? dictionary->GetIndByObjCode(uint16_t(c.code)) : -1;
    dlg.m_Data.bSearchByRoute = c.byRoute;
    ASSERT_EQ(dlg.ShowAllPOI(), 1);
    ASSERT_NE(dlg.m_pMultSearch, nullptr);
    EXPECT_EQ(dlg.m_pMultSearch->Sides(), c.sides);
    std::set<Key> must, may;
    Expected(int(c.sides), c.code, must, may);
    ASSERT_FALSE(must.empty());
    for (const Key& k : controller.markers)
      EXPECT_TRUE(must.count(k) || may.count(k)) << "a marker off the corridor at " << k.first << " " << k.second;
    if (c.code) ASSERT_LE(must.size(), 129u);
    if (must.size() <= 129) {
      for (const Key& k : must) EXPECT_TRUE(controller.markers.count(k)) << "not marked: " << k.first << " " << k.second;
    } else {
      EXPECT_EQ(controller.added, 129u);
    }
  }
}

}  // namespace
