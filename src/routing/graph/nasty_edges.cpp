#include "routing/graph/nasty_edges.h"

#include "foundation/memory/memory_boundary.h"

bool c_nasty_edges_man::Process(unsigned count, const jRgPoint* points, bool forward) {
  const unsigned n = m_xi.getAmEdge();
  if (!n || !points) return true;
  return VxFailOnNoMemory("open the nasty edges at the route's ends", [&] {
    if (m_opened.empty() && m_openedLanes.size() != 2 * n && !m_openedLanes.resize(2 * n)) return 0;
    if (!m_seen.resize(2 * n)) return 0;
    m_queue.clear();
    for (unsigned i = 0; i < count; ++i) {
      const int32_t e = points[i].edge;
      const unsigned a = e < 0 ? 0u - unsigned(e) : unsigned(e);
      if (a == 0 || a >= n) continue;
      visit(m_xi.edge2lane(int(a)));
      visit(m_xi.edge2lane(-int(a)));
    }
    while (!m_queue.empty()) {
      const unsigned lane = m_queue.back();
      m_queue.pop_back();
      flood(lane, forward);
    }
    return 1;
  }) != 0;
}

void c_nasty_edges_man::open(unsigned lane) {
  const int e = m_xi.lane2edge(lane);
  if (m_openedLanes.get_value(lane) || !m_cache.isNastyEdge(e)) return;
  // Recorded before it is opened, so a failed append opens nothing unrecorded.
  m_opened.push_back(e);
  m_openedLanes.set_value(lane);
  m_cache.setEdgeNoWay(e, false);
}

void c_nasty_edges_man::visit(unsigned lane) {
  if (m_seen.get_value(lane)) return;
  m_seen.set_value(lane);
  open(lane);
  open(2 * m_xi.getAmEdge() - lane);
  m_queue.push_back(lane);
}

bool c_nasty_edges_man::joins(unsigned lane) const {
  return m_openedLanes.get_value(lane) || m_cache.isNastyEdge(m_xi.lane2edge(lane));
}

// Against the turns a lane's predecessors are the mirrors of the targets of
// its mirror lane, as the searches' reversed network has them. The walk
// holds its own cursor: the index's stays where its user left it.
void c_nasty_edges_man::flood(unsigned lane, bool forward) {
  const unsigned mirror = 2 * m_xi.getAmEdge();
  jRgNdxXiTurnCursor turns(m_xi);
  for (bool on = turns.start(forward ? lane : mirror - lane, false); on; on = turns.next()) {
    const unsigned t = turns.cur_lane();
    const unsigned other = forward ? t : mirror - t;
    if (other > 0 && other < mirror && other != mirror / 2 && joins(other)) visit(other);
  }
}

void c_nasty_edges_man::Restore() {
  for (int e : m_opened) m_cache.setEdgeNoWay(e, true);
  m_opened.clear();
  m_openedLanes.resize(0);
}
