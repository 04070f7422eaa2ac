// The catalog over a folder of 200 maps spread across the globe (two of
// them either side of the 180-degree meridian): built once, found unchanged
// at the next start, rebuilt for a new or changed map; a map whose coverage
// is damaged is marked corrupted and never opened, a file that is no map is
// traced and passed over.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "catalog_fixture.h"
#include "foundation/diagnostics/trace.h"

namespace {

using vxtest::Wide;

struct Placed {
  uint32_t id;
  double lon1, lat1, lon2, lat2;
};

std::map<std::string, Placed> ReadFolderList() {
  std::map<std::string, Placed> out;
  std::ifstream f(std::string(VX_TEST_MAP_FOLDER) + "/folder.txt");
  std::string name;
  Placed p;
  while (f >> name >> p.id >> p.lon1 >> p.lat1 >> p.lon2 >> p.lat2) out[name] = p;
  return out;
}

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class MapFolderTest : public ::testing::Test {
 protected:
  vxtest::TempDir dir;
  const std::string folder = VX_TEST_MAP_FOLDER;
  int Start(VxDocument* doc, int* rebuilt) {
    return doc->Initialize(vxtest::AnyWorkSpace(), Wide(folder).c_str(), Wide(dir.str()).c_str(), rebuilt);
  }
};

TEST_F(MapFolderTest, TwoHundredMapsAreCataloguedWithTheirFramesAndParents) {
  const auto placed = ReadFolderList();
  ASSERT_EQ(placed.size(), 200u);
  VxDocument doc;
  int rebuilt = 0;
  ASSERT_EQ(Start(&doc, &rebuilt), 200);
  EXPECT_EQ(rebuilt, 1);
  VxMapCatalog* cat = doc.GetCatalog();
  const double unit = 360.0 / 4294967296.0;
  for (const auto& [name, p] : placed) {
    const int at = cat->GetMapInd(Wide(folder + "/" + name).c_str());
    ASSERT_GE(at, 0) << name;
    const VX_MAP_RECORD* r = cat->GetRecord(uint32_t(at));
    EXPECT_EQ(r->uniqueId, p.id);
    EXPECT_FALSE(r->flags & VX_MAP_CORRUPTED) << name;
    EXPECT_NEAR(r->frame.x1 * unit, p.lon1, 1e-6) << name;
    EXPECT_NEAR(r->frame.y1 * unit, p.lat1, 1e-6) << name;
    EXPECT_NEAR(r->frame.x2 * unit, p.lon2, 1e-6) << name;
    EXPECT_NEAR(r->frame.y2 * unit, p.lat2, 1e-6) << name;
    // The coverage outline is the map frame, back in geo units.
    NORM_GEO_POINT pts[8];
    ASSERT_EQ(cat->GetMapCtlgInfo(uint32_t(at)).Coverage(sizeof pts, pts), 5u) << name;
    EXPECT_NEAR(pts[0].x * unit, p.lon1, 1e-5) << name;
    EXPECT_NEAR(pts[2].y * unit, p.lat2, 1e-5) << name;
  }
  // Either side of the meridian.
  const VX_MAP_RECORD* east = cat->GetRecord(uint32_t(cat->GetMapInd(Wide(folder + "/map_003.vxmap").c_str())));
  const VX_MAP_RECORD* west = cat->GetRecord(uint32_t(cat->GetMapInd(Wide(folder + "/map_004.vxmap").c_str())));
  EXPECT_GT(east->frame.x2 * unit, 179.99);
  EXPECT_LT(west->frame.x1 * unit, -179.99);
  const int region = cat->GetMapInd(Wide(folder + "/map_000.vxmap").c_str());
  EXPECT_EQ(cat->GetRecord(uint32_t(region))->parent, VX_MAP_REGION_TOP);
  for (const char* child : {"/map_001.vxmap", "/map_002.vxmap"})
    EXPECT_EQ(cat->GetRecord(uint32_t(cat->GetMapInd(Wide(folder + child).c_str())))->parent, region);
  EXPECT_EQ(cat->GetRecord(uint32_t(cat->GetMapInd(Wide(folder + "/map_005.vxmap").c_str())))->parent,
            VX_MAP_NO_PARENT);
  EXPECT_LT(cat->GetAtlasFrame().x1 * unit, -179.99);
  EXPECT_GT(cat->GetAtlasFrame().x2 * unit, 179.99);

  VxDocument again;
  EXPECT_EQ(Start(&again, &rebuilt), 200);
  EXPECT_EQ(rebuilt, 0) << "an unchanged folder opens the stored atlas";
}

TEST_F(MapFolderTest, ANewOrChangedMapRebuildsACorruptMapIsMarkedAndNeverOpened) {
  vx_set_trace_folder(Wide(dir.str()).c_str());
  VxDocument doc;
  int rebuilt = 0;
  ASSERT_EQ(Start(&doc, &rebuilt), 200);
  // A new map in the write folder.
  const std::string added = vxtest::WriteMap(dir.path(), "added.vxmap", "--id 5000 --coverage");
  ASSERT_EQ(Start(&doc, &rebuilt), 201);
  EXPECT_EQ(rebuilt, 1);
  ASSERT_EQ(Start(&doc, &rebuilt), 201);
  EXPECT_EQ(rebuilt, 0);
  // The same map touched.
  vxtest::Touch(added, 120);
  ASSERT_EQ(Start(&doc, &rebuilt), 201);
  EXPECT_EQ(rebuilt, 1);
  // A map whose coverage resource is damaged: included, marked, never opened.
  const std::string broken = vxtest::WriteMap(dir.path(), "broken.vxmap", "--id 5001 --damage-coverage");
  ASSERT_EQ(Start(&doc, &rebuilt), 202);
  EXPECT_EQ(rebuilt, 1);
  VxMapCatalog* cat = doc.GetCatalog();
  const int at = cat->GetMapInd(Wide(broken).c_str());
  ASSERT_GE(at, 0);
  EXPECT_TRUE(cat->GetRecord(uint32_t(at))->flags & VX_MAP_CORRUPTED);
  EXPECT_EQ(cat->UpLoadMap(uint32_t(at)), 0);
  EXPECT_FALSE(cat->IsUpLoaded(uint32_t(at)));
  // A file that is no map at all: traced, passed over, no rebuild loop.
  std::ofstream(dir.path() / "junk.vxmap") << "not a map";
  ASSERT_EQ(Start(&doc, &rebuilt), 202);
  EXPECT_EQ(rebuilt, 0);
  ASSERT_EQ(Start(&doc, &rebuilt), 202);
  EXPECT_EQ(rebuilt, 0);
  doc.GetCatalog()->UpLoadMap(uint32_t(doc.GetCatalog()->GetMapInd(Wide(broken).c_str())));
  const std::string log = ReadText(dir.path() / "errors.txt");
  EXPECT_NE(log.find("Map '" + broken + "' not loaded: its coverage outline (resource 40) cannot be read."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Map '" + (dir.path() / "junk.vxmap").string() +
                     "' not loaded: the file is shorter than a map's header."),
            std::string::npos)
      << log;
  vx_set_trace_folder(nullptr);
}

}  // namespace
