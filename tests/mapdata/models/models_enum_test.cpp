// The model enumeration through the map catalog: the scale range of the
// first layer, tiles in order and their texture numbers, vertices turned
// into plane coordinates and indexes rebased, a zero object link that ends
// everything, materials that break their object's promises, and the
// Monaco buildings, each vertex of which comes back at the plane position
// of the geo point the writer listed for it.
#include "mapdata/models/models_enum.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device/scene3d/view_settings.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/models/model_streams.h"
#include "projection/map_projection.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

// A full circle is 2^32 units, so a degree is about 11930464.7 of them and a longitude of either
// sign fits a signed 32-bit value.
const double kGeoPerDegree = 4294967296.0 / 360.0;
const int64_t kX0 = static_cast<int64_t>(-122.314 * kGeoPerDegree);
const int64_t kY0 = static_cast<int64_t>(37.804 * kGeoPerDegree);
const int64_t kTile = 59652;  // about 0.005 degrees
const int kUnits = 1000;

// extra is spliced in directly after the value, so it must be empty or begin with its own comma,
// as in ', "link": 0'. materials holds the entries joined by commas, without the brackets.
std::string Object(int value, const std::string& extra, const std::string& materials) {
  return R"({"value": )" + std::to_string(value) + extra + R"(, "materials": [)" + materials + "]}";
}

// What GetMaterialData hands out for the current material.
struct MaterialData {
  // The pointers start out null and a new MaterialData is made for each call, so a null pointer
  // afterwards cannot hide one left from an earlier material.
  int Get(Vx3DModel& model) { return model.GetMaterialData(&vertices, &normals, &colours, &tex, &indexes); }
  float* vertices = nullptr;
  char* normals = nullptr;
  uint32_t* colours = nullptr;
  short* tex = nullptr;
  unsigned short* indexes = nullptr;
};

// The material has no indexes, normals or colours; it serves the objects of which a test looks
// mainly at the value.
const char kPlainMaterial[] = R"({"vertices": [[1, 1, 1], [2, 2, 2]], "texture": 0})";

// West Oakland's frame in a 3 x 2 grid: tile 1 holds first, tile 4 second.
std::string Description(const std::string& first, const std::string& second) {
  // Tiles are numbered along the rows, k = row * 3 + column: tile 1 is column 1 of row 0, and tile
  // 4 = 1 * 3 + 1 is column 1 of row 1. The two textures differ in code, so a test can tell whose
  // texture it was given.
  std::ostringstream s;
  s << R"({"layout": 1, "frame": [)" << kX0 << ", " << kY0 << ", " << kX0 + 3 * kTile << ", " << kY0 + 2 * kTile
    << R"(], "units": [)" << kUnits << ", " << kUnits << R"(], "layers": [{"from": 500, "to": 20000, "frame": [)"
    << kX0 << ", " << kY0 << ", " << kX0 + 3 * kTile << ", " << kY0 + 2 * kTile << R"(], "tile": [)" << kTile
    << ", " << kTile << R"(], "grid": [3, 2], "tiles": [)"
    << R"({"k": 1, "objects": [)" << first << R"(], "textures": [{"w": 1, "h": 1, "code": 2}]},)"
    << R"({"k": 4, "objects": [)" << second << R"(], "textures": [{"w": 1, "h": 1, "code": 3}]}]}]})";
  return s.str();
}

