// The lane searches with more than one candidate end point: the
// many-to-many tdijkstra (the cheapest route from any start to any finish,
// and which pair it joined; start and finish on one lane answered without
// the graph unless the graph is cheaper), and the one-to-many tdijkstra_1nn
// (a route from one point to every target, pruned only once every target
// edge is reached), with its detours for targets on the start's own edge.
// Routing.
#pragma once

#include <cstdint>
#include <utility>

#include "routing/index/lane_bits.h"
#include "routing/search/lane_points.h"
#include "routing/search/lane_search.h"

typedef std::pair<jRgLanePoint, jRgLanePoint> c_lane_pair;
typedef vx_vector<c_lane_pair> c_lane_pairs;

// The lane point of p on the lane along its edge or against it; false when
// a directional point heading the other way drops that lane.
template <class G>
bool make_rg_lane_point(G& g, const jRgPoint& p, unsigned index, bool along, jRgLanePoint& out);

// Both lane points of every point, by lane, then cost.
template <class G>
vx_vector<jRgLanePoint> s_pnt2lane_vec(G& g, unsigned n, const jRgPoint* points);

// Keeps one start and one finish point on each lane both use, recording
// their pair: in `after` when the finish lies at or after the start along
// the lane, else in `before`. The vectors stay ordered by lane.
template <class G>
void s_init_lanepnt_vecs(G& g, vx_vector<jRgLanePoint>& starts, vx_vector<jRgLanePoint>& finishes,
                         c_lane_pairs& after, c_lane_pairs& before);

// Pairs the first start and the first finish of two runs on one lane.
bool find_on_one_lane(jRgLanePoint* s0, jRgLanePoint* s1, jRgLanePoint* f0, jRgLanePoint* f1, c_lane_pairs& after,
                      c_lane_pairs& before);

// The cheapest pair driven along its open lane below best (lowered to its
// cost), or null.
template <class G>
const c_lane_pair* s_find_best_onelane_route(G& g, const c_lane_pairs& after, unsigned& best);

// Many-to-many; false when no route exists (or room cannot be had). The
// optional outcome receives the cheapest weight found (one-lane pairs
// included), before loop removal.
template <class F, class G, class R>
bool tdijkstra(G& g, R& res, unsigned n_start, const jRgPoint* starts, unsigned n_finish, const jRgPoint* finishes,
               unsigned& start_index, unsigned& finish_index, c_search_outcome* outcome = nullptr);

// The same from start lane points made by the caller (ordered by lane).
template <class F, class G, class R>
bool tdijkstra_lanes(G& g, R& res, vx_vector<jRgLanePoint>& starts, unsigned n_finish, const jRgPoint* finishes,
                     unsigned& start_index, unsigned& finish_index, c_search_outcome* outcome = nullptr);

// The targets on s's own edge: one item each, or the detour off the edge
// and back where the lane towards the target is closed.
template <class F, class G, class R>
bool tdijkstra_1nn_same_edge(G& g, R* results, const jRgPoint& s, unsigned n, const jRgPoint* targets);

// One raw path per target (empty when not reached); false only when its
// tables cannot be had. The optional weights receive each target's weight
// (0xFFFFFFFF: not reached; targets on s's edge are not weighed).
template <class F, class G, class R>
bool tdijkstra_1nn(G& g, R* results, const jRgPoint& s, unsigned n, const jRgPoint* targets,
                   vx_vector<uint32_t>* weights = nullptr);

#include "routing/search/nearest_search.inl"
