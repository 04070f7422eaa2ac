// The many-target searches' algorithms (included by nearest_search.h).
#include <algorithm>
#include <new>

#include "foundation/diagnostics/trace.h"

namespace nearest_search_detail {

constexpr uint32_t kUsedUp = 0xFFFFFFFF;
// The front item's spare word: the item counts only as a finish.
constexpr uint32_t kFinishOnly = 1;

// The run of points on one lane of a vector ordered by lane.
inline std::pair<jRgLanePoint*, jRgLanePoint*> LaneRun(vx_vector<jRgLanePoint>& v, unsigned lane) {
  jRgLanePoint key;
  key.lane = lane;
  auto r = std::equal_range(v.begin(), v.end(), key, jRgLanePoint::less_lanenum());
  return {v.data() + (r.first - v.begin()), v.data() + (r.second - v.begin())};
}

inline jRgLanePoint* FirstOn(vx_vector<jRgLanePoint>& v, unsigned lane) {
  auto r = LaneRun(v, lane);
  return r.first != r.second ? r.first : nullptr;
}

// The start point on a lane whose start item was taken: the one pushed
// lightest (the first of equals).
inline jRgLanePoint* TakenStart(vx_vector<jRgLanePoint>& v, unsigned lane) {
  auto r = LaneRun(v, lane);
  jRgLanePoint* best = nullptr;
  for (jRgLanePoint* p = r.first; p != r.second; ++p)
    if (!best || p->startWeight < best->startWeight) best = p;
  return best;
}

// Room for n words, left to the caller to write; throws std::bad_alloc,
// as the standard containers do.
class c_words {
 public:
  explicit c_words(unsigned n) : m_p(static_cast<uint32_t*>(vx_malloc((n ? n : 1) * sizeof(uint32_t)))) {
    if (!m_p) throw std::bad_alloc();
  }
  ~c_words() { vx_free(m_p); }
  c_words(const c_words&) = delete;
  c_words& operator=(const c_words&) = delete;
  uint32_t& operator[](unsigned i) { return m_p[i]; }

 private:
  uint32_t* m_p;
};

// The items of the one-to-many search's lane front that keep their lane
// and predecessor apart (the start items, and pushes as light as the
// lightest copy of their lane): kept here, their keys tagged with kTag and
// their number. Every other key's tag is the lane pushed (below kTag: lanes
// fit in 24 bits).
class c_side_items {
 public:
  static constexpr uint32_t kTag = 0x80000000u;
  explicit c_side_items(c_lane_front& front) : m_front(front) {}
  void push(const c_front_item& x) {
    m_items.push_back(x);
    m_front.push(x.weight, kTag | uint32_t(m_items.size() - 1));
  }
  // The item a key's tag names, or null for a lane.
  const c_front_item* item(uint32_t tag) const { return (tag & kTag) ? &m_items[tag & ~kTag] : nullptr; }

