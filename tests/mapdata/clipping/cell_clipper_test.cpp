// The cell clipper and the object assembler: pieces and the once-per-cell
// cut of shared edges, flat and per-band thinning, splits at height levels
// and of long segments, the records composed after the kind word, and
// allocation failures at every step.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mapdata/clipping/cell_clipper.h"
#include "mapdata/clipping/clip_fixture.h"
#include "mapdata/clipping/obj_assembler.h"
#include "projection/map_projection.h"
#include "support/alloc_sweep.h"

namespace {

using cliptest::P3;

// A camera at 1:40 000 over the equator on a cell of metre units: one cell
// unit is one eighth of a pixel, so points are given as the clipper sees them.
struct Identity {
  VxProjection proj{false};
  Identity() {
    const unsigned scale = 40000;
    const GEO_POINT c = {0, 0};
    const double rot = 0, pitch = 0;
    proj.SetProjCamera(&scale, &c, &rot, &pitch);
    const tagPOINT pivot = {0, 0};
    proj.SetScreenGeo(&pivot);
    proj.SetMapProjection(0, 0, 0, 1, 1);
  }
};

cFrame FrameOf(const std::vector<tagPOINT>& pts) {
  cFrame f(pts[0].x, pts[0].y, pts[0].x, pts[0].y);
  for (const tagPOINT& p : pts) {
    f.x1 = std::min(f.x1, p.x);
    f.y1 = std::min(f.y1, p.y);
    f.x2 = std::max(f.x2, p.x);
    f.y2 = std::max(f.y2, p.y);
  }
  return f;
}

std::vector<P3> Working(CCellClipper& c) {
  std::vector<P3> out;
  for (unsigned i = 0; i < c.GetPointsNumber(); ++i) {
    _tag_POINT3 p;
    c.InPoint(i, &p);
    out.push_back({p.x, p.y, p.z});
  }
  return out;
}

std::vector<tagPOINT> Row(std::vector<int32_t> xs, int32_t y) {
  std::vector<tagPOINT> pts;
  for (int32_t x : xs) pts.push_back({x, y});
  return pts;
}

class CellClipper : public ::testing::Test {
 protected:
  int Clip(uint32_t edge, const std::vector<tagPOINT>& pts, uint16_t flags = 1) {
    const cFrame f = FrameOf(pts);
    return clipper.ClipEdge(edge, flags, &f, static_cast<uint32_t>(pts.size()), pts.data());
  }
  std::vector<unsigned char> Compose(bool area) {
    cMemStruct out(1, 256);
    VxObjAssembler as(&out);
    uint32_t pos = 99;
    const int bytes = area ? as.ComposeArea(&clipper, 0, &pos) : as.ComposeLine(&clipper, 0, &pos);
    unsigned n = 0;
    const unsigned char* all = out.getAll(&n);
    EXPECT_EQ(pos, 0u);
    EXPECT_GE(n, 4u);
    EXPECT_EQ(cliptest::U32(std::vector<unsigned char>(all, all + 4), 0), area ? 3u : 2u);
    EXPECT_EQ(uint32_t(bytes), n - 4);
    return std::vector<unsigned char>(all + 4, all + n);
  }

