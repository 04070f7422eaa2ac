// The route-point commands on the real view over the Monaco road-graph map
// (Data (c) OpenStreetMap contributors, ODbL 1.0) with the engine's route
// maker: start and finish make a route, "routes.dat" is written at once and
// read back gives the same points and route, the finish asks once about the via
// points and No keeps them, dropping ends the route, and showing it fits
// every route point inside the map rectangle less its 5 % margins.
#include <gtest/gtest.h>

#include <algorithm>

#include "controller/monaco_view.h"

// The road-graph maps are built only where the guidance tests are.
#ifdef VX_ROUTE_MAKER_MAPS
namespace {

constexpr double kRad = 0.017453292519943295;
const GEO_POINT kStart{43.7308, 7.4197}, kFinish{43.7350, 7.4220}, kVia{43.7330, 7.4185};

class RouteMonaco : public vxtest::MonacoView {
 protected:
  RouteMonaco() : MonacoView(std::string(VX_ROUTE_MAKER_MAPS) + "/monaco/overview_first.vxmap") {}
  CRouteManager& Routes() { return *view->GetRouteManager(); }
  void SetUp() override {
    MonacoView::SetUp();
    VxDialogRunTable().showMessageBox = [](void*, const vxchar*, unsigned flags) {
      ++g_asked;
      return flags == 4 ? 7 : 2;
    };
    g_asked = 0;
  }
  static int g_asked;
};
int RouteMonaco::g_asked = 0;

TEST_F(RouteMonaco, StartAndFinishMakeTheRouteTheNextStartReadsBack) {
  ASSERT_NE(view->GetRouteManager(), nullptr);
  EXPECT_FALSE(controller.OnDropRoute());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "routes.dat"));
  ASSERT_TRUE(controller.OnSetStart(kStart.lat * kRad, kStart.lon * kRad));
  EXPECT_FALSE(controller.IsGuideRoute());
  ASSERT_TRUE(controller.OnSetFinish(kFinish.lat * kRad, kFinish.lon * kRad));
  EXPECT_EQ(g_asked, 0);
  EXPECT_TRUE(Routes().IsRoute());
  EXPECT_TRUE(controller.IsGuideRoute());
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "routes.dat"));

  // A via point, then a new finish answered No: asked once, kept, routed.
  ASSERT_TRUE(controller.OnSetRoutePoint(kVia.lat * kRad, kVia.lon * kRad));
  const int before = Routes().RouteId();
  ASSERT_TRUE(controller.OnSetFinish(kFinish.lat * kRad, (kFinish.lon + 0.001) * kRad));
  EXPECT_EQ(g_asked, 1);
  EXPECT_NE(Routes().RouteId(), before);
  EXPECT_TRUE(Routes().IsRoute());

  // The points in memory forgotten, the file read back: the same points
  // and, handed to the route manager, a route again.
  jRouteSet& set = view->GetRouteSet();
  set.ClearRoutePoints();
  set.SetStart(nullptr);
  set.SetFinish(nullptr);
  view->RouteSetterAltered();
  EXPECT_FALSE(Routes().IsRoute());
  ASSERT_TRUE(set.Load());
  ASSERT_NE(set.GetStart(), nullptr);
  EXPECT_DOUBLE_EQ(set.GetStart()->lat, kStart.lat * kRad);
  ASSERT_EQ(set.GetRoutePointsNum(), 1u);
  EXPECT_DOUBLE_EQ(set.GetRoutePoint(0)->lon, kVia.lon * kRad);
  ASSERT_NE(set.GetFinish(), nullptr);
  EXPECT_DOUBLE_EQ(set.GetFinish()->lon, (kFinish.lon + 0.001) * kRad);
  view->RouteSetterAltered();
  EXPECT_TRUE(Routes().IsRoute());

  EXPECT_TRUE(controller.OnDropRoute());
  EXPECT_FALSE(controller.IsGuideRoute());
  ASSERT_TRUE(set.Load());
  EXPECT_FALSE(controller.HasRoute()) << "the dropped points were saved";
}

