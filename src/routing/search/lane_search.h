// tdijkstra, the point-to-point lane search over any cost model: the
// cheapest lane path between two points part-way along edges, read back
// from the predecessor table (finish first, as negated edges) and cleaned of
// loops; with its start insertion and loop removal, which the many-target
// searches share. Sums of weights are taken in 64 bits and nothing above
// 0xFFFFFFFE enters the front, so a chain of heavy lanes never wraps to a
// light one. Routing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "foundation/memory/memory_manager.h"
#include "routing/search/graph_data.h"
#include "routing/search/predecessors.h"
#include "routing/search/search_front.h"
#include "routing/search/search_results.h"

namespace lane_search_detail {

// Whether the adaptor walks a forward lane's turn words in place.
template <class G, class = void>
struct WalksTurnWords : std::false_type {};
template <class G>
struct WalksTurnWords<G, std::void_t<decltype(G::kWalksTurnWords)>> : std::bool_constant<G::kWalksTurnWords> {};

// Every turn out of a lane as the adaptor offers it, handed to take(target,
// noturn, weight), the no-turn mark and the weight as callables asked only
// when needed. Forward, an adaptor that walks the lane's turn words in place
// keeps the walk in registers; otherwise (and on the reversed network) the
// lane graph's own cursor, which lives in the graph object, walks them. The
// same turns in the same order either way.
template <class G, class Take>
[[gnu::always_inline]] inline void ForEachTurn(G& g, unsigned lane, Take&& take) {
  if constexpr (WalksTurnWords<G>::value) {
    if (g.direction()) {
      g.walk_turn_words(lane, [&](uint32_t w) {
        take(G::word_lane(w), [w] { return G::word_noturn(w); }, [&g, w] { return g.word_weight(w); });
      });
      return;
    }
  }
  for (bool on = g.turnloop_start(lane); on; on = g.turnloop_next())
    take(g.turnloop_cur_lane(), [&g] { return g.turnloop_cur_noturn(); }, [&g] { return g.turnloop_weight(); });
}

}  // namespace lane_search_detail

// One start lane.
struct s_dijkstra_ise_data {
  int32_t edge = 0;       // the start point's edge
  uint8_t along = 0;      // the lane along the edge, else the one against it
  uint8_t fraction = 0;   // 255ths of the lane still to travel
  uint32_t base = 0;      // added to everything pushed from this lane
};

// What a search found besides its path.
struct c_search_outcome {
  uint32_t best = 0xFFFFFFFF;  // weight of the finish reached, before loop removal
};

// Pushes the successors of one start lane (none from an exit lane);
// mark_start makes the lane a start lane of the table (never settled again).
template <class F, class G>
void s_insert_start_edge(G& g, F& front, const s_dijkstra_ise_data& d, bool mark_start, jInt3* predecessors) {
  const unsigned lane = g.edge2lane(d.along ? d.edge : -d.edge);
  if (!g.isLaneOpen(lane)) return;
  const uint64_t c0 = d.base + uint64_t(d.fraction) * g.end_weight(lane) / 255;
  if (mark_start) predecessors[lane].set(kStartLane);
  if (g.is_exit_lane(lane)) return;
  for (bool on = g.turnloop_start(lane); on; on = g.turnloop_next()) {
    if (g.checks_noturn() && g.turnloop_cur_noturn()) continue;
    const unsigned t = g.turnloop_cur_lane();
    if (!g.isLaneOpen(t)) continue;
    const uint32_t tw = g.turnloop_weight();
    if (tw >= kUnusable) continue;
    const uint64_t c = c0 + uint64_t(d.fraction) * tw / 255;
    if (c <= kMaxPushed) front.push(c_front_item{t, lane, uint32_t(c), 0});
  }
}

// Whether a search takes a turn into lane t: not a no-turn it heeds, into an
// open lane, of a usable weight. Loop removal's successor lists and its
// reaches both ask this, so a reach always holds every turn a cut may take.
template <class G, class NoTurn, class Weight>
bool s_turn_taken(G& g, unsigned t, NoTurn noturn, Weight weight) {
  return !(g.checks_noturn() && noturn()) && g.isLaneOpen(t) && weight() < kUnusable;
}

// The turns out of the lane of `edge` a search would take, as signed edges
// in enumeration order, at most 12; none from an exit lane.
template <class G>
unsigned s_usable_successors(G& g, int edge, int* out) {
  unsigned n = 0;
  if (g.is_exit_lane(g.edge2lane(edge))) return 0;
  lane_search_detail::ForEachTurn(g, g.edge2lane(edge), [&](unsigned t, auto noturn, auto weight) {
    if (n == 12 || !s_turn_taken(g, t, noturn, weight) || g.lane_weight(t) >= kUnusable) return;
    out[n++] = g.lane2edge(t);
  });
  return n;
}

// The edge in the direction a path's lane of `edge` is driven: the lane's
// own on the forward network, the opposite one on the reversed network.
template <class G>
int s_driven_edge(G& g, int edge) {
  return g.lane2edge(g.corr_lane(g.edge2lane(edge)));
}

