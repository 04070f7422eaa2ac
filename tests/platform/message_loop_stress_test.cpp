// Four threads post messages while the main loop runs; the loop ends with
// the SHUTDOWN posted after them. Run under the sanitizers for races.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/command_interface.h"
#include "platform/message_handlers.h"
#include "platform/system_message.h"

namespace {
struct Counter : CVxCommand {
  std::vector<int> states;  // engine thread only
  void SetPhoneLineState(int s) override { states.push_back(s); }
};

TEST(MessageLoopStress, FourPostersWhileTheLoopRuns) {
  Counter counter;
  VxSetCommandProcessor(&counter);
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([t] {
      for (int i = 0; i < 2000; ++i) {
        AddSystemMessage(PHONELINESTATE, t * 100000 + i);
        AddSystemMessage(ONGPS, 2, 100, 0, 0, i, 30.0);
        AddSystemMessage(MOUSE_MOVE, i, i);
      }
    });
  }
  std::thread stopper([&] {
    for (auto& p : posters) p.join();
    AddSystemMessage(SHUTDOWN);
  });
  LibMainLoop();
  stopper.join();
  VxSetCommandProcessor(nullptr);
  ASSERT_EQ(counter.states.size(), 8000u);
  std::vector<int> next(4, 0);
  for (int s : counter.states) {
    int t = s / 100000;
    EXPECT_EQ(s % 100000, next[t]++);
  }
}
}  // namespace
