// The analyser's state, its settings and what its owner reads back.
#include <algorithm>
#include <cmath>

#include "guidance/track_match/rta_manager_impl.h"
#include "routing/snapping/point_on_edge.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;

}  // namespace

CRtaManagerImpl::CRtaManagerImpl(CRtaChartInfo& chart, vx_unit::c_dist xte, bool trace)
    : m_chart(chart), m_cache(chart), m_pretender(chart), m_xte(xte), m_trace(trace) {
  jCtxChartBase* ctx = chart.CtxChart();
  m_mpu = ctx ? ctx->MetersInMapUnit() : 0;
  update_tolerance();
  m_reverse = c_rta_ch_info_reverse::CreateRtaChartInfoReverse(chart);
  if (m_reverse.GetRef())
    m_reversePretender = vx_shared_ptr<c_edge_pretender>(new c_edge_pretender(*m_reverse.GetRef()));
}

// A chart without metres per unit (a dummy chart answers 0) would make
// every weight infinite or NaN: nothing is matched on it.
bool CRtaManagerImpl::usable_chart() const { return m_mpu > 0 && std::isfinite(m_mpu); }

// A cross-track distance of 0 is allowed by the settings; below a metre
// the weights lose their scale, so a metre is the least tolerance.
void CRtaManagerImpl::update_tolerance() {
  const double metres = std::max(1.0, m_mult * m_xte.value);
  m_tol = usable_chart() ? metres / m_mpu : 0;
}

void CRtaManagerImpl::SetHDopMultiplier(double m) {
  m_mult = m >= 1 ? std::min(m, 4.0) : 1;
  update_tolerance();
}

void CRtaManagerImpl::SetXteDist(vx_unit::c_dist xte) {
  m_xte = xte;
  SetHDopMultiplier(m_mult);
}

bool CRtaManagerImpl::conv_geo2map(const CRtaChartInfo& chart, double a, double b, double& x, double& y) {
  jCtxChartBase* ctx = chart.CtxChart();
  cDblPoint p{0, 0};
  if (!ctx || !ctx->geo2map(a * kRadPerDeg, b * kRadPerDeg, &p)) return false;
  x = p.x;
  y = p.y;
  return true;
}

int CRtaManagerImpl::GetCurEdgeNum(CPointOnEdgeInfoEx* proj, bool* on_route, bool* near) const {
  if (m_cur.edge == 0) return 0;
  if (proj) *proj = m_curProj;
  if (on_route) *on_route = m_cur.route_index >= 0 && unsigned(m_cur.route_index) < m_route.edge_count();
  if (near) *near = is_edge_on_path_xte2(m_cur, m_last.tick, m_last.speed);
  return m_cur.edge;
}

int CRtaManagerImpl::SetRouteInfo(const vx_shared_ptr<CRsInfoData>& route) {
  m_route.route = route;
  m_route.position = -1;
  if (m_route.is_route()) {
    const int32_t index = m_route.find_index(m_cur.edge);
    if (index >= 0) {
      m_route.position = index;
      m_cur.route_index = index;
      return index + 1;
    }
    m_cur = c_edge_info();
  } else {
    m_cur.route_index = -1;
  }
  m_curProj = CPointOnEdgeInfoEx();
  return 0;
}

bool CRtaManagerImpl::project(const CRtaInData& in, int32_t edge, CPointOnEdgeInfoEx& out) const {
  if (edge == 0 || edge == kOtherGraph) return false;
  const unsigned n = unsigned(edge < 0 ? -int64_t(edge) : int64_t(edge));
  return VxPointOnEdgeEx(in.pt, *m_chart.CtxChart(), n, nullptr, out) != 0;
}

