/*
 * Looks up lane points by lane and groups a search's targets into one record per edge. make()
 * sorts the added targets by edge, then gathers each run of equal edges, which leaves the edges
 * ascending as find() needs for its halving.
 */
#include "routing/search/lane_points.h"

#include <algorithm>

const jRgLanePoint* find_lane_in_vec(unsigned lane, const vx_vector<jRgLanePoint>& points) {
  for (const jRgLanePoint& p : points)
    if (p.lane == lane) return &p;
  return nullptr;
}

vx_set<unsigned> lane_pntvec2numset(const vx_vector<jRgLanePoint>& points) {
  vx_set<unsigned> out;
  for (const jRgLanePoint& p : points) out.insert(jRgLanePoint::pnt2num()(p));
  return out;
}

void c_weight_map::make() {
  // By edge, and on one edge in the order added: keys of edge and order.
  vx_vector<uint64_t> keys(m_added.size());
  // The edge fills the high 32 bits and the order added the low ones: edge 7 added third gives
  // 0x700000002, so a plain sort keeps the order within an edge.
  for (size_t i = 0; i < m_added.size(); ++i) keys[i] = uint64_t(m_added[i].edge) << 32 | i;
  std::sort(keys.begin(), keys.end());
  m_edges.clear();
  m_records.clear();
  m_edges.reserve(keys.size());
  m_records.reserve(keys.size());
  for (size_t i = 0; i < keys.size();) {
    const unsigned edge = unsigned(keys[i] >> 32);
    size_t end = i;
    while (end < keys.size() && unsigned(keys[end] >> 32) == edge) ++end;
    m_edges.push_back(edge);
    m_records.emplace_back(edge, c_weight());
    c_weight& r = m_records.back().second;
    r.targets.reserve(end - i);
    for (size_t k = i; k < end; ++k) r.targets.push_back(m_added[uint32_t(keys[k])].index);
    const Added& last = m_added[uint32_t(keys[end - 1])];
    r.alongWeight = last.along;
    r.againstWeight = last.against;
    i = end;
  }
}
