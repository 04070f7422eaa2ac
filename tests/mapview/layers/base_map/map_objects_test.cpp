// What the map layer's drawers hand on over the Monaco map in its drawing
// form: houses reach the 3-D scene only in a raised detailed view, near the
// view and with a height; texts and symbols come only at detail levels 2
// and 3; a road class in a map without the container flag is drawn from its
// presentation string.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../layer_fixtures.h"
#include "../map_frame_fixture.h"
#include "graphics/frame_picture.h"
#include "mapdata/catalog/map_record.h"
#include "mapdata/cells/classic_cell.h"
#include "mapdata/map_file/cells_collection.h"
#include "mapdata/patterns/pattern_parser.h"

namespace {

using vxtest::FrameSetting;
using vxtest::MapWorld;

// The scene's part as the layer calls it, with what the layer had set.
class RecordingScene : public VxMapSceneLink {
 public:
  explicit RecordingScene(VxDrawMap* layer) : m_layer(layer) {}
  void AddRoadAcc(VxProjection*, const tagPOINT*, unsigned, const int*, int, unsigned long, double, int, unsigned,
                  bool, int) override {
    ++roads;
  }
  void AddHouse(VX_VIEW_OBJ_SET* set, const VX_3D_SIMPLE_POLYGON_DRAW_PARAMS* p, unsigned, const vxchar* picture,
                int arg) override {
    ++houses;
    zeroHeight += set->settings->buildingHeight == 0;
    notNear += m_layer->GetFrameEnum()->IsObjNear() == 0;
    badParams += p->partCount < 1 || !p->points || picture != nullptr || arg != -1;
  }
  int roads = 0, houses = 0, zeroHeight = 0, notNear = 0, badParams = 0;

 private:
  VxDrawMap* m_layer;
};

class RecordingTexts : public VxMapTextsLink {
 public:
  void Start(VX_VIEW_OBJ_SET&) override { ++starts; }
  void Reset() override { ++resets; }
  void SetDrawnMapFrame(const cFrame64&) override {}
  void DrawPointText(VX_VIEW_OBJ_SET&) override { ++points; }
  void DrawLineText(VX_VIEW_OBJ_SET&) override { ++lines; }
  void Draw(VX_VIEW_OBJ_SET&) override { ++draws; }
  void SetSuppressedNames(const vxchar* a, const vxchar*) override { suppressed = a; }
  int starts = 0, resets = 0, points = 0, lines = 0, draws = 0;
  const vxchar* suppressed = nullptr;
};

const GEO_POINT kMonacoCentre{43.7384, 7.4246};

class MapObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    world.layer->SetSceneLink(&scene);
  }
  FrameSetting Frame(double pitch, VX_DRAW_DETAILES detail, unsigned scale = 4000) {
    FrameSetting f;
    f.scale = scale, f.centre = kMonacoCentre, f.pitch = pitch, f.detail = detail;
    return f;
  }
  // Pixels of a colour (0x00BBGGRR).
  size_t Count(const std::vector<uint16_t>& px, unsigned colour) {
    size_t n = 0;
    for (uint16_t p : px) n += p == vxtest::Pixel555(colour);
    return n;
  }

  MapWorld world{VX_MONACO_DRAW_MAP};
  RecordingScene scene{world.layer.get()};
};

TEST_F(MapObjects, HousesReachTheSceneOnlyRaisedNearAndWithAHeight) {
  world.Draw(Frame(50, VX_DRAW_FULL));
  EXPECT_GT(scene.houses, 0);
  EXPECT_EQ(scene.zeroHeight, 0);
  EXPECT_EQ(scene.notNear, 0);
  EXPECT_EQ(scene.badParams, 0);
  // Flat, or tilted at detail level 1, or following the car above the
  // largest 3-D building scale: no building values, no houses.
  const struct {
    double pitch;
    VX_DRAW_DETAILES detail;
    int following;
    unsigned scale;
  } none[] = {{0, VX_DRAW_FULL, 0, 4000}, {50, VX_DRAW_FAST, 0, 4000}, {50, VX_DRAW_FULL, 1, 40000}};
  for (const auto& c : none) {
    scene.houses = 0;
    FrameSetting f = Frame(c.pitch, c.detail, c.scale);
    f.followingCar = c.following;
    world.Draw(f);
    EXPECT_EQ(scene.houses, 0) << c.pitch << " " << c.detail << " " << c.scale;
  }
}

