// The raw path of a search turned into edge records (jRouResData): the
// records beside the path's items (dijkstra_res2res), their edges, object
// indices and covered lengths (t_calc_dijkstra_result) and their times,
// weights and speeds by a cost model's timing (t_recalc_rouresdata), with
// the weights of the edge pairs many routes share kept (c_summary_weights).
// Routing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "routing/costs/graph_data.h"
#include "routing/search/search_results.h"
#include "routing/search/yard_graph_data.h"

// Takes the raw path's items over and adds as many zeroed records; on a
// failed allocation out is left all zero and false returned.
bool dijkstra_res2res(c_dijkstra_result_jmalloc& raw, jDijkstraResult& out);

namespace result_records_detail {

// The model's calc_summary_weight of a pair, as EdgeWeight asks it.
inline auto SummaryOf(int edge, int next) {
  return [edge, next](auto& m) { return m.calc_summary_weight(edge, next); };
}

// The weight of a whole edge of `length` followed by the turn into the next
// edge: what summary(g) (the model's calc_summary_weight of the pair) says.
template <class G, class Summary>
uint32_t EdgeWeight(G& g, unsigned, Summary&& summary) {
  return summary(g);
}
// The distance model times an edge at 5 units a second, turns free.
template <class Summary>
uint32_t EdgeWeight(c_graphdata_onndx_xi_dist&, unsigned length, Summary&&) {
  return uint32_t(std::min<uint64_t>((uint64_t(length) << 6) / 5, 0xFFFFFFFF));
}

template <class G>
uint32_t EdgeObject(G& g, int edge) {
  return g.cache().edge2fe(unsigned(edge < 0 ? -edge : edge));
}
inline uint32_t EdgeObject(c_graphdata_yard_dist&, int) { return 0; }

// Weight w, the time it gives and the speed that makes over a length.
struct c_timing {
  uint32_t weight;
  double time, speed;
};
inline c_timing Timing(uint32_t w, unsigned length) {
  const double time = w * 0.015625;
  const double t = time > 1e-12 ? time : 1e-12;
  return {w, time, std::min(std::max(length / t, 0.01), 120.0) / 3.6};
}

// Gives r weight w and the time and speed it makes over r's length.
inline void TimeRecord(jRouResData& r, uint32_t w) {
  const c_timing t = Timing(w, r.length);
  r.weight = t.weight;
  r.time = t.time;
  r.speed = t.speed;
}

// Only an edge of length 0 is shorter than its covered part (1); its
// weight scales to no number ("MBe", 0xFFFFFFFF), whatever it was.
inline void ScaleShortEdge(jRouResData& r) {
  if (r.length < r.covered)
    TimeRecord(r, double2uint(r.length ? double(r.weight) * r.covered / r.length : HUGE_VAL));
}

// The weight of the whole edge of `length` (its own) followed by the turn
// into next; the no-jam model's is inline and reads the length no more.
template <class G>
uint32_t WholeWeight(G& g, int edge, int next, unsigned length) {
  return EdgeWeight(g, length, SummaryOf(edge, next));
}
inline uint32_t WholeWeight(c_graphdata_onndx_xi_speed_nojam& g, int edge, int next, unsigned length) {
  return g.summary_weight(edge, next, length);
}

// The record of a whole edge followed by next: the edge, its object, its
// length (covered whole) and the timing of its weight.
struct c_whole_edge {
  int32_t edge;
  uint32_t fe, length;
  c_timing timing;
};
template <class G>
c_whole_edge WholeEdge(G& g, int edge, int next) {
  const unsigned length = g.edge_length(edge);
  return {edge, EdgeObject(g, edge), length, Timing(WholeWeight(g, edge, next, length), length)};
}

// Stores x into r field by field.
inline void PutWholeEdge(const c_whole_edge& x, jRouResData& r) {
  r.edge = x.edge;
  r.fe = x.fe;
  r.length = r.covered = x.length;
  r.weight = x.timing.weight;
  r.time = x.timing.time;
  r.speed = x.timing.speed;
  r.reserved = 0;
}

}  // namespace result_records_detail

// calc_summary_weight's answers by edge and next edge, for the records of
// the routes from one source, which share most of their edges: each pair's
// turn walk is done once, and so is the rest of the record of a whole edge
// with that next edge. Only for one adaptor in one state (the answers are
// its own), used after its first answer.
class c_summary_weights {
 public:
  // Room for about `pairs` pairs before the table grows.
  explicit c_summary_weights(size_t pairs) {
    rehash(pairs);
    m_entries.reserve(pairs);
  }
  // The record of the whole edge followed by next (0: none), timed: edge,
  // object, length (covered whole) and what the weight gives, into out.
  template <class G>
  void whole(G& g, int edge, int next, jRouResData& out);

