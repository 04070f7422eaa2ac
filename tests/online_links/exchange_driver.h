// Test support: what runs a jam exchange in a test: the history sink that
// keeps every step line, and the loop that ticks the protocol manager and
// pumps the socket reports on the test's thread until a condition holds.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/runtime/process_manager.h"
#include "online_links/history_sink.h"
#include "platform/queue_pump.h"
#include "support/test_clocks.h"

namespace vxtest {

struct HistoryLine {
  std::string text;
  int number;
  int err;
};

class RecordingHistory : public IAbstractProtocolHistory {
 public:
  void OpenHistory(const vxchar*) override { ++opened; }
  void CloseHistory() override { ++closed; }
  void DoWriteHistory(const vxchar*, const vxchar* text, int number, int err) override {
    std::string t;
    for (const vxchar* p = text; p && *p; ++p) t.push_back(char(*p));
    lines.push_back({t, number, err});
  }
  // The first line with the text, or null.
  const HistoryLine* Find(const std::string& text) const {
    for (const HistoryLine& l : lines)
      if (l.text == text) return &l;
    return nullptr;
  }
  std::vector<HistoryLine> lines;
  int opened = 0;
  int closed = 0;
};

// Ticks the manager (one millisecond of the tick seam a pass when tick is
// given) and hands the socket reports over until done() or ten seconds.
inline bool RunUntil(VXProcessManager& pm, const std::function<bool()>& done, uint32_t* tick = nullptr,
                     uint32_t step = 0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    pm.TimerFunc(tick ? AdvanceTick(tick, step) : 0);
    PumpSystemMessages();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace vxtest