 private:
  c_lane_front& m_front;
  vx_vector<c_front_item> m_items;
};

// A turn out of a settled lane that the one-to-many search may push: into a
// lane not settled, not a no-turn the model heeds, of a usable weight.
struct c_open_turn {
  uint32_t lane;
  uint32_t weight;
};
// A lane record counts at most 15 turns; with the U-turn pseudo-turn, 16.
constexpr unsigned kMostTurns = 16;

// Each of the n lanes' push limit at the start: all ones for an open lane,
// 0 for a closed one. Each word written once, without a branch, through a
// pointer nothing else is read through (so the adaptor's fields stay in
// registers rather than being read again after every word).
template <class G>
void OpenLaneLimits(const G& g, uint32_t* __restrict limit, unsigned n) {
  if constexpr (G::kOpenByClosedBit)
    g.open_words_by_closed_bit(limit, n);
  else
    for (unsigned lane = 0; lane < n; ++lane) limit[lane] = 0u - uint32_t(g.isLaneOpen(lane));
}

// One turn word offered to OpenTurns' list: written in any case, counted
// when it may be pushed.
template <class G>
[[gnu::always_inline]] inline unsigned OfferWord(const G& g, uint32_t word, const uint32_t* limit, unsigned entries,
                                                 bool noturns, c_open_turn* out, unsigned k) {
  const unsigned t = G::word_lane(word);
  if (t >= entries) return k;
  const uint32_t tw = g.word_weight(word);
  out[k] = c_open_turn{t, tw};
  return k + unsigned((limit[t] != 0) & !(noturns & G::word_noturn(word)) & (tw < kUnusable));
}

// The turns out of lane x that the search may push (limit not 0), in the
// order the model gives them; returns their count. Where the model hands
// out the lane's words (forward), each is tested without a branch: which
// lanes are settled already follows no pattern a predictor could learn.
template <class G>
[[gnu::always_inline]] inline unsigned OpenTurns(G& g, unsigned x, const uint32_t* limit, unsigned entries,
                                                 c_open_turn* out) {
  unsigned k = 0;
  if constexpr (lane_search_detail::WalksTurnWords<G>::value) {
    if (g.direction()) {
      const auto r = g.turn_words(x);
      const bool noturns = g.checks_noturn();
      // Most lanes with turns forbid their U-turn: a branch that mostly
      // goes one way, and no read of the reverse lane's limit for it.
      if (!(noturns && r.uTurnNoTurn) && r.withUTurn)
        k = OfferWord(g, r.uTurn, limit, entries, noturns, out, k);
      for (const uint32_t* w = r.first; w < r.end; ++w) k = OfferWord(g, FromLE32(*w), limit, entries, noturns, out, k);
      return k;
    }
  }
  lane_search_detail::ForEachTurn(g, x, [&](unsigned t, auto noturn, auto weight) {
    // The guard holds the list's room; a lane graph never has more.
    if (k == kMostTurns || t >= entries || limit[t] == 0) return;
    if (g.checks_noturn() && noturn()) return;
    const uint32_t tw = weight();
    if (tw < kUnusable) out[k++] = c_open_turn{t, tw};
  });
  return k;
}

// The target edges as the one-to-many search reaches them: each edge's
// best lane and weight, and the bound, the heaviest best once every edge
// has one (0xFFFFFFFF until then).
class c_target_bests {
 public:
  explicit c_target_bests(c_weight_map& byEdge) : m_byEdge(byEdge), m_unreached(byEdge.size()) {}
  uint64_t bound() const { return m_bound; }
  // Target lane x, of signed edge ex, settled at weight w; false (with an
  // assertion) when the edge has no record.
  bool reach(int ex, unsigned x, uint64_t w) {
    c_weight* found = m_byEdge.find(unsigned(ex < 0 ? -ex : ex));
    if (!found) {
      VX_ASSERT(false, "a target lane without its edge");
      return false;
    }
    c_weight& r = *found;
    const uint64_t cand = w + (ex > 0 ? r.alongWeight : r.againstWeight);
    if (cand >= r.bestWeight) return true;
    if (r.bestLane == 0) --m_unreached;
    r.bestLane = x;
    r.bestWeight = uint32_t(cand);
    if (m_unreached == 0) {
      m_bound = 0;
      for (const auto& kv : m_byEdge) m_bound = std::max<uint64_t>(m_bound, kv.second.bestWeight);
    }
    return true;
  }

