// The monitoring layer: only shown friends of the user's own list with a
// position other than 0, 0 and strictly inside the drawn map frame get the
// icon of their status; with the draw mark of the "MonObj" dictionary
// cleared nothing is drawn, from the first frame on; in the tilted view only
// objects within the POI horizon.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../layer_fixtures.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/time/local_clock.h"
#include "mapview/layers/objects/monitoring_layer.h"
#include "mapview/workspace/neighbour_services.h"
#include "objects_fixture.h"
#include "platform/command_interface.h"
#include "projection/map_projection.h"
#include "resources/object_dictionary.h"
#include "support/png_file.h"

namespace {

constexpr int kW = 200, kH = 160;
constexpr uint32_t kBackground = 0x00505050;
// Pictures of the pack's "MonObj" presentation, 0x00BBGGRR.
constexpr uint32_t kOnline = 0x0000FF00, kOffline = 0x00808080, kVehicle = 0x00FF0000;
constexpr GEO_POINT kCentre{43.7384, 7.4246};
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;

// The controller hands out the test's paging client.
class PagerCommand : public CVxCommand {
 public:
  VXPagingClient* GetPager() override { return pager; }
  VXPagingClient* pager = nullptr;
};

// A friend shown on the map with the status the layer draws: 1 online with
// an alarm, 2 online and free, 10 offline with the woman picture.
CMonitoringObject Object(double lat, double lon, uint32_t status, bool shown = true, bool mine = true) {
  CMonitoringObject o(u"Anna", u"anna", nullptr);
  o.showOnMap = shown;
  o.outOfMyList = !mine;
  o.woman = status >= CMonitoringObject::kWoman;
  o.updateTimeUtc = status % CMonitoringObject::kWoman == 0 ? 0.0 : GetCurrentDoubleTimeUtc();
  o.statusState = status == 1 ? CMonitoringObject::kStateAlarm : 0;
  o.latitude = lat * kRadiansPerDegree;
  o.longitude = lon * kRadiansPerDegree;
  o.reportTime = 46000.5;
  EXPECT_EQ(o.GetObjStatus(), status);
  return o;
}

class MonView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pack.ok());
    pictures.Add(u"online", 12, 12, kOnline);
    pictures.Add(u"offline", 12, 12, kOffline);
    pictures.Add(u"vehicle", 12, 12, kVehicle);
    command.pager = &pager;
    VxSetCommandProcessor(&command);
    ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
    device.FillSurface(kBackground);
    vxtest::AimCamera(projection, tagPOINT{kW / 2, kH / 2}, 5000, kCentre, 0);
    settings.planeFrame = settings.widenedRect = cFrame(-30, -30, kW + 30, kH + 30);
    settings.currentScale = 5000;
    // The whole world, so that only the rules below keep objects out.
    settings.drawnMapFrame = cFrame(-2147483647, -1073741824, 2147483647, 1073741824);
  }
  void TearDown() override { VxSetCommandProcessor(nullptr); }

  void Draw() { layer.Draw(&device, &settings, &projection, nullptr); }
  // The friend under his own key.
  void Put(const vxchar* key, CMonitoringObject object) {
    object.key = key;
    pager.GetMonitoringContainer().Add(object, false);
  }
  // Pixels of the colour in the picture's box above the object's point.
  int IconPixels(const GEO_POINT& g, uint32_t colour) {
    tagPOINT p{0, 0};
    EXPECT_TRUE(projection.GeoToPlane(g, &p));
    return vxtest::CountColour(device, p.x - 6, p.y - 12, p.x + 6, p.y, colour);
  }

  vxtest::PackResources pack{VX_OBJECTS_PACK};
  vxtest::PictureWorkSpace pictures;
  VXPagingClient pager;
  PagerCommand command;
  VxDevRecord device;
  VxProjection projection{false};
  VX_VIEW_SETTINGS settings;
  VxDrawMon layer{pack.get()};
};

