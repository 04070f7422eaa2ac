// The cell clipper and the object assembler: pieces and the once-per-cell
// cut of shared edges, flat and per-band thinning, splits at height levels
// and of long segments, the records composed after the kind word, and
// allocation failures at every step.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mapdata/cells/point_code.h"
#include "mapdata/clipping/cell_clipper.h"
#include "mapdata/clipping/clip_fixture.h"
#include "mapdata/clipping/obj_assembler.h"
#include "projection/map_projection.h"
#include "projection/projection_reference.h"
#include "support/alloc_sweep.h"

namespace {

using cliptest::P3;

// A camera over the equator on a cell of metre units, unturned and flat.
struct Camera {
  VxProjection proj{false};
  explicit Camera(unsigned scale) {
    const GEO_POINT c = {0, 0};
    const double rot = 0, pitch = 0;
    proj.SetProjCamera(&scale, &c, &rot, &pitch);
    const tagPOINT pivot = {0, 0};
    proj.SetScreenGeo(&pivot);
    proj.SetMapProjection(0, 0, 0, 1, 1);
  }
};

// At 1:40 000 one cell unit is one eighth of a pixel, so points are given as
// the clipper sees them.
struct Identity : Camera {
  Identity() : Camera(40000) {}
};

// At 1:1, 40 000 eighths a cell unit: coefficients past what the 64-bit
// products take for every 32-bit point.
struct Magnified : Camera {
  Magnified() : Camera(1) {}
};

// The clipper's eighths must meet the matrix's exact image.
P3 Exact3(const vxproj::Affine& m, const tagPOINT& u) {
  const tagPOINT s = ref::Exact128(m, u);
  return {s.x, s.y, 0};
}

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

