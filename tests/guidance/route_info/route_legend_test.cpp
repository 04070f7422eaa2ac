// The route legend: the same-street rule, the end-turn kinds by traffic
// side, the turn at a junction and the junction's points, both binary forms
// against hand-made bytes (a 40-unit name included), and the legend of
// pieces on the writer's West Oakland map (a piece without edges, streets
// merged and split by name, the distances and times of their edges).
#include "guidance/route_info/route_legend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "guidance/route_info/route_piece.h"
#include "routing/snapping/fake_chart.h"
#include "support/alloc_sweep.h"
#include "support/test_clocks.h"
#include "support/trace_log.h"

namespace {

using vxtest::TagCount;
using vxtest::TraceOf;

constexpr double kPi = 3.14159265358979323846;
const char* const kMap = VX_ROAD_MAPS "/west_oakland.vxmap";

// Widens byte by byte, which is right for ASCII text; a multi-byte UTF-8 character would come out
// as several units.
std::u16string U(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// ---- the same-street rule ----

TEST(LegendStreets, EqualIgnoringCaseOrBeforeABlankAtTheSamePlace) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"Rue Grimaldi", "RUE GRIMALDI", true},
      {"Rue Grimaldi", "rue Caroline", true},   // a blank at 3 in both, "Rue" = "rue" before it
      {"Rue", "Rue Grimaldi", false},           // no blank in the first
      {"Rue Grimaldi", "Rue", false},
      {"Avenue de la Costa", "Avenue d'Ostende", true},
      {"Rue Grimaldi", "Quai Antoine", false},  // blanks at 3 and 4
      {"Boulevard", "BOULEVARD", true},
      {"Boulevard", "Boulevards", false},
      {"Port Hercule", "Pont Hercule", false},  // equal after the blank only
      {"", "", true},
  };
  for (const Case& c : cases) {
    // The rule has to be symmetric, so every pair is tried in both orders.
    EXPECT_EQ(RouLegSameStreet(U(c.a).c_str(), U(c.b).c_str()), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(RouLegSameStreet(U(c.b).c_str(), U(c.a).c_str()), c.same) << c.b << " / " << c.a;
  }
}

// ---- the end-turn kind ----

TEST(LegendTurns, KindsByAngleAndTrafficSide) {
  // Up to 20 degrees either way, bounds included, is kind 5; beyond that a positive angle is 6 and
  // a negative one 7. Within half a degree of 180 it is 8 on both traffic sides.
  struct Case {
    double deg;
    // The wide range of kind 8 depends on the side of traffic. Right-hand traffic has it below
    // -160, so -160.5 is 8 but -160 is still 7; left-hand traffic has it from 160 up, so 160 is 8
    // but 159.9 is 6.
    uint32_t right, left;  // in right-hand and in left-hand traffic
  };
  const Case cases[] = {
      {179.6, 8, 8},  {-179.6, 8, 8}, {180, 8, 8},     {179.4, 6, 8},  {-179.4, 8, 7},
      {-165, 8, 7},   {165, 6, 8},    {160, 6, 8},     {-160, 7, 7},   {-160.5, 8, 7},
      {159.9, 6, 6},  {25, 6, 6},     {-25, 7, 7},     {20.5, 6, 6},   {20, 5, 5},
      {-20, 5, 5},    {0, 5, 5},      {-90, 7, 7},     {90, 6, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RouLegTurnKind(c.deg * kPi / 180, false), c.right) << c.deg;
    EXPECT_EQ(RouLegTurnKind(c.deg * kPi / 180, true), c.left) << c.deg;
  }
}

