// The track matcher over one of the writer's road-graph maps: the map's
// main graph and chart (and its yard graph as the other graph), fixes
// made from degrees, the nearest edge to a point by brute force, and an
// edge's sign for a compass direction. Guidance tests.
#pragma once

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "guidance/route_maker/monaco_maker.h"
#include "guidance/track_match/rta_chart_info.h"
#include "guidance/track_match/rta_records.h"
#include "routing/snapping/point_on_edge.h"

namespace vxtest {

// The main graph, with the yard graph as the other graph when asked for.
struct MapChartInfo : CRtaChartInfo {
  CRouGraphInfo* RtaGraphInfo() const override { return graph; }
  jCtxChartBase* CtxChart() const override { return chart; }
  CRouGraphInfo* ExtraRtaGraphInfo() const override { return extraGraph; }
  jCtxChartBase* ExtraCtxChart() const override { return extraChart; }

  CRouGraphInfo* graph = nullptr;
  jCtxChartBase* chart = nullptr;
  CRouGraphInfo* extraGraph = nullptr;
  jCtxChartBase* extraChart = nullptr;
};

struct MatchMap {
  explicit MatchMap(const RoadMap& m) : road(m) {}
  // Fails the test when a graph is missing.
  void Open(bool withYard) {
    ASSERT_NO_FATAL_FAILURE(road.Open());
    charts.graph = road.graph->RouGraphInfo();
    charts.chart = road.chart;
    if (!withYard) return;
    yard = road.map->RouterGraph(1, 1);
    ASSERT_NE(yard, nullptr);
    ASSERT_NE(yard->RgNdx(), nullptr);
    charts.extraGraph = yard->RouGraphInfo();
    charts.extraChart = yard->GetRouterChart();
  }
  // The edge of `chart` nearest to a point in its map units.
  static unsigned Nearest(jCtxChartBase& chart, const cDblPoint& p, double* dist = nullptr) {
    unsigned best = 0;
    double d = DBL_MAX;
    for (unsigned e = 1; e <= chart.getEdgeNum(); ++e) {
      CPointOnEdgeInfo info;
      if (VxPointOnEdge(p, chart, e, nullptr, info) && info.dist < d) {
        d = info.dist;
        best = e;
      }
    }
    if (dist) *dist = d;
    return best;
  }
  cDblPoint Map(const cGeoPoint& g) const {
    cDblPoint p{0, 0};
    road.chart->geo2map(g.lat / 57.29577951308232, g.lon / 57.29577951308232, &p);
    return p;
  }
  // The edge nearest to a point, signed for driving at `course` degrees.
  int Directed(const cGeoPoint& g, double course) const {
    const cDblPoint p = Map(g);
    const unsigned e = Nearest(*road.chart, p);
    CPointOnEdgeInfoEx info;
    VxPointOnEdgeEx(p, *road.chart, e, nullptr, info);
    return std::fabs(vx_unit::correct_deg(info.direction - course, 180)) <= 90 ? int(e) : -int(e);
  }

  MakerOnRoadMap road;
  MapChartInfo charts;
  jRouterGraph* yard = nullptr;
};

inline CRtaInData Fix(const cGeoPoint& g, double course, double speed, uint32_t tick, double hdop10 = 10) {
  CRtaInData in;
  in.geo = in.geo2 = g;
  in.course = course;
  in.speed = speed;
  in.hdop10 = hdop10;
  in.tick = tick;
  return in;
}

}  // namespace vxtest
