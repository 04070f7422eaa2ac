// The raw path of a search turned into edge records (jRouResData): the
// records beside the path's items (dijkstra_res2res), their edges, object
// indices and covered lengths (t_calc_dijkstra_result) and their times,
// weights and speeds by a cost model's timing (t_recalc_rouresdata).
// Routing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "routing/search/graph_data.h"
#include "routing/search/search_results.h"
#include "routing/search/yard_graph_data.h"

// Takes the raw path's items over and adds as many zeroed records; on a
// failed allocation out is left all zero and false returned.
bool dijkstra_res2res(c_dijkstra_result_jmalloc& raw, jDijkstraResult& out);

namespace result_records_detail {

// The weight of a record's whole edge followed by the turn into next (0: none).
template <class G>
uint32_t EdgeWeight(G& g, const jRouResData& r, int next) {
  return g.calc_summary_weight(r.edge, next);
}
// The distance model times an edge at 5 units a second, turns free.
inline uint32_t EdgeWeight(c_graphdata_onndx_xi_dist&, const jRouResData& r, int) {
  return uint32_t(std::min<uint64_t>((uint64_t(r.length) << 6) / 5, 0xFFFFFFFF));
}

template <class G>
uint32_t EdgeObject(G& g, int edge) {
  return g.cache().edge2fe(unsigned(edge < 0 ? -edge : edge));
}
inline uint32_t EdgeObject(c_graphdata_yard_dist&, int) { return 0; }

}  // namespace result_records_detail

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
    uint32_t w = result_records_detail::EdgeWeight(g, r, next);
    // Only an edge of length 0 is shorter than its covered part (1); its
    // weight scales to no number ("MBe", 0xFFFFFFFF), whatever it was.
    if (r.length < r.covered) w = double2uint(r.length ? double(w) * r.covered / r.length : HUGE_VAL);
    r.weight = w;
    r.time = w * 0.015625;
    const double t = r.time > 1e-12 ? r.time : 1e-12;
    r.speed = std::min(std::max(r.length / t, 0.01), 120.0) / 3.6;
  }
}

// Fills count records from items (finish first: record 0 the finish edge)
// with their edges, objects and lengths, the end edges cut to the part
// between the points, and times them.
template <class G>
void t_fill_records(G& g, const jRgPoint& start, const jRgPoint& finish, const int32_t* items, unsigned count,
                    jRouResData* records) {
  for (unsigned i = count; i-- > 0;) {
    jRouResData& r = records[i];
    r.edge = -items[i];
    r.fe = result_records_detail::EdgeObject(g, r.edge);
    r.length = r.covered = g.edge_length(r.edge);
    if (i == 0 || i + 1 == count)
      calcdij_dist(r.covered, r.edge, i + 1 == count ? &start : nullptr, i == 0 ? &finish : nullptr);
  }
  t_recalc_rouresdata(g, count, records, false);
}

template <class G>
void t_calc_dijkstra_result(G& g, const jRgPoint& start, const jRgPoint& finish, const jDijkstraResult& res) {
  t_fill_records(g, start, finish, res.items, res.count, res.records);
}

template <class G>
void t_calc_dijkstra_result(G& g, const jRgPoint& start, const jRgPoint& finish, const c_dijkstra_result_jmalloc& raw,
                            jDijRes& out) {
  out.edges.resize(raw.count);
  t_fill_records(g, start, finish, raw.items, raw.count, out.edges.p_arr());
}