// Map units grow southwards, so a turn clockwise on the map is positive.
TEST(LegendTurns, TheTurnAtTheMiddlePointIsTheChangeOfSegmentAngle) {
  struct Case {
    jXY a, b, c;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {10, 10}},     // east, then south: right
      {{0, 0}, {10, 0}, {10, -10}},    // east, then north: left
      {{0, 0}, {10, 0}, {20, 0}},      // straight on
      {{0, 0}, {10, 0}, {0, 0}},       // back: +180
      {{0, 0}, {10, 0}, {0, 1}},
      {{0, 0}, {10, 0}, {0, -1}},
      {{10, -1}, {0, 0}, {-10, -1}},   // westwards both: the difference wraps
      {{10, 1}, {0, 0}, {-10, 1}},
      {{3, 7}, {-5, 2}, {-9, 11}},
  };
  for (const Case& c : cases) {
    const double first = std::atan2(double(c.b.y - c.a.y), double(c.b.x - c.a.x));
    const double second = std::atan2(double(c.c.y - c.b.y), double(c.c.x - c.b.x));
    // The raw difference can leave the half-open range from -pi to pi and is folded back by a full
    // turn. For (10,-1), (0,0), (-10,-1) the angles are about 3.042 and -3.042; their difference
    // -6.084 becomes 0.199, a slight right turn.
    double expected = second - first;
    while (expected > kPi) expected -= 2 * kPi;
    while (expected <= -kPi) expected += 2 * kPi;
    const double got = jChart_calcTurn(&c.a, &c.b, &c.c);
    EXPECT_NEAR(got, expected, 1e-5) << c.c.x << " " << c.c.y;
    // Doubling back must come out as +180 and not -180, so the lower bound is strict, while the
    // upper one leaves room for rounding.
    EXPECT_TRUE(got > -kPi && got <= kPi + 1e-6) << got;
  }
  const jXY a{0, 0}, b{10, 0}, right{10, 10};
  // A check of the sign alone that does not lean on the atan2 formula above: east, then south is a
  // right turn and must be positive.
  EXPECT_GT(jChart_calcTurn(&a, &b, &right), 0);
}

// ---- the junction of two edges ----

class Connection : public ::testing::Test {
 protected:
  // The third argument gives one height per point. The repeated points have different heights, so
  // the height shows which of two equal points was taken.
  void SetUp() override {
    // Edge 1 ends with its last point repeated; edge 2 starts at that point
    // with a repeat; edge 3 is a single point; 4 has heights.
    chart.Edge(1, {{0, 0}, {5, 0}, {10, 0}, {10, 0}}, {1, 2, 3, 4});
    chart.Edge(2, {{10, 0}, {10, 0}, {10, 8}, {10, 20}}, {4, 5, 6, 7});
    chart.Edge(3, {{10, 0}});
    // This edge has no heights, and the case from 4 to 2 expects 0 for the height of its end
    // point.
    chart.Edge(4, {{0, 0}, {0, 0}});
  }
  vxtest::FakeChart chart;
};

TEST_F(Connection, PointsBeforeAtAndAfterTheJunctionInTravelOrder) {
  struct Case {
    // A negative number runs the edge backwards, so its last point comes first.
    int e1, e2;
    jXY before, at, after;
    short hBefore, hAt, hAfter;
  };
  // No edge has the point (-99,-99) or the height -9, so an output that still holds them was not
  // written.
  const jXY unset{-99, -99};
  const Case cases[] = {
      {1, 2, {5, 0}, {10, 0}, {10, 8}, 2, 4, 6},     // repeats skipped on both sides
      {-2, -1, {10, 8}, {10, 0}, {5, 0}, 6, 4, 2},  // -2 ends at its first point, -1 starts at the last
      {2, -1, {10, 8}, {10, 20}, {10, 0}, 6, 7, 3},  // from the point next to -1's start, (10,0) again
      {1, 3, {5, 0}, {10, 0}, unset, 2, 4, -9},     // one point: nothing after
      {4, 2, unset, {0, 0}, {10, 0}, -9, 0, 5},     // all points equal: nothing before; after from 2's second point
  };
  for (const Case& c : cases) {
    jXY before = unset, at = unset, after = unset;
    short hBefore = -9, hAt = -9, hAfter = -9;
    // The middle point comes from the end of the first edge, and the searches go outwards from it
    // past equal points. From 2 to -1 the middle is (10,20) with height 7. Edge 1 backwards has
    // (10,0) with height 3 as its second point, which differs from the middle and is taken at
    // once. From 1 to 2 the second point equals the middle, so the search goes on to (10,8).
    ASSERT_TRUE(getEdgesConnection(chart, c.e1, c.e2, &before, &at, &after, &hBefore, &hAt, &hAfter))
        << c.e1 << " " << c.e2;
    EXPECT_EQ(before.x, c.before.x) << c.e1 << " " << c.e2;
    EXPECT_EQ(before.y, c.before.y) << c.e1 << " " << c.e2;
    EXPECT_EQ(at.x, c.at.x) << c.e1 << " " << c.e2;
    EXPECT_EQ(at.y, c.at.y) << c.e1 << " " << c.e2;
    EXPECT_EQ(after.x, c.after.x) << c.e1 << " " << c.e2;
    EXPECT_EQ(after.y, c.after.y) << c.e1 << " " << c.e2;
    EXPECT_EQ(hBefore, c.hBefore) << c.e1 << " " << c.e2;
    EXPECT_EQ(hAt, c.hAt) << c.e1 << " " << c.e2;
    EXPECT_EQ(hAfter, c.hAfter) << c.e1 << " " << c.e2;
  }
  EXPECT_EQ(chart.fetched, chart.freed) << "every polyline handed back";
}

