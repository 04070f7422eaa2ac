// libFuzzer target for the packed contour readers: arbitrary bytes go to the
// whole-contour decoder, the point-by-point reader and the packed tests; what
// decodes must pack and decode again to the same points. Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
//     -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
//   cmake --build build-fuzz -j8 --target coord_decoder_fuzz
//   build-fuzz/tests/fuzz/coord_decoder_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/geometry/coord_codec.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool same(const tagPOINT& a, const tagPOINT& b) { return a.x == b.x && a.y == b.y; }

void repackMatches(unsigned shift, const std::vector<tagPOINT>& pts) {
  std::vector<tagPOINT> want;
  for (const tagPOINT& p : pts)
    if (want.empty() || !same(want.back(), p)) want.push_back(p);
  if (want.size() > 0xFFFF) return;
  cCoordTool writer(shift);
  const auto n = static_cast<unsigned short>(want.size());
  std::vector<unsigned char> packed(writer.getCompressedSize(want.data(), n));
  writer.compressData(want.data(), n, packed.data());
  cCoordTool reader;
  std::vector<tagPOINT> back(want.size());
  check(reader.decompressCoords(packed.data(), unsigned(packed.size()), back.data()) == n);
  for (size_t i = 0; i < want.size(); ++i) check(same(back[i], want[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  // An exact-size copy, so any read past the end is caught.
  std::vector<unsigned char> bytes(data, data + size);
  const auto len = static_cast<unsigned>(size);
  unsigned char* base = bytes.empty() ? nullptr : bytes.data();

  cCoordTool tool;
  const unsigned n = tool.decompressCoords(base, len, nullptr);
  std::vector<tagPOINT> pts(n);
  check(tool.decompressCoords(base, len, pts.data()) == n);

  // A stream reader meets a fault only where it is; before that it may
  // deliver points, so it is compared only on data the decoder accepts.
  unsigned walked = 0;
  unsigned char* cursor = base;
  tagPOINT p;
  for (int ok = tool.getFirstComprPoint(&cursor, len, &p); ok;
       ok = tool.getNextComprPoint(&cursor, &p)) {
    check(n == 0 || (walked < n && same(p, pts[walked])));
    ++walked;
  }
  check(n == 0 || walked == n);

  const tagPOINT probe{0, 0};
  cFrame frame(-1000, -1000, 1000, 1000);
  tool.isInsideContur(&probe, len, base);
  tool.isIntersectContur(&frame, len, base);
  tool.hasInsidePnt(&frame, len, base);

  if (n > 0) repackMatches(tool.shift, pts);
  return 0;
}