// Each test calls Load first, then changes settings or the camera where its case needs it, and
// walks the objects through Values or by hand.
class Models : public ::testing::Test {
 protected:
  void Load(const std::string& description) {
    catalog = std::make_unique<VxMapCatalog>(nullptr);
    // The returned 0 is the map's index in the catalog, the same that mainMapIndex names below.
    // The map's own id, 310, is a separate number.
    ASSERT_EQ(catalog->AddMap(vxtest::Wide(vxtest::MapWithModels(dir, description, 310)).c_str()), 0);
    walk.SetMapCatalog(catalog.get());
    const unsigned scale = 20000;
    // Latitude comes first. The point lies inside the described frame, which runs from about
    // -122.314 to -122.299 and from 37.804 to 37.814.
    const GEO_POINT centre{37.81, -122.30};
    const double none = 0;
    proj.SetProjCamera(&scale, &centre, &none, &none);
    const tagPOINT pivot{240, 400};
    proj.SetScreenGeo(&pivot);
    settings.planeFrame = cFrame(-100000, -100000, 100000, 100000);
    settings.mainMapIndex = 0;
    // This is the lowest scale the layer serves, so the tests that leave it alone do find objects.
    settings.effectiveScale = 500;
  }
  std::vector<unsigned> Values() {
    std::vector<unsigned> out;
    // GetFirstObject starts the walk afresh with the current settings, so Values can be called
    // again after a change to them.
    for (int ok = walk.GetFirstObject(&settings, &model); ok; ok = walk.GetNextObject(&model)) {
      unsigned value = 0;
      model.GetInfo(&value, nullptr, nullptr, nullptr, nullptr);
      out.push_back(value);
    }
    return out;
  }
  vxtest::TempDir dir;
  std::unique_ptr<VxMapCatalog> catalog;
  // The order of the members matters: walk takes the address of proj, so proj comes first.
  // Destruction runs the other way, so walk goes before the projection and the catalog it was
  // given, and the catalog before the directory holding its map file.
  VxProjection proj{false};
  Vx3DModelsEnum walk{&proj};
  VX_VIEW_SETTINGS settings;
  Vx3DModel model;
};

TEST_F(Models, TheFirstLayerServesItsScaleRange) {
  Load(Description(Object(1, "", kPlainMaterial) + "," + Object(2, "", kPlainMaterial),
                   Object(3, "", kPlainMaterial)));
  const struct {
    uint32_t scale;
    // The range takes in its lower end and leaves out its upper one: 500 and 19999 find
    // everything, 499 and 20000 nothing.
    std::vector<unsigned> values;
  } cases[] = {{500, {1, 2, 3}}, {19999, {1, 2, 3}}, {20000, {}}, {499, {}}};
  for (const auto& c : cases) {
    settings.effectiveScale = c.scale;
    EXPECT_EQ(Values(), c.values) << c.scale;
  }
  settings.mainMapIndex = -1;
  EXPECT_TRUE(Values().empty()) << "no main map";
}

TEST_F(Models, AViewAwayFromTheModelsFindsNone) {
  Load(Description(Object(1, "", kPlainMaterial), Object(3, "", kPlainMaterial)));
  const unsigned scale = 20000;
  const GEO_POINT elsewhere{10.0, 10.0};
  // The plane frame stays as Load set it. The camera moves to latitude 10, longitude 10, some 132
  // degrees of longitude from the tiles, which puts them outside that frame.
  proj.SetProjCamera(&scale, &elsewhere, nullptr, nullptr);
  EXPECT_TRUE(Values().empty());
}