 private:
  c_weight_map& m_byEdge;
  size_t m_unreached;
  uint64_t m_bound = 0xFFFFFFFF;
};

// The one-to-many search's loop: lanes settled lightest first until the
// front is empty or past the bound. A lane's predecessor is written with
// every push into it that is lighter than all before it: the last of them
// is the copy that leaves first, unless one as light pushed later or a
// start item does, which carry their own; a settled lane is pushed no
// more. Out of line, so that its registers are its own.
template <class G>
[[gnu::noinline]] void SettleLanes(G& g, c_lane_front& front, c_side_items& side, jInt3* pred, uint32_t* limit,
                                   unsigned entries, const vx_bool_array& isTarget, c_target_bests& bests) {
  uint64_t bound = bests.bound();
  uint32_t weight = 0, tag = 0;
  while (front.pop(weight, tag)) {
    // Lightest first: past the bound nothing improves a target or is pushed.
    if (weight > bound) break;
    const c_front_item* own = side.item(tag);
    const unsigned x = own ? own->lane : tag;
    if (x >= entries) {
      trace("VIn");
      continue;
    }
    // Settled (a closed lane is never pushed): a stale copy.
    if (limit[x] == 0) continue;
    if (own) pred[x].set(own->from);
    const uint64_t w = weight;
    if (isTarget.get_value(x)) {
      if (!bests.reach(g.lane2edge(x), x, w)) continue;
      bound = bests.bound();
    }
    limit[x] = 0;
    // The turns into lanes not settled first; the lane's own weight only
    // when there is one: late in the search most lanes lead only to lanes
    // settled already. Pushes change no limit to 0, so the list holds
    // while they are made.
    c_open_turn open[kMostTurns];
    const unsigned k = OpenTurns(g, x, limit, entries, open);
    if (k == 0) continue;
    const uint64_t lw = g.lane_weight(x);
    for (unsigned i = 0; i < k; ++i) {
      const unsigned t = open[i].lane;
      const uint64_t c = w + lw + open[i].weight;
      if (c > bound || c >= limit[t]) continue;
      if (c + 1 == limit[t]) {
        // As light as the lightest copy: which of the two leaves first is
        // the front's to say, so this one keeps its predecessor apart.
        side.push(c_front_item{t, x, uint32_t(c), 0});
        continue;
      }
      limit[t] = uint32_t(c + 1);
      pred[t].set(x);
      front.push(uint32_t(c), t);
    }
  }
}

// Owns a predecessor table for one search.
struct c_table {
  jInt3* p = nullptr;
  ~c_table() { chkFree(0, p, __FILE__, __LINE__); }
};

// Tells the loop-removal memo every path read back from the table, before
// the first. Out of line: the one-to-many search's function stays the size
// at which the compiler still inlines its hot steps.
template <class G>
[[gnu::noinline]] void KeepPaths(G& g, c_successor_memo& memo, const jInt3* pred, const c_weight_map& W) {
  for (const auto& kv : W) memo.keep_chain(g, pred, kv.second.bestLane);
}

}  // namespace nearest_search_detail

template <class G>
bool make_rg_lane_point(G& g, const jRgPoint& p, unsigned index, bool along, jRgLanePoint& out) {
  const int x = along ? p.edge : -p.edge;
  // Either heading tests the lane along the edge.
  if (p.directional && (p.heading != 0) != along && p.position > 0 && p.position <= 253 &&
      s_allowed_go_behind_edge(g, p.edge))
    return false;
  out = jRgLanePoint();
  out.lane = g.edge2lane(x);
  out.edge = x;
  out.fraction = along ? p.position : uint8_t(255 - p.position);
  out.index = index;
  if (p.hasStartCost && p.startCost != 0) out.cost = p.startCost;
  return true;
}

template <class G>
vx_vector<jRgLanePoint> s_pnt2lane_vec(G& g, unsigned n, const jRgPoint* points) {
  vx_vector<jRgLanePoint> out;
  out.reserve(2 * size_t(n));
  for (unsigned i = n; i-- > 0;)
    for (bool along : {true, false}) {
      jRgLanePoint lp;
      if (make_rg_lane_point(g, points[i], i, along, lp)) out.push_back(lp);
    }
  // Stable: points of equal lane and cost keep the order they were made in.
  std::stable_sort(out.begin(), out.end(), jRgLanePoint::less_lanenum_weight());
  return out;
}

inline bool find_on_one_lane(jRgLanePoint* s0, jRgLanePoint* s1, jRgLanePoint* f0, jRgLanePoint* f1,
                             c_lane_pairs& after, c_lane_pairs& before) {
  if (s0 == s1 || f0 == f1) {
    VX_ASSERT(false, "an empty run on a shared lane");
    return false;
  }
  s0->paired = f0->paired = 1;
  if (f0->fraction < s0->fraction)
    before.push_back({*f0, *s0});
  else
    after.push_back({*s0, *f0});
  return true;
}

