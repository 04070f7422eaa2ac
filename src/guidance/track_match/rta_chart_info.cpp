/*
 * Builds the swapped view and answers through the wrapped chart info, which must outlive it. The
 * getters ask anew on each call, so a null part becomes an empty member, never a null pointer.
 */
#include "guidance/track_match/rta_chart_info.h"

vx_shared_ptr<c_rta_ch_info_reverse> c_rta_ch_info_reverse::CreateRtaChartInfoReverse(const CRtaChartInfo& chart) {
  if (!chart.ExtraRtaGraphInfo() || !chart.ExtraCtxChart()) return vx_shared_ptr<c_rta_ch_info_reverse>();
  return vx_shared_ptr<c_rta_ch_info_reverse>(new c_rta_ch_info_reverse(chart));
}

CRouGraphInfo* c_rta_ch_info_reverse::RtaGraphInfo() const {
  CRouGraphInfo* g = m_wrapped.ExtraRtaGraphInfo();
  return g ? g : &m_emptyGraph;
}

jCtxChartBase* c_rta_ch_info_reverse::CtxChart() const {
  jCtxChartBase* c = m_wrapped.ExtraCtxChart();
  return c ? c : &m_emptyChart;
}
