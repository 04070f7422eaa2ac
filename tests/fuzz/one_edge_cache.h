// The route index cache the lane-layout fuzz targets load against: one
// edge (edge 0), closed, turn length 1, made once. Test support.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "routing/index/ndx_cache.h"

inline jRgNdxCache& OneEdgeCache() {
  static const std::unique_ptr<jRgNdxCache> cache = [] {
    jRgNdxIdentityData none;
    static const uint8_t empty[] = {'N', 'C', 'A', 'A', 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                    0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    VxIo::CBinStreamReadMemBuf s(empty, sizeof empty);
    return std::unique_ptr<jRgNdxCache>(jRgNdxCache::LoadNdxCache(s, none));
  }();
  if (!cache) std::abort();
  return *cache;
}
