// The road edges of a road-graph cell by place: read in one walk over the
// cell, in its own order, then filed into square buckets.
#include "routing/snapping/edge_grid.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "foundation/memory/memory_boundary.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/enumerators/cell_enumerators.h"
#include "routing/chart/ctx_chart.h"

namespace {

// Road kind: the direction override, else the direction; 1 to 3 are roads
// driven one or both ways.
constexpr uint16_t kRoadKind = 1651, kRoadKindOverride = 1698;

// About two entries to a bucket; an entry over more buckets than this is
// looked at by every search instead of being filed in each.
constexpr double kEntriesPerBucket = 2;
constexpr int64_t kWideBuckets = 64;

int IntValue(const VX_ATTRIBUTE& a) { return a.code != 0 && a.value.type == VX_ATTR_INT ? int(a.value.v.l) : 0; }

bool IsRoad(jCtxChartBase& chart, uint32_t object) {
  // Asked in the order road objects store them.
  static const uint16_t codes[] = {kRoadKind, kRoadKindOverride};
  VX_ATTRIBUTE found[2] = {};
  chart.getAttrs(object, 2, codes, found);
  const int kind = IntValue(found[1]) != 0 ? IntValue(found[1]) : IntValue(found[0]);
  return kind >= 1 && kind <= 3;
}

}  // namespace

vx_shared_ptr<jRouEdgeGrid> jRouEdgeGrid::Build(jCtxChartBase& chart) {
  try {
    std::unique_ptr<jRouEdgeGrid> grid(new jRouEdgeGrid);
    if (!grid->read(chart)) return {};
    grid->file();
    vx_shared_ptr<jRouEdgeGrid> shared(grid.get());
    grid.release();
    return shared;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return {};
  }
}

bool jRouEdgeGrid::fits(jCtxChartBase& chart) const {
  if (&chart != m_chart || chart.getEdgeNum() != m_edgeTotal) return false;
  VxEnumDataCell* cell = chart.CellEnum();
  VX_CELL_METRIC_INFO metric;
  // The generation tells a cell loaded again at the same address apart.
  return cell && cell->GetCell() == m_cell && m_cell && m_cell->GetGeneration() == m_cellGeneration &&
         cell->GetCellMetricInfo(&metric) && metric.objects == m_cellObjects && metric.edges == m_cellEdges;
}

bool WalkRoadEdges(jCtxChartBase& chart, const cFrame& frame, jRouRoadEdgeSink& sink) {
  VxEnumDataCell* cell = chart.CellEnum();
  if (!cell || !cell->SetEnumUnitsFrame(&frame, 0xFFFFFFFF)) return false;
  CCellObject o;
  while (cell->GetNextObject(&o)) {
    uint32_t paths = 0;
    cFrame* objectFrame = nullptr;
    if (!o.GetMetricInfo(nullptr, &paths, nullptr, &objectFrame) || !objectFrame || paths == 0 ||
        !sink.object(*objectFrame) || !IsRoad(chart, o.m_object))
      continue;
    for (uint32_t path = 0; path < paths; ++path) {
      uint32_t state = 0, edge = 0, flags = 0;
      if (!o.StartEdgesEnumInPath(path, nullptr, &state)) continue;
      cFrame edgeFrame;
      while (o.GetNextEdge(&state, &edge, &flags, &edgeFrame, nullptr, nullptr, nullptr))
        if (!sink.edge(edge, edgeFrame)) return false;
    }
  }
  return true;
}

// Every road object's edges, as a search over the whole plane would meet
// them: the enumeration's frame test is the same for every frame a search
// asks for, so its order is kept and only the frame tests are left to the
// search.
bool jRouEdgeGrid::read(jCtxChartBase& chart) {
  VxEnumDataCell* cell = chart.CellEnum();
  VX_CELL_METRIC_INFO metric;
  if (!cell || !cell->GetCellMetricInfo(&metric)) return false;
  m_chart = &chart;
  m_cell = cell->GetCell();
  m_cellGeneration = m_cell ? m_cell->GetGeneration() : 0;
  m_cellObjects = metric.objects;
  m_cellEdges = metric.edges;
  m_edgeTotal = chart.getEdgeNum();
  // An object's frame is kept once it has an edge to refer to it.
  struct Sink : jRouRoadEdgeSink {
    explicit Sink(jRouEdgeGrid& g) : grid(g) {}
    bool object(const cFrame& frame) override {
      pending = frame;
      kept = false;
      return true;
    }
    bool edge(uint32_t edge, const cFrame& frame) override {
      if (!kept) grid.m_objectFrames.push_back(pending);
      kept = true;
      grid.m_entries.push_back(Entry{frame, edge, uint32_t(grid.m_objectFrames.size() - 1)});
      return true;
    }
    jRouEdgeGrid& grid;
    cFrame pending;
    bool kept = false;
  } sink(*this);
  const cFrame everywhere(-2147483647, -2147483647, 2147483646, 2147483646);
  return WalkRoadEdges(chart, everywhere, sink);
}