// Whether loop removal may take `edge` as a shortcut: at most 10000 long
// and not nasty in the direction driven.
template <class G>
bool s_may_shortcut(G& g, int edge) {
  return g.edge_length(edge) <= 10000 && !g.is_nasty_edge(s_driven_edge(g, edge));
}

// What the one-to-many search's loop removal keeps from path to path:
// s_usable_successors by lane, each list worked out once (the paths from
// one source share most of their lanes) with whether the lane's edge may
// stand in as a short cut (known also of lanes whose list was never
// needed); each lane's reach, the lanes a cut at the lane could lead to;
// and a mark on each lane of the path at hand, which says at once that an
// edge is not on it (most edges asked about are not). Only for one adaptor
// in one state (the lists are its answers); lanes beyond the table are
// asked afresh and count as marked.
class c_successor_memo {
 public:
  // A lane's list: its header, then the edges.
  static unsigned count(const int32_t* list) { return unsigned(list[0]) & 0xFF; }
  static bool may_cut(const int32_t* list) { return (list[0] & 0x100) != 0; }

  // Throws std::bad_alloc, as the standard containers do.
  explicit c_successor_memo(unsigned lanes) : m_lanes(lanes) {
    // One zeroed block for the per-lane words: filled by the allocator, not
    // element by element (a search's memo is made for every source).
    m_lane = static_cast<LaneWords*>(chkCalloc(0, lanes ? lanes : 1, sizeof(LaneWords), __FILE__, __LINE__));
    m_mark = static_cast<uint8_t*>(chkCalloc(0, lanes ? lanes : 1, 1, __FILE__, __LINE__));
    if (!m_lane || !m_mark) {
      chkFree(0, m_lane, __FILE__, __LINE__);
      chkFree(0, m_mark, __FILE__, __LINE__);
      throw std::bad_alloc();
    }
  }
  ~c_successor_memo() {
    chkFree(0, m_lane, __FILE__, __LINE__);
    chkFree(0, m_mark, __FILE__, __LINE__);
    if (m_reach) vx_free(m_reach);
  }
  c_successor_memo(const c_successor_memo&) = delete;
  c_successor_memo& operator=(const c_successor_memo&) = delete;
  // The list of the lane of edge, null beyond the table; it holds until
  // the next call.
  template <class G>
  const int32_t* list(G& g, int edge) {
    const unsigned lane = g.edge2lane(edge);
    if (lane >= m_lanes) return nullptr;
    if (m_lane[lane].at == 0) learn(g, lane, edge);
    return m_lists.data() + (m_lane[lane].at - 1);
  }
  // The same when it has been worked out, else null.
  template <class G>
  const int32_t* known(G& g, int edge) const {
    const unsigned lane = g.edge2lane(edge);
    return lane < m_lanes && m_lane[lane].at != 0 ? m_lists.data() + (m_lane[lane].at - 1) : nullptr;
  }
  // s_may_shortcut of the edge, each lane's worked out once.
  template <class G>
  bool may_shortcut(G& g, int edge) {
    const unsigned lane = g.edge2lane(edge);
    if (lane >= m_lanes) return s_may_shortcut(g, edge);
    uint32_t& cut = m_lane[lane].mayCut;
    if (cut == 0) cut = s_may_shortcut(g, edge) ? kMayCut : kMayNotCut;
    return cut == kMayCut;
  }
  // Whether a window of the marked path at lane may be cut. A cut there
  // takes a turn out of the lane, other than into the path's next lane,
  // onto a lane of the path or the finish lane (the lane of the path's last
  // edge against it), or such a turn and one more out of the lane it leads
  // to; the lane's reach holds, in a group for each turn out of it, the
  // lane turned into and every lane a turn out of that one leads to. With
  // the finish lane marked too, false only when no lane of the reach but
  // those of the next lane's group is marked: no cut can meet the path,
  // however the window lies.
  template <class G>
  bool may_meet(G& g, unsigned lane, unsigned next) {
    if (lane >= m_lanes) return true;
    if (m_lane[lane].reachAt == 0) learnReach(g, lane);
    const uint32_t* r = m_reach + (m_lane[lane].reachAt - 1);
    if (*r & kPartReach) return true;
    const uint32_t* end = r + 1 + (*r & kLaneBits);
    uint64_t hit = 0;
    for (++r; r < end;) {
      const uint32_t* groupEnd = r + 1 + (*r >> 24);
      if ((*r & kLaneBits) == next) {
        r = groupEnd;
        continue;
      }
      for (; r < groupEnd; ++r) hit |= m_mark[*r & kLaneBits];
    }
    return (hit & 1) != 0;
  }
  // The marks of one path's lanes; unmark_all clears every mark made.
  void mark(unsigned lane) {
    if (lane >= m_lanes) return;
    m_mark[lane] = 1;
    m_marked.push_back(lane);
  }
  bool marked(unsigned lane) const {
    return lane >= m_lanes || m_mark[lane] != 0;
  }
  void unmark_all() {
    for (unsigned lane : m_marked) m_mark[lane] = 0;
    m_marked.clear();
  }

