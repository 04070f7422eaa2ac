// The route layer's manoeuvre arrows: the outline around a junction, which
// junctions get one (value, frame, scale, the clip row, the second too near
// the first) and the lengthening of legs too short to give a direction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mapview/layers/route/route_doubles.h"

namespace {

using vxtest::FakeRoute;
using vxtest::FakeState;
using vxtest::RouteView;

constexpr uint32_t kFill = 0x00FF00, kBorder = 0x0000FF;

TEST(ManoeuvreOutline, ABandThroughTheJunctionWithAHeadTwiceItsWidth) {
  FakeRoute route;  // shaft width 2 (w = 1) before any frame
  const DBL_POINT k{100, 100};
  // Straight on to the east: head leg 8 east, tail leg 6 west.
  const DBL_POINT in[3] = {{8, 0}, k, {-6, 0}};
  DBL_POINT out[16];
  const int n = route.BuildManevurArrow(in, out);
  ASSERT_GE(n, 7);
  ASSERT_LE(n, 16);
  const int m = n - 4;
  // The head: 2w to either side of its base at K + D0, the tip at K + 2 D0.
  EXPECT_NEAR(out[m].x, 108, 1e-9);
  EXPECT_NEAR(std::fabs(out[m].y - 100), 2, 1e-9);
  EXPECT_NEAR(out[m + 1].x, 116, 1e-9);
  EXPECT_NEAR(out[m + 1].y, 100, 1e-9);
  EXPECT_NEAR(out[m + 2].x, 108, 1e-9);
  EXPECT_NEAR(out[m + 2].y, 200 - out[m].y, 1e-9);
  EXPECT_EQ(out[m + 3].x, out[0].x);
  EXPECT_EQ(out[m + 3].y, out[0].y);
  // The band: every other point lies w from the axis between the tail's end
  // and the head's base.
  for (int i = 0; i < m; ++i) {
    EXPECT_NEAR(std::fabs(out[i].y - 100), 1, 1e-9) << i;
    EXPECT_GE(out[i].x, 94 - 1e-9) << i;
    EXPECT_LE(out[i].x, 108 + 1e-9) << i;
  }
}

TEST(ManoeuvreOutline, ShortLegsAreSmall) {
  struct Case {
    DBL_POINT exit, entry;
    bool small;
  } cases[] = {{{2.9, 2.9}, {-50, 0}, true},  {{50, 0}, {-2, 1}, true}, {{3, 0}, {-3, 0}, false},
               {{2, 10}, {-10, 2}, false},    {{50, 0}, {-50, 0}, false}};
  for (const Case& c : cases) {
    const cDblPoint3 p[3] = {{c.exit.x, c.exit.y, 0}, {0, 0, 0}, {c.entry.x, c.entry.y, 0}};
    EXPECT_EQ(VxDrawRoute::IsSmallManevurArrow(p), c.small) << c.exit.x << "," << c.entry.x;
  }
}

// A flat 320 x 240 view at 1:2000 with size unit 3: legs of 12 and 18
// pixels, shaft 6, and a second arrow only 60 pixels or more away.
class ManoeuvreView : public ::testing::Test {
 protected:
  ManoeuvreView() : v(0, 2000), units(v.PartProjection()) {}
  void SetUp() override {
    v.settings.clutterMargin = 3.0 / 0.9;
    route.geometry = &v.geometry;
    route.state = &state;
    v.AddPart({{0, 0}, {10, 10}});
    route.SetWidth(&v.device, &v.settings, &v.projection);
    route.SetColors(1);
    scheme.arrowColor = kFill;
    scheme.arrowBorderColor = kBorder;
    route.scheme = &scheme;
    route.SetColors(1);
  }
  // A junction at (x, y), entered from the west, left to the north.
  jCross Junction(double x, double y, double legs = 40) {
    jCross c;
    c.junctionsLeft = 3;
    c.crossPoint = v.Units(x, y);
    c.entryPoint = v.Units(x - legs, y);
    c.exitPoint = v.Units(x, y - legs);
    return c;
  }
  void Draw() { route.DrawManevur(&v.device, &v.settings, &units, 0); }
  bool ArrowAt(double x, double y) {
    // The shaft's middle, 6 pixels up the exit leg.
    return v.At(int(x), int(y) - 6) == v.Device(kFill);
  }

