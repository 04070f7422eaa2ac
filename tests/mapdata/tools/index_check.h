// Runs the independent reader of search-index files (search_index_check.py,
// written from the format's tables) over a file the builders wrote: its
// output lines, and whether it found the file whole.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vxtest {

struct IndexCheck {
  bool ok = false;
  std::vector<std::string> lines;
  std::string all;
};

inline IndexCheck RunIndexCheck(const std::string& path) {
  IndexCheck c;
  FILE* p = popen((std::string(VX_PYTHON) + " " + VX_SEARCH_INDEX_CHECK + " '" + path + "'").c_str(), "r");
  if (!p) return c;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    c.all += line + "\n";
    c.lines.push_back(line);
  }
  c.ok = pclose(p) == 0 && !c.lines.empty() && c.lines.back() == "OK";
  return c;
}

}  // namespace vxtest
