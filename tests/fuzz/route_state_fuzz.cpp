// libFuzzer target: the route maker's state file read from arbitrary bytes
// over a catalog without maps. A state taken must have one piece per cut
// and write back as bytes that are taken again to the same bytes; no stored
// count may have asked for more than the bytes could hold.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/route_state_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "guidance/route_maker/route_state_file.h"
#include "mapdata/catalog/map_catalog.h"
#include "routing/route/route_map_catalog.h"

namespace {

std::vector<unsigned char> Bytes(const jRcSegmentCont& route, const vx_vector<jRouMakerCut>& cuts) {
  VxIo::CBinStreamUCharVec out;
  if (!jRouMakerStateFile::Write(out, {}, route, cuts)) abort();
  return std::vector<unsigned char>(out.GetVector().begin(), out.GetVector().end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static VxMapCatalog maps(nullptr);
  static jRouMapCatalogAL catalog(&maps);
  VxIo::CBinStreamReadMemBuf in(data, unsigned(size));
  jRcSegmentCont route;
  vx_vector<jRouMakerCut> cuts;
  const bool taken = jRouMakerStateFile::Read(in, catalog, route, cuts);
  if (!taken) {
    if (!route.empty() || !cuts.empty()) abort();
    return 0;
  }
  if (route.size() != cuts.size() || cuts.size() > size / jRouMakerStateFile::kCutSize) abort();
  const std::vector<unsigned char> once = Bytes(route, cuts);
  VxIo::CBinStreamReadMemBuf again(once.data(), unsigned(once.size()));
  jRcSegmentCont back;
  vx_vector<jRouMakerCut> backCuts;
  if (!jRouMakerStateFile::Read(again, catalog, back, backCuts) || Bytes(back, backCuts) != once) abort();
  return 0;
}
