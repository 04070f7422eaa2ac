// What the route manager's tests share: a documents folder of their own
// with the test clocks, the Monaco road-graph map in a catalog, a route
// manager over it (a test may hand its own implementation), and a reader
// of the route log's records. Guidance tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "guidance/route_manager/route_manager.h"
#include "guidance/route_manager/route_manager_impl.h"
#include "lzf.h"
#include "mapdata/catalog/map_catalog.h"
#include "platform/device_data.h"
#include "routing/graph/graph_services.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace vxtest {

constexpr double kRad = 0.017453292519943295;

// A documents folder and the clocks; "rtlog.ini" written before the
// manager is made.
struct ManagerFolder {
  explicit ManagerFolder(int64_t now = 1735732800) : clocks(1000000, now) {
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
  }
  ~ManagerFolder() { SetDeviceData(800, 480, nullptr, "", nullptr); }
  void LogSwitches(const std::string& text) const { WriteBytes(Path("rtlog.ini"), text); }
  std::string Path(const std::string& name) const { return dir.str() + "/" + name; }

  TempDir dir;
  FixedClocks clocks;
};

// Monaco's road-graph map with its coverage outline, index 0.
struct MonacoCatalog {
  MonacoCatalog() {
    VxRegisterRouterGraphs();
    EXPECT_EQ(Add("overview_first"), 0);
  }
  // One of the route maker tests' Monaco maps, its coverage loaded.
  int Add(const char* name) {
    const std::string p = std::string(VX_ROUTE_MAKER_MAPS) + "/monaco/" + name + ".vxmap";
    const int map = maps.AddMap(std::u16string(p.begin(), p.end()).c_str());
    EXPECT_TRUE(map >= 0 && maps.LoadCoverageFile(uint32_t(map))) << p;
    return map;
  }
  VxMapCatalog maps{nullptr};
};

// One record of the route log: its head, its payload before any block, and
// the block's raw bytes (as stored) and its content (unpacked).
struct LogRecord {
  uint32_t number = 0, tick = 0, kind = 0;
  std::string payload, block, content;
};

inline uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}

inline double F64Of(const std::string& b, size_t at) {
  double v = 0;
  if (at + 8 <= b.size()) std::memcpy(&v, b.data() + at, 8);
  return v;
}

inline std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(char(*text));
  return out;
}

// The LZF block at `at`, unpacked with liblzf into content; its length.
inline size_t Block(const std::string& b, size_t at, std::string& content) {
  const uint32_t first = U32(b, at);
  if (at + 5 + first > b.size()) return b.size() - at;
  if (b[at + 4] != 1) {
    content = b.substr(at + 5, first);
    return 4 + 1 + first + 1;
  }
  const uint32_t raw = U32(b, at + 5 + first);
  content.assign(raw, '\0');
  content.resize(lzf_decompress(b.data() + at + 5, first, content.data(), raw));
  return 4 + 1 + first + 4;
}

// The records of a log, read by the layout of each kind; the records of
// kinds 5 and 9 take a block when the next of `blocks` says so.
inline std::vector<LogRecord> ReadLog(const std::string& b, std::vector<bool> blocks = {}) {
  std::vector<LogRecord> out;
  size_t at = 0, nextBlock = 0;
  auto set = [&](size_t p) {  // an i_route_set: two optional points, the via points
    for (int i = 0; i < 2 && p < b.size(); ++i) p += b[p] ? 17 : 1;
    return p + 4 + 16 * size_t(U32(b, p));
  };
  while (at + 12 <= b.size()) {
    LogRecord r;
    r.number = U32(b, at), r.tick = U32(b, at + 4), r.kind = U32(b, at + 8);
    const size_t p = at + 12;
    size_t end = p;
    switch (r.kind) {
      case 0: end = p + 60; break;
      case 2: case 3: end = set(p); break;
      case 4: end = p + 28; break;
      case 5: end = p + 4; break;
      case 7: end = p + 4; break;
      case 8: end = p + 1; break;
      case 9: end = p + 25; break;
      default: ADD_FAILURE() << "kind " << r.kind; return out;
    }
    r.payload = b.substr(p, end - p);
    if ((r.kind == 5 || r.kind == 9) && nextBlock < blocks.size() && blocks[nextBlock++]) {
      const size_t n = Block(b, end, r.content);
      r.block = b.substr(end, n);
      end += n;
    }
    out.push_back(r);
    at = end;
  }
  return out;
}

}  // namespace vxtest
