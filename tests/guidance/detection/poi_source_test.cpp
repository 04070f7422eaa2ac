// The detector's POI source on the writer's Monaco map whose cameras and
// some signs carry warning zones from the tests' listing (data (c)
// OpenStreetMap contributors, ODbL 1.0), over the sample resource pack:
// the objects delivered are those the test's own walk of the map finds
// inside the frames of the car's speed with a type the dictionary marks for
// their layer; cameras and signs come with their zone as the listing gives
// it, and a topic's dictionary is loaded once per run of its POI.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "guidance/detection/poi_source.h"
#include "guidance/detection/poi_world.h"
#include "mapdata/catalog/map_catalog.h"
#include "search/search_index.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "mapview/workspace/work_space.h"
#include "resources/object_attribute.h"
#include "resources/resource_catalog.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

constexpr double kUnits = 107.37418240000001;  // per metre

// The status marks of the sample pack's sign and camera types, read by hand
// from its binary flag digits; no other type of the map has mark 0x20.
const std::map<uint16_t, uint32_t> kMarks = {{220, 0x11}, {221, 0xB1}, {222, 0xB1}, {223, 0x1B1}, {230, 0x31}};

struct MapPoi {
  uint64_t cookie;
  unsigned layer;
  uint16_t code;
  cPoint point;
  uint32_t osmId = 0;
};

// OSM id -> the listing's values.
std::map<uint32_t, std::vector<int>> ReadZones() {
  std::map<uint32_t, std::vector<int>> out;
  std::ifstream f(VX_ZONES);
  for (std::string line; std::getline(f, line);) {
    std::istringstream in(line.substr(0, line.find('#')));
    uint32_t id = 0;
    std::vector<int> v;
    if (!(in >> id)) continue;
    for (int x; in >> x;) v.push_back(x);
    out[id] = v;
  }
  return out;
}

class PoiSource : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(world.Open(pack, VX_CAMERAS_MAP));
    ws = world.ws.get();
    catalog = world.catalog.get();
    poi.SetMapCatalog(catalog);
    Walk();
  }
  void TearDown() override {
    source.reset();
    world.Close();
  }
  // Every POI of the map with its source id.
  void Walk() {
    VxPoiFrameEnum all(nullptr);
    all.SetMapCatalog(catalog);
    const cFrame everywhere(-2147483647, -2147483647, 2147483647, 2147483647);
    ASSERT_GT(all.InitByGeoFrame(&everywhere, nullptr, nullptr), 0);
    CPoiFrameObject o;
    while (all.GetNextObject(&o)) {
      MapPoi p{o.GetIndPoiObj(), o.GetMapProp(), o.GetObjCode(), {}};
      tagPOINT at;
      o.GetCoords(&at);
      p.point.x = at.x;
      p.point.y = at.y;
      uint16_t code = 0, count = 0;
      VX_ATTRIBUTE* attrs = nullptr;
      if (o.GetAttributes(&code, &count, &attrs))
        for (uint16_t i = 0; i < count; ++i)
          if (attrs[i].code == 7) p.osmId = uint32_t(attrs[i].value.v.l);
      pois.push_back(p);
    }
    ASSERT_GT(pois.size(), 1000u);
  }
  cPoint Car(double lat, double lon) const {
    cPoint c;
    c.x = vx_geo_units(lon);
    c.y = vx_geo_units(lat);
    return c;
  }
  // Inside the square of `half` metres around c (k: the cosine the frame
  // is made with), farther than 20 m from its edges either way.
  static int Inside(const cPoint& c, double k, double half, const cPoint& p) {
    const double east = std::fabs(double(p.x) - c.x) * k / kUnits, north = std::fabs(double(p.y) - c.y) / kUnits;
    const double m = std::max(east, north);
    return m < half - 20 ? 1 : m > half + 20 ? 0 : -1;
  }
  // What one enumeration delivers: cookie -> the block's copy and direction.
  struct Delivered {
    VX_DETECT_ADV_DATA adv;
    double direction, angle;
  };
  std::map<uint64_t, Delivered> Enumerate(const cPoint& car, double speed, double mainHalf) {
    if (!source) source = std::make_unique<VxDetectPoiSource>(ws, &poi);
    cPoint c = car;
    k = std::cos(car.y * kRadiansPerGeoUnit);
    source->SetParams(&c, k, speed);
    cFrame frame(&c, mainHalf, k);
    unsigned tag = 0;
    std::map<uint64_t, Delivered> out;
    if (!source->OnStartEnumeration(&frame, &tag)) return out;
    EXPECT_EQ(tag, 0x4D504F49u);
    cPoint p;
    double direction = 0, angle = 0;
    uint64_t cookie = 0;
    while (source->OnGetNextData(&p, &direction, &angle, &cookie)) {
      EXPECT_EQ(out.count(cookie), 0u);
      out[cookie] = {*static_cast<VX_DETECT_ADV_DATA*>(source->GetAdvData()), direction, angle};
    }
    return out;
  }

  const char* pack = VX_SAMPLE_PACK;
  vxtest::PoiWorld world;
  VxWorkSpace* ws = nullptr;
  VxMapCatalog* catalog = nullptr;
  VxPoiFrameEnum poi{nullptr};
  std::unique_ptr<VxDetectPoiSource> source;
  std::vector<MapPoi> pois;
  double k = 1;
};

