#include "guidance/track_match/edge_observation.h"

#include "foundation/diagnostics/trace.h"
#include "guidance/track_match/rta_chart_info.h"

// A position at tick 0 (the counter's wrap) is kept as 1 so the pin counts as set.
void c_pin::set(double v, double along, uint32_t t, const cDblPoint& foot) {
  value = v;
  dfs = along;
  tick = t ? t : 1;
  x = foot.x;
  y = foot.y;
}

void c_pin::trace(const char* label) const {
  ::trace("%s:  tick %d %0d %0d  dfs %.1f met", label, int(tick / 1000000), int(tick / 1000 % 1000), int(tick % 1000),
          dfs);
}

void c_edge_info::trace(const char* label) const {
  ::trace("%s: edge %d ", label, int(edge));
  pins[c_pin_capture].trace("capture");
  pins[c_pin_last].trace("last...");
}

jCtxChartBase* c_rta_edge_cache::get_ctx_chart() { return m_chart.CtxChart(); }
