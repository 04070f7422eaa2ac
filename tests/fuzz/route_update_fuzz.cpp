// libFuzzer target: route-index updates on arbitrary bytes, applied to a
// three-edge index (with and without the header read); a refused one must
// change nothing. Whatever applies is saved as the differences from the
// untouched index, and those applied to a fresh one must give the same
// per-edge state (a turn pair does not say which direction of its target
// edge it enters, so the turns may differ).
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/route_update_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>

#include "routing/index/update_index.h"

using vxtest::UpdateIdentity;
using Index = vxtest::UpdateIndex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool readHeader : {true, false}) {
    Index now, base, again;
    if (!now.loaded || !base.loaded || !again.loaded) std::abort();
    VxRouteUpdateInfo info;
    info.version = size ? data[0] % 5 : 0;
    VxIo::CBinStreamReadMemBuf in(data, unsigned(size));
    if (!VxLoadRouteUpdate(in, UpdateIdentity(), readHeader, *now.cache, *now.lanes, info)) {
      if (now.State() != base.State()) std::abort();  // a refused update changes nothing
      continue;
    }
    VxIo::CBinStreamUCharVec out;
    if (!VxSaveRouteUpdateHeader(out, UpdateIdentity(), *now.lanes, *base.lanes, *now.cache, *base.cache)) std::abort();
    const auto& saved = out.GetVector();
    VxIo::CBinStreamReadMemBuf back(saved.data(), unsigned(saved.size()));
    VxRouteUpdateInfo again_info;
    if (!VxLoadRouteUpdate(back, UpdateIdentity(), true, *again.cache, *again.lanes, again_info)) std::abort();
    if (now.CacheState() != again.CacheState()) std::abort();
  }
  return 0;
}
