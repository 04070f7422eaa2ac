// Runs a shell command (a Python peer of a test) and hands back what it
// printed, the trailing line feeds dropped.
#pragma once

#include <cstdio>
#include <string>

namespace vxtest {

inline std::string RunCommand(const std::string& cmd, int* status = nullptr) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int rc = pclose(p);
  if (status) *status = rc;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace vxtest
