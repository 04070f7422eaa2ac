// The map layer's walk through its own texts drawer over Monaco with its
// street names as line texts: the drawer places and paints street names,
// each beside its street as the test projects the street's OSM points.
// Pictures carry "Data (c) OpenStreetMap contributors, ODbL 1.0".
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "../layer_fixtures.h"
#include "../map_frame_fixture.h"
#include "graphics/frame_picture.h"
#include "mapdata/cells/classic_cell.h"
#include "mapdata/map_file/cells_collection.h"
#include "mapview/draw/monaco_lines.h"
#include "mapview/layers/base_map/map_texts.h"

namespace {

using vxtest::FrameSetting;
using vxtest::MapWorld;

// The metric of the map's first cell; our writer gives every cell of a map
// the same projection.
bool FirstCellMetric(const std::string& path, VX_CELL_METRIC_INFO* out) {
  VxCellsCollection map;
  int form = -1;
  cFrame frame;
  const std::u16string wide(path.begin(), path.end());
  VX_CELL_RECORD* rec = nullptr;
  if (map.LoadMap(wide.c_str(), &form, &frame) != 1 || !map.GetCollectCellRecord(0, &rec)) return false;
  CDataCell cell;
  if (cell.Load(rec->flags & 1, map.GetCellName(0), rec->offset, rec->length, map.GetDataReader(), 0) != 1)
    return false;
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  *out = *info;
  return true;
}

double SegmentDistance(DBL_POINT p, DBL_POINT a, DBL_POINT b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  const double t = len > 0 ? std::fmax(0, std::fmin(1, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len)) : 0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

TEST(MapStreetNames, TheWalkPlacesAndPaintsStreetNamesBesideTheirStreets) {
  MapWorld world{VX_MONACO_DRAW_NAMES_MAP};
  ASSERT_TRUE(world.ok);
  FrameSetting f;
  f.scale = 4000, f.centre = {43.7384, 7.4246}, f.detail = VX_DRAW_FULL;
  world.layer->SetTextsLink(nullptr);
  const std::vector<uint16_t> bare = world.Draw(f);
  MapWorld named{VX_MONACO_DRAW_NAMES_MAP};  // with the layer's own texts
  ASSERT_TRUE(named.ok);
  const std::vector<uint16_t> px = named.Draw(f);
  vxtest::SaveFrame(named.device.GetViewport(), vxtest::PicturePath("map_street_names"));
  const std::string note = vxtest::PicturePath("map_street_names");
  std::ofstream(note.substr(0, note.size() - 4) + ".txt") << "Data (c) OpenStreetMap contributors, ODbL 1.0\n";

  VxProjection* proj = named.view->GetProjection();
  const VxTextsDraw& texts = *named.layer->GetOwnTexts();
  ASSERT_TRUE(texts.IsDrawn());
  // The anchors, the streets' halfway points, on the frame's screen.
  std::vector<DBL_POINT> anchors;
  for (const VX_MAP_TEXT_RECORD& r : texts.Records()) {
    tagPOINT geo = r.geo, at{0, 0};
    proj->GeoToScreen3D(&geo, &at);
    anchors.push_back({double(at.x), double(at.y)});
  }
  VX_CELL_METRIC_INFO m{};
  ASSERT_TRUE(FirstCellMetric(VX_MONACO_DRAW_NAMES_MAP, &m));
  proj->SetUnitsScaling(m.originLon, m.originLat, m.stdLat, double(m.scale), double(m.unitsPerMetre));
  const std::vector<vxtest::MapName> names = vxtest::MapNames(VX_MONACO_DRAW_NAMES_MAP);

  int streets = 0;
  for (size_t k = 0; k < anchors.size(); ++k) {
    const VX_MAP_TEXT_RECORD& r = texts.Records()[k];
    const std::u16string text = texts.Text(r);
    const std::string shown(text.begin(), text.end());
    double nearest = 1e9;
    bool line = false;
    for (const vxtest::MapName& n : names) {
      if (!n.line || n.name != text) continue;
      line = true;
      for (size_t i = 0; i + 1 < n.units.size(); ++i) {
        tagPOINT a, c;
        proj->UnitsToScreenPoint(&n.units[i], &a);
        proj->UnitsToScreenPoint(&n.units[i + 1], &c);
        nearest = std::fmin(nearest, SegmentDistance(anchors[k], {double(a.x), double(a.y)}, {double(c.x), double(c.y)}));
      }
    }
    if (!line) continue;  // a place's name
    ++streets;
    EXPECT_LE(nearest, 2.0) << shown;
    // Painted: the text runs through its anchor's neighbourhood, a text's
    // height about it, which the frame without texts shows otherwise.
    const int h = r.params.bounds.bottom - r.params.bounds.top;
    size_t changed = 0;
    for (int y = int(anchors[k].y) - h; y <= int(anchors[k].y) + h; ++y)
      for (int x = int(anchors[k].x) - h; x <= int(anchors[k].x) + h; ++x)
        if (x >= 0 && y >= 0 && x < int(vxtest::kFrameWidth) && y < int(vxtest::kFrameHeight))
          changed += px[size_t(y) * vxtest::kFrameWidth + x] != bare[size_t(y) * vxtest::kFrameWidth + x];
    EXPECT_GT(changed, 0u) << shown;
  }
  EXPECT_GT(streets, 0);
}

}  // namespace