// From far out and turned, the route fills the rectangle less 5 % at each
// side, north up and flat, and following waits for its delay.
TEST_F(RouteMonaco, ShowingTheRouteFitsItInsideTheMargins) {
  ASSERT_TRUE(controller.OnSetStart(kStart.lat * kRad, kStart.lon * kRad));
  ASSERT_TRUE(controller.OnSetFinish(kFinish.lat * kRad, kFinish.lon * kRad));
  ASSERT_TRUE(Routes().IsRoute());
  const unsigned far = 200000;
  const GEO_POINT aside{43.745, 7.43};
  const double turned = 40, zero = 0;
  view->GetProjection()->SetProjCamera(&far, &aside, &turned, &zero);
  const uint32_t tick = vxtest::TestTick();
  ASSERT_EQ(controller.OnShowRoute(), 1);
  EXPECT_GE(vxtest::TestTick() - tick, 1500u) << "the move ran its time";
  unsigned scale = 0;
  double rotation = -1, pitch = -1;
  view->GetCamera(&scale, nullptr, &rotation, &pitch);
  EXPECT_LT(scale, far);
  EXPECT_GE(scale, 10000u);
  EXPECT_NEAR(rotation, 0, 1e-9);
  EXPECT_NEAR(pitch, 0, 1e-9);
  EXPECT_TRUE(view->GetRouteSteering()->IsFollowDelayRunning());

  const tagRECT r = view->GetViewRect();
  ASSERT_EQ(r.right - r.left, kWidth);
  ASSERT_EQ(r.bottom - r.top, kHeight);
  const double dx = kWidth * 0.05, dy = kHeight * 0.05;
  unsigned count = 0;
  const GEO_POINT* points = nullptr;
  ASSERT_TRUE(Routes().GetRouteInfos(&count, &points));
  ASSERT_GE(count, 2u);
  double widest = 0, highest = 0;
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (unsigned i = 0; i < count; ++i) {
    DBL_POINT p{0, 0};
    ASSERT_TRUE(view->GetProjection()->GeoToPlane(points[i], &p));
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  EXPECT_GE(minX, r.left + dx - 1);
  EXPECT_LE(maxX, r.right - dx + 1);
  EXPECT_GE(minY, r.top + dy - 1);
  EXPECT_LE(maxY, r.bottom - dy + 1);
  widest = (maxX - minX) / (kWidth - 2 * dx);
  highest = (maxY - minY) / (kHeight - 2 * dy);
  // Fitted: the frame fills the inner rectangle in one of its two sides.
  EXPECT_GT(std::max(widest, highest), 0.5) << widest << " " << highest;
}

// Newer maps along the route are asked for only while updates are
// received and the update time has come: the route's one map, id 400.
TEST_F(RouteMonaco, MapsAlongTheRouteAreAskedForWhenUpdatesAreDue) {
  ASSERT_TRUE(controller.OnSetStart(kStart.lat * kRad, kStart.lon * kRad));
  ASSERT_TRUE(controller.OnSetFinish(kFinish.lat * kRad, kFinish.lon * kRad));
  ASSERT_TRUE(Routes().IsRoute());
  EXPECT_TRUE(controller.calls.empty()) << "updates are not received";
  controller.SetReceiveUpd(true);
  controller.SetMapUpdateTime(1798459200.0 / 86400 + 25569 + 1);
  controller.CheckRouteCardUpdate();
  EXPECT_TRUE(controller.calls.empty()) << "not yet time";
  controller.SetMapUpdateTime(0);
  controller.CheckRouteCardUpdate();
  ASSERT_EQ(controller.calls, std::vector<std::string>{"catalog 2 quiet"});
  EXPECT_EQ(controller.ids, (vx_vector<unsigned>{400u}));
}

TEST_F(RouteMonaco, TheRouteIsReplayedByTheSimulator) {
  ASSERT_TRUE(controller.OnSetStart(kStart.lat * kRad, kStart.lon * kRad));
  ASSERT_TRUE(controller.OnSetFinish(kFinish.lat * kRad, kFinish.lon * kRad));
  EXPECT_FALSE(controller.IsSimulatorGPS());
  EXPECT_FALSE(controller.IsRunning());
  controller.StartRouteReplay();
  EXPECT_TRUE(controller.IsSimulatorGPS());
  EXPECT_TRUE(controller.IsRunning());
  EXPECT_EQ(controller.IsNoFix(), 0);
  controller.StopRouteReplay();
  EXPECT_FALSE(controller.IsSimulatorGPS());
  EXPECT_EQ(controller.calls, (std::vector<std::string>{"backlight on", "backlight off"}));
}

// The legend dialog gets the route's legend; without a route it is not
// opened and the answer is done.
TEST_F(RouteMonaco, TheLegendOpensOverTheRoutesLegend) {
  static IRouteLegend* g_legend = nullptr;
  static int g_opened = 0;
  VxDialogRunTable().legendDlg = [](void*, VXString* followUp, IRouteLegend* legend, const vxchar* street) {
    ++g_opened;
    g_legend = legend;
    *followUp = street;
    return 0;
  };
  VXString followUp = u"x";
  EXPECT_EQ(controller.OnRouteLegend(nullptr, true, &followUp), 1);
  EXPECT_EQ(g_opened, 0);
  ASSERT_TRUE(controller.OnSetStart(kStart.lat * kRad, kStart.lon * kRad));
  ASSERT_TRUE(controller.OnSetFinish(kFinish.lat * kRad, kFinish.lon * kRad));
  EXPECT_EQ(controller.OnRouteLegend(nullptr, false, &followUp), 0);
  EXPECT_EQ(g_opened, 1);
  EXPECT_EQ(g_legend, Routes().RouteLegend());
  EXPECT_TRUE(followUp.empty()) << "no street asked for";
}

}  // namespace
#endif  // VX_ROUTE_MAKER_MAPS
