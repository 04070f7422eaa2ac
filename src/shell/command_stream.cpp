// The command stream.
#include "shell/command_stream.h"

#include <cstring>
#include <mutex>

#include "shell/host_signals.h"

namespace {
constexpr int kSlots = 16;
constexpr size_t kSlotBytes = 260;
std::mutex mutex_audio;  // statically initialised: usable before any entry point
int g_count = 0;
char g_slots[kSlots][kSlotBytes];  // slot 0 newest, slot count-1 oldest
}  // namespace

void AddCommandToStream(const char* text) {
  std::lock_guard<std::mutex> lock(mutex_audio);
  if (g_count >= kSlots || !text) return;
  std::memmove(g_slots[1], g_slots[0], g_count * kSlotBytes);
  std::strncpy(g_slots[0], text, kSlotBytes);
  g_slots[0][kSlotBytes - 1] = 0;
  ++g_count;
  VXSetCommandSignal();
}

bool VxTakeCommand(char* out) {
  std::lock_guard<std::mutex> lock(mutex_audio);
  if (g_count == 0) return false;
  --g_count;
  std::memcpy(out, g_slots[g_count], kSlotBytes);
  return true;
}
