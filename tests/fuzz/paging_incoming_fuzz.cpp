// libFuzzer target: the paging client's IncomMessage for each of the
// seventeen listened codes (and the profile code) with a parameter array
// the input describes: per parameter an id, a value type and a value or a
// body, each body well formed as the provider hands it over (texts
// terminated, an array's head matching its elements, a blob's size word
// its own length). The handlers must read only what the array holds.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/paging_incoming_fuzz -max_total_time=60
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "online/paging/paging_client.h"

namespace {

const unsigned kCodes[] = {11, 6, 8, 13, 1, 12, 10, 15, 38, 18, 41, 42, 43, 44, 49, 50, 51, 17};
// The ids the handlers read, and a few they do not.
const uint32_t kIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 13, 15, 18, 20, 21, 22, 23, 24, 25, 26, 29, 30, 32, 33,
                         43, 44, 45, 46, 64, 65, 66, 67, 68, 69, 70, 71, 72, 99};
const uint32_t kTypes[] = {0, 1, 3, 4, 5, 7, 8, 2, 6};

struct Input {
  const uint8_t* at;
  size_t left;
  uint8_t Byte() {
    if (!left) return 0;
    --left;
    return *at++;
  }
  uint32_t Word() { return Byte() | Byte() << 8 | Byte() << 16 | uint32_t(Byte()) << 24; }
};

void Put(std::vector<unsigned char>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A body of the kind from up to n input bytes.
std::vector<unsigned char> Body(uint32_t type, Input& in) {
  const size_t n = in.Byte();
  std::vector<unsigned char> b;
  if (type == VXMS_TYPE_ARRAY) {
    const uint32_t size = in.Byte() % 300 + 1;
    const uint32_t count = uint32_t(n / size);
    Put(b, size);
    Put(b, count);
    for (size_t i = 0; i < size_t(size) * count; ++i) b.push_back(in.Byte());
  } else if (type == VXMS_TYPE_BLOB) {
    Put(b, uint32_t(n + 4));
    for (size_t i = 0; i < n; ++i) b.push_back(in.Byte());
  } else if (type == VXMS_TYPE_WIDE_TEXT) {
    for (size_t i = 0; i < n; ++i) {
      b.push_back(in.Byte());
      b.push_back(in.Byte());
    }
    b.push_back(0);
    b.push_back(0);
  } else {
    for (size_t i = 0; i < n; ++i) b.push_back(in.Byte() | 1);
    b.push_back(0);
  }
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static VXPagingClientImpl* client = [] {
    auto* c = new VXPagingClientImpl();
    for (unsigned t = 1; t <= 11; ++t) c->SetMessagesType(t, true);
    return c;
  }();
  Input in{data, size};
  const unsigned code = kCodes[in.Byte() % (sizeof kCodes / sizeof *kCodes)];
  const unsigned count = in.Byte() % 24;
  std::vector<VXMS_PARAM> params(count);
  std::deque<std::vector<unsigned char>> bodies;
  for (VXMS_PARAM& p : params) {
    p.id = kIds[in.Byte() % (sizeof kIds / sizeof *kIds)];
    p.type = kTypes[in.Byte() % (sizeof kTypes / sizeof *kTypes)];
    const bool body = p.type == VXMS_TYPE_WIDE_TEXT || p.type == VXMS_TYPE_TEXT || p.type == VXMS_TYPE_ARRAY ||
                      p.type == VXMS_TYPE_BLOB;
    if (body) {
      bodies.push_back(Body(p.type, in));
      p.value.p = bodies.back().data();
    } else {
      p.value.raw = uint64_t(in.Word()) | uint64_t(in.Word()) << 32;
      if (p.type == VXMS_TYPE_INT) p.value.raw &= 0xFFFFFFFFu;
    }
  }
  client->IncomMessage(code, count, params.data());
  return 0;
}
