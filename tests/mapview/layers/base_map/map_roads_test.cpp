// The roads of a Monaco frame against a reference built by the test: every
// road segment, read through the cell queries and projected by the test,
// shows its class's fill colour (the sample pack's, as style_classes.py
// lists it) at its midpoint, away from other roads; and where two roads of
// different cells meet end to end, the joint shows the fill colour as it
// does when both roads lie in one cell (the map written with one cell).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../layer_fixtures.h"
#include "../map_frame_fixture.h"
#include "graphics/frame_picture.h"
#include "mapdata/cells/classic_cell.h"
#include "mapdata/map_file/cells_collection.h"

namespace {

using vxtest::FrameSetting;
using vxtest::MapWorld;

struct Road {
  int cls;
  uint32_t cell;
  std::vector<tagPOINT> units;  // one path
};

struct MapRoads {
  std::vector<VX_CELL_METRIC_INFO> metrics;  // by cell
  std::vector<Road> roads;
};

int IntAttr(const std::vector<VX_ATTRIBUTE>& attrs, uint16_t code) {
  for (const VX_ATTRIBUTE& a : attrs)
    if (a.code == code && a.value.type == VX_ATTR_INT) return int(a.value.v.l);
  return -1;
}

// The road objects (code 1652 with a road class) of a map's classic cells.
MapRoads ReadRoads(const std::string& path) {
  MapRoads out;
  VxCellsCollection map;
  int form = -1;
  cFrame frame;
  const std::u16string wide(path.begin(), path.end());
  if (map.LoadMap(wide.c_str(), &form, &frame) != 1) return out;
  out.metrics.resize(map.GetCellsNumber());
  for (uint32_t c = 0; c < map.GetCellsNumber(); ++c) {
    const char* name = map.GetCellName(c);
    VX_CELL_RECORD* rec = nullptr;
    if (!name || !map.GetCollectCellRecord(c, &rec)) continue;
    CDataCell cell;
    if (cell.Load(rec->flags & 1, name, rec->offset, rec->length, map.GetDataReader(), 0) != 1) continue;
    VX_CELL_METRIC_INFO* info = nullptr;
    cell.GetCellMetricInfo(&info);
    out.metrics[c] = *info;
    cMemStruct attrs(sizeof(VX_ATTRIBUTE), 16);
    for (uint32_t o = 0; o < info->objects; ++o) {
      uint32_t paths = 0;
      tagPOINT centre;
      cFrame* box = nullptr;
      if (cell.GetObjMetricInfo(o, &paths, &centre, &box, nullptr) != VX_LOCATION_LINE) continue;
      uint16_t code = 0, count = 0;
      if (!cell.GetAttributes(o, &code, &count, &attrs) || code != 1652) continue;
      const auto* a = reinterpret_cast<const VX_ATTRIBUTE*>(attrs.getAll(nullptr));
      const int cls = IntAttr(std::vector<VX_ATTRIBUTE>(a, a + count), 17508);
      if (cls < 0) continue;
      for (uint32_t p = 0; p < paths; ++p) {
        Road road{cls, c, {}};
        uint32_t state = 0, edge, flags, n;
        cFrame f;
        tagPOINT* pts = nullptr;
        if (cell.StartEdgesEnumeration(o, p, &f, &state) != 1) continue;
        while (cell.GetNextEdge(o, p, &state, &edge, &flags, &f, &n, &pts) == 1) {
          const size_t skip = road.units.empty() ? 0 : 1;  // edges of a path share their joints
          road.units.insert(road.units.end(), pts + skip, pts + n);
        }
        if (road.units.size() >= 2) out.roads.push_back(std::move(road));
      }
    }
  }
  return out;
}

using Style = vxtest::RoadStyle;

using Polyline = std::vector<DBL_POINT>;

// Each road's path on the screen, through the cell's units.
std::vector<Polyline> Project(VxProjection* proj, const MapRoads& map) {
  std::vector<Polyline> out;
  for (const Road& r : map.roads) {
    const VX_CELL_METRIC_INFO& m = map.metrics[r.cell];
    proj->SetUnitsScaling(m.originLon, m.originLat, m.stdLat, double(m.scale), double(m.unitsPerMetre));
    Polyline line;
    for (const tagPOINT& u : r.units) {
      tagPOINT s;
      proj->UnitsToScreenPoint(&u, &s);
      line.push_back({double(s.x), double(s.y)});
    }
    out.push_back(line);
  }
  return out;
}

double SegmentDistance(const DBL_POINT& p, const DBL_POINT& a, const DBL_POINT& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0;
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Nearest distance from p to any segment of the roads but segment `skip`
// of road `self` and its neighbours.
double Clearance(const std::vector<Polyline>& lines, const DBL_POINT& p, size_t self, size_t skip) {
  double best = 1e18;
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t k = 0; k + 1 < lines[i].size(); ++k) {
      if (i == self && k + 1 >= skip && k <= skip + 1) continue;
      best = std::fmin(best, SegmentDistance(p, lines[i][k], lines[i][k + 1]));
    }
  return best;
}

constexpr double kUnit = 0.04;  // pixels per width unit: a residential street 4 px

class MonacoRoads : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(world.ok); }
  // A flat street frame with the unit filter set, roads wide enough that
  // every class shows its fill.
  std::vector<uint16_t> Draw(MapWorld& w, GEO_POINT centre = {43.7384, 7.4246}) {
    FrameSetting f;
    f.scale = 12000, f.centre = centre, f.detailCode = 2;
    VX_VIEW_SETTINGS* s = w.Prepare(f);
    s->roadPixelUnit = kUnit;
    w.device.FillSurface(s->backgroundColour);
    w.layer->Draw(&w.device, s, w.view->GetProjection(), nullptr);
    factor = s->roadWidthFactor;
    const VIEWPORT* vp = w.device.GetViewport();
    return std::vector<uint16_t>(vp->pixels, vp->pixels + size_t(vp->width) * vp->height);
  }
  uint16_t At(const std::vector<uint16_t>& px, double x, double y) const {
    return px[size_t(std::lround(y)) * world.device.GetViewport()->width + size_t(std::lround(x))];
  }
  static bool Inside(const DBL_POINT& p) {
    return p.x > 12 && p.y > 12 && p.x < vxtest::kFrameWidth - 12 && p.y < vxtest::kFrameHeight - 12;
  }

  MapWorld world{VX_MONACO_DRAW_MAP};
  std::map<int, Style> styles = vxtest::RoadStyles(VX_STYLE_CLASSES);
  double factor = 1;
};