  // A tilted cell whose band 0 (the top 100 pixels) keeps everything, the
  // other bands thinning by 50.
  void InitBands() {
    tagSIZE gaps[8];
    for (tagSIZE& g : gaps) g = {50, 50};
    gaps[0] = {1, 1};
    const cFrame band(0, 0, 800, 800);
    ASSERT_EQ(clipper.InitByCell(&id.proj, &band, &band, 10, 0, 0), 1);
    clipper.SetFilteringGaps(gaps);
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
  ASSERT_NO_FATAL_FAILURE(InitBands());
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

// An edge in one of the forms cells store, over bytes the test keeps: delta
// codes written by the cells' coder (relative to an origin of -8000, so
// points left of and above the clip frame fit), with the last point apart as block
// cells keep it, or plain 32- or 16-bit points.
enum class Form { kDeltas, kDeltasLastApart, kPoints, kPoints16 };

VxStoredEdge Stored(Form form, const std::vector<tagPOINT>& pts, std::vector<unsigned char>* bytes,
                    const cFrame* frame = nullptr) {
  const int32_t origin = -8000;
  VxStoredEdge e;
  const uint32_t n = uint32_t(pts.size());
  const unsigned char* raw = reinterpret_cast<const unsigned char*>(pts.data());
  if (form == Form::kDeltas || form == Form::kDeltasLastApart) {
    const uint32_t coded = form == Form::kDeltas ? n : n - 1;
    bytes->resize(VxPointCode::PackedSize(raw, coded, 0, origin, origin));
    VxPointCode::Pack(raw, coded, 0, origin, origin, bytes->data());
    EXPECT_TRUE(VxPointCode::OpenDeltas(bytes->data(), bytes->data() + bytes->size(), n, 0, origin, origin, &e));
    if (form == Form::kDeltasLastApart) {
      e.lastApart = true;
      e.lastX = pts.back().x - origin;
      e.lastY = pts.back().y - origin;
    }
  } else if (form == Form::kPoints) {
    bytes->assign(raw, raw + 8 * size_t(n));
    e.form = VxStoredEdge::kPoints;
    e.p = bytes->data();
    e.count = n;
  } else {
    std::vector<uint16_t> q;
    for (const tagPOINT& p : pts) q.insert(q.end(), {uint16_t(p.x - origin), uint16_t(p.y - origin)});
    bytes->assign(reinterpret_cast<const unsigned char*>(q.data()),
                  reinterpret_cast<const unsigned char*>(q.data()) + 2 * q.size());
    e.form = VxStoredEdge::kPoints16;
    e.p = bytes->data();
    e.x = e.y = origin;
    e.count = n;
  }
  if (frame) {
    e.framed = true;
    e.frame = *frame;
  }
  return e;
}

// A stored edge gives the record its decoded points give: thinned in one
// pass when it lies wholly inside (its frame stored or found on the way),
// cut when it crosses the clip frame or its stored frame reaches out.
TEST_F(CellClipper, AStoredEdgeInEveryFormGivesTheRecordOfItsPoints) {
  const std::vector<tagPOINT> inside = Row({100, 104, 110, 114}, 100), crossing = {{-800, 400}, {4000, 400}, {4000, 9000}},
                              outside = {{-900, 100}, {-700, 300}, {-500, 100}};
  const std::vector<P3> thinned = {{100, 100, 0}, {110, 100, 0}, {114, 100, 0}},
                        cut = {{0, 400, 0}, {4000, 400, 0}, {4000, 8000, 0}}, none;
  // Edges leaving the clip frame by one unit on each side: cut there, never
  // taken for a whole run.
  const std::vector<tagPOINT> left = {{-1, 300}, {200, 300}, {300, 400}}, right = {{300, 400}, {7800, 300}, {8001, 300}},
                              top = {{300, -1}, {300, 200}, {400, 300}}, bottom = {{100, 100}, {500, 200}, {500, 8001}};
  const std::vector<P3> leftCut = {{0, 300, 0}, {200, 300, 0}, {300, 400, 0}},
                        rightCut = {{300, 400, 0}, {7800, 300, 0}, {8000, 300, 0}},
                        topCut = {{300, 0, 0}, {300, 200, 0}, {400, 300, 0}},
                        bottomCut = {{100, 100, 0}, {500, 200, 0}, {500, 8000, 0}};
  const cFrame wide(-500, -500, 200, 200);  // a stored frame reaching past the clip frame
  const struct {
    const char* name;
    const std::vector<tagPOINT>& pts;
    bool framed;
    const cFrame* frame;
    const std::vector<P3>& want;
  } cases[] = {
      {"inside, frame found on the way", inside, false, nullptr, thinned},
      {"inside, frame stored", inside, true, nullptr, thinned},
      {"inside, the stored frame reaching out", inside, true, &wide, thinned},
      {"crossing, frame found on the way", crossing, false, nullptr, cut},
      {"crossing, frame stored", crossing, true, nullptr, cut},
      {"outside, frame found on the way", outside, false, nullptr, none},
      {"outside, frame stored", outside, true, nullptr, none},
      {"one unit out left", left, false, nullptr, leftCut},
      {"one unit out right", right, false, nullptr, rightCut},
      {"one unit out at the top", top, false, nullptr, topCut},
      {"one unit out at the bottom", bottom, false, nullptr, bottomCut},
      {"one unit out at the bottom, frame stored", bottom, true, nullptr, bottomCut},
  };
  const Form forms[] = {Form::kDeltas, Form::kDeltasLastApart, Form::kPoints, Form::kPoints16};
  for (const Form form : forms)
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", form " << int(form));
      ASSERT_EQ(clipper.InitByCell(&id.proj, &clip, &clip, 10, 0, 0), 1);
      clipper.SetFilteringGap(8);
      clipper.InitByFrame();
      clipper.InitByObject();
      std::vector<unsigned char> bytes;
      const cFrame own = FrameOf(c.pts);
      const VxStoredEdge e = Stored(form, c.pts, &bytes, c.framed ? (c.frame ? c.frame : &own) : nullptr);
      ASSERT_EQ(clipper.ClipStoredEdge(4, 1, e), 1);
      EXPECT_EQ(clipper.InputPoints(), uint32_t(c.pts.size()));
      EXPECT_EQ(cliptest::ReadLines(Compose(false)).points, c.want);
    }
}