TEST_F(PoiSource, DeliversTheMarkedSignsAndCamerasOfTheSpeedsFrames) {
  // 2.2 km west of the two eastern cameras.
  const cPoint car = Car(43.750, 7.444);
  const struct {
    double speed;
    size_t cameras;
  } cases[] = {{80, 0}, {81, 2}, {30, 0}, {120, 2}};
  for (const auto& c : cases) {
    const std::map<uint64_t, Delivered> got = Enumerate(car, c.speed, 1000);
    const double outer = c.speed > 80 ? 4000 : 2000;
    size_t cameras = 0, signs = 0;
    for (const MapPoi& p : pois) {
      const auto marks = kMarks.find(p.code);
      const bool sign = p.layer == 70, camera = p.layer == 72;
      const bool marked = marks != kMarks.end() &&
                          (sign ? (marks->second & 0x81) == 0x81 : camera ? (marks->second & 1) != 0 : false);
      const int inside = Inside(car, k, camera ? outer : 1000, p.point);
      if (inside < 0) continue;
      const bool expected = marked && inside == 1 && (sign || camera);
      EXPECT_EQ(got.count(p.cookie) == 1, expected) << c.speed << " layer " << p.layer << " code " << p.code;
      cameras += expected && camera;
      signs += expected && sign;
    }
    EXPECT_EQ(cameras, c.cameras) << c.speed;
    EXPECT_GT(signs, 3u) << c.speed;
    for (const auto& d : got) EXPECT_EQ(d.second.angle, 30);
  }
}

TEST_F(PoiSource, CamerasAndSignsCarryTheirListedZones) {
  const std::map<uint32_t, std::vector<int>> zones = ReadZones();
  std::map<uint64_t, Delivered> got = Enumerate(Car(43.755, 7.465), 100, 1000);
  for (const auto& d : Enumerate(Car(43.7265, 7.352), 100, 1000)) got.insert(d);  // the western camera
  for (const auto& d : Enumerate(Car(43.7350, 7.4215), 30, 1000)) got.insert(d);  // the harbour
  unsigned listed = 0, unlisted = 0;
  for (const MapPoi& p : pois) {
    const auto d = got.find(p.cookie);
    if (d == got.end()) continue;
    const VX_DETECT_ADV_DATA& a = d->second.adv;
    EXPECT_EQ(a.code, p.code);
    const auto z = zones.find(p.osmId);
    if (z == zones.end()) {
      // Neither its tags nor the listing give it a zone.
      EXPECT_FALSE(a.valid) << p.osmId;
      EXPECT_EQ(a.flags, 0u);
      EXPECT_EQ(d->second.direction, DBL_MAX);
      unlisted += p.layer == 72;
      continue;
    }
    SCOPED_TRACE(testing::Message() << "osm " << p.osmId);
    const std::vector<int>& v = z->second;
    ++listed;
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.flags, 15u);
    EXPECT_EQ(a.direction1, v[0]);
    EXPECT_EQ(a.distance1, v[1]);
    EXPECT_EQ(a.direction2, v[2]);
    EXPECT_EQ(a.distance2, v[3]);
    EXPECT_EQ(a.cameraKind, v[4]);
    EXPECT_EQ(a.speed, v.size() > 5 ? v[5] : 0);
    EXPECT_EQ(d->second.direction, double(v[0]));
  }
  EXPECT_GE(listed, 4u);
  EXPECT_EQ(unlisted, 1u);
}

