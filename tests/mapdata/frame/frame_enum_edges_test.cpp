// The frame enumeration's object rules at their edges, on small maps of our
// writer (classic and block cells): a point exactly on the units frame's edge
// is not delivered; a line of type code 0xFFFF never is; a line of 3 x 1
// units passes a least size of 2 x 2 flat but is compared by area tilted; a
// cell with heights draws 100 pixels below the clip frame on the software
// path and as far as a 50 m tall object reaches on the OpenGL path; once the
// frame's cells have heights, segments split at their height levels; an
// edge whose point codes end early ends its object's path there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "mapdata/cells/data_cell.h"
#include "mapdata/frame/fake_cell.h"
#include "mapdata/frame/frame_maps_fixture.h"

namespace {

using vxtest::Key;
using vxtest::Walk;

const char* const kVillage = "planet_10.068_48.135.osm.bz2";

class FrameEnumEdges : public vxtest::FrameMapsTest {
 protected:
  // Runs f on the open map's cell (map 0), held for the call.
  template <class F>
  void WithCell(uint32_t cell, F f) {
    cFrame64 all(catalog->GetRecord(0)->frame);
    VxDataCell* c = catalog->GetDataCell(&all, 0, cell);
    ASSERT_NE(c, nullptr);
    f(*c);
    catalog->ReleaseDataCell(c);
  }
  void UseCellUnits(const VX_CELL_METRIC_INFO& m) {
    proj.SetUnitsScaling(m.originLon, m.originLat, m.stdLat, double(m.scale), double(m.unitsPerMetre));
  }
};

// Each side of a frame round a point object is moved across the point pixel
// by pixel on a camera so close that a pixel is less than a cell unit, so
// some positions put the side of the units frame (the clip frame in cell
// units) exactly on the key point: the point comes only while it lies
// strictly inside.
TEST_P(FrameEnumEdges, APointOnTheUnitsFramesEdgeIsNotDelivered) {
  Open(GetParam(), "--draw-codes");  // the map layer's cells keep their points
  Key point{};
  bool found = false;
  EnumerateFrame(cFrame(-100, -100, 2100, 2100), 0xFFFFFFFF, 0, 0, [&](VxFrameEnum& e) {
    if (found || e.GetKind() != 1) return;
    uint32_t map = 0, cell = 0;
    int last = 0;
    e.GetCurrObjBelong(&map, &cell, &last);
    point = Key{cell, e.GetObjIndex(), 1};
    found = true;
  });
  ASSERT_TRUE(found) << "the map has no point object";
  tagPOINT key{};
  VX_CELL_METRIC_INFO head{};
  WithCell(std::get<0>(point), [&](VxDataCell& c) {
    uint32_t paths = 0;
    cFrame* frame = nullptr;
    int has3d = 0;
    ASSERT_EQ(c.GetObjMetricInfo(std::get<1>(point), &paths, &key, &frame, &has3d), VX_LOCATION_POINT);
    VX_CELL_METRIC_INFO* m = nullptr;
    c.GetCellMetricInfo(&m);
    ASSERT_NE(m, nullptr);
    head = *m;
  });
  // The camera: unturned, over the point, a few hundred pixels a metre.
  UseCellUnits(head);
  tagPOINT plane{};
  ASSERT_EQ(proj.UnitsToScreenPoint(&key, &plane), 1);
  double lon = 0, lat = 0;
  ASSERT_EQ(proj.ScreenToGeo(&plane, &lon, &lat), 1);
  vxtest::FlatCamera(proj, 2, GEO_POINT{lat, lon}, tagPOINT{1000, 1000});
  UseCellUnits(head);
  ASSERT_EQ(proj.UnitsToScreenPoint(&key, &plane), 1);
  const cFrame base(plane.x - 40, plane.y - 40, plane.x + 40, plane.y + 40);
  cFrame u;
  ASSERT_EQ(proj.ScreenToUnits(&base, &u), 1);
  ASSERT_LT(u.x2 - u.x1, base.x2 - base.x1) << "a pixel is a unit or more";

  int onEdge[4] = {}, inside = 0;
  for (int side = 0; side < 4; ++side)
    for (vxlong d = -5; d <= 5; ++d) {
      cFrame f = base;
      vxlong* moved[4] = {&f.x1, &f.y1, &f.x2, &f.y2};
      *moved[side] = (side % 2 ? plane.y : plane.x) + d;
      UseCellUnits(head);
      ASSERT_EQ(proj.ScreenToUnits(&f, &u), 1);
      const bool strictly = key.x > u.x1 && key.x < u.x2 && key.y > u.y1 && key.y < u.y2;
      const bool within = key.x >= u.x1 && key.x <= u.x2 && key.y >= u.y1 && key.y <= u.y2;
      onEdge[side] += within && !strictly;
      inside += strictly;
      const Walk w = EnumerateFrame(f);
      EXPECT_EQ(w.objects.count(point), strictly ? 1u : 0u)
          << "side " << side << " at " << d << ": key (" << key.x << ", " << key.y << "), units frame (" << u.x1
          << ", " << u.y1 << ", " << u.x2 << ", " << u.y2 << ")";
    }
  for (int side = 0; side < 4; ++side) EXPECT_GT(onEdge[side], 0) << "no position on side " << side;
  EXPECT_GT(inside, 8);
}

// The map's first line recoded 0xFFFF: it never comes, flat or tilted, while
// everything else comes as in the same map without the recoding.
TEST_P(FrameEnumEdges, ALineOfTypeFfffIsNeverDelivered) {
  const cFrame whole(-100, -100, 2100, 2100);
  Open(GetParam(), "", kVillage);
  const Walk plain = EnumerateFrame(whole);
  Open(GetParam(), "--hidden-line 0", kVillage);
  size_t lines = 0, hiddenCodes = 0;
  auto codes = [&](VxFrameEnum& e) {
    uint16_t code = 0, count = 0;
    if (e.GetKind() != 2) return;
    ++lines;
    ASSERT_EQ(e.GetCurrObjInfo(&code, &count, nullptr), 1);
    hiddenCodes += code == 0xFFFF;
  };
  const Walk hidden = EnumerateFrame(whole, 0xFFFFFFFF, 0, 0, codes);
  EnumerateFrame(cFrame(300, 300, 1700, 1700), 0xFFFFFFFF, 0, 50, codes);
  EXPECT_GT(lines, 10u);
  EXPECT_EQ(hiddenCodes, 0u);
  std::vector<Key> missing, extra;
  std::set_difference(plain.objects.begin(), plain.objects.end(), hidden.objects.begin(), hidden.objects.end(),
                      std::back_inserter(missing));
  std::set_difference(hidden.objects.begin(), hidden.objects.end(), plain.objects.begin(), plain.objects.end(),
                      std::back_inserter(extra));
  EXPECT_TRUE(extra.empty());
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(std::get<2>(missing[0]), 2u);
  WithCell(std::get<0>(missing[0]), [&](VxDataCell& c) {
    uint16_t code = 0, count = 0;
    ASSERT_EQ(c.GetAttributes(std::get<1>(missing[0]), &code, &count, nullptr), 1);
    EXPECT_EQ(code, 0xFFFF) << "the missing line is the recoded one";
  });
}

// A frame whose bottom crosses the village: with heights in its cell the
// draw frame reaches 100 pixels lower, and the records reach into that band
// (the clipper cuts at the draw frame); without, both stop at the clip frame.
TEST_P(FrameEnumEdges, ACellWithHeightsExtendsTheDrawFrameDownward) {
  struct Case {
    const char* options;
    vxlong below;
  };
  const cFrame clip(300, 300, 1700, 1100);
  for (const Case& c : {Case{"", 0}, Case{"--edge-heights 10", 100}}) {
    Open(GetParam(), c.options, kVillage);
    size_t objects = 0, wrongFrames = 0, intoBand = 0, pastBand = 0;
    const Walk w = EnumerateFrame(clip, 0xFFFFFFFF, 0, 0, [&](VxFrameEnum& e) {
      ++objects;
      const cFrame& d = e.GetCellDrawFrame();
      wrongFrames += !(d.x1 == clip.x1 && d.y1 == clip.y1 && d.x2 == clip.x2 && d.y2 == clip.y2 + c.below);
      vxulong n = 0, parts = 0, *counts = nullptr;
      tagPOINT* pts = nullptr;
      const int ok = e.GetKind() == 2   ? e.GetPolyPolyline2D(&n, &parts, &pts, &counts, true, nullptr)
                     : e.GetKind() == 3 ? e.GetPolyPolygone2D(&n, &parts, &pts, &counts, true)
                                        : 0;
      for (vxulong i = 0; ok && i < n; ++i) {
        intoBand += pts[i].y > clip.y2 + 1;
        pastBand += pts[i].y > clip.y2 + 100 + 1;
      }
    });
    EXPECT_GT(objects, 10u) << c.options;
    EXPECT_EQ(wrongFrames, 0u) << c.options;
    EXPECT_EQ(intoBand > 0, c.below > 0) << c.options;
    EXPECT_EQ(pastBand, 0u) << c.options;
    EXPECT_EQ(w.duplicates, 0u);
  }
}

// Lines of a few cell units at one place against a least size of (2, 2)
// units: flat a line passes when its width or its height exceeds the size;
// tilted when its area (width times height) exceeds the size divided by the
// scale factors at its screen bottom row (each quotient truncated), a
// threshold of 3 to 5 here: 3 x 1 passes flat but not tilted. A line along
// a meridian or a parallel has a frame of no width or height: tilted it is
// measured as one unit across, as a line leaning by one unit would be, so a
// long straight street is not lost.
TEST_P(FrameEnumEdges, AThreeByOneLinePassesTwoByTwoFlatAndIsComparedByAreaTilted) {
  struct Case {
    vxlong w, h;
    bool flat;
  };
  const Case cases[] = {{3, 1, true}, {1, 3, true}, {2, 2, false}, {3, 2, true},
                        {2, 1, false}, {6, 0, true}, {0, 6, true}, {3, 0, true}};
  Open(GetParam(), "--units-per-mm 0.1 --tiny-lines 3x1,1x3,2x2,3x2,2x1,6x0,0x6,3x0", kVillage);
  uint32_t cell = 0;
  EnumerateFrame(cFrame(-100, -100, 2100, 2100), 0xFFFFFFFF, 0, 0, [&](VxFrameEnum& e) {
    uint32_t map = 0;
    int last = 0;
    e.GetCurrObjBelong(&map, &cell, &last);
  });
  VX_CELL_METRIC_INFO head{};
  WithCell(cell, [&](VxDataCell& c) {
    VX_CELL_METRIC_INFO* m = nullptr;
    c.GetCellMetricInfo(&m);
    ASSERT_NE(m, nullptr);
    head = *m;
  });
  // The camera over the cell's centre, where the lines start.
  UseCellUnits(head);
  const tagPOINT centre{head.frame.x1 + (head.frame.x2 - head.frame.x1) / 2,
                        head.frame.y1 + (head.frame.y2 - head.frame.y1) / 2};
  tagPOINT plane{};
  ASSERT_EQ(proj.UnitsToScreenPoint(&centre, &plane), 1);
  double lon = 0, lat = 0;
  ASSERT_EQ(proj.ScreenToGeo(&plane, &lon, &lat), 1);
  // The least size of `pixels` in cell units: (u(p, p).x + 1 - u(0, 0).x, likewise y).
  const unsigned pixels = 8;
  auto leastSize = [&] {
    UseCellUnits(head);
    const tagPOINT zero{0, 0}, far{pixels, pixels};
    tagPOINT u0, u1;
    proj.ScreenToUnitsNoRotate(&zero, &u0);
    proj.ScreenToUnitsNoRotate(&far, &u1);
    return std::make_pair(u1.x + 1 - u0.x, u1.y + 1 - u0.y);
  };
  unsigned scale = 1;
  for (; scale < 2000; ++scale) {
    vxtest::FlatCamera(proj, scale, GEO_POINT{lat, lon}, tagPOINT{1000, 1000});
    if (leastSize() == std::make_pair(vxlong(2), vxlong(2))) break;
  }
  ASSERT_LT(scale, 2000u) << "no camera gives a least size of 2 x 2 units";
  filter = {double(pixels), double(pixels), 0, 0};
  const cFrame view(0, 0, 2000, 2000);
  auto tiny = [&](double pitch, std::map<std::pair<vxlong, vxlong>, cFrame>* got) {
    EnumerateFrame(view, 0xFFFFFFFF, 0, pitch, [&](VxFrameEnum& e) {
      const cFrame& f = *e.GetObjFrame();
      if (e.GetKind() == 2 && f.x2 - f.x1 <= 6 && f.y2 - f.y1 <= 6) (*got)[{f.x2 - f.x1, f.y2 - f.y1}] = f;
    });
  };
  std::map<std::pair<vxlong, vxlong>, cFrame> flat, tilted;
  tiny(0, &flat);
  for (const Case& c : cases) EXPECT_EQ(flat.count({c.w, c.h}), c.flat ? 1u : 0u) << c.w << " x " << c.h << " flat";
  ASSERT_TRUE(flat.count({3, 1}));
  // Tilted: the threshold at each line's screen bottom row.
  const double pitch = 50;
  proj.SetProjCamera(nullptr, nullptr, nullptr, &pitch);
  cFrame planeFrame;
  ASSERT_EQ(proj.GetLean()->SetClipWindow(&view, &view, &planeFrame), 1);
  ASSERT_EQ(leastSize(), std::make_pair(vxlong(2), vxlong(2))) << "tilted";
  cFrame s;
  ASSERT_EQ(proj.UnitsToScreenAccFrameRotate(&flat.at({3, 1}), &s), 1);
  DBL_SIZE k{1, 1};
  proj.GetLean()->GetHorVerCoeffOnPlane(s.y2 >> 3, &k);
  const vxlong threshold = vxlong(2 / k.cx) * vxlong(2 / k.cy);
  ASSERT_GE(threshold, 3) << "scale factors " << k.cx << ", " << k.cy;
  ASSERT_LE(threshold, 5) << "scale factors " << k.cx << ", " << k.cy;
  tiny(pitch, &tilted);
  for (const Case& c : cases)
    EXPECT_EQ(tilted.count({c.w, c.h}), std::max<vxlong>(c.w, 1) * std::max<vxlong>(c.h, 1) > threshold ? 1u : 0u)
        << c.w << " x " << c.h << " tilted";
}

// The draw frame of a cell with heights reaches below the clip frame by 100
// pixels on the software path, by the plane reach of a 50 m tall object on
// the OpenGL path (MetersToScreen(50) cos(phi) / sin(phi), truncated; none
// in a flat view); a cell without heights draws within the clip frame.
TEST_P(FrameEnumEdges, TheDrawFrameReachesAsFarAsTheHeightsOfItsPath) {
  struct Case {
    const char* options;
    int openGl;
    double pitch;
    bool glReach;   // the 50 m reach; otherwise `below`
    vxlong below;
  };
  const Case cases[] = {
      {"--edge-heights 10", 1, 50, true, 0}, {"--edge-heights 10", 1, 0, false, 0},
      {"--edge-heights 10", 0, 50, false, 100}, {"", 1, 50, false, 0},
  };
  const cFrame clip(300, 300, 1700, 1100);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.options) + (c.openGl ? " OpenGL" : " software") + " pitch " +
                 std::to_string(int(c.pitch)));
    Open(GetParam(), c.options, kVillage);
    vxlong below = c.below;
    size_t objects = 0, wrongFrames = 0;
    EnumerateFrame(clip, 0xFFFFFFFF, c.openGl, c.pitch, [&](VxFrameEnum& e) {
      if (c.glReach && objects == 0) {
        double sinPhi = 0, cosPhi = 0;
        proj.GetLean()->GetSinCos(&sinPhi, &cosPhi);
        below = vxlong(proj.MetersToScreen(50.0) * cosPhi / sinPhi);
        EXPECT_GT(below, 0);
        EXPECT_NE(below, 100);
      }
      ++objects;
      const cFrame& d = e.GetCellDrawFrame();
      wrongFrames += !(d.x1 == clip.x1 && d.y1 == clip.y1 && d.x2 == clip.x2 && d.y2 == clip.y2 + below);
    });
    EXPECT_GT(objects, 10u);
    EXPECT_EQ(wrongFrames, 0u);
  }
}