TEST_F(MapObjects, CellsWithoutAreaHeightGiveNoBuildingValues) {
  world.Draw(Frame(50, VX_DRAW_FULL));  // opens the map
  ASSERT_GT(scene.houses, 0);
  VxCellsCollection* map = world.doc.GetCatalog()->GetCollection(0);
  ASSERT_NE(map, nullptr);
  for (uint32_t c = 0; c < map->GetCellsNumber(); ++c) {
    VX_CELL_RECORD* rec = nullptr;
    if (map->GetCollectCellRecord(c, &rec)) rec->areaHeight = 0;
  }
  scene.houses = 0;
  world.Draw(Frame(50, VX_DRAW_FULL));
  EXPECT_EQ(scene.houses, 0);
}

TEST_F(MapObjects, TextsAndSymbolsOnlyAtTheDetailedLevels) {
  RecordingTexts texts;
  world.layer->SetTextsLink(&texts);
  // The writer's coloured marker colours (tools/map_writer/draw_codes.py),
  // as written; the grey ones of other points are left out, roads have them.
  const unsigned markers[] = {0xC85000, 0xC06020, 0x2050C0, 0x8030A0, 0xA04080, 0xC02020, 0x408020,
                              0x2060A0, 0x805020, 0x804040, 0xC00000, 0x0060C0, 0xFF0000};
  const auto markerPixels = [&](const std::vector<uint16_t>& px) {
    size_t n = 0;
    for (unsigned colour : markers) n += Count(px, colour);
    return n;
  };
  const std::vector<uint16_t> fast = world.Draw(Frame(0, VX_DRAW_FAST, 200000));
  EXPECT_EQ(texts.resets, 1);
  EXPECT_EQ(texts.starts + texts.points + texts.lines + texts.draws, 0);
  const std::vector<uint16_t> full = world.Draw(Frame(0, VX_DRAW_FULL, 200000));
  EXPECT_EQ(texts.starts, 1);
  EXPECT_GT(texts.points, 5);  // the places of the region
  EXPECT_EQ(texts.draws, 1);
  const std::vector<uint16_t> town = world.Draw(Frame(0, VX_DRAW_FULL, 12000));
  vxtest::SaveFrame(world.device.GetViewport(), vxtest::PicturePath("map_objects_symbols"));
  EXPECT_GT(markerPixels(town), 20u);
  EXPECT_EQ(markerPixels(world.Draw(Frame(0, VX_DRAW_FAST, 12000))), 0u);
}

// The outline's first point of the first area whose pattern list holds a
// glyph pattern (the writer's cemeteries), on the screen of the last frame.
bool GlyphArea(VxProjection* proj, DBL_POINT* at) {
  VxCellsCollection map;
  int form = -1;
  cFrame frame;
  const std::string path = VX_MONACO_DRAW_MAP;
  const std::u16string wide(path.begin(), path.end());
  if (map.LoadMap(wide.c_str(), &form, &frame) != 1) return false;
  cMemStruct attrs(sizeof(VX_ATTRIBUTE), 16);
  for (uint32_t c = 0; c < map.GetCellsNumber(); ++c) {
    VX_CELL_RECORD* rec = nullptr;
    const char* name = map.GetCellName(c);
    CDataCell cell;
    if (!name || !map.GetCollectCellRecord(c, &rec) ||
        cell.Load(rec->flags & 1, name, rec->offset, rec->length, map.GetDataReader(), 0) != 1)
      continue;
    VX_CELL_METRIC_INFO* info = nullptr;
    cell.GetCellMetricInfo(&info);
    for (uint32_t o = 0; o < info->objects; ++o) {
      uint32_t paths = 0;
      tagPOINT centre;
      cFrame* box = nullptr;
      uint16_t code = 0, count = 0;
      if (cell.GetObjMetricInfo(o, &paths, &centre, &box, nullptr) != VX_LOCATION_AREA ||
          !cell.GetAttributes(o, &code, &count, &attrs) || code != 1653)
        continue;
      const auto* a = reinterpret_cast<const VX_ATTRIBUTE*>(attrs.getAll(nullptr));
      for (uint16_t i = 0; i < count; ++i) {
        if (a[i].code != 1655 || a[i].value.type != VX_ATTR_TEXT ||
            std::u16string(a[i].value.v.s).find(u";s") == std::u16string::npos)
          continue;
        proj->SetUnitsScaling(info->originLon, info->originLat, info->stdLat, double(info->scale),
                              double(info->unitsPerMetre));
        const tagPOINT mid{(box->x1 + box->x2) / 2, (box->y1 + box->y2) / 2};
        tagPOINT s;
        proj->UnitsToScreenPoint(&mid, &s);
        *at = {double(s.x), double(s.y)};
        return true;
      }
    }
  }
  return false;
}