// A ring of two stored edges: one poking up into the frame from below it
// (in at (2000, 8000), out at (6000, 8000)), and one back wholly below the
// frame through a point below its left corner, which the thinning keeps. The
// edge outside is cut from its own two ends, both below the frame: the
// ring is the square (2000, 4000)-(6000, 8000), the first edge's run then a
// frame part from the exit straight back to the entry along the frame's
// bottom, with no frame corner. Cut from its first two points instead, the
// edge would end below the frame's left corner, which the frame part would
// then walk round.
TEST_F(CellClipper, ARingEdgeWhollyOutsideIsCutFromItsEnds) {
  const std::vector<tagPOINT> in = {{2000, 9000}, {2000, 4000}, {6000, 4000}, {6000, 9000}},
                              back = {{6000, 9000}, {-1000, 12000}, {2000, 9000}};
  const std::vector<P3> square = {{2000, 8000, 0}, {2000, 4000, 0}, {6000, 4000, 0}, {6000, 8000, 0},
                                  {6000, 8000, 0}, {2000, 8000, 0}};
  for (const Form form : {Form::kDeltas, Form::kDeltasLastApart, Form::kPoints, Form::kPoints16})
    for (const bool framed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "form " << int(form) << (framed ? ", frames stored" : ""));
      ASSERT_EQ(clipper.InitByCell(&id.proj, &clip, &clip, 10, 0, 0), 1);
      clipper.SetFilteringGap(8);
      clipper.InitByFrame();
      clipper.InitByObject();
      std::vector<unsigned char> a, b;
      const cFrame fa = FrameOf(in), fb = FrameOf(back);
      ASSERT_EQ(clipper.ClipStoredEdge(1, 1, Stored(form, in, &a, framed ? &fa : nullptr)), 1);
      ASSERT_EQ(clipper.ClipStoredEdge(2, 8, Stored(form, back, &b, framed ? &fb : nullptr)), 1);
      const cliptest::AreaRecord r = cliptest::ReadArea(Compose(true));
      ASSERT_EQ(r.rings.size(), 1u);
      EXPECT_EQ(r.points, square);
      EXPECT_EQ(r.partCounts, (std::vector<uint32_t>{4, 2}));
      EXPECT_EQ(r.partEdges, (std::vector<uint32_t>{0, VX_FRAME_PART}));
      EXPECT_EQ(std::fabs(cliptest::RecordArea(r)), 4000.0 * 4000);
    }
}

