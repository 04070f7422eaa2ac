// libFuzzer target for the marker lists of point symbols: arbitrary bytes
// read as a 16-bit text without terminator and walked marker by marker as
// the symbol drawer walks them; nothing is read past the text, the cursor
// only moves forward and stays inside it, and the font name stays
// terminated within its buffer. Build as for the other targets (see
// coord_decoder_fuzz.cpp), then:
//   build-fuzz/tests/fuzz/marker_list_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mapview/layers/base_map/marker_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly sized and unterminated: a read past the end is caught by the sanitizer.
  std::vector<vxchar> text(size / 2);
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
  const vxchar* end = text.data() + text.size();
  VxWalkMarkers(text.data(), end, [&](const vxchar** cursor) {
    const vxchar* before = *cursor;
    VX_MARKER_KEYS keys;
    VxParseMarker(cursor, end, &keys);
    if (*cursor && (*cursor <= before || *cursor >= end)) __builtin_trap();
    bool terminated = false;
    for (vxchar u : keys.font) terminated = terminated || u == 0;
    if (!terminated) __builtin_trap();
  });
  return 0;
}
