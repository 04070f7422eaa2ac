// What the track matcher knows about one road edge: time-stamped
// observations (pins) of how recent positions fitted it, the jam-question
// state of the current edge, a weighed candidate, and the edge cache the
// candidate search gathers edges in. Guidance layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/time/tick_delay.h"
#include "routing/snapping/nearest_edge.h"
#include "routing/snapping/point_on_edge_info.h"

class CRtaChartInfo;

// One observation; a tick of 0 means never set.
struct c_pin {
  double value = 0;
  double dfs = 0;  // along the edge from its start in the driving direction
  uint32_t tick = 0;
  double x = 0, y = 0;  // foot point of the projection

  bool is_set() const { return tick != 0; }
  void set(double v, double along, uint32_t t, const cDblPoint& foot);
  void trace(const char* label) const;
};

// The pins of c_edge_info, by number.
enum ERtaPin : unsigned {
  c_pin_capture = 0,
  c_pin_last = 1,
  c_pin_farthest = 2,
  c_pin_fast = 3,
  c_pin_moving = 4,
  c_pin_inside = 5,
  c_pin_extent = 6,
  c_pin_xte = 7,
  c_pin_xte2 = 8,
  c_pin_heading = 9,
  c_pin_heading_loose = 10,
  c_pin_heading_mid = 11,
  c_pin_progress = 12,
  c_pin_slow = 13,
  c_pin_count = 14,
};

// One candidate edge, or the current one.
struct c_edge_info {
  static constexpr uint32_t kQuestionDelay = 3600000;

  c_edge_info() = default;
  // The pins unset.
  c_edge_info(int32_t e, double len, int32_t routeIndex) : edge(e), length(len), route_index(routeIndex) {}

  int32_t edge = 0;  // signed
  double length = 0;
  double last_xte = 0;
  c_pin pins[c_pin_count];
  uint32_t suspected = 0;
  uint32_t answered = 0;
  CTickDelayLocal question{kQuestionDelay};
  int32_t route_index = -1;  // in the route's edge list

  const c_pin& pin(ERtaPin p) const { return pins[p]; }
  c_pin& pin(ERtaPin p) { return pins[p]; }
  void trace(const char* label) const;
};

// One weighed candidate.
struct c_point_on_edge {
  CPointOnEdgeInfoEx proj;
  c_edge_info info;
  double rank = 0;  // the sort key
  double weight = 0;
};

// The analyser's edge cache over the chart its chart info names.
class c_rta_edge_cache : public jRouChartEdgeCacheBase {
 public:
  explicit c_rta_edge_cache(CRtaChartInfo& chart) : m_chart(chart) {}
  jCtxChartBase* get_ctx_chart() override;

 private:
  CRtaChartInfo& m_chart;
};
