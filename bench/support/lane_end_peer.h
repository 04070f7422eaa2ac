// The no-jam lane graph of a road map as Boost Graph searches it for the
// route benches: the ends of a route on their edges weighed as our search
// weighs them (the part of the start lane left, the part of the finish lane
// up to the point, a directional end left only its way, the start lanes
// never entered again, a finish lane never passed through) and the peer's
// search between two such ends, with its path cleaned by our loop removal.
#pragma once

#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/property_map/function_property_map.hpp>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "routing/costs/graph_data.h"
#include "routing/search/lane_search.h"
#include "support/lane_csr.h"

namespace vx_bench {

constexpr uint32_t kNone = UINT32_MAX;

// What the searches weigh, per lane: the lane's own weight and that of its
// part on an end edge, whether it is open and whether a search goes on
// from it (not from a lane leaving the map).
struct LaneWeights {
  std::vector<uint32_t> weight, end;
  std::vector<bool> open, exit;
};

// The lane graph with its weights; loops is the model loop removal reads.
struct LaneEnds {
  LaneEnds(const LaneCsr& graph, c_graphdata_onndx_xi_speed_nojam& model, unsigned edges)
      : csr(graph), n(int(edges)), loops(&model) {
    for (unsigned l = 0; l < 2 * edges; ++l) {
      weights.weight.push_back(l ? model.lane_weight(l) : kNone);
      weights.end.push_back(l ? model.end_weight(l) : kNone);
      weights.open.push_back(l && model.isLaneOpen(l));
      weights.exit.push_back(l && model.is_exit_lane(l));
    }
  }
  const LaneCsr& csr;
  LaneWeights weights;
  int n;  // edges: lane n + e along edge e, n - e against it
  c_graphdata_onndx_xi_speed_nojam* loops;
};

// One end of a route on its edge: 255ths along it, and whether it may be
// left (or reached) only along its open way.
struct End {
  unsigned edge = 0;
  unsigned position = 0;
  bool directional = false, heading = false;
};

inline unsigned Lane(const LaneEnds& m, int edge) { return unsigned(m.n + edge); }

// Whether a search may go on from the lane: some turn out of it is usable.
inline bool HasWayOn(const LaneEnds& m, unsigned lane) { return boost::out_degree(LaneCsr::vertex_descriptor(lane), m.csr) > 0; }

// The start lanes of an end: a directional one only in its heading, unless
// that lane has no way on; with the 255ths of each still to travel.
inline std::vector<std::pair<unsigned, unsigned>> StartLanes(const LaneEnds& m, const End& s) {
  std::vector<std::pair<unsigned, unsigned>> out;
  const int e = int(s.edge);
  if (!(s.directional && !s.heading && HasWayOn(m, Lane(m, -e)))) out.emplace_back(Lane(m, e), 255 - s.position);
  if (!(s.directional && s.heading && HasWayOn(m, Lane(m, e)))) out.emplace_back(Lane(m, -e), s.position);
  return out;
}

// The finish lanes of an end (0: none) and the weights of their parts up
// to the point.
struct Finish {
  unsigned plus = 0, minus = 0;
  uint64_t plusWeight = 0, minusWeight = 0;
  uint64_t Part(unsigned lane) const { return lane == plus ? plusWeight : minusWeight; }
};

inline Finish FinishLanes(const LaneEnds& m, const End& f) {
  Finish out;
  const int e = int(f.edge);
  const unsigned q = f.position;
  if (!(f.directional && !f.heading && q != 0 && HasWayOn(m, Lane(m, e)))) {
    out.plus = Lane(m, e);
    out.plusWeight = uint64_t(q) * m.weights.end[out.plus] / 255;
  }
  if (!(f.directional && f.heading && q <= 253 && HasWayOn(m, Lane(m, -e)))) {
    out.minus = Lane(m, -e);
    out.minusWeight = uint64_t(255 - q) * m.weights.end[out.minus] / 255;
  }
  return out;
}

// The weight of the turn from lane l to lane t taken as the arc's minus the
// lane's own; kNone when there is no such arc.
inline uint32_t TurnWeight(const LaneEnds& m, unsigned l, unsigned t) {
  const LaneCsr& csr = m.csr;
  for (auto [a, z] = boost::out_edges(LaneCsr::vertex_descriptor(l), csr); a != z; ++a)
    if (boost::target(*a, csr) == t) return csr[*a].weight - m.weights.weight[l];
  return kNone;
}

// What entering lane t from start lane l weighs with the part of l left:
// the turn weighed by that part too, as the one-to-one search weighs it, or
// whole, as the many-to-many one does (wholeTurn).
inline uint64_t StartCost(const LaneEnds& m, unsigned l, unsigned part, unsigned t, bool wholeTurn = false) {
  const uint64_t turn = TurnWeight(m, l, t);
  return uint64_t(part) * m.weights.end[l] / 255 + (wholeTurn ? turn : uint64_t(part) * turn / 255);
}

// A path's weight by the peer's weights: its start part, the whole lanes
// between and the finish part; kNone when a turn on it is not in the graph.
inline uint64_t PathCost(const LaneEnds& m, const std::vector<int>& edges, const End& s, const End& f,
                         bool wholeTurn = false) {
  if (edges.size() < 2) return 0;
  uint64_t cost = kNone;
  for (const auto& [lane, part] : StartLanes(m, s))
    if (lane == Lane(m, edges[0]) && TurnWeight(m, lane, Lane(m, edges[1])) != kNone)
      cost = StartCost(m, lane, part, Lane(m, edges[1]), wholeTurn);
  for (size_t k = 1; cost != kNone && k + 1 < edges.size(); ++k) {
    const unsigned l = Lane(m, edges[k]), tw = TurnWeight(m, l, Lane(m, edges[k + 1]));
    cost = tw == kNone ? kNone : cost + m.weights.weight[l] + tw;
  }
  const Finish fin = FinishLanes(m, f);
  const unsigned last = Lane(m, edges.back());
  return cost == kNone || (last != fin.plus && last != fin.minus) ? kNone : cost + fin.Part(last);
}

struct Reached {};

// What the peer's searches examined (settled): in all, and after the first
// finish lane, which a search stopped at its target would not.
struct PeerCounts {
  uint64_t discovered = 0, examined = 0, examinedPast = 0, arcs = 0;  // arcs: out of the lanes examined
};

// How the peer searches: wholeTurn weighs the turn out of a start lane as
// StartCost says; stopAtFinish ends the search at the first finish lane
// examined (the classic stop at the target) instead of once nothing lighter
// than the best finish is left; counts, when given, are added to.
struct PeerOptions {
  bool wholeTurn = false;
  bool stopAtFinish = false;
  PeerCounts* counts = nullptr;
};

// Keeps what the search touched, to be reset; weighs each finish lane it
// settles with its part and stops once nothing lighter than the best
// finish is left (or at the first finish lane, as asked).
class PeerVisitor : public boost::default_dijkstra_visitor {
 public:
  PeerVisitor(const Finish& f, const std::vector<uint32_t>& dist, std::vector<unsigned>& touched, uint64_t& best,
              unsigned& reached, const PeerOptions& options)
      : m_f(f), m_dist(&dist), m_touched(&touched), m_best(&best), m_reached(&reached), m_options(options) {}
  template <class V, class G>
  void discover_vertex(V v, const G&) const {
    m_touched->push_back(unsigned(v));
    if (m_options.counts) ++m_options.counts->discovered;
  }
  template <class V, class G>
  void examine_vertex(V v, const G& g) const {
    const uint64_t d = (*m_dist)[v];
    if (d > *m_best) throw Reached();
    if (PeerCounts* c = m_options.counts) {
      ++c->examined;
      c->arcs += boost::out_degree(v, g);
      c->examinedPast += *m_reached != 0;
    }
    if ((v == m_f.plus || v == m_f.minus) && d + m_f.Part(unsigned(v)) < *m_best) {
      *m_best = d + m_f.Part(unsigned(v));
      *m_reached = unsigned(v);
      if (m_options.stopAtFinish) throw Reached();
    }
  }

