/*
 * Measures timeouts as the unsigned difference between a current tick and a start tick. CTickDelay
 * reads the clock on each query. CTickDelayLocal keeps the last tick handed to it.
 */
#include "foundation/time/tick_delay.h"

#include "foundation/time/tick_clock.h"
#include "foundation/diagnostics/trace.h"

CTickDelay::CTickDelay(uint32_t delay, bool resultIfZero, bool startExpired)
    : m_start(VXGetTickCount()), m_delay(delay), m_resultIfZero(resultIfZero) {
  // Moves the start one tick further back than the delay, because IsTimeOver needs strictly more:
  // delay 100 gives 101 passed.
  if (startExpired) m_start -= delay + 1;
}

bool CTickDelay::IsTimeOver(uint32_t* elapsed) const {
  uint32_t passed = VXGetTickCount() - m_start;
  if (elapsed) *elapsed = passed;
  return m_delay ? passed > m_delay : m_resultIfZero;
}

uint32_t CTickDelay::GetCurDelay() const { return VXGetTickCount() - m_start; }

uint32_t CTickDelay::SetStartTick(uint32_t delay) {
  m_start = VXGetTickCount();
  if (delay) m_delay = delay;
  return m_start;
}

CTickDelayLocal::CTickDelayLocal(uint32_t delay, uint32_t tick, bool startBehind)
    : m_cur(tick), m_start(tick), m_delay(delay), m_startBehind(startBehind) {}

void CTickDelayLocal::SetCurTick(uint32_t tick) {
  // 0 marks an unset m_start, so a real tick of 0 is stored as 1.
  if (tick == 0) tick = 1;
  m_cur = tick;
  if (m_start == 0) m_start = m_startBehind ? tick - m_delay : tick;
}

void CTickDelayLocal::SetStartTick(uint32_t tick) {
  if (tick) m_cur = tick;
  m_start = m_cur;
}

bool CTickDelayLocal::IsTimeOver(uint32_t tick) {
  if (tick) SetCurTick(tick);
  return m_cur - m_start >= m_delay;
}

uint32_t CTickDelayLocal::GetCurDelay() const {
  if (m_cur == 0) {
    trace_plain("TDL");
    return 0xFFFFFFFFu;
  }
  return m_cur - m_start;
}
