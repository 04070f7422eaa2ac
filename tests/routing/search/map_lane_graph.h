// The route index cache and the lane graph of a road-graph map our writer
// made, read from the resources' bytes beside it (46.bin and 48.bin) into a
// route index object. Test and benchmark support.
#pragma once

#include <memory>
#include <string>

#include "routing/index/lane_graph.h"
#include "support/file_bytes.h"

namespace vxtest {

struct MapLaneGraph {
  std::unique_ptr<jRgNdxCache> cache;
  std::unique_ptr<jRgNdxXi> index;

  jRgNdxDataXi& xi() const { return index->data(); }

  // folder ends with a slash; the map's identity is (uniqueId, version 1).
  bool Load(const std::string& folder, uint32_t uniqueId) {
    jRgNdxIdentityData id;
    id.uniqueId = uniqueId;
    id.version = 1;
    const std::string c = ReadBytes(folder + "46.bin"), x = ReadBytes(folder + "48.bin");
    VxIo::CBinStreamReadMemBuf cs(c.data(), unsigned(c.size()));
    cache.reset(jRgNdxCache::LoadNdxCache(cs, id));
    if (!cache) return false;
    index = std::make_unique<jRgNdxXi>(*cache);
    VxIo::CBinStreamReadMemBuf xs(x.data(), unsigned(x.size()));
    jRgNdxLoaderParameters p;
    p.prefix = 1;
    return xi().load(xs, p, id, nullptr);
  }
};

}  // namespace vxtest
