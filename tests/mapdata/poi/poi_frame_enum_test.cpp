// The POI frame walk over the Monaco map's indexes (and West Oakland's moved
// east of the 180th meridian): the edge and margin cases, frames by kind,
// top-down and wrapped geo frames, the stored state through the handle, and
// random frames against a brute-force scan of every listed POI: each POI
// strictly inside its kind's frame comes exactly once, by object and by the
// pack walk with its code groups.
#include "mapdata/poi/poi_frame_enum.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <tuple>

#include "mapdata/catalog/map_catalog.h"
#include "projection/map_projection.h"
#include "resources/object_attribute.h"
#include "resources/resource_catalog.h"
#include "search/monaco_indexes.h"

namespace {

using vxtest::ListedIndex;
using vxtest::ListedPoi;
using Key = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;  // property, map, pack, record
using Keys = std::multiset<Key>;
const int64_t kTurn = int64_t(1) << 32;
const double kUnits = 4294967296.0 / 360;

bool Inside(const cFrame64& f, int64_t x, int64_t y) {
  for (int64_t s : {int64_t(0), kTurn, -kTurn})
    if (f.x1 < x + s && x + s < f.x2 && f.y1 < y && y < f.y2) return true;
  return false;
}

class PoiFrames : public vxtest::MonacoCatalog {
 protected:
  void SetUp() override {
    MonacoCatalog::SetUp();
    const std::string folder = (dir.path() / "res").string();
    std::filesystem::create_directories(folder);
    ASSERT_EQ(res.Initialize(vxtest::Wide(VX_RESOURCE_PACK).c_str(), vxtest::Wide(folder).c_str(),
                             vxtest::Wide(folder).c_str()),
              1);
    catalog->SetResources(&res);
    walk.SetMapCatalog(catalog.get());
    for (const ListedIndex& x : listing)
      for (const ListedPoi& p : x.pois) all.insert(Key(x.property, 0, p.tile, p.ordinal));
  }
  const cFrame64& FrameOf(VX_MAP_PROPERTY p, const cFrame64& main, const cFrame64& signs, const cFrame64& cams) {
    return p == 70 ? signs : p == 72 ? cams : main;
  }
  Keys Walked() {
    Keys out;
    CPoiFrameObject o;
    while (walk.GetNextObject(&o)) out.insert(Key(o.GetMapProp(), o.GetIndMap(), o.GetIndSpaceInd(), o.GetIndPoiRec()));
    return out;
  }
  // The pack walk, each pack by its code groups: every POI of a group has
  // the group's code.
  Keys WalkedByGroups() {
    Keys out;
    unsigned map = 0, pack = 0;
    VX_MAP_PROPERTY p = 0;
    CPoiFrameObject o;
    while (walk.GetNextObjPack(&map, &pack, &p)) {
      uint16_t code = 0;
      for (int ok = walk.SetFirstObjCodesSet(&code); ok; ok = walk.SetNextObjCodesSet(&code)) {
        while (walk.GetNextObjInPack(&o)) {
          EXPECT_EQ(o.GetObjCode(), code);
          EXPECT_EQ(o.GetIndSpaceInd(), pack);
          out.insert(Key(p, map, pack, o.GetIndPoiRec()));
        }
      }
    }
    return out;
  }
  Keys Brute(const cFrame64& main, const cFrame64& signs, const cFrame64& cams) {
    Keys out;
    for (const ListedIndex& x : listing)
      for (const ListedPoi& p : x.pois)
        if (Inside(FrameOf(x.property, main, signs, cams), p.lon, p.lat))
          out.insert(Key(x.property, 0, p.tile, p.ordinal));
    return out;
  }
  const ListedPoi& FirstPoi(VX_MAP_PROPERTY p) {
    for (const ListedIndex& x : listing)
      if (x.property == p) return x.pois[x.pois.size() / 2];
    return listing[0].pois[0];
  }
  // A flat (or tilted) camera at a point, north up unless rotated.
  void Camera(double lat, double lon, unsigned scale, double rotation, double pitch) {
    const GEO_POINT centre = {lat, lon};
    proj.SetProjCamera(&scale, &centre, &rotation, &pitch);
    const tagPOINT pivot = {240, 400};
    proj.SetScreenGeo(&pivot);
    const cFrame screen(0, 0, 480, 800);
    cFrame plane;
    if (pitch > 0) {
      ASSERT_EQ(proj.GetLean()->SetClipWindow(&screen, &screen, &plane), 1);
    }
  }
  VxResources res;
  VxProjection proj{false};
  VxPoiFrameEnum walk{&proj};
  Keys all;
};

TEST_F(PoiFrames, APoiOnTheFramesEdgeIsNotDelivered) {
  const ListedPoi& p = FirstPoi(66);
  const Key key(66, 0, p.tile, p.ordinal);
  const cFrame on(p.lon, p.lat - 1000, p.lon + 5000, p.lat + 1000), inside(p.lon - 1, p.lat - 1000, p.lon + 5000,
                                                                           p.lat + 1000);
  ASSERT_GT(walk.InitByGeoFrame(&on, nullptr, nullptr), 0);
  EXPECT_EQ(Walked().count(key), 0u);
  ASSERT_GT(walk.InitByGeoFrame(&inside, nullptr, nullptr), 0);
  EXPECT_EQ(Walked().count(key), 1u);
}

// The screen rectangle grows by 3 pixels on every side.
TEST_F(PoiFrames, APoiTwoPixelsOutsideTheScreenIsDelivered) {
  const ListedPoi& p = FirstPoi(66);
  const Key key(66, 0, p.tile, p.ordinal);
  Camera(p.lat / kUnits, p.lon / kUnits, 5000, 0, 0);
  const tagPOINT geo{p.lon, p.lat};
  tagPOINT at;
  ASSERT_EQ(proj.GeoToPlane(&geo, &at), 1);
  for (const auto& c : {std::make_pair(2, 1u), std::make_pair(4, 0u)}) {
    SCOPED_TRACE(c.first);
    const cFrame left(at.x - 100, at.y - 50, at.x - c.first, at.y + 50), below(at.x - 50, at.y - 100, at.x + 50,
                                                                               at.y - c.first);
    ASSERT_GT(walk.InitByScreenFrame(&left, 0xFFFFFFFF, nullptr, nullptr), 0);
    EXPECT_EQ(Walked().count(key), c.second);
    ASSERT_GE(walk.InitByScreenFrame(&below, 0xFFFFFFFF, nullptr, nullptr), 0);
    EXPECT_EQ(Walked().count(key), c.second);
  }
}

TEST_F(PoiFrames, SignsAreTestedAgainstTheSignFrame) {
  const ListedPoi& s = FirstPoi(70);
  const cFrame whole(INT32_MIN + 1, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX - 1);
  const cFrame around(s.lon - 1, s.lat - 1, s.lon + 1, s.lat + 1);
  ASSERT_GT(walk.InitByGeoFrame(&whole, &around, nullptr), 0);
  Keys signs;
  for (const Key& k : Walked())
    if (std::get<0>(k) == 70) signs.insert(k);
  EXPECT_EQ(signs, Keys{Key(70, 0, s.tile, s.ordinal)});
  // Null sign and camera frames are the main frame.
  ASSERT_GT(walk.InitByGeoFrame(&whole, nullptr, nullptr), 0);
  EXPECT_EQ(Walked(), all);
  const cFrame64 w(whole);
  EXPECT_EQ(walk.GetFrameByMapProp(70)->x1, w.x1);
  EXPECT_EQ(walk.GetFrameByMapProp(76)->y2, w.y2);
}

TEST_F(PoiFrames, ATopDownGeoFrameIsTurnedOver) {
  const ListedPoi& p = FirstPoi(66);
  const cFrame up(p.lon - 200000, p.lat - 100000, p.lon + 200000, p.lat + 100000);
  const cFrame down(up.x1, up.y2, up.x2, up.y1);
  ASSERT_GT(walk.InitByGeoFrame(&up, nullptr, nullptr), 0);
  const Keys want = Walked();
  EXPECT_FALSE(want.empty());
  ASSERT_GT(walk.InitByGeoFrame(&down, nullptr, nullptr), 0);
  EXPECT_EQ(Walked(), want);
  const cFrame64 f(up);
  EXPECT_EQ(want, Brute(f, f, f));
}

TEST_F(PoiFrames, TheHandleKeepsTheStoredState) {
  const cFrame whole(INT32_MIN + 1, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX - 1);
  ASSERT_GT(walk.InitByGeoFrame(&whole, nullptr, nullptr), 0);
  CPoiFrameObject o;
  ASSERT_EQ(walk.GetNextObject(&o), 1);
  uint16_t value = 0, extra = 0;
  int cluttered = -1;
  ASSERT_EQ(o.GetStoredInfo(&value, &extra, &cluttered), 1);
  EXPECT_EQ(value, 0xFFFF) << "written as 0xFFFF: 0x7FFF, not cluttered";
  EXPECT_EQ(cluttered, 0);
  ASSERT_EQ(o.SetStoredInfo(0x7FFF, 9), 1);
  ASSERT_EQ(o.GetStoredInfo(&value, &extra, &cluttered), 1);
  EXPECT_EQ(value, 0xFFFF);
  EXPECT_EQ(extra, 9);
  ASSERT_EQ(o.SetStoredInfo(0x123, 0x456), 1);
  ASSERT_EQ(o.SetCluttered(1), 1);
  ASSERT_EQ(o.GetStoredInfo(&value, &extra, &cluttered), 1);
  EXPECT_EQ(value, 0x123);
  EXPECT_EQ(extra, 0x456);
  EXPECT_EQ(cluttered, 1);
  ASSERT_EQ(o.SetStoredInfo(0x7124, 0x457), 1);
  ASSERT_EQ(o.GetStoredInfo(&value, &extra, &cluttered), 1);
  EXPECT_EQ(value, 0x7124);
  EXPECT_EQ(cluttered, 1) << "setting the value keeps the clutter bit";
  ASSERT_EQ(o.SetCluttered(0), 1);
  ASSERT_EQ(o.GetStoredInfo(&value, &extra, &cluttered), 1);
  EXPECT_EQ(cluttered, 0);
  EXPECT_EQ(extra, 0x457);
  // The object index names the POI again, with its attributes.
  tagPOINT at, again;
  o.GetCoords(&at);
  const uint64_t index = o.GetIndPoiObj();
  const uint16_t code = o.GetObjCode();
  ASSERT_EQ(walk.GetNextObject(&o), 1);
  ASSERT_EQ(o.InitByObjInd(index), 1);
  o.GetCoords(&again);
  EXPECT_EQ(again.x, at.x);
  EXPECT_EQ(again.y, at.y);
  EXPECT_EQ(o.GetObjCode(), code);
  uint16_t c = 0, n = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  ASSERT_EQ(o.GetAttributes(&c, &n, &attrs), 1);
  EXPECT_EQ(n, 2);
  CPoiFrameObject alone;
  EXPECT_EQ(alone.InitByObjInd(index), 0);
}

// West Oakland's POI just east of the meridian, at longitude + 2^32 in a
// frame from 179.95 degrees east to 179.8 west.
TEST_F(PoiFrames, AFrameAcrossTheMeridianFindsThePoiEastOfIt) {
  const std::string east = (dir.path() / "oakland_east.vxmap").string();
  std::filesystem::copy_file(vxtest::MonacoPath("oakland_east.vxmap"), east);
  const int map = catalog->AddMap(vxtest::Wide(east).c_str());
  ASSERT_GE(map, 0);
  const std::vector<ListedIndex> listed = vxtest::ReadPoiListing(vxtest::MonacoPath("oakland_east_poi.txt"));
  Keys want;
  const cFrame across(int32_t(179.95 * kUnits), int32_t(37.0 * kUnits), int32_t(-179.8 * kUnits),
                      int32_t(38.5 * kUnits));
  const cFrame64 f(across);
  ASSERT_GT(f.x2, INT32_MAX);
  for (const ListedIndex& x : listed)
    for (const ListedPoi& p : x.pois)
      if (Inside(f, p.lon, p.lat)) want.insert(Key(x.property, uint32_t(map), p.tile, p.ordinal));
  ASSERT_GT(want.size(), 10u);
  ASSERT_GT(walk.InitByGeoFrame(&across, nullptr, nullptr), 0);
  EXPECT_EQ(Walked(), want);
  ASSERT_GT(walk.InitByGeoFrame(&across, nullptr, nullptr), 0);
  EXPECT_EQ(WalkedByGroups(), want);
}

// Random frames against the scan: geo frames with their own sign and camera
// frames or none, flat screens of any rotation and tilted ones with and
// without a cut.
TEST_F(PoiFrames, RandomFramesGiveExactlyThePoiInsideOnce) {
  std::mt19937 random(4724);
  auto pick = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  const double lon1 = 7.40, lon2 = 7.46, lat1 = 43.72, lat2 = 43.76;
  auto frame = [&] {
    const double w = pick(0.001, 0.05), h = pick(0.001, 0.04), x = pick(lon1 - 0.01, lon2), y = pick(lat1 - 0.01, lat2);
    return cFrame(vxlong(x * kUnits), vxlong(y * kUnits), vxlong((x + w) * kUnits), vxlong((y + h) * kUnits));
  };
  size_t delivered = 0, tilted = 0, cutWalked = 0;
  for (int k = 0; k < 40; ++k) {
    SCOPED_TRACE(k);
    const cFrame main = frame(), signs = frame(), cams = frame();
    const bool own = k % 2;
    walk.InitByGeoFrame(&main, own ? &signs : nullptr, own ? &cams : nullptr);
    const cFrame64 m(main), s(own ? signs : main), c(own ? cams : main);
    const Keys want = Brute(m, s, c);
    EXPECT_EQ(Walked(), want);
    delivered += want.size();
    walk.InitByGeoFrame(&main, own ? &signs : nullptr, own ? &cams : nullptr);
    EXPECT_EQ(WalkedByGroups(), want);
  }
  for (int k = 0; k < 30; ++k) {
    SCOPED_TRACE(k + 100);
    const double pitch = k % 3 == 0 ? 0 : pick(20, 60);
    Camera(pick(lat1, lat2), pick(lon1, lon2), unsigned(pick(2000, 40000)), pick(0, 360), pitch);
    const cFrame screen(0, 0, 480, 800);
    const unsigned cut = k % 3 == 2 ? 200 : 0xFFFFFFFF;
    walk.InitByScreenFrame(&screen, cut, nullptr, nullptr);
    const Keys want = Brute(*walk.GetFrameByMapProp(66), *walk.GetFrameByMapProp(70), *walk.GetFrameByMapProp(72));
    EXPECT_EQ(Walked(), want);
    if (pitch > 0) tilted += want.size();
    walk.InitByScreenFrame(&screen, cut, nullptr, nullptr);
    const Keys byGroups = WalkedByGroups();
    if (cut == 0xFFFFFFFF || pitch == 0) {
      EXPECT_EQ(byGroups, want);
    } else {
      // With a cut only the packs whose tiles meet the closed view field
      // (in geo units) are walked.
      unsigned n = 0;
      const tagPOINT* field = proj.GetLean()->GetPlaneViewField(0xFFFFFFFF, &n);
      ASSERT_EQ(n, 4u);
      tagPOINT view[5];
      for (unsigned i = 0; i < n; ++i) proj.ScreenToGeo(&field[i], &view[i]);
      view[4] = view[0];
      Keys seen;
      for (const Key& key : want) {
        cFrame tile;
        ASSERT_EQ(catalog->GetTileGeoFrame(VX_MAP_PROPERTY(std::get<0>(key)), 0, std::get<2>(key), &tile), 1);
        if (tile.IsIntersected(view, 5)) seen.insert(key);
      }
      EXPECT_EQ(byGroups, seen);
      cutWalked += seen.size();
    }
  }
  EXPECT_GT(delivered, 400u);
  EXPECT_GT(tilted, 100u);
  EXPECT_GT(cutWalked, 10u);
}

}  // namespace