TEST_F(MonacoRoads, EverySegmentShowsItsClassColourAtItsMidpoint) {
  const std::vector<uint16_t> px = Draw(world);
  vxtest::SaveFrame(world.device.GetViewport(), vxtest::PicturePath("map_roads_monaco_street"));
  const MapRoads map = ReadRoads(VX_MONACO_DRAW_MAP);
  const std::vector<Polyline> lines = Project(world.view->GetProjection(), map);
  size_t checked = 0, wrong = 0;
  std::string first;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto style = styles.find(map.roads[i].cls);
    ASSERT_NE(style, styles.end()) << map.roads[i].cls;
    const double w = style->second.width * kUnit * factor;
    if (w < 4) continue;
    for (size_t k = 0; k + 1 < lines[i].size(); ++k) {
      const DBL_POINT a = lines[i][k], b = lines[i][k + 1], m{(a.x + b.x) / 2, (a.y + b.y) / 2};
      if (!Inside(m) || std::hypot(b.x - a.x, b.y - a.y) < 2 * w) continue;
      if (Clearance(lines, m, i, k) < w + 3) continue;
      ++checked;
      if (At(px, m.x, m.y) != vxtest::Pixel555(style->second.fore)) {
        if (!wrong++)
          first = "class " + std::to_string(map.roads[i].cls) + " at " + std::to_string(m.x) + "," +
                  std::to_string(m.y);
      }
    }
  }
  EXPECT_GT(checked, 20u);
  EXPECT_EQ(wrong, 0u) << "of " << checked << ", first " << first;
}

