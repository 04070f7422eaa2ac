/*
 * Measures time in ticks and reports it through trace. A scoped timer reports from its destructor,
 * a gap checker compares successive calls, and a collector joins named timings into one line.
 * cTimer feeds the collector through add, which ignores timings outside start and stop; without a
 * collector it traces its own line. Intervals are unsigned differences, so they survive one wrap
 * of the 32-bit tick: from 0xFFFFFFF0 to 0x10 is 32.
 */
#include "foundation/diagnostics/trace_timer.h"

#include <cstdio>
#include <cstring>

#include "foundation/text/string_proc.h"
#include "foundation/time/tick_clock.h"
#include "foundation/diagnostics/trace.h"

vx_trace_time_raii::vx_trace_time_raii(const char* name, uint32_t threshold, bool flag)
    : m_name(name), m_start(VXGetTickCount()), m_last(m_start), m_count(0), m_deltas{},
      m_threshold(threshold), m_flag(flag) {
  if (m_name && threshold == 0 && flag) trace("%s %s %u", m_name, "ST", m_start);
}

vx_trace_time_raii::~vx_trace_time_raii() {
  if (!m_name) return;
  uint32_t now = VXGetTickCount();
  uint32_t elapsed = now - m_start;
  if (elapsed < m_threshold) return;
  char suffix[32] = "";
  if (!m_flag) std::snprintf(suffix, sizeof suffix, "(at %lu)", static_cast<unsigned long>(now));
  trace("%s %s %d tick(s) %s", m_name, "FN", static_cast<int>(elapsed), suffix);
  if (m_count == 0) return;
  // A delta takes at most 12 characters (sign, ten digits, space), so eight of them, the
  // 8-character label and the terminator need 105 of the 112 bytes.
  char line[16 + kMaxDeltas * 12] = "deltas: ";
  for (uint32_t i = 0; i < m_count; ++i) {
    size_t used = std::strlen(line);
    std::snprintf(line + used, sizeof line - used, "%d ", static_cast<int>(m_deltas[i]));
  }
  trace_plain(line);
}

uint32_t vx_trace_time_raii::delta_from_last() {
  uint32_t now = VXGetTickCount();
  uint32_t delta = now - m_last;
  m_last = now;
  // Once the array is full the delta is still returned and m_last has still moved; it is just not
  // stored.
  if (m_count < kMaxDeltas) m_deltas[m_count++] = delta;
  return delta;
}

bool vx_trace_time_raii::treshold_exceeded(uint32_t* elapsed) {
  uint32_t passed = VXGetTickCount() - m_start;
  if (elapsed) *elapsed = passed;
  return passed >= m_threshold;
}

c_trace_time_gap::c_trace_time_gap(const char* name, uint32_t gap)
    : m_last(VXGetTickCount()), m_gap(gap), m_value(0), m_name(name) {}

// The first check measures from construction and shows 0 as the previous value.
void c_trace_time_gap::check(int value) {
  uint32_t now = VXGetTickCount();
  uint32_t previous = m_last;
  uint32_t gap = now - previous;
  m_last = now;
  if (gap > m_gap)
    trace("%s (%d(0x%x) -> %d(0x%x)): Time gap %d (%u - %u) ticks", m_name ? m_name : "",
          m_value, static_cast<unsigned>(m_value), value, static_cast<unsigned>(value),
          static_cast<int>(gap), now, previous);
  m_value = value;
}

void cTimeTracer::start(const char* name) {
  m_text.erase();
  m_added = false;
  m_active = true;
  m_start = VXGetTickCount();
  m_sum = 0;
  char head[600];
  std::snprintf(head, sizeof head, "#SP:%.511s | ", name ? name : "");
  m_text.appendAsString(head, 0);
}

void cTimeTracer::add(const char* name, unsigned ticks) {
  if (!m_active) return;
  char piece[600];
  std::snprintf(piece, sizeof piece, "%.511s=%d | ", name ? name : "", static_cast<int>(ticks));
  m_text.appendAsString(piece, 0);
  m_sum += ticks;
  m_added = true;
}

void cTimeTracer::stop() {
  m_active = false;
  if (!m_added || m_text.getCount() == 0) return;
  uint32_t total = VXGetTickCount() - m_start;
  char tail[64];
  // The second number is the time that no piece accounts for: 100 ticks in all with pieces of 30
  // and 50 give 100,20. Overlapping pieces can make it negative.
  std::snprintf(tail, sizeof tail, "#SP:%d,%d\r\n", static_cast<int>(total),
                static_cast<int>(total - m_sum));
  m_text.appendAsString(tail, 0);
  unsigned length = 0;
  const unsigned char* text = m_text.getAll(&length);
  trace("%.*s", static_cast<int>(length), reinterpret_cast<const char*>(text));
  m_text.erase();
}

cTimeTracer& vx_time_tracer() {
  static cTimeTracer tracer;
  return tracer;
}

cTimer::cTimer(cTimeTracer* tracer, const char* name)
    : m_tracer(tracer), m_start(VXGetTickCount()), m_running(true) {
  m_name[0] = 0;
  cStrProc::CopyStrS(m_name, name, sizeof m_name);
}

void cTimer::Stop() {
  if (!m_running) return;
  // Cleared before reporting, so the destructor's call after an explicit Stop reports nothing
  // more.
  m_running = false;
  uint32_t elapsed = VXGetTickCount() - m_start;
  if (m_tracer)
    m_tracer->add(m_name, elapsed);
  else
    trace("#Timer:%s=%d", m_name, static_cast<int>(elapsed));
}
