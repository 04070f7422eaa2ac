// The three-edge route index the update tests apply updates to, written
// from the format tables (identity 7 / 3): edges 1 and 2 open both ways at
// 40 km/h, edge 3 one way at 80, edge 1 closed by an earlier update; lane =
// edge + 4, lane 5 (+1) turning into 2 (-2), 6 (+2) and, forbidden, 7 (+3),
// lane 1 (-3) into 3 (-1). Test support.
#pragma once

#include <memory>
#include <string>

#include "routing/index/lane_graph.h"
#include "routing/index/ncaa_bytes.h"
#include "routing/index/ndxi_bytes.h"
#include "routing/index/route_update.h"

namespace vxtest {

inline jRgNdxIdentityData UpdateIdentity() {
  jRgNdxIdentityData d;
  d.uniqueId = 7;
  d.version = 3;
  return d;
}

struct UpdateIndex {
  std::unique_ptr<jRgNdxCache> cache;
  std::unique_ptr<jRgNdxXi> lanes;
  bool loaded = false;

  UpdateIndex() {
    static const std::string c = [] {
      NcaaFile f = NcaaFile::Empty(4);
      f.SetCalc(1, 40 << 1 | 1, 40 << 1 | 1, 0x20);
      f.SetCalc(2, 40 << 1 | 1, 40 << 1 | 1);
      f.SetCalc(3, 80 << 1 | 1, 0);
      return f.Bytes();
    }();
    static const std::string x = [] {
      NdxiFile f;
      f.lanes[5] = {0x10, {{2, 1, 0, 64}, {6, 0, 0, 64}, {7, 3, 1, 70}}};
      f.lanes[1] = {0x00, {{3, 0, 0, 64}}};
      return f.Bytes();
    }();
    VxIo::CBinStreamReadMemBuf cs(c.data(), unsigned(c.size()));
    cache.reset(jRgNdxCache::LoadNdxCache(cs, UpdateIdentity()));
    if (!cache) return;
    lanes = std::make_unique<jRgNdxXi>(*cache);
    jRgNdxLoaderParameters p;
    p.prefix = 1;
    VxIo::CBinStreamReadMemBuf xs(x.data(), unsigned(x.size()));
    loaded = lanes->load(xs, p, UpdateIdentity(), nullptr);
  }
  bool Apply(const std::string& bytes, VxRouteUpdateInfo* out = nullptr) {
    VxRouteUpdateInfo info;
    VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
    const bool ok = VxLoadRouteUpdate(s, UpdateIdentity(), true, *cache, *lanes, info);
    if (out) *out = info;
    return ok;
  }
  static std::string BytesOf(const VxIo::CBinStreamUCharVec& s) {
    return std::string(s.GetVector().begin(), s.GetVector().end());
  }
  std::string CacheState() const {
    VxIo::CBinStreamUCharVec a;
    cache->Save(a, UpdateIdentity());
    return BytesOf(a);
  }
  // Everything an update may change, as the savers write it.
  std::string State() const {
    VxIo::CBinStreamUCharVec b;
    lanes->save(b, UpdateIdentity());
    return CacheState() + BytesOf(b);
  }
};

}  // namespace vxtest
