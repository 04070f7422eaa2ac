// VxRoadObjectIndex: the boxes of a road-graph cell's objects on a grid over
// the cell, made once per cell and scale, so that the road walk of a frame
// asks only the objects whose boxes meet it instead of walking the whole
// cell. Map view layer; engine thread only.
#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/memory/memory_manager.h"

class VxCellEnumCore;
class VxDataCell;

class VxRoadObjectIndex : public VxOwnNewDelete {
 public:
  // Made anew when the enumerator's cell, its object count or frame, or the
  // scale differ from those it was made for. The objects are those the
  // enumerator's own walk gives at that scale over the whole cell (its
  // scale limits kept); the enumerator's frame is set to `frame` after.
  void Prepare(VxCellEnumCore* cells, const cFrame& frame, uint32_t scale);
  bool IsFor(const VxDataCell* cell) const { return cell && cell == m_cell; }
  // Calls take(object, box) once for every object whose box meets frame
  // (strictly, as the edge test does).
  template <class Take>
  void ForEachMeeting(const cFrame& frame, Take take);

 private:
  static constexpr int kGrid = 64;
  static bool meets(const cFrame& a, const cFrame& b) {
    return a.x1 < b.x2 && a.x2 > b.x1 && a.y1 < b.y2 && a.y2 > b.y1;
  }
  int column(vxlong x) const;
  int row(vxlong y) const;
  void build(VxCellEnumCore* cells);

  const VxDataCell* m_cell = nullptr;
  uint32_t m_objectCount = 0, m_scale = 0;
  cFrame m_cellFrame;
  vx_vector<uint32_t> m_objects;
  vx_vector<cFrame> m_boxes;
  vx_vector<uint32_t> m_first;    // per grid square, into m_members; kGrid * kGrid + 1
  vx_vector<uint32_t> m_members;  // indexes into m_objects
  vx_vector<uint32_t> m_seen;     // per object, the query that saw it last
  uint32_t m_query = 0;
};

template <class Take>
void VxRoadObjectIndex::ForEachMeeting(const cFrame& frame, Take take) {
  if (m_objects.empty() || !meets(frame, m_cellFrame)) return;
  if (++m_query == 0) std::fill(m_seen.begin(), m_seen.end(), 0u), m_query = 1;
  const int c1 = column(frame.x1), c2 = column(frame.x2), r1 = row(frame.y1), r2 = row(frame.y2);
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) {
      const size_t square = size_t(r) * kGrid + size_t(c);
      for (uint32_t k = m_first[square]; k < m_first[square + 1]; ++k) {
        const uint32_t i = m_members[k];
        if (m_seen[i] == m_query) continue;
        m_seen[i] = m_query;
        if (meets(m_boxes[i], frame)) take(m_objects[i], m_boxes[i]);
      }
    }
}
