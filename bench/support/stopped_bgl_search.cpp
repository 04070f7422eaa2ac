/*
 * Runs each query as one Dijkstra search whose visitor records target bests in state shared with
 * the caller, then walks the predecessors back to count path lanes. The slot tables persist
 * between queries, so each query must clear the entries it set.
 */
#include "support/stopped_bgl_search.h"

#include <boost/graph/dijkstra_shortest_paths_no_color_map.hpp>

#include <algorithm>
#include <utility>

namespace vx_bench {
namespace {

struct AllTargetsSettled {};

// Keeps each target edge's best as lanes are settled; once every edge has
// one, the search ends at the first lane heavier than the heaviest best.
class StopBeyondTheTargets : public boost::default_dijkstra_visitor {
 public:
  // Boost copies visitors by value, so results go through the pointer to the caller's Targets.
  StopBeyondTheTargets(StoppedBglSearch::Targets& t, const uint32_t* dist, const uint32_t* againstWeight, unsigned n)
      : m_t(&t), m_dist(dist), m_against(againstWeight), m_n(n) {}
  template <class V, class G>
  void examine_vertex(V v, const G&) const {
    const uint64_t d = m_dist[v];
    if (d > m_t->bound) throw AllTargetsSettled();
    const int slot = m_t->slotOfLane[v];
    if (slot < 0) return;
    StoppedBglSearch::TargetEdge& e = m_t->edges[size_t(slot)];
    // Summed in 64 bits so it cannot wrap; a sum of 0xFFFFFFFF or more fails the next test, so the
    // later narrowing is exact. An against lane at 40 with weight 30 gives 70; the along lane at
    // 55 then replaces it.
    const uint64_t cand = d + (v > m_n ? 0 : m_against[v]);
    if (cand >= e.bestWeight) return;
    if (e.bestLane == 0) --m_t->unreached;
    e.bestLane = unsigned(v);
    e.bestWeight = uint32_t(cand);
    if (m_t->unreached != 0) return;
    m_t->bound = 0;
    for (const StoppedBglSearch::TargetEdge& x : m_t->edges) m_t->bound = std::max<uint64_t>(m_t->bound, x.bestWeight);
  }

 private:
  StoppedBglSearch::Targets* m_t;
  const uint32_t* m_dist;
  const uint32_t* m_against;
  unsigned m_n;
};

}  // namespace

StoppedBglSearch::StoppedBglSearch(const LaneCsr& csr, std::vector<uint32_t> laneWeight, unsigned n)
    : m_csr(csr),
      m_laneWeight(std::move(laneWeight)),
      m_n(n),
      m_pred(boost::num_vertices(csr)),
      m_dist(boost::num_vertices(csr)),
      m_slotOfEdge(n, -1) {
  m_targets.slotOfLane.assign(boost::num_vertices(csr), -1);
}

uint64_t StoppedBglSearch::Run(const std::vector<StoppedSearchQuery>& queries) {
  uint64_t sum = 0;
  for (const StoppedSearchQuery& q : queries) sum += RunOne(q);
  return sum;
}

uint64_t StoppedBglSearch::RunOne(const StoppedSearchQuery& q) {
  Targets& t = m_targets;
  const unsigned n = m_n;
  t.edges.clear();
  for (unsigned e : q.targetEdges) {
    // A repeated edge would otherwise get a second slot, leaving the first unreached and the
    // search without its early end.
    if (m_slotOfEdge[e] >= 0) continue;
    m_slotOfEdge[e] = int(t.edges.size());
    t.slotOfLane[n + e] = t.slotOfLane[n - e] = int(t.edges.size());
    t.edges.emplace_back();
  }
  t.unreached = t.edges.size();
  // No 32-bit distance exceeds this, so the search cannot stop before every target has a best.
  t.bound = 0xFFFFFFFF;
  try {
    boost::dijkstra_shortest_paths_no_color_map(
        m_csr, q.source,
        boost::predecessor_map(m_pred.data())
            .distance_map(m_dist.data())
            .weight_map(boost::get(&LaneArc::weight, m_csr))
            .visitor(StopBeyondTheTargets(t, m_dist.data(), m_laneWeight.data(), n)));
  } catch (const AllTargetsSettled&) {
  }
  // Each target edge's path, from its best lane back to the source.
  uint64_t sum = 0;
  for (const TargetEdge& e : t.edges) {
    m_path.clear();
    // Lane 0 can mean unreached because edge numbers stay below n; such a target adds nothing to
    // the sum.
    if (e.bestLane != 0)
      for (unsigned v = e.bestLane;; v = m_pred[v]) {
        m_path.push_back(v);
        if (v == q.source) break;
      }
    sum += m_path.size();
  }
  for (unsigned e : q.targetEdges) {
    m_slotOfEdge[e] = -1;
    t.slotOfLane[n + e] = t.slotOfLane[n - e] = -1;
  }
  return sum;
}

}  // namespace vx_bench
