// Scoped timers that trace how long a block took (only past a threshold), the
// time-gap checker, and the timing collector that gathers named timings into
// one trace line. Foundation layer; value objects owned by their users.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"

// Traces "<name> FN <ticks> tick(s) ..." at scope end when the block took at
// least the threshold; records up to 8 intermediate deltas in place.
class vx_trace_time_raii {
 public:
  // The name is not copied; null makes the timer silent. With a zero
  // threshold and the flag set, a start line "<name> ST <tick>" is traced.
  vx_trace_time_raii(const char* name, uint32_t threshold, bool flag);
  ~vx_trace_time_raii();
  vx_trace_time_raii(const vx_trace_time_raii&) = delete;
  vx_trace_time_raii& operator=(const vx_trace_time_raii&) = delete;

  uint32_t delta_from_last();
  bool treshold_exceeded(uint32_t* elapsed);

  static const uint32_t kMaxDeltas = 8;

 private:
  const char* m_name;
  uint32_t m_start;
  uint32_t m_last;
  uint32_t m_count;
  uint32_t m_deltas[kMaxDeltas];
  uint32_t m_threshold;
  bool m_flag;
};

// Traces when more than the gap passed between two checks.
class c_trace_time_gap {
 public:
  c_trace_time_gap(const char* name, uint32_t gap);
  void check(int value);

 private:
  uint32_t m_last;
  uint32_t m_gap;
  int m_value;
  const char* m_name;
};

// Collects "name=ticks | " pieces between start and stop into one line.
class cTimeTracer {
 public:
  ~cTimeTracer() { stop(); }
  void start(const char* name);
  void add(const char* name, unsigned ticks);
  void stop();

 private:
  cMemStruct m_text{1, 512};  // the line being built, not terminated
  uint32_t m_start = 0;
  uint32_t m_sum = 0;
  bool m_added = false;
  bool m_active = false;
};

// The process-wide collector, alive until exit.
cTimeTracer& vx_time_tracer();

// Times its own life; hands the result to a collector or traces it.
class cTimer {
 public:
  cTimer(cTimeTracer* tracer, const char* name);
  ~cTimer() { Stop(); }
  cTimer(const cTimer&) = delete;
  cTimer& operator=(const cTimer&) = delete;
  void Stop();

 private:
  cTimeTracer* m_tracer;
  uint32_t m_start;
  char m_name[512];
  bool m_running;
};
