// The controller's camera, screen and car-position operations on the real
// view over the Monaco map (Data (c) OpenStreetMap contributors, ODbL 1.0):
// a frame of one point shown at 1:10000, ground lengths between screen
// points, north-up, the font and panel sizes from the screen, the fix
// state from the HDOP and the last car position.
#include <gtest/gtest.h>

#include <cmath>

#include "controller/map_view/map_sizes.h"
#include "controller/monaco_view.h"
#include "gui/base/font_scale.h"

// The view's scales come from the map view tests' camera pack.
#ifdef VX_CAMERA_PACK
namespace {

// Puts the view's camera, car and device size into a known state, calls one controller operation,
// and reads the result back from the view or from the controller's getters. The controller's
// centring calls take radians while the view's camera works in degrees, so kRad converts on the
// way in and, for the rotation angle, on the way out. The last three tests need no map and call
// the fix-state, size and frame code directly.
constexpr double kRad = 0.017453292519943295;
const GEO_POINT kCentre{43.7384, 7.4246};

class MapViewCommands : public vxtest::MonacoView {
 protected:
  MapViewCommands() : MonacoView(VX_MONACO_MAP, VX_CAMERA_PACK) {}
  // Writes the camera straight to the projection, past the controller, so a test can choose its
  // starting state. The centre and the rotation are in degrees.
  void Camera(unsigned scale, GEO_POINT centre, double rotation) {
    const double zero = 0;
    view->GetProjection()->SetProjCamera(&scale, &centre, &rotation, &zero);
  }
};

TEST_F(MapViewCommands, AFrameOfOnePointIsCentredAtScale10000) {
  // Starts far from 1:10000, so the scale checked below can only come from the centring.
  Camera(250000, kCentre, 0);
  const jFL p{43.7312 * kRad, 7.4190 * kRad};
  ASSERT_EQ(controller.centerGeoFrame(p, p), 1);
  unsigned scale = 0;
  GEO_POINT centre{0, 0};
  view->GetCamera(&scale, &centre, nullptr, nullptr);
  EXPECT_EQ(scale, 10000u);
  EXPECT_NEAR(centre.lat, 43.7312, 1e-6);
  EXPECT_NEAR(centre.lon, 7.4190, 1e-6);
  // A real frame, corners in either order, fits at a larger scale.
  const jFL q{43.7400 * kRad, 7.4300 * kRad};
  ASSERT_EQ(controller.centerGeoFrame(q, p), 1);
  view->GetCamera(&scale, &centre, nullptr, nullptr);
  EXPECT_GT(scale, 10000u);
  EXPECT_NEAR(centre.lat, (43.7312 + 43.7400) / 2, 1e-6);
}

// Two screen points 0.01 degree of longitude apart at latitude 60:
// 0.01 x cos 60 x 111120 = 555.6 metres.
TEST_F(MapViewCommands, LengthsOnTheScreenAreGroundMetres) {
  Camera(2000, GEO_POINT{60.0, 7.42}, 0);
  tagPOINT a{0, 0}, b{0, 0};
  ASSERT_TRUE(view->GetProjection()->GeoToPlane(60.0, 7.415, &a));
  ASSERT_TRUE(view->GetProjection()->GeoToPlane(60.0, 7.425, &b));
  EXPECT_NEAR(controller.CalcLenMetersByScreen(a.x, a.y, b.x, b.y), 555.6, 1.5);
  // With the view detached the same two points give exactly 0 instead of a length.
  controller.SetNaviView(nullptr);
  EXPECT_EQ(controller.CalcLenMetersByScreen(a.x, a.y, b.x, b.y), 0.0);
}

TEST_F(MapViewCommands, NorthUpMovesOnlyATurnedMap) {
  Camera(20000, kCentre, 0);
  // Counted after the camera is set, so an equal count later means that the call on an unturned
  // map drew nothing.
  const int renders = view->renders;
  EXPECT_FALSE(controller.GetOrient2North());
  controller.SetOrient2North(true);
  EXPECT_EQ(view->renders, renders);
  Camera(20000, kCentre, 30);
  EXPECT_NEAR(controller.GetRotationAngle(), 30 * kRad, 1e-12);
  // Answers true for the map turned by 30 degrees and false for one at 0. The call below turns the
  // map back although its argument is false.
  EXPECT_TRUE(controller.GetOrient2North());
  controller.SetOrient2North(false);
  unsigned scale = 0;
  double rotation = -1;
  view->GetCamera(&scale, nullptr, &rotation, nullptr);
  EXPECT_NEAR(rotation, 0, 1e-9);
  EXPECT_EQ(scale, 20000u);
  EXPECT_FALSE(controller.GetOrient2North());
}

TEST_F(MapViewCommands, TheCarPositionIsKeptOrForgotten) {
  // Saved before the car has a location, both coordinates become 1000000, which no real position
  // in degrees can be.
  controller.SaveLastCarPos();
  EXPECT_EQ(controller.GetLastCarLat(), 1000000.0);
  EXPECT_EQ(controller.GetLastCarLon(), 1000000.0);
  const GEO_POINT car{43.7401, 7.4302};
  view->SetCarLocation(VX_LOCATION_CURRENT, &car, &car, 0);
  view->SetCarSpeed(42);
  double lat = 0, lon = 0, speed = 0;
  ASSERT_TRUE(controller.GetLastCarData(lat, lon, speed));
  EXPECT_EQ(speed, 42);
  controller.SaveLastCarPos();
  EXPECT_EQ(controller.GetLastCarLat(), car.lat);
  EXPECT_EQ(controller.GetLastCarLon(), car.lon);
  // The coordinates passed are still valid; the state VX_NO_LOCATION alone makes the next save
  // replace the kept position with 1000000.
  view->SetCarLocation(VX_NO_LOCATION, &car, &car, 0);
  controller.SaveLastCarPos();
  EXPECT_EQ(controller.GetLastCarLat(), 1000000.0);
}

TEST_F(MapViewCommands, CentringSwitchesFollowingOff) {
  controller.SetFollow(true);
  EXPECT_TRUE(controller.IsFollow());
  ASSERT_TRUE(controller.centerGeoPoint(43.7312 * kRad, 7.4190 * kRad));
  EXPECT_FALSE(controller.IsFollow());
  GEO_POINT centre{0, 0};
  ASSERT_TRUE(controller.GetScreenCenterGeoPoint(centre));
  EXPECT_NEAR(centre.lat, 43.7312, 1e-6);
}

struct Hdop : CMainCommand {
  double hdop = -2;
  double GetLastHDOP() override { return hdop; }
};

TEST(FixState, TheHdopGivesTheFixState) {
  Hdop c;
  // The cases pin the edges: -1.0 still gives 1 where -1.5 gives 2, and 0.0 gives 0 where -0.5
  // gives 1.
  const struct {
    double hdop;
    int noFix;
  } cases[] = {{-1.5, 2}, {-0.5, 1}, {-2.0, 2}, {-1.0, 1}, {0.0, 0}, {3.5, 0}};
  for (const auto& k : cases) {
    c.hdop = k.hdop;
    EXPECT_EQ(c.IsNoFix(), k.noFix) << k.hdop;
  }
  EXPECT_EQ(CMainCommand().GetLastHDOP(), -2.0) << "without the document";
}

TEST(ScreenSizes, FontsAndPanelsScaleWithTheScreen) {
  SetDeviceData(480, 800, "id", "", nullptr);
  EXPECT_EQ(GetPropFontSize(12), 22);
  SetDeviceData(800, 480, "id", "", nullptr);
  EXPECT_EQ(GetPropFontSize(12), 27);
  int main = 0, info = 0;
  GetMainAndInfoSizes(480, main, info);
  EXPECT_EQ(main, 342);
  EXPECT_EQ(info, 228);
  GetTextsSizes(480, main, info);
  EXPECT_EQ(main, 214);
  EXPECT_EQ(info, 142);
}

TEST(AddPnt2Frame, TheFrameGrowsToHoldThePoint) {
  jFL min{1, 2}, max{3, 4};
  // A null point leaves the frame as it was.
  AddPnt2Frame(min, max, nullptr);
  EXPECT_EQ(min.lat, 1);
  const struct {
    jFL p, min, max;
  } cases[] = {{{0, 5}, {0, 2}, {3, 5}}, {{2, 3}, {0, 2}, {3, 5}}, {{9, -1}, {0, -1}, {9, 5}}};
  // The frame carries over from case to case, so their order matters: {0, 5} lowers min.lat to 0
  // and raises max.lon to 5, {2, 3} lies inside and changes nothing, and {9, -1} moves max.lat and
  // min.lon.
  for (const auto& c : cases) {
    AddPnt2Frame(min, max, &c.p);
    EXPECT_EQ(min.lat, c.min.lat);
    EXPECT_EQ(min.lon, c.min.lon);
    EXPECT_EQ(max.lat, c.max.lat);
    EXPECT_EQ(max.lon, c.max.lon);
  }
}

}  // namespace
#endif  // VX_CAMERA_PACK