// The runs of one layer (one topic) among the POI of the frames an
// enumeration at this speed looks at, by the test's own enumerator; `last`
// is the layer met last before.
unsigned TopicRuns(VxMapCatalog* catalog, const cPoint& car, double k, double speed, double mainHalf,
                   unsigned& last) {
  VxPoiFrameEnum e(nullptr);
  e.SetMapCatalog(catalog);
  const cFrame main(&car, mainHalf, k), inner(&car, 1000, k), outer(&car, speed > 80 ? 4000 : 2000, k);
  unsigned runs = 0;
  CPoiFrameObject o;
  if (e.InitByGeoFrame(&main, &inner, &outer) > 0)
    while (e.GetNextObject(&o)) {
      runs += o.GetMapProp() != last;
      last = o.GetMapProp();
    }
  return runs;
}

TEST_F(PoiSource, ADictionaryIsLoadedOncePerTopic) {
  const struct {
    double lat, lon, speed;
  } passes[] = {{43.7350, 7.4215, 100}, {43.755, 7.465, 100}, {43.7350, 7.4215, 30}};
  unsigned expected = 0, last = 0xFFFFFFFF;
  for (const auto& pass : passes) {
    const cPoint car = Car(pass.lat, pass.lon);
    const std::map<uint64_t, Delivered> got = Enumerate(car, pass.speed, 1000);
    ASSERT_GT(got.size(), 1u);
    expected += TopicRuns(catalog, car, k, pass.speed, 1000, last);
    // Each run of a layer's POI loads its topic's dictionary once, never
    // once per POI.
    EXPECT_EQ(source->DictionaryLoads(), expected);
    EXPECT_LT(source->DictionaryLoads(), got.size() * 3);
  }
  int marks = 0;
  const vxchar* acron = source->GetAcron(221, &marks);
  ASSERT_NE(acron, nullptr);
  EXPECT_EQ(std::u16string(acron), u"STOP");
  EXPECT_EQ(marks, 0xB1);
  EXPECT_EQ(source->GetAcron(9999, &marks), nullptr);
}

// The pack whose dictionary lacks the cameras' detection mark.
class PoiSourceUnmarkedCameras : public PoiSource {
 protected:
  void SetUp() override {
    pack = VX_NO_CAMERAS_PACK;
    PoiSource::SetUp();
  }
};

TEST_F(PoiSourceUnmarkedCameras, CamerasWithoutTheMarkAreNeverDelivered) {
  const std::map<uint64_t, Delivered> got = Enumerate(Car(43.755, 7.465), 100, 1000);
  size_t signs = 0;
  for (const MapPoi& p : pois) {
    if (!got.count(p.cookie)) continue;
    EXPECT_NE(p.layer, 72u);
    signs += p.layer == 70;
  }
  EXPECT_EQ(signs, got.size());
  bool near = false;
  for (const MapPoi& p : pois) near = near || (p.layer == 72 && Inside(Car(43.755, 7.465), k, 2000, p.point) == 1);
  EXPECT_TRUE(near) << "the cameras lie in the frame";
}

TEST_F(PoiSource, WithoutAnEnumeratorNothing) {
  VxDetectPoiSource none(ws, nullptr);
  cFrame f;
  unsigned tag = 0;
  EXPECT_FALSE(none.OnStartEnumeration(&f, &tag));
  cPoint p;
  uint64_t cookie = 0;
  EXPECT_FALSE(none.OnGetNextData(&p, nullptr, nullptr, &cookie));
  EXPECT_EQ(none.GetAcron(221, nullptr), nullptr);
  EXPECT_NE(none.GetAdvData(), nullptr);
}

}  // namespace
