#include "foundation/storage/durable_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/text/wide_string.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

using vxtest::ReadBytes;
using vxtest::WriteBytes;

VxDurableStep g_failing = VxDurableStep::Open;
bool FailChosenStep(VxDurableStep step, const vxchar*) { return step == g_failing; }

struct DurableFixture : ::testing::Test {
  vxtest::TempDir dir;
  std::string target = dir.str() + "/state.dat";
  std::string temp = dir.str() + "/state._dat";
  vx_wstring wtarget = widen(target);
  vx_wstring wtemp = widen(temp);
  ~DurableFixture() override { vx_set_durable_fault_hook(nullptr); }
  bool Replace(const std::string& bytes) {
    return VxDurableReplace(wtemp.c_str(), wtarget.c_str(), bytes.data(), bytes.size());
  }
};

TEST_F(DurableFixture, ReplacesTheTargetAndLeavesNoTemporary) {
  WriteBytes(target, "old");
  ASSERT_TRUE(Replace("new content"));
  EXPECT_EQ(ReadBytes(target), "new content");
  EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(DurableFixture, AFailingStepKeepsTheTargetAndRemovesTheTemporary) {
  for (VxDurableStep step : {VxDurableStep::Open, VxDurableStep::Write, VxDurableStep::Sync, VxDurableStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    WriteBytes(target, "old bytes");
    g_failing = step;
    vx_set_durable_fault_hook(FailChosenStep);
    EXPECT_FALSE(Replace("new"));
    EXPECT_EQ(ReadBytes(target), "old bytes");
    EXPECT_FALSE(std::filesystem::exists(temp));
  }
}

// The rename is the only commit point: a temporary without its target is
// deleted, never promoted; beside its target it is left for the next save.
TEST_F(DurableFixture, RecoveryDeletesALoneTemporaryAndNeverPromotesIt) {
  WriteBytes(temp, "written before the rename");
  EXPECT_FALSE(VxDurableRecover(wtemp.c_str(), wtarget.c_str()));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(temp));

  WriteBytes(target, "committed");
  WriteBytes(temp, "partial");
  EXPECT_TRUE(VxDurableRecover(wtemp.c_str(), wtarget.c_str()));
  EXPECT_EQ(ReadBytes(target), "committed");

  std::filesystem::remove(target);
  std::filesystem::remove(temp);
  EXPECT_FALSE(VxDurableRecover(wtemp.c_str(), wtarget.c_str()));
}

}  // namespace
