/*
 * Holds back a change of edge until one rival has been seen long enough. Each call of check brings
 * one rival; a different one restarts the timer, and an acceptance or a zero edge ends in forget.
 * Ticks must come from one clock, since waits and gaps are measured between calls.
 */
#include "guidance/track_match/edge_pretender.h"

#include "guidance/track_match/rta_chart_info.h"

namespace {

constexpr int32_t kOtherGraph = 0x7FFFFFFF;
constexpr uint32_t kUnseenMs = 3000;

}  // namespace

void c_edge_pretender::forget(uint32_t tick) {
  m_edge = 0;
  m_delay.SetStartTick(tick);
}

unsigned c_edge_pretender::wait_seconds(bool is_route, bool not_far, double rank, const CRtaInData& in) {
  const double v = in.speed_or_zero();
  unsigned s = 0;
  if (not_far && is_route && v <= 80) s = v > 50 ? 1 : v > 30 ? 2 : v > 18 ? 3 : v > 6 ? 4 : 7;
  const unsigned r = rank < 1 ? 4 : rank < 2 ? 2 : rank < 4 ? 1 : 0;
  unsigned n = s + r;
  // On a route and near the current edge, 60 km/h with rank 1.5 gives 1 + 2 = 3, raised to 4
  // seconds; a sum of 0 still waits 2.
  if (is_route && not_far) n = n < 2 ? n + 2 : n <= 3 ? n + 1 : n;
  return n;
}

bool c_edge_pretender::check(int32_t edge, bool is_route, bool on_route, bool not_far, uint32_t tick, double rank,
                             int32_t current_edge, const CRtaInData& in) {
  m_delay.SetCurTick(tick);
  if (edge == 0) {
    forget(tick);
    return false;
  }
  if (edge != m_edge) {
    m_edge = edge;
    m_delay.SetStartTick(tick);
    m_lastSeen = tick;
    if (current_edge == 0 || current_edge == kOtherGraph) return false;
    vx_vector<int> next;
    m_chart.RtaGraphInfo()->GetAdjacentEdges(current_edge, next);
    // The sole continuation of the current edge needs no wait.
    if (next.size() != 1 || next[0] != edge) return false;
    forget(tick);
    return true;
  }
  // Reached from the second sighting on; a first one has returned above.
  if (on_route) {
    forget(tick);
    return true;
  }
  if (uint32_t(tick - m_lastSeen) > kUnseenMs) {
    m_delay.SetStartTick(tick);
    m_lastSeen = tick;
    return false;
  }
  m_delay.SetTickDelay(wait_seconds(is_route, not_far, rank, in) * 1000);
  if (!m_delay.IsTimeOver(tick)) {
    m_lastSeen = tick;
    return false;
  }
  forget(tick);
  return true;
}
