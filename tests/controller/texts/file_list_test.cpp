// The "filelist" of the documents folder, written by the test's own Python
// writer: its pairs appended after what the caller holds, an unpaired item
// of the file dropped, the files that give nothing, and every allocation
// failing in turn.
#include "controller/texts/file_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/device_data.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

class FileList : public ::testing::Test {
 protected:
  void SetUp() override { SetDeviceData(480, 800, "id", dir.str().c_str(), nullptr); }
  void TearDown() override { SetDeviceData(480, 800, "id", "", nullptr); }
  // The writer's arguments after the file name.
  void Write(const std::string& args) {
    const std::string command = std::string(VX_PYTHON) + " " + VX_WRITE_FILELIST + " " + dir.str() + "/filelist " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  static std::vector<std::string> Narrowed(const vx_vector<VXString>& items) {
    std::vector<std::string> out;
    for (const VXString& item : items) out.push_back(narrow(item));
    return out;
  }
  vxtest::TempDir dir;
};

TEST_F(FileList, ThePairsOfTheFileFollowWhatTheCallerHeld) {
  struct Case {
    const char* args;
    std::vector<std::string> held;
    int pairs;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"'VX1 list' a b c", {}, 1, {"a", "b"}},
      {"VX1 a b", {}, 1, {"a", "b"}},
      {"VX1 'a\\r' '' '' x", {}, 2, {"a\r", "", "", "x"}},
      {"VX1 --zero a b c d", {}, 2, {"a", "b", "c", "d"}},
      {"VX1 --tail zz a b", {}, 1, {"a", "b"}},
      {"VX1 --odd-byte a b", {}, 1, {"a", "b"}},
      // The caller's own entries stay, paired or not; only the file's
      // unpaired last item is dropped.
      {"VX1 a b", {"x"}, 1, {"x", "a", "b"}},
      {"VX1 a b c", {"x"}, 1, {"x", "a", "b"}},
      {"VX1 a b", {"x", "y"}, 2, {"x", "y", "a", "b"}},
      // No "VX1", or no line feed after it: nothing read.
      {"VX2 a b", {"x", "y"}, 1, {"x", "y"}},
      {"- a b", {}, 0, {}},
      {"VX1 --tail abc", {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ASSERT_NO_FATAL_FAILURE(Write(c.args));
    vx_vector<VXString> items;
    for (const std::string& h : c.held) items.push_back(vxtest::Wide(h));
    EXPECT_EQ(LoadFileList(&items), c.pairs);
    EXPECT_EQ(Narrowed(items), c.items);
  }
}

TEST_F(FileList, UnitsAreReadLittleEndian) {
  ASSERT_NO_FATAL_FAILURE(Write("VX1 '\\u041c\\u043e\\u0441\\u043a\\u0432\\u0430' '\\u20ac'"));
  vx_vector<VXString> items;
  ASSERT_EQ(LoadFileList(&items), 1);
  EXPECT_TRUE(items[0] == u"\u041c\u043e\u0441\u043a\u0432\u0430");
  EXPECT_TRUE(items[1] == u"\u20ac");
}

TEST_F(FileList, AMissingFileIsNotOpened) {
  vx_vector<VXString> items;
  items.push_back(u"x");
  EXPECT_EQ(LoadFileList(&items), -1);
  EXPECT_EQ(items.size(), 1u);
  EXPECT_EQ(LoadFileList(nullptr), -1);
}

// Each run either reads the pairs or fails (-2, or -1 when the open itself
// ran out) holding only the caller's entry; nothing leaks.
TEST_F(FileList, EveryFailingAllocationGivesAFailureOrTheWholeList) {
  ASSERT_NO_FATAL_FAILURE(Write("VX1 alpha beta gamma delta epsilon"));
  vx_vector<VXString> items;
  int pairs = 0, failures = 0;
  vxtest::AllocSweep(
      [&] {
        vx_vector<VXString>().swap(items);
        items.push_back(u"x");
      },
      [&] { pairs = LoadFileList(&items); },
      [&](const vxtest::SweepRun& run) {
        SCOPED_TRACE(run.n);
        EXPECT_FALSE(run.threw_bad_alloc);
        if (pairs < 0) {
          ++failures;
          EXPECT_EQ(Narrowed(items), std::vector<std::string>{"x"});
        } else {
          EXPECT_EQ(pairs, 2);
          EXPECT_EQ(Narrowed(items), (std::vector<std::string>{"x", "alpha", "beta", "gamma", "delta"}));
        }
      });
  EXPECT_GT(failures, 0);
}

}  // namespace