template <class G>
void s_init_lanepnt_vecs(G&, vx_vector<jRgLanePoint>& starts, vx_vector<jRgLanePoint>& finishes,
                         c_lane_pairs& after, c_lane_pairs& before) {
  using nearest_search_detail::LaneRun;
  const vx_set<unsigned> S = lane_pntvec2numset(starts), F = lane_pntvec2numset(finishes);
  vx_vector<jRgLanePoint> keptS, keptF;
  for (unsigned lane : S) {
    if (!F.count(lane)) continue;
    auto rs = LaneRun(starts, lane);
    auto rf = LaneRun(finishes, lane);
    if (find_on_one_lane(rs.first, rs.second, rf.first, rf.second, after, before)) {
      keptS.push_back(*rs.first);
      keptF.push_back(*rf.first);
    }
  }
  for (const jRgLanePoint& p : starts)
    if (!F.count(p.lane)) keptS.push_back(p);
  for (const jRgLanePoint& p : finishes)
    if (!S.count(p.lane)) keptF.push_back(p);
  // Kept in lane order, so that a lane's points are found by halving.
  std::stable_sort(keptS.begin(), keptS.end(), jRgLanePoint::less_lanenum());
  std::stable_sort(keptF.begin(), keptF.end(), jRgLanePoint::less_lanenum());
  starts.swap(keptS);
  finishes.swap(keptF);
}

template <class G>
const c_lane_pair* s_find_best_onelane_route(G& g, const c_lane_pairs& after, unsigned& best) {
  const c_lane_pair* found = nullptr;
  for (const c_lane_pair& pr : after) {
    const jRgLanePoint &s = pr.first, &f = pr.second;
    if (s.lane != f.lane || s.fraction > f.fraction || !g.isLaneOpen(s.lane)) continue;
    const uint64_t cost =
        uint64_t(s.cost) + f.cost + uint64_t(g.lane_weight(s.lane)) * ((f.fraction - s.fraction) & 255) / 255;
    if (cost < best) {
      best = unsigned(cost);
      found = &pr;
    }
  }
  return found;
}

template <class F, class G, class R>
bool tdijkstra(G& g, R& res, unsigned n_start, const jRgPoint* starts, unsigned n_finish, const jRgPoint* finishes,
               unsigned& start_index, unsigned& finish_index, c_search_outcome* outcome) {
  vx_vector<jRgLanePoint> sv = s_pnt2lane_vec(g, n_start, starts);
  return tdijkstra_lanes<F>(g, res, sv, n_finish, finishes, start_index, finish_index, outcome);
}

