/*
 * Checks that a file replaced by way of a temporary holds its old or its new bytes when a step
 * fails or the process dies. The first tests call VxDurableReplace and VxDurableRecover directly,
 * one of them with a hook that makes a chosen step fail. The last runs a table of savers, kills a
 * forked child at each step, and lets the parent inspect the file and run the matching reader. The
 * hooks take their step from a global, which must be set before the replace starts.
 */
#include "foundation/storage/durable_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/storage/binary_file.h"
#include "foundation/storage/cfg_param.h"
#include "foundation/storage/settings_list.h"
#include "foundation/text/wide_string.h"
#include "foundation/xml/xml_document.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

using vxtest::ReadBytes;
using vxtest::WriteBytes;

// The hook is a plain function without context, so the test passes the chosen step through this
// global. Returning true makes the replace treat that step as failed.
VxDurableStep g_failing = VxDurableStep::Open;
bool FailChosenStep(VxDurableStep step, const vxchar*) { return step == g_failing; }

struct DurableFixture : ::testing::Test {
  vxtest::TempDir dir;
  std::string target = dir.str() + "/state.dat";
  std::string temp = dir.str() + "/state._dat";
  vx_wstring wtarget = widen(target);
  vx_wstring wtemp = widen(temp);
  // Runs even when an ASSERT has left the test early, so a hook set in one test can't reach the
  // next.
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
  // FolderSync is left out because it follows the rename, when the target already holds the new
  // bytes.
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

  // With a target present the result is true, and the content of the temporary beside it must not
  // matter.
  WriteBytes(target, "committed");
  WriteBytes(temp, "partial");
  EXPECT_TRUE(VxDurableRecover(wtemp.c_str(), wtarget.c_str()));
  EXPECT_EQ(ReadBytes(target), "committed");

  std::filesystem::remove(target);
  std::filesystem::remove(temp);
  EXPECT_FALSE(VxDurableRecover(wtemp.c_str(), wtarget.c_str()));
}

}  // namespace

namespace {

// Each saver of the foundation, writing one of two contents to one path,
// with its own reader (null for the dump, which is never read back).
struct Saver {
  const char* name;
  // The first letters must differ between savers (t, s, x, d, p), because the entry count at the
  // end of the test matches names by their first character.
  const char* file;
  int (*save)(const vx_wstring& path, bool second);
  int (*load)(const vx_wstring& path);
};

int SaveText(const vx_wstring& path, bool second) { return VXString(second ? u"new text" : u"old").SaveToFile(path.c_str()); }

int SaveSections(const vx_wstring& path, bool second) {
  cBinaryFile f;
  if (!f.create(path.c_str(), true)) return 0;
  const char* text = second ? "new sections" : "old";
  if (!f.write(text, static_cast<unsigned>(std::strlen(text)))) {
    f.abort();
    return 0;
  }
  return f.close();
}

int SaveXml(const vx_wstring& path, bool second) {
  cXml doc;
  int line = 0;
  if (!doc.addFromText(second ? u"<a><b c=\"1\"/></a>" : u"<a/>", u"src", &line)) return 0;
  return doc.store(path.c_str());
}

int SaveDump(const vx_wstring& path, bool second) {
  VXSetingsList list;
  list.AddInt(u"n", second ? 2 : 1, true);
  return list.SaveToFile(path.c_str());
}

// Supplies the value type, tag and default for t_cfg_param. The default is 0 and the saver writes
// 1 or 2, so neither saved value equals it.
struct Flag {
  typedef vxulong value_type;
  static const vxchar* Tag() { return u"flag"; }
  static vxulong DefaultValue() { return 0; }
};

int SaveParams(const vx_wstring& path, bool second) {
  c_cfg_param_manager_on_set set;
  t_cfg_param<Flag> flag;
  flag.m_value = second ? 2 : 1;
  set.RegisterParam(&flag);
  return c_cfg_param_plain_text_stream(path.c_str()).SaveIntoFile(set);
}

// The loaders drop what they read and pass on only the result: the test compares the bytes itself.
int LoadText(const vx_wstring& path) {
  VXString text;
  return text.LoadFromFile(path.c_str());
}
int LoadSections(const vx_wstring& path) {
  cBinaryFile f;
  return f.open(path.c_str());
}
int LoadXml(const vx_wstring& path) {
  cXml doc;
  return doc.restore(path.c_str());
}
int LoadParams(const vx_wstring& path) {
  // No parameter is registered here, so the test learns whether the file could be read, not which
  // values it held.
  c_cfg_param_manager_on_set set;
  return c_cfg_param_plain_text_stream(path.c_str()).LoadFromFile(set);
}

VxDurableStep g_kill_step = VxDurableStep::Open;
bool KillAtStep(VxDurableStep step, const vxchar*) {
  // SIGKILL can't be caught, so no destructor or exit handler of the child runs, as in a crash.
  // For other steps, false lets the replace go on.
  if (step == g_kill_step) raise(SIGKILL);
  return false;
}

}  // namespace

