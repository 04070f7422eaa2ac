// What the trace log ("errors.txt") received while a body ran, for tests of
// the short range-check tags ("VIn", "MBe"). Test support.
#pragma once

#include <functional>
#include <string>

#include "foundation/diagnostics/trace.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace vxtest {

inline std::string TraceOf(const std::function<void()>& body) {
  TempDir dir;
  const std::string d = dir.str();
  vx_set_trace_folder(std::u16string(d.begin(), d.end()).c_str());
  body();
  vx_set_trace_folder(nullptr);
  return ReadBytes(d + "/errors.txt");
}

// How often `tag` stands in the log.
inline unsigned TagCount(const std::string& log, const std::string& tag) {
  unsigned n = 0;
  for (size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + tag.size())) ++n;
  return n;
}

}  // namespace vxtest
