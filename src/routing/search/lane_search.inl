// The lane search's algorithms (included by lane_search.h).
#include <algorithm>

namespace lane_search_detail {

inline int Find(const int* a, int from, int to, int value) {
  for (int j = from; j < to; ++j)
    if (a[j] == value) return j;
  return -1;
}

template <class G>
uint64_t Lengths(G& g, const int* a, int from, int to) {
  uint64_t sum = 0;
  for (int k = from; k < to; ++k) sum += g.edge_length(a[k]);
  return sum;
}

// A short, fast edge s is worth taking instead of a part that is 1.2 times
// longer; its speed is the route index cache's in the direction driven.
template <class G>
bool Shortcut(G& g, int s, uint64_t replaced) {
  return 12 * uint64_t(g.edge_length(s)) < 10 * replaced && g.edge_speed(s_driven_edge(g, s)) > 5;
}

// The part of the finish edge travelled when it is entered as `travel`.
template <class G>
uint64_t FinishPart(G& g, int travel, const jRgPoint& finish) {
  unsigned length = g.edge_length(travel);
  calcdij_dist(length, travel, nullptr, &finish);
  return length;
}

// Ending on the finish edge entered the other way (new path a[i+1 ..
// i+cut] then the finish edge as `reversed`) must neither lengthen the route
// nor enter a directional finish against its heading. Without the finish
// the whole edges are compared, as the cut rules do.
template <class G>
bool FinishTurnaroundPays(G& g, const int* a, int n, int i, uint64_t added, int reversed, const jRgPoint* finish) {
  if (!finish) return true;
  const int travel = -reversed;
  if (finish->directional && (travel > 0) != (finish->heading != 0)) return false;
  const uint64_t before = Lengths(g, a, i + 1, n - 1) + FinishPart(g, -a[n - 1], *finish);
  return added + FinishPart(g, travel, *finish) < before;
}

// What the search pays for the turn from the lane of travel edge `from`
// into that of `to`; kUnusable when it would not take that turn.
template <class G>
uint64_t TurnCost(G& g, int from, int to) {
  const unsigned target = g.edge2lane(to);
  uint64_t cost = kUnusable;
  if (g.is_exit_lane(g.edge2lane(from))) return cost;
  ForEachTurn(g, g.edge2lane(from), [&](unsigned t, auto noturn, auto weight) {
    if (t == target && cost == kUnusable && s_turn_taken(g, t, noturn, weight)) cost = weight();
  });
  return cost;
}

// The weight the search gives a piece of path p[0 .. count-1] (negated
// edges, in travel order) between its two end lanes: every turn, every
// lane between; the turn out of the start lane scaled to the part of it
// still to travel, as the start insertion does.
template <class G>
uint64_t PieceCost(G& g, const int* p, int count, unsigned firstFraction) {
  uint64_t cost = 0;
  for (int k = 0; k + 1 < count; ++k) {
    const uint64_t tw = TurnCost(g, -p[k], -p[k + 1]);
    if (tw >= kUnusable) return uint64_t(kUnusable) << 8;
    cost += k == 0 ? firstFraction * tw / 255 : tw;
    if (k > 0) cost += g.lane_weight(g.edge2lane(-p[k]));
  }
  return cost;
}

// The route's ends as the cost guard of loop removal weighs them: the part
// of the start lane still to travel and the finish's parts.
struct CostEnds {
  const jRgPoint* start;
  const jRgPoint* finish;
  unsigned fraction(int travel) const {
    if (!start) return 255;
    return travel == start->edge ? 255u - start->position : start->position;
  }
  template <class G>
  uint64_t finishPart(G& g, int travel) const {
    if (!finish) return 0;
    const unsigned q = finish->position, lane = g.edge2lane(travel);
    return (travel == finish->edge ? q : 255u - q) * uint64_t(g.end_weight(lane)) / 255;
  }
};

// Whether replacing a[i .. j] (travel order, j the piece's last lane) by
// the piece `repl` of `count` items keeps the route as cheap in the model
// searched: a cut must never make a fastest route slower (a short edge at
// more than 5 km/h can still be the slower way). With `toFinish` both end
// at the path's finish, whose part is weighed too; without the finish point
// that part is unknown and the whole-edge rules alone decide.
template <class G>
bool CostPays(G& g, const int* a, int i, int j, const int* repl, int count, const CostEnds& ends, bool toFinish) {
  if (toFinish && !ends.finish) return true;
  const unsigned fraction = i == 0 ? ends.fraction(-a[0]) : 255;
  uint64_t before = PieceCost(g, a + i, j - i + 1, fraction);
  uint64_t after = PieceCost(g, repl, count, fraction);
  if (toFinish) {
    before += ends.finishPart(g, -a[j]);
    after += ends.finishPart(g, -repl[count - 1]);
  }
  return after <= before;
}

// Whether any turn out of the lane of edge, usable or not, may lead into
// the window or onto `other`: when none does, the usable ones need not be
// worked out.
template <class G, class Filter>
bool AnyTurnMayMeet(G& g, int edge, const Filter& filter, int other) {
  const unsigned otherLane = g.edge2lane(-other);
  for (bool on = g.turnloop_start(g.edge2lane(edge)); on; on = g.turnloop_next()) {
    const unsigned t = g.turnloop_cur_lane();
    if (t == otherLane || filter.may_hold_lane(g, t)) return true;
  }
  return false;
}

// The values of a path's window with a 64-bit filter of their low bits:
// most edges asked about are not in it, and the filter says so without
// walking it. The windows below search it.
class WindowValues {
 public:
  WindowValues(const int* a, int from, int to) : m_a(a), m_from(from), m_to(to) {
    for (int j = from; j < to; ++j) m_bits |= Bit(a[j]);
  }
  template <class G>
  bool may_hold_lane(G& g, unsigned lane) const {
    return may_hold(-g.lane2edge(lane));
  }
  template <class G>
  int find(G&, int value) const {
    return may_hold(value) ? Find(m_a, m_from, m_to, value) : -1;
  }