// Every saver, killed before each step of the durable replace during a first
// save and during a later one, leaves exactly the old bytes, exactly the new
// ones, or (first save only) no file; a reader finds no temporary to trust.
TEST_F(DurableFixture, EverySaverKilledAtAnyStepLeavesTheOldOrTheNewFile) {
  const Saver savers[] = {{"text", "t.txt", SaveText, LoadText},
                          {"sections", "s.dat", SaveSections, LoadSections},
                          {"xml image", "x.bin", SaveXml, LoadXml},
                          {"settings dump", "d.txt", SaveDump, nullptr},
                          {"parameters", "p.ini", SaveParams, LoadParams}};
  const VxDurableStep steps[] = {VxDurableStep::Open, VxDurableStep::Write, VxDurableStep::Sync,
                                 VxDurableStep::Rename, VxDurableStep::FolderSync};
  for (const Saver& saver : savers) {
    const std::string file = dir.str() + "/" + saver.file;
    const vx_wstring path = widen(file);
    // Two undisturbed saves give the reference bytes. If they were equal, the checks below
    // couldn't tell a kept file from a replaced one.
    ASSERT_EQ(saver.save(path, false), 1) << saver.name;
    const std::string oldBytes = ReadBytes(file);
    ASSERT_EQ(saver.save(path, true), 1) << saver.name;
    const std::string newBytes = ReadBytes(file);
    ASSERT_NE(oldBytes, newBytes) << saver.name;
    for (bool first : {true, false}) {
      for (VxDurableStep step : steps) {
        SCOPED_TRACE(::testing::Message() << saver.name << (first ? ", first save" : ", later save") << ", step "
                                          << static_cast<int>(step));
        std::filesystem::remove(file);
        if (!first) WriteBytes(file, oldBytes);
        g_kill_step = step;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          // Set in the child only, so the parent's reader and its later saves run without the
          // hook.
          vx_set_durable_fault_hook(KillAtStep);
          saver.save(path, true);
          // _exit skips the exit handlers and stream flushes that the child inherited from the
          // test program.
          _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A saver whose data go out through its own prints never meets the
        // write step: it then completes.
        const bool committed = step == VxDurableStep::FolderSync || !WIFSIGNALED(status);
        if (committed) {
          EXPECT_EQ(ReadBytes(file), newBytes);
        } else if (first) {
          EXPECT_FALSE(std::filesystem::exists(file));
        } else {
          EXPECT_EQ(ReadBytes(file), oldBytes);
        }
        if (!saver.load) continue;
        const bool found = saver.load(path) == 1;
        // Only an unfinished first save leaves nothing to read. Killed at Rename, a first save
        // gives false || false, so nothing is found; a later save gives true, since the old file
        // is still there.
        EXPECT_EQ(found, !first || committed);
        if (first) {  // the reader deleted the unfinished save: only the file, if any, is left
          size_t entries = 0;
          for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            entries += entry.path().filename().string().compare(0, 1, saver.file, 1) == 0 ? 1 : 0;
          EXPECT_EQ(entries, found ? 1u : 0u);
        }
        std::filesystem::remove(file);
      }
    }
  }
}
