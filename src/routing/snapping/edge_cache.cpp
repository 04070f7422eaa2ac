// The edge cache of the nearest edge search: the road edges around a point,
// gathered from the map's road-graph cell or a grid of its road edges.
#include <algorithm>
#include <cmath>

#include "foundation/diagnostics/trace.h"
#include "routing/chart/ctx_chart.h"
#include "routing/snapping/edge_math.h"
#include "routing/snapping/nearest_edge.h"

namespace {

using namespace vx_edge_math;

vxlong LowBound(double v) { return v <= -2147483647.0 ? -2147483647 : vxlong(RoundHalfAway(v)); }
vxlong HighBound(double v) { return v >= 2147483646.0 ? 2147483646 : vxlong(RoundHalfAway(v)); }

}  // namespace

void jRouChartEdgeCacheBase::clear() {
  m_centre = cDblPoint{0, 0};
  m_radius = 0;
  m_count = 0;
  if (m_edges) chkFree(0, m_edges, __FILE__, __LINE__);
  m_edges = nullptr;
}

bool jRouChartEdgeCacheBase::is_same(double x, double y, double r, double k) const {
  if (!(k >= 0 && k <= 1)) {
    trace("MBe");
    k = k > 1 ? 1 : 0;
  }
  return m_radius >= r && std::hypot(x - m_centre.x, y - m_centre.y) <= k * m_radius;
}

bool jRouChartEdgeCacheBase::same_view(double x, double y, double r) {
  if (m_radius < r) return false;
  if (std::hypot(x - m_view.x, y - m_view.y) <= r) return true;
  m_view = cDblPoint{x, y};
  return false;
}

bool jRouChartEdgeCacheBase::find_edges(double x, double y, double r, bool traceOn) {
  if (do_find_edges(cDblPoint{x, y}, r, traceOn)) return true;
  clear();
  return false;
}

bool jRouChartEdgeCacheBase::do_find_edges(const cDblPoint& c, double r, bool traceOn) {
  if (is_same(c.x, c.y, r, 0.6)) return true;
  m_centre = c;
  m_radius = r;
  const cFrame frame(LowBound(c.x - r), LowBound(c.y - r), HighBound(c.x + r), HighBound(c.y + r));
  jCtxChartBase* chart = get_ctx_chart();
  if (!chart) return false;
  if (m_edges) chkFree(0, m_edges, __FILE__, __LINE__);
  m_edges = nullptr;
  m_count = 0;
  const unsigned edgeTotal = chart->getEdgeNum();
  if (traceOn) trace("GainEdges: (%d %d)x(%d %d)", frame.x1, frame.y1, frame.x2, frame.y2);
  if (!gather(*chart, frame, edgeTotal) || m_count == 0) return false;
  if (m_count > edgeTotal) {
    std::sort(m_edges, m_edges + m_count);
    m_count = unsigned(std::unique(m_edges, m_edges + m_count) - m_edges);
  }
  if (traceOn) trace("GainEdges: %d edges found", int(m_count));
  // A failed shrink keeps the larger block, which is as good.
  if (void* shrunk = chkRealloc(0, m_edges, m_count * sizeof(uint32_t), __FILE__, __LINE__))
    m_edges = static_cast<uint32_t*>(shrunk);
  return true;
}

// Through the grid shared with the cache when it was made from this chart's
// cell; else by a walk over the cell.
bool jRouChartEdgeCacheBase::gather(jCtxChartBase& chart, const cFrame& frame, unsigned edgeTotal) {
  unsigned capacity = 0;
  const auto append = [&](uint32_t edge) { return this->append(edge, edgeTotal, capacity); };
  const jRouEdgeGrid* grid = m_grid.GetRef();
  if (grid && grid->fits(chart)) return grid->each_crossing(frame, m_scratch, append);
  struct Sink : jRouRoadEdgeSink {
    Sink(const cFrame& f, decltype(append)& a) : frame(f), add(a) {}
    bool object(const cFrame& objectFrame) override { return CrossesStrictly(frame, objectFrame); }
    bool edge(uint32_t edge, const cFrame& edgeFrame) override {
      return !CrossesStrictly(frame, edgeFrame) || (ok = add(edge));
    }
    const cFrame& frame;
    decltype(append)& add;
    bool ok = true;
  } sink(frame, append);
  return WalkRoadEdges(chart, frame, sink) && sink.ok;
}

// False only when room could not be had; a list at its cap skips the edge.
bool jRouChartEdgeCacheBase::append(uint32_t edge, unsigned edgeTotal, unsigned& capacity) {
  if (m_count == capacity) {
    // The byte size must fit the allocator's 32 bits whatever edge count a cell claims.
    const uint64_t grown = std::min<uint64_t>({(uint64_t(capacity) + 16) * 15, 2 * uint64_t(edgeTotal),
                                               0xFFFFFFFFu / sizeof(uint32_t)});
    if (grown <= capacity) {
      trace("VIn");
      return true;
    }
    void* block = chkRealloc(0, m_edges, uint32_t(grown * sizeof(uint32_t)), __FILE__, __LINE__);
    if (!block) return false;
    m_edges = static_cast<uint32_t*>(block);
    capacity = unsigned(grown);
  }
  m_edges[m_count++] = edge;
  return true;
}
