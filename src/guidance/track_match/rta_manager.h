// CRtaManager: the facade the route manager owns for the track-to-edge
// analyser of one map and graph kind; every call goes to the analyser
// (rta_manager_impl.h). Guidance layer.
#pragma once

#include "guidance/track_match/rta_manager_impl.h"

class CRtaManager : public VxOwnNewDelete {
 public:
  CRtaManager(CRtaChartInfo& chart, vx_unit::c_dist xte, bool trace);
  // Releases the analyser without finishing its current edge.
  ~CRtaManager();
  CRtaManager(const CRtaManager&) = delete;
  CRtaManager& operator=(const CRtaManager&) = delete;

  void NewPosition(const CRtaInData& in) { m_impl->NewPosition(in); }
  int GetCurEdgeNum(CPointOnEdgeInfoEx* proj, bool* on_route, bool* near) const {
    return m_impl->GetCurEdgeNum(proj, on_route, near);
  }
  CRtaChartInfo& GetRtaChartInfo() const { return m_impl->GetRtaChartInfo(); }
  int SetRouteInfo(const vx_shared_ptr<CRsInfoData>& route) { return m_impl->SetRouteInfo(route); }
  static bool conv_geo2map(const CRtaChartInfo& chart, double a, double b, double& x, double& y) {
    return CRtaManagerImpl::conv_geo2map(chart, a, b, x, y);
  }
  void SetHDopMultiplier(double m) { m_impl->SetHDopMultiplier(m); }
  void SetXteDist(vx_unit::c_dist xte) { m_impl->SetXteDist(xte); }
  bool GetResData(CRtaResData& out) { return m_impl->GetResData(out); }
  void ClearResData() { m_impl->ClearResData(); }
  void AnswerJamSuspicion(bool yes) { m_impl->AnswerJamSuspicion(yes); }

  const CRtaManagerImpl& Impl() const { return *m_impl; }

 private:
  CRtaManagerImpl* m_impl;
};
