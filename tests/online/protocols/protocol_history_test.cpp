// "History.txt" as the history writes it and an independent reader (Python)
// reads it back: the session lines, the ok and failure lines, the prefix
// flag, the line limit, texts holding "%", the cut of a long file at the
// first open (also under failing allocations and killed at each step of its
// replace) and the counted opens.
#include "online/protocols/protocol_history.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/device_data.h"
#include "support/alloc_sweep.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace {

namespace fs = std::filesystem;

class HistoryFile : public ::testing::Test {
 protected:
  void SetUp() override { SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0"); }
  void TearDown() override { SetDeviceData(800, 480, nullptr, "", nullptr); }
  std::string Path() const { return dir.str() + "/History.txt"; }

  // The lines as the Python reader sees them, the tail last.
  std::vector<std::string> Read() const {
    const std::string cmd = "python3 " VX_READ_HISTORY " " + Path();
    std::vector<std::string> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) {
      std::string l(buf);
      if (!l.empty() && l.back() == '\n') l.pop_back();
      out.push_back(l);
    }
    pclose(p);
    return out;
  }
  std::string Bytes() const {
    std::ifstream in(Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteBytes(const std::string& s) const { std::ofstream(Path(), std::ios::binary) << s; }
  // n bytes of numbered 16-byte lines ending in CR LF.
  static std::string Filler(size_t n) {
    std::string s;
    for (size_t i = 0; s.size() < n; ++i) {
      char line[17];
      std::snprintf(line, sizeof line, "line %09zu\r\n", i);
      s += line;
    }
    s.resize(n);
    return s;
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks;  // 2025-01-01 12:00:00 UTC
};

TEST_F(HistoryFile, SessionOkAndFailureLinesWithPrefix) {
  {
    VXProtocolHistory h(true);
    h.OpenHistory(u"JUXI");
    h.DoWriteHistory(u"JUXI", u"conn inet", 0, 0);
    h.DoWriteHistory(u"JUXI", u"recv", 5, 3);
    h.DoWriteHistory(u"JUXI", u"closed sock", -1, 1);
    h.DoWriteHistory(u"JUXI", u"x", 2, 42);
    EXPECT_TRUE(h.WriteHistory(u"JUXI", u"a", 1, 0));
    EXPECT_FALSE(h.WriteHistory(u"JUXI", u"b", 1, 6));
    // Server and setting texts are written as they are.
    h.DoWriteHistory(u"JUXI", u"jams%s%d%n.example.com", 1963, 0);
    h.DoWriteHistory(u"", u"no prefix", 0, 0);
    h.CloseHistory();
  }
  const std::vector<std::string> want = {"T START HISTORY",
                                         "T ",
                                         "T START SESSION: JUXI 2025-01-01",
                                         "T JUXI conn inet 0 ok",
                                         "T JUXI recv 5 - failed (net error)",
                                         "T JUXI closed sock -1 - failed (unknown error (1))",
                                         "T JUXI x 2 - failed (unknown error (42))",
                                         "T JUXI a 1 ok",
                                         "T JUXI b 1 - failed (file error)",
                                         "T JUXI jams%s%d%n.example.com 1963 ok",
                                         "T no prefix 0 ok",
                                         "TAIL:"};
  EXPECT_EQ(Read(), want);
}

TEST_F(HistoryFile, NoPrefixWhenTheFlagIsFalse) {
  {
    VXProtocolHistory h(false);
    h.OpenHistory(nullptr);
    h.DoWriteHistory(u"TAri", u"send", 3, 0);
    h.CloseHistory();
    // Closed: the line is dropped.
    h.DoWriteHistory(u"TAri", u"late", 1, 0);
  }
  EXPECT_EQ(Read(), (std::vector<std::string>{"T START HISTORY", "T send 3 ok", "TAIL:"}));
}

TEST_F(HistoryFile, ALongLineIsCutAt1024UnitsBeforeItsEnd) {
  {
    CHistoryFile f(true);
    ASSERT_TRUE(f.Open(nullptr));
    f.WriteLine(u"PRFX", u"%s", std::u16string(2000, u'x').c_str());
    f.WriteLine(u"PRFX", u"%s", std::u16string(1024 - 9 - 5, u'y').c_str());
    f.Close();
  }
  const std::vector<std::string> lines = Read();
  ASSERT_EQ(lines.size(), 4u);
  // Time (9), prefix and blank (5), then the text up to 1024 in all.
  EXPECT_EQ(lines[1], "T PRFX " + std::string(1024 - 9 - 5, 'x'));
  EXPECT_EQ(lines[2], "T PRFX " + std::string(1024 - 9 - 5, 'y'));
}

TEST_F(HistoryFile, CutOnlyPast69630Bytes) {
  for (size_t size : {size_t(69630), size_t(69631)}) {
    SCOPED_TRACE(size);
    const std::string old = Filler(size);
    WriteBytes(old);
    { CHistoryFile f(true); }
    const std::string now = Bytes();
    const std::string kept = size > 69630 ? old.substr(size - 65535) : old;
    ASSERT_GE(now.size(), kept.size());
    EXPECT_EQ(now.substr(0, kept.size()), kept);
    // Both fillers end inside a line: the history starts on a line of its own.
    EXPECT_EQ(now.substr(kept.size(), 2), "\r\n");
    EXPECT_EQ(now.substr(now.size() - 15), "START HISTORY\r\n");
    EXPECT_FALSE(fs::exists(Path() + ".tmp"));
  }
}

TEST_F(HistoryFile, CutUnderFailingAllocationsKeepsOldOrCutFileWhole) {
  const std::string old = Filler(70000);
  const std::string cut = old.substr(70000 - 65535);
  vxtest::AllocSweep([&] { WriteBytes(old); },
                     [&] {
                       VXProtocolHistory* h = new VXProtocolHistory(true);
                       delete h;
                     },
                     [&](const vxtest::SweepRun& run) {
                       const std::string now = Bytes();
                       // A failed allocation may leave the cut for the next open.
                       const bool whole = now.compare(0, old.size(), old) == 0;
                       const bool trimmed = now.compare(0, cut.size(), cut) == 0;
                       EXPECT_TRUE(whole || trimmed) << run.n;
                       if (!run.injected) {
                         EXPECT_TRUE(trimmed) << run.n;
                       }
                       EXPECT_FALSE(fs::exists(Path() + ".tmp")) << run.n;
                     });
}

TEST_F(HistoryFile, KilledAtEachStepOfTheCutLeavesOldOrCutFile) {
  const std::string old = Filler(70000);
  const std::string cut = old.substr(70000 - 65535);
  for (VxDurableStep step : vxtest::kSaveSteps) {
    SCOPED_TRACE(int(step));
    WriteBytes(old);
    vxtest::RunKilledAt(step, [] { CHistoryFile f(true); });
    const std::string now = Bytes();
    EXPECT_TRUE(now == old || now == cut) << now.size();
    // The next open finishes the work and leaves no temporary behind.
    { CHistoryFile f(true); }
    EXPECT_EQ(Bytes().compare(0, cut.size(), cut), 0);
    EXPECT_FALSE(fs::exists(Path() + ".tmp"));
  }
}

TEST_F(HistoryFile, OpensAreCounted) {
  CHistoryFile f(true);
  EXPECT_FALSE(f.IsOpen());
  ASSERT_TRUE(f.Open(nullptr));
  ASSERT_TRUE(f.Open(nullptr));
  EXPECT_TRUE(f.Close());
  EXPECT_TRUE(f.IsOpen());
  EXPECT_TRUE(f.WriteLine(nullptr, u"still"));
  EXPECT_TRUE(f.Close());
  EXPECT_FALSE(f.IsOpen());
  EXPECT_TRUE(f.Close());
  EXPECT_FALSE(f.WriteLine(nullptr, u"dropped"));
  // A close past zero kept the count at zero: one open, one close.
  ASSERT_TRUE(f.Open(nullptr));
  EXPECT_TRUE(f.Close());
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(Read(), (std::vector<std::string>{"T START HISTORY", "T still", "TAIL:"}));
}

TEST_F(HistoryFile, NoDocumentsFolderMeansNothingOpens) {
  SetDeviceData(800, 480, nullptr, "", nullptr);
  CHistoryFile f(true);
  EXPECT_FALSE(f.Open(u"JUXI"));
  EXPECT_FALSE(f.WriteLine(nullptr, u"x"));
}

}  // namespace
