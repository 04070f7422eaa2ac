// Real maps cut over a grid of frames tiling each of them: the lines and
// areas of every object, clipped and composed tile by tile, add up to the
// lengths and areas of the unclipped objects (within the rounding of each
// crossing); and the edges as the cells store them give the records their
// decoded points give. The maps come from our writer: West Oakland and
// Monaco, classic and block cells (Data (c) OpenStreetMap contributors, ODbL
// 1.0).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/cells/point_code.h"
#include "mapdata/cells/written_map.h"
#include "mapdata/clipping/cell_clipper.h"
#include "mapdata/clipping/clip_fixture.h"
#include "mapdata/clipping/obj_assembler.h"
#include "mapdata/clipping/map_objects.h"
#include "projection/map_projection.h"

namespace {

const int kGrid = 4;

// What the tiles must add up to for one object.
struct Measure {
  double whole = 0;     // unclipped length or signed area, eighths
  double clipped = 0;   // the sum over the tiles
  double tolerance = 1;
  bool full = false;    // some tile's record reached a limit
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

// Grid lines strictly between the ends of a-b on one axis.
int Crossed(int64_t a, int64_t b, int64_t first, int64_t step) {
  if (a > b) std::swap(a, b);
  int n = 0;
  for (int k = 1; k < kGrid; ++k) n += a < first + k * step && first + k * step < b;
  return n;
}

// Both ends on the same grid line.
bool OnLine(int64_t a, int64_t b, int64_t first, int64_t step) {
  return a == b && (a - first) % step == 0;
}

class ClippingMaps : public ::testing::TestWithParam<const char*> {};

TEST_P(ClippingMaps, TilesAddUpToTheWholeMap) {
  std::vector<cliptest::MapCell> cells;
  cFrame geo;
  ASSERT_TRUE(cliptest::ReadMapObjects(wide(mapPath(std::string(GetParam()) + ".vxmap")), &cells, &geo));
  VxProjection proj(false);
  cliptest::MapCamera(proj, geo, 3000);
  const cFrame box = cliptest::ConvertToScreen(proj, &cells);
  const int64_t x1 = box.x1, y1 = box.y1, x2 = box.x2, y2 = box.y2;
  ASSERT_LT(x1, x2);
  const int64_t px1 = x1 / 8 - 2, py1 = y1 / 8 - 2;
  const int64_t stepX = ((x2 / 8 + 2) - px1) / kGrid + 1, stepY = ((y2 / 8 + 2) - py1) / kGrid + 1;

  // The whole measures, and the rounding each crossing of a tile line allows.
  std::vector<std::vector<Measure>> measures;
  for (const cliptest::MapCell& c : cells) {
    measures.emplace_back(c.objects.size());
    for (size_t k = 0; k < c.objects.size(); ++k) {
      const cliptest::MapObject& o = c.objects[k];
      Measure& m = measures.back()[k];
      for (const auto& path : o.paths) {
        std::vector<tagPOINT> ring;
        for (const cliptest::MapEdge& e : path) {
          if (!o.area) m.whole += Length(e.screen);
          for (size_t i = 0; i + 1 < e.screen.size(); ++i) {
            const tagPOINT& p = e.screen[i];
            const tagPOINT& q = e.screen[i + 1];
            const int n = Crossed(p.x, q.x, 8 * px1, 8 * stepX) + Crossed(p.y, q.y, 8 * py1, 8 * stepY);
            const double len = std::hypot(double(q.x) - p.x, double(q.y) - p.y);
            m.tolerance += o.area ? n * 0.5 * len : 2.0 * n;
            // A piece lying on a tile line belongs to the tiles on both sides.
            if (!o.area && (OnLine(p.x, q.x, 8 * px1, 8 * stepX) || OnLine(p.y, q.y, 8 * py1, 8 * stepY))) m.tolerance += len;
          }
          if (o.area) {
            std::vector<tagPOINT> pts = e.screen;
            if (e.flags & VX_EDGE_REVERSED) std::reverse(pts.begin(), pts.end());
            ring.insert(ring.end(), pts.begin(), pts.end());
          }
        }
        if (o.area) m.whole += SignedArea(ring);
      }
    }
  }

  CCellClipper clipper;
  cMemStruct out(1, 4096);
  for (size_t ci = 0; ci < cells.size(); ++ci) {
    const cliptest::MapCell& c = cells[ci];
    cliptest::SetCellProjection(proj, c.info);
    for (int tx = 0; tx < kGrid; ++tx)
      for (int ty = 0; ty < kGrid; ++ty) {
        const cFrame tile(int32_t(px1 + tx * stepX), int32_t(py1 + ty * stepY), int32_t(px1 + (tx + 1) * stepX),
                          int32_t(py1 + (ty + 1) * stepY));
        ASSERT_EQ(clipper.InitByCell(&proj, &tile, &tile, c.info.edges, c.info.minHeight, c.info.maxHeight), 1);
        clipper.InitByFrame();
        clipper.SetFilteringGap(0);
        for (size_t k = 0; k < c.objects.size(); ++k) {
          const cliptest::MapObject& o = c.objects[k];
          Measure& m = measures[ci][k];
          clipper.InitByObject();
          for (const auto& path : o.paths)
            for (const cliptest::MapEdge& e : path)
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
            m.full = m.full || r.rings.size() == VX_MAX_RECORD_RINGS || r.partCounts.size() + 5 > VX_MAX_RECORD_PARTS;
            m.clipped += cliptest::RecordArea(r);
          } else {
            const cliptest::LineRecord r = cliptest::ReadLines(rec);
            m.full = m.full || r.counts.size() == VX_MAX_RECORD_LINES;
            for (size_t i = 0; i < r.counts.size(); ++i) {
              std::vector<tagPOINT> line;
              for (const cliptest::P3& p : r.Line(i)) line.push_back({p.x, p.y});
              m.clipped += Length(line);
            }
          }
        }
      }
  }

