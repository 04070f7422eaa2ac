// Host threads post touches while the engine thread drains the queue: the
// controller's listener sees every press and release on its posting thread,
// inside the queue's lock, and takes none of them. Run under the sanitizers
// for races.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "controller/main_command.h"
#include "platform/system_message.h"

namespace {

struct Touches : CMainCommand {
  std::atomic<int> stops{0};
  void OnNoActiveButtons() override { stops.fetch_add(1, std::memory_order_relaxed); }
};

int g_received = 0;  // presses and releases, engine thread only

bool Count(IAbstractVXDialog*, tagSystemMsg msg) {
  if (msg.code == MOUSE_DOWN || msg.code == MOUSE_UP) ++g_received;
  return false;
}

TEST(TouchListenerStress, HostThreadsPostTouches) {
  Touches controller;
  ASSERT_EQ(&controller, &VxControllerMessageNotifier()->Owner());
  LIB_AddSysMessageHandler(VxControllerMessageNotifier());
  constexpr int kThreads = 4, kTouches = 500;
  std::vector<std::thread> hosts;
  for (int t = 0; t < kThreads; ++t)
    hosts.emplace_back([] {
      for (int i = 0; i < kTouches; ++i) {
        AddSystemMessage(MOUSE_DOWN, i, i);
        AddSystemMessage(MOUSE_MOVE, i, i);
        AddSystemMessage(MOUSE_UP, i, i);
      }
    });
  std::atomic<bool> done{false};
  std::thread joiner([&] {
    for (std::thread& h : hosts) h.join();
    done = true;
  });
  while (!done) {
    WaitSystemMessage(nullptr, &Count, false);
    std::this_thread::yield();
  }
  joiner.join();
  WaitSystemMessage(nullptr, &Count, false);
  LIB_RemoveSysMessageHandler(VxControllerMessageNotifier());
  const int expected = kThreads * kTouches * 2;
  EXPECT_EQ(expected, controller.stops.load());
  EXPECT_EQ(expected, g_received);  // none was consumed
}

}  // namespace
