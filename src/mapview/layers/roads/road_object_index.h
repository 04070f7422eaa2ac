// VxRoadObjectIndex: the boxes of a road-graph cell's objects, kept per
// cell, so that the road walk of a frame asks only the objects whose boxes
// meet it instead of reading every object's box again; and what the walk
// learnt of an object's attributes (its road class and marker, or that it
// is no road) and its edges with their boxes, so that no frame decodes them
// again and an edge outside the frame is passed over unread. Which objects the
// cell shows at the frame's scale is taken from the cell's own walk
// whenever the scale changes; a box is read from the cell the first time
// that walk gives its object. The indexes of the cells used last are shared
// by every walker of the thread (For), so a new view of a cell reads none
// of its boxes again; they are given back when the thread's last walker
// goes. Map view layer; engine thread only.
#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/memory/memory_manager.h"

class VxCellEnumCore;
class VxDataCell;

class VxRoadObjectIndex : public VxOwnNewDelete {
 public:
  // The thread's index of that cell, or the one used least recently
  // (it is made again for the cell by Prepare).
  static VxRoadObjectIndex& For(const VxDataCell* cell);
  // Every shared index forgets its cell and gives its memory back (also
  // the test seam for cells just loaded).
  static void ForgetAll();
  // A walker of the thread holds the shared indexes while it lives; the
  // last one's release forgets them all.
  static void HoldShared();
  static void ReleaseShared();

  // The boxes are forgotten when the enumerator's cell, its content's
  // generation, its object count or frame differ from those they were read
  // for; the shown objects are taken again when the scale differs too (and
  // lies outside the scales at which, by the cell, the last walk would have
  // given the same objects): an object is shown when the enumerator's own
  // walk at that scale over the whole cell gives it (its scale limits
  // kept). The enumerator's frame is set to `frame` after.
  void Prepare(VxCellEnumCore* cells, const cFrame& frame, uint32_t scale);
  bool IsFor(const VxDataCell* cell) const { return cell && cell == m_cell; }
  // Calls take(object, box) once for every shown object whose box meets
  // frame (strictly, as the edge test does). The first call after the shown
  // objects were taken runs through them all; the next ones first put them
  // on a grid over the cell and ask only the squares that meet the frame.
  template <class Take>
  void ForEachMeeting(const cFrame& frame, Take take);

  // What an object of the cell is to the road walk.
  struct Road {
    uint32_t roadClass = 0xFFFFFFFF, marker = 0xFFFFFFFF;
  };
  // Whether the object is a road, and its class and marker: read(&road)
  // the first time (1 a road, 0 no road, -1 unread this time, so asked
  // again), then kept with the boxes.
  template <class Read>
  bool RoadOf(uint32_t object, Road* road, Read read);

  // An edge of a road object: its number, whether the object runs against
  // its point order, whether it opens one of the object's paths, and its box.
  struct Edge {
    cFrame box;
    uint32_t id = 0;
    uint16_t reversed = 0;
    uint16_t opensPath = 0;
  };
  // The edges of an object's paths in their order, into *edges: read(edges)
  // appends them the first time (1 read, 0 not this time, so asked again),
  // then they are kept with the boxes. False when none could be had.
  template <class Read>
  bool EdgesOf(uint32_t object, vx_vector<Edge>* edges, Read read);