template <class F, class G, class R>
bool tdijkstra_lanes(G& g, R& res, vx_vector<jRgLanePoint>& sv, unsigned n_finish, const jRgPoint* finishes,
                     unsigned& start_index, unsigned& finish_index, c_search_outcome* outcome) {
  using namespace nearest_search_detail;
  res.result_clear();
  if (outcome) outcome->best = 0xFFFFFFFF;
  const unsigned L0 = g.graph().getAmEdge();
  const unsigned entries = predecessor_count(L0);
  c_table table;
  if (!chkCallocArr(table.p, entries, __FILE__, __LINE__) || !table.p) return false;
  jInt3* pred = table.p;
  F front;

  vx_vector<jRgLanePoint> fv = s_pnt2lane_vec(g, n_finish, finishes);
  c_lane_pairs after, before;
  s_init_lanepnt_vecs(g, sv, fv, after, before);
  unsigned best32 = 0xFFFFFFFF;
  const c_lane_pair* pair = s_find_best_onelane_route(g, after, best32);
  uint64_t best = best32;
  const bool pairsExist = !after.empty() || !before.empty();
  unsigned finishFrom = 0;  // the lane a finish-only item came from, when it gave the best

  for (jRgLanePoint& sp : sv) {
    if (!g.isLaneOpen(sp.lane)) continue;
    const uint64_t c = sp.cost + uint64_t(255 - sp.fraction) * g.end_weight(sp.lane) / 255;
    sp.startWeight = uint32_t(std::min<uint64_t>(c, 0xFFFFFFFF));
    if (c > kMaxPushed) continue;
    pred[sp.lane].set(kPendingStart);
    front.push(c_front_item{sp.lane, 0, uint32_t(c), 0});
  }
  vx_bool_array fin;
  if (!fin.resize(entries)) {
    VX_ASSERT(false, "no room for the finish lanes");
    return false;
  }
  for (const jRgLanePoint& fp : fv) fin.set_value(fp.lane);

  c_front_item item;
  while (front.GetFrontItem(item)) {
    const unsigned x = item.lane;
    if (x >= entries) {
      trace("VIn");
      continue;
    }
    const uint64_t w = item.weight;
    const bool isFinish = fin.get_value(x);
    uint64_t lw = 0;
    if (item.spare == kFinishOnly) {
      // A start's own lane, reached at its entry for a finish behind the
      // start: the lane keeps its start mark and is not expanded.
      const jRgLanePoint* fp = FirstOn(fv, x);
      const uint64_t cand = fp ? w + fp->cost + fp->fraction * uint64_t(g.lane_weight(x)) / 255 : w;
      if (cand < best) {
        pred[2 * L0].set(x);
        finishFrom = item.from;
        best = cand;
      }
      continue;
    }
    if (item.from == 0) {
      const uint32_t p = pred[x].get();
      if (p != 0 && p != kPendingStart) continue;
      if (p == kPendingStart) {
        if (!isFinish) {
          pred[x].set(kStartLane);
        } else {
          auto run = LaneRun(sv, x);
          for (jRgLanePoint* sp = run.first; sp != run.second; ++sp)
            if (sp->cost != kUsedUp) {
              sp->cost = kUsedUp;
              pred[x].set(kStartLane);
              break;
            }
        }
      }
    } else {
      if (!pred[x].empty()) continue;
      lw = g.lane_weight(x);
      if (isFinish) {
        const jRgLanePoint* fp = FirstOn(fv, x);
        VX_ASSERT(fp, "a finish lane without its point");
        const uint64_t cand = fp ? w + fp->cost + fp->fraction * lw / 255 : w;
        if (cand < best) {
          pred[x].set(item.from);
          pred[2 * L0].set(x);
          finishFrom = 0;
          best = cand;
        }
      }
      const jRgLanePoint* sp = FirstOn(sv, x);
      if (sp && sp->cost == kUsedUp) continue;
      pred[x].set(item.from);
    }
    // Finish lanes are expanded too: a route may pass one to reach a cheaper one.
    lane_search_detail::ForEachTurn(g, x, [&](unsigned t, auto noturn, auto weight) {
      if (t >= entries) return;
      const uint32_t pt = pred[t].get();
      const bool reenter = pt == kPendingStart || (pt == kStartLane && pairsExist);
      if (pt != 0 && !reenter) return;
      if (!g.isLaneOpen(t)) return;
      if (g.checks_noturn() && noturn()) return;
      const uint32_t tw = weight();
      if (tw >= kUnusable) return;
      const uint64_t c = w + lw + tw;
      if (c > best || c > kMaxPushed) return;
      if (reenter) {
        // A start that costs no more on its own than arriving at its
        // position along the lane lies ahead of that arrival: it is used up
        // and the turn is not taken, but for a finish on that lane, which
        // may lie behind the start and is then reached only this way.
        auto run = LaneRun(sv, t);
        const uint64_t ew = g.end_weight(t);
        jRgLanePoint* ahead = nullptr;
        for (jRgLanePoint* sp = run.first; sp != run.second && !ahead; ++sp)
          if (sp->cost <= c + sp->fraction * ew / 255) ahead = sp;
        if (ahead) {
          if (fin.get_value(t))
            front.push(c_front_item{t, x, uint32_t(c), kFinishOnly});
          else
            ahead->cost = kUsedUp;
          return;
        }
        pred[t].set(0);
      }
      front.push(c_front_item{t, x, uint32_t(c), 0});
    });
  }

  if (outcome) outcome->best = uint32_t(std::min<uint64_t>(best, 0xFFFFFFFF));
  const unsigned finish = pred[2 * L0].get();
  // The search is over: a finish reached on a start's lane takes the lane
  // it came from as its predecessor, for the read-back.
  if (finishFrom != 0) pred[finish].set(finishFrom);
  const bool found = finish != 0 && finish != kStartLane && finish != kPendingStart;
  if (found) {
    c_read_back_ends ends;
    ends.pendingStart = true;
    ends.finishA = finish;
    if (!read_back_path(pred, L0, finish, ends, res)) return false;
  }
  if (pair && res.count <= 1 && pair->first.lane == pair->second.lane) {
    res.result_clear();
    if (!res.result_reserve(1)) return false;
    res.result_pushback(-g.lane2edge(pair->first.lane));
    start_index = pair->first.index;
    finish_index = pair->second.index;
    return true;
  }
  if (res.count == 0) return false;
  const jRgLanePoint* sp = TakenStart(sv, unsigned(int(L0) - res.items[res.count - 1]));
  const jRgLanePoint* fp = FirstOn(fv, unsigned(int(L0) - res.items[0]));
  VX_ASSERT(sp && fp, "a route end without its point");
  start_index = sp ? sp->index : 0;
  finish_index = fp ? fp->index : 0;
  const jRgPoint* f = finish_index < n_finish ? &finishes[finish_index] : nullptr;
  res.count = res.capacity = unsigned(s_remove_loops(g, res.items, int(res.count), f));
  return true;
}

