// libFuzzer target for the square block of dynamic events: the first byte
// gives the number of 12-byte group heads taken from the input, the rest is
// the point array (whole 12-byte records). Both arrays are copied into
// blocks of exactly their size, so that a read past either is caught; the
// block is imported over an earlier one, then searched by frame and radius
// and enumerated.
// Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target dynamic_poi_square_fuzz
//   build-fuzz/tests/fuzz/dynamic_poi_square_fuzz -max_total_time=20
#include <algorithm>
#include <cstdint>
#include <vector>

#include "dynamic_poi_fuzz_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  const size_t headBytes =
      std::min<size_t>(size_t(data[0]) * 12, (size - 1) / 12 * 12);
  const std::vector<unsigned char> heads(data + 1, data + 1 + headBytes);
  const size_t rest = size - 1 - headBytes;
  const std::vector<unsigned char> points(
      data + 1 + headBytes, data + 1 + headBytes + rest / 12 * 12);
  VxDrawDinPoi layer(nullptr);
  const unsigned char earlier[12] = {0, 1, 1, 0, 0, 0, 0, 0, 7, 0, 0, 0};
  const unsigned char one[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  layer.AddSquareFromBinary(earlier, 1, one, 1);
  layer.AddSquareFromBinary(
      heads.empty() ? nullptr : heads.data(), unsigned(heads.size() / 12),
      points.empty() ? nullptr : points.data(), unsigned(points.size() / 12));
  VxWalkDynamicPoiLayer(layer);
  return 0;
}