void jRouEdgeGrid::file() {
  if (m_entries.empty()) return;
  int64_t x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;
  for (const Entry& e : m_entries) {
    x1 = std::min<int64_t>(x1, e.frame.x1);
    y1 = std::min<int64_t>(y1, e.frame.y1);
    x2 = std::max<int64_t>(x2, e.frame.x2);
    y2 = std::max<int64_t>(y2, e.frame.y2);
  }
  const double w = double(x2 - x1) + 1, h = double(y2 - y1) + 1;
  const double buckets = std::max(1.0, std::floor(double(m_entries.size()) / kEntriesPerBucket));
  const double side = std::sqrt(w * h / buckets);
  m_columns = unsigned(std::min(buckets, std::max(1.0, std::ceil(w / side))));
  m_rows = unsigned(std::min(buckets, std::max(1.0, std::ceil(h / side))));
  // Sides that put the frame's far end into the last bucket.
  m_sideX = int64_t(w) / m_columns + 1;
  m_sideY = int64_t(h) / m_rows + 1;
  m_x0 = x1;
  m_y0 = y1;
  // Counted first, then filed in entry order, so each bucket is ascending.
  m_first.assign(size_t(m_columns) * m_rows + 1, 0);
  const auto eachBucket = [&](const Entry& e, auto f) {
    for (unsigned r = row(e.frame.y1); r <= row(e.frame.y2); ++r)
      for (unsigned c = column(e.frame.x1); c <= column(e.frame.x2); ++c) f(size_t(r) * m_columns + c);
  };
  const auto wide = [&](const Entry& e) {
    return int64_t(column(e.frame.x2) - column(e.frame.x1) + 1) * (row(e.frame.y2) - row(e.frame.y1) + 1) >
           kWideBuckets;
  };
  for (const Entry& e : m_entries)
    if (!wide(e)) eachBucket(e, [&](size_t b) { ++m_first[b + 1]; });
  for (size_t b = 1; b < m_first.size(); ++b) m_first[b] += m_first[b - 1];
  m_filed.resize(m_first.back());
  vx_vector<uint32_t> next(m_first.begin(), m_first.end() - 1);
  for (uint32_t i = 0; i < m_entries.size(); ++i) {
    if (wide(m_entries[i])) {
      m_wide.push_back(i);
      continue;
    }
    eachBucket(m_entries[i], [&](size_t b) { m_filed[next[b]++] = i; });
  }
}

unsigned jRouEdgeGrid::column(vxlong x) const {
  const int64_t d = int64_t(x) - m_x0;
  return d <= 0 ? 0 : unsigned(std::min<int64_t>(d / m_sideX, m_columns - 1));
}

unsigned jRouEdgeGrid::row(vxlong y) const {
  const int64_t d = int64_t(y) - m_y0;
  return d <= 0 ? 0 : unsigned(std::min<int64_t>(d / m_sideY, m_rows - 1));
}

bool jRouEdgeGrid::candidates(const cFrame& frame, vx_vector<uint32_t>& out) const {
  out.clear();
  if (m_first.empty()) return true;
  const unsigned c1 = column(frame.x1), c2 = column(frame.x2), r1 = row(frame.y1), r2 = row(frame.y2);
  if (uint64_t(c2 - c1 + 1) * (r2 - r1 + 1) * 2 > uint64_t(m_columns) * m_rows) return false;
  out.assign(m_wide.begin(), m_wide.end());
  for (unsigned r = r1; r <= r2; ++r) {
    const size_t b = size_t(r) * m_columns;
    out.insert(out.end(), m_filed.begin() + m_first[b + c1], m_filed.begin() + m_first[b + c2 + 1]);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}
