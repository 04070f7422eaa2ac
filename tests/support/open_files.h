// The number of open descriptors of the test process, to see that a call
// closed every file and folder handle it opened.
#pragma once

#include <cstddef>
#include <filesystem>

namespace vxtest {

inline size_t OpenDescriptors() {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) n += entry.exists() ? 1 : 0;
  return n;
}

}  // namespace vxtest