  RouteView v;
  VxProjection units;
  FakeState state;
  cRoutePresColors scheme;
  FakeRoute route;
};

TEST_F(ManoeuvreView, AnArrowLeadsThroughTheJunctionToTheExit) {
  state.crosses = {Junction(160, 120)};
  state.turn = 0;
  Draw();
  EXPECT_TRUE(ArrowAt(160, 120));
  EXPECT_EQ(v.At(148, 120), v.Device(kFill)) << "the tail, 12 pixels west";
  EXPECT_EQ(v.At(160, 98), v.Device(kFill)) << "the head, 22 pixels north";
  EXPECT_EQ(v.At(160, 90), v.Device(0)) << "past the tip at 24";
  EXPECT_EQ(v.At(130, 120), v.Device(0)) << "past the tail's end at 18";
  EXPECT_GT(v.Count(kBorder), 20) << "the outline";
}

TEST_F(ManoeuvreView, JunctionsWithoutAValueOutsideTheFrameOrPastTheScaleGetNone) {
  struct Case {
    const char* name;
    unsigned turn;
    uint16_t value;
    double x;
    uint32_t scale;
  } cases[] = {{"no index", VX_NO_CROSS, 3, 160, 100000}, {"index beyond the list", 7, 3, 160, 100000},
               {"closing record", 0, 0, 160, 100000},    {"outside the clip frame", 0, 3, 400, 100000},
               {"scale past the manoeuvre scale", 0, 3, 160, 1999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v.device.FillSurface(0);
    jCross j = Junction(c.x, 120);
    j.junctionsLeft = c.value;
    state.crosses = {j};
    state.turn = c.turn;
    v.settings.routeManeuverScale = c.scale;
    Draw();
    EXPECT_EQ(v.Count(kFill), 0);
  }
}

TEST_F(ManoeuvreView, TheSecondArrowIsDroppedWhenTooNearTheFirst) {
  // 2 x trunc(12 + 18) = 60 pixels.
  struct Case {
    double dx;
    bool second;
  } cases[] = {{30, false}, {58, false}, {62, true}, {100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    v.device.FillSurface(0);
    state.crosses = {Junction(100, 150), Junction(100 + c.dx, 150)};
    state.turn = 0;
    state.turn2 = 1;
    Draw();
    EXPECT_TRUE(ArrowAt(100, 150));
    EXPECT_EQ(ArrowAt(100 + c.dx, 150), c.second);
  }
}

TEST_F(ManoeuvreView, AFirstJunctionOutsideTheFrameDoesNotHideTheSecond) {
  state.crosses = {Junction(500, 150), Junction(120, 150)};
  state.turn = 0;
  state.turn2 = 1;
  Draw();
  EXPECT_TRUE(ArrowAt(120, 150));
}

TEST_F(ManoeuvreView, LegsShorterThanThreePixelsAreTakenFarther) {
  // Entry and exit one pixel off the junction: stretched 256 times they
  // still give the directions, and the arrow has its full size.
  state.crosses = {Junction(160, 120, 1)};
  state.turn = 0;
  Draw();
  EXPECT_TRUE(ArrowAt(160, 120));
  EXPECT_EQ(v.At(160, 98), v.Device(kFill));
  EXPECT_EQ(v.At(148, 120), v.Device(kFill));
}

TEST_F(ManoeuvreView, NothingWithoutAGeometryOrAState) {
  state.crosses = {Junction(160, 120)};
  state.turn = 0;
  route.state = nullptr;
  Draw();
  route.state = &state;
  route.geometry = nullptr;
  Draw();
  EXPECT_EQ(v.Count(kFill), 0);
}

TEST(ManoeuvreTilted, AJunctionAboveTheManoeuvreRowIsSkipped) {
  RouteView v(50, 2000);
  v.settings.clutterMargin = 3.0 / 0.9;
  v.AddPart({{0, 0}, {10, 10}});
  cRoutePresColors scheme;
  scheme.arrowColor = kFill;
  FakeState state;
  FakeRoute route;
  route.geometry = &v.geometry;
  route.state = &state;
  route.scheme = &scheme;
  VxProjection units = v.PartProjection();
  jCross j;
  j.junctionsLeft = 1;
  j.crossPoint = v.Units(160, 100);
  j.entryPoint = v.Units(120, 100);
  j.exitPoint = v.Units(160, 60);
  state.crosses = {j};
  state.turn = 0;
  route.DrawOpenGLManevur(&v.device, &v.settings, &units, 0);
  EXPECT_GT(v.Count(kFill), 50);
  v.device.FillSurface(0);
  v.settings.lineHorizon.limit = v.settings.planeFrame.y2 - 101;  // the row just below the junction
  route.DrawAfterMaps(&v.device, &v.settings, &units, nullptr);
  EXPECT_EQ(v.Count(kFill), 0);
  EXPECT_EQ(units.GetLean()->m_heightDivisor, 1.0);
}

}  // namespace