  Identity id;
  CCellClipper clipper;
  const cFrame clip{0, 0, 1000, 1000};  // pixels: 8000 eighths
};

TEST_F(CellClipper, AnEdgeOfOnePointMakesNothingAndNoPiece) {
  ASSERT_EQ(clipper.InitByCell(&id.proj, &clip, &clip, 10, 0, 0), 1);
  EXPECT_EQ(Clip(3, {{100, 100}}), 1);
  EXPECT_EQ(clipper.Pieces().getCount(), 0u);
  EXPECT_EQ(clipper.Output().getCount(), 0u);
}

TEST_F(CellClipper, AnEdgeOutsideTheCellIsRefused) {
  ASSERT_EQ(clipper.InitByCell(&id.proj, &clip, &clip, 10, 0, 0), 1);
  EXPECT_EQ(Clip(10, {{100, 100}, {200, 200}}), 0);
  EXPECT_EQ(clipper.Pieces().getCount(), 0u);
}

TEST_F(CellClipper, AnEdgeSharedByTwoObjectsIsCutOnceAndServesBoth) {
  ASSERT_EQ(clipper.InitByCell(&id.proj, &clip, &clip, 10, 0, 0), 1);
  clipper.InitByFrame();
  const std::vector<tagPOINT> road = {{-800, 400}, {4000, 400}, {4000, 9000}};
  clipper.InitByObject();
  ASSERT_EQ(Clip(4, road), 1);
  const std::vector<unsigned char> first = Compose(false);
  const unsigned size = clipper.Output().getCount();
  clipper.InitByObject();
  ASSERT_EQ(Clip(4, road), 1);
  EXPECT_EQ(clipper.Output().getCount(), size);
  EXPECT_EQ(clipper.InputPoints(), 3u);
  EXPECT_EQ(Compose(false), first);
  const cliptest::LineRecord r = cliptest::ReadLines(first);
  EXPECT_EQ(r.points, (std::vector<P3>{{0, 400, 0}, {4000, 400, 0}, {4000, 8000, 0}}));
  // The stored record starts with the edge's index.
  EXPECT_EQ(cliptest::U32(std::vector<unsigned char>(clipper.Output().getAll(nullptr),
                                                     clipper.Output().getAll(nullptr) + 4), 0), 4u);
}

// An edge index cut in one cell means another edge in the next: every cell
// starts with no edge cut, whether it has fewer or more edges than the last.
TEST_F(CellClipper, EveryCellStartsWithNoEdgeCut) {
  const struct {
    uint32_t edges;
    int32_t y;  // the row of the cell's edge 4
  } cells[] = {{10, 400}, {6, 1200}, {40, 2000}, {10, 2800}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c.y);
    ASSERT_EQ(clipper.InitByCell(&id.proj, &clip, &clip, c.edges, 0, 0), 1);
    clipper.InitByObject();
    ASSERT_EQ(Clip(4, Row({100, 2000}, c.y)), 1);
    EXPECT_EQ(cliptest::ReadLines(Compose(false)).points, (std::vector<P3>{{100, c.y, 0}, {2000, c.y, 0}}));
    // The other entries of a grown map are not cut either.
    for (uint32_t e = 5; e < c.edges; ++e) {
      clipper.InitByObject();
      ASSERT_EQ(Clip(e, Row({100, 300}, int32_t(e))), 1);
      EXPECT_EQ(cliptest::ReadLines(Compose(false)).points,
                (std::vector<P3>{{100, int32_t(e), 0}, {300, int32_t(e), 0}}))
          << "edge " << e;
    }
  }
}

TEST_F(CellClipper, WithoutAClipFrameEveryPointIsKept) {
  ASSERT_EQ(clipper.InitByCell(&id.proj, nullptr, &clip, 10, 0, 0), 1);
  EXPECT_FALSE(clipper.Clipping());
  EXPECT_EQ(clipper.GetFrameFrame()->x1, int32_t(0x80000001u));
  clipper.SetFilteringGap(8);
  const std::vector<tagPOINT> pts = Row({100, 101, 102, 104, 107}, 100);
  ASSERT_EQ(Clip(1, pts), 1);
  EXPECT_EQ(Working(clipper).size(), pts.size());
}

TEST_F(CellClipper, FlatThinningByTheGap) {
  struct Case {
    const char* name;
    std::vector<int32_t> xs, kept;
  } cases[] = {
      {"points 4 apart are dropped", {0, 4, 8}, {0, 8}},
      {"a point 20 past a dropped one keeps it", {0, 4, 24}, {0, 4, 24}},
      {"past the gap a point is kept", {0, 4, 10, 14}, {0, 10, 14}},
      {"after a jump the next point is kept", {0, 4, 24, 26, 29, 31}, {0, 4, 24, 26, 31}},
  };
  ASSERT_EQ(clipper.InitByCell(&id.proj, &clip, &clip, 10, 0, 0), 1);
  clipper.SetFilteringGap(8);
  uint32_t edge = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<tagPOINT> pts = Row(c.xs, 100);
    for (tagPOINT& p : pts) p.x += 100;
    ASSERT_EQ(Clip(edge++, pts), 1);
    std::vector<P3> want;
    for (int32_t x : c.kept) want.push_back({x + 100, 100, 0});
    EXPECT_EQ(Working(clipper), want);
  }
}

