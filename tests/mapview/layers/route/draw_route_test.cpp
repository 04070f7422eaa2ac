// The route layer: colours by scheme and palette, sizes from the resize
// coefficient, the arrow spacing by scale, the clip rows, which parts give
// the path arrows, the route line's bands, and the direction arrows' places
// along the route however it is cut, with the points dropped and the pieces
// flushed on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "mapview/layers/route/route_arrow_finder.h"
#include "mapview/layers/route/route_doubles.h"
#include "mapview/layers/scene/draw_3d_scene.h"
#include "support/trace_log.h"

namespace {

using vxtest::ArrowPositions;
using vxtest::FakeRoute;
using vxtest::OffGrid;
using vxtest::RouteView;

constexpr uint32_t kEdge = 0x000080, kInner = 0x00C000, kArrow = 0x0000FF;

cRoutePresColors Scheme() {
  cRoutePresColors s;
  s.subInnerColor = 0x111111;
  s.subEdgeColor = 0x222222;
  s.innerColor = kInner;
  s.edgeColor = kEdge;
  s.arrowColor = 0x00FF00;
  s.arrowBorderColor = 0x404040;
  s.textColor = 0x333333;
  s.routeLinkColor = 0x444444;
  s.routeDirArrowColor = kArrow;
  return s;
}

TEST(RouteColours, ASchemeGivesItsColoursAndABlackPathArrow) {
  cRoutePresColors scheme = Scheme();
  for (int day : {0, 1}) {
    FakeRoute route;
    route.scheme = &scheme;
    route.SetColors(day);
    EXPECT_EQ(route.EdgeColour(), kEdge);
    EXPECT_EQ(route.InnerColour(), kInner);
    EXPECT_EQ(route.DirArrowColour(), kArrow);
    EXPECT_EQ(route.ManevurFillColour(), 0x00FF00u);
    EXPECT_EQ(route.ManevurBorderColour(), 0x404040u);
    EXPECT_EQ(route.PathArrowColour(), 0u);
  }
}

TEST(RouteColours, WithoutASchemeTheDayOrNightFallbacksLeaveThePathArrowAlone) {
  struct Case {
    int day;
    uint32_t edge, inner, arrow, fill, border;
  } cases[] = {{1, 0xFF0000, 0x00FFFF, 0xFF0000, 0x008000, 0}, {0, 0xFF0000, 0x008080, 0xFF0000, 0x008000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    FakeRoute route;
    route.SetColors(c.day);
    EXPECT_EQ(route.EdgeColour(), c.edge);
    EXPECT_EQ(route.InnerColour(), c.inner);
    EXPECT_EQ(route.DirArrowColour(), c.arrow);
    EXPECT_EQ(route.ManevurFillColour(), c.fill);
    EXPECT_EQ(route.ManevurBorderColour(), c.border);
    EXPECT_EQ(route.PathArrowColour(), 0u);
  }
}

TEST(RouteSizes, TheDefaultsBeforeAnyFrame) {
  FakeRoute route;
  EXPECT_EQ(route.BorderWidth(), 0.5);
  EXPECT_EQ(route.InnerWidth(), 2.0);
  EXPECT_EQ(route.GetWholeWidth(), 3.0);
  EXPECT_EQ(route.ArrowWidth(), 2.0);
  EXPECT_EQ(route.SizeUnit(), 1.0);
  EXPECT_EQ(route.HeadLeg(), 4.0);
  EXPECT_EQ(route.TailLeg(), 6.0);
  EXPECT_EQ(route.ArrowSpacing(), 0.0);
  EXPECT_TRUE(route.UseHeights());
}

TEST(RouteSizes, WidthsFollowTheResizeCoefficientAndThePitch) {
  // r = route coefficient x margin x pixels per mm x 0.3.
  struct Case {
    double pitch, coeff, margin, r, inner;
  } cases[] = {{0, 1.0, 1.0, 0.9, 1.8},         {0, 2.0, 1.5, 2.7, 5.4},
               {35, 1.0, 1.0, 0.9, 0.9 * 2.5},  {70, 1.0, 1.0, 0.9, 0.9 * 3.0},
               {80, 1.0, 1.0, 0.9, 0.9 * 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " coeff " << c.coeff);
    RouteView v(c.pitch, 2000);
    v.settings.effSizeCoeffs[VX_SIZE_ROUTE] = c.coeff;
    v.settings.clutterMargin = c.margin;
    FakeRoute route;
    EXPECT_NEAR(route.GetResizeCoeff(&v.device, &v.settings), c.r, 1e-12);
    EXPECT_NEAR(VxDrawRoute_GetResizeCoeff(&v.device, &v.settings), c.r, 1e-12);
    route.SetWidth(&v.device, &v.settings, &v.projection);
    EXPECT_NEAR(route.BorderWidth(), 0.5 * c.r, 1e-12);
    EXPECT_NEAR(route.InnerWidth(), c.inner, 1e-12);
    EXPECT_NEAR(route.GetWholeWidth(), c.r + c.inner, 1e-12);
    EXPECT_NEAR(route.ArrowWidth(), 2 * c.r, 1e-12);
    EXPECT_NEAR(route.SizeUnit(), c.r, 1e-12);
    EXPECT_NEAR(route.HeadLeg(), 4 * c.r, 1e-12);
    EXPECT_NEAR(route.TailLeg(), 6 * c.r, 1e-12);
  }
}

TEST(RouteSizes, ArrowSpacingDoublesFromFiftyMetresUntilFiftyPixels) {
  // 1 m is 3000 / scale pixels.
  struct Case {
    unsigned scale;
    double metres;
    bool outline;
  } cases[] = {{2000, 50, false},   {3000, 50, false},  {3001, 100, false}, {6000, 100, false},
               {6001, 200, true},   {12000, 200, true}, {12001, 400, true}, {24000, 400, true},
               {100000, 3200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    RouteView v(0, c.scale);
    FakeRoute route;
    route.CalcDrawParamArrow(&v.projection);
    EXPECT_NEAR(route.ArrowSpacing(), c.metres * 3000.0 / c.scale, 1e-9);
    EXPECT_EQ(route.OutlineArrows(), c.outline);
  }
}

TEST(RouteClipRows, EachRowLiesItsHorizonAboveTheClipBottom) {
  VX_VIEW_SETTINGS s;
  s.planeFrame = cFrame(0, -500, 320, 270);
  s.routeHorizon.limit = 600;
  s.lineHorizon.limit = 400;
  s.highObjects[VX_HIGH_3D].pixels = 300;
  EXPECT_EQ(VxDrawRoute::GetClipYForRoute(&s), -330);
  EXPECT_EQ(VxDrawRoute::GetClipYForManevur(&s), -130);
  EXPECT_EQ(VxDrawRoute::GetClipYForDirArrow(&s), -30);
  // A flat view's reset limits stand for no horizon: no row is cut.
  s.highObjects[VX_HIGH_3D].pixels = -2147483647;
  s.lineHorizon.limit = -2147483647;
  s.routeHorizon.limit = -2147483647 - 1;
  EXPECT_EQ(VxDrawRoute::GetClipYForDirArrow(&s), INT32_MIN);
  EXPECT_EQ(VxDrawRoute::GetClipYForManevur(&s), INT32_MIN);
  EXPECT_EQ(VxDrawRoute::GetClipYForRoute(&s), INT32_MIN);
}

// A route of size unit 3 (arrows 6 pixels wide, tips 9 ahead) in a flat
// 320 x 240 view at 1:2000 (1.5 pixels a metre, arrows every 75 pixels).
class RouteFrame : public ::testing::Test {
 protected:
  RouteFrame() : v(0, 2000) {}
  void SetUp() override {
    v.settings.clutterMargin = 3.0 / 0.9;
    scheme = Scheme();
    route.scheme = &scheme;
    route.geometry = &v.geometry;
  }
  void Draw() { route.Draw(&v.device, &v.settings, &v.projection, nullptr); }
  std::vector<DBL_POINT> ScreenLine(unsigned part = 0) const {
    std::vector<DBL_POINT> line;
    for (const tagPOINT& u : v.geometry.parts[part].points) line.push_back(v.Plane(u));
    return line;
  }

  RouteView v;
  cRoutePresColors scheme;
  FakeRoute route;
};

TEST_F(RouteFrame, NothingWithoutAGeometryOrARoute) {
  v.AddPart({{20, 100}, {300, 100}});
  route.isRoute = 0;
  Draw();
  route.isRoute = 1;
  route.geometry = nullptr;
  Draw();
  EXPECT_EQ(v.Count(0), v.width * v.height);
}

TEST_F(RouteFrame, TheLineIsAnEdgeBandUnderAnInnerBand) {
  v.AddPart({{20, 100}, {300, 100}});
  route.isRoute = 1;
  Draw();
  // Whole width 9 (edges 1.5 each side), inner 6, in a column between arrows.
  const int x = 40;
  EXPECT_EQ(v.At(x, 100), v.Device(kInner));
  EXPECT_EQ(v.At(x, 98), v.Device(kInner));
  EXPECT_EQ(v.At(x, 102), v.Device(kInner));
  int edge = 0, inner = 0;
  for (int y = 85; y < 115; ++y) {
    edge += v.At(x, y) == v.Device(kEdge);
    inner += v.At(x, y) == v.Device(kInner);
  }
  EXPECT_GE(inner, 5);
  EXPECT_LE(inner, 7);
  EXPECT_GE(edge, 1);
  EXPECT_LE(edge, 4);
  EXPECT_EQ(v.At(x, 92), v.Device(0));
  EXPECT_EQ(v.At(x, 108), v.Device(0));
}

TEST_F(RouteFrame, DirectionArrowsStandEverySpacingFromTheFirstPoint) {
  v.AddPart({{10, 60}, {200, 60}, {200, 200}, {310, 200}});
  Draw();
  ASSERT_NEAR(route.ArrowSpacing(), 75, 1e-9);
  const std::vector<double> at = ArrowPositions(v, kArrow, ScreenLine(), 3);
  // 440 pixels of route: arrows at 75, 150, ... 375 (one at a joint may merge
  // with the band's turn, so at least five of them).
  ASSERT_GE(at.size(), 5u);
  for (double p : at) EXPECT_LT(OffGrid(p, 75), 2.5) << p;
}

TEST_F(RouteFrame, ArrowsKeepTheirPlacesWhenTheStartLeavesTheScreen) {
  // The same route, its first 400 pixels off the left of the screen.
  v.AddPart({{-400, 60}, {200, 60}, {200, 200}, {310, 200}});
  Draw();
  const std::vector<double> at = ArrowPositions(v, kArrow, ScreenLine(), 3);
  ASSERT_GE(at.size(), 4u);
  for (double p : at) EXPECT_LT(OffGrid(p, 75), 2.5) << p;
}

TEST_F(RouteFrame, ALongStepOffScreenStillCountsItsWholeLength) {
  // 80000 pixels in x and y: the squared step is past 32 bits.
  v.AddPart({{-80000, -80000}, {20, 100}, {300, 100}});
  Draw();
  std::vector<DBL_POINT> line = ScreenLine();
  const std::vector<double> at = ArrowPositions(v, kArrow, line, 3);
  ASSERT_GE(at.size(), 3u);
  for (double p : at) EXPECT_LT(OffGrid(p, 75), 2.5) << p;
}

TEST_F(RouteFrame, PointsWithinTwoPixelsOfTheLastOneDoNotCountWithoutHeights) {
  // A jitter of 40 points within 1.9 pixels of the first adds no length: the
  // arrows stay where the plain route has them.
  std::vector<DBL_POINT> plane{{20, 100}};
  for (int i = 0; i < 40; ++i) plane.push_back({20 + (i % 2) * 1.9, 100 + (i % 3) * 0.9});
  plane.push_back({300, 100});
  v.AddPart(plane);
  Draw();
  const std::vector<double> at = ArrowPositions(v, kArrow, {{20, 100}, {300, 100}}, 3);
  ASSERT_EQ(at.size(), 3u);
  for (double p : at) EXPECT_LT(OffGrid(p, 75), 2.5) << p;
}

TEST_F(RouteFrame, APartThatCannotBeReadIsSkippedAndTheLineGoesOn) {
  v.AddPart({{20, 60}, {150, 60}});
  v.AddPart({{150, 60}, {250, 60}, {250, 200}}).readable = false;
  v.AddPart({{150, 200}, {300, 200}});
  Draw();
  EXPECT_EQ(v.At(60, 60), v.Device(kInner));
  EXPECT_EQ(v.At(250, 130), v.Device(0)) << "the unread part";
  EXPECT_EQ(v.At(280, 200), v.Device(kInner));
  // The line goes on from the last point drawn to the next part's first.
  EXPECT_EQ(v.At(150, 130), v.Device(kInner));
}

TEST_F(RouteFrame, FarPointsAreClampedWithATrace) {
  v.settings.planeFrame = cFrame(-3000000, -3000000, 3000000, 3000000);
  v.AddPart({{-2000000, 100}, {300, 100}});
  const std::string log = vxtest::TraceOf([&] { Draw(); });
  EXPECT_GE(vxtest::TagCount(log, "MBe"), 1u);
  int inner = 0;
  for (int x = 0; x < v.width; ++x) inner += v.At(x, 100) == v.Device(kInner);
  EXPECT_GT(inner, 200);
}

TEST_F(RouteFrame, OneLevelOfDetailSwitchesHeightsOffAndTheOthersOn) {
  v.AddPart({{20, 100}, {300, 100}});
  struct Case {
    VX_DRAW_DETAILES detail;
    bool before, after;
  } cases[] = {{VX_DRAW_FAST, true, false},   {VX_DRAW_FAST_3D, false, true}, {VX_DRAW_FULL, false, true},
               {VX_DRAW_REUSE, false, false}, {VX_DRAW_REUSE, true, true},    {VX_DRAW_DETAILES(4), true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.detail << " " << c.before);
    route.SetUseHeights(c.before);
    v.settings.detailLevel = c.detail;
    Draw();
    EXPECT_EQ(route.UseHeights(), c.after);
  }
}

// Which parts give the start and end paths, and what they hold.
TEST_F(RouteFrame, OnePartGivesBothPathsSeveralTheFirstAndTheLast) {
  auto ends = [&](vxtest::RoutePart& part, DBL_POINT pos0, DBL_POINT road0, DBL_POINT road1, DBL_POINT pos1) {
    part.first.point = v.Units(pos0.x, pos0.y);
    part.first.edgePoint = v.Units(road0.x, road0.y);
    part.last.edgePoint = v.Units(road1.x, road1.y);
    part.last.point = v.Units(pos1.x, pos1.y);
  };
  // Against the screen points of the map units the part holds.
  auto near = [&](const DBL_POINT& a, const DBL_POINT& b) {
    const DBL_POINT e = v.Plane(v.Units(b.x, b.y));
    return std::hypot(a.x - e.x, a.y - e.y) < 0.01;
  };
  {
    SCOPED_TRACE("one part");
    ends(v.AddPart({{40, 100}, {280, 100}}), {40, 40}, {40, 100}, {280, 100}, {280, 160});
    Draw();
    ASSERT_EQ(v.geometry.asked.size(), 1u);
    EXPECT_EQ(v.geometry.asked[0].part, 0u);
    EXPECT_TRUE(v.geometry.asked[0].first && v.geometry.asked[0].last);
    ASSERT_TRUE(route.StartPath().valid && route.EndPath().valid);
    EXPECT_TRUE(near(route.StartPath().from, {40, 40}));
    EXPECT_TRUE(near(route.StartPath().to, {40, 100}));
    EXPECT_TRUE(near(route.EndPath().from, {280, 100}));
    EXPECT_TRUE(near(route.EndPath().to, {280, 160}));
  }
  {
    SCOPED_TRACE("three parts");
    v.geometry.parts.clear();
    v.geometry.asked.clear();
    ends(v.AddPart({{40, 100}, {120, 100}}), {40, 40}, {40, 100}, {0, 0}, {0, 0});
    ends(v.AddPart({{120, 100}, {200, 100}}), {1, 1}, {2, 2}, {3, 3}, {4, 4});
    ends(v.AddPart({{200, 100}, {280, 100}}), {0, 0}, {0, 0}, {280, 100}, {280, 160});
    Draw();
    ASSERT_EQ(v.geometry.asked.size(), 2u);
    EXPECT_EQ(v.geometry.asked[0].part, 0u);
    EXPECT_TRUE(v.geometry.asked[0].first && !v.geometry.asked[0].last);
    EXPECT_EQ(v.geometry.asked[1].part, 2u);
    EXPECT_TRUE(!v.geometry.asked[1].first && v.geometry.asked[1].last);
    EXPECT_TRUE(near(route.StartPath().from, {40, 40}));
    EXPECT_TRUE(near(route.EndPath().to, {280, 160}));
  }
  {
    SCOPED_TRACE("no end records");
    for (auto& part : v.geometry.parts) part.hasEnds = false;
    Draw();
    EXPECT_FALSE(route.StartPath().valid);
    EXPECT_FALSE(route.EndPath().valid);
  }
}

TEST_F(RouteFrame, PathArrowsLeadFromThePositionToTheRoadInBlack) {
  vxtest::RoutePart& part = v.AddPart({{40, 200}, {280, 200}});
  part.first.point = v.Units(40, 40);
  part.first.edgePoint = v.Units(40, 200);
  part.last.edgePoint = v.Units(280, 200);
  part.last.point = v.Units(280, 200);
  v.device.FillSurface(0xFFFFFF);
  Draw();
  // Size unit 3: arrows of half width 1.5 and length 4.5, every 8 pixels.
  int black = 0;
  for (int y = 44; y < 190; ++y) black += v.At(40, y) == v.Device(0);
  EXPECT_GT(black, 40);
  EXPECT_EQ(v.At(50, 120), v.Device(0xFFFFFF)) << "nothing beside the path";
}

// With a size unit below two thirds of a pixel the arrows' step is 0: the
// stepping would never end. No arrows are drawn then.
TEST_F(RouteFrame, PathArrowsWithAStepOfZeroAreNotDrawn) {
  v.settings.clutterMargin = 0.6 / 0.9;  // size unit 0.6
  vxtest::RoutePart& part = v.AddPart({{40, 200}, {280, 200}});
  part.first.point = v.Units(40, 40);
  part.first.edgePoint = v.Units(40, 200);
  part.last = part.first;
  v.device.FillSurface(0xFFFFFF);
  Draw();
  EXPECT_NEAR(route.SizeUnit(), 0.6, 1e-12);
  for (int y = 40; y < 190; ++y) ASSERT_EQ(v.At(40, y), v.Device(0xFFFFFF)) << y;
}

// Over random pans and zooms of one route of two parts, every direction
// arrow sits a whole number of spacings along the route from its first
// point, whether that point is on the screen or not.
TEST(RouteArrowPlaces, PansAndZoomsKeepTheArrowsOnTheRoutesGrid) {
  // Metres east and north of the centre.
  const std::vector<std::vector<DBL_POINT>> metres = {{{-700, -300}, {-250, -260}, {100, 60}},
                                                     {{100, 60}, {420, 90}, {650, 420}}};
  std::mt19937 rng(59);
  // Every other frame looks at the route's start; the others at a point
  // farther along, where the start is off the screen.
  std::uniform_real_distribution<double> pan(-150, 150), zoom(1500, 7000);
  const DBL_POINT looks[2] = {{-700, -300}, {380, 150}};
  int withStart = 0, withoutStart = 0, arrows = 0;
  for (int frame = 0; frame < 24; ++frame) {
    const double c = std::cos(RouteView::kCentre.lat * 3.14159265358979 / 180);
    const double east = looks[frame % 2].x + pan(rng), north = looks[frame % 2].y + pan(rng);
    const unsigned scale = unsigned(zoom(rng));
    SCOPED_TRACE(testing::Message() << "frame " << frame << " scale " << scale << " pan " << east << "," << north);
    const GEO_POINT centre{RouteView::kCentre.lat + north * 9e-6, RouteView::kCentre.lon + east * 9e-6 / c};
    RouteView v(0, scale, 320, 240, 0, centre);
    v.settings.clutterMargin = 3.0 / 0.9;
    const VxProjection units = v.PartProjection();
    std::vector<DBL_POINT> line;
    for (const auto& part : metres) {
      vxtest::RoutePart p;
      for (const DBL_POINT& m : part) {
        tagPOINT u{0, 0};
        units.GeoToUnits(RouteView::kCentre.lat + m.y * 9e-6, RouteView::kCentre.lon + m.x * 9e-6 / c, &u);
        p.points.push_back(u);
        if (line.empty() || &m != &part.front()) line.push_back(v.Plane(u));
      }
      v.geometry.parts.push_back(p);
    }
    cRoutePresColors scheme = Scheme();
    FakeRoute route;
    route.scheme = &scheme;
    route.geometry = &v.geometry;
    route.Draw(&v.device, &v.settings, &v.projection, nullptr);
    const double S = route.ArrowSpacing();
    const bool startShown = line[0].x >= 0 && line[0].x < v.width && line[0].y >= 0 && line[0].y < v.height;
    (startShown ? withStart : withoutStart) += 1;
    for (double at : ArrowPositions(v, kArrow, line, 3)) {
      ++arrows;
      EXPECT_LT(OffGrid(at, S), 5.0) << at << " of spacing " << S;
    }
  }
  EXPECT_GE(withStart, 6);
  EXPECT_GE(withoutStart, 6);
  EXPECT_GE(arrows, 24);
}

// A tilted view: raised pieces go to the 3-D scene; flat ones are drawn.
class RaisedRoute : public ::testing::Test {
 protected:
  RaisedRoute() : v(50, 2000), scene(nullptr), route(&scene) {}
  void SetUp() override {
    v.settings.clutterMargin = 3.0 / 0.9;
    scheme = Scheme();
    route.scheme = &scheme;
    route.geometry = &v.geometry;
    scene.StartDraw(&v.device, &v.settings, &v.projection, nullptr);
  }
  void Draw() { route.Draw(&v.device, &v.settings, &v.projection, nullptr); }
  int RoutePlanes(uint32_t colour) const {
    int n = 0;
    for (const c3DPlane& p : scene.Planes())
      n += p.type == VX_3D_OBJ_ROUTE && (p.colour & 0xFFFFFF) == colour;
    return n;
  }

  RouteView v;
  VxDraw3DScene scene;
  cRoutePresColors scheme;
  FakeRoute route;
};

TEST_F(RaisedRoute, AStepLeavingARaisedPointIsStillRaised) {
  // Heights 0, 0, 50, 0, 0: the raised piece runs from the second point to
  // the fourth (both steps touch the raised point), two bands of two quads.
  v.AddPart({{60, 150}, {110, 150}, {160, 150}, {210, 150}, {260, 150}}, {0, 0, 50, 0, 0});
  Draw();
  EXPECT_EQ(RoutePlanes(kEdge), 2);
  EXPECT_EQ(RoutePlanes(kInner), 2);
  // The flat ends are drawn on the screen.
  const tagPOINT first = [&] {
    tagPOINT p{85, 150}, s{0, 0};
    v.projection.GetLean()->PlaneToScreen(&p, &s, nullptr);
    return s;
  }();
  EXPECT_EQ(v.At(int(first.x), int(first.y)), v.Device(kInner));
}

TEST_F(RaisedRoute, WithHeightsNoPointIsDropped) {
  // Raised jitter within two pixels: every step makes its quad.
  v.AddPart({{100, 150}, {101, 151}, {102, 150}, {103, 151}, {150, 150}}, {20, 20, 20, 20, 20});
  Draw();
  EXPECT_EQ(RoutePlanes(kEdge), 4);
  // Without heights (use heights off) the same points draw flat, none raised.
  scene.Clear();
  route.SetUseHeights(false);
  v.settings.detailLevel = VX_DRAW_REUSE;
  Draw();
  EXPECT_EQ(RoutePlanes(kEdge), 0);
}

TEST_F(RaisedRoute, ARaisedPiecesArrowsGoToTheSceneAsCustomObjects) {
  std::vector<DBL_POINT> plane;
  for (int x = 20; x <= 300; x += 40) plane.push_back({double(x), 150});
  v.AddPart(plane, std::vector<short>(plane.size(), 30));
  Draw();
  int arrows = 0;
  for (const c3DPlane& p : scene.Planes()) arrows += p.type == VX_3D_OBJ_CUSTOM;
  // One arrow at every spacing along the 280 pixels.
  ASSERT_GT(route.ArrowSpacing(), 0);
  EXPECT_EQ(arrows, int(280 / route.ArrowSpacing()));
  EXPECT_GE(arrows, 2);
}

}  // namespace

namespace {

class FakeManager : public CRouteManager {
 public:
  vxtest::FakeGeometry* geometry = nullptr;
  vxtest::FakeState* state = nullptr;
  int route = 1;
  int IsRoute() const override { return route; }
  CStateOnRoute* GetStateOnRoute() const override { return state; }
  VxRouteGeometry* RouteGeometry() override { return geometry; }
};

TEST(RouteStd, TheRouteComesFromTheManagerAndTheColoursFromTheController) {
  RouteView v(0, 2000);
  v.settings.clutterMargin = 3.0 / 0.9;
  v.AddPart({{20, 100}, {300, 100}});
  vxtest::FakeState state;
  VxDrawRouteStd route(nullptr, nullptr, nullptr);
  EXPECT_EQ(route.GetRouteGeometry(), nullptr);
  EXPECT_EQ(route.GetStateOnRoute(), nullptr);
  EXPECT_EQ(route.IsRoute(), 0);
  route.Draw(&v.device, &v.settings, &v.projection, nullptr);
  EXPECT_EQ(v.Count(0), v.width * v.height) << "no manager: nothing";

  FakeManager manager;
  manager.geometry = &v.geometry;
  manager.state = &state;
  route.SetRouteManager(&manager);
  EXPECT_EQ(route.GetRouteGeometry(), &v.geometry);
  EXPECT_EQ(route.GetStateOnRoute(), &state);
  manager.route = 0;
  route.Draw(&v.device, &v.settings, &v.projection, nullptr);
  EXPECT_EQ(v.Count(0), v.width * v.height) << "a manager without a route: nothing";
  manager.route = 1;
  route.Draw(&v.device, &v.settings, &v.projection, nullptr);
  // The plain controller has no scheme: the day fallback's yellow inner band.
  EXPECT_EQ(route.GetPresColors(), nullptr);
  EXPECT_EQ(v.At(60, 100), v.Device(0x00FFFF));
}

// The tilted software band of a segment: each end chamfered, its corners
// cut back to halfway towards a point half the band's width beyond the end.
TEST(RouteTiltedBand, EndsAreChamfered) {
  RouteView v(30, 2000);
  v.settings.clutterMargin = 8.0 / 0.9;  // size unit 8: a wide band
  v.AddPart({{100, 150}, {220, 150}});
  FakeRoute route;
  cRoutePresColors scheme = Scheme();
  route.scheme = &scheme;
  route.geometry = &v.geometry;
  route.Draw(&v.device, &v.settings, &v.projection, nullptr);
  auto at = [&](double x, double y) {
    tagPOINT p{vxlong(x), vxlong(y)}, s{0, 0};
    v.projection.GetLean()->PlaneToScreen(&p, &s, nullptr);
    return v.At(int(s.x), int(s.y));
  };
  const uint16_t black = v.Device(0);
  // The band's rows at its middle, and how far each row reaches at the ends.
  int top = 150;
  while (top > 100 && at(160, top - 1) != black) --top;
  auto reach = [&](int y, int from, int step) {
    int x = from;
    while (x > 40 && x < 280 && at(x + step, y) != black) x += step;
    return x;
  };
  ASSERT_LT(top, 140);
  const int axisStart = reach(150, 160, -1), sideStart = reach(top + 1, 160, -1);
  const int axisEnd = reach(150, 160, 1), sideEnd = reach(top + 1, 160, 1);
  // On the axis the band goes on beyond each end point; at its sides the
  // corners are cut back.
  EXPECT_LT(axisStart, 96);
  EXPECT_GT(axisEnd, 224);
  EXPECT_GE(sideStart - axisStart, 6);
  EXPECT_GE(axisEnd - sideEnd, 6);
}

}  // namespace