// Road ends of different cells that meet at one point, two ends only.
struct Joint {
  size_t a, b;  // roads
  bool aEnd, bEnd;  // at the road's last point (else its first)
};

std::vector<Joint> CrossCellJoints(const MapRoads& map) {
  std::map<std::pair<vxlong, vxlong>, std::vector<std::pair<size_t, bool>>> ends;
  for (size_t i = 0; i < map.roads.size(); ++i) {
    const auto& u = map.roads[i].units;
    ends[{u.front().x, u.front().y}].push_back({i, false});
    ends[{u.back().x, u.back().y}].push_back({i, true});
  }
  std::vector<Joint> out;
  for (const auto& e : ends) {
    if (e.second.size() != 2) continue;
    const auto [a, aEnd] = e.second[0];
    const auto [b, bEnd] = e.second[1];
    if (map.roads[a].cell != map.roads[b].cell && map.roads[a].cls == map.roads[b].cls) out.push_back({a, b, aEnd, bEnd});
  }
  return out;
}

TEST_F(MonacoRoads, RoadsOfTwoCellsJoinAsInOneCell) {
  MapWorld one(VX_MONACO_DRAW_ONE_CELL_MAP);
  ASSERT_TRUE(one.ok);
  const MapRoads map = ReadRoads(VX_MONACO_DRAW_MAP);
  const std::vector<Joint> joints = CrossCellJoints(map);
  ASSERT_FALSE(joints.empty());
  // The frame is centred on the joint of the widest class nearest the map's centre.
  Draw(world);
  std::vector<Polyline> lines = Project(world.view->GetProjection(), map);
  const Joint* best = nullptr;
  double bestKey = 1e18;
  for (const Joint& j : joints) {
    const DBL_POINT p = j.aEnd ? lines[j.a].back() : lines[j.a].front();
    const double key = std::hypot(p.x - 400, p.y - 240) - 1000.0 * styles[map.roads[j.a].cls].width;
    if (key < bestKey) bestKey = key, best = &j;
  }
  const DBL_POINT at = best->aEnd ? lines[best->a].back() : lines[best->a].front();
  GEO_POINT centre;
  ASSERT_TRUE(world.view->GetProjection()->ScreenToGeo(&at, &centre.lon, &centre.lat));
  const std::vector<uint16_t> split = Draw(world, centre), whole = Draw(one, centre);
  vxtest::SaveFrame(world.device.GetViewport(), vxtest::PicturePath("map_roads_monaco_joint"));
  lines = Project(world.view->GetProjection(), map);
  size_t checked = 0, differ = 0, unfilled = 0;
  for (const Joint& j : joints) {
    const Polyline& a = lines[j.a];
    const DBL_POINT p = j.aEnd ? a.back() : a.front();
    const double w = styles[map.roads[j.a].cls].width * kUnit * factor;
    if (!Inside(p) || w < 4) continue;
    // Away from roads of other classes (whose fill may come before or after).
    bool clear = true;
    for (size_t i = 0; i < lines.size() && clear; ++i) {
      const int cls = map.roads[i].cls;
      if (cls == map.roads[j.a].cls) continue;
      const double reach = (w + styles[cls].width * kUnit * factor) / 2 + 4;
      for (size_t k = 0; k + 1 < lines[i].size() && clear; ++k)
        clear = SegmentDistance(p, lines[i][k], lines[i][k + 1]) >= reach;
    }
    if (!clear) continue;
    ++checked;
    unfilled += At(split, p.x, p.y) != vxtest::Pixel555(styles[map.roads[j.a].cls].fore);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) differ += At(split, p.x + dx, p.y + dy) != At(whole, p.x + dx, p.y + dy);
  }
  EXPECT_GT(checked, 3u);
  EXPECT_EQ(differ, 0u) << "pixels round " << checked << " joints";
  EXPECT_EQ(unfilled, 0u) << "of " << checked << " joints without their fill";
}

}  // namespace
