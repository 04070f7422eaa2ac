/*
 * Builds the street-by-street legend of one route piece and stores or restores it in binary form.
 * MakeLegend takes the chart and the converter from the piece and hands them to a builder, which
 * walks the edges in travel order and adds each one to an open run. getEdgesConnection and
 * jChart_calcTurn measure the junction between two edges, and RouLegTurnKind and RouLegSameStreet
 * decide whether the run is closed there. The stream readers and writers must keep the same field
 * order, since no field tags are stored.
 */
#include "guidance/route_info/route_legend.h"

#include <cmath>
#include <new>

#include "foundation/diagnostics/trace.h"
#include "foundation/geometry/map_geometry.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/wide_runtime.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/router_graph.h"
#include "routing/route/route_map_catalog.h"
#include "routing/route/route_on_map.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 180 / kPi;
constexpr unsigned kNameChars = CRouLegItem::kNameUnits - 1;

bool IsSet(const cGeoPoint& p) { return p.lat != DBL_MAX && p.lon != DBL_MAX; }

// Metres between two points, unset when either is.
vx_unit::c_dist FlatDist(const cGeoPoint& from, const cGeoPoint& to) {
  if (!IsSet(from) || !IsSet(to)) return vx_unit::c_dist();
  return vx_unit::c_dist(from.GetDist(&to));
}

void SetName(CRouLegItem& item, const vxchar* name) {
  unsigned n = 0;
  for (; n < kNameChars && name[n] != 0; ++n) item.name[n] = name[n];
  item.name[n] = 0;
}

// The street of edge i cut to 31 units; empty for none.
void StreetOf(const jRcOnMap& piece, size_t i, vxchar (&out)[CRouLegItem::kNameUnits]) {
  out[0] = 0;
  if (i >= piece.nameIndexes.size() || piece.nameIndexes[i] == 0xFFFF) return;
  const unsigned n = piece.nameIndexes[i];
  if (n >= piece.streetNames.size()) {
    trace("VIn");
    return;
  }
  const vx_wstring& name = piece.streetNames[n];
  const size_t units = name.size() < kNameChars ? name.size() : kNameChars;
  for (size_t k = 0; k < units; ++k) out[k] = name[k];
  out[units] = 0;
}

cGeoPoint ToDegrees(const jRcOnMap::c_map2geo& conv, const jXY& at) {
  cGeoPoint p(DBL_MAX, DBL_MAX);
  if (!conv.valid) return p;
  const tagPOINT units{at.x, at.y};
  conv.proj.UnitsToGeo(&units, &p.lat, &p.lon);
  return p;
}

// A street runs on until its name changes or the route turns back.
class c_leg_builder {
 public:
  c_leg_builder(const jRcOnMap& piece, jCtxChartBase& chart, const jRcOnMap::c_map2geo& conv)
      : m_piece(piece), m_chart(chart), m_conv(conv), m_metres(chart.MetersInMapUnit()),
        m_left(chart.isLeftTraffic()) {}

  // Edges named A, A, B, with no turning back, give start, way to the road, street A with its end
  // turn, street B as the last street, and finish. A piece without edges still gives three items:
  // start, an empty last street and finish.
  void Build(vx_vector<CRouLegItem>& items) {
    CRouLegItem start;
    start.kind = c_leg_start;
    start.point = m_piece.start.point;
    items.push_back(start);
    Restart();
    for (size_t i = 0; i < m_piece.edges.size(); ++i) {
      vxchar name[CRouLegItem::kNameUnits];
      StreetOf(m_piece, i, name);
      if (i == 0) {
        CRouLegItem toRoad;
        toRoad.kind = c_leg_to_road;
        toRoad.dist = FlatDist(m_piece.start.point, m_piece.start.edgePoint);
        toRoad.point = m_piece.start.point;
        SetName(toRoad, name);
        items.push_back(toRoad);
      } else {
        // The open run is closed before edge i is added to it, so its length stops at the junction
        // and edge i counts towards the next street.
        Junction(i, name, items);
      }
      // A run without a name takes the first name that comes up, so nameless edges at its
      // beginning are counted into the street that follows.
      if (m_run.name[0] == 0) SetName(m_run, name);
      Cover(i);
    }
    m_run.kind = c_leg_last;
    m_run.point = m_piece.finish.edgePoint;
    items.push_back(m_run);
    CRouLegItem finish;
    finish.kind = c_leg_finish;
    finish.dist = FlatDist(m_piece.finish.edgePoint, m_piece.finish.point);
    finish.point = m_piece.finish.point;
    items.push_back(finish);
  }

 private:
  // A default item has unset distance and time; both are set to zero here because Cover adds to
  // them.
  void Restart() {
    m_run = CRouLegItem();
    m_run.dist = vx_unit::c_dist(0);
    m_run.time = vx_unit::c_dtime(0);
  }

