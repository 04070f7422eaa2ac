// libFuzzer target: raw records queued for an incoming container (codes 0
// to 255) from a reply whose header the target writes in front of the
// input, then collected by GetInputMessages, every body read to its full
// length. Bodies must lie inside their own record's copy.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/message_container_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "online/messaging/message_provider.h"

namespace {

uint32_t Le(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Reads the body to the length its kind says.
size_t BodyLength(const VXMS_PARAM& p) {
  const auto* b = static_cast<const unsigned char*>(p.value.p);
  switch (p.type) {
    case VXMS_TYPE_WIDE_TEXT: {
      size_t n = 0;
      while (static_cast<const vxchar*>(p.value.p)[n]) ++n;
      return 2 * n + 2;
    }
    case VXMS_TYPE_TEXT: return std::strlen(reinterpret_cast<const char*>(b)) + 1;
    case VXMS_TYPE_ARRAY: return 8 + size_t(Le(b)) * Le(b + 4);
    case VXMS_TYPE_BLOB: return Le(b);
    default: return 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VxMessProvider provider;
  std::vector<VXMS_MESSAGE_CODES> codes;
  for (uint32_t c = 0; c < 256; ++c) codes.push_back(VXMS_MESSAGE_CODES(c));
  const int slot = provider.AddIncommContainer(unsigned(codes.size()), codes.data());
  std::vector<char> reply(36, 0);
  const uint32_t words[] = {uint32_t(36 + size), 0x56584D53, 0, 36, 0, 0, 0, 0xFFFFFFFF, 0};
  for (unsigned i = 0; i < 9; ++i)
    for (unsigned k = 0; k < 4; ++k) reply[4 * i + k] = char(words[i] >> (8 * k));
  reply.insert(reply.end(), data, data + size);
  provider.OnPagingProtSuccess(reply.data(), int(reply.size()), 0);
  unsigned n = 0, *got = nullptr, *counts = nullptr;
  VXMS_PARAM* params = nullptr;
  provider.GetInputMessages(slot, &n, &got, &counts, &params);
  size_t k = 0;
  std::vector<unsigned char> copy;
  for (unsigned r = 0; r < n; ++r)
    for (unsigned i = 0; i < counts[r]; ++i, ++k) {
      const size_t len = BodyLength(params[k]);
      const auto* b = static_cast<const unsigned char*>(params[k].value.p);
      if (len) copy.assign(b, b + len);
    }
  return 0;
}