 private:
  // What is kept of a pair, in the order the pairs came.
  struct Entry {
    bool recorded = false;  // record holds
    jRouResData record;
  };
  // The table holds the pairs' keys alone: small slots, cheap to make for
  // every source and dense in cache.
  struct Slot {
    int32_t edge;  // 0: empty
    int32_t next;
    uint32_t entry;
  };
  // The pair's entry, made when new; it stays where it is until the next
  // new pair.
  Entry& find(int edge, int next) {
    for (size_t i = slot(edge, next);; i = (i + 1) & m_mask) {
      Slot& x = m_slots[i];
      if (x.edge == edge && x.next == next) return m_entries[x.entry];
      if (x.edge != 0) continue;
      if ((m_used + 1) * 2 > m_slots.size()) {
        rehash(m_slots.size());
        return find(edge, next);
      }
      // The entry first: a slot never names an entry that was not made.
      m_entries.emplace_back();
      x = Slot{edge, next, uint32_t(m_entries.size() - 1)};
      ++m_used;
      return m_entries.back();
    }
  }
  size_t slot(int edge, int next) const {
    uint32_t h = uint32_t(edge) * 0x9E3779B1u ^ uint32_t(next) * 0x85EBCA77u;
    h ^= h >> 15;
    return size_t(h) & m_mask;
  }
  // At least twice `pairs` slots, a power of two; the held pairs kept.
  void rehash(size_t pairs);

  vx_vector<Slot> m_slots;
  vx_vector<Entry> m_entries;
  size_t m_mask = 0;
  size_t m_used = 0;
};

template <class G>
void c_summary_weights::whole(G& g, int edge, int next, jRouResData& out) {
  using namespace result_records_detail;
  if (edge == 0) return PutWholeEdge(WholeEdge(g, edge, next), out);
  // One look-up: the entry stays where it is while its pair is weighed.
  Entry& x = find(edge, next);
  if (x.recorded) {
    out = x.record;
    return;
  }
  // Made aside and stored to both field by field: a record copied whole
  // from one just stored would wait for those stores.
  const c_whole_edge made = WholeEdge(g, edge, next);
  PutWholeEdge(made, x.record);
  x.recorded = true;
  PutWholeEdge(made, out);
}

// Times n records; the record travelled after record i is i+1 in travel
// order, else i−1. Each gets its whole edge's weight and time; only an edge
// shorter than its covered part (length 0) has its weight scaled, which
// gives 0xFFFFFFFF.
template <class G>
void t_recalc_rouresdata(G& g, unsigned n, jRouResData* records, bool travel_order) {
  for (unsigned i = n; i-- > 0;) {
    jRouResData& r = records[i];
    int next = 0;
    if (travel_order && i + 1 < n) next = records[i + 1].edge;
    if (!travel_order && i > 0) next = records[i - 1].edge;
    using namespace result_records_detail;
    TimeRecord(r, EdgeWeight(g, r.length, SummaryOf(r.edge, next)));
    ScaleShortEdge(r);
  }
}

// Fills count records from items (finish first: record 0 the finish edge)
// with their edges, objects and lengths, the end edges cut to the part
// between the points, and times them; kept records, when given, answer the
// whole edges.
template <class G>
void t_fill_records(G& g, const jRgPoint& start, const jRgPoint& finish, const int32_t* items, unsigned count,
                    jRouResData* records, c_summary_weights* kept = nullptr) {
  using namespace result_records_detail;
  for (unsigned i = count; i-- > 0;) {
    jRouResData& r = records[i];
    const int edge = -items[i], next = i > 0 ? -items[i - 1] : 0;
    if (kept)
      kept->whole(g, edge, next, r);
    else
      PutWholeEdge(WholeEdge(g, edge, next), r);
    if (i != 0 && i + 1 != count) continue;
    calcdij_dist(r.covered, r.edge, i + 1 == count ? &start : nullptr, i == 0 ? &finish : nullptr);
    ScaleShortEdge(r);
  }
}

template <class G>
void t_calc_dijkstra_result(G& g, const jRgPoint& start, const jRgPoint& finish, const jDijkstraResult& res) {
  t_fill_records(g, start, finish, res.items, res.count, res.records);
}

template <class G>
void t_calc_dijkstra_result(G& g, const jRgPoint& start, const jRgPoint& finish, const c_dijkstra_result_jmalloc& raw,
                            jDijRes& out, c_summary_weights* kept = nullptr) {
  out.edges.resize(raw.count);
  t_fill_records(g, start, finish, raw.items, raw.count, out.edges.p_arr(), kept);
}
