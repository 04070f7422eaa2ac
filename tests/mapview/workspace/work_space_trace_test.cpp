// The work space's trace files: "VxTrace.txt" lines carry the local date and
// minute, "trace.txt" lines only the message; each line ends in CR LF and is
// appended, and nothing is written before the log folder is known.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "mapview/workspace/work_space.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace fs = std::filesystem;

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string readAll(const fs::path& p) { return vxtest::ReadBytes(p.string()); }

TEST(WorkSpaceTrace, TimedAndPlainLines) {
  vxtest::TempDir dir;
  const fs::path log = dir.path() / "log";
  fs::create_directories(log);
  vxtest::FixedClocks clocks(1000, 1735732800 + 9 * 3600 + 7 * 60 + 42);  // 2025-01-01 21:07:42
  VxWorkSpace ws;
  ws.TraceTimeS("before %d", 1);  // no folders yet
  // No resource archive anywhere: the start fails, but it has taken the folders.
  const std::string empty = dir.str() + "/none/";
  EXPECT_EQ(ws.Initialize(wide(empty).c_str(), wide(empty).c_str(), wide(log.string() + "/").c_str(), 480, 800, 1.0),
            0);
  EXPECT_FALSE(fs::exists(log / "VxTrace.txt")) << "the missing archive is not traced";
  ws.TraceTimeS("map %s at %d", "a.vxmap", 7);
  ws.TraceTimeS("second");
  ws.TraceS("plain %u", 42u);
  EXPECT_EQ(readAll(log / "VxTrace.txt"), "2025-01-01 21:07 map a.vxmap at 7\r\n2025-01-01 21:07 second\r\n");
  EXPECT_EQ(readAll(log / "trace.txt"), "plain 42\r\n");
}

}  // namespace
