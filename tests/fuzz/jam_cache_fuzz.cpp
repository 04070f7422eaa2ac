// libFuzzer target: the jam cache file's loader on arbitrary bytes, against
// the map identity the bytes name (so identity checks pass often), without
// the time check. Whatever loads is saved and must load back the same.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/jam_cache_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>

#include "routing/jams/jam_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CJamManImpl::c_map_identity map;
  if (size >= 26) {
    map.uniqueId = uint32_t(data[16]) | uint32_t(data[17]) << 8 | uint32_t(data[18]) << 16 | uint32_t(data[19]) << 24;
    map.version = uint16_t(data[20] | data[21] << 8);
    map.routerEdges = (data[0] & 1) ? 0 : uint32_t(data[22]) | uint32_t(data[23]) << 8 | uint32_t(data[24]) << 16 |
                                              uint32_t(data[25]) << 24;
  }
  CJamManImpl::c_file_info info;
  unsigned char extra = 0;
  VxIo::CBinStreamReadMemBuf in(data, unsigned(size));
  if (!CJamManImpl::load_jam_bytes(in, map, false, info, extra)) return 0;
  if (info.bytes.empty() || info.kind > 1) std::abort();
  VxIo::CBinStreamUCharVec out;
  vx_vector<unsigned char> work;
  if (!CJamManImpl::save_jam_bytes(out, map, work, info, extra)) std::abort();
  CJamManImpl::c_file_info back;
  unsigned char backExtra = 0;
  const auto& saved = out.GetVector();
  VxIo::CBinStreamReadMemBuf again(saved.data(), unsigned(saved.size()));
  if (!CJamManImpl::load_jam_bytes(again, map, false, back, backExtra)) std::abort();
  if (back.bytes != info.bytes || back.kind != info.kind || back.revision != info.revision || backExtra != extra)
    std::abort();
  return 0;
}
