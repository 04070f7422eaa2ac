// libFuzzer target: any bytes as "HotKeys.dat". Reading never faults, and the
// bindings read, written again and read back are the same bindings.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/hot_keys_fuzz -max_total_time=60
#include <cstdint>
#include <cstdlib>

#include "platform/hot_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VxHotKeyMap keys;
  VxParseHotKeys(reinterpret_cast<const char*>(data), size, keys);
  const std::string bytes = VxHotKeyBytes(keys);
  VxHotKeyMap back;
  VxParseHotKeys(bytes.data(), bytes.size(), back);
  if (back.size() != keys.size()) abort();
  for (const auto& entry : keys) {
    const auto it = back.find(entry.first);
    if (it == back.end() || it->second.first != entry.second.first || it->second.second != entry.second.second ||
        it->second.command != entry.second.command)
      abort();
  }
  return 0;
}