TEST_F(CellClipper, TiltedThinningTakesTheBandOfThePixelRow) {
  // Band 0 (the top 100 pixels) keeps everything, the others thin by 50.
  tagSIZE gaps[8];
  for (tagSIZE& g : gaps) g = {50, 50};
  gaps[0] = {1, 1};
  const cFrame band(0, 0, 800, 800);
  ASSERT_EQ(clipper.InitByCell(&id.proj, &band, &band, 10, 0, 0), 1);
  clipper.SetFilteringGaps(gaps);
  // Row 40 pixels (320 eighths): band 0.
  std::vector<tagPOINT> top = Row({100, 110, 120, 130}, 320);
  const cFrame tf = FrameOf(top);
  ASSERT_EQ(clipper.ClipEdge3d(1, 1, &tf, 4, top.data()), 1);
  EXPECT_EQ(Working(clipper).size(), 4u);
  // Row 700 pixels: band 7.
  std::vector<tagPOINT> low = Row({100, 110, 120, 130}, 5600);
  const cFrame lf = FrameOf(low);
  ASSERT_EQ(clipper.ClipEdge3d(2, 1, &lf, 4, low.data()), 1);
  EXPECT_EQ(Working(clipper), (std::vector<P3>{{100, 5600, 0}, {130, 5600, 0}}));
}

TEST_F(CellClipper, HeightsSplitAtEveryFiveUnits) {
  _tag_POINT3 a = {0, 0, 3}, b = {1000, 0, 17}, *out = nullptr;
  ASSERT_EQ(clipper.SplitCut3D(0, 100, &a, &b, &out), 5u);
  const std::vector<P3> want = {{0, 0, 3}, {142, 0, 5}, {500, 0, 10}, {857, 0, 15}, {1000, 0, 17}};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ((P3{out[i].x, out[i].y, out[i].z}), want[i]) << i;
  // Downhill the same levels come in walking order.
  ASSERT_EQ(clipper.SplitCut3D(0, 100, &b, &a, &out), 5u);
  EXPECT_EQ(out[1].z, 15);
  EXPECT_EQ(out[3].z, 5);
}

TEST_F(CellClipper, LongSegmentsSplitIntoPiecesOfAtMost8000) {
  _tag_POINT3 a = {0, 0, 0}, b = {20000, 0, 32}, *out = nullptr;
  ASSERT_EQ(clipper.SplitCut3D(0, 0, &a, &b, &out), 4u);
  const std::vector<P3> want = {{0, 0, 0}, {6666, 0, 10}, {13332, 0, 21}, {20000, 0, 32}};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ((P3{out[i].x, out[i].y, out[i].z}), want[i]) << i;
}

TEST_F(CellClipper, ThreeDimensionalEdgesKeepTheirLastPointHoweverNear) {
  ASSERT_EQ(clipper.InitByCell(&id.proj, &clip, &clip, 10, 0, 100), 1);
  const std::vector<tagPOINT> pts = {{100, 100}, {1100, 100}, {1120, 100}};
  const short heights[] = {0, 0, 0};
  const cFrame f = FrameOf(pts);
  ASSERT_EQ(clipper.ClipEdge3dZ(1, 1, &f, 3, pts.data(), heights), 1);
  EXPECT_EQ(Working(clipper), (std::vector<P3>{{100, 100, 0}, {1100, 100, 0}, {1120, 100, 0}}));
}

TEST_F(CellClipper, AnAreaIsComposedFromItsEdgesThroughTheEdgeMap) {
  ASSERT_EQ(clipper.InitByCell(&id.proj, &clip, &clip, 10, 0, 0), 1);
  clipper.InitByObject();
  // A square half out of the frame's right side, in two edges.
  ASSERT_EQ(Clip(1, {{6000, 1000}, {10000, 1000}, {10000, 3000}}, 1), 1);
  ASSERT_EQ(Clip(2, {{6000, 1000}, {6000, 3000}, {10000, 3000}}, 8), 1);
  const cliptest::AreaRecord r = cliptest::ReadArea(Compose(true));
  ASSERT_EQ(r.rings.size(), 1u);
  EXPECT_EQ(std::fabs(cliptest::RecordArea(r)), 2000.0 * 2000);
  EXPECT_EQ(r.partEdges, (std::vector<uint32_t>{0, VX_FRAME_PART, 1}));
}