template <class F, class G, class R>
bool tdijkstra_1nn_same_edge(G& g, R* results, const jRgPoint& s, unsigned n, const jRgPoint* targets) {
  const int e = s.edge;
  const bool fwd = g.isLaneOpen(g.edge2lane(e)), bwd = g.isLaneOpen(g.edge2lane(-e));
  vx_vector<unsigned> detours;
  for (unsigned i = n; i-- > 0;) {
    const jRgPoint& t = targets[i];
    if (t.edge != e) continue;
    if ((!fwd && bwd && s.position <= t.position) || (fwd && !bwd && t.position <= s.position)) {
      detours.push_back(i);
      continue;
    }
    results[i].result_clear();
    if (!results[i].result_reserve(1)) return false;
    results[i].result_pushback(s.position < t.position ? -e : e);
  }
  if (detours.empty()) return true;
  // Leave by the open lane; the route comes back onto it from its far end.
  // The detour starts at the entry of each lane a turn leads into (as an
  // end point at that end of its edge it would also start on the opposite
  // lane, at the turn's node, and could leave that lane by turns never
  // offered here, the U-turn among them).
  const bool along = g.direction() ? fwd : !bwd;
  vx_vector<jRgLanePoint> next;
  lane_search_detail::ForEachTurn(g, g.edge2lane(along ? e : -e), [&](unsigned t, auto noturn, auto weight) {
    if (next.size() >= 16) return;
    if (g.checks_noturn() && noturn()) return;
    if (!g.isLaneOpen(t) || weight() >= kUnusable) return;
    jRgLanePoint p;
    p.lane = t;
    p.edge = g.lane2edge(t);
    p.index = unsigned(next.size());
    next.push_back(p);
  });
  std::stable_sort(next.begin(), next.end(), jRgLanePoint::less_lanenum_weight());
  R path;
  unsigned si = 0, fi = 0;
  if (next.empty() || !tdijkstra_lanes<F>(g, path, next, 1, &targets[detours[0]], si, fi)) return true;
  for (unsigned i : detours) {
    R& r = results[i];
    r.result_clear();
    if (!r.result_reserve(path.count + 1)) return false;
    for (unsigned k = 0; k < path.count; ++k) r.result_pushback(path.items[k]);
    r.result_pushback(path.items[0]);
  }
  return true;
}

