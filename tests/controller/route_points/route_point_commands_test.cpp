// The controller's route-point commands over a navigation view without
// maps: points off the globe are refused before they reach "routes.dat",
// the finish asks about the via points only when there are some, dropping
// nothing saves nothing, the first stopover goes without a save, and a
// route whose frame is one point is shown at 1:10000.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "controller/route_points/route_fakes.h"

namespace {

using vxtest::RoutePointsView;
// Degrees to radians: the points here and the commands' arguments are in radians, while the camera
// centre and the route frame further down are in degrees.
constexpr double kRad = 0.017453292519943295;
const jFL kStart{43.7308 * kRad, 7.4197 * kRad}, kFinish{43.7350 * kRad, 7.4220 * kRad};
const jFL kVia1{43.7320 * kRad, 7.4200 * kRad}, kVia2{43.7330 * kRad, 7.4210 * kRad};

using RoutePointCommands = RoutePointsView;

// Compares exactly, without a tolerance, so a point read back from the file must be the very same
// doubles. A null pointer, meaning no such point, is never the same.
bool Same(const jFL* a, const jFL& b) { return a && a->lat == b.lat && a->lon == b.lon; }

// A search or another application may hand over any numbers: none that is
// not a place on the globe is set, saved or routed.
TEST_F(RoutePointCommands, PointsOffTheGlobeAreRefusedAndNothingIsSaved) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Except in the last pair only one coordinate is wrong, so latitude and longitude must each be
  // checked. 1.5708 is past pi/2 (1.5707963) by about 4e-6 and 3.1416 past pi by about 7e-6, so a
  // loosely rounded limit would let them in. NaN compares false with everything, so a check that
  // only looks for values beyond a limit would miss it.
  const jFL bad[] = {{nan, kStart.lon}, {kStart.lat, nan}, {inf, 0}, {0, -inf}, {1.5708, 0}, {-1.5708, 0},
                     {0, 3.1416}, {0, -3.1416}, {100.0, 200.0}};
  // Run twice: on an empty set, where no file may appear, and after a good start, where the saved
  // bytes, the route count and the points must stay as they were.
  const auto tryAll = [&] {
    for (const jFL& p : bad) {
      SCOPED_TRACE(testing::Message() << p.lat << " " << p.lon);
      EXPECT_FALSE(controller.OnSetStart(p.lat, p.lon));
      EXPECT_FALSE(controller.OnSetFinish(p.lat, p.lon));
      EXPECT_FALSE(controller.OnSetRoutePoint(p.lat, p.lon));
    }
  };
  tryAll();
  EXPECT_FALSE(std::filesystem::exists(RoutesFile()));
  EXPECT_FALSE(controller.HasRoute());
  EXPECT_EQ(Routes().made, 0);

  ASSERT_TRUE(controller.OnSetStart(kStart.lat, kStart.lon));
  const std::string saved = vxtest::FileBytes(RoutesFile());
  ASSERT_FALSE(saved.empty());
  const int made = Routes().made;
  tryAll();
  EXPECT_EQ(vxtest::FileBytes(RoutesFile()), saved);
  EXPECT_EQ(Routes().made, made);
  EXPECT_TRUE(Same(Set().GetStart(), kStart));
  EXPECT_EQ(Set().GetFinish(), nullptr);
  EXPECT_EQ(Set().GetRoutePointsNum(), 0u);
  // The edges of the globe are places.
  EXPECT_TRUE(controller.OnSetRoutePoint(1.5707963267948966, -3.141592653589793));
}

TEST_F(RoutePointCommands, EveryPointChangeIsSavedAndRouted) {
  ASSERT_TRUE(controller.OnSetStart(kStart.lat, kStart.lon));
  ASSERT_TRUE(controller.OnSetRoutePoint(kVia1.lat, kVia1.lon));
  ASSERT_TRUE(controller.OnSetFinish(kFinish.lat, kFinish.lon));
  // One route request for each command, even for the first, when there is only a start. The fake's
  // MakeRoute answers 0 and the commands still return true.
  EXPECT_EQ(Routes().made, 3);
  // A second route set loaded from the folder, so the checks below see the file and not the points
  // in the view's memory.
  const auto next = Reread();
  EXPECT_TRUE(Same(next->GetStart(), kStart));
  EXPECT_TRUE(Same(next->GetFinish(), kFinish));
  ASSERT_EQ(next->GetRoutePointsNum(), 1u);
  EXPECT_TRUE(Same(next->GetRoutePoint(0), kVia1));
  EXPECT_TRUE(controller.HasRoute());
}

