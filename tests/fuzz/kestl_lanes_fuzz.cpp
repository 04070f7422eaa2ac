// libFuzzer target: the older lane arrays' loader on arbitrary bytes, with
// and without the version prefix, the edge count taken from where the bytes
// would hold it. Whatever loads is walked lane by lane (every target inside
// the lanes), its exlanes worked out, and saved again.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/kestl_lanes_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "one_edge_cache.h"
#include "routing/index/kestl_lanes.h"

namespace {

void Walk(jRgNdxDataKestl& k) {
  const unsigned lanes = 2 * k.getAmEdge();
  for (unsigned lane = 0; lane < lanes && lane < 8192; ++lane) {
    for (bool more = k.turnloop_start(lane, true); more; more = k.turnloop_next()) {
      if (k.turnloop_cur_lane() >= lanes) std::abort();
      (void)k.turnloop_cur_angle();
    }
    (void)k.getEdgeLength(k.lane2absedge(lane));
    (void)k.turn_down_weight(lane, 255);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  jRgNdxCache* cache = &OneEdgeCache();
  if (size < 2) return 0;
  for (uint8_t prefix : {0, 1}) {
    // The first byte picks the map version to expect; the rest is the file.
    jRgNdxIdentityData id;
    id.version = data[0];
    jRgNdxLoaderParameters params;
    params.prefix = prefix;
    jRgNdxDataKestl k(*cache);
    VxIo::CBinStreamReadMemBuf in(data + 1, unsigned(size - 1));
    if (!k.load(in, params, id, nullptr)) {
      if (k.is_valid()) std::abort();
      continue;
    }
    Walk(k);
    VxIo::CBinStreamUCharVec out;
    if (!k.save(out, id)) std::abort();
  }
  return 0;
}
