// The geometry forms of a frame object read from line, area and point
// records: scaling, duplicate and short-part removal, the view-field and
// screen-frame rules of tilted views, limits and bad records, reading one
// record many times in any order, and the turn of a cell object's paths.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_cell.h"
#include "mapdata/frame/frame_geometry.h"

// Found by the vector comparisons of the expectations.
static bool operator==(const tagPOINT& a, const tagPOINT& b) { return a.x == b.x && a.y == b.y; }

namespace {

using Lean = VxProjection::VxLean;

using Pts = std::vector<std::vector<tagPOINT>>;  // parts of points in eighths

// A record as the object assembler writes it: kind, points, parts,
// reserved, points {x, y, h}, part counts (lines: then edge numbers and
// edge flags; areas: then no further parts).
std::vector<uint8_t> MakeRecord(uint32_t kind, const Pts& parts, int heightStep = 0) {
  // The head is four 32-bit words. The point count in the second stays 0 until the loop below has
  // counted the points.
  std::vector<int32_t> words{int32_t(kind), 0, int32_t(parts.size()), 0};
  int32_t n = 0, h = 0;
  for (const auto& part : parts)
    for (const tagPOINT& p : part) {
      // Heights run on across parts instead of restarting: with a step of 7 the points get 0, 7,
      // 14 and so on, so a test can tell from a height which source point was kept.
      words.insert(words.end(), {p.x, p.y, h});
      h += heightStep;
      ++n;
    }
  words[1] = n;
  for (const auto& part : parts) words.push_back(int32_t(part.size()));
  // One line of two points thus takes 4 + 6 + 1 + 1 + 1 = 13 words, or 52 bytes. The byte offsets
  // in BadRecordsGiveNothing rely on this layout.
  if (kind == VX_RECORD_LINE) {
    for (size_t i = 0; i < parts.size(); ++i) words.push_back(int32_t(i));
    for (size_t i = 0; i < parts.size(); ++i) words.push_back(0);
  } else {
    words.push_back(0);
  }
  std::vector<uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

// Flat view: pitch 0 maps every plane point to itself.
class FlatGeometry : public ::testing::Test {
 protected:
  // The fixture keeps its own copy, so a temporary may be passed in, and a test can later compare
  // record with its source to see that reading changed nothing.
  void Use(const std::vector<uint8_t>& rec, bool heights = false) {
    record = rec;
    geo.SetCurrentRecord(record.data(), uint32_t(record.size()), heights);
  }
  // On failure the result is empty but counts keeps its old values, unlike in Rings2D, so check
  // the returned points before trusting counts.
  std::vector<tagPOINT> Lines2D(bool pixels, std::vector<vxulong>* counts, int** heights = nullptr) {
    vxulong n = 0, lines = 0, *c = nullptr;
    tagPOINT* pts = nullptr;
    if (!geo.GetPolyPolyline2D(&n, &lines, &pts, &c, pixels, heights)) return {};
    *counts = std::vector<vxulong>(c, c + lines);
    return std::vector<tagPOINT>(pts, pts + n);
  }
  std::vector<tagPOINT> Rings2D(bool pixels, std::vector<vxulong>* counts) {
    vxulong n = 0, rings = 0, *c = nullptr;
    tagPOINT* pts = nullptr;
    // Cleared up front so that a refused record leaves no counts from an earlier call.
    counts->clear();
    if (!geo.GetPolyPolygone2D(&n, &rings, &pts, &c, pixels)) return {};
    *counts = std::vector<vxulong>(c, c + rings);
    return std::vector<tagPOINT>(pts, pts + n);
  }

  struct Perspective {
    std::vector<tagPOINT> pts;
    std::vector<int> heights;
    std::vector<DBL_SIZE> scales;
  };
  // Copies the three parallel arrays, one height and one scale per point. The part counts are
  // dropped, so this suits records of a single line.
  Perspective Lines3D(bool pixels) {
    vxulong n = 0, lines = 0, *c = nullptr;
    tagPOINT* p = nullptr;
    int* h = nullptr;
    DBL_SIZE* k = nullptr;
    if (!geo.GetPolyPolyline3D(&n, &lines, &p, &c, false, pixels, &h, &k)) return {};
    return {std::vector<tagPOINT>(p, p + n), std::vector<int>(h, h + n), std::vector<DBL_SIZE>(k, k + n)};
  }

  // Must stay declared before geo, which is built from its lean: members are initialised in order
  // of declaration.
  VxProjection proj{false};
  VxFrameGeometry geo{proj.GetLean()};
  std::vector<uint8_t> record;
};

// In pixels all three points of the first line shift to (0, 0), leaving one point, too few for a
// line. The second becomes (-1, 0) twice, then (10, -1), and keeps two.
TEST_F(FlatGeometry, ALineOnOnePixelVanishesFromPointsAndCounts) {
  Use(MakeRecord(VX_RECORD_LINE, {{{0, 0}, {3, 5}, {7, 7}}, {{-8, 0}, {-8, 0}, {80, -1}}}));
  std::vector<vxulong> counts;
  const auto px = Lines2D(true, &counts);
  ASSERT_EQ(counts, (std::vector<vxulong>{2}));
  // Arithmetic shift: -1 eighth lies in pixel -1.
  EXPECT_EQ(px, (std::vector<tagPOINT>{{-1, 0}, {10, -1}}));
  // In eighths the first line keeps its three points, the repeated one goes.
  const auto eighths = Lines2D(false, &counts);
  EXPECT_EQ(counts, (std::vector<vxulong>{3, 2}));
  EXPECT_EQ(eighths, (std::vector<tagPOINT>{{0, 0}, {3, 5}, {7, 7}, {-8, 0}, {80, -1}}));
}

// The first line has a single point to begin with; the second has two, but both 16 and 17 eighths
// fall in pixel 2.
TEST_F(FlatGeometry, OnlyLinesOfOnePointLeaveNothing) {
  Use(MakeRecord(VX_RECORD_LINE, {{{8, 8}}, {{16, 16}, {17, 17}}}));
  std::vector<vxulong> counts;
  EXPECT_TRUE(Lines2D(true, &counts).empty());
  // Starting at 9 shows that the failing call itself writes the zeros.
  vxulong n = 9, lines = 9, *c = nullptr;
  tagPOINT* pts = nullptr;
  EXPECT_EQ(geo.GetPolyPolyline2D(&n, &lines, &pts, &c, true, nullptr), 0);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(lines, 0u);
}

TEST_F(FlatGeometry, FloatLinesAreEighthsTimesOneEighth) {
  Use(MakeRecord(VX_RECORD_LINE, {{{4, 12}, {4, 12}, {-3, 800}}}, 7), true);
  vxulong n = 0, lines = 0, *c = nullptr;
  FLT_POINT* pts = nullptr;
  int* heights = nullptr;
  ASSERT_EQ(geo.GetPolyPolyline2DFlt(&n, &lines, &pts, &c, &heights), 1);
  ASSERT_EQ(n, 2u);
  ASSERT_EQ(lines, 1u);
  EXPECT_EQ(c[0], 2u);
  EXPECT_FLOAT_EQ(pts[0].x, 0.5f);
  EXPECT_FLOAT_EQ(pts[0].y, 1.5f);
  EXPECT_FLOAT_EQ(pts[1].x, -0.375f);
  EXPECT_FLOAT_EQ(pts[1].y, 100.0f);
  ASSERT_NE(heights, nullptr);  // the kept points' own heights
  EXPECT_EQ(heights[0], 0);
  // The repeated second point had height 7 and is gone. The third keeps its own 14, so heights are
  // removed in step with their points.
  EXPECT_EQ(heights[1], 14);
}

TEST_F(FlatGeometry, HeightsOnlyForObjectsThatCarryThem) {
  Use(MakeRecord(VX_RECORD_LINE, {{{0, 0}, {80, 0}}}, 5), false);
  std::vector<vxulong> counts;
  // Any non-null address will do: it is never read and only proves that the call resets the
  // pointer. The record does hold heights, but Use passes false for them.
  int* heights = reinterpret_cast<int*>(&counts);
  Lines2D(true, &counts, &heights);
  EXPECT_EQ(heights, nullptr);
}

// The limit is exact: 511 lines of two points give 1022 points, and one more line makes the whole
// record fail instead of being cut short.
TEST_F(FlatGeometry, LineRecordsOf512LinesAreRefused) {
  Pts parts(511, std::vector<tagPOINT>{{0, 0}, {80, 0}});
  Use(MakeRecord(VX_RECORD_LINE, parts));
  std::vector<vxulong> counts;
  EXPECT_EQ(Lines2D(true, &counts).size(), 1022u);
  parts.push_back({{0, 0}, {80, 0}});
  Use(MakeRecord(VX_RECORD_LINE, parts));
  EXPECT_TRUE(Lines2D(true, &counts).empty());
}

// The minimum applies after repeated points are removed. The ring named three has four stored
// points but keeps three, and the last ring has only three from the start, so both go. The
// one-pixel ring collapses in pixels only.
TEST_F(FlatGeometry, RingsKeepFourPointsOrMore) {
  const std::vector<tagPOINT> square{{0, 0}, {80, 0}, {80, 80}, {0, 80}, {0, 0}};
  const std::vector<tagPOINT> three{{0, 0}, {80, 0}, {80, 80}, {80, 80}};  // 3 distinct points
  const std::vector<tagPOINT> onePixel{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  Use(MakeRecord(VX_RECORD_AREA, {three, square, onePixel, {{0, 0}, {8, 0}, {8, 8}}}));
  std::vector<vxulong> counts;
  const auto px = Rings2D(true, &counts);
  EXPECT_EQ(counts, (std::vector<vxulong>{5}));
  EXPECT_EQ(px, (std::vector<tagPOINT>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  // In eighths the one-pixel ring is a ring of five.
  Rings2D(false, &counts);
  EXPECT_EQ(counts, (std::vector<vxulong>{5, 5}));
  // Nothing left: no result.
  Use(MakeRecord(VX_RECORD_AREA, {three}));
  // Points and counts are both checked, which works because Rings2D clears counts before the call.
  EXPECT_TRUE(Rings2D(true, &counts).empty());
  EXPECT_TRUE(counts.empty());
}

TEST_F(FlatGeometry, FloatAreasTakeAtMost512Rings) {
  const std::vector<tagPOINT> square{{0, 0}, {80, 0}, {80, 80}, {0, 80}, {0, 0}};
  vxulong n = 0, rings = 0, *c = nullptr;
  FLT_POINT* pts = nullptr;
  Use(MakeRecord(VX_RECORD_AREA, Pts(512, square)));
  ASSERT_EQ(geo.GetPolyPolygone2DFlt(&n, &rings, &pts, &c), 1);
  EXPECT_EQ(rings, 512u);
  EXPECT_FLOAT_EQ(pts[2].x, 10.0f);
  // One ring past the limit refuses the whole area; the integer form below still returns all 513
  // rings of five points.
  Use(MakeRecord(VX_RECORD_AREA, Pts(513, square)));
  EXPECT_EQ(geo.GetPolyPolygone2DFlt(&n, &rings, &pts, &c), 0);
  // The integer form has no such limit.
  std::vector<vxulong> counts;
  EXPECT_EQ(Rings2D(true, &counts).size(), 513u * 5);
}

TEST_F(FlatGeometry, BadRecordsGiveNothing) {
  vxulong n = 0, parts = 0, *c = nullptr;
  tagPOINT* pts = nullptr;
  const auto line = MakeRecord(VX_RECORD_LINE, {{{0, 0}, {80, 0}}});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The line record has 52 bytes. Cutting 28 leaves 24, which ends inside the first point, and 12
  // bytes do not even fill the 16-byte head.
  std::vector<Case> cases{{"area read as line", MakeRecord(VX_RECORD_AREA, {{{0, 0}, {80, 0}}})},
                          {"truncated", std::vector<uint8_t>(line.begin(), line.end() - 28)},
                          {"head only", std::vector<uint8_t>(line.begin(), line.begin() + 12)}};
  auto over = line;
  // 16 bytes of head and two points of 12 bytes put the part count at offset 40. It now claims 3
  // points where the record has 2.
  over[16 + 24] = 3;  // the line's count passes the points
  cases.push_back({"counts past the points", over});
  auto huge = line;
  // Bytes 4 to 7 hold the point count, now the largest a 32-bit word can express.
  std::memset(&huge[4], 0xFF, 4);
  cases.push_back({"point count past the bytes", huge});
  for (const Case& k : cases) {
    Use(k.bytes);
    EXPECT_EQ(geo.GetPolyPolyline2D(&n, &parts, &pts, &c, true, nullptr), 0) << k.what;
  }
  // The size still claims 100 bytes, so the null pointer alone has to make each form refuse.
  geo.SetCurrentRecord(nullptr, 100, false);  // a failed composition
  EXPECT_EQ(geo.GetPolyPolyline2D(&n, &parts, &pts, &c, true, nullptr), 0);
  EXPECT_EQ(geo.GetPolyPolygone2D(&n, &parts, &pts, &c, true), 0);
  tagPOINT p;
  EXPECT_EQ(geo.GetPoint3D(&p), 0);
}

// A record read again and again, by every form in any order, gives the same
// answers, and stays as stored.
TEST_F(FlatGeometry, EveryFormIsRightHoweverOftenAndInWhateverOrder) {
  // In eighths the first part drops its two repeats and keeps 4 points. In pixels (7, 7) also
  // merges into (0, 0), leaving 3, enough for a line but not for a ring. Hence pxLine is {3, 4}
  // and pxArea only {4}.
  const Pts parts{{{0, 0}, {0, 0}, {7, 7}, {80, 8}, {80, 8}, {160, 8}},  // shrinks by dups and pixels
                  {{1, 1}, {2, 2}},                                      // vanishes in pixels
                  {{0, 0}, {0, 80}, {0, 80}, {80, 80}, {0, 0}}};
  const auto line = MakeRecord(VX_RECORD_LINE, parts);
  const auto area = MakeRecord(VX_RECORD_AREA, parts);
  const std::vector<vxulong> pxLine{3, 4}, eighthLine{4, 2, 4}, pxArea{4};
  std::vector<vxulong> counts;
  // Later rounds would show damage from earlier ones: a form that compacted points or counts
  // inside the record would change what the next form reads.
  for (int round = 0; round < 3; ++round) {
    Use(line);
    Lines2D(true, &counts);
    EXPECT_EQ(counts, pxLine) << round;
    Lines2D(false, &counts);
    EXPECT_EQ(counts, eighthLine);
    vxulong n = 0, lines = 0, *c = nullptr;
    FLT_POINT* f = nullptr;
    ASSERT_EQ(geo.GetPolyPolyline2DFlt(&n, &lines, &f, &c, nullptr), 1);
    EXPECT_EQ(std::vector<vxulong>(c, c + lines), eighthLine);
    EXPECT_FLOAT_EQ(f[n - 1].x, 0.0f);
    tagPOINT* p = nullptr;
    ASSERT_EQ(geo.GetPolyPolyline3D(&n, &lines, &p, &c, false, true, nullptr, nullptr), 1);
    EXPECT_EQ(std::vector<vxulong>(c, c + lines), pxLine);
    // Compared after all line forms have run, so a write into the stored bytes shows up even if
    // the counts happened to agree.
    EXPECT_EQ(line, record);
    Use(area);
    Rings2D(true, &counts);
    EXPECT_EQ(counts, pxArea);
    ASSERT_EQ(geo.GetPolyPolygone2DFlt(&n, &lines, &f, &c), 1);
    EXPECT_EQ(std::vector<vxulong>(c, c + lines), (std::vector<vxulong>{4, 4}));
    EXPECT_EQ(area, record);
  }
}

// Use passes false for heights, yet this form still returns them, unlike GetPolyPolyline2D. With
// no tilt the points stay put and both scales are exactly 1.
TEST_F(FlatGeometry, FlatPerspectiveLinesCarryUnitScalesAndEveryHeight) {
  Use(MakeRecord(VX_RECORD_LINE, {{{0, 0}, {80, 0}, {160, 8}}}, 3), false);
  const Perspective got = Lines3D(false);
  ASSERT_EQ(got.pts.size(), 3u);
  EXPECT_EQ(got.pts[2], (tagPOINT{160, 8}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got.heights[i], 3 * i);
    EXPECT_EQ(got.scales[i].cx, 1.0);
    EXPECT_EQ(got.scales[i].cy, 1.0);
  }
}

TEST_F(FlatGeometry, APointRecordIsProjected) {
  // A point record has no 16-byte head: it is just kind, x and y, 12 bytes in all.
  std::vector<uint8_t> rec(12);
  const int32_t words[3] = {int32_t(VX_RECORD_POINT), 123, -45};
  std::memcpy(rec.data(), words, 12);
  Use(rec);
  tagPOINT s{0, 0};
  ASSERT_EQ(geo.GetPoint3D(&s), 1);
  EXPECT_EQ(s, (tagPOINT{123, -45}));
  Use(MakeRecord(VX_RECORD_LINE, {{{0, 0}, {80, 0}}}));
  EXPECT_EQ(geo.GetPoint3D(&s), 0);
  // Eight bytes end before y, so the right kind alone is not enough.
  Use(std::vector<uint8_t>(rec.begin(), rec.begin() + 8));
  EXPECT_EQ(geo.GetPoint3D(&s), 0);
}

// Screen 480 x 800, pivot (240, 400), pitch 60.
class TiltedGeometry : public FlatGeometry {
 protected:
  // Pivot and camera come before SetClipWindow, and m_field is read last, so mid and left describe
  // the tilted view. The screen frame also goes to geo, whose perspective lines are thinned by the
  // screen sides.
  void SetUp() override {
    const tagPOINT pivot = {240, 400};
    proj.SetScreenGeo(&pivot);
    const unsigned scale = 1000000;
    const double pitch = 60;
    proj.SetProjCamera(&scale, nullptr, nullptr, &pitch);
    const cFrame screen(0, 0, 480, 800);
    cFrame plane;
    ASSERT_EQ(proj.GetLean()->SetClipWindow(&screen, &screen, &plane), 1);
    geo.SetScreenFrame(screen);
    const auto& f = proj.GetLean()->m_field;
    // Halfway between the first two corners of the view field, a height at which the tests place
    // points inside it. Taking the smaller x as left works whichever corner comes first.
    mid = (f[0].y + f[1].y) / 2;
    left = f[0].x < f[1].x ? f[0].x : f[1].x;
  }
  static tagPOINT E(vxlong x, vxlong y) { return {x * 8, y * 8}; }  // pixels to eighths
  vxlong mid = 0, left = 0;
};

TEST_F(TiltedGeometry, ALineFarLeftKeepsItsLeaveAndReentryPoints) {
  const tagPOINT a = E(240, mid), b = E(250, mid + 5);
  // The y values differ so that none of these is removed as a repeat. l2 lies farthest out yet is
  // the one dropped between l1 and l3: order along the line decides, not distance.
  const tagPOINT l1 = E(left - 5000, mid), l2 = E(left - 6000, mid + 1), l3 = E(left - 5500, mid + 2);
  const tagPOINT r1 = E(5000, mid), r2 = E(6000, mid);
  Use(MakeRecord(VX_RECORD_LINE, {{a, l1, l2, l3, b}, {l1, l2, a}, {a, l1, l2, r1, r2}, {a, l1}}));
  std::vector<vxulong> counts;
  const auto pts = Lines2D(false, &counts);
  // Of five points the first line loses l2, the second of three loses l1, and the other two lose
  // nothing.
  EXPECT_EQ(counts, (std::vector<vxulong>{4, 2, 5, 2}));
  // Leaving and re-entering; a run opening a line keeps its last point; a
  // run on the left then one on the right keep the first and last of each;
  // a run closing a line keeps its one point.
  EXPECT_EQ(pts, (std::vector<tagPOINT>{a, l1, l3, b, l2, a, a, l1, l2, r1, r2, a, l1}));
}

TEST_F(TiltedGeometry, PerspectiveLinesFollowTheProjectionAndTheScreenSides) {
  const Lean& v = *proj.GetLean();
  const tagPOINT a = E(240, mid), b = E(260, mid + 9);
  // Far right on the plane lies right of the screen too.
  const tagPOINT r1 = E(20000, mid), r2 = E(30000, mid + 1), r3 = E(25000, mid + 2);
  Use(MakeRecord(VX_RECORD_LINE, {{a, r1, r2, r3, b}}, 2));
  const Perspective got = Lines3D(false);
  ASSERT_EQ(got.pts.size(), 4u);
  const tagPOINT kept[4] = {a, r1, r3, b};
  // The height step is 2, so the dropped r2 had 4; the gap between 2 and 6 proves that heights
  // follow their points.
  const int heights[4] = {0, 2, 6, 8};
  for (int i = 0; i < 4; ++i) {
    DBL_POINT d;
    DBL_SIZE s;
    ASSERT_EQ(v.PlaneToScreen(kept[i].x / 8.0, kept[i].y / 8.0, &d, nullptr, &s), 1);
    // The plane is given in pixels, hence the division by 8. The screen result is scaled back to
    // eighths and the cast cuts toward zero, so the expected value must be computed the same way
    // to match exactly.
    EXPECT_EQ(got.pts[i], (tagPOINT{vxlong(d.x * 8), vxlong(d.y * 8)})) << i;
    EXPECT_EQ(got.scales[i].cx, s.cx);
    EXPECT_EQ(got.scales[i].cy, s.cy);
    EXPECT_EQ(got.heights[i], heights[i]);
  }
  // Confirms the premise of the test: 480 pixels are 3840 eighths, so r1 really is projected
  // beyond the right side.
  EXPECT_GT(got.pts[1].x, 480 * 8);
}
TEST_F(TiltedGeometry, TiltedAreasAreProjectedPointByPoint) {
  const Lean& v = *proj.GetLean();
  const std::vector<tagPOINT> ring{E(200, mid), E(280, mid), E(280, mid + 40), E(200, mid + 40), E(200, mid)};
  Use(MakeRecord(VX_RECORD_AREA, {ring}));
  vxulong n = 0, rings = 0, *c = nullptr;
  tagPOINT* p = nullptr;
  ASSERT_EQ(geo.GetPolyPolygone3D(&n, &rings, &p, &c, true), 1);
  ASSERT_EQ(n, 5u);
  for (int i = 0; i < 5; ++i) {
    tagPOINT s;
    // Expected points come straight from PlaneToScreenFast without a factor of 8, since the rings
    // are requested in pixels here.
    v.PlaneToScreenFast(ring[i].x / 8.0, ring[i].y / 8.0, &s);
    EXPECT_EQ(p[i], s);
  }
}

// Path 0 turns counter-clockwise and every further path clockwise (y up).
TEST(PathTurn, OuterCounterClockwiseHolesClockwise) {
  using vxtest::FakeEdge;
  const std::vector<tagPOINT> ccw{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  const std::vector<tagPOINT> cw{{20, 20}, {20, 80}, {80, 80}, {80, 20}, {20, 20}};
  const std::vector<tagPOINT> cwOuter(ccw.rbegin(), ccw.rend());
  const std::vector<tagPOINT> ccwHole(cw.rbegin(), cw.rend());
  // The turn is judged as walked, not as stored: a reversed edge is followed backwards. In the
  // last case the second edge runs (100, 100), (0, 100), (0, 0) and so closes the first into a
  // counter-clockwise square.
  const struct {
    const char* what;
    std::vector<std::vector<FakeEdge>> paths;
    int expected;
  } cases[] = {
      {"outer only", {{{ccw, VX_EDGE_FIRST}}}, 1},
      {"outer clockwise", {{{cwOuter, VX_EDGE_FIRST}}}, 0},
      {"outer and hole", {{{ccw, VX_EDGE_FIRST}}, {{cw, VX_EDGE_FIRST}}}, 1},
      {"hole turning like the outer", {{{ccw, VX_EDGE_FIRST}}, {{ccwHole, VX_EDGE_FIRST}}}, 0},
      {"hole stored reversed", {{{ccw, VX_EDGE_FIRST}}, {{ccwHole, VX_EDGE_FIRST | VX_EDGE_REVERSED}}}, 1},
      {"outer of two edges, one reversed",
       {{{{{0, 0}, {100, 0}, {100, 100}}, VX_EDGE_FIRST}, {{{0, 0}, {0, 100}, {100, 100}}, VX_EDGE_REVERSED}}},
       1},
  };
  for (const auto& k : cases) {
    vxtest::FakePathCell cell;
    cell.paths = k.paths;
    // No projection is needed, because the turn is taken from the cell's paths and not from a
    // projected record.
    VxFrameGeometry geo(nullptr);
    geo.SetCurrentObject(&cell, 0);
    EXPECT_EQ(geo.IsClockwise(unsigned(k.paths.size())), k.expected) << k.what;
    // With no paths to check, nothing can break the rule, even where the cell's own paths do.
    EXPECT_EQ(geo.IsClockwise(0), 1);
  }
  // Without a current object the answer is 0.
  VxFrameGeometry none(nullptr);
  EXPECT_EQ(none.IsClockwise(1), 0);
}

}  // namespace