// At a magnification past the 64-bit products an edge takes the wide ones
// whether it lies inside, crosses the clip frame or is not clipped at all. The
// far point's true image lies far right of the frame (saturated); in 64-bit
// products it would wrap round to the far left and the edge would be cut at
// the frame's left side.
TEST(CellClipperMagnified, AnEdgePastTheNarrowProductsTakesTheWideOnes) {
  Magnified mag;
  const vxproj::Affine m = mag.proj.UnitsToScreenAccMatrix();
  ASSERT_FALSE(m.narrow);
  // The x whose true image lies just past 2^63 before the shift.
  const __int128 target = (__int128(1) << 63) + (__int128(1) << 61);
  const __int128 farX = (target - m.c) / m.a;
  ASSERT_GT(farX, 0);
  ASSERT_LT(farX, 0xFFFFFF - 8000);  // within a delta code
  const tagPOINT far = {int32_t(farX), 5};
  ASSERT_EQ(ref::Exact128(m, far).x, INT32_MAX);
  const std::vector<tagPOINT> inside = {{1, 5}, {4, 5}, {7, 6}, {10, 9}}, crossing = {{2, 5}, far};
  // By hand: 40 000 eighths a unit from the origin.
  ASSERT_EQ(Exact3(m, {2, 5}), (P3{80000, 200000, 0}));
  const int32_t y = 200000;
  const cFrame clip(0, 0, 100000, 100000);  // 800 000 eighths
  std::vector<P3> insideWant, plainWant = {Exact3(m, {2, 5}), {INT32_MAX, y, 0}};
  for (const tagPOINT& u : inside) insideWant.push_back(Exact3(m, u));
  for (const P3& p : insideWant) ASSERT_TRUE(p.x > 0 && p.x < 800000 && p.y > 0 && p.y < 800000);
  const std::vector<P3> cutWant = {Exact3(m, {2, 5}), {800000, y, 0}};
  const struct {
    const char* name;
    const std::vector<tagPOINT>& pts;
    bool clipped, framed;
    const std::vector<P3>& want;
  } cases[] = {
      {"inside", inside, true, false, insideWant},
      {"inside, frame stored", inside, true, true, insideWant},
      {"crossing", crossing, true, false, cutWant},
      {"crossing, frame stored", crossing, true, true, cutWant},
      {"inside, no clip frame", inside, false, false, insideWant},
      {"crossing, no clip frame", crossing, false, false, plainWant},
  };
  for (const Form form : {Form::kDeltas, Form::kDeltasLastApart, Form::kPoints})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", form " << int(form));
      CCellClipper clipper;
      ASSERT_EQ(clipper.InitByCell(&mag.proj, c.clipped ? &clip : nullptr, &clip, 10, 0, 0), 1);
      clipper.SetFilteringGap(8);
      clipper.InitByFrame();
      clipper.InitByObject();
      std::vector<unsigned char> bytes;
      const cFrame own = FrameOf(c.pts);
      ASSERT_EQ(clipper.ClipStoredEdge(4, 1, Stored(form, c.pts, &bytes, c.framed ? &own : nullptr)), 1);
      cMemStruct out(1, 256);
      VxObjAssembler as(&out);
      uint32_t pos = 0;
      ASSERT_GT(as.ComposeLine(&clipper, 0, &pos), 0);
      unsigned n = 0;
      const unsigned char* all = out.getAll(&n);
      EXPECT_EQ(cliptest::ReadLines(std::vector<unsigned char>(all + pos + 4, all + n)).points, c.want);
    }
}

TEST_F(CellClipper, AStoredEdgeInATiltedViewThinsByTheBandOfThePixelRow) {
  ASSERT_NO_FATAL_FAILURE(InitBands());
  std::vector<unsigned char> bytes;
  clipper.InitByObject();
  ASSERT_EQ(clipper.ClipStoredEdge3d(1, 1, Stored(Form::kDeltas, Row({100, 110, 120, 130}, 320), &bytes)), 1);
  EXPECT_EQ(Working(clipper).size(), 4u);
  ASSERT_EQ(clipper.ClipStoredEdge3d(2, 1, Stored(Form::kDeltas, Row({100, 110, 120, 130}, 5600), &bytes)), 1);
  EXPECT_EQ(Working(clipper), (std::vector<P3>{{100, 5600, 0}, {130, 5600, 0}}));
}

