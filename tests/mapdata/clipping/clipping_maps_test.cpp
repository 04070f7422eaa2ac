// Real maps cut over a grid of frames tiling each of them: the lines and
// areas of every object, clipped and composed tile by tile, add up to the
// lengths and areas of the unclipped objects (within the rounding of each
// crossing). The maps come from our writer: West Oakland (classic and block
// cells) and Monaco (Data (c) OpenStreetMap contributors, ODbL 1.0).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/data_reader.h"
#include "mapdata/cells/written_map.h"
#include "mapdata/clipping/cell_clipper.h"
#include "mapdata/clipping/clip_fixture.h"
#include "mapdata/clipping/obj_assembler.h"
#include "mapdata/resources/loaded_cells.h"
#include "projection/map_projection.h"

namespace {

const int kGrid = 4;
const double kUnitsPerDegree = 4294967296.0 / 360;

struct Edge {
  uint32_t index, flags;
  cFrame frame;
  std::vector<tagPOINT> units;
  std::vector<tagPOINT> screen;  // eighths of a pixel
};

struct Object {
  bool area;
  std::vector<std::vector<Edge>> paths;
  double whole = 0;     // unclipped length or signed area, eighths
  double clipped = 0;   // the sum over the tiles
  double tolerance = 1;
  bool full = false;    // some tile's record reached a limit
};

struct Cell {
  VX_CELL_METRIC_INFO info;
  std::vector<Object> objects;
};

double Length(const std::vector<tagPOINT>& p) {
  double s = 0;
  for (size_t i = 0; i + 1 < p.size(); ++i) s += std::hypot(double(p[i + 1].x) - p[i].x, double(p[i + 1].y) - p[i].y);
  return s;
}

double SignedArea(const std::vector<tagPOINT>& r) {
  double s = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    const tagPOINT& a = r[i];
    const tagPOINT& b = r[(i + 1) % r.size()];
    s += double(a.x) * b.y - double(b.x) * a.y;
  }
  return s / 2;
}

// Every line and area object of the map with its edges, read through
// VxDataCell.
bool ReadMap(const std::string& name, std::vector<Cell>* cells, cFrame* geo) {
  OpenMap m;
  int form = -1;
  if (m.map.LoadMap(wide(mapPath(name + ".vxmap")).c_str(), &form, geo) != 1) return false;
  for (uint32_t c = 0; c < m.map.GetCellsNumber(); ++c) {
    VX_CELL_RECORD* rec = nullptr;
    if (!m.map.GetCollectCellRecord(c, &rec)) return false;
    std::unique_ptr<VxDataCell> cell(VxNewDataCell(&m.map));
    if (!cell || cell->Load(rec->flags & 1, m.map.GetCellName(c), rec->offset, rec->length, m.map.GetDataReader(),
                            0) != 1)
      continue;  // not a data cell
    VX_CELL_METRIC_INFO* info = nullptr;
    cell->GetCellMetricInfo(&info);
    Cell out{*info, {}};
    for (uint32_t o = 1; o < info->objects; ++o) {
      if (!cell->IsObjectValid(o)) continue;
      uint32_t paths = 0;
      tagPOINT at;
      cFrame* frame = nullptr;
      int has3d = 0;
      const VX_OBJECT_LOCATION loc = cell->GetObjMetricInfo(o, &paths, &at, &frame, &has3d);
      if (loc != VX_LOCATION_LINE && loc != VX_LOCATION_AREA) continue;
      Object obj{loc == VX_LOCATION_AREA, {}};
      for (uint32_t p = 0; p < (obj.area ? paths : std::min(paths, 1u)); ++p) {
        uint32_t state = 0, edge = 0, flags = 0, count = 0;
        cFrame pf, ef;
        tagPOINT* pts = nullptr;
        if (!cell->StartEdgesEnumeration(o, p, &pf, &state)) break;
        obj.paths.emplace_back();
        while (cell->GetNextEdge(o, p, &state, &edge, &flags, &ef, &count, &pts))
          obj.paths.back().push_back({edge, flags, ef, std::vector<tagPOINT>(pts, pts + count), {}});
      }
      out.objects.push_back(std::move(obj));
    }
    cells->push_back(std::move(out));
  }
  return !cells->empty();
}