 private:
  const Finish& m_f;
  const std::vector<uint32_t>* m_dist;
  std::vector<unsigned>* m_touched;
  uint64_t* m_best;
  unsigned* m_reached;
  PeerOptions m_options;
};

// The search arrays, made once; after each search only the lanes it touched
// go back to unreached.
struct PeerSearch {
  explicit PeerSearch(size_t lanes) : pred(lanes), dist(lanes, kNone), color(lanes, boost::white_color) {
    for (size_t v = 0; v < lanes; ++v) pred[v] = unsigned(v);
  }
  void Reset() {
    for (unsigned v : touched) {
      pred[v] = v;
      dist[v] = kNone;
      color[v] = boost::white_color;
    }
    touched.clear();
  }
  std::vector<unsigned> pred;
  std::vector<uint32_t> dist;
  std::vector<boost::default_color_type> color;
  std::vector<unsigned> touched;
};

// The cheapest route from end a to end b as signed edges in route order,
// cleaned of loops; empty when there is none.
inline std::vector<int> PeerRoute(const LaneEnds& m, PeerSearch& s, const End& a, const End& b,
                                  const PeerOptions& options = PeerOptions()) {
  const LaneCsr& csr = m.csr;
  const int n = m.n;
  uint64_t best = kNone;
  if (a.edge == b.edge) {
    // Along the edge from the one point to the other.
    const int e = a.position > b.position ? -int(a.edge) : int(a.edge);
    if (m.weights.open[Lane(m, e)]) return {e};
  }
  // The start lanes are never entered again; the search begins on the lanes
  // they turn into, weighed with the part of the start lane left.
  const bool mark = a.edge != b.edge;
  const std::vector<std::pair<unsigned, unsigned>> starts = StartLanes(m, a);
  for (const auto& [lane, part] : starts)
    if (mark && m.weights.open[lane]) s.color[lane] = boost::black_color, s.touched.push_back(lane);
  std::vector<unsigned> sources;
  for (const auto& [lane, part] : starts) {
    if (!m.weights.open[lane] || m.weights.exit[lane]) continue;
    for (auto [arc, z] = boost::out_edges(LaneCsr::vertex_descriptor(lane), csr); arc != z; ++arc) {
      const unsigned t = unsigned(boost::target(*arc, csr));
      const uint64_t c = StartCost(m, lane, part, t, options.wholeTurn);
      if (s.color[t] == boost::black_color || c > 0xFFFFFFFE || c >= s.dist[t]) continue;
      s.dist[t] = uint32_t(c);
      s.pred[t] = lane;
      s.touched.push_back(t);
      sources.push_back(t);
    }
  }
  const Finish fin = FinishLanes(m, b);
  // Nothing goes on from a finish lane or a lane leaving the map.
  auto weight = boost::make_function_property_map<LaneCsr::edge_descriptor, uint32_t>(
      [&](const LaneCsr::edge_descriptor& arc) {
        const unsigned from = unsigned(boost::source(arc, csr));
        return from == fin.plus || from == fin.minus || m.weights.exit[from] ? kNone : csr[arc].weight;
      });
  unsigned reached = 0;
  const auto index = boost::get(boost::vertex_index, csr);
  try {
    boost::dijkstra_shortest_paths_no_init(
        csr, sources.begin(), sources.end(), boost::make_iterator_property_map(s.pred.data(), index),
        boost::make_iterator_property_map(s.dist.data(), index), weight, index, std::less<uint64_t>(),
        [](uint64_t d, uint64_t w) { return d == kNone || w == kNone || d + w > 0xFFFFFFFE ? uint64_t(kNone) : d + w; },
        uint64_t(0), PeerVisitor(fin, s.dist, s.touched, best, reached, options),
        boost::make_iterator_property_map(s.color.data(), index));
  } catch (const Reached&) {
  }
  // Loop removal takes the path finish first, as negated edges.
  std::vector<int> path;
  if (!reached) return path;
  // Unmarked start lanes (both ends on one edge) may be entered again: the
  // walk back ends at the first start lane after the finish, or the chain
  // would run round the loop it closes.
  auto isStart = [&](unsigned v) {
    return std::any_of(starts.begin(), starts.end(), [v](const std::pair<unsigned, unsigned>& x) { return x.first == v; });
  };
  for (unsigned v = reached;; v = s.pred[v]) {
    path.push_back(n - int(v));
    if (s.pred[v] == v || (path.size() > 1 && isStart(v))) break;
  }
  jRgPoint finish;
  finish.edge = int32_t(b.edge);
  finish.position = uint8_t(b.position);
  finish.directional = b.directional;
  finish.heading = b.heading;
  path.resize(size_t(s_remove_loops(*m.loops, path.data(), int(path.size()), &finish)));
  std::reverse(path.begin(), path.end());
  for (int& e : path) e = -e;
  return path;
}

}  // namespace vx_bench