template <class F, class G, class R>
bool tdijkstra_1nn(G& g, R* results, const jRgPoint& s, unsigned n, const jRgPoint* targets,
                   vx_vector<uint32_t>* weights) {
  if (weights) weights->assign(n, 0xFFFFFFFF);
  if (!tdijkstra_1nn_same_edge<F>(g, results, s, n, targets)) return false;
  const unsigned L0 = g.graph().getAmEdge();
  c_dij_from from(L0);
  if (from.count() == 0) return false;
  const unsigned entries = from.count();
  jInt3* pred = from.entries();
  c_lane_front front;
  vx_bool_array isTarget;
  if (!isTarget.resize(entries)) {
    VX_ASSERT(false, "no room for the target lanes");
    return false;
  }
  c_weight_map W(n);
  for (unsigned i = n; i-- > 0;) {
    const jRgPoint& t = targets[i];
    const int e = t.edge;
    if (e == s.edge) continue;
    const unsigned plus = g.edge2lane(e), minus = g.edge2lane(-e);
    isTarget.set_value(plus);
    isTarget.set_value(minus);
    W.add(unsigned(e), i, uint32_t(uint64_t(t.position) * g.lane_weight(plus) / 255),
          uint32_t(uint64_t(255 - t.position) * g.lane_weight(minus) / 255));
  }
  W.make();

  // Start lanes; on the reversed network the heading is reversed too.
  const int e = s.edge;
  const bool h = g.direction() ? s.heading != 0 : s.heading == 0;
  nearest_search_detail::c_side_items side(front);
  if (!(s.directional && !h && s_allowed_go_behind_edge(g, -e)))
    s_insert_start_edge(g, side, s_dijkstra_ise_data{e, 1, uint8_t(255 - s.position), 0}, true, pred);
  if (!(s.directional && h && s_allowed_go_behind_edge(g, e)))
    s_insert_start_edge(g, side, s_dijkstra_ise_data{e, 0, s.position, 0}, true, pred);

  nearest_search_detail::c_target_bests bests(W);
  // What a push of each lane must weigh less than: one more than the
  // lightest pushed (a heavier copy would only be dropped once popped), 0
  // once the lane is settled or a start, and for a closed lane, never
  // entered (its closure read once here rather than at every turn into it);
  // nothing weighs 0xFFFFFFFF or more (kMaxPushed).
  nearest_search_detail::c_words limit(entries);
  nearest_search_detail::OpenLaneLimits(g, &limit[0], entries);
  for (int lane : {e, -e})
    if (!pred[g.edge2lane(lane)].empty()) limit[g.edge2lane(lane)] = 0;
  nearest_search_detail::SettleLanes(g, front, side, pred, &limit[0], entries, isTarget, bests);

  // The memo told every path first: it then knows every lane's window.
  c_successor_memo memo(entries);
  nearest_search_detail::KeepPaths(g, memo, pred, W);
  R path;  // one room for every read-back
  for (const auto& kv : W) {
    const c_weight& r = kv.second;
    if (!read_back_chain(pred, L0, r.bestLane, path)) return false;
    // Most paths have no loop to cut, whatever their finish: those are
    // taken as they were read back.
    const bool mayChange = memo.may_change(g, path.items, int(path.count));
    for (unsigned index : r.targets) {
      if (weights) (*weights)[index] = r.bestWeight;
      if (path.count == 0) continue;
      R& out = results[index];
      out.result_clear();
      if (!out.result_reserve(path.count)) return false;
      std::copy(path.items, path.items + path.count, out.items);
      out.count = out.capacity = path.count;
      if (!mayChange) continue;
      // The finish's heading means nothing to the targets.
      jRgPoint finish = targets[index];
      finish.directional = 0;
      out.count = out.capacity = unsigned(s_remove_chain_loops(g, out.items, int(out.count), &finish, memo, &s));
    }
  }
  return true;
}