 private:
  bool may_hold(int value) const { return (m_bits & Bit(value)) != 0; }
  static uint64_t Bit(int value) { return uint64_t(1) << (unsigned(value) & 63); }
  const int* m_a;
  int m_from, m_to;
  uint64_t m_bits = 0;
};

// The window of a path from position i without a memo: the successor
// lists asked afresh.
class Window : public WindowValues {
 public:
  Window(c_successor_memo*, const int* a, int from, int to) : WindowValues(a, from, to) {}
  template <class G>
  unsigned successors(G& g, int edge, int* out) const {
    return s_usable_successors(g, edge, out);
  }
  // The successors of s when s may stand in for a part ending in the
  // window or on `other`; else none.
  template <class G>
  const int* shortcut_successors(G& g, int s, int other, int* buf, unsigned& count) const {
    count = 0;
    if (!s_may_shortcut(g, s) || !AnyTurnMayMeet(g, s, *this, other)) return buf;
    count = s_usable_successors(g, s, buf);
    return buf;
  }
};

// The window of a path from position i searched with the one-to-many
// search's memo: its successor lists.
class MemoWindow : public WindowValues {
 public:
  MemoWindow(c_successor_memo* memo, const int* a, int from, int to) : WindowValues(a, from, to), m_memo(memo) {}
  // Copied out: the memo's lists may move as it learns more.
  template <class G>
  unsigned successors(G& g, int edge, int* out) const {
    const int32_t* list = m_memo->list(g, edge);
    if (!list) return s_usable_successors(g, edge, out);
    std::copy(list + 1, list + 1 + c_successor_memo::count(list), out);
    return c_successor_memo::count(list);
  }
  // A list worked out already is the cheapest test; else the turns are
  // walked first, and the list worked out only when one may meet the path.
  template <class G>
  const int* shortcut_successors(G& g, int s, int other, int* buf, unsigned& count) const {
    const int32_t* list = m_memo->known(g, s);
    if (!list) {
      count = 0;
      if (!m_memo->may_shortcut(g, s) || !AnyTurnMayMeet(g, s, *this, other)) return buf;
      list = m_memo->list(g, s);
      if (!list) {
        count = s_usable_successors(g, s, buf);
        return buf;
      }
    }
    count = c_successor_memo::may_cut(list) ? c_successor_memo::count(list) : 0;
    return list + 1;
  }

