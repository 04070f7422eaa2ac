// libFuzzer target: the paging client's answer to a route offer's or a
// message's box (OnMessageClosed) with a data block the input gives: its
// kind, the answer and the block's bytes, whose count word, name and
// points may say anything. The answer must read only the block's bytes and
// set no route with a point that is no place on the earth.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/message_box_answer_fuzz -max_total_time=60
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "online/paging/paging_client.h"
#include "platform/command_interface.h"

namespace {

// The kinds whose answers open no dialog, and one no box has.
const unsigned kKinds[] = {1, 2, 0, 9};
const int kAnswers[] = {1, 2, 6, 7, 0};

struct Routes : CVxCommand {
  void SetRoute(const vx_vector<jFL>& points) override {
    for (const jFL& p : points)
      if (!std::isfinite(p.lat) || !std::isfinite(p.lon) || std::fabs(p.lat) > 90 || std::fabs(p.lon) > 180)
        std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Routes controller;
  static VXPagingClientImpl* client = [] {
    VxSetCommandProcessor(&controller);
    return new VXPagingClientImpl();
  }();
  if (size < 2) return 0;
  const unsigned kind = kKinds[data[0] % (sizeof kKinds / sizeof *kKinds)];
  const int answer = kAnswers[data[1] % (sizeof kAnswers / sizeof *kAnswers)];
  // A copy of exactly the bytes given, so that a read past them is seen.
  std::vector<unsigned char> block(data + 2, data + size);
  client->OnMessageClosed(answer, kind, block.empty() ? nullptr : block.data(), int(block.size()));
  return 0;
}
