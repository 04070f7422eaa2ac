// libFuzzer target: a message reply walked with codes routed to a listener
// that reads every body it is given to its full length, to the raw queue,
// or nowhere. Bodies must lie inside their copies and raw records inside
// the reply.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/message_reply_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "online/messaging/message_reply.h"

namespace {

uint32_t Le(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

struct CopyAll : VxMessReplyRoute {
  ERoute RouteOf(uint32_t code) override { return ERoute(code % 3); }
  void OnRecord(uint32_t, uint32_t count, VXMS_PARAM* params) override {
    for (uint32_t i = 0; i < count; ++i) {
      const auto* b = static_cast<const unsigned char*>(params[i].value.p);
      size_t n = 0;
      switch (params[i].type) {
        case VXMS_TYPE_WIDE_TEXT:
          while (static_cast<const vxchar*>(params[i].value.p)[n / 2]) n += 2;
          n += 2;
          break;
        case VXMS_TYPE_TEXT: n = std::strlen(reinterpret_cast<const char*>(b)) + 1; break;
        case VXMS_TYPE_ARRAY: n = 8 + size_t(Le(b)) * Le(b + 4); break;
        case VXMS_TYPE_BLOB: n = Le(b); break;
        default: continue;
      }
      copy.assign(b, b + n);
    }
  }
  void OnRawRecord(uint32_t, const unsigned char* record, uint32_t size) override {
    if (record < begin || record + size > end || size < 12) std::abort();
    copy.assign(record, record + size);
  }
  uint32_t GetInterval() override { return interval; }
  void SetInterval(uint32_t s) override { interval = s; }
  const unsigned char* begin = nullptr;
  const unsigned char* end = nullptr;
  uint32_t interval = 60;
  std::vector<unsigned char> copy;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so any read past the reply is caught.
  std::vector<unsigned char> reply(data, data + size);
  CopyAll route;
  route.begin = reply.data();
  route.end = reply.data() + size;
  const int r = VxMessReply::ProcIncomingData(reply.data(), uint32_t(size), route);
  if (r != 0 && r != 1) std::abort();
  return 0;
}