 private:
  c_successor_memo* m_memo;
};

// One window of the path from position i, searched by W; true when the
// path changed.
template <class W, class G>
bool CutAt(G& g, int* a, int& n, int i, const CostEnds& ends, c_successor_memo* memo) {
  const jRgPoint* finish = ends.finish;
  int succ[12], buf[12];
  const W window(memo, a, i + 3, std::min(n, i + 12));
  const unsigned count = window.successors(g, -a[i], succ);
  for (unsigned k = count; k-- > 0;) {
    const int s = succ[k], y = -s;
    if (y == a[i + 1]) continue;
    const int j = window.find(g, y);
    if (j >= 0) {
      const int direct[2] = {a[i], a[j]};
      if (!CostPays(g, a, i, j, direct, 2, ends, false)) continue;
      std::copy(a + j, a + n, a + i + 1);
      n -= j - i - 1;
      return true;
    }
    const int turned[2] = {a[i], y};
    if (y == -a[n - 1] && FinishTurnaroundPays(g, a, n, i, 0, y, finish) &&
        CostPays(g, a, i, n - 1, turned, 2, ends, true)) {
      a[i + 1] = y;
      n = i + 2;
      return true;
    }
    unsigned inner = 0;
    const int* next = window.shortcut_successors(g, s, -a[n - 1], buf, inner);
    for (unsigned m = inner; m-- > 0;) {
      const int w = -next[m];
      const int jj = window.find(g, w);
      if (jj >= 0) {
        const int through[3] = {a[i], y, a[jj]};
        if (!Shortcut(g, s, Lengths(g, a, i + 1, jj)) || !CostPays(g, a, i, jj, through, 3, ends, false)) continue;
        a[i + 1] = y;
        std::copy(a + jj, a + n, a + i + 2);
        n -= jj - i - 2;
        return true;
      }
      const int around[3] = {a[i], y, w};
      if (w == -a[n - 1] && Shortcut(g, s, Lengths(g, a, i + 1, n)) &&
          FinishTurnaroundPays(g, a, n, i, g.edge_length(s), w, finish) &&
          CostPays(g, a, i, n - 1, around, 3, ends, true)) {
        a[i + 1] = y;
        a[i + 2] = w;
        n = i + 3;
        return true;
      }
    }
  }
  return false;
}

}  // namespace lane_search_detail

template <class G>
int s_remove_loops(G& g, int* a, int n, const jRgPoint* finish, const jRgPoint* start) {
  using namespace lane_search_detail;
  std::reverse(a, a + n);
  const CostEnds ends{start, finish};
  for (int i = 0; n > 2 && i < n - 2; ++i) CutAt<Window>(g, a, n, i, ends, nullptr);
  std::reverse(a, a + n);
  return n;
}

template <class G>
int s_remove_chain_loops(G& g, int* a, int n, const jRgPoint* finish, c_successor_memo& memo,
                         const jRgPoint* start) {
  using namespace lane_search_detail;
  std::reverse(a, a + n);
  const CostEnds ends{start, finish};
  // Before the first cut every lane lies at its depth; after a cut the
  // rest of the path is still the chain below its lanes, but for the lane
  // a short cut puts in (the place of such a lane, else −1), whose window
  // is searched whatever the memo says of it.
  int putIn = -1;
  for (int i = 0; n > 2 && i < n - 2; ++i) {
    if (i != putIn && !memo.window_may_cut(g, g.edge2lane(-a[i]))) continue;
    if (CutAt<MemoWindow>(g, a, n, i, ends, &memo) && i + 3 < n && !memo.follows_on_chain(g, a[i + 2], a[i + 1]))
      putIn = i + 1;
  }
  std::reverse(a, a + n);
  return n;
}

