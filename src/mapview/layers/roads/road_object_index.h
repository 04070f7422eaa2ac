// VxRoadObjectIndex: the boxes of a road-graph cell's objects on a grid over
// the cell, made once per cell, so that the road walk of a frame asks only
// the objects whose boxes meet it instead of walking the whole cell; which
// of them the cell shows at the frame's scale is marked apart, by the
// cell's own walk, whenever the scale changes. Map view layer; engine
// thread only.
#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/memory/memory_manager.h"

class VxCellEnumCore;
class VxDataCell;

class VxRoadObjectIndex : public VxOwnNewDelete {
 public:
  // The grid is made anew when the enumerator's cell, its content's
  // generation, its object count or frame differ from those it was made
  // for, the marks when the scale differs too: an object is marked when the enumerator's own walk at that
  // scale over the whole cell gives it (its scale limits kept). The
  // enumerator's frame is set to `frame` after.
  void Prepare(VxCellEnumCore* cells, const cFrame& frame, uint32_t scale);
  bool IsFor(const VxDataCell* cell) const { return cell && cell == m_cell; }
  // Calls take(object, box) once for every marked object whose box meets
  // frame (strictly, as the edge test does).
  template <class Take>
  void ForEachMeeting(const cFrame& frame, Take take);

 private:
  static constexpr int kGrid = 64;
  struct Span {  // the grid squares a box covers: columns c1..c2, rows r1..r2
    uint8_t c1, c2, r1, r2;
  };
  static bool meets(const cFrame& a, const cFrame& b) {
    return a.x1 < b.x2 && a.x2 > b.x1 && a.y1 < b.y2 && a.y2 > b.y1;
  }
  int column(vxlong x) const;
  int row(vxlong y) const;
  void build(VxCellEnumCore* cells);
  void mark(VxCellEnumCore* cells, uint32_t scale);

  const VxDataCell* m_cell = nullptr;
  uint64_t m_generation = 0;
  uint32_t m_objectCount = 0, m_scale = 0;
  bool m_marked = false;  // whether m_shown holds the walk at m_scale
  cFrame m_cellFrame;
  vx_vector<uint32_t> m_objects;
  vx_vector<cFrame> m_boxes;
  vx_vector<uint8_t> m_shown;     // per object of the cell: given by the walk at m_scale
  vx_vector<uint32_t> m_first;    // per grid square, into m_members; kGrid * kGrid + 1
  vx_vector<uint32_t> m_members;  // indexes into m_objects
  vx_vector<uint32_t> m_seen;     // per indexed object, the query that saw it last
  uint32_t m_query = 0;
};

template <class Take>
void VxRoadObjectIndex::ForEachMeeting(const cFrame& frame, Take take) {
  if (!m_marked || m_objects.empty() || !meets(frame, m_cellFrame)) return;
  if (++m_query == 0) std::fill(m_seen.begin(), m_seen.end(), 0u), m_query = 1;
  const int c1 = column(frame.x1), c2 = column(frame.x2), r1 = row(frame.y1), r2 = row(frame.y2);
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) {
      const size_t square = size_t(r) * kGrid + size_t(c);
      for (uint32_t k = m_first[square]; k < m_first[square + 1]; ++k) {
        const uint32_t i = m_members[k];
        if (m_seen[i] == m_query) continue;
        m_seen[i] = m_query;
        if (m_shown[m_objects[i]] && meets(m_boxes[i], frame)) take(m_objects[i], m_boxes[i]);
      }
    }
}
