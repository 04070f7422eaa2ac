// The route piece on one map: a new piece, copies and their shared unit
// converter, the map links, the lookup by leg and part, and the binary form
// checked against bytes laid out here from the format (truncation at every
// offset, hostile counts, allocation failures).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "mapdata/enumerators/cell_enumerators.h"
#include "routing/chart/ctx_chart.h"
#include "routing/chart/ctx_chart_catalog.h"
#include "routing/graph/graph_services.h"
#include "routing/road_map_listing.h"
#include "routing/route/route_map_catalog.h"
#include "routing/route/route_on_map.h"
#include "support/alloc_sweep.h"

namespace {

// Little-endian bytes, written the way the format describes them.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u(uint64_t v, unsigned n) {
    for (unsigned i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  Bytes& u8(uint8_t v) { return u(v, 1); }
  Bytes& u16(uint16_t v) { return u(v, 2); }
  Bytes& u32(uint32_t v) { return u(v, 4); }
  Bytes& f64(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    return u(bits, 8);
  }
  Bytes& zeros(unsigned n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  Bytes& add(const Bytes& o) {
    b.insert(b.end(), o.b.begin(), o.b.end());
    return *this;
  }
};

std::vector<uint8_t> Written(const jRcOnMap& piece) {
  VxIo::CBinStreamUCharVec out;
  EXPECT_TRUE(VxIo::ToBinStream(out, piece));
  return std::vector<uint8_t>(out.GetVector().begin(), out.GetVector().end());
}

std::vector<uint8_t> Written(const jRcSegmentCont& list) {
  VxIo::CBinStreamUCharVec out;
  EXPECT_TRUE(VxIo::ToBinStream(out, list));
  return std::vector<uint8_t>(out.GetVector().begin(), out.GetVector().end());
}

// A point info of the unset kind: both points and the direction unset.
Bytes NewPointInfo() {
  Bytes p;
  for (int i = 0; i < 5; ++i) p.f64(DBL_MAX);
  return p.u32(0).u32(0).f64(0).u32(0);
}

Bytes NewPieceBytes() {
  Bytes b;
  for (int i = 0; i < 8; ++i) b.u32(0);  // edge count, then seven empty vectors
  b.f64(DBL_MAX).f64(DBL_MAX);          // length, time unset
  b.zeros(16);                          // frame
  for (int i = 0; i < 4; ++i) b.f64(DBL_MAX);
  b.u32(0xFFFFFFFF).u32(0).u8(0).zeros(120);
  b.add(NewPointInfo()).add(NewPointInfo());
  return b.u32(0).u32(0).u32(0xFFFFFFFF).u32(0xFFFFFFFF);
}

VX_CELL_METRIC_INFO SampleMetric() {
  VX_CELL_METRIC_INFO m;
  m.originLon = 7.42;
  m.originLat = 43.73;
  m.scale = 5000;
  m.unitsPerMetre = 1000;
  m.stdLat = 43.75;
  m.frame = cFrame(-10, -20, 30, 40);
  m.edges = 77;
  m.minHeight = -5;
  m.maxShownScale = 9;
  return m;
}

// The sample metric record's 120 bytes, offset by offset.
Bytes SampleMetricBytes() {
  Bytes m;
  m.f64(7.42).f64(43.73).u32(5000).u32(1000).f64(43.75);
  m.u32(uint32_t(-10)).u32(uint32_t(-20)).u32(30).u32(40);
  m.u32(0).u32(77).f64(0);                      // objects, edges, units per mm
  for (int i = 0; i < 6; ++i) m.u32(0);         // step .. origin y
  m.u16(uint16_t(-5)).u16(0);                   // heights
  for (int i = 0; i < 5; ++i) m.u32(0);         // longest text .. flags
  return m.u32(9).u32(0);
}

jRcOnMap SamplePiece() {
  jRcOnMap p;
  p.edgeCount = 2;
  p.points = {{1, 2}, {-3, 4}, {5, -6}};
  p.heights = {10, -20, 30};
  p.edges = {7, -9};
  p.resData = {jRouResData{7, 100, 50, 25, 13.5, 2.25, 144, 0}, jRouResData{-9, 0, 60, 60, 10, 6, 384, 3}};
  p.pointIndexes = {0, 1};
  p.streetNames = {u"Rue", u""};
  p.nameIndexes = {0, 0xFFFF};
  p.length = vx_unit::c_dist(123.5);
  p.time = vx_unit::c_dtime(60);
  p.frame = cFrame(-3, -6, 5, 4);
  p.geoFrame = cGeoFrame(43.8, 7.4, 43.7, 7.5);
  p.mapIndex = 3;
  p.level = 1;
  p.leftTraffic = 1;
  p.metric = SampleMetric();
  p.start.point = cGeoPoint(43.73, 7.42);
  p.start.direction = vx_unit::c_angle(90);
  p.start.edgePoint = cGeoPoint(43.731, 7.421);
  p.start.edge = 7;
  p.start.segment = 1;
  p.start.fraction = 0.25;
  p.start.along = 17;
  p.finish.point = cGeoPoint(43.74, 7.43);
  p.finish.direction = vx_unit::c_angle(2000);  // outside -1080..1080: stored unset
  p.finish.edge = 9;
  p.startKind = 1;
  p.finishKind = 2;
  p.segNo = 4;
  p.segPart = 0;
  return p;
}

Bytes SamplePieceBytes() {
  Bytes b;
  b.u32(2);
  b.u32(3).u32(1).u32(2).u32(uint32_t(-3)).u32(4).u32(5).u32(uint32_t(-6));
  b.u32(3).u16(10).u16(uint16_t(-20)).u16(30);
  b.u32(2).u32(7).u32(uint32_t(-9));
  b.u32(2);
  b.u32(7).u32(100).u32(50).u32(25).f64(13.5).f64(2.25).u32(144).u32(0);
  b.u32(uint32_t(-9)).u32(0).u32(60).u32(60).f64(10).f64(6).u32(384).u32(3);
  b.u32(2).u32(0).u32(1);
  b.u32(2).u32(3).u16('R').u16('u').u16('e').u32(0);  // the empty name: length 0, no units
  b.u32(2).u16(0).u16(0xFFFF);
  b.f64(123.5).f64(60);
  b.u32(uint32_t(-3)).u32(uint32_t(-6)).u32(5).u32(4);
  b.f64(43.8).f64(7.4).f64(43.7).f64(7.5);
  b.u32(3).u32(1).u8(1).add(SampleMetricBytes());
  b.f64(43.73).f64(7.42).f64(90).f64(43.731).f64(7.421).u32(7).u32(1).f64(0.25).u32(17);
  b.f64(43.74).f64(7.43).f64(DBL_MAX).f64(DBL_MAX).f64(DBL_MAX).u32(9).u32(0).f64(0).u32(0);
  return b.u32(1).u32(2).u32(4).u32(0);
}

void ExpectNewPiece(const jRcOnMap& p) {
  EXPECT_EQ(p.edgeCount, 0u);
  EXPECT_TRUE(p.points.empty() && p.heights.empty() && p.edges.empty() && p.resData.empty());
  EXPECT_TRUE(p.pointIndexes.empty() && p.streetNames.empty() && p.nameIndexes.empty());
  EXPECT_EQ(p.length.value, -1e10);
  EXPECT_EQ(p.time.value, -1e10);
  EXPECT_EQ(p.frame.x1, 0);
  EXPECT_EQ(p.frame.y2, 0);
  EXPECT_EQ(p.geoFrame.top, DBL_MAX);
  EXPECT_EQ(p.geoFrame.right, DBL_MAX);
  EXPECT_EQ(p.mapIndex, 0xFFFFFFFFu);
  EXPECT_EQ(p.level, 0u);
  EXPECT_EQ(p.start.point.lat, DBL_MAX);
  EXPECT_EQ(p.start.direction.value, -1e10);
  EXPECT_EQ(p.finish.edgePoint.lon, DBL_MAX);
  EXPECT_EQ(p.segNo, 0xFFFFFFFFu);
  EXPECT_EQ(p.segPart, 0xFFFFFFFFu);
  EXPECT_EQ(p.Map2Geo(), nullptr);
  EXPECT_EQ(p.MapCatalog(), nullptr);
}

void ExpectSamplePiece(const jRcOnMap& p) {
  const jRcOnMap want = SamplePiece();
  EXPECT_EQ(Written(p), Written(want));
  ASSERT_EQ(p.points.size(), 3u);
  EXPECT_EQ(p.points[1].x, -3);
  EXPECT_EQ(p.heights[1], -20);
  EXPECT_EQ(p.edges[1], -9);
  ASSERT_EQ(p.resData.size(), 2u);
  EXPECT_EQ(p.resData[1].reserved, 3u);
  EXPECT_EQ(p.streetNames[0], u"Rue");
  EXPECT_EQ(p.streetNames[1], u"");
  EXPECT_EQ(p.nameIndexes[1], 0xFFFF);
  EXPECT_EQ(p.metric.stdLat, 43.75);
  EXPECT_EQ(p.metric.minHeight, -5);
  EXPECT_EQ(p.start.fraction, 0.25);
  EXPECT_EQ(p.finish.direction.value, -1e10);
  EXPECT_EQ(p.segNo, 4u);
}

// ---- records ----

TEST(RouteOnMap, ANewPieceHoldsTheUnsetValues) { ExpectNewPiece(jRcOnMap()); }

TEST(RouteOnMap, TheRouteSummaryStartsUnsetAtItsEndsAndClearsToZero) {
  jRcPolyRouteInfo info;
  const double want[8] = {-1e10, 0, 0, 0, 0, 0, 0, -1e10};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(info.values[i], want[i]) << i;
  info.clear();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(info.values[i], 0.0) << i;
}

TEST(RouteOnMap, APieceIsFoundByItsLegAndPartTheEarlierOfEqualPairsFirst) {
  jRcSegmentCont list(4);
  const unsigned pairs[4][2] = {{1, 0}, {2, 0}, {2, 1}, {2, 1}};
  unsigned i = 0;
  for (jRcOnMap& p : list) {
    p.segNo = pairs[i][0];
    p.segPart = pairs[i][1];
    p.edgeCount = i++;
  }
  struct Case {
    unsigned segNo, segPart;
    int want;  // edge count of the piece found, -1 none
  };
  for (const Case& c : {Case{1, 0, 0}, Case{2, 0, 1}, Case{2, 1, 2}, Case{1, 1, -1}, Case{3, 0, -1}}) {
    jRcOnMap* found = GetRomBySegNum(list, c.segNo, c.segPart);
    if (c.want < 0) {
      EXPECT_EQ(found, nullptr) << c.segNo << "/" << c.segPart;
    } else {
      ASSERT_NE(found, nullptr) << c.segNo << "/" << c.segPart;
      EXPECT_EQ(found->edgeCount, unsigned(c.want));
    }
  }
  jRcSegmentCont none;
  EXPECT_EQ(GetRomBySegNum(none, 0xFFFFFFFF, 0xFFFFFFFF), nullptr);
}

// ---- binary form ----

TEST(RouteOnMapStream, ANewPieceIsItsLaidOutBytesAndReadsBackNew) {
  const std::vector<uint8_t> bytes = Written(jRcOnMap());
  EXPECT_EQ(bytes, NewPieceBytes().b);
  EXPECT_EQ(bytes.size(), 32u + jRcOnMap::kFixedSize);
  VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
  jRcOnMap back;
  EXPECT_TRUE(VxIo::FromBinStream(in, back));
  ExpectNewPiece(back);
}

TEST(RouteOnMapStream, AFilledPieceIsItsLaidOutBytesAndReadsBackTheSame) {
  EXPECT_EQ(Written(SamplePiece()), SamplePieceBytes().b);
  const std::vector<uint8_t> bytes = SamplePieceBytes().b;
  VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
  jRcOnMap back;
  EXPECT_TRUE(VxIo::FromBinStream(in, back));
  ExpectSamplePiece(back);
}

TEST(RouteOnMapStream, AListIsItsCountThenItsPiecesInOrder) {
  jRcSegmentCont list;
  list.push_back(SamplePiece());
  list.push_back(jRcOnMap());
  const std::vector<uint8_t> want = Bytes().u32(2).add(SamplePieceBytes()).add(NewPieceBytes()).b;
  EXPECT_EQ(Written(list), want);
  VxIo::CBinStreamReadMemBuf in(want.data(), unsigned(want.size()));
  jRcSegmentCont back;
  EXPECT_TRUE(VxIo::FromBinStream(in, back));
  ASSERT_EQ(back.size(), 2u);
  ExpectSamplePiece(back.front());
  ExpectNewPiece(back.back());
}

// The heights count is the third word of the piece.
TEST(RouteOnMapStream, AHeightsCountPastTheStreamFailsItAndEmptiesEveryLaterVector) {
  std::vector<uint8_t> bytes = SamplePieceBytes().b;
  const size_t heightsAt = 4 + 4 + 3 * 8;
  ASSERT_EQ(bytes[heightsAt], 3);
  bytes[heightsAt + 1] = 0x10;  // 4099 heights: more than the bytes left hold
  VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
  jRcOnMap back = SamplePiece();
  back.points.clear();
  back.mapIndex = 77;
  VxIo::FromBinStream(in, back);
  EXPECT_FALSE(in.IsValid());
  EXPECT_EQ(back.points.size(), 3u) << "read before the failure";
  EXPECT_TRUE(back.heights.empty());
  EXPECT_TRUE(back.edges.empty());
  EXPECT_TRUE(back.resData.empty());
  EXPECT_TRUE(back.pointIndexes.empty());
  EXPECT_TRUE(back.streetNames.empty());
  EXPECT_TRUE(back.nameIndexes.empty());
  EXPECT_EQ(back.mapIndex, 77u) << "scalars after the failure keep their values";
  EXPECT_EQ(back.length.value, 123.5);
}

// Points, records and names are read one by one: a count of four billion
// in a few hundred bytes reserves nothing near it and keeps what was there.
TEST(RouteOnMapStream, AHostileElementCountIsNoHugeAllocation) {
  struct Case {
    const char* name;
    size_t countAt;
    size_t kept;
  };
  const size_t resAt = 4 + (4 + 24) + (4 + 6) + (4 + 8);
  const size_t namesAt = resAt + (4 + 80) + (4 + 8);
  for (const Case& c : {Case{"points", 4, 0}, Case{"records", resAt, 2}, Case{"names", namesAt, 2},
                        Case{"name length", namesAt + 4, 0}}) {
    std::vector<uint8_t> bytes = SamplePieceBytes().b;
    for (int i = 0; i < 4; ++i) bytes[c.countAt + i] = 0xFF;
    VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(bytes.size()));
    jRcOnMap back;
    VxIo::FromBinStream(in, back);
    EXPECT_FALSE(in.IsValid()) << c.name;
    EXPECT_TRUE(back.nameIndexes.empty()) << c.name;
  }
}

TEST(RouteOnMapStream, TruncationAtEveryOffsetFailsTheStream) {
  jRcSegmentCont list;
  list.push_back(SamplePiece());
  list.push_back(SamplePiece());
  const std::vector<uint8_t> bytes = Written(list);
  for (size_t n = 0; n < bytes.size(); ++n) {
    VxIo::CBinStreamReadMemBuf in(bytes.data(), unsigned(n));
    jRcSegmentCont back;
    VxIo::FromBinStream(in, back);
    ASSERT_FALSE(in.IsValid()) << n;
    ASSERT_LE(back.size(), 2u) << n;
    if (n > 4 + SamplePieceBytes().b.size()) {
      ASSERT_GE(back.size(), 1u);
      ExpectSamplePiece(back.front());
    }
  }
  for (size_t n = 0; n < SamplePieceBytes().b.size(); ++n) {
    VxIo::CBinStreamReadMemBuf in(bytes.data() + 4, unsigned(n));
    jRcOnMap back;
    ASSERT_FALSE(VxIo::FromBinStream(in, back)) << n;
  }
}

TEST(RouteOnMapStream, AnUnreadableListCountReadsNoPiece) {
  const uint8_t two[2] = {1, 0};
  VxIo::CBinStreamReadMemBuf in(two, 2);
  jRcSegmentCont back;
  EXPECT_FALSE(VxIo::FromBinStream(in, back));
  EXPECT_TRUE(back.empty());
}

TEST(RouteOnMapStream, EveryFailedAllocationWhileReadingFailsTheStreamOrReadsAll) {
  jRcSegmentCont list;
  list.push_back(SamplePiece());
  list.push_back(SamplePiece());
  const std::vector<uint8_t> bytes = Written(list);
  std::unique_ptr<jRcSegmentCont> back;
  std::unique_ptr<VxIo::CBinStreamReadMemBuf> in;
  const auto result = vxtest::AllocSweep(
      [&] {
        back.reset(new jRcSegmentCont);
        in.reset(new VxIo::CBinStreamReadMemBuf(bytes.data(), unsigned(bytes.size())));
      },
      [&] { VxIo::FromBinStream(*in, *back); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        if (in->IsValid()) {
          ASSERT_EQ(back->size(), 2u) << run.n;
          ExpectSamplePiece(back->back());
        }
        back.reset();
        in.reset();
      });
  EXPECT_GT(result.failing_runs, 10u);
}

TEST(RouteOnMapStream, EveryFailedAllocationWhileWritingFailsTheStreamOrWritesAll) {
  jRcSegmentCont list;
  list.push_back(SamplePiece());
  const std::vector<uint8_t> want = Written(list);
  std::unique_ptr<VxIo::CBinStreamUCharVec> out;
  vxtest::AllocSweep([&] { out.reset(new VxIo::CBinStreamUCharVec); }, [&] { VxIo::ToBinStream(*out, list); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       if (out->IsValid()) {
                         EXPECT_EQ(std::vector<uint8_t>(out->GetVector().begin(), out->GetVector().end()), want);
                       }
                       out.reset();
                     });
}

// ---- the converter and the map links, on West Oakland ----

const vxtest::RoadMap kWestOakland{"west_oakland", 121};

class PieceOnMap : public ::testing::Test {
 protected:
  void SetUp() override {
    VxRegisterRouterGraphs();
    ASSERT_GE(maps.map, 0);
    chart.reset(jCtxChartUsingALMapCtlg::Create(maps.catalog, uint32_t(maps.map), 42));
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->CellEnum(), nullptr);
    ASSERT_TRUE(chart->CellEnum()->GetCellMetricInfo(&metric));
  }
  // Degrees of edge 1's first point through the chart (radians there).
  void ExpectConverts(const jRcOnMap& piece) {
    ASSERT_NE(piece.Map2Geo(), nullptr);
    ASSERT_TRUE(piece.Map2Geo()->valid);
    jCcPnts pts(*chart, 1);
    ASSERT_GE(pts.count(), 1u);
    jFL want{0, 0};
    ASSERT_TRUE(chart->map2geo(pts[0].x, pts[0].y, &want));
    const tagPOINT u{pts[0].x, pts[0].y};
    double lat = 0, lon = 0;
    ASSERT_TRUE(piece.Map2Geo()->proj.UnitsToGeo(&u, &lat, &lon));
    EXPECT_NEAR(lat, want.lat * 57.2957795129, 1e-6);
    EXPECT_NEAR(lon, want.lon * 57.2957795129, 1e-6);
  }

