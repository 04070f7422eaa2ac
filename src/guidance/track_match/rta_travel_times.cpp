// The travel-time half of the analyser: when and from which pins a stretch
// of the current edge is timed, the records it queues, and the watch for a
// car that stands on one edge, which asks the driver about a jam.
#include <cmath>
#include <cstdint>

#include "foundation/diagnostics/trace.h"
#include "guidance/track_match/rta_manager_impl.h"
#include "platform/command_interface.h"

namespace {

constexpr uint32_t kIntermediateMs = 120000;
constexpr int32_t kSlowStaleMs = 10000;
constexpr int32_t kLeastMs = 750;  // four times it is 3 s
constexpr double kLeastShare = 5;
constexpr double kShortEdgeMetres = 1000;
constexpr double kShortEdgeEnd = 80;
constexpr int kFewPercent = 30;
constexpr double kFewMetres = 40;
constexpr double kMovedMetres = 50;
constexpr uint32_t kStandingMs = 180000;

bool before(uint32_t a, uint32_t b) { return int32_t(a - b) < 0; }

}  // namespace

int CRtaManagerImpl::percent(double v, double length) {
  const double p = std::round(100 * v / length + 0.5);
  if (!(p >= -2147483648.0 && p <= 2147483647.0)) {
    trace("MBe");
    return p > 0 ? INT32_MAX : INT32_MIN;
  }
  return int(p);
}

// In 64 bits: a long stretch times a hundred overflows 32.
void CRtaManagerImpl::clip_stretch(int& st, int& fn, uint32_t& start, uint32_t& end) {
  if (st < 0) {
    start += uint32_t(uint64_t(end - start) * uint64_t(-int64_t(st)) / uint64_t(int64_t(fn) - st));
    st = 0;
  }
  if (fn > 100) {
    end -= uint32_t(uint64_t(end - start) * uint64_t(int64_t(fn) - 100) / uint64_t(int64_t(fn) - st));
    fn = 100;
  }
}

bool CRtaManagerImpl::GetResData(CRtaResData& out) {
  if (m_results.empty()) return false;
  out = m_results.front();
  m_results.pop_front();
  return true;
}

void CRtaManagerImpl::AnswerJamSuspicion(bool yes) {
  if (m_cur.suspected == 0 || !yes) return;
  m_cur.answered = m_cur.suspected;
  CRtaResData jam;
  jam.edge = int32_t(m_cur.suspected);
  m_results.push_back(jam);
}

// Only the graph whose edges the traffic service knows is timed.
bool CRtaManagerImpl::timed_level() const {
  jCtxChartBase* chart = m_chart.CtxChart();
  return chart && !chart->GraphLevel();
}

// The earliest of the heading, progress, extent, inside and cross-track
// pins: where the car last met them all. Null without a heading pin.
const c_pin* CRtaManagerImpl::end_pin() const {
  const c_pin* held = &m_cur.pin(c_pin_heading);
  if (!held->is_set()) return nullptr;
  for (ERtaPin p : {c_pin_progress, c_pin_extent, c_pin_inside, c_pin_xte}) {
    const c_pin& pin = m_cur.pin(p);
    if (pin.is_set() && (before(pin.tick, held->tick) || (pin.tick == held->tick && pin.dfs < held->dfs)))
      held = &pin;
  }
  return held;
}

void CRtaManagerImpl::calc_cur_edge(bool final, uint32_t* end_tick) {
  if (!timed_level()) return;
  if (m_cur.suspected != 0 && m_cur.answered == 0) return;  // a question pending
  const c_pin* end = end_pin();
  if (!end) return;
  const c_pin& slow = m_cur.pin(c_pin_slow);
  if (!final && slow.is_set() && int32_t(end->tick - slow.tick) > kSlowStaleMs) return;
  if (end_tick) *end_tick = end->tick;
  // A stretch needs its start: the capture a record cleared comes back
  // with the next position.
  c_pin& capture = m_cur.pin(c_pin_capture);
  const double length = m_cur.length;
  if (!capture.is_set() || !(length > 0)) return;
  const int32_t dt = int32_t(end->tick - capture.tick);
  if (dt < 1 || dt < kLeastMs) return;
  const double d = std::fmin(std::fmax(end->dfs - capture.dfs, 0), length);
  if (100 * d / length < kLeastShare) return;
  if (!final && length * m_mpu < kShortEdgeMetres && 100 * end->dfs / length > kShortEdgeEnd) return;
  int st = percent(capture.dfs, length), fn = percent(end->dfs, length);
  if (fn < 1 || st > 99 || st >= fn) return;
  uint32_t start = capture.tick, stop = end->tick;
  clip_stretch(st, fn, start, stop);
  const bool queued = !(fn - st < kFewPercent && d * m_mpu < kFewMetres);
  if (queued) {
    // The route information carries no further data per edge: value 0.
    CRtaResData r;
    r.edge = m_cur.edge;
    r.start = start;
    r.end = stop;
    r.start_percent = uint8_t(st);
    r.end_percent = uint8_t(fn);
    m_results.push_back(r);
  }
  capture.tick = 0;
  const vx_unit::c_speed v = vx_unit::c_dist(d * m_mpu) / vx_unit::c_dtime(dt / 1000.0);
  trace_if(m_trace, "edge %d ok:%d -> %.1f sec %.1f met %.1f km/h st %d%% fn %d%% ticks:[%u..%u]", int(m_cur.edge),
           int(queued), dt / 1000.0, d * m_mpu, v.value, st, fn, unsigned(start), unsigned(stop));
}

void CRtaManagerImpl::finish_cur_edge() {
  uint32_t t = 0;
  calc_cur_edge(true, &t);
  const bool had = m_cur.edge != 0;
  m_cur = c_edge_info();
  if (!had || t == 0) return;
  while (!m_history.empty() && int32_t(m_history.front().tick - t) <= 0) m_history.pop_front();
}

void CRtaManagerImpl::process_cur_edge(const CRtaInData&) {
  if (!has_edge() || !timed_level()) return;
  const c_pin& capture = m_cur.pin(c_pin_capture);
  const uint32_t elapsed = m_cur.pin(c_pin_last).tick - capture.tick;
  if (!calc_slow_motion() && capture.is_set() && elapsed >= kIntermediateMs) calc_cur_edge(false, nullptr);
}

bool CRtaManagerImpl::calc_slow_motion() {
  c_pin& slow = m_cur.pin(c_pin_slow);
  const c_pin& last = m_cur.pin(c_pin_last);
  if (!slow.is_set() || before(last.tick, slow.tick)) return false;
  const uint32_t t = last.tick - slow.tick;
  const double d = std::fmax(0, last.dfs - slow.dfs) * m_mpu;
  const bool standing = t > kStandingMs;
  if (d > kMovedMetres) {
    slow = c_pin();
    m_armed = true;
    if (!standing) return false;
    // Without a confirmed jam the standing time is not timed.
    if (m_cur.answered == 0) m_cur.pin(c_pin_capture) = c_pin();
    return true;
  }
  if (!standing) return false;
  if (m_cur.answered == 0 && m_armed && (m_cur.suspected == 0 || m_cur.question.IsTimeOver(0))) {
    m_cur.suspected = uint32_t(m_cur.edge);
    m_cur.question.SetStartTick(0);
    if (CVxCommand* controller = GetCommandProcessor()) controller->OnJamSuspicion();
  }
  return true;
}
