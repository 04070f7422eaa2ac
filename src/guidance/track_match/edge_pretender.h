// The hysteresis of the track matcher: a rival edge replaces the current
// one only once it has been seen for a few seconds, fewer the faster the
// car and the better the rival. Guidance layer.
#pragma once

#include <cstdint>

#include "foundation/time/tick_delay.h"
#include "guidance/track_match/rta_records.h"

class CRtaChartInfo;

class c_edge_pretender {
 public:
  explicit c_edge_pretender(const CRtaChartInfo& chart) : m_chart(chart) {}
  // True when the rival `edge` should become current now. not_far: the car
  // is within twice the tolerance of the current edge.
  bool check(int32_t edge, bool is_route, bool on_route, bool not_far, uint32_t tick, double rank,
             int32_t current_edge, const CRtaInData& in);
  int32_t rival() const { return m_edge; }

 private:
  static unsigned wait_seconds(bool is_route, bool not_far, double rank, const CRtaInData& in);
  void forget(uint32_t tick);

  int32_t m_edge = 0;
  uint32_t m_lastSeen = 0;
  CTickDelayLocal m_delay{0};
  const CRtaChartInfo& m_chart;
};
