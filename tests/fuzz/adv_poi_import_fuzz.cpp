// libFuzzer target for the advertising layer's two point forms: with an even
// first byte the second gives the number of 16-byte groups taken from the
// input and the rest is the 8-byte point array; with an odd one the rest is
// the list form (16-byte records) of one code. Each array is copied into a
// block of exactly its size, imported over an earlier square block, and the
// layer is searched and asked for its codes.
// Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target adv_poi_import_fuzz
//   build-fuzz/tests/fuzz/adv_poi_import_fuzz -max_total_time=20
#include <algorithm>
#include <cstdint>
#include <vector>

#include "adv_poi_fuzz_folder.h"
#include "foundation/storage/durable_file.h"
#include "mapview/layers/dynamic/adv_poi_layer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2)
    return 0;
  // "lastcodes.inf" is never written: its saves stop at once, so the runs
  // stay fast and only the reading of the blocks is fuzzed.
  vx_set_durable_fault_hook([](VxDurableStep step, const vxchar *) { return step == VxDurableStep::Open; });
  VxDrawAdvDinPoi layer(nullptr, VxAdvFuzzFolder().c_str());
  const unsigned char group[16] = {7, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 5, 0, 0, 0};
  const unsigned char point[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  layer.AddSquareFromBinary(group, 1, point, 1);
  const uint8_t *rest = data + 2;
  const size_t left = size - 2;
  if (data[0] & 1) {
    const std::vector<unsigned char> list(rest, rest + left);
    layer.AddFromBinary(data[1], list.empty() ? nullptr : list.data(), unsigned(left / 16), unsigned(left),
                        data[0] & 2);
  } else {
    const size_t groupBytes = std::min<size_t>(size_t(data[1]) * 16, left / 16 * 16);
    const std::vector<unsigned char> groups(rest, rest + groupBytes);
    const std::vector<unsigned char> points(rest + groupBytes, rest + groupBytes + (left - groupBytes) / 8 * 8);
    layer.AddSquareFromBinary(groups.empty() ? nullptr : groups.data(), unsigned(groups.size() / 16),
                              points.empty() ? nullptr : points.data(), unsigned(points.size() / 8));
  }
  const VXMS_ADV_DIN_POI_CODE *codes = nullptr;
  unsigned n = 0;
  layer.GetUsedCodes(&codes, n);
  uint64_t sum = 0;
  for (unsigned i = 0; i < n; ++i) sum += codes[i].code;
  const cGeoFrame &frame = layer.DataFrame();
  if (frame.is_valid()) layer.SearchItems((frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2, 5.0);
  return sum == uint64_t(-1);
}
