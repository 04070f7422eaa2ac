// The ways into the route searches: on a map's lane graph with dense or
// compact jam data (one-to-one, many-to-many and one-to-many), and on its
// yard graph (one-to-one and one-to-all-exits). Each picks the cost model
// from the route parameters and the jam data offered, runs the search and
// turns the raw path into timed edge records. Routing.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "routing/index/lane_graph.h"
#include "routing/index/yard_graph.h"
#include "routing/jam_data/jam_data_compact.h"
#include "routing/jam_data/jam_data_dense.h"
#include "routing/search/route_parameters.h"
#include "routing/search/search_results.h"

// One start and one finish: the point-to-point search (true also when no
// path exists: an empty result); more: the cheapest route from any start to
// any finish, whose indices the result names (false when none exists). The
// caller's n_res records (edges filled, in travel order) are timed again
// with the result's timing. jams null or not valid: no jams. out must come
// zeroed.
bool dijkstra_ndx_xi(jRgNdxXi& ndx, const jRgJamData* jams, unsigned n_start, const jRgPoint* starts,
                     unsigned n_finish, const jRgPoint* finishes, const jRgRouteParameters& p, unsigned n_res,
                     jRouResData* res, jDijkstraResult& out);
// Compact jams: `preferred` is asked first for every lane, `fallback` only
// for lanes it holds no record of; either may be null, not both.
bool dijkstra_ndx_xi(jRgNdxXi& ndx, const jRgJamDataCompact* fallback, const jRgJamDataCompact* preferred,
                     unsigned n_start, const jRgPoint* starts, unsigned n_finish, const jRgPoint* finishes,
                     const jRgRouteParameters& p, unsigned n_res, jRouResData* res, jDijkstraResult& out);

// A route between s and every target, in target order (an empty record list
// for a target not reached): from s to each target when direction is true,
// from each target to s when it is false. Empty on failure.
vx_vector<jDijRes> dijkstra_1nn_xi(jRgNdxXi& ndx, const jRgJamData* jams, const jRgPoint& s, unsigned n,
                                   const jRgPoint* targets, const jRgRouteParameters& p, bool direction);
vx_vector<jDijRes> dijkstra_1nn_xi(jRgNdxXi& ndx, const jRgJamDataCompact* fallback,
                                   const jRgJamDataCompact* preferred, const jRgPoint& s, unsigned n,
                                   const jRgPoint* targets, const jRgRouteParameters& p, bool direction);

// The shortest yard route from s to f (the parameters are not read); true
// also when none exists.
bool dijkstra_ndx_yard(jRgYardGraphCalc& yard, const jRgPoint& s, const jRgPoint& f, const jRgRouteParameters& p,
                       jDijkstraResult& out);
// A route from s to every exit of the yard it reaches (direction true), or
// from every exit to s (false), cheapest first, each with its whole exit
// edge; true with none when no exit is reached.
bool dijkstra_yard_nxi(jRgYardGraphCalc& yard, bool direction, const jRgPoint& s, vx_vector<jDijkstraResult>& out);
