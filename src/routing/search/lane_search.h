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
#include "routing/costs/graph_data.h"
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
// needed). Only for one adaptor in one state (the lists are its answers);
// lanes beyond the table are asked afresh. Told the paths to come as
// chains of a predecessor table (keep_chain), it knows each lane's depth
// and says of a whole path whether any window of it may be cut
// (may_change), once per lane for every path through it; of a lane of no
// chain told it says that its window may always be cut.
class c_successor_memo {
 public:
  // A lane's list: its header, then the edges.
  static unsigned count(const int32_t* list) { return unsigned(list[0]) & 0xFF; }
  static bool may_cut(const int32_t* list) { return (list[0] & 0x100) != 0; }

  // Throws std::bad_alloc, as the standard containers do. Made and ended
  // out of line, as the rest of loop removal: inlined, they would take the
  // room in which the search's function inlines its hot steps.
  [[gnu::noinline]] explicit c_successor_memo(unsigned lanes) : m_lanes(lanes) {
    // One block for the per-lane tables, zeroed at once, not element by
    // element (a search's memo is made for every source); all but the
    // depths, which are read only of chain lanes, written as they are kept.
    const size_t n = lanes ? lanes : 1;
    m_block = chkMalloc(0, uint32_t(n * (sizeof(uint32_t) + sizeof(uint16_t) + 1)), __FILE__, __LINE__);
    if (!m_block) throw std::bad_alloc();
    m_listAt = static_cast<uint32_t*>(m_block);
    m_depth = reinterpret_cast<uint16_t*>(m_listAt + n);
    m_bits = reinterpret_cast<uint8_t*>(m_depth + n);
    std::memset(m_listAt, 0, n * sizeof(uint32_t));
    std::memset(m_bits, 0, n);
  }
  [[gnu::noinline]] ~c_successor_memo() { chkFree(0, m_block, __FILE__, __LINE__); }
  c_successor_memo(const c_successor_memo&) = delete;
  c_successor_memo& operator=(const c_successor_memo&) = delete;
  // The list of the lane of edge, null beyond the table; it holds until
  // the next call.
  template <class G>
  const int32_t* list(G& g, int edge) {
    const unsigned lane = g.edge2lane(edge);
    if (lane >= m_lanes) return nullptr;
    if (m_listAt[lane] == 0) learn(g, lane, edge);
    return m_lists.data() + (m_listAt[lane] - 1);
  }
  // The same when it has been worked out, else null.
  template <class G>
  const int32_t* known(G& g, int edge) const {
    const unsigned lane = g.edge2lane(edge);
    return lane < m_lanes && m_listAt[lane] != 0 ? m_lists.data() + (m_listAt[lane] - 1) : nullptr;
  }
  // s_may_shortcut of the edge, each lane's worked out once.
  template <class G>
  bool may_shortcut(G& g, int edge) {
    const unsigned lane = g.edge2lane(edge);
    if (lane >= m_lanes) return s_may_shortcut(g, edge);
    uint8_t& k = m_bits[lane];
    if (!(k & (kMayCut | kMayNotCut))) k |= s_may_shortcut(g, edge) ? kMayCut : kMayNotCut;
    return (k & kMayCut) != 0;
  }
  // The raw paths to come: the path read back from `lane` through a table
  // of the memo's lane count, each lane and its predecessors to the start
  // mark (a walk stops at a lane kept by an earlier walk, whose
  // predecessors are kept already), and its finish lane (the lane of the
  // path's last edge against it). Each lane of a chain gets its depth, its
  // place on every path through it (the start lane's 0); a chain that does
  // not end at a start lane (a lane beyond the table, or one met twice)
  // gives its lanes none. A chain told after a window was asked about
  // makes every window be worked out again.
  template <class G>
  void keep_chain(G& g, const jInt3* table, unsigned lane) {
    if (lane == 0) return;
    if (m_windowsAsked) forgetWindows();
    m_table = table;
    keepFinish(g.edge2lane(-g.lane2edge(lane)));
    m_walk.clear();
    uint32_t v = lane;
    for (; v != 0 && v != kStartLane && v < m_lanes && !(m_bits[v] & kOnChain); v = table[v].get()) {
      m_bits[v] |= kOnChain;
      m_depth[v] = kNoDepth;
      m_walk.push_back(v);
    }
    unsigned depth = v == 0 || v == kStartLane ? 0 : v < m_lanes ? Deeper(m_depth[v]) : kNoDepth;
    for (size_t k = m_walk.size(); k-- > 0; depth = Deeper(depth)) m_depth[m_walk[k]] = uint16_t(depth);
  }
  // Whether loop removal may change a raw path read back from the table
  // the memo was told (negated edges, finish first); false only when no
  // window of it may be cut. The window at a lane of depth d holds the
  // lanes below it at depths d + 3 to d + 11, and a cut there may end on the
  // finish lane of a path whose finish is two or more below: so it may be
  // cut only when a turn out of the lane, or one out of a lane it turns
  // into, leads to such a lane (or beyond the table). Worked out once per
  // lane, for every path through it.
  template <class G>
  bool may_change(G& g, const int* items, int count) {
    if (count <= 2) return false;
    for (int k = count; k-- > 2;)
      if (window_may_cut(g, g.edge2lane(-items[k]))) return true;
    return false;
  }
  // Whether the window at this lane, of the depth it has on the chains
  // told, may be cut (see may_change).
  template <class G>
  bool window_may_cut(G& g, unsigned lane) {
    if (lane >= m_lanes) return true;
    uint8_t& bits = m_bits[lane];
    if (!(bits & kCutKnown)) {
      m_windowsAsked = true;
      bits |= kCutKnown | (windowMayCut(g, lane) ? kWindowMayCut : 0);
    }
    return (bits & kWindowMayCut) != 0;
  }
  // Whether the lane of `next` is the one the table leads to from that of
  // `prev` (raw path items: negated edges), as on a chain told.
  template <class G>
  bool follows_on_chain(G& g, int next, int prev) const {
    const unsigned lane = g.edge2lane(-next);
    return m_table && lane < m_lanes && m_table[lane].get() == g.edge2lane(-prev);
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
    m_listAt[lane] = uint32_t(at) + 1;
  }
  // The turns out of a lane a search would take (none from an exit lane):
  // at most 15 stored and the U-turn; whole is cleared when there are more.
  template <class G>
  [[gnu::always_inline]] static unsigned Heads(G& g, unsigned lane, unsigned (&heads)[16], bool& whole) {
    unsigned n = 0;
    if (!g.is_exit_lane(lane))
      lane_search_detail::ForEachTurn(g, lane, [&](unsigned t, auto noturn, auto weight) {
        if (!s_turn_taken(g, t, noturn, weight)) return;
        if (n < 16)
          heads[n++] = t;
        else
          whole = false;
      });
    return n;
  }
  void keepFinish(unsigned lane) {
    if (lane < m_lanes) m_bits[lane] |= kFinishLane;
  }
  // Every lane's window to be worked out again.
  void forgetWindows() {
    for (unsigned lane = 0; lane < m_lanes; ++lane) m_bits[lane] &= uint8_t(~(kCutKnown | kWindowMayCut));
    m_windowsAsked = false;
  }
  // One deeper; kNoDepth from there on.
  static unsigned Deeper(unsigned depth) { return depth >= kNoDepth - 1 ? kNoDepth : depth + 1; }
  // Whether the window at this lane of the chains told may be cut (see
  // may_change); at a lane of no chain or of no depth it always may. The
  // lanes a cut there could lead to (every turn a search takes out of the
  // lane, and every turn out of the lanes those lead to) are walked, each
  // asked as met.
  template <class G>
  bool windowMayCut(G& g, unsigned lane) {
    if (!(m_bits[lane] & kOnChain) || m_depth[lane] >= kNoDepth - 3) return true;
    unsigned heads[16];
    bool whole = true;
    const unsigned n = Heads(g, lane, heads, whole);
    bool any = !whole;
    const unsigned d = m_depth[lane];
    for (unsigned k = 0; k < n && !any; ++k) {
      any = mayMeet(g, heads[k], lane, d);
      if (heads[k] < m_lanes)
        lane_search_detail::ForEachTurn(g, heads[k], [&](unsigned t, auto, auto) { any |= mayMeet(g, t, lane, d); });
    }
    return any;
  }
  // Whether a cut at chain lane v of depth d may meet lane u: u is beyond
  // the table, or a chain lane 3 to 11 below v, or the finish lane of a
  // path whose finish lies two or more below v.
  template <class G>
  bool mayMeet(G& g, unsigned u, unsigned v, unsigned d) const {
    if (u >= m_lanes) return true;
    const uint8_t bits = m_bits[u];
    if (!(bits & (kOnChain | kFinishLane))) return false;
    if ((bits & kOnChain) && m_depth[u] >= d + 3 && m_depth[u] <= d + 11 && Below(u, v)) return true;
    if (!(bits & kFinishLane)) return false;
    const unsigned f = g.edge2lane(-g.lane2edge(u));
    return f < m_lanes && (m_bits[f] & kOnChain) && m_depth[f] >= d + 2 && Below(f, v);
  }
  // Whether chain lane u lies below chain lane v (of a known depth, less
  // than u's).
  bool Below(unsigned u, unsigned v) const {
    if (m_depth[u] == kNoDepth) return true;
    for (unsigned k = m_depth[u] - m_depth[v]; k > 0; --k) u = m_table[u].get();
    return u == v;
  }

