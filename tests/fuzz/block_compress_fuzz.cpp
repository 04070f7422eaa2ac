// libFuzzer target for the "XVPZ" container unpacker: arbitrary bytes are
// unpacked whole and piecewise (piece size from the first byte); whatever
// both accept must come out the same. Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target block_compress_fuzz
//   build-fuzz/tests/fuzz/block_compress_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "datafiles/block_compress.h"
#include "datafiles/memory_stream.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint32_t piece = 1 + data[0] * 37;
  cMemStruct src(1, 16), whole(1, 16);
  if (size > 1 && !src.add(static_cast<unsigned>(size - 1), nullptr, data + 1)) return 0;
  VxStreamMemory in(&src), out(&whole);
  VxCompress c;
  int wholeOk = c.StreamDecompress(&in, &out);
  int total = c.GetDecompressedDataLength(&in);
  check(!wholeOk || total == static_cast<int>(whole.getCount()));

  std::string pieces(piece, '\0'), got;
  int last = 0;
  if (c.StreamDecompressStartInBuff(&in)) {
    while ((last = c.StreamDecompressInBuff(&in, &pieces[0], piece)) > 0) got.append(pieces.data(), last);
  }
  c.StreamDecompressResetInBuff();
  if (wholeOk && last == 0)
    check(got.size() == whole.getCount() && (got.empty() || !std::memcmp(got.data(), whole.getAll(nullptr), got.size())));
  return 0;
}
