// libFuzzer target: the lane-graph index ("NDXI") and the yard graph
// ("RGYA") loaders on arbitrary bytes, with the identity the bytes name.
// Whatever loads is walked lane by lane through the turn cursor, whose
// targets must stay inside the lanes, and saved again.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/lane_graph_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "one_edge_cache.h"
#include "routing/index/lane_graph.h"
#include "routing/index/yard_graph.h"

namespace {

jRgNdxIdentityData IdentityAt(const uint8_t* data, size_t size, size_t at) {
  jRgNdxIdentityData id;
  if (size >= at + 12) {
    VxIo::CBinStreamReadMemBuf s(data + at, 12);
    VxIo::FromBinStream(s, id);
  }
  return id;
}

void Walk(jRgNdxBase& index, bool yard) {
  const unsigned lanes = 2 * index.getAmEdge();
  for (unsigned lane = 0; lane < lanes && lane < 8192; ++lane) {
    const bool bound = index.isBoundLane(lane);
    unsigned seen = 0;
    for (bool more = index.turnloop_start(lane, true); more; more = index.turnloop_next()) {
      (void)index.turnloop_cur_turn();
      // The yard's gate record (last of a bound lane) names a main-graph edge.
      if (index.turnloop_cur_lane() >= lanes && !(yard && bound)) std::abort();
      if (++seen > 16) std::abort();
    }
    (void)index.getEdgeLength(index.lane2absedge(lane));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  jRgNdxCache* cache = &OneEdgeCache();
  jRgNdxLoaderParameters prefix;
  prefix.prefix = 1;
  {
    jRgNdxXi xi(*cache);
    VxIo::CBinStreamReadMemBuf in(data, unsigned(size));
    if (xi.load(in, prefix, IdentityAt(data, size, 7), nullptr)) {
      Walk(xi, false);
      // An index without turns loads but is not valid, and is not saved.
      VxIo::CBinStreamUCharVec out;
      if (xi.save(out, IdentityAt(data, size, 7)) != xi.data().is_valid()) std::abort();
      const auto& saved = out.GetVector();
      if (!saved.empty() && (saved.size() > size || std::memcmp(saved.data(), data, saved.size()) != 0)) std::abort();
      xi.syncronize();
      Walk(xi, false);
    }
  }
  jRgNdxYard yard(IdentityAt(data, size, 5));
  VxIo::CBinStreamReadMemBuf in(data, unsigned(size));
  if (yard.load(in, prefix, IdentityAt(data, size, 5), nullptr)) Walk(yard, true);
  return 0;
}