TEST_F(Models, VerticesComeOnThePlaneAndIndexesStartAtZero) {
  Load(Description(Object(1, "", kPlainMaterial),
                   Object(3, "", R"({"vertices": [[0, 0, 0], [500, 0, 0], [500, 250, 100]],
                                     "indexes": [10, 11, 12], "texture": 0})")));
  ASSERT_EQ(walk.GetFirstObject(&settings, &model), 1);
  // The first object is tile 1's plain one; the second is tile 4's, whose vertices are checked
  // below.
  ASSERT_EQ(walk.GetNextObject(&model), 1);
  ASSERT_EQ(model.StartMaterialEnum(), 1);
  MaterialData data;
  ASSERT_EQ(data.Get(model), 1);
  // The vector below reads three indexes through this pointer, so a null must stop the test here.
  ASSERT_NE(data.indexes, nullptr);
  EXPECT_EQ(std::vector<unsigned short>(data.indexes, data.indexes + 3), (std::vector<unsigned short>{0, 1, 2}));
  EXPECT_EQ(data.normals, nullptr);
  EXPECT_EQ(data.colours, nullptr);
  const float* vertices = data.vertices;
  // Tile 4 is column 1, row 1; a model unit is a thousandth of the tile.
  const double uv[3][3] = {{0, 0, 0}, {500, 0, 0}, {500, 250, 100}};
  for (int i = 0; i < 3; ++i) {
    // A vertex at 500 lies 500 * 59652 / 1000 = 29826 geo units from the tile's corner, one at 250
    // lies 14913. The sum is cut to whole geo units, and the tolerance of 0.5 below is in plane
    // units.
    const tagPOINT geo{static_cast<vxlong>(kX0 + kTile + uv[i][0] * kTile / kUnits),
                       static_cast<vxlong>(kY0 + kTile + uv[i][1] * kTile / kUnits)};
    DBL_POINT plane;
    proj.GeoToPlane(&geo, &plane);
    EXPECT_NEAR(vertices[3 * i], plane.x, 0.5) << i;
    EXPECT_NEAR(vertices[3 * i + 1], plane.y, 0.5) << i;
    // The height does not go through the tile's units: a stored 100 must come back as a tenth of
    // MetersToScreen(100).
    EXPECT_FLOAT_EQ(vertices[3 * i + 2], static_cast<float>(proj.MetersToScreen(uv[i][2]) * 0.1)) << i;
  }
  // The flag starts at 9 so that the 0 expected below can only have been written by the call.
  unsigned flag = 9, number = 0;
  ASSERT_EQ(model.GetTexture(0, &flag, nullptr, nullptr, nullptr, nullptr, nullptr, &number), 1);
  EXPECT_EQ(flag, 0u) << "tile 4's texture is of code 3";
  // Each of the six tiles has its own run of 0xFFFFFFFF / 6 = 715827882 numbers, so texture 0 of
  // tile 4 gets 2863311528 and cannot share a number with texture 0 of another tile.
  EXPECT_EQ(number, 4u * (0xFFFFFFFFu / 6)) << "the base of tile 4 of six";
  EXPECT_EQ(model.GetTexture(77, &flag, nullptr, nullptr, nullptr, nullptr, nullptr, &number), 0);
  EXPECT_EQ(number, 77u + 4u * (0xFFFFFFFFu / 6)) << "numbered also when the texture is missing";
  EXPECT_EQ(model.GetUniqueIndMap(), 310);
}

TEST_F(Models, AZeroObjectLinkEndsTheWholeEnumeration) {
  // The zero link sits on object 1 itself, and not even that object is returned.
  Load(Description(Object(1, R"(, "link": 0)", kPlainMaterial), Object(3, "", kPlainMaterial)));
  EXPECT_TRUE(Values().empty()) << "tile 4 is never reached";
}

// Capacities and indexes are outside data: a material that holds more than
// its object promised, or indexes past its own vertices, gives no data.
TEST_F(Models, MaterialsThatBreakTheirObjectsPromisesGiveNoData) {
  const std::string tooMany = Object(1, R"(, "vcap": 2)", R"({"vertices": [[1, 1, 1], [2, 2, 2], [3, 3, 3]]})");
  // With 5 counted as 0 the indexes become 0, 1 and 3, while three vertices allow 2 at most.
  const std::string pastEnd = Object(2, "", R"({"vertices": [[1, 1, 1], [2, 2, 2], [3, 3, 3]],
                                                "indexes": [5, 6, 8]})");
  Load(Description(tooMany + "," + pastEnd, Object(3, "", kPlainMaterial)));
  // Both bad objects are in tile 1 and come first; k ends the loop before tile 4's sound object,
  // which would give data. The material enumeration still starts for them, and the refusal comes
  // from GetMaterialData.
  for (int ok = walk.GetFirstObject(&settings, &model), k = 0; ok && k < 2; ok = walk.GetNextObject(&model), ++k) {
    ASSERT_EQ(model.StartMaterialEnum(), 1);
    MaterialData data;
    EXPECT_EQ(data.Get(model), 0) << k;
    EXPECT_EQ(data.vertices, nullptr) << k;
  }
}

