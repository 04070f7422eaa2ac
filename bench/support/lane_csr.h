// The lanes of a road graph and the arcs between them as a Boost Graph
// compressed_sparse_row_graph: each arc weighed as our search weighs it.
#pragma once

#include <boost/graph/compressed_sparse_row_graph.hpp>

#include <cstdint>

namespace vx_bench {

struct LaneArc {
  uint32_t weight;
};
typedef boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, LaneArc> LaneCsr;

}  // namespace vx_bench
