// Millisecond timeouts on the tick counter: CTickDelay reads the clock itself,
// CTickDelayLocal is fed ticks by a caller whose whole pass shares one tick.
// Both measure in unsigned arithmetic, so they survive the wrap of the
// counter. Foundation layer; value objects, not shared between threads.
#pragma once

#include <cstdint>

// A timeout started at construction (or already over, with startExpired).
class CTickDelay {
 public:
  explicit CTickDelay(uint32_t delay, bool resultIfZero = false, bool startExpired = false);
  // Over when strictly more than the delay has passed; a zero delay gives the
  // stored result whatever the time. The elapsed ticks go through the pointer.
  bool IsTimeOver(uint32_t* elapsed = nullptr) const;
  uint32_t GetCurDelay() const;
  // Restarts now; a non-zero delay also replaces the delay. Returns the tick.
  uint32_t SetStartTick(uint32_t delay = 0);
  void SetTickDelay(uint32_t delay) { m_delay = delay; }

 private:
  uint32_t m_start;
  uint32_t m_delay;
  bool m_resultIfZero;
};

// A timeout over ticks the caller supplies. A tick of 0 means "none given".
class CTickDelayLocal {
 public:
  explicit CTickDelayLocal(uint32_t delay, uint32_t tick = 0, bool startBehind = false);
  // Records the tick (0 counts as 1); the first one also fixes an unset start,
  // a whole delay behind it when the start-behind flag is set.
  void SetCurTick(uint32_t tick);
  void SetStartTick(uint32_t tick);
  void SetTickDelay(uint32_t delay) { m_delay = delay; }
  // Over when at least the delay has passed; a tick of 0 records nothing.
  bool IsTimeOver(uint32_t tick);
  uint32_t GetCurTick() const { return m_cur; }
  // Ticks since the start; traces "TDL" and gives 0xFFFFFFFF (-1) when no
  // tick was ever given.
  uint32_t GetCurDelay() const;

 private:
  uint32_t m_cur;
  uint32_t m_start;
  uint32_t m_delay;
  bool m_startBehind;
};
