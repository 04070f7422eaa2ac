// The track-to-edge analyser: for every car position, the directed road
// edge the car drives on, chosen by per-edge observations and weights
// rather than the nearest edge, preferring the route and edges that
// continue the current one, and changed only through a hysteresis step.
// Guidance layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/memory/shared_ptr.h"
#include "foundation/storage/units.h"
#include "guidance/track_match/edge_observation.h"
#include "guidance/track_match/edge_pretender.h"
#include "guidance/track_match/rta_chart_info.h"
#include "guidance/track_match/rta_records.h"
#include "guidance/track_match/rta_route_info.h"

class CRtaManagerImpl : public VxOwnNewDelete {
 public:
  static constexpr int32_t kOtherGraph = 0x7FFFFFFF;
  static constexpr unsigned kHistoryMax = 600;

  CRtaManagerImpl(CRtaChartInfo& chart, vx_unit::c_dist xte, bool trace);
  CRtaManagerImpl(const CRtaManagerImpl&) = delete;
  CRtaManagerImpl& operator=(const CRtaManagerImpl&) = delete;

  void NewPosition(const CRtaInData& in);
  // 0 (outputs untouched) without a current edge.
  int GetCurEdgeNum(CPointOnEdgeInfoEx* proj, bool* on_route, bool* near) const;
  CRtaChartInfo& GetRtaChartInfo() const { return m_chart; }
  // The route index + 1 of the current edge, 0 when the route lacks it.
  int SetRouteInfo(const vx_shared_ptr<CRsInfoData>& route);
  static bool conv_geo2map(const CRtaChartInfo& chart, double a, double b, double& x, double& y);
  void SetHDopMultiplier(double m);
  void SetXteDist(vx_unit::c_dist xte);

  // The timed passages and jam answers, oldest first.
  bool GetResData(CRtaResData& out);
  void ClearResData() { m_results.clear(); }
  void AnswerJamSuspicion(bool yes);
  // 100 v / length + 0.5, rounded half away from zero: 1 at the start, 101
  // at the end.
  static int percent(double v, double length);
  // A stretch that reaches outside the edge is cut to it, its ticks in
  // proportion.
  static void clip_stretch(int& st, int& fn, uint32_t& start, uint32_t& end);

  // Observations, tests and weights of one edge.
  void pos_on_edge(const CRtaInData& in, const CPointOnEdgeInfoEx& proj, c_edge_info& info);
  vx_unit::c_angle angle_deviation(double speed) const;
  bool actual_pin(const c_pin& pin, uint32_t tick, double speed) const;
  bool is_edge_on_path_xte(const c_edge_info& info, uint32_t tick, double speed) const;
  bool is_edge_on_path_xte2(const c_edge_info& info, uint32_t tick, double speed) const;
  bool is_edge_on_path_full(const c_edge_info& info, uint32_t tick, double speed) const;
  bool is_edge_on_path_full_noback(const c_edge_info& info, uint32_t tick, double speed, bool angle_valid) const;
  // -1 when unusable.
  double calc_edge_weight(const CRtaInData& in, const CPointOnEdgeInfoEx& proj, const c_edge_info& info, bool a,
                          bool b, double max_xte) const;

  // The candidates around a position, best first.
  unsigned gain_edges(const CRtaInData& in, c_point_on_edge* out, unsigned max);
  unsigned gain_edges_dist(const CRtaInData& in, c_point_on_edge* out, unsigned max, double radius);
  void gain_edge(const CRtaInData& in, c_edge_info& info, const CPointOnEdgeInfoEx& proj,
                 vx_vector<c_point_on_edge>& list);
  bool check_parallel_edges(const CPointOnEdgeInfoEx& a, int32_t ea, const CPointOnEdgeInfoEx& b, int32_t eb) const;
  bool check_behind_edge(const CPointOnEdgeInfoEx& a, int32_t ea, const CPointOnEdgeInfoEx& b, double k) const;

  // Test and owner views of the state.
  const c_edge_info& CurEdgeInfo() const { return m_cur; }
  double Tolerance() const { return m_tol; }
  double HDopMultiplier() const { return m_mult; }
  double MetersPerUnit() const { return m_mpu; }
  bool IsArmed() const { return m_armed; }
  size_t HistorySize() const { return m_history.size(); }
  const c_rta_edge_cache& EdgeCache() const { return m_cache; }
  const c_route_info& RouteInfo() const { return m_route; }
  c_edge_pretender& Pretender() { return m_pretender; }

 private:
  struct c_eval;  // the current edge judged against one position

  int pos_on_route(const c_point_info& in);
  void evaluate_current(const c_point_info& in, c_eval& ev);
  bool take_from_route_window(const c_point_info& in, const c_eval& ev, c_point_on_edge& chosen);
  bool search_graph(const c_point_info& in, const c_eval& ev, c_point_on_edge& chosen, bool& searched);
  bool accept_rival(const c_point_info& in, const c_eval& ev, const c_point_on_edge& chosen, bool chosen_on_route);
  bool other_graph_wins(const c_point_info& in, const c_eval& ev, const c_point_on_edge* accepted);
  void install(const c_point_info& in, const c_point_on_edge& chosen);
  void process_tail(const c_point_info& in);
  bool project(const CRtaInData& in, int32_t edge, CPointOnEdgeInfoEx& out) const;
  bool has_edge() const { return m_cur.edge != 0 && m_cur.edge != kOtherGraph; }
  bool usable_chart() const;
  void update_tolerance();

  // The travel-time half.
  void process_cur_edge(const CRtaInData& in);
  void finish_cur_edge();
  // At most one record of the stretch since the capture.
  void calc_cur_edge(bool final, uint32_t* end_tick);
  const c_pin* end_pin() const;
  bool calc_slow_motion();
  bool timed_level() const;

  CRtaChartInfo& m_chart;
  c_rta_edge_cache m_cache;
  vx_deque<c_point_info> m_history;
  CRtaInData m_last;
  c_edge_info m_cur;
  CPointOnEdgeInfoEx m_curProj;
  double m_mpu = 0;
  double m_tol = 0;
  vx_deque<CRtaResData> m_results;
  c_route_info m_route;
  bool m_armed = false;
  bool m_positioned = false;
  c_edge_pretender m_pretender;
  vx_unit::c_dist m_xte;
  double m_mult = 1;
  vx_shared_ptr<c_rta_ch_info_reverse> m_reverse;
  vx_shared_ptr<c_edge_pretender> m_reversePretender;
  bool m_trace = false;
};
