// The view and route manager the route-point command tests run on: a
// navigation view without maps that keeps its points in the stored route
// set of a temporary folder, and a route manager whose route, frame and
// time to the finish the test sets. Controller tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "controller/main_command.h"
#include "guidance/route_set/stored_route_set.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/navi/navi_view.h"
#include "mapview/navi/route_steering.h"
#include "mapview/route_links/route_geometry.h"
#include "mapview/route_links/route_guidance.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"
#include "platform/dialog_runs.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace vxtest {

struct FakeState : CStateOnRoute {
  double seconds = -1;
  double TimeToFinishSec() const override { return seconds; }
  unsigned CurCrossTurn() const override { return VX_NO_CROSS; }
  unsigned CurCrossTurn2() const override { return VX_NO_CROSS; }
  const jCross* GetCross(unsigned) const override { return nullptr; }
};

struct FakeGeometry : VxRouteGeometry {
  cGeoFrame frame;
  cGeoFrame GetGeoFrame() const override { return frame; }
  unsigned GetPartsCount() const override { return 0; }
  int GetPartPoints(unsigned, cFrame*, unsigned*, const tagPOINT**, const short**,
                    const VX_CELL_METRIC_INFO**) const override {
    return 0;
  }
  int GetPartInfo(unsigned, unsigned*, unsigned*, unsigned*, VxEnumDataCell**) const override { return 0; }
  int GetPartInfo(unsigned, c_part_info*, VxEnumDataCell**) const override { return 0; }
  int GetPartEdgeArray(unsigned, const int**, c_point_info*, c_point_info*) const override { return 0; }
};

// What the next view's route manager holds.
struct FakeRouteConfig {
  bool withState = false;
  double seconds = -1;
  bool withGeometry = false;
  cGeoFrame frame;
};
inline FakeRouteConfig& NextRoutes() {
  static FakeRouteConfig config;
  return config;
}

struct FakeRoutes : CRouteManager {
  FakeRoutes() {
    state.seconds = NextRoutes().seconds;
    geometry.frame = NextRoutes().frame;
  }
  int IsRoute() const override { return NextRoutes().withGeometry ? 1 : 0; }
  CStateOnRoute* GetStateOnRoute() const override {
    return NextRoutes().withState ? const_cast<FakeState*>(&state) : nullptr;
  }
  VxRouteGeometry* RouteGeometry() override { return NextRoutes().withGeometry ? &geometry : nullptr; }
  int MakeRoute() override { return ++made, 0; }
  FakeState state;
  FakeGeometry geometry;
  int made = 0;
};

inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The message box answers with the set button and counts its questions.
struct Asked {
  int count = 0;
  unsigned flags = 0;
  int answer = 7;
};
inline Asked& Questions() {
  static Asked asked;
  return asked;
}

// Each frame takes 20 ms on the test clock, so camera moves, which run
// until their time is up, come to an end.
class TickingView : public VxNaviView {
 public:
  using VxNaviView::VxNaviView;
  void Render(VX_DRAW_DETAILES detail, int updateDevice, unsigned scale) override {
    TestTick() += 20;
    ++renders;
    VxNaviView::Render(detail, updateDevice, scale);
  }
  int renders = 0;
};

class RoutePointsView : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(480, 800, "id", dir.str().c_str(), nullptr);
    Questions() = Asked();
    VxDialogRunTable() = VxDialogRuns();
    VxDialogRunTable().showMessageBox = [](void*, const vxchar*, unsigned flags) {
      ++Questions().count;
      Questions().flags = flags;
      return Questions().answer;
    };
    VxRegisterStoredRouteSet();
    VxNaviManagerFactories f = VxGetNaviManagerFactories();
    f.routes = [](VxNaviView&) -> CRouteManager* { return new FakeRoutes; };
    VxSetNaviManagerFactories(f);
    view.reset(new TickingView(&ws));
    view->Initialize();
    view->GetRouteSet().SetFolder(Wide(dir.str() + "/").c_str());
    view->GetRouteSet().Load();  // false while there is no file yet
    ASSERT_TRUE(view->GetRouteSet().IsLoaded());
    controller.SetNaviView(view.get());
  }
  void TearDown() override {
    controller.SetNaviView(nullptr);
    view.reset();
    VxSetNaviManagerFactories(VxNaviManagerFactories());
    VxDialogRunTable() = VxDialogRuns();
    NextRoutes() = FakeRouteConfig();
  }
  std::filesystem::path RoutesFile() const { return dir.path() / "routes.dat"; }
  jRouteSet& Set() { return view->GetRouteSet(); }
  FakeRoutes& Routes() { return *static_cast<FakeRoutes*>(view->GetRouteManager()); }
  // The points as the next start reads them from the file.
  std::unique_ptr<jStoredRouteSet> Reread() {
    std::unique_ptr<jStoredRouteSet> next(new jStoredRouteSet(nullptr, Wide(dir.str() + "/").c_str()));
    next->Load();
    return next;
  }

  TempDir dir;
  FixedClocks clocks{1000000, 1798459200};
  VxWorkSpace ws;
  std::unique_ptr<TickingView> view;
  CMainCommand controller;
};

}  // namespace vxtest