// Codes ending before the edge's last point: -1, and nothing of the edge is
// kept, so the edge is not taken as cut for a later object. In every view:
// flat, tilted, without a clip frame and past the narrow products (the
// last two decode the edge before converting it).
TEST_F(CellClipper, AStoredEdgeWhoseCodesEndEarlyLeavesNothing) {
  const std::vector<tagPOINT> inside = Row({100, 300, 600, 900}, 100), crossing = {{-800, 400}, {4000, 400}, {4000, 9000}},
                              corner = {{0, 0}, {1, 1}, {2, 0}};  // magnified: crossing the frame's corner
  enum View { kFlat, kTilted, kNoClip, kMagnified };
  const struct {
    const char* name;
    const std::vector<tagPOINT>& pts;
    bool framed;
    View view;
  } cases[] = {{"inside, frame found on the way", inside, false, kFlat},
               {"inside, frame stored", inside, true, kFlat},
               {"crossing", crossing, false, kFlat},
               {"inside, tilted", inside, false, kTilted},
               {"inside, frame stored, tilted", inside, true, kTilted},
               {"crossing, tilted", crossing, false, kTilted},
               {"inside, no clip frame", inside, false, kNoClip},
               {"crossing, magnified", corner, false, kMagnified}};
  Magnified mag;
  for (const Form form : {Form::kDeltas, Form::kDeltasLastApart})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", form " << int(form));
      ASSERT_EQ(clipper.InitByCell(c.view == kMagnified ? &mag.proj : &id.proj, c.view == kNoClip ? nullptr : &clip,
                                   &clip, 10, 0, 0),
                1);
      clipper.InitByFrame();
      clipper.InitByObject();
      std::vector<unsigned char> bytes;
      const cFrame own = FrameOf(c.pts);
      VxStoredEdge e = Stored(form, c.pts, &bytes, c.framed ? &own : nullptr);
      const auto clipEdge = [&] {
        return c.view == kTilted ? clipper.ClipStoredEdge3d(4, 1, e) : clipper.ClipStoredEdge(4, 1, e);
      };
      e.end -= 1;
      EXPECT_EQ(clipEdge(), -1);
      EXPECT_EQ(clipper.Pieces().getCount(), 0u);
      EXPECT_EQ(clipper.Output().getCount(), 0u);
      EXPECT_EQ(clipper.InputPoints(), 0u);
      e.end += 1;
      ASSERT_EQ(clipEdge(), 1);
      EXPECT_FALSE(cliptest::ReadLines(Compose(false)).points.empty());
    }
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
  // operations or flat in its stored form (its frame found on the way, or
  // stored), a ring in two edges and a short road wholly inside; 0 at the
  // first failure.
  int Run(int kind) {
    std::vector<tagPOINT> road;
    for (int i = 0; i < 300; ++i) road.push_back({-2000 + 47 * i, (i % 7) * 3000 - 4000});
    std::vector<short> heights(road.size());
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = short(i % 60);
    const cFrame rf = FrameOf(road);
    const auto clip3 = [&](uint32_t e, uint16_t fl, const cFrame* f, uint32_t n, const tagPOINT* p) {
      if (kind == 0) return clipper->ClipEdge(e, fl, f, n, p);
      if (kind == 1) return clipper->ClipEdge3d(e, fl, f, n, p);
      if (kind == 2) return clipper->ClipEdge3dZ(e, fl, f, n, p, heights.data());
      std::vector<unsigned char> bytes;
      return clipper->ClipStoredEdge(e, fl, Stored(Form::kDeltas, std::vector<tagPOINT>(p, p + n), &bytes,
                                                   kind == 4 ? f : nullptr));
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
    if (as.ComposeArea(clipper.get(), 0, &pos) <= 0) return 0;
    clipper->InitByObject();
    const std::vector<tagPOINT> c = {{100, 100}, {2000, 900}, {3000, 200}};
    const cFrame fc = FrameOf(c);
    return clip3(4, 1, &fc, 3, c.data()) && as.ComposeLine(clipper.get(), 0, &pos) > 0;
  }
  std::vector<unsigned char> Bytes() {
    unsigned n = 0;
    const unsigned char* p = out.getAll(&n);
    return std::vector<unsigned char>(p, p + n);
  }
};

TEST(CellClipperAllocation, EveryFailureIsAZeroAndLeavesNothingBehind) {
  for (int kind = 0; kind < 5; ++kind) {
    SCOPED_TRACE(kind);
    Scene clean;
    clean.Prepare();
    ASSERT_EQ(clean.Run(kind), 1);
    const std::vector<unsigned char> want = clean.Bytes();
    // The stored forms give the records of the decoded edges.
    if (kind > 2) {
      Scene flat;
      flat.Prepare();
      ASSERT_EQ(flat.Run(0), 1);
      EXPECT_EQ(want, flat.Bytes());
    }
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