// No via points: no question. With them: one yes/no question (type 4);
// No keeps them, Yes clears them; the finish is set and saved either way.
TEST_F(RoutePointCommands, TheFinishAsksAboutViaPointsOnlyWhenThereAreSome) {
  ASSERT_TRUE(controller.OnSetFinish(kVia1.lat, kVia1.lon));
  EXPECT_EQ(vxtest::Questions().count, 0);
  ASSERT_TRUE(controller.OnSetRoutePoint(kVia1.lat, kVia1.lon));
  ASSERT_TRUE(controller.OnSetRoutePoint(kVia2.lat, kVia2.lon));

  // 7 is the message box's No button and 6, further down, its Yes.
  vxtest::Questions().answer = 7;
  ASSERT_TRUE(controller.OnSetFinish(kFinish.lat, kFinish.lon));
  EXPECT_EQ(vxtest::Questions().count, 1);
  EXPECT_EQ(vxtest::Questions().flags, 4u);
  auto next = Reread();
  ASSERT_EQ(next->GetRoutePointsNum(), 2u);
  // The second via point is still second: No keeps their order as well as their number.
  EXPECT_TRUE(Same(next->GetRoutePoint(1), kVia2));
  EXPECT_TRUE(Same(next->GetFinish(), kFinish));

  vxtest::Questions().answer = 6;
  // A finish different from the last one, so the reread shows that Yes also stores the new finish
  // and doesn't just clear the via points.
  ASSERT_TRUE(controller.OnSetFinish(kStart.lat, kStart.lon));
  EXPECT_EQ(vxtest::Questions().count, 2);
  next = Reread();
  EXPECT_EQ(next->GetRoutePointsNum(), 0u);
  EXPECT_TRUE(Same(next->GetFinish(), kStart));
}

TEST_F(RoutePointCommands, DroppingWithoutPointsAnswersFalseAndSavesNothing) {
  EXPECT_FALSE(controller.OnDropRoute());
  EXPECT_FALSE(std::filesystem::exists(RoutesFile()));
  EXPECT_EQ(Routes().made, 0);

  ASSERT_TRUE(controller.OnSetStart(kStart.lat, kStart.lon));
  ASSERT_TRUE(controller.OnSetRoutePoint(kVia1.lat, kVia1.lon));
  ASSERT_TRUE(controller.OnSetFinish(kFinish.lat, kFinish.lon));
  const int made = Routes().made;
  EXPECT_TRUE(controller.OnDropRoute());
  // Three points go but the route is made again only once.
  EXPECT_EQ(Routes().made, made + 1);
  EXPECT_FALSE(controller.HasRoute());
  const auto next = Reread();
  EXPECT_EQ(next->GetStart(), nullptr);
  EXPECT_EQ(next->GetFinish(), nullptr);
  EXPECT_EQ(next->GetRoutePointsNum(), 0u);
}

// The first via point goes and the route is made again; the file waits
// for the next save.
TEST_F(RoutePointCommands, TheFirstStopoverGoesWithoutASave) {
  // With no via point to remove, the command does not ask for a route.
  controller.OnDelStopover();
  EXPECT_EQ(Routes().made, 0);
  ASSERT_TRUE(controller.OnSetRoutePoint(kVia1.lat, kVia1.lon));
  ASSERT_TRUE(controller.OnSetRoutePoint(kVia2.lat, kVia2.lon));
  // Taken with both via points saved. Equal bytes after the removal mean the file still lists
  // kVia1 while the set in memory holds only kVia2.
  const std::string saved = vxtest::FileBytes(RoutesFile());
  const int made = Routes().made;
  controller.OnDelStopover();
  ASSERT_EQ(Set().GetRoutePointsNum(), 1u);
  EXPECT_TRUE(Same(Set().GetRoutePoint(0), kVia2));
  EXPECT_EQ(Routes().made, made + 1);
  EXPECT_EQ(vxtest::FileBytes(RoutesFile()), saved);
}