// Every building of the Monaco map, in the writer's order (tiles by number,
// objects as stored), each vertex at the plane position of its listed geo
// point.
TEST(MonacoModels, EveryVertexComesBackAtItsPlanePosition) {
  struct Listed {
    unsigned tile, value;
    std::vector<std::array<double, 3>> vertices;
  };
  std::vector<Listed> listing;
  std::ifstream in(VX_MONACO_3D_MODELS);
  std::string what;
  // A line that does not begin with "object" is a vertex of the latest object, so the listing must
  // open with an object line. The vertex count n is read only to get past it.
  while (in >> what) {
    if (what == "object") {
      Listed o;
      size_t n = 0;
      in >> o.tile >> o.value >> n;
      listing.push_back(o);
    } else {
      std::array<double, 3> v;
      in >> v[0] >> v[1] >> v[2];
      listing.back().vertices.push_back(v);
    }
  }
  // A listing that could not be opened leaves the vector empty and stops the test here.
  ASSERT_GT(listing.size(), 20000u);

  VxMapCatalog catalog(nullptr);
  vxtest::TempDir dir;
  ASSERT_EQ(catalog.AddMap(vxtest::Wide(VX_MONACO_3D_MAP).c_str()), 0);
  VxProjection proj(false);
  const unsigned scale = 6000;
  const GEO_POINT centre{43.7347, 7.4206};
  const double none = 0;
  proj.SetProjCamera(&scale, &centre, &none, &none);
  Vx3DModelsEnum walk(&proj);
  walk.SetMapCatalog(&catalog);
  VX_VIEW_SETTINGS settings;
  settings.planeFrame = cFrame(-100000, -100000, 100000, 100000);
  settings.mainMapIndex = 0;
  settings.effectiveScale = 6000;
  Vx3DModel model;
  // at keeps the listing in step with the walk. Misplaced vertices are only counted in off, so a
  // general shift shows as one failure with its extent.
  size_t at = 0, vertices = 0, off = 0;
  for (int ok = walk.GetFirstObject(&settings, &model); ok; ok = walk.GetNextObject(&model), ++at) {
    ASSERT_LT(at, listing.size());
    unsigned value = 0;
    model.GetInfo(&value, nullptr, nullptr, nullptr, nullptr);
    // A wrong value means that the two orders have parted, and every later comparison would pair
    // different buildings.
    ASSERT_EQ(value, listing[at].value) << at;
    ASSERT_EQ(model.StartMaterialEnum(), 1);
    // The listing keeps an object's vertices in one run, so v carries on from one material to the
    // next.
    size_t v = 0;
    do {
      MaterialData data;
      unsigned short count = 0;
      // GetMaterialData hands out bare pointers; this count is what bounds the reading of the
      // vertices.
      ASSERT_EQ(model.GetMaterialInfo(&count, nullptr, nullptr, nullptr, nullptr), 1);
      ASSERT_EQ(data.Get(model), 1);
      const float* xyz = data.vertices;
      for (unsigned i = 0; i < count; ++i, ++v) {
        ASSERT_LT(v, listing[at].vertices.size());
        const auto& g = listing[at].vertices[v];
        DBL_POINT plane;
        const tagPOINT geo{static_cast<vxlong>(g[0]), static_cast<vxlong>(g[1])};
        proj.GeoToPlane(&geo, &plane);
        if (std::fabs(xyz[3 * i] - plane.x) > 0.5 || std::fabs(xyz[3 * i + 1] - plane.y) > 0.5) ++off;
      }
    } while (model.GetNextMaterial());
    // The check inside the loop catches more vertices than were listed, this one catches fewer.
    EXPECT_EQ(v, listing[at].vertices.size()) << at;
    vertices += v;
  }
  EXPECT_EQ(at, listing.size()) << "every building is seen once";
  EXPECT_EQ(off, 0u) << "of " << vertices << " vertices";
}

}  // namespace