  // The street ends at the junction before edge i when its name changes
  // there or the route turns back.
  void Junction(size_t i, const vxchar* name, vx_vector<CRouLegItem>& items) {
    jXY before{0, 0}, at{0, 0}, after{0, 0};
    uint32_t kind = c_leg_no_turn;
    if (getEdgesConnection(m_chart, m_piece.edges[i - 1], m_piece.edges[i], &before, &at, &after, nullptr,
                           nullptr, nullptr)) {
      kind = RouLegTurnKind(jChart_calcTurn(&before, &at, &after), m_left);
    } else {
      at = jXY{0, 0};
    }
    // A nameless run never counts as a change, while a named street does end at a nameless edge,
    // since the empty name has no blank to match at.
    const bool changes = m_run.name[0] != 0 && !RouLegSameStreet(m_run.name, name);
    if (!changes && kind != c_leg_back) return;
    m_run.kind = kind;
    m_run.point = ToDegrees(m_conv, at);
    items.push_back(m_run);
    Restart();
  }

  // Distance and time part ways here: one edge without a valid time unsets the time for the rest
  // of the run, as later edges find it unset, yet the distance goes on adding up. An edge without
  // result data adds nothing.
  void Cover(size_t i) {
    if (i >= m_piece.resData.size()) return;
    const jRouResData& r = m_piece.resData[i];
    const vx_unit::c_dist d(r.covered * m_metres);
    m_run.dist.value += d.value;
    const vx_unit::c_dtime t = d / vx_unit::c_speed(r.speed * 3.6);
    if (!t.is_valid() || !m_run.time.is_valid()) {
      m_run.time = vx_unit::c_dtime();
      return;
    }
    m_run.time.value += t.value;
  }

  const jRcOnMap& m_piece;
  jCtxChartBase& m_chart;
  const jRcOnMap::c_map2geo& m_conv;
  const double m_metres;
  const bool m_left;
  CRouLegItem m_run;
};

bool DoMakeLegend(const jRcOnMap& piece, CRouLegPartInfo& part, vx_vector<CRouLegItem>& items) {
  jRouMapInfo* info = piece.MapInfo();
  jRouterGraph* graph = info ? info->RouterGraph(piece.level, 1) : nullptr;
  jCtxChartBase* chart = graph ? graph->GetRouterChart() : nullptr;
  const jRcOnMap::c_map2geo* conv = piece.Map2Geo();
  if (!chart || !conv) return false;
  // The legend is built aside, and part and items are written only after it is complete, so an
  // exception while building leaves the caller's data as it was.
  vx_vector<CRouLegItem> made;
  c_leg_builder(piece, *chart, *conv).Build(made);
  const jRcMapInfo map = info->MapInfo();
  part.startKind = piece.startKind;
  part.finishKind = piece.finishKind;
  part.items = uint32_t(made.size());
  part.mapIndex = map.mapIndex;
  part.uniqueId = map.identity.uniqueId;
  items.swap(made);
  return true;
}

// The index of the k-th of `count` points, counted from the first point or
// from the last.
unsigned Along(bool fromFirst, unsigned count, unsigned k) { return fromFirst ? k : count - 1 - k; }

short HeightAt(const jCcPnts& pts, unsigned i) { return pts.heights() ? pts.heights()[i] : 0; }

bool Differs(const jXY& a, const jXY& b) { return a.x != b.x || a.y != b.y; }

void Put(jXY* point, short* height, const jCcPnts& pts, unsigned i) {
  if (point) *point = pts[i];
  if (height) *height = HeightAt(pts, i);
}

}  // namespace

bool MakeLegend(const jRcOnMap& piece, CRouLegPartInfo& part, vx_vector<CRouLegItem>& items) {
  try {
    return DoMakeLegend(piece, part, items);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return false;
  }
}

bool getEdgesConnection(jCtxChartBase& chart, int e1, int e2, jXY* before, jXY* at, jXY* after, short* hBefore,
                        short* hAt, short* hAfter) {
  // A chart may hand out one polyline at a time: e1 is done with before e2
  // is fetched.
  jXY junction{0, 0};
  {
    // The sign of an edge gives its travel direction and its size the number asked of the chart.
    // Widening to 64 bits first keeps the negation from overflowing for the lowest int.
    const jCcPnts first(chart, unsigned(e1 < 0 ? -int64_t(e1) : e1), true);
    if (!VX_ASSERT(first.points() && first.count() != 0, "getEdgesConnection: no points of the first edge"))
      return false;
    // Walked back from its travel end.
    const unsigned n = first.count();
    // Against the stored direction the travel end is point 0, otherwise point n - 1. With 5 points
    // and e1 = 7 the walk visits 4, 3, 2 and so on.
    const unsigned end = Along(e1 < 0, n, 0);
    junction = first[end];
    Put(at, hAt, first, end);
    for (unsigned k = 1; k < n; ++k) {
      const unsigned i = Along(e1 < 0, n, k);
      // Repeated points at the junction are skipped, because a step of no length has no direction
      // to measure.
      if (Differs(first[i], junction)) {
        Put(before, hBefore, first, i);
        break;
      }
    }
  }
  const jCcPnts second(chart, unsigned(e2 < 0 ? -int64_t(e2) : e2), true);
  if (!VX_ASSERT(second.points() && second.count() != 0, "getEdgesConnection: no points of the second edge"))
    return false;
  // Walked on from its travel start.
  const unsigned n = second.count();
  for (unsigned k = 1; k < n; ++k) {
    const unsigned i = Along(e2 > 0, n, k);
    if (Differs(second[i], junction)) {
      Put(after, hAfter, second, i);
      break;
    }
  }
  return true;
}