TEST_F(RoutePointCommands, HasRouteWithAnyOfTheThreeKindsOfPoint) {
  EXPECT_FALSE(controller.HasRoute());
  // Each kind is set alone and dropped before the next, so HasRoute cannot be true because of a
  // point left from an earlier round.
  const struct {
    bool (CMainCommand::*set)(double, double);
  } kinds[] = {{&CMainCommand::OnSetStart}, {&CMainCommand::OnSetFinish}, {&CMainCommand::OnSetRoutePoint}};
  for (const auto& kind : kinds) {
    ASSERT_TRUE((controller.*kind.set)(kVia1.lat, kVia1.lon));
    EXPECT_TRUE(controller.HasRoute());
    ASSERT_TRUE(controller.OnDropRoute());
    EXPECT_FALSE(controller.HasRoute());
  }
}

// The view itself lives on with its route set; only the controller lets go of it, so each command
// has to check for a view before using it.
TEST_F(RoutePointCommands, WithoutAViewNothingIsTaken) {
  controller.SetNaviView(nullptr);
  EXPECT_FALSE(controller.OnSetStart(kStart.lat, kStart.lon));
  EXPECT_FALSE(controller.OnSetFinish(kStart.lat, kStart.lon));
  EXPECT_FALSE(controller.OnSetRoutePoint(kStart.lat, kStart.lon));
  EXPECT_FALSE(controller.OnDropRoute());
  EXPECT_FALSE(controller.OnDelPointRoute());
  EXPECT_FALSE(controller.HasRoute());
  EXPECT_EQ(controller.OnShowRoute(), 0);
  EXPECT_EQ(controller.GetVxRouteSet(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(RoutesFile()));
}

// The fake route manager copies the frame in its constructor, so the configuration must be filled
// before the base set-up creates the view. The base TearDown resets it for the next test.
class ShowRoute : public RoutePointsView {
 protected:
  void SetUp() override {
    vxtest::NextRoutes().withGeometry = true;
    vxtest::NextRoutes().frame = frame;
    RoutePointsView::SetUp();
  }
  // In degrees, with both corners the same: the frame has no width or height from which a scale
  // could be worked out.
  cGeoFrame frame{43.7300, 7.4200, 43.7300, 7.4200};
};

TEST_F(ShowRoute, AFrameOfOnePointIsShownAtScale10000) {
  // The fake already reports a route and a geometry here, so the 0 comes from the empty route set.
  EXPECT_EQ(controller.OnShowRoute(), 0) << "no route points";
  ASSERT_TRUE(controller.OnSetStart(kStart.lat, kStart.lon));
  // A start scale and turn unlike the expected result, so that 10000 and north up can only come
  // from the command.
  const unsigned before = 250000;
  const double zero = 0, turned = 30;
  view->GetProjection()->SetProjCamera(&before, nullptr, &turned, &zero);
  // The camera move runs inside this call, each frame adding 20 ms to the test clock, so the
  // camera read below is already at its end position.
  ASSERT_EQ(controller.OnShowRoute(), 1);
  unsigned scale = 0;
  GEO_POINT centre{0, 0};
  double rotation = -1;
  view->GetCamera(&scale, &centre, &rotation, nullptr);
  EXPECT_EQ(scale, 10000u);
  EXPECT_NEAR(centre.lat, 43.73, 1e-6);
  EXPECT_NEAR(centre.lon, 7.42, 1e-6);
  EXPECT_NEAR(rotation, 0, 1e-9);
  // Following the car is switched off and its delay started, so the view stays on the route for a
  // while instead of going straight back to the car.
  EXPECT_EQ(view->GetViewSettings()->followingCar, 0);
  EXPECT_TRUE(view->GetRouteSteering()->IsFollowDelayRunning());
}

}  // namespace