  vxtest::RoadMapCatalog maps{kWestOakland};
  std::unique_ptr<jCtxChartBase> chart;
  VX_CELL_METRIC_INFO metric;
};

TEST_F(PieceOnMap, ACopysConverterOutlivesTheOriginal) {
  auto original = std::make_unique<jRcOnMap>(SamplePiece());
  original->SetProjData(metric);
  jRcOnMap copy(*original);
  jRcOnMap assigned;
  assigned = *original;
  EXPECT_EQ(Written(copy), Written(*original));
  EXPECT_EQ(Written(assigned), Written(*original));
  EXPECT_EQ(copy.Map2Geo(), original->Map2Geo()) << "shared, not copied";
  original.reset();
  ExpectConverts(copy);
  ExpectConverts(assigned);
  EXPECT_EQ(copy.metric.originLon, metric.originLon);
}

TEST_F(PieceOnMap, MapInfoTakesTheConverterOfACachedGraphOnly) {
  jRouMapCatalogAL catalog(&maps.catalog);
  jRcOnMap piece;
  piece.SetMapInfo(&catalog, uint32_t(maps.map), 0);
  EXPECT_EQ(piece.mapIndex, uint32_t(maps.map));
  EXPECT_EQ(piece.MapCatalog(), &catalog);
  EXPECT_EQ(piece.Map2Geo(), nullptr) << "no graph is built for it";
  ASSERT_NE(piece.MapInfo(), nullptr);
  EXPECT_EQ(piece.MapInfo()->MapInfo().mapIndex, uint32_t(maps.map));

  ASSERT_NE(maps.catalog.GetRoadGraph(uint32_t(maps.map), 0, 1), nullptr);
  piece.SetMapInfo(&catalog, uint32_t(maps.map), 0);
  ExpectConverts(piece);
  EXPECT_EQ(piece.metric.scale, 0u) << "the metric record is left as it was";

  jRcOnMap alone;
  EXPECT_EQ(alone.MapInfo(), nullptr);
  alone.SetMapInfo(nullptr, 5, 1);
  EXPECT_EQ(alone.mapIndex, 5u);
  EXPECT_EQ(alone.level, 1u);
  EXPECT_EQ(alone.Map2Geo(), nullptr);
}

}  // namespace
