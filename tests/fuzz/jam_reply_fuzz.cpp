// libFuzzer target: the jam server's reply as the exchange reads it: sized
// blocks, each header checked against three queries, and every jam block
// merged into the jams held so far (full or delta, packed or stored), as
// the jam manager takes it. The header must never reach outside its block,
// and taken jams must have the length their block promises.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/jam_reply_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "routing/jams/jam_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSrvProtJamUpdaterXi::c_chart_query queries[3];
  for (uint32_t i = 0; i < 3; ++i) queries[i].uid = 100 + i;
  CJamManImpl::c_file_info held;
  size_t at = 0;
  while (at + 4 <= size) {
    uint32_t n;
    std::memcpy(&n, data + at, 4);
    at += 4;
    n %= 512;  // the exchange refuses larger sizes long before
    if (n > size - at) n = uint32_t(size - at);
    CSrvProtJamUpdaterXi::c_block b;
    const auto check = CSrvProtJamUpdaterXi::ReadBlock(data + at, n, queries, 3, b);
    if (b.whole && (b.payload != data + at + CSrvProtJamUpdaterXi::kHeaderSize ||
                    b.payloadSize != n - CSrvProtJamUpdaterXi::kHeaderSize))
      std::abort();
    if (!b.whole && (b.payload || b.payloadSize || check == CSrvProtJamUpdaterXi::kBlockOk)) std::abort();
    if (check == CSrvProtJamUpdaterXi::kBlockOk && b.type == 0) {
      vx_vector<unsigned char> out;
      const uint32_t raw = b.d4 % 4096;  // room the fuzzer may ask for, bounded
      const auto r = CJamManImpl::merge_jam_block(held, b.d1, b.d2, raw, b.payloadSize, b.payload, out);
      if (r == CJamManImpl::kJamTaken) {
        if (raw != 0 && out.size() != raw) std::abort();
        const bool delta = b.d2 != 0 && b.d2 != b.d1;
        if (delta && out.size() != held.bytes.size()) std::abort();
        held.bytes.swap(out);
        held.revision = b.d1;
      } else if (r == CJamManImpl::kJamRefused) {
        held.bytes.clear();
        held.revision = 0;
      }
    }
    at += n;
  }
  return 0;
}