  size_t lines = 0, areas = 0, full = 0, wrong = 0;
  double wholeLength = 0, wholeArea = 0;
  for (size_t ci = 0; ci < cells.size(); ++ci)
    for (size_t k = 0; k < cells[ci].objects.size(); ++k) {
      const bool area = cells[ci].objects[k].area;
      const Measure& o = measures[ci][k];
      if (o.full) {
        ++full;
        continue;
      }
      (area ? areas : lines)++;
      (area ? wholeArea : wholeLength) += std::fabs(o.whole);
      if (std::fabs(o.clipped - o.whole) > o.tolerance && wrong++ < 5)
        ADD_FAILURE() << (area ? "area " : "line ") << o.whole << " clipped to " << o.clipped << " (tolerance "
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

// One object clipped both ways into two clippers set up alike: from its
// decoded edges (GetNextEdge, ClipEdge or ClipEdge3d) and from its stored
// edges (GetNextStoredEdge, ClipStoredEdge or ClipStoredEdge3d). The cell
// must hand out the same edges with the same flags, and say of a stored
// edge that it is its path's last exactly when no edge follows; false at
// the first failure of either.
bool ClipBothWays(VxDataCell& cell, uint32_t o, uint32_t paths, bool tilted, CCellClipper& decoded,
                  CCellClipper& stored) {
  for (uint32_t p = 0; p < paths; ++p) {
    uint32_t sa = 0, sb = 0;
    cFrame pf;
    if (!cell.StartEdgesEnumeration(o, p, &pf, &sa) || !cell.StartEdgesEnumeration(o, p, &pf, &sb)) break;
    bool lastSaid = false;
    for (uint32_t k = 0;; ++k) {
      uint32_t ea = 0, fa = 0, eb = 0, fb = 0, count = 0;
      cFrame ef;
      tagPOINT* pts = nullptr;
      VxStoredEdge e;
      const bool a = cell.GetNextEdge(o, p, &sa, &ea, &fa, &ef, &count, &pts) != 0;
      const bool b = cell.GetNextStoredEdge(o, p, &sb, &eb, &fb, &e) != 0;
      EXPECT_EQ(a, b) << "object " << o;
      if (k > 0) { EXPECT_EQ(lastSaid, !b) << "object " << o << " path " << p << " edge " << k; }
      lastSaid = e.last;
      if (!a || !b) break;
      EXPECT_EQ(ea, eb);
      EXPECT_EQ(fa, fb);
      EXPECT_EQ(count, e.count);
      const int ra = tilted ? decoded.ClipEdge3d(ea, uint16_t(fa), &ef, count, pts)
                            : decoded.ClipEdge(ea, uint16_t(fa), &ef, count, pts);
      const int rb = tilted ? stored.ClipStoredEdge3d(eb, uint16_t(fb), e) : stored.ClipStoredEdge(eb, uint16_t(fb), e);
      if (ra != 1 || rb != 1) return false;
    }
  }
  return true;
}

std::vector<unsigned char> Compose(CCellClipper& clipper, bool area, cMemStruct& out) {
  out.truncate(0);
  VxObjAssembler as(&out);
  uint32_t pos = 0;
  const int bytes = area ? as.ComposeArea(&clipper, 0, &pos) : as.ComposeLine(&clipper, 0, &pos);
  EXPECT_GE(bytes, 0);
  unsigned n = 0;
  const unsigned char* all = out.getAll(&n);
  return std::vector<unsigned char>(all, all + n);
}

// Over the tiles of a turned camera (so stored frames and point frames map
// to wider screen frames than the points), flat with a gap of 8 and with
// tilted band gaps, every line and area object.
TEST_P(ClippingMaps, StoredEdgesGiveTheRecordsOfTheirDecodedPoints) {
  VxProjection proj(false);
  cFrame geo;
  bool camera = false;
  size_t objects = 0, differ = 0;
  tagSIZE gaps[8];
  for (int k = 0; k < 8; ++k) gaps[k] = {8 * k + 1, 4 * k + 2};
  CCellClipper decoded, stored;
  cMemStruct outA(1, 4096), outB(1, 4096);
  const bool opened = cliptest::ForEachMapCell(
      wide(mapPath(std::string(GetParam()) + ".vxmap")), &geo, [&](VxDataCell& cell, const VX_CELL_METRIC_INFO& info) {
        if (!camera) cliptest::MapCamera(proj, geo, 3000);
        camera = true;
        cliptest::SetCellProjection(proj, info);
        for (int tilted = 0; tilted < 2; ++tilted)
          for (int t = 0; t < kGrid * kGrid; ++t) {
            const int32_t w = 3000 / kGrid;
            const cFrame tile((t % kGrid) * w, (t / kGrid) * w, (t % kGrid + 1) * w, (t / kGrid + 1) * w);
            for (CCellClipper* c : {&decoded, &stored}) {
              ASSERT_EQ(c->InitByCell(&proj, &tile, &tile, info.edges, info.minHeight, info.maxHeight), 1);
              c->InitByFrame();
              c->SetFilteringGap(8);
              c->SetFilteringGaps(gaps);
            }
            for (uint32_t o = 1; o < info.objects; ++o) {
              uint32_t paths = 0;
              bool area = false;
              if (!cliptest::ShapeOf(cell, o, &area, &paths)) continue;
              decoded.InitByObject();
              stored.InitByObject();
              ASSERT_TRUE(ClipBothWays(cell, o, paths, tilted, decoded, stored));
              ++objects;
              if (Compose(decoded, area, outA) != Compose(stored, area, outB) && differ++ < 5)
                ADD_FAILURE() << "object " << o << (tilted ? " tilted" : " flat") << ", tile " << t;
            }
          }
      });
  ASSERT_TRUE(opened);
  EXPECT_EQ(differ, 0u);
  EXPECT_GT(objects, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Maps, ClippingMaps,
                         ::testing::Values("west_oakland", "west_oakland_block", "monaco", "monaco_block"));

}  // namespace