double jChart_calcTurn(const jXY* a, const jXY* b, const jXY* c) {
  double first = jGeo::fatan2(double(b->y) - a->y, double(b->x) - a->x);
  double second = jGeo::fatan2(double(c->y) - b->y, double(c->x) - b->x);
  if (first > kPi) first -= 2 * kPi;
  if (second > kPi) second -= 2 * kPi;
  double turn = second - first;
  // The difference of two headings can pass half a circle: from 170 to -170 degrees gives -340,
  // which becomes a turn of 20.
  if (turn > kPi) turn -= 2 * kPi;
  if (turn <= -kPi) turn += 2 * kPi;
  return turn;
}

uint32_t RouLegTurnKind(double turn, bool leftTraffic) {
  const double deg = turn * kDegrees;
  // The traffic side decides short of a full turn back: -165 degrees is c_leg_back in right-hand
  // traffic but c_leg_left in left-hand traffic, and +165 is c_leg_right or c_leg_back. Exactly 20
  // or -20 is still straight.
  if (std::fabs(std::fabs(deg) - 180) <= 0.5 || (!leftTraffic && deg < -160) || (leftTraffic && deg >= 160))
    return c_leg_back;
  if (deg > 20) return c_leg_right;
  if (deg < -20) return c_leg_left;
  return c_leg_straight;
}

bool RouLegSameStreet(const vxchar* a, const vxchar* b) {
  if (vxwcsicmp(a, b) == 0) return true;
  const vxchar* blankA = vxwcschr(a, u' ');
  const vxchar* blankB = vxwcschr(b, u' ');
  // "Main St" and "main Road" both have their blank at 4 and match before it, so they are one
  // street; "Main St" and "Main" are two, as one has no blank.
  if (!blankA || !blankB || blankA - a != blankB - b) return false;
  return vxwcsnicmp(a, b, size_t(blankA - a)) == 0;
}

namespace VxIo {

int ToBinStream(CBinStream& s, const CRouLegPartInfo& v) {
  s << unsigned(v.startKind) << unsigned(v.finishKind) << unsigned(v.items) << unsigned(v.mapIndex)
    << unsigned(v.uniqueId);
  return s.IsValid();
}

int FromBinStream(CBinStream& s, CRouLegPartInfo& v) {
  unsigned w[5] = {0, 0, 0, 0, 0};
  for (unsigned& word : w) s >> word;
  if (!s.IsValid()) return 0;
  v = CRouLegPartInfo{w[0], w[1], w[2], w[3], w[4]};
  return 1;
}

int ToBinStream(CBinStream& s, const CRouLegItem& v) {
  s << unsigned(v.kind);
  ToBinStream(s, v.dist);
  ToBinStream(s, v.time);
  ToBinStream(s, v.point);
  unsigned n = 0;
  while (n < kNameChars && v.name[n] != 0) ++n;
  s << n;
  // One unit more than the length is written: "Main" stores 4 and then 5 units, 10 bytes, the last
  // unit zero.
  for (unsigned k = 0; k <= n; ++k) WriteLE(s, k < n ? v.name[k] : 0, 2);
  return s.IsValid();
}

// A longer name is read whole so that the fields after it stay in step;
// its length is checked against the bytes there before any is read.
int FromBinStream(CBinStream& s, CRouLegItem& v) {
  CRouLegItem r;
  unsigned n = 0;
  s >> r.kind;
  FromBinStream(s, r.dist);
  FromBinStream(s, r.time);
  FromBinStream(s, r.point);
  s >> n;
  uint64_t left = 0;
  // The sum is made in 64 bits so that a length of 0xFFFFFFFF does not wrap to 0. A length of 4
  // needs 5 units: 10 bytes left pass, 9 fail.
  if (!s.IsValid() || !s.GetBytesLeft(left) || uint64_t(n) + 1 > left / 2) {
    s.SetFailed();
    return 0;
  }
  if (n > kNameChars) trace("VIn");
  for (unsigned k = 0; k <= n; ++k) {
    uint64_t unit = 0;
    if (!ReadLE(s, unit, 2)) return 0;
    if (k < n && k < kNameChars) r.name[k] = vxchar(unit);
  }
  r.name[n < kNameChars ? n : kNameChars] = 0;
  if (!s.IsValid()) return 0;
  v = r;
  return 1;
}

}  // namespace VxIo