TEST_F(MonView, OnlyShownFriendsOfTheUsersListInsideTheFrameAreDrawn) {
  const GEO_POINT west{kCentre.lat, kCentre.lon - 0.0012}, east{kCentre.lat, kCentre.lon + 0.0012};
  const struct {
    const char* what;
    CMonitoringObject object;
    GEO_POINT at;
    uint32_t colour;
    bool drawn;
  } cases[] = {
      {"online friend", Object(kCentre.lat, kCentre.lon, 1), kCentre, kOnline, true},
      {"vehicle", Object(west.lat, west.lon, 10), west, kVehicle, true},
      {"a status the presentation lacks takes the default object", Object(east.lat, east.lon, 2), east, kOffline,
       true},
      {"not in the user's list", Object(kCentre.lat, kCentre.lon, 1, true, false), kCentre, kOnline, false},
      {"not shown on the map", Object(kCentre.lat, kCentre.lon, 1, false), kCentre, kOnline, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device.FillSurface(kBackground);
    pager.GetMonitoringContainer().clear();
    Put(u"1", c.object);
    Draw();
    EXPECT_EQ(IconPixels(c.at, c.colour) > 50, c.drawn);
  }
}

TEST_F(MonView, AnObjectAtZeroZeroIsNeverDrawn) {
  // The view over the Gulf of Guinea, where 0, 0 lies on the screen.
  const GEO_POINT origin{0, 0};
  projection.SetProjCamera(nullptr, &origin, nullptr, nullptr);
  projection.ApplyParams();
  Put(u"1", Object(0, 0, 1));
  Put(u"2", Object(0.0005, 0.0005, 10));
  Draw();
  EXPECT_EQ(IconPixels(origin, kOnline), 0);
  EXPECT_GT(IconPixels(GEO_POINT{0.0005, 0.0005}, kVehicle), 50) << "its neighbour is";
}

TEST_F(MonView, OnlyObjectsStrictlyInsideTheDrawnMapFrameAreDrawn) {
  Put(u"1", Object(kCentre.lat, kCentre.lon, 1));
  const tagPOINT geo{int32_t(std::trunc(kCentre.lon * kRadiansPerDegree * 4294967296.0 / (2 * 3.14159265358979323846))),
                     int32_t(std::trunc(kCentre.lat * kRadiansPerDegree * 4294967296.0 / (2 * 3.14159265358979323846)))};
  const struct {
    cFrame frame;
    bool drawn;
  } cases[] = {{cFrame(geo.x - 1000, geo.y - 1000, geo.x + 1000, geo.y + 1000), true},
               {cFrame(geo.x, geo.y - 1000, geo.x + 1000, geo.y + 1000), false},  // on the west edge
               {cFrame(geo.x + 1, geo.y - 1000, geo.x + 1000, geo.y + 1000), false}};
  for (const auto& c : cases) {
    device.FillSurface(kBackground);
    settings.drawnMapFrame = c.frame;
    Draw();
    EXPECT_EQ(IconPixels(kCentre, kOnline) > 50, c.drawn) << c.frame.x1 - geo.x;
  }
}

TEST_F(MonView, WithTheDrawMarkClearedNothingIsDrawn) {
  VxDictionary* dict = nullptr;
  ASSERT_TRUE(pack.get()->GetDictionary(u"MonObj", &dict));
  dict->SwitchAllOnDraw(false);
  ASSERT_EQ(dict->GetFlagsUnion() & VX_MARK_DRAW, 0u);
  Put(u"1", Object(kCentre.lat, kCentre.lon, 1));
  Draw();  // the first frame already keeps to the mark
  EXPECT_EQ(IconPixels(kCentre, kOnline), 0);
  dict->SwitchAllOnDraw(true);
  Draw();
  EXPECT_GT(IconPixels(kCentre, kOnline), 50);
}

TEST_F(MonView, NothingWithoutAPagingClient) {
  command.pager = nullptr;
  Draw();
  EXPECT_EQ(vxtest::CountColour(device, 0, 0, kW, kH, kOnline), 0);
}

TEST_F(MonView, TheFinishPictureIsDrawnAtThePoint) {
  pictures.Add(u"finish", 10, 10, 0x000000FF);
  Draw();  // the presentation is fetched with the first frame
  layer.DrawFinish(&device, tagPOINT{50, 50});
  EXPECT_GT(vxtest::CountColour(device, 45, 40, 55, 50, 0x000000FF), 40);
}

// In the tilted view an object is drawn at its tilted screen point while it
// lies within the POI horizon above the clip rectangle's bottom edge.
TEST_F(MonView, InTheTiltedViewOnlyObjectsWithinThePoiHorizonAreDrawn) {
  vxtest::AimCamera(projection, tagPOINT{kW / 2, 120}, 5000, kCentre, 45);
  const cFrame screen{0, 0, kW, kH};
  ASSERT_TRUE(projection.GetLean()->SetClipWindow(&screen, &settings.widenedRect, &settings.planeFrame));
  settings.tilted = 1;
  const GEO_POINT ahead{kCentre.lat + 0.0009, kCentre.lon};  // 100 m north: 60 plane pixels
  Put(u"1", Object(kCentre.lat, kCentre.lon, 1));
  Put(u"2", Object(ahead.lat, ahead.lon, 10));
  auto screenIcon = [&](const GEO_POINT& g, uint32_t colour) {
    tagPOINT s{0, 0};
    EXPECT_TRUE(projection.GeoToScreen3D(g, &s));
    return vxtest::CountColour(device, s.x - 6, s.y - 12, s.x + 6, s.y, colour);
  };
  tagPOINT centre{0, 0}, far{0, 0};
  ASSERT_TRUE(projection.GeoToPlane(kCentre, &centre));
  ASSERT_TRUE(projection.GeoToPlane(ahead, &far));
  const int32_t bottom = int32_t(settings.planeFrame.y2);
  // Both within reach, then only the nearer one.
  for (int32_t limit : {bottom - int32_t(far.y) + 1, bottom - int32_t(centre.y) + 1}) {
    SCOPED_TRACE(limit);
    device.FillSurface(kBackground);
    settings.poiHorizon.limit = limit;
    Draw();
    EXPECT_GT(screenIcon(kCentre, kOnline), 50);
    EXPECT_EQ(screenIcon(ahead, kVehicle) > 50, bottom - far.y <= limit);
  }
}

// Friends who report their positions through the container, at places of
// Monaco, as the paging client's position messages leave them: the online
// ones, the offline woman and the one outside the user's list.
TEST_F(MonView, FriendsReportingThroughTheContainerAreDrawnWhereTheyAre) {
  CMonitoringContainer& friends = pager.GetMonitoringContainer();
  const GEO_POINT casino{43.7394, 7.4277}, harbour{43.7377, 7.4245}, quay{43.7366, 7.4229};
  const double now = GetCurrentDoubleTimeUtc();
  friends.Add(u"Anna", u"1", u"All", true);
  friends.SetPosition(u"1", CMonitoringObject::kStateAlarm, now, 46000.5, casino.lat, casino.lon, 0);
  CMonitoringObject* bea = friends.Add(u"Bea", u"2", u"All", true);
  bea->SetMan(true);  // the woman picture
  friends.SetPosition(u"2", 0, 0.0, 46000.5, harbour.lat, harbour.lon, 0);
  friends.Add(u"Carl", u"3", u"All", true)->SetOutOfMyList(true);
  friends.SetPosition(u"3", CMonitoringObject::kStateAlarm, now, 46000.5, quay.lat, quay.lon, 0);
  vxtest::AimCamera(projection, tagPOINT{kW / 2, kH / 2}, 20000, harbour, 0);
  Draw();
  EXPECT_GT(IconPixels(casino, kOnline), 50);
  EXPECT_GT(IconPixels(harbour, kVehicle), 50);
  EXPECT_EQ(IconPixels(quay, kOnline), 0) << "not in the user's list";
  const std::vector<uint32_t> frame = vxtest::SoftwareFrame(device, kW, kH);
  const char* tmp = std::getenv("VX_TEST_TMP");
  EXPECT_TRUE(vxtest::WritePng(std::string(tmp ? tmp : "/tmp") + "/MonView_FriendsInMonaco.png", kW, kH, frame.data(),
                               "Data (c) OpenStreetMap contributors, ODbL 1.0"));
}

}  // namespace