/*
 * Tests whether a point lies on a map or near it, and whether a distance has stopped falling.
 * Start comes before Step, which uses the map, level and radius kept there. Approached carries the
 * nearest distance and its tick from call to call, and reports only after Enable.
 */
#include "guidance/route_manager/car_in_map.h"

#include "foundation/diagnostics/trace.h"
#include "routing/chart/ctx_chart.h"
#include "routing/graph/router_graph.h"
#include "routing/route/route_map_catalog.h"

namespace VxRouTool {

namespace {
constexpr double kRadPerDeg = 0.01745329252;
constexpr double kDegPerRad = 57.2957795129;
constexpr double kCos[4] = {1.0, 0.866, 0.5, 0.0};
constexpr double kSin[4] = {0.0, 0.5, 0.866, 1.0};
}  // namespace

unsigned CCarInMap::Start(jRouMapInfo* info, unsigned level, const cGeoPoint& point) {
  m_info = info;
  m_level = level;
  m_result = 0;
  if (jRouterGraph* graph = GetRouterGraph()) {
    m_radius = graph->ReRouteDistInMap();
    m_result = m_info->IsGeoPointInside(point) ? 1 : 0;
  }
  return m_result;
}

jRouterGraph* CCarInMap::GetRouterGraph() const { return m_info ? m_info->RouterGraph(m_level, 0) : nullptr; }

unsigned CCarInMap::Step(const cGeoPoint& point) {
  m_result = 0;
  jRouterGraph* graph = GetRouterGraph();
  jCtxChartBase* chart = graph ? graph->GetRouterChart() : nullptr;
  if (!chart) return 0;
  m_radius *= 0.75;
  if (m_info->IsGeoPointInside(point)) return m_result = 1;
  cDblPoint car;
  if (!chart->geo2map(point.lat * kRadPerDeg, point.lon * kRadPerDeg, &car)) return 0;
  // Four angles from 0 to 90 degrees, mirrored by both signs, give 16 probes on a circle about the
  // car, 12 of them distinct. At radius 100 the second probe is offset by 86.6 and 50.
  for (double sx : {1.0, -1.0})
    for (double sy : {1.0, -1.0})
      for (unsigned a = 0; a < 4; ++a) {
        jFL g{0, 0};
        if (!chart->map2geo(car.x + sx * m_radius * kCos[a], car.y + sy * m_radius * kSin[a], &g)) continue;
        if (m_info->IsGeoPointInside(cGeoPoint(g.lat * kDegPerRad, g.lon * kDegPerRad))) return m_result = 1;
      }
  return 0;
}

CApproachingToPosition::CApproachingToPosition(double xte) : m_far(xte), m_near(xte / 10) {}

void CApproachingToPosition::Enable() {
  m_enabled = true;
  disarm();
  trace_if(m_trace, "APPR: Enable");
}

void CApproachingToPosition::Disable() {
  m_enabled = false;
  trace_if(m_trace, "APPR: Disable");
}

// Reports once and disarms. With xte 30, a distance of 25 arms it and 2.9 on the next call
// reports, being below 3; the distances 25, 12, 14 report once more than 3100 ms have passed since
// the 12.
bool CApproachingToPosition::Approached(vx_unit::c_dist distance, uint32_t tick) {
  if (!m_enabled) return false;
  const double d = distance.value;
  if (d < m_near && m_armed) {
    trace_if(m_trace, "APPR: OK: %.1f < %.1f met", d, m_near);
    disarm();
    return true;
  }
  // Leaving the far radius does not disarm, so a car that drives on past the position still
  // reports after the wait.
  if (d > m_far) {
    trace_if(m_trace, "APPR: NO %.1f > %.1f met, LGT= 0", d, m_far);
    if (!m_armed) return false;
  } else if (!m_armed) {
    trace_if(m_trace, "APPR: LGT zero (%.1f met)", d);
    m_nearest = d;
    m_armed = tick;
    return false;
  }
  if (m_nearest > d) {
    trace_if(m_trace, "APPR: NO: %.1f < %.1f met", d, m_nearest);
    m_nearest = d;
    m_armed = tick;
    return false;
  }
  const uint32_t elapsed = tick - m_armed;
  if (elapsed > m_wait) {
    trace_if(m_trace, "APPR: OK: tick %u > %u", elapsed, m_wait);
    disarm();
    return true;
  }
  return false;
}

}  // namespace VxRouTool