 private:
  // Per object of the cell: whether its box was read, and whether it has one.
  // (kBoxed and kNoBox are the cell's answers of GetObjFrames.)
  enum : uint8_t { kNoBox = 0, kBoxed = 1, kUnread = 2 };
  enum : uint8_t { kRoadUnread = 0, kRoad = 1, kNoRoad = 2 };
  static constexpr uint32_t kEdgesUnread = 0xFFFFFFFF;
  static bool meets(const cFrame& a, const cFrame& b) {
    return a.x1 < b.x2 && a.x2 > b.x1 && a.y1 < b.y2 && a.y2 > b.y1;
  }
  void forget(uint32_t objects);
  void release();
  void mark(VxCellEnumCore* cells, uint32_t scale);
  // The shown objects by the squares of a kGrid x kGrid grid over the cell
  // frame that their boxes meet.
  static constexpr uint32_t kGrid = 16;
  void bucket();
  // The squares a box meets, clamped to the grid (any increasing map of
  // coordinates to squares serves, boxes and frames taking the same one).
  // A box turned in a damaged file still meets a frame reaching past both
  // its ends: its squares run from its least coordinate to its largest.
  struct Squares {
    uint32_t x1, x2, y1, y2;
  };
  Squares squares(const cFrame& box) const {
    const auto at = [](vxlong v, vxlong low, double per) {
      const double q = (double(v) - double(low)) * per;
      return q <= 0 ? 0u : q >= kGrid - 1 ? kGrid - 1 : uint32_t(q);
    };
    const cFrame& c = m_cellFrame;
    const uint32_t x1 = at(box.x1, c.x1, m_perX), x2 = at(box.x2, c.x1, m_perX);
    const uint32_t y1 = at(box.y1, c.y1, m_perY), y2 = at(box.y2, c.y1, m_perY);
    return {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
  }

  const VxDataCell* m_cell = nullptr;
  uint64_t m_generation = 0;
  uint32_t m_objectCount = 0;
  uint32_t m_scaleLow = 0, m_scaleHigh = 0;  // the scales the last walk's objects hold for
  bool m_marked = false;  // whether m_shown holds that walk
  cFrame m_cellFrame;
  vx_vector<cFrame> m_boxes;     // per object of the cell, valid where kBoxed
  vx_vector<uint8_t> m_state;    // per object of the cell
  vx_vector<uint8_t> m_listed;   // per object: in m_shown
  vx_vector<uint32_t> m_shown;   // the objects with a box the last walk gives, in its order
  vx_vector<uint32_t> m_unread;  // of the last walk, whose boxes it read
  vx_vector<uint8_t> m_roadState;  // per object of the cell
  vx_vector<Road> m_roads;         // per object, valid where kRoad
  uint32_t m_meetings = 0;  // ForEachMeeting calls since the shown objects were taken
  bool m_gridded = false;   // whether the grid holds them
  double m_perX = 0, m_perY = 0;  // grid squares per unit
  vx_vector<uint32_t> m_squareStart;  // per grid square, into m_bySquare; one more at the end
  vx_vector<uint32_t> m_bySquare;     // the shown objects square by square
  vx_vector<uint32_t> m_seenIn;  // per object: the ForEachMeeting call on the grid that met it last
  uint32_t m_call = 0;
  vx_vector<uint32_t> m_edgeFirst;  // per object: its first edge in m_edges, or kEdgesUnread
  vx_vector<uint32_t> m_edgeCount;  // per object
  vx_vector<Edge> m_edges;
};

template <class Take>
void VxRoadObjectIndex::ForEachMeeting(const cFrame& frame, Take take) {
  if (!m_marked || !meets(frame, m_cellFrame)) return;
  if (!m_gridded && m_meetings++ > 0) bucket();
  if (!m_gridded) {
    for (const uint32_t object : m_shown)
      if (meets(m_boxes[object], frame)) take(object, m_boxes[object]);
    return;
  }
  if (++m_call == 0) {  // the calls' count wrapped: no object was met yet
    std::fill(m_seenIn.begin(), m_seenIn.end(), 0u);
    m_call = 1;
  }
  const Squares q = squares(frame);
  for (uint32_t y = q.y1; y <= q.y2; ++y) {
    for (uint32_t x = q.x1; x <= q.x2; ++x) {
      const uint32_t at = y * kGrid + x;
      for (uint32_t i = m_squareStart[at]; i < m_squareStart[at + 1]; ++i) {
        const uint32_t object = m_bySquare[i];
        if (m_seenIn[object] == m_call) continue;
        m_seenIn[object] = m_call;
        if (meets(m_boxes[object], frame)) take(object, m_boxes[object]);
      }
    }
  }
}

template <class Read>
bool VxRoadObjectIndex::RoadOf(uint32_t object, Road* road, Read read) {
  if (object >= m_roadState.size()) return false;
  if (m_roadState[object] == kRoadUnread) {
    Road r;
    const int got = read(&r);
    if (got < 0) return false;
    m_roads[object] = r;
    m_roadState[object] = got ? kRoad : kNoRoad;
  }
  *road = m_roads[object];
  return m_roadState[object] == kRoad;
}

template <class Read>
bool VxRoadObjectIndex::EdgesOf(uint32_t object, vx_vector<Edge>* edges, Read read) {
  edges->clear();
  if (object >= m_edgeFirst.size()) return false;
  if (m_edgeFirst[object] == kEdgesUnread) {
    if (!read(edges)) return false;
    const uint32_t first = uint32_t(m_edges.size());
    m_edges.insert(m_edges.end(), edges->begin(), edges->end());
    m_edgeCount[object] = uint32_t(edges->size());
    m_edgeFirst[object] = first;  // last: a failed insert leaves the object unread
    return true;
  }
  const auto first = m_edges.begin() + m_edgeFirst[object];
  edges->assign(first, first + m_edgeCount[object]);
  return true;
}
