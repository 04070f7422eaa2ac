// The interface language stored into "settings.ini" at once: every other
// key kept (also while a load applies the file), a failed write traced and
// the old file kept, a kill during the write leaving the old file or the
// new one, whole; the language manager follows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "controller/main_command.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/settings_file.h"
#include "gui/language/lang_manager.h"
#include "platform/device_data.h"
#include "platform/folders.h"
#include "support/alloc_sweep.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/trace_log.h"

namespace fs = std::filesystem;

namespace {

class LanguageSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(800, 480, "id", dir.str().c_str(), "7.5.2");
    VxInitFolders();
    Write("blank.ini", u"!\r\n");
    TSettingsRegistry blank(u"blank.ini");
    Write("settings.ini", u"programver=7.5.2\r\nsubset_login=Emil\r\nrs_jams=0\r\nlanguage_id=1251\r\n");
  }
  void TearDown() override {
    vx_set_durable_fault_hook(nullptr);
    Write("blank.ini", u"!\r\n");
    TSettingsRegistry blank(u"blank.ini");
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  void Write(const char* name, const std::u16string& text) {
    std::ofstream out(dir.path() / name, std::ios::binary | std::ios::trunc);
    for (char16_t unit : text) out.put(char(unit & 0xFF)).put(char(unit >> 8));
  }
  // The file's own reader in Python against "kind<TAB>key<TAB>value" lines.
  bool FileHolds(const std::string& expected, bool quiet = false) {
    const fs::path list = dir.path() / "expected.txt";
    std::ofstream(list) << expected;
    const std::string command = std::string(VX_PYTHON) + " " + VX_SETTINGS_CHECK + " '" +
                                (dir.path() / "settings.ini").string() + "' '" + list.string() + "'" +
                                (quiet ? " 2>/dev/null" : "");
    return std::system(command.c_str()) == 0;
  }
  vxtest::TempDir dir;
  CMainCommand c;
};

const char kOthers[] = "text\tprogramver\t7.5.2\ntext\tsubset_login\tEmil\nint\trs_jams\t0\n";

TEST_F(LanguageSetting, TheIdIsStoredAtOnceWithEveryOtherKey) {
  c.SetLanguage(1049);
  EXPECT_EQ(1049u, c.GetLanguage());
  EXPECT_TRUE(FileHolds(std::string(kOthers) + "int\tlanguage_id\t1049\n"));
  EXPECT_EQ(1049u, GetLangManager()->GetDefaultCP());
}

// Loading applies the list, whose language item stores the language into
// the file being applied; the keys read stay.
TEST_F(LanguageSetting, ALoadKeepsTheFilesKeys) {
  c.LoadSettings();
  EXPECT_FALSE(c.GetJamsApplyed());
  EXPECT_EQ(u"Emil", c.GetLogin());
  EXPECT_TRUE(FileHolds(std::string(kOthers) + "int\tlanguage_id\t" + std::to_string(c.GetBestLanguage()) + "\n"));
}

bool FailRename(VxDurableStep step, const vxchar*) { return step == VxDurableStep::Rename; }

TEST_F(LanguageSetting, AFailedWriteIsTracedAndKeepsTheOldFile) {
  vx_set_durable_fault_hook(FailRename);
  const std::string log = vxtest::TraceOf([&] { c.SetLanguage(1049); });
  vx_set_durable_fault_hook(nullptr);
  EXPECT_NE(std::string::npos, log.find("settings.ini")) << log;
  EXPECT_EQ(1049u, c.GetLanguage());
  EXPECT_TRUE(FileHolds(std::string(kOthers) + "int\tlanguage_id\t1251\n"));
}

TEST_F(LanguageSetting, AKilledWriteLeavesTheOldFileOrTheNewOne) {
  for (VxDurableStep step : vxtest::kSaveSteps) {
    Write("settings.ini", u"programver=7.5.2\r\nsubset_login=Emil\r\nrs_jams=0\r\nlanguage_id=1251\r\n");
    Write("blank.ini", u"!\r\n");
    TSettingsRegistry blank(u"blank.ini");
    vxtest::RunKilledAt(step, [&] { c.SetLanguage(1049); });
    const bool isOld = FileHolds(std::string(kOthers) + "int\tlanguage_id\t1251\n", true);
    const bool isNew = FileHolds(std::string(kOthers) + "int\tlanguage_id\t1049\n", true);
    EXPECT_TRUE(isOld || isNew) << int(step);
    if (step < VxDurableStep::FolderSync) {
      EXPECT_TRUE(isOld) << int(step);
    }
  }
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each allocation failing in turn: no failure escapes, and the file is the
// old one or the new one, whole.
TEST_F(LanguageSetting, AllocationFailuresKeepTheOldFileOrWriteTheNewOne) {
  const fs::path file = dir.path() / "settings.ini";
  const std::string old = Bytes(file);
  auto reset = [&] {
    Write("settings.ini", u"programver=7.5.2\r\nsubset_login=Emil\r\nrs_jams=0\r\nlanguage_id=1251\r\n");
    Write("blank.ini", u"!\r\n");
    TSettingsRegistry blank(u"blank.ini");
  };
  reset();
  c.SetLanguage(1049);
  const std::string written = Bytes(file);
  ASSERT_NE(old, written);
  const vxtest::SweepResult result = vxtest::AllocSweep(
      reset, [&] { c.SetLanguage(1049); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
        const std::string now = Bytes(file);
        EXPECT_TRUE(now == old || now == written) << "at n=" << run.n;
        if (!run.injected) {
          EXPECT_EQ(written, now);
        }
      });
  EXPECT_GT(result.failing_runs, 0u);
}

}  // namespace