  unsigned m_lanes;
  // The block of the per-lane tables: where each lane's list starts (0:
  // not learnt yet, else 1 + the place), a chain lane's depth (kNoDepth for
  // none), and its bits: kOnChain on the lanes of the chains told,
  // kFinishLane on the paths' finish lanes, kMayCut or kMayNotCut once
  // s_may_shortcut was asked, kCutKnown once windowMayCut was and
  // kWindowMayCut its answer.
  void* m_block = nullptr;
  uint32_t* m_listAt = nullptr;
  uint16_t* m_depth = nullptr;
  uint8_t* m_bits = nullptr;
  static constexpr uint8_t kOnChain = 1, kMayCut = 2, kMayNotCut = 4, kFinishLane = 8, kCutKnown = 16,
                           kWindowMayCut = 32;
  static constexpr unsigned kNoDepth = 0xFFFF;
  vx_vector<uint32_t> m_walk;  // the chain being kept
  const jInt3* m_table = nullptr;
  bool m_windowsAsked = false;  // some lane's kCutKnown set since the last chain told
  vx_vector<int32_t> m_lists;   // the lists one after the other
};

// Rewrites the raw path a (negated edges, finish first) without the loops a
// direct turn or a short fast edge can cut; returns the new count. With the
// finish point, a cut that ends the path on the finish edge entered the
// other way is taken only when the travelled part gets shorter and a
// directional finish is still entered in its heading (comparing whole
// edges, such a cut could trade a sliver of the finish edge for nearly all
// of it). No cut makes the route dearer in the model searched: a short cut
// at more than 5 km/h is still taken only when it is no slower (with the
// start point, the turn out of its lane is weighed as the search weighs it).
template <class G>
int s_remove_loops(G& g, int* a, int n, const jRgPoint* finish = nullptr, const jRgPoint* start = nullptr);

// The same of a raw path read back from the predecessor table whose chains
// the memo was told (keep_chain), with the same result: the successor
// lists are the memo's, and the windows that may be cut are known of each
// lane, for every path through it (of a memo told no chain, every window
// is searched). A path of which may_change says false is left as it is:
// asked first, that spares its copy and the walk of its windows.
template <class G>
int s_remove_chain_loops(G& g, int* a, int n, const jRgPoint* finish, c_successor_memo& memo,
                         const jRgPoint* start = nullptr);

template <class F, class G, class R>
bool tdijkstra(G& g, R& res, const jRgPoint& s, const jRgPoint& f, c_search_outcome* outcome = nullptr);

#include "routing/search/lane_search.inl"