// --- Allocation failures -------------------------------------------------

struct Scene {
  Identity id;
  std::unique_ptr<CCellClipper> clipper;
  cMemStruct out{1, 64};
  const cFrame clip{0, 0, 1000, 1000};

  void Prepare() {
    clipper = std::make_unique<CCellClipper>();
    out.reset();
    ASSERT_EQ(clipper->InitByCell(&id.proj, &clip, &clip, 10, 0, 100), 1);
    clipper->InitByFrame();
    clipper->InitByObject();
  }
  // A winding road crossing the frame many times, clipped by one of the three
  // operations, and a ring in two edges; 0 at the first failure.
  int Run(int kind) {
    std::vector<tagPOINT> road;
    for (int i = 0; i < 300; ++i) road.push_back({-2000 + 47 * i, (i % 7) * 3000 - 4000});
    std::vector<short> heights(road.size());
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = short(i % 60);
    const cFrame rf = FrameOf(road);
    const auto clip3 = [&](uint32_t e, uint16_t fl, const cFrame* f, uint32_t n, const tagPOINT* p) {
      if (kind == 0) return clipper->ClipEdge(e, fl, f, n, p);
      if (kind == 1) return clipper->ClipEdge3d(e, fl, f, n, p);
      return clipper->ClipEdge3dZ(e, fl, f, n, p, heights.data());
    };
    if (!clip3(1, 1, &rf, uint32_t(road.size()), road.data())) return 0;
    if (!clip3(1, 0, &rf, uint32_t(road.size()), road.data())) return 0;
    VxObjAssembler as(&out);
    uint32_t pos = 0;
    if (as.ComposeLine(clipper.get(), 0, &pos) <= 0) return 0;
    clipper->InitByObject();
    const std::vector<tagPOINT> a = {{6000, 1000}, {10000, 1000}, {10000, 3000}}, b = {{6000, 1000}, {6000, 3000}, {10000, 3000}};
    const cFrame fa = FrameOf(a), fb = FrameOf(b);
    if (!clip3(2, 1, &fa, 3, a.data()) || !clip3(3, 8, &fb, 3, b.data())) return 0;
    return as.ComposeArea(clipper.get(), 0, &pos) > 0;
  }
  std::vector<unsigned char> Bytes() {
    unsigned n = 0;
    const unsigned char* p = out.getAll(&n);
    return std::vector<unsigned char>(p, p + n);
  }
};

TEST(CellClipperAllocation, EveryFailureIsAZeroAndLeavesNothingBehind) {
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    Scene clean;
    clean.Prepare();
    ASSERT_EQ(clean.Run(kind), 1);
    const std::vector<unsigned char> want = clean.Bytes();
    Scene s;
    int result = 0;
    const vxtest::SweepResult sweep = vxtest::AllocSweep([&] { s.Prepare(); }, [&] { result = s.Run(kind); },
                                                         [&](const vxtest::SweepRun& run) {
                                                           EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                                                           EXPECT_EQ(result, run.injected ? 0 : 1) << run.n;
                                                           if (!run.injected) {
                                                             EXPECT_EQ(s.Bytes(), want);
                                                           }
                                                         });
    EXPECT_GT(sweep.failing_runs, 5u);
  }
}

TEST(CellClipperAllocation, AnEdgeThatFailedIsCutAgainWhole) {
  // After a failure inside an edge's cut, the next object sharing the edge
  // must not find a half-written record.
  Scene clean;
  clean.Prepare();
  ASSERT_EQ(clean.Run(0), 1);
  const std::vector<unsigned char> want = clean.Bytes();
  Scene s;
  vxtest::AllocSweep([&] { s.Prepare(); },
                     [&] {
                       std::vector<tagPOINT> road;
                       for (int i = 0; i < 300; ++i) road.push_back({-2000 + 47 * i, (i % 7) * 3000 - 4000});
                       const cFrame rf = FrameOf(road);
                       s.clipper->ClipEdge(1, 1, &rf, uint32_t(road.size()), road.data());
                     },
                     [&](const vxtest::SweepRun&) {
                       s.clipper->InitByObject();
                       ASSERT_EQ(s.Run(0), 1);
                       EXPECT_EQ(s.Bytes(), want);
                     });
}

}  // namespace
