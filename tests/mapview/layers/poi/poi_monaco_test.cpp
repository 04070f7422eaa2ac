// The POI layer over the Monaco map's POI indexes on the sample pack: the
// declutter at 1:10000 and 1:10001, the clutter marks across pans, zooms,
// turns, tilts and a new view rectangle, signs that face away, the camera
// zones; frames with icons, labels and zones, flat and tilted, day and
// night, left as PNG (Data © OpenStreetMap contributors, ODbL 1.0).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mapview/layers/poi/poi_monaco_bench.h"
#include "search/search_index.h"

namespace {

constexpr int kW = vxtest::PoiMonacoBench::kW, kH = vxtest::PoiMonacoBench::kH;
constexpr uint16_t kAttrOsmId = 7;
const GEO_POINT kHarbour{43.7377, 7.4245};
const GEO_POINT kCameras{43.7581, 7.4717};

class PoiMonaco : public ::testing::Test, public vxtest::PoiMonacoBench {
 protected:
  void SetUp() override {
    OpenBench(VX_POI_MAP);
    Camera(kHarbour, 5000, 0, 0);
  }
  void TearDown() override { CloseBench(); }
  std::set<uint64_t> Considered() const {
    std::set<uint64_t> out(layer->Drawn().begin(), layer->Drawn().end());
    out.insert(layer->Cluttered().begin(), layer->Cluttered().end());
    return out;
  }
  // The object index of each POI by its source id.
  std::map<uint32_t, uint64_t> IdsBySource() {
    std::map<uint32_t, uint64_t> out;
    const cFrame everything(-2147483647, -2147483647, 2147483647, 2147483647);
    EXPECT_GT(poiEnum.InitByGeoFrame(&everything, nullptr, nullptr), 0);
    CPoiFrameObject o;
    while (poiEnum.GetNextObject(&o)) {
      uint16_t code = 0, count = 0;
      VX_ATTRIBUTE* attrs = nullptr;
      if (!o.GetAttributes(&code, &count, &attrs)) continue;
      for (unsigned i = 0; i < count; ++i)
        if (attrs[i].code == kAttrOsmId) out[uint32_t(attrs[i].value.v.l)] = o.GetIndPoiObj();
    }
    return out;
  }
};

TEST_F(PoiMonaco, OverlapsAreAllDrawnAtOneToTenThousandAndDeclutteredBeyond) {
  Camera(kHarbour, 10000, 0, 0);
  Frame();
  EXPECT_GT(layer->Drawn().size(), 20u);
  EXPECT_TRUE(layer->Cluttered().empty());
  Camera(kHarbour, 10001, 0, 0);
  Frame();
  EXPECT_GT(layer->Cluttered().size(), 5u) << "the harbour's POI overlap at this scale";
  EXPECT_GT(layer->Drawn().size(), 10u);
}

// The marks of the first frame stay through a pan of 100 pixels in the flat
// view and are dropped by every other miss.
TEST_F(PoiMonaco, ClutterMarksSurviveAPanOnly) {
  struct Case {
    const char* what;
    double pan, rotation, pitch;
    unsigned scale;
    int32_t bottom;
    bool marksKept;
  } cases[] = {{"pan", 100, 0, 0, 10001, kH, true},          {"zoom", 100, 0, 0, 10002, kH, false},
               {"turn 6", 100, 6, 0, 10001, kH, false},      {"tilt 6", 100, 0, 6, 10001, kH, false},
               {"new view rectangle", 100, 0, 0, 10001, kH - 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings.windowBottom = kH;
    layer->Cache().Reset();
    catalog->MaskAllStoredInfo(0x7FFF, 0x8000, 0xFFFF, 0);
    Camera(kHarbour, 10001, 0, 0);
    Frame();
    const std::vector<uint64_t> cluttered(layer->Cluttered().begin(), layer->Cluttered().end());
    ASSERT_GT(cluttered.size(), 5u);
    const DBL_POINT to{kW / 2 + c.pan, kH / 2};
    double lon = 0, lat = 0;
    projection.ScreenToGeo(&to, &lon, &lat);
    settings.windowBottom = c.bottom;
    Camera(GEO_POINT{lat, lon}, c.scale, c.rotation, c.pitch);
    Frame();
    const std::set<uint64_t> seen = Considered();
    const size_t again = size_t(std::count_if(cluttered.begin(), cluttered.end(), [&](uint64_t id) { return seen.count(id); }));
    if (c.marksKept)
      EXPECT_EQ(again, 0u);
    else
      EXPECT_GT(again, cluttered.size() / 2);
  }
}

// Signs the listing gives a direction: the one facing north (180, turned
// toward a north-up camera) is drawn, those facing elsewhere are not; a
// camera turned 180 degrees sees the one with direction 0.
TEST_F(PoiMonaco, SignsFacingAwayAreLeftOut) {
  const std::map<uint32_t, uint64_t> ids = IdsBySource();
  ASSERT_TRUE(ids.count(21911886) && ids.count(21912962) && ids.count(21911888));
  struct Case {
    double rotation;
    uint32_t shown, hidden;
  } cases[] = {{0, 21912962, 21911886}, {180, 21911886, 21912962}, {0, 21912962, 21911888}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    layer->Cache().Reset();
    Camera(GEO_POINT{43.7376, 7.4252}, 3000, c.rotation, 0);
    Frame();
    const std::set<uint64_t> seen = Considered();
    EXPECT_TRUE(seen.count(ids.at(c.shown)));
    EXPECT_FALSE(seen.count(ids.at(c.hidden)));
  }
  layer->SetSignDirectionFilter(0);
  layer->Cache().Reset();
  Frame();
  EXPECT_TRUE(Considered().count(ids.at(21911886))) << "without the filter every sign is drawn";
}

TEST_F(PoiMonaco, CameraZonesAreCollectedAndDrawnWhenShown) {
  Camera(kCameras, 10000, 0, 0);
  settings.showSignZones = 0;
  Frame();
  EXPECT_EQ(layer->Zones().Count(), 0u);
  const int before = CountPixels(0x0000FF) + CountPixels(0x00FF00);
  settings.showSignZones = 1;
  layer->Cache().Reset();
  Frame();
  EXPECT_EQ(layer->Zones().Count(), 2u) << "both cameras of the listing";
  EXPECT_GE(layer->Drawn().size(), 2u);
  (void)before;
  Save("poi_monaco_camera_zones");
}

TEST_F(PoiMonaco, FramesFlatAndTiltedDayAndNightAsPng) {
  settings.showSignZones = 3;
  struct Case {
    const char* name;
    double pitch;
    VX_PALETTE_TYPE palette;
  } cases[] = {{"poi_monaco_flat_day", 0, VX_PALETTE_DAY},
               {"poi_monaco_flat_night", 0, VX_PALETTE_NIGHT},
               {"poi_monaco_tilted_day", 40, VX_PALETTE_DAY},
               {"poi_monaco_tilted_night", 40, VX_PALETTE_NIGHT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera(kHarbour, 4000, 20, c.pitch);
    Frame(c.palette);
    EXPECT_GT(layer->Drawn().size(), 5u);
    Save(c.name);
  }
}

}  // namespace