// A segment is split at the height levels (every 5 m) once the frame's cells
// have given a range of heights; the cells of a map without heights give
// none, and the segment stays whole.
TEST_P(FrameEnumEdges, SegmentsSplitAtTheHeightLevelsOfTheFramesCells) {
  struct P3 {
    int32_t x, y, z;
    bool operator==(const P3& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  const std::vector<P3> whole = {{0, 0, 0}, {800, 400, 40}};
  std::vector<P3> levels;
  for (int32_t z = 0; z <= 40; z += 5) levels.push_back({20 * z, 10 * z, z});
  for (const auto& [options, want] : {std::make_pair("", whole), std::make_pair("--edge-heights 12", levels)}) {
    SCOPED_TRACE(options);
    Open(GetParam(), options, kVillage);
    const _tag_POINT3 a{0, 0, 0}, b{800, 400, 40};
    std::vector<P3> got;
    EnumerateFrame(cFrame(-100, -100, 2100, 2100), 0xFFFFFFFF, 0, 0, [&](VxFrameEnum& e) {
      _tag_POINT3* out = nullptr;
      const uint32_t n = e.SplitCut3D(&a, &b, &out);
      got.clear();
      for (uint32_t i = 0; i < n; ++i) got.push_back({out[i].x, out[i].y, out[i].z});
    });
    EXPECT_TRUE(got == want) << got.size() << " points";
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, FrameEnumEdges, ::testing::Values("classic", "block"));

// A street of eight nodes in a block cell of edges of at most four points:
// edges of nodes 0-3 and 3-6 (both with point codes) and 6-7 (two nodes, no
// codes). The cell's coordinate data cut one byte short ends the codes of
// the edge 3-6, the last it stores: the path ends there, as when the cell
// refused that edge, so the street comes as its first edge alone (not as the
// first and last, nor dropped), flat, tilted and unclipped (the first cell on
// the OpenGL path) alike; whole it comes as all three edges.
class FrameEnumCutEdge : public vxtest::FrameMapsTest {
 protected:
  struct Node {
    double lat, lon;
  };
  static std::vector<Node> Street() {
    std::vector<Node> n;
    for (int i = 0; i < 8; ++i) n.push_back({48.1350 + (i % 2 ? 0.0003 : 0), 10.0680 + 0.0008 * i});
    return n;
  }
  std::string WriteStreet() {
    const std::string path = (dir.path() / "street.osm").string();
    std::ofstream f(path);
    f << "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6'>\n";
    const std::vector<Node> nodes = Street();
    f.precision(10);
    for (size_t i = 0; i < nodes.size(); ++i)
      f << "<node id='" << i + 1 << "' lat='" << nodes[i].lat << "' lon='" << nodes[i].lon << "'/>\n";
    f << "<way id='50'>";
    for (size_t i = 0; i < nodes.size(); ++i) f << "<nd ref='" << i + 1 << "'/>";
    f << "<tag k='highway' v='residential'/></way>\n</osm>\n";
    return path;
  }
  // The parts of the street's record in pixels.
  std::vector<std::vector<tagPOINT>> StreetParts(int openGl, double pitch) {
    std::vector<std::vector<tagPOINT>> parts;
    size_t lines = 0;
    EnumerateFrame(cFrame(0, 0, 2000, 2000), 0xFFFFFFFF, openGl, pitch, [&](VxFrameEnum& e) {
      if (e.GetKind() != 2) return;
      ++lines;
      vxulong n = 0, count = 0, *counts = nullptr;
      tagPOINT* pts = nullptr;
      if (!e.GetPolyPolyline2D(&n, &count, &pts, &counts, true, nullptr)) return;
      for (vxulong i = 0, at = 0; i < count; at += counts[i++]) parts.emplace_back(pts + at, pts + at + counts[i]);
    });
    EXPECT_EQ(lines, 1u);
    return parts;
  }
};

TEST_P(FrameEnumCutEdge, AnEdgeWhoseCodesEndEarlyEndsThePath) {
  const std::string osm = WriteStreet();
  const std::vector<Node> nodes = Street();
  const struct {
    const char* name;
    int openGl;
    double pitch;
  } views[] = {{"flat", 0, 0}, {"tilted", 0, 30}, {"OpenGL, unclipped", 1, 0}};
  for (const int cut : {0, 1}) {
    Open(GetParam(), "--max-edge-points 4 --coords-cut " + std::to_string(cut), osm);
    for (const auto& v : views) {
      SCOPED_TRACE(testing::Message() << v.name << ", cut " << cut);
      const std::vector<std::vector<tagPOINT>> parts = StreetParts(v.openGl, v.pitch);
      // A line per edge: nodes 0-3, 3-6, 6-7 whole; 0-3 cut.
      const std::vector<std::vector<int>> want =
          cut ? std::vector<std::vector<int>>{{0, 1, 2, 3}}
              : std::vector<std::vector<int>>{{0, 1, 2, 3}, {3, 4, 5, 6}, {6, 7}};
      ASSERT_EQ(parts.size(), want.size());
      // Nodes 60 m apart: nothing thinned; each within a pixel of its own
      // place on the plane (cell units rounded to millimetres).
      for (size_t k = 0; k < want.size(); ++k) {
        ASSERT_EQ(parts[k].size(), want[k].size()) << "part " << k;
        for (size_t i = 0; i < want[k].size(); ++i) {
          const Node& n = nodes[size_t(want[k][i])];
          tagPOINT at;
          ASSERT_EQ(proj.GeoToPlane(n.lat, n.lon, &at), 1);
          EXPECT_LE(std::abs(parts[k][i].x - at.x), 1) << "part " << k << " point " << i;
          EXPECT_LE(std::abs(parts[k][i].y - at.y), 1) << "part " << k << " point " << i;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BlockCells, FrameEnumCutEdge, ::testing::Values("block"));

}  // namespace