template <class F, class G, class R>
bool tdijkstra(G& g, R& res, const jRgPoint& s, const jRgPoint& f, c_search_outcome* outcome) {
  res.result_clear();
  if (outcome) outcome->best = 0xFFFFFFFF;
  if (s.edge == f.edge) {
    const int e = s.position > f.position ? -s.edge : s.edge;
    if (g.isLaneOpen(g.edge2lane(e))) {
      if (!res.result_reserve(1)) return false;
      res.result_pushback(-e);
      return true;
    }
  }
  const unsigned L0 = g.graph().getAmEdge();
  c_search_space& space = g.search_space();
  jInt3* pred = space.table(L0);
  if (!pred) return false;
  F front;
  // Whatever way the search ends, the table goes back cleared (before the
  // front that lists the lanes it settled); the start lanes may be marked
  // without being pushed.
  struct GiveBack {
    c_search_space& space;
    const F& front;
    unsigned marked[3];
    ~GiveBack() { space.clear(front, marked, 3); }
  } giveBack{space, front, {g.edge2lane(s.edge), g.edge2lane(-s.edge), 2 * L0}};

  // Start lanes: a directional start only in its heading, unless that lane has no way on.
  const bool mark = s.edge != f.edge;
  const int e = s.edge;
  if (!(s.directional && !s.heading && s_allowed_go_behind_edge(g, -e)))
    s_insert_start_edge(g, front, s_dijkstra_ise_data{e, 1, uint8_t(255 - s.position), 0}, mark, pred);
  if (!(s.directional && s.heading && s_allowed_go_behind_edge(g, e)))
    s_insert_start_edge(g, front, s_dijkstra_ise_data{e, 0, s.position, 0}, mark, pred);

  // Finish lanes and the weights of their parts up to the finish.
  const unsigned q = f.position;
  unsigned fPlus = g.edge2lane(f.edge), fMinus = g.edge2lane(-f.edge);
  uint64_t wPlus = 0, wMinus = 0;
  if (f.directional && !f.heading && q != 0 && s_allowed_go_behind_edge(g, f.edge))
    fPlus = 0;
  else
    wPlus = uint64_t(q) * g.end_weight(fPlus) / 255;
  if (f.directional && f.heading && q <= 253 && s_allowed_go_behind_edge(g, -f.edge))
    fMinus = 0;
  else
    wMinus = uint64_t(255 - q) * g.end_weight(fMinus) / 255;

  uint64_t best = 0xFFFFFFFF;
  c_front_item item;
  while (front.GetFrontItem(item)) {
    // The front gives its items lightest first: from one heavier than the
    // best finish on, nothing can be pushed or beat that finish, so the
    // rest of the front changes nothing but lanes the path never reads.
    if (item.weight > best) break;
    const unsigned x = item.lane;
    if (!entry_empty_before_last(pred, x)) continue;
    if (x == fPlus || x == fMinus) {
      // A finish lane is never passed through.
      const uint64_t cand = item.weight + (x == fPlus ? wPlus : wMinus);
      if (cand < best) {
        pred[x].set(item.from);
        pred[2 * L0].set(x);
        best = cand;
      }
      continue;
    }
    pred[x].set(item.from);
    if (g.is_exit_lane(x)) continue;
    const uint64_t lw = g.lane_weight(x);
    // A turn into t, its no-turn mark and weight asked only when needed.
    auto relax = [&](unsigned t, auto noturn, auto weight) {
      if (!entry_empty_before_last(pred, t) || !g.isLaneOpen(t)) return;
      if (g.checks_noturn() && noturn()) return;
      const uint32_t tw = weight();
      if (tw >= kUnusable) return;
      const uint64_t c = item.weight + lw + tw;
      if (c <= best && c <= kMaxPushed) front.push(c_front_item{t, x, uint32_t(c), 0});
    };
    lane_search_detail::ForEachTurn(g, x, relax);
  }
  if (outcome) outcome->best = uint32_t(std::min<uint64_t>(best, 0xFFFFFFFF));
  c_read_back_ends ends;
  ends.finishA = fPlus;
  ends.finishB = fMinus;
  if (!read_back_path(pred, L0, pred[2 * L0].get(), ends, res)) return false;
  res.count = res.capacity = unsigned(s_remove_loops(g, res.items, int(res.count), &f, &s));
  return true;
}
