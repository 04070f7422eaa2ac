// libFuzzer target: fuzzed jam files through both reader families, plain,
// forced and keyed, then every lookup of the per-edge index over what
// decoded. Build in a clang tree (README.md) and run:
//   build-fuzz/tests/fuzz/jam_files_fuzz -max_total_time=300
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "routing/jam_data/jam_edge_hash.h"
#include "routing/jam_data/jam_press.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks a key length of 0 to 7 bytes taken from the end.
  const size_t keyLen = size ? std::min<size_t>(data[0] & 7, size - 1) : 0;
  const uint8_t* body = size ? data + 1 : data;
  const size_t n = size ? size - 1 - keyLen : 0;
  const uint8_t* key = body + n;

  CJamInfoHolder2 holder;
  if (JamPress2::InflateJams(holder.Info(), body, n)) {
    CJamEdgeHash2* hash = holder.MakeHash(64);
    for (int e = -70; e <= 70; ++e) {
      unsigned char speed;
      bool wide, exact;
      hash->GetSpeed(e, e / 2, speed, &wide, &exact);
      hash->GetMaxSpeed(e, speed);
    }
    holder.ReleaseHash(hash);
    JamPress2::EraseJamsByDateTime(holder.Info(), holder.Info().dateTime + 1.0);
  }
  std::vector<uint8_t> copy(body, body + n);
  JamPress2::c_file_info_2 keyed;
  JamPress2::InflateJams(keyed, copy.data(), copy.size(), key, keyLen);
  JamPress::c_file_info old;
  JamPress::InflateJams(old, body, n, nullptr, 0, false);
  JamPress::InflateJams(old, body, n, key, keyLen, true);
  return 0;
}