TEST_F(MapObjects, GlyphPatternsOnlyAtTheDetailedLevels) {
  world.layer->SetTextsLink(nullptr);  // texts are black too
  world.Draw(Frame(0, VX_DRAW_FULL));
  DBL_POINT at;
  ASSERT_TRUE(GlyphArea(world.view->GetProjection(), &at));
  GEO_POINT centre;
  ASSERT_TRUE(world.view->GetProjection()->ScreenToGeo(&at, &centre.lon, &centre.lat));
  FrameSetting f = Frame(0, VX_DRAW_FULL, 3000);
  f.centre = centre;
  const std::vector<uint16_t> full = world.Draw(f);
  vxtest::SaveFrame(world.device.GetViewport(), vxtest::PicturePath("map_objects_glyph_pattern"));
  f.detail = VX_DRAW_FAST;
  const std::vector<uint16_t> fast = world.Draw(f);
  EXPECT_GT(Count(full, 0x000000), 20u);  // the pattern's black glyphs
  EXPECT_EQ(Count(fast, 0x000000), 0u);
  EXPECT_GT(Count(fast, 0xB0C8B0), 1000u);  // the plain fill at every level
}

TEST_F(MapObjects, SuppressedNamesLastOneCompleteFrame) {
  RecordingTexts texts;
  world.layer->SetTextsLink(&texts);
  world.layer->SetSuppressedNames(u"Monaco", u"Fontvieille");
  world.Draw(Frame(0, VX_DRAW_FULL, 200000));
  EXPECT_EQ(std::u16string(texts.suppressed), u"Monaco");
  EXPECT_EQ(world.layer->GetSuppressedName(0), nullptr);
  EXPECT_EQ(world.layer->GetSuppressedName(1), nullptr);
}

TEST_F(MapObjects, ARoadClassWithoutTheContainerFlagIsDrawnFromItsString) {
  VX_MAP_RECORD* record = world.doc.GetCatalog()->GetRecord(0);
  ASSERT_TRUE(record->flags & VX_MAP_ROAD_CLASSES);
  ASSERT_TRUE(record->flags & VX_MAP_CONTAINER);
  int stringColour = 0;  // of the writer's plain road description
  VXParseName(u"#r3070E0;w3", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &stringColour, nullptr, nullptr,
              nullptr, nullptr, nullptr);
  const std::vector<uint16_t> byClass = world.Draw(Frame(0, VX_DRAW_FULL, 12000));
  record->flags &= ~uint32_t(VX_MAP_CONTAINER);
  const std::vector<uint16_t> byString = world.Draw(Frame(0, VX_DRAW_FULL, 12000));
  vxtest::SaveFrame(world.device.GetViewport(), vxtest::PicturePath("map_objects_road_strings"));
  EXPECT_EQ(Count(byClass, stringColour), 0u);
  EXPECT_GT(Count(byString, stringColour), 500u);
}

}  // namespace
