// The POI frame walk over the Monaco map's indexes (and West Oakland's moved
// east of the 180th meridian): the edge and margin cases, frames by kind,
// top-down and wrapped geo frames, the stored state through the handle, and
// random frames against a brute-force scan of every listed POI: each POI
// strictly inside its kind's frame comes exactly once, by object and by the
// pack walk with its code groups. The same with the user's own POI, signs
// and cameras, written by our side-file writer as the catalog's text side
// files and read by the catalog beside the map.
#include "mapdata/poi/poi_frame_enum.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <set>
#include <tuple>

#include "../catalog/catalog_fixture.h"
#include "datafiles/file_streams.h"
#include "mapdata/cache/poi_cache.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "projection/map_projection.h"
#include "resources/object_attribute.h"
#include "resources/resource_catalog.h"
#include "search/monaco_indexes.h"
#include "search/search_index.h"

namespace {

using vxtest::ListedIndex;
using vxtest::ListedPoi;
using Key = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;  // property, map, pack, record
using Keys = std::multiset<Key>;
const int64_t kTurn = int64_t(1) << 32;
const double kUnits = 4294967296.0 / 360;
// A POI cache of a few packs.
constexpr uint32_t kSmallCache = 1024;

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
  virtual Key KeyOf(CPoiFrameObject& o) {
    return Key(o.GetMapProp(), o.GetIndMap(), o.GetIndSpaceInd(), o.GetIndPoiRec());
  }
  Keys Walked() {
    Keys out;
    CPoiFrameObject o;
    while (walk.GetNextObject(&o)) out.insert(KeyOf(o));
    return out;
  }
  // The pack walk, each pack by its code groups (every POI of a group has
  // the group's code) or whole.
  Keys WalkedByGroups(bool byGroups = true) {
    Keys out;
    unsigned map = 0, pack = 0;
    VX_MAP_PROPERTY p = 0;
    CPoiFrameObject o;
    while (walk.GetNextObjPack(&map, &pack, &p)) {
      uint16_t code = 0;
      for (int ok = byGroups ? walk.SetFirstObjCodesSet(&code) : 1; ok;
           ok = byGroups ? walk.SetNextObjCodesSet(&code) : 0) {
        while (walk.GetNextObjInPack(&o)) {
          if (byGroups) {
            EXPECT_EQ(o.GetObjCode(), code);
          }
          EXPECT_EQ(o.GetIndSpaceInd(), pack);
          out.insert(KeyOf(o));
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
  // Random frames over Monaco and a little beyond.
  static constexpr double kLon1 = 7.40, kLon2 = 7.46, kLat1 = 43.72, kLat2 = 43.76;
  double Pick(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); }
  cFrame RandomFrame() {
    const double w = Pick(0.001, 0.05), h = Pick(0.001, 0.04), x = Pick(kLon1 - 0.01, kLon2),
                 y = Pick(kLat1 - 0.01, kLat2);
    return cFrame(vxlong(x * kUnits), vxlong(y * kUnits), vxlong((x + w) * kUnits), vxlong((y + h) * kUnits));
  }
  // Screen k of a run, walked from now: flat every third, else tilted, and
  // every third with a cut. Gives the pitch.
  double RandomScreen(int k, unsigned* cut) {
    const double pitch = k % 3 == 0 ? 0 : Pick(20, 60);
    Camera(Pick(kLat1, kLat2), Pick(kLon1, kLon2), unsigned(Pick(2000, 40000)), Pick(0, 360), pitch);
    const cFrame screen(0, 0, 480, 800);
    *cut = k % 3 == 2 ? 200 : 0xFFFFFFFF;
    walk.InitByScreenFrame(&screen, *cut, nullptr, nullptr);
    return pitch;
  }
  std::mt19937 random;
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
  random.seed(4724);
  size_t delivered = 0, tilted = 0, cutWalked = 0;
  for (int k = 0; k < 40; ++k) {
    SCOPED_TRACE(k);
    const cFrame main = RandomFrame(), signs = RandomFrame(), cams = RandomFrame();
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
    unsigned cut = 0;
    const double pitch = RandomScreen(k, &cut);
    const Keys want = Brute(*walk.GetFrameByMapProp(66), *walk.GetFrameByMapProp(70), *walk.GetFrameByMapProp(72));
    EXPECT_EQ(Walked(), want);
    if (pitch > 0) tilted += want.size();
    const cFrame screen(0, 0, 480, 800);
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

// A caller that reads other packs between two objects, through a POI cache
// that holds little more than one pack, writes over the portion the walk
// reads: the walk still gives every POI inside once.
TEST_F(PoiFrames, PacksReadBetweenTwoObjectsLeaveTheWalkWhole) {
  catalog->GetPoiCache()->SetCacheSize(kSmallCache);
  const cFrame town(vxlong(kLon1 * kUnits), vxlong(kLat1 * kUnits), vxlong(kLon2 * kUnits), vxlong(kLat2 * kUnits));
  walk.InitByGeoFrame(&town, nullptr, nullptr);
  const Keys want = Brute(cFrame64(town), cFrame64(town), cFrame64(town));
  ASSERT_GT(want.size(), 100u);
  Keys got;
  CPoiFrameObject o;
  const uint64_t changesBefore = catalog->GetPoiCache()->GetChanges();
  while (walk.GetNextObject(&o)) {
    got.insert(KeyOf(o));
    for (uint32_t pack = 0; pack < 3; ++pack) {
      uint32_t n = 0;
      uint8_t* records = nullptr;
      if (pack != o.GetIndSpaceInd()) catalog->InitPoiSpaceRecords(66, 0, pack, &n, &records);
    }
  }
  EXPECT_GT(catalog->GetPoiCache()->GetChanges(), changesBefore + want.size());
  EXPECT_EQ(got, want);
}

// ---- the side files ----

struct SidePoi {
  uint32_t property, number;
  int32_t lat, lon;
  uint16_t code;
  std::u16string name;
};

std::map<uint32_t, SidePoi> ReadSideListing(const std::string& path) {
  std::map<uint32_t, SidePoi> out;
  std::ifstream in(path);
  std::string what, name;
  SidePoi p;
  uint32_t code = 0;
  while (in >> what >> p.property >> p.number >> p.lat >> p.lon >> code >> name) {
    p.code = uint16_t(code);
    p.name = vxtest::FromHex(name);
    out[p.number] = p;
  }
  return out;
}

// A side file's index in its binary form: the text is read, written as the
// binary cache beside it, and the index opens that file for drawing.
std::string g_binaryFolder;
class BinaryFormIndex : public VxSearch {
 public:
  int LoadFromText(VxStream* s, VX_MAP_PROPERTY p, VxResources* r) override {
    VxSearch text;
    const std::string path = g_binaryFolder + "/" + std::to_string(p) + ".bin";
    VxStreamBinFile out;
    out.SetSourceName(vxtest::Wide(path).c_str(), false);
    if (!text.LoadFromText(s, p, r) || !text.StoreToBinaryFile(&out) || !out.Close()) return 0;
    VxStreamBinFile* in = new VxStreamBinFile();
    in->SetSourceName(vxtest::Wide(path).c_str(), false);
    return in->Open() && LoadToDraw(in, p, 0xFFFFFFFF) && !HeldInMemory();
  }
};
// While set, the catalog's indexes are read through their binary form.
bool g_binaryForm = false;

// The side files in the document's write folder, read from their text or
// through their binary form; the user's cameras take the place of the
// map's own. A side POI is told by its number (the integer attribute 7 the
// writer gave it); its point and name are checked against the listing as
// it is walked.
class PoiFramesWithSideFiles : public PoiFrames, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    PoiFrames::SetUp();
    g_binaryFolder = dir.str();
    g_binaryForm = GetParam();
    const std::filesystem::path read = dir.path() / "read", write = dir.path() / "write";
    std::filesystem::create_directories(read);
    std::filesystem::create_directories(write);
    for (const char* f : {"Poi.bkm", "TraffSign.bkm", "SpeedCam.bkm"})
      std::filesystem::copy_file(std::filesystem::path(VX_SIDE_FILES) / f, write / f);
    int rebuilt = 0;
    doc.Initialize(vxtest::AnyWorkSpace(), vxtest::Wide(read.string()).c_str(), vxtest::Wide(write.string()).c_str(),
                   &rebuilt);
    catalog->Initialize(&doc);
    catalog->InitEnvironment();
    for (VX_MAP_PROPERTY p : {74, 75, 76}) ASSERT_NE(catalog->GetSearchPtr(p, 0xFFFFFFFF), nullptr) << p;
    g_binaryForm = false;
    side = ReadSideListing(std::string(VX_SIDE_FILES) + "/side_files.txt");
    ASSERT_GT(side.size(), 800u);
  }
  Key KeyOf(CPoiFrameObject& o) override {
    const uint32_t p = o.GetMapProp();
    if (p < 74) return Key(p, o.GetIndMap(), o.GetIndSpaceInd(), o.GetIndPoiRec());
    uint16_t code = 0, count = 0;
    VX_ATTRIBUTE* a = nullptr;
    EXPECT_EQ(o.GetAttributes(&code, &count, &a), 1);
    uint32_t number = 0;
    for (uint16_t i = 1; a && i < count; ++i)
      if (a[i].code == 7 && a[i].value.type == 1) number = uint32_t(a[i].value.v.l);
    const auto listed = side.find(number);
    if (listed == side.end()) {
      ADD_FAILURE() << "a side POI not listed: " << number;
    } else {
      tagPOINT at;
      o.GetCoords(&at);
      EXPECT_LE(std::abs(at.y - listed->second.lat), 1) << number;
      EXPECT_LE(std::abs(at.x - listed->second.lon), 1) << number;
      EXPECT_EQ(std::u16string(a[0].value.v.s), listed->second.name) << number;
      EXPECT_EQ(o.GetObjCode(), listed->second.code) << number;
      EXPECT_EQ(p, listed->second.property) << number;
    }
    return Key(p, 0xFFFF, number, 0);
  }
  Keys BruteAll(const cFrame64& main, const cFrame64& signs, const cFrame64& cams) {
    Keys out;
    for (const Key& k : Brute(main, signs, cams))
      if (std::get<0>(k) != 72) out.insert(k);
    for (const auto& [number, p] : side) {
      const cFrame64& f = p.property == 75 ? signs : p.property == 76 ? cams : main;
      if (Inside(f, p.lon, p.lat)) out.insert(Key(p.property, 0xFFFF, number, 0));
    }
    return out;
  }
  static size_t SideCount(const Keys& keys) {
    size_t n = 0;
    for (const Key& k : keys) n += std::get<0>(k) >= 74 ? 1 : 0;
    return n;
  }
  VxDocument doc;
  std::map<uint32_t, SidePoi> side;
};

TEST_P(PoiFramesWithSideFiles, AFrameOverTheWholeWorldGivesEverySidePoiOnce) {
  const cFrame whole(INT32_MIN + 1, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX - 1);
  ASSERT_GT(walk.InitByGeoFrame(&whole, nullptr, nullptr), 0);
  const Keys walked = Walked();
  EXPECT_EQ(SideCount(walked), side.size());
  const cFrame64 w(whole);
  EXPECT_EQ(walked, BruteAll(w, w, w));
}

// Random geo frames with and without their own sign and camera frames, and
// screens flat and tilted with and without a cut, against the scan of the
// map's listing and the side files' listing.
TEST_P(PoiFramesWithSideFiles, RandomFramesGiveExactlyThePoiInsideOnce) {
  random.seed(7475);
  size_t delivered = 0, tilted = 0;
  for (int k = 0; k < 40; ++k) {
    SCOPED_TRACE(k);
    const cFrame main = RandomFrame(), signs = RandomFrame(), cams = RandomFrame();
    const bool own = k % 2;
    const cFrame64 m(main), s(own ? signs : main), c(own ? cams : main);
    const Keys want = BruteAll(m, s, c);
    walk.InitByGeoFrame(&main, own ? &signs : nullptr, own ? &cams : nullptr);
    EXPECT_EQ(Walked(), want);
    walk.InitByGeoFrame(&main, own ? &signs : nullptr, own ? &cams : nullptr);
    EXPECT_EQ(WalkedByGroups(false), want);
    delivered += SideCount(want);
  }
  for (int k = 0; k < 30; ++k) {
    SCOPED_TRACE(k + 100);
    unsigned cut = 0;
    const double pitch = RandomScreen(k, &cut);
    const Keys want =
        BruteAll(*walk.GetFrameByMapProp(74), *walk.GetFrameByMapProp(75), *walk.GetFrameByMapProp(76));
    EXPECT_EQ(Walked(), want);
    if (pitch > 0) tilted += SideCount(want);
    delivered += SideCount(want);
  }
  EXPECT_GT(delivered, 500u);
  EXPECT_GT(tilted, 50u);
}

INSTANTIATE_TEST_SUITE_P(TextAndBinary, PoiFramesWithSideFiles, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "binary" : "text"; });

}  // namespace

// The catalog's maker of indexes: the search layer's own, or the one read
// through its binary form.
VxSearch* VxNewSearch() {
  try {
    if (g_binaryForm) return new BinaryFormIndex();
    return new VxSearch();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
