// libFuzzer target: the route index cache loader on arbitrary bytes, with
// the identity the bytes name (so the arrays are reached). Whatever loads
// must answer every query inside its arrays, save as the bytes it came from,
// and reload over itself.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/ndx_cache_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "routing/index/extra_items.h"
#include "routing/index/ndx_cache.h"
#include "mapdata/road_graph/rou_edge_info.h"

namespace {

jRgNdxIdentityData IdentityOf(const uint8_t* data, size_t size) {
  jRgNdxIdentityData id;
  if (size >= 18) {
    VxIo::CBinStreamReadMemBuf s(data + 6, 12);
    VxIo::FromBinStream(s, id);
  }
  return id;
}

void Query(jRgNdxCache& cache) {
  const uint32_t n = cache.getAmEdge();
  uint8_t out[8];
  for (uint32_t e = 0; e <= n && e < 4096; ++e) {
    const int s = int(e);
    (void)(cache.isEdgeOpen(s) + cache.isNastyEdge(-s) + cache.getEdgeSpeed(s) + cache.getMarker(-s) +
           cache.getWayType(e) + cache.edge2fe(e));
    for (unsigned kind = 0; kind < jRgNdxCacheExtraInfoType::c_count; ++kind)
      cache.getExtraData(e, kind, out, jRgNdxCacheExtraInfoType::Size(kind));
    CRouEdgeInfo info;
    cache.GetRouEdgeInfo(e, info);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const jRgNdxIdentityData id = IdentityOf(data, size);
  VxIo::CBinStreamReadMemBuf in(data, unsigned(size));
  std::unique_ptr<jRgNdxCache> cache(jRgNdxCache::LoadNdxCache(in, id));
  if (!cache) return 0;
  Query(*cache);
  VxIo::CBinStreamUCharVec out;
  if (!cache->Save(out, id)) std::abort();
  const auto& saved = out.GetVector();
  if (saved.size() > size || std::memcmp(saved.data(), data, saved.size()) != 0) std::abort();
  VxIo::CBinStreamReadMemBuf again(saved.data(), unsigned(saved.size()));
  if (!cache->Reload(again, id)) std::abort();
  cache->PrepareNasty();
  Query(*cache);
  return 0;
}
