// jRouEdgeGrid: the road edges of one road-graph cell (road kinds 1 to 3)
// filed by place in a uniform grid, so the nearest edge search gathers the
// edges around a point without walking the whole cell. Routing.
#pragma once

#include <cstdint>
#include <new>

#include "foundation/geometry/frame.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/memory/shared_ptr.h"

class jCtxChartBase;
class VxDataCell;

// What a walk over a road-graph cell hands each road object (road kinds 1
// to 3, with paths) and its edges to, path by path.
class jRouRoadEdgeSink {
 public:
  // False passes over the object.
  virtual bool object(const cFrame& frame) = 0;
  // False stops the walk.
  virtual bool edge(uint32_t edge, const cFrame& frame) = 0;

 protected:
  ~jRouRoadEdgeSink() = default;
};

// The road objects the chart's cell enumeration gives for `frame`, in its
// order; false when the cell cannot be had or the sink stopped the walk.
bool WalkRoadEdges(jCtxChartBase& chart, const cFrame& frame, jRouRoadEdgeSink& sink);

// Built from one chart's cell and valid for it alone (fits); read-only once
// built, so the edge caches over one map may share it.
class jRouEdgeGrid : public VxOwnNewDelete {
 public:
  // Null when the chart has no cell or the memory is not there.
  static vx_shared_ptr<jRouEdgeGrid> Build(jCtxChartBase& chart);

  // The grid was built from this chart and the cell content it holds now.
  bool fits(jCtxChartBase& chart) const;

  // The edges whose frame, and whose object's frame, cross `frame`
  // strictly, in the order the cell lists them (object by object, path by
  // path; an edge of several objects once for each). `scratch` is the
  // caller's room for the candidates. False when f fails or room runs out.
  template <class F>
  bool each_crossing(const cFrame& frame, vx_vector<uint32_t>& scratch, F f) const;

  size_t size() const { return m_entries.size(); }

 private:
  jRouEdgeGrid() = default;
  bool read(jCtxChartBase& chart);
  void file();
  unsigned column(vxlong x) const;
  unsigned row(vxlong y) const;
  // The entries, ascending, whose buckets meet the frame's; false when the
  // frame covers most of the grid (then every entry is a candidate).
  bool candidates(const cFrame& frame, vx_vector<uint32_t>& out) const;

  struct Entry {
    cFrame frame;
    uint32_t edge;
    uint32_t object;  // into m_objectFrames
  };
  vx_vector<Entry> m_entries;
  vx_vector<cFrame> m_objectFrames;
  // Bucket b holds m_filed[m_first[b] .. m_first[b + 1]), entries ascending;
  // entries too wide for the grid are candidates of every search.
  vx_vector<uint32_t> m_first;
  vx_vector<uint32_t> m_filed;
  vx_vector<uint32_t> m_wide;
  int64_t m_x0 = 0, m_y0 = 0, m_sideX = 1, m_sideY = 1;
  unsigned m_columns = 1, m_rows = 1;
  // What the grid was built from.
  const jCtxChartBase* m_chart = nullptr;
  const VxDataCell* m_cell = nullptr;
  uint64_t m_cellGeneration = 0;
  uint32_t m_cellObjects = 0, m_cellEdges = 0;
  unsigned m_edgeTotal = 0;
};

inline bool CrossesStrictly(const cFrame& a, const cFrame& b) {
  return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

template <class F>
bool jRouEdgeGrid::each_crossing(const cFrame& frame, vx_vector<uint32_t>& scratch, F f) const {
  const auto visit = [&](uint32_t i) {
    const Entry& e = m_entries[i];
    return !CrossesStrictly(frame, e.frame) || !CrossesStrictly(frame, m_objectFrames[e.object]) || f(e.edge);
  };
  try {
    if (candidates(frame, scratch)) {
      for (uint32_t i : scratch)
        if (!visit(i)) return false;
      return true;
    }
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return false;
  }
  for (uint32_t i = 0; i < m_entries.size(); ++i)
    if (!visit(i)) return false;
  return true;
}