 private:
  template <class G>
  void learn(G& g, unsigned lane, int edge) {
    const size_t at = m_lists.size();
    m_lists.resize(at + 13);
    const unsigned n = s_usable_successors(g, edge, m_lists.data() + at + 1);
    const bool cut = may_shortcut(g, edge);
    m_lists[at] = int32_t(n | (cut ? 0x100u : 0u));
    m_lists.resize(at + 1 + n);
    m_lane[lane].at = uint32_t(at) + 1;
  }
  // The turns a search would take (s_usable_successors but for the test of
  // the lane turned into and the limit of 12), and every turn out of the
  // lanes they lead to: the reach may hold more than a cut can use. Its
  // header is its size, or kPartReach when a lane of it lies beyond the
  // table (the reach then says nothing).
  template <class G>
  void learnReach(G& g, unsigned lane) {
    // Turns out of a lane: at most 15 stored and the U-turn.
    unsigned heads[16], n = 0;
    bool whole = true;
    if (!g.is_exit_lane(lane))
      lane_search_detail::ForEachTurn(g, lane, [&](unsigned t, auto noturn, auto weight) {
        if (!s_turn_taken(g, t, noturn, weight)) return;
        if (n < 16)
          heads[n++] = t;
        else
          whole = false;
      });
    // Written in place, in room for the largest reach.
    constexpr unsigned kMost = 1 + 16 * 17;
    if (m_reachUsed + kMost > m_reachRoom) growReach();
    uint32_t* buf = m_reach + m_reachUsed;
    unsigned end = 1;
    auto add = [&](unsigned t) {
      if (end < kMost && t < m_lanes)
        buf[end++] = t;
      else
        whole = false;
    };
    for (unsigned k = 0; k < n; ++k) {
      const unsigned head = end;
      add(heads[k]);
      if (end == head) continue;
      lane_search_detail::ForEachTurn(g, heads[k], [&](unsigned t, auto, auto) { add(t); });
      buf[head] |= (end - head - 1) << 24;
    }
    buf[0] = whole ? end - 1 : kPartReach;
    m_lane[lane].reachAt = uint32_t(m_reachUsed) + 1;
    m_reachUsed += end;
  }

  // A reach entry holds its lane in the low 24 bits: only lanes below the
  // memo's own lane count are written (add), and a graph has fewer than
  // 2^21 + 2 lanes (two per edge, kMaxEdges 0x100000, and the two ends).
  static constexpr uint32_t kLaneBits = 0xFFFFFF;
  static constexpr uint32_t kPartReach = 0x80000000u;
  // Room for the reaches, copied over as it grows: never filled first, as
  // a vector's would be element by element. Throws std::bad_alloc.
  void growReach() {
    const size_t room = std::max<size_t>(2 * m_reachRoom, 4096);
    uint32_t* p = static_cast<uint32_t*>(vx_malloc(room * sizeof(uint32_t)));
    if (!p) throw std::bad_alloc();
    if (m_reachUsed) std::memcpy(p, m_reach, m_reachUsed * sizeof(uint32_t));
    if (m_reach) vx_free(m_reach);
    m_reach = p;
    m_reachRoom = room;
  }

  struct LaneWords {
    uint32_t at;       // 0: not asked yet, else 1 + where the list starts
    uint32_t reachAt;  // as at, of the reach
    uint32_t mayCut;   // 0: not asked yet
  };
  static constexpr uint32_t kMayCut = 1, kMayNotCut = 2;

  unsigned m_lanes;
  LaneWords* m_lane = nullptr;  // m_lanes of them
  vx_vector<int32_t> m_lists;   // the lists one after the other
  uint32_t* m_reach = nullptr;  // the reaches one after the other
  size_t m_reachUsed = 0, m_reachRoom = 0;
  // A byte per lane, 1 on the lanes of the path at hand: one load a test,
  // where a bit needed a word's load and a shift.
  uint8_t* m_mark = nullptr;
  vx_vector<unsigned> m_marked;  // the lanes marked
};

// Rewrites the raw path a (negated edges, finish first) without the loops a
// direct turn or a short fast edge can cut; returns the new count. With the
// finish point, a cut that ends the path on the finish edge entered the
// other way is taken only when the travelled part gets shorter and a
// directional finish is still entered in its heading (comparing whole
// edges, such a cut could trade a sliver of the finish edge for nearly all
// of it). A memo, when given, answers the successor lists.
template <class G>
int s_remove_loops(G& g, int* a, int n, const jRgPoint* finish = nullptr, c_successor_memo* memo = nullptr);

template <class F, class G, class R>
bool tdijkstra(G& g, R& res, const jRgPoint& s, const jRgPoint& f, c_search_outcome* outcome = nullptr);

#include "routing/search/lane_search.inl"