void SetCell(VxProjection& proj, const VX_CELL_METRIC_INFO& i) {
  proj.SetMapProjection(i.originLon, i.originLat, i.stdLat, double(i.scale), double(i.unitsPerMetre));
}

// Grid lines strictly between the ends of a-b on one axis.
int Crossed(int64_t a, int64_t b, int64_t first, int64_t step) {
  if (a > b) std::swap(a, b);
  int n = 0;
  for (int k = 1; k < kGrid; ++k) n += a < first + k * step && first + k * step < b;
  return n;
}

class ClippingMaps : public ::testing::TestWithParam<const char*> {};

TEST_P(ClippingMaps, TilesAddUpToTheWholeMap) {
  std::vector<Cell> cells;
  cFrame geo;
  ASSERT_TRUE(ReadMap(GetParam(), &cells, &geo));
  // A camera over the map's centre, turned by 17 degrees, the map about 3000
  // pixels across.
  VxProjection proj(false);
  const GEO_POINT a = {geo.y1 / kUnitsPerDegree, geo.x1 / kUnitsPerDegree};
  const GEO_POINT b = {geo.y2 / kUnitsPerDegree, geo.x2 / kUnitsPerDegree};
  const GEO_POINT centre = {(a.lat + b.lat) / 2, (a.lon + b.lon) / 2};
  unsigned scale = proj.ComputeScaleByFrame(a, b, cFrame(0, 0, 3000, 3000));
  const double rotation = 17, pitch = 0;
  proj.SetProjCamera(&scale, &centre, &rotation, &pitch);
  const tagPOINT pivot = {2000, 2000};
  proj.SetScreenGeo(&pivot);

  // The screen extent of every point, then the tiles over it (pixels).
  int64_t x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;
  for (Cell& c : cells) {
    SetCell(proj, c.info);
    for (Object& o : c.objects)
      for (auto& path : o.paths)
        for (Edge& e : path) {
          e.screen.resize(e.units.size());
          proj.UnitsToScreenAccPoints(unsigned(e.units.size()), e.units.data(), e.screen.data());
          for (const tagPOINT& p : e.screen) {
            x1 = std::min<int64_t>(x1, p.x), y1 = std::min<int64_t>(y1, p.y);
            x2 = std::max<int64_t>(x2, p.x), y2 = std::max<int64_t>(y2, p.y);
          }
        }
  }
  ASSERT_LT(x1, x2);
  const int64_t px1 = x1 / 8 - 2, py1 = y1 / 8 - 2;
  const int64_t stepX = ((x2 / 8 + 2) - px1) / kGrid + 1, stepY = ((y2 / 8 + 2) - py1) / kGrid + 1;

  // The whole measures, and the rounding each crossing of a tile line allows.
  for (Cell& c : cells)
    for (Object& o : c.objects) {
      for (const auto& path : o.paths) {
        std::vector<tagPOINT> ring;
        for (const Edge& e : path) {
          if (!o.area) o.whole += Length(e.screen);
          for (size_t i = 0; i + 1 < e.screen.size(); ++i) {
            const tagPOINT& p = e.screen[i];
            const tagPOINT& q = e.screen[i + 1];
            const int n = Crossed(p.x, q.x, 8 * px1, 8 * stepX) + Crossed(p.y, q.y, 8 * py1, 8 * stepY);
            o.tolerance += o.area ? n * 0.5 * std::hypot(double(q.x) - p.x, double(q.y) - p.y) : 2.0 * n;
          }
          if (o.area) {
            std::vector<tagPOINT> pts = e.screen;
            if (e.flags & VX_EDGE_REVERSED) std::reverse(pts.begin(), pts.end());
            ring.insert(ring.end(), pts.begin(), pts.end());
          }
        }
        if (o.area) o.whole += SignedArea(ring);
      }
    }

  CCellClipper clipper;
  cMemStruct out(1, 4096);
  for (Cell& c : cells) {
    SetCell(proj, c.info);
    for (int tx = 0; tx < kGrid; ++tx)
      for (int ty = 0; ty < kGrid; ++ty) {
        const cFrame tile(int32_t(px1 + tx * stepX), int32_t(py1 + ty * stepY), int32_t(px1 + (tx + 1) * stepX),
                          int32_t(py1 + (ty + 1) * stepY));
        ASSERT_EQ(clipper.InitByCell(&proj, &tile, &tile, c.info.edges, c.info.minHeight, c.info.maxHeight), 1);
        clipper.InitByFrame();
        clipper.SetFilteringGap(0);
        for (Object& o : c.objects) {
          clipper.InitByObject();
          for (const auto& path : o.paths)
            for (const Edge& e : path)
              ASSERT_EQ(clipper.ClipEdge(e.index, uint16_t(e.flags), &e.frame, uint32_t(e.units.size()),
                                         e.units.data()),
                        1);
          out.truncate(0);
          VxObjAssembler as(&out);
          uint32_t pos = 0;
          const int bytes = o.area ? as.ComposeArea(&clipper, 0, &pos) : as.ComposeLine(&clipper, 0, &pos);
          ASSERT_GE(bytes, 0);
          if (bytes == 0) continue;
          unsigned n = 0;
          const unsigned char* all = out.getAll(&n);
          const std::vector<unsigned char> rec(all + 4, all + n);
          if (o.area) {
            const cliptest::AreaRecord r = cliptest::ReadArea(rec);
            o.full = o.full || r.rings.size() == VX_MAX_RECORD_RINGS || r.partCounts.size() + 5 > VX_MAX_RECORD_PARTS;
            o.clipped += cliptest::RecordArea(r);
          } else {
            const cliptest::LineRecord r = cliptest::ReadLines(rec);
            o.full = o.full || r.counts.size() == VX_MAX_RECORD_LINES;
            for (size_t i = 0; i < r.counts.size(); ++i) {
              std::vector<tagPOINT> line;
              for (const cliptest::P3& p : r.Line(i)) line.push_back({p.x, p.y});
              o.clipped += Length(line);
            }
          }
        }
      }
  }

  size_t lines = 0, areas = 0, full = 0, wrong = 0;
  double wholeLength = 0, wholeArea = 0;
  for (const Cell& c : cells)
    for (const Object& o : c.objects) {
      if (o.full) {
        ++full;
        continue;
      }
      (o.area ? areas : lines)++;
      (o.area ? wholeArea : wholeLength) += std::fabs(o.whole);
      if (std::fabs(o.clipped - o.whole) > o.tolerance && wrong++ < 5)
        ADD_FAILURE() << (o.area ? "area " : "line ") << o.whole << " clipped to " << o.clipped << " (tolerance "
                      << o.tolerance << ")";
    }
  EXPECT_EQ(wrong, 0u);
  EXPECT_GT(lines, 20u);
  EXPECT_GT(areas, 20u);
  EXPECT_LE(full * 100, lines + areas);
  RecordProperty("lines", int(lines));
  RecordProperty("areas", int(areas));
  std::printf("%s: %zu lines (%.0f eighths), %zu areas (%.3g square eighths), %zu at a record limit\n", GetParam(),
              lines, wholeLength, areas, wholeArea, full);
}

INSTANTIATE_TEST_SUITE_P(Maps, ClippingMaps, ::testing::Values("west_oakland", "west_oakland_block", "monaco"));

}  // namespace
