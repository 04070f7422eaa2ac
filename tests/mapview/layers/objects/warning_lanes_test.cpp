// The warning-objects layer as a lane-sign source over real traffic signs:
// Monaco with two signs given lane texts by our map writer's listing. A
// "TRLMAN" object near the route gives its sign's lanes and position; one
// 12 m from the route, or whose text names no lane, gives none.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "../layer_fixtures.h"
#include "foundation/text/wide_runtime.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "mapview/layers/objects/warning_objects.h"
#include "projection/map_projection.h"
#include "search/search_index.h"
#include "support/temp_dir.h"

namespace {

constexpr uint16_t kAttrOsmId = 7;  // our map writer's source id
constexpr uint32_t kLanes = 25344688, kNoLanes = 538095290;  // data/monaco_lanes.txt

class LaneSigns : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pack.ok());
    const std::filesystem::path map = dir.path() / "monaco.vxmap";
    std::filesystem::copy_file(VX_LANES_MAP, map);
    catalog = std::make_unique<VxMapCatalog>(nullptr);
    catalog->SetResources(pack.get());
    ASSERT_EQ(catalog->AddMap(vxtest::Wide(map.string()).c_str()), 0);
    poi.SetMapCatalog(catalog.get());
    // The object index and position of each POI by its source id.
    const cFrame everything(-2147483647, -2147483647, 2147483647, 2147483647);
    ASSERT_GT(poi.InitByGeoFrame(&everything, nullptr, nullptr), 0);
    CPoiFrameObject o;
    while (poi.GetNextObject(&o)) {
      uint16_t count = 0;
      VX_ATTRIBUTE* attrs = nullptr;
      if (!o.GetAttributes(nullptr, &count, &attrs)) continue;
      tagPOINT at{0, 0};
      o.GetCoords(&at);
      for (unsigned i = 0; i < count; ++i)
        if (attrs[i].code == kAttrOsmId) signs[uint32_t(attrs[i].value.v.l)] = {o.GetIndPoiObj(), at};
    }
    ASSERT_TRUE(signs.count(kLanes) && signs.count(kNoLanes));
  }
  void TearDown() override {
    catalog.reset();
  }

  VX_WARNING_OBJ Manual(uint32_t source, int32_t fromRoute, double distance) {
    VX_WARNING_OBJ w;
    w.source = VX_WARN_SRC_MAP_POI;
    w.id = signs[source].id;
    w.code = 531;
    w.distance = distance;
    w.routeDistance = fromRoute;
    vxwcsncpy(w.acron, u"TRLMAN", 6);
    return w;
  }
  // One fix's objects, then the packs the source gives.
  std::vector<TrLaneSignPack> Packs(const std::vector<VX_WARNING_OBJ>& objects) {
    VxDrawWarnObj layer(pack.get(), &poi);
    layer.ResetObjects();
    for (const auto& o : objects) layer.AddWarnObject(&o);
    layer.CheckChangeContent();
    std::vector<TrLaneSignPack> out;
    EXPECT_TRUE(layer.StartSignEnum());
    TrLaneSignPack p;
    while (layer.GetNextSign(p)) out.push_back(p);
    EXPECT_TRUE(layer.StopSignEnum());
    return out;
  }

  struct Sign {
    uint64_t id;
    tagPOINT at;
  };
  vxtest::PackResources pack{VX_OBJECTS_PACK};
  vxtest::TempDir dir;
  std::unique_ptr<VxMapCatalog> catalog;
  VxProjection projection{false};
  VxPoiFrameEnum poi{&projection};
  std::map<uint32_t, Sign> signs;
};

TEST_F(LaneSigns, AManualSignNearTheRouteGivesItsLanesAndPosition) {
  const std::vector<TrLaneSignPack> packs = Packs({Manual(kLanes, -10, 240)});
  ASSERT_EQ(packs.size(), 1u);
  const TrLaneSignPack& p = packs[0];
  EXPECT_EQ(p.type, TrLaneSignPack::TypePOI);
  EXPECT_EQ(p.distance, 240);
  std::vector<uint32_t> bits;
  for (const TrLaneSign& s : p.signs) bits.push_back(s.bits);
  EXPECT_EQ(bits, (std::vector<uint32_t>{17, 513, 129}));
  const double radiansPerUnit = 2 * 3.14159265358979323846 / 4294967296.0;
  EXPECT_NEAR(p.latitude, signs[kLanes].at.y * radiansPerUnit, 1e-12);
  EXPECT_NEAR(p.longitude, signs[kLanes].at.x * radiansPerUnit, 1e-12);
  EXPECT_NEAR(p.latitude * 180 / 3.14159265358979323846, 43.73, 0.02) << "in Monaco";
}

TEST_F(LaneSigns, FarFromTheRouteOrWithoutLanesThereIsNoPack) {
  EXPECT_TRUE(Packs({Manual(kLanes, 12, 240)}).empty());
  EXPECT_TRUE(Packs({Manual(kLanes, -12, 240)}).empty());
  EXPECT_TRUE(Packs({Manual(kNoLanes, 0, 90)}).empty());
  // Past them the next sign is found.
  const std::vector<TrLaneSignPack> packs = Packs({Manual(kNoLanes, 0, 90), Manual(kLanes, 12, 150),
                                                   Manual(kLanes, 3, 260)});
  ASSERT_EQ(packs.size(), 1u);
  EXPECT_EQ(packs[0].distance, 260);
}

}  // namespace