TEST_F(Connection, AMissingPolylineFailsAndNullOutputsAreAllowed) {
  jXY at{-99, -99};
  // The fixture has no edge 7. It is missing once as the second edge and once, with its sign
  // turned, as the first.
  EXPECT_FALSE(getEdgesConnection(chart, 1, 7, nullptr, &at, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(getEdgesConnection(chart, -7, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(getEdgesConnection(chart, 1, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  // In the failing calls one edge exists and the other does not, so a polyline that was fetched
  // has to be handed back on the failure path too.
  EXPECT_EQ(chart.fetched, chart.freed);
}

// ---- binary forms ----

class Bytes {
 public:
  Bytes& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  Bytes& u16(uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
    return *this;
  }
  Bytes& f64(double v) {
    // memcpy takes the bit pattern of the double without breaking the aliasing rules.
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(bits >> (8 * i)));
    return *this;
  }
  // The length, then the units and the terminator.
  Bytes& name(const std::u16string& s) {
    // The length leaves the terminator out: Rue is stored as 3 and then four units, 12 bytes in
    // all.
    u32(uint32_t(s.size()));
    for (char16_t c : s) u16(c);
    return u16(0);
  }
  // Taking b at the end of a chain copies it, since the methods return a reference; the copy
  // outlives the temporary Bytes.
  std::vector<uint8_t> b;
};

// Copies the stream's buffer into a std::vector, so that the result compares directly with the
// bytes built by hand.
std::vector<uint8_t> Written(const CRouLegItem& item) {
  VxIo::CBinStreamUCharVec s;
  EXPECT_TRUE(VxIo::ToBinStream(s, item));
  return std::vector<uint8_t>(s.GetVector().begin(), s.GetVector().end());
}

CRouLegItem Item(uint32_t kind, double dist, double time, double lat, double lon, const char* name) {
  CRouLegItem it;
  it.kind = kind;
  it.dist = vx_unit::c_dist(dist);
  it.time = vx_unit::c_dtime(time);
  it.point = cGeoPoint(lat, lon);
  // The loop copies no terminator and relies on the zeros of a new item's name, so the text may
  // have at most 31 characters.
  for (size_t i = 0; name[i]; ++i) it.name[i] = char16_t(name[i]);
  return it;
}

TEST(LegendBytes, APartIsItsFiveWordsInOrder) {
  const std::vector<uint8_t> bytes = Bytes().u32(1).u32(2).u32(9).u32(0xFFFFFFFF).u32(122).b;
  VxIo::CBinStreamUCharVec out;
  ASSERT_TRUE(VxIo::ToBinStream(out, CRouLegPartInfo{1, 2, 9, 0xFFFFFFFF, 122}));
  EXPECT_EQ(std::vector<uint8_t>(out.GetVector().begin(), out.GetVector().end()), bytes);

  VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
  CRouLegPartInfo p;
  ASSERT_TRUE(VxIo::FromBinStream(in, p));
  EXPECT_EQ(p.startKind, 1u);
  EXPECT_EQ(p.finishKind, 2u);
  EXPECT_EQ(p.items, 9u);
  EXPECT_EQ(p.mapIndex, 0xFFFFFFFFu);
  EXPECT_EQ(p.uniqueId, 122u);

  // One byte short of the 20 a part takes. Four whole words can still be read, yet none of them
  // may reach the caller's part.
  VxIo::CBinStreamReadMemBuf shortIn(bytes.data(), 19);
  CRouLegPartInfo kept{7, 7, 7, 7, 7};
  EXPECT_FALSE(VxIo::FromBinStream(shortIn, kept));
  EXPECT_EQ(kept.startKind, 7u) << "a short record changes nothing";
  EXPECT_EQ(kept.uniqueId, 7u);
}

TEST(LegendBytes, AnItemIsKindUnitsPointAndTheTerminatedName) {
  // The record is 66 bytes: 4 for the kind, 32 for the four doubles, 4 for the length and 26 for
  // the twelve units with their terminator.
  const std::vector<uint8_t> bytes =
      Bytes().u32(6).f64(120.5).f64(30.25).f64(43.7311).f64(7.4197).name(u"Rue Grimaldi").b;
  EXPECT_EQ(Written(Item(6, 120.5, 30.25, 43.7311, 7.4197, "Rue Grimaldi")), bytes);
  VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
  CRouLegItem it;
  ASSERT_TRUE(VxIo::FromBinStream(in, it));
  EXPECT_EQ(it.kind, 6u);
  // Exact comparison is right for these doubles, because their bits are stored and read back
  // without any arithmetic.
  EXPECT_EQ(it.dist.value, 120.5);
  EXPECT_EQ(it.time.value, 30.25);
  EXPECT_EQ(it.point.lat, 43.7311);
  EXPECT_EQ(it.point.lon, 7.4197);
  EXPECT_EQ(std::u16string(it.name), u"Rue Grimaldi");

  // Unset values go as the largest double, an empty name as length 0 and
  // the terminator.
  const std::vector<uint8_t> unset = Bytes().u32(1).f64(DBL_MAX).f64(DBL_MAX).f64(DBL_MAX).f64(DBL_MAX).name(u"").b;
  CRouLegItem start;
  start.kind = 1;
  EXPECT_EQ(Written(start), unset);
  VxIo::CBinStreamReadMemBuf back(unset.data(), unsigned(unset.size()));
  // The item still holds Rue Grimaldi and its numbers from the read above, so this also shows that
  // an empty name and unset values replace old ones.
  ASSERT_TRUE(VxIo::FromBinStream(back, it));
  EXPECT_EQ(it.dist.value, vx_unit::kUnset);
  EXPECT_EQ(it.time.value, vx_unit::kUnset);
  EXPECT_EQ(it.name[0], 0);
}

// A longer name is consumed whole, so the item after it reads right.
TEST(LegendBytes, AFortyUnitNameKeepsThirtyOneAndTheNextItemStaysInStep) {
  const std::u16string forty = u"Boulevard Princesse Charlotte, Monte-Car";
  ASSERT_EQ(forty.size(), 40u);
  // The first name takes 41 units with its terminator, of which 31 are kept. The other ten must
  // still be consumed, or the kind of the second item would be read from the middle of the name.
  const std::vector<uint8_t> bytes = Bytes()
                                         .u32(5).f64(10).f64(2).f64(43.74).f64(7.42).name(forty)
                                         .u32(4).f64(20).f64(3).f64(43.75).f64(7.43).name(u"Rue Caroline")
                                         .b;
  VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
  CRouLegItem first, second;
  const std::string log = TraceOf([&] { ASSERT_TRUE(VxIo::FromBinStream(in, first)); });
  // Cutting the name is no failure, but it leaves exactly one VIn entry in the log.
  EXPECT_EQ(TagCount(log, "VIn"), 1u);
  EXPECT_EQ(std::u16string(first.name), forty.substr(0, 31));
  EXPECT_EQ(first.name[31], 0);
  ASSERT_TRUE(VxIo::FromBinStream(in, second));
  EXPECT_EQ(second.kind, 4u);
  EXPECT_EQ(second.dist.value, 20);
  EXPECT_EQ(second.point.lon, 7.43);
  EXPECT_EQ(std::u16string(second.name), u"Rue Caroline");
  // Starts at 1, so that the 0 below must have been written by the call. No bytes left means both
  // items were consumed to their exact ends.
  uint64_t left = 1;
  ASSERT_TRUE(in.GetBytesLeft(left));
  EXPECT_EQ(left, 0u);
  // Written again it is the 31 units kept.
  std::vector<uint8_t> cut = Bytes().u32(5).f64(10).f64(2).f64(43.74).f64(7.42).name(forty.substr(0, 31)).b;
  EXPECT_EQ(Written(first), cut);
}

TEST(LegendBytes, ANameLongerThanTheBytesLeftAndEveryCutFailWithTheItemKept) {
  const std::vector<uint8_t> whole = Bytes().u32(5).f64(10).f64(2).f64(43.74).f64(7.42).name(u"Rue").b;
  struct Case {
    uint32_t length;
    // This count includes the terminator, so a length of 3 needs 4 units and a length of 40 needs
    // 41. The length 0xFFFFFFFF would wrap to 0 if one were added to it in 32 bits, and it must
    // still be refused.
    size_t units;  // stored after the length
    bool ok;
  };
  for (const Case& c : {Case{3, 4, true}, Case{4, 4, false}, Case{1000, 4, false}, Case{0xFFFFFFFF, 4, false},
                        Case{40, 41, true}, Case{40, 40, false}}) {
    Bytes b;
    b.u32(5).f64(10).f64(2).f64(43.74).f64(7.42).u32(c.length);
    // The last stored unit is the terminator and the ones before it are x.
    for (size_t i = 0; i < c.units; ++i) b.u16(i + 1 < c.units ? u'x' : 0);
    VxIo::CBinStreamReadMemBuf in(b.b.data(), unsigned(b.b.size()));
    CRouLegItem kept = Item(8, 1, 1, 1, 1, "kept");
    EXPECT_EQ(VxIo::FromBinStream(in, kept) != 0, c.ok) << c.length << " " << c.units;
    if (!c.ok) {
      EXPECT_EQ(std::u16string(kept.name), u"kept") << c.length;
    }
  }
  // Tries every proper prefix of the 48-byte record, from no bytes to 47. Wherever the cut falls,
  // the fields read before it must not show in the item, so they can be applied only after the
  // whole record has been read.
  for (size_t n = 0; n < whole.size(); ++n) {
    VxIo::CBinStreamReadMemBuf in(whole.data(), unsigned(n));
    CRouLegItem kept = Item(8, 1, 1, 1, 1, "kept");
    EXPECT_FALSE(VxIo::FromBinStream(in, kept)) << n;
    EXPECT_EQ(kept.kind, 8u) << n;
    EXPECT_EQ(kept.dist.value, 1) << n;
  }
}

TEST(LegendBytes, AWriteThatRunsOutOfMemoryFailsWithoutALeak) {
  const CRouLegItem item = Item(6, 120.5, 30.25, 43.7311, 7.4197, "Rue Grimaldi");
  vxtest::AllocSweep([&] {
    VxIo::CBinStreamUCharVec s;
    const int ok = VxIo::ToBinStream(s, item);
    // The full record is 36 bytes of kind and doubles, 4 of length and 26 of name. Success must go
    // with exactly that size and failure with any other, so a short write reported as done is
    // caught.
    EXPECT_EQ(ok != 0, s.GetVector().size() == 36 + 4 + 26u);
  });
}

// ---- the legend of pieces on a map ----

class LegendOnMap : public ::testing::Test {
 protected:
  LegendOnMap() : clocks(1000000, 1798340400), map(kMap) {}
  // Runs before each test body, and a fatal failure here skips the body, so chart() can use the
  // graph without a check of its own.
  void SetUp() override { ASSERT_TRUE(map.ok()); }
  jCtxChartBase& chart() { return *map.graph()->GetRouterChart(); }
  // Degrees of a point in map units, by the chart.
  cGeoPoint Degrees(const jXY& p) {
    jFL g{0, 0};
    chart().map2geo(p.x, p.y, &g);
    return cGeoPoint(g.lat * 180 / kPi, g.lon * 180 / kPi);
  }
  // The piece's travel end of edge i.
  jXY EndOf(const jRcOnMap& p, size_t i) {
    // pointIndexes holds where each edge's points begin, so an edge ends one point before the next
    // begins. With indexes 0 and 3 over five points, edge 0 ends at point 2 and edge 1 at point 4.
    const size_t end = i + 1 < p.pointIndexes.size() ? p.pointIndexes[i + 1] : p.points.size();
    return p.points[end - 1];
  }
  // Flat-earth metres on the engine's sphere, the longitude scaled at b.
  static double Flat(const cGeoPoint& a, const cGeoPoint& b) {
    // A degree of longitude shrinks with the cosine of the latitude. A degree of latitude is
    // 40000000 / 360, about 111111 metres, so 0.0001 degrees is about 11 metres.
    const double k = std::cos(b.lat * kPi / 180);
    return std::hypot(b.lat - a.lat, (b.lon - a.lon) * k) * 40000000.0 / 360;
  }

  // Members are built in the order they are declared, so the clocks are fixed before the map is
  // opened, and they are released after it.
  vxtest::FixedClocks clocks;
  route_piece::Map map;
};

TEST_F(LegendOnMap, APieceWithoutEdgesIsStartLastAndFinish) {
  jRcOnMap piece = map.Piece({});
  piece.start.point = cGeoPoint(37.81, -122.29);
  piece.finish.edgePoint = cGeoPoint(37.812, -122.291);
  piece.finish.point = cGeoPoint(37.8121, -122.2905);
  piece.startKind = 1;
  piece.finishKind = 2;
  CRouLegPartInfo part;
  // Starts with five items, so the three expected below show that the old contents are replaced
  // and not added to.
  vx_vector<CRouLegItem> items(5);
  ASSERT_TRUE(MakeLegend(piece, part, items));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].kind, 1u);
  EXPECT_EQ(items[0].point.lat, 37.81);
  EXPECT_EQ(items[0].dist.value, vx_unit::kUnset);
  EXPECT_EQ(items[1].kind, 4u);
  EXPECT_EQ(items[1].point.lat, 37.812);
  // Without edges the last street has a length of 0, which is not the same as the unset distance
  // of the start.
  EXPECT_EQ(items[1].dist.value, 0);
  EXPECT_EQ(items[2].kind, 2u);
  EXPECT_EQ(items[2].point.lon, -122.2905);
  // The finish carries the way from the point on the road to the true finish: 0.0001 degrees north
  // and 0.0005 east, about 45 metres here. Its time stays unset.
  EXPECT_NEAR(items[2].dist.value, Flat(piece.finish.edgePoint, piece.finish.point), 0.01);
  EXPECT_EQ(items[2].time.value, vx_unit::kUnset);
  EXPECT_EQ(part.startKind, 1u);
  EXPECT_EQ(part.finishKind, 2u);
  EXPECT_EQ(part.items, 3u);
  EXPECT_EQ(part.mapIndex, map.index());
  EXPECT_EQ(part.uniqueId, 121u);
}

TEST_F(LegendOnMap, WithoutMapInfoOrConverterNothingIsMade) {
  jRcOnMap noCatalog = map.Piece({1});
  noCatalog.SetMapCatalog(nullptr);
  // Set field by field: SetMapInfo would attach the cached graph's converter.
  jRcOnMap noConverter;
  noConverter.edges = {1};
  noConverter.SetMapCatalog(&map.catalog());
  noConverter.mapIndex = map.index();
  for (const jRcOnMap* p : {&noCatalog, &noConverter}) {
    // The sevens and the two items stand for an earlier result; a failed make must leave them as
    // they are.
    CRouLegPartInfo part{7, 7, 7, 7, 7};
    vx_vector<CRouLegItem> items(2);
    EXPECT_FALSE(MakeLegend(*p, part, items));
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(part.items, 7u);
  }
}

// Streets named by hand over a real route: the rule merges and splits them,
// each carries the metres and seconds of its edges and ends at the junction
// with the kind of the turn there.
TEST_F(LegendOnMap, StreetsOfARouteWithTheirEdgesTurnsAndJunctions) {
  const std::vector<jRouResData> route = map.Route(1, 8);
  // Edges 0 to 3 make up the first two streets, so six edges leave at least two for the third.
  ASSERT_GE(route.size(), 6u);
  std::vector<int> edges;
  for (const jRouResData& r : route) edges.push_back(r.edge);
  jRcOnMap piece = map.Piece(edges, &route);
  piece.start.point = cGeoPoint(37.81, -122.29);
  piece.start.edgePoint = cGeoPoint(37.8101, -122.2901);
  const size_t n = edges.size();
  const std::u16string forty = u"Boulevard Princesse Charlotte, Monte-Car";
  piece.streetNames.clear();
  for (const std::u16string& name : {std::u16string(u"Rue Grimaldi"), std::u16string(u"RUE GRIMALDI"),
                                     std::u16string(u"rue Caroline"), std::u16string(u"Rue"), forty})
    piece.streetNames.emplace_back(name.begin(), name.end());
  // Edges 0-2 one street by the rule, 3 another, 4.. a third (its name cut).
  piece.nameIndexes.assign(n, 4);
  // The first two names are equal apart from case, and the third matches them up to the blank at
  // 3, so edges 0 to 2 merge. The name Rue has no blank and differs as a whole, so edge 3 starts a
  // new street.
  piece.nameIndexes[0] = 0;
  piece.nameIndexes[1] = 1;
  piece.nameIndexes[2] = 2;
  piece.nameIndexes[3] = 3;
  // Half-open ranges of edges: the second number is the first edge of the following street.
  const std::vector<std::pair<size_t, size_t>> streets = {{0, 3}, {3, 4}, {4, n}};
  // A merged street keeps the name of its first edge, and the long name is cut to the 31 units an
  // item can hold.
  const std::vector<std::u16string> names = {u"Rue Grimaldi", u"Rue", forty.substr(0, 31)};

  CRouLegPartInfo part;
  vx_vector<CRouLegItem> items;
  ASSERT_TRUE(MakeLegend(piece, part, items));
  // The start and the way to the road come before the streets, and the finish after them, six
  // items in all. This is why the street s is item 2 + s below.
  ASSERT_EQ(items.size(), 2 + streets.size() + 1);
  EXPECT_EQ(items[0].kind, 1u);
  EXPECT_EQ(items[1].kind, 3u);
  EXPECT_EQ(std::u16string(items[1].name), u"Rue Grimaldi");
  EXPECT_NEAR(items[1].dist.value, Flat(piece.start.point, piece.start.edgePoint), 0.01);
  const double m = chart().MetersInMapUnit();
  for (size_t s = 0; s < streets.size(); ++s) {
    const CRouLegItem& it = items[2 + s];
    double dist = 0, time = 0;
    for (size_t i = streets[s].first; i < streets[s].second; ++i) {
      // covered is in map units and becomes metres here; dividing by the edge's speed in metres a
      // second then gives seconds.
      dist += route[i].covered * m;
      time += route[i].covered * m / route[i].speed;
    }
    EXPECT_EQ(std::u16string(it.name), names[s]) << s;
    EXPECT_NEAR(it.dist.value, dist, 1e-6 * dist) << s;
    EXPECT_NEAR(it.time.value, time, 1e-6 * time) << s;
    // The last street ends at the finish and not at a junction, so it has kind 4 and no turn to
    // compare.
    if (s + 1 == streets.size()) {
      EXPECT_EQ(it.kind, 4u);
      continue;
    }
    // The junction after the street's last edge, and the turn there from the
    // piece's own polyline.
    const size_t last = streets[s].second - 1;
    const jXY at = EndOf(piece, last);
    const cGeoPoint junction = Degrees(at);
    EXPECT_NEAR(it.point.lat, junction.lat, 1e-6) << s;
    EXPECT_NEAR(it.point.lon, junction.lon, 1e-6) << s;
    jXY before = at, after = at;
    // Walks towards the junction and overwrites before each time, so what remains is the nearest
    // point that differs from it. Repeated points would otherwise give a segment without
    // direction.
    for (size_t k = piece.pointIndexes[last]; k < piece.pointIndexes[last + 1]; ++k)
      if (piece.points[k].x != at.x || piece.points[k].y != at.y) before = piece.points[k];
    // The end of the next edge's run, or of the whole polyline when that edge is the last one.
    const size_t nextEnd = last + 2 < piece.pointIndexes.size() ? piece.pointIndexes[last + 2] : piece.points.size();
    // Walks back towards the junction, so the last value stored is the nearest differing point
    // after it. The test compares before it decrements, so k goes from nextEnd - 1 down to the
    // edge's first point and never wraps below 0.
    for (size_t k = nextEnd; k-- > piece.pointIndexes[last + 1];)
      if (piece.points[k].x != at.x || piece.points[k].y != at.y) after = piece.points[k];
    const double turn = std::atan2(double(after.y - at.y), double(after.x - at.x)) -
                        std::atan2(double(at.y - before.y), double(at.x - before.x));
    // The difference of two angles can reach a full turn either way, and remainder folds it to
    // between -180 and 180 degrees: 350 becomes -10.
    const double deg = std::remainder(turn, 2 * kPi) * 180 / kPi;
    // The rule for right-hand traffic: -165 degrees is kind 8, but 165 is kind 6. Both signs are
    // accepted near 180, because rounding can put a full reversal on either side.
    const uint32_t kind = std::fabs(std::fabs(deg) - 180) <= 0.5 || deg < -160 ? 8 : deg > 20 ? 6 : deg < -20 ? 7 : 5;
    EXPECT_EQ(it.kind, kind) << s << ": " << deg << " degrees";
  }
  EXPECT_EQ(items.back().kind, 2u);
  EXPECT_EQ(part.items, items.size());
}

TEST_F(LegendOnMap, ANameIndexOutsideTheListIsNoNameWithVIn) {
  jRcOnMap piece = map.Piece({5});
  piece.streetNames.assign(1, vx_wstring(u"Rue Grimaldi"));
  // The list has one name, so 0 is its sole valid index and 7 lies outside it.
  piece.nameIndexes = {7};
  CRouLegPartInfo part;
  vx_vector<CRouLegItem> items;
  const std::string log = TraceOf([&] { ASSERT_TRUE(MakeLegend(piece, part, items)); });
  // The bad index leaves two items without a name, the way to the road and the last street, yet it
  // is logged once.
  EXPECT_EQ(TagCount(log, "VIn"), 1u);
  ASSERT_EQ(items.size(), 4u);  // start, to the road, the last street, finish
  EXPECT_EQ(items[1].name[0], 0);
  EXPECT_EQ(items[2].kind, 4u);
  EXPECT_EQ(items[2].name[0], 0);
}

TEST_F(LegendOnMap, AMakeThatRunsOutOfMemoryLeavesTheItemsAsTheyWere) {
  const std::vector<jRouResData> route = map.Route(1, 8);
  std::vector<int> edges;
  for (const jRouResData& r : route) edges.push_back(r.edge);
  const jRcOnMap piece = map.Piece(edges, &route);
  vx_vector<CRouLegItem> items;
  CRouLegPartInfo part;
  ASSERT_TRUE(MakeLegend(piece, part, items));
  // The size of a complete legend, taken while memory is plentiful, is the measure for the runs
  // that succeed.
  const size_t full = items.size();
  bool ok = false;
  // The first function puts back a single item, so a run that fails can be told from one that
  // replaced the list.
  vxtest::AllocSweep([&] { items.assign(1, CRouLegItem()); }, [&] { ok = MakeLegend(piece, part, items); },
                     [&](const vxtest::SweepRun& run) {
                       // Running out of memory must come back as a false result and not as an
                       // exception.
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       EXPECT_EQ(items.size(), ok ? full : 1u) << run.n;
                     });
}

}  // namespace
