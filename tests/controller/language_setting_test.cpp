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
#include "gui/menus/menu_dialog.h"
#include "gui/menus/quick_menu.h"
#include "mapview/workspace/cat_search_tags.h"
#include "mapview/workspace/work_space.h"
#include "resources/resource_catalog.h"
#include "platform/device_data.h"
#include "platform/folders.h"
#include "support/alloc_sweep.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/trace_log.h"
#include "support/wide_text.h"
#ifdef VX_GUI_PACKS
#include "gui/gui_packs.h"
#endif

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

// The user's quick menu is read again with the new language's texts, but
// only once the program has loaded (start-up reads it itself).
TEST_F(LanguageSetting, TheQuickMenuIsReadAgainOnceTheProgramIsLoaded) {
  std::ofstream(dir.path() / "QM.dat", std::ios::binary) << "1|QM|65001\n\"Home\" \"home\" \"go_home\"\n";
  CVXMenu2::mapMatchInvoke2Cmd().clear();
  c.SetProgramLoaded(false);
  c.SetLanguage(1049);
  EXPECT_EQ(VXString(), QuickMenuItemByCommand(u"go_home"));
  c.SetProgramLoaded(true);
  c.SetLanguage(1049);
  EXPECT_EQ(VXString(u"quick1"), QuickMenuItemByCommand(u"go_home"));
  CVXMenu2::mapMatchInvoke2Cmd().clear();
  c.SetProgramLoaded(false);
}

#if defined(VX_SAMPLE_PACK) && defined(VX_GUI_PACKS)
// Changing the language gives the POI search the category words of the new
// language's document ("food <cp>" and "snack" for FOOD in the loader's
// pack); choosing the same language again leaves the tags as they are.
TEST(LanguagePoiTags, TheTagsTakeTheNewLanguagesWords) {
  guitest::OpenPack pack("loader.zip");
  CLangManager* lm = GetLangManager();
  lm->ResetManager();
  lm->InitFromXMLFile(pack.Name("lang/lang_1033.xml").c_str(), false);
  lm->InitFromXMLFile(pack.Name("lang/lang_1049.xml").c_str(), false);
  vxtest::TempDir folder;
  VxWorkSpace ws;
  const VXString where = vxtest::Wide(folder.str());
  ASSERT_EQ(1, ws.GetResources()->Initialize(vxtest::Wide(VX_SAMPLE_PACK).c_str(), where.c_str(), where.c_str()));
  VxCatSearchTags* tags = ws.GetCatSearchTags();
  CMainCommand c;
  c.SetLanguage(1049);  // no work space: nothing to build
  EXPECT_EQ(0u, tags->GetTagsNumber());
  c.SetWorkSpace(&ws);
  c.SetLanguage(1049);
  EXPECT_EQ(2u, tags->GetTagsNumber());
  EXPECT_EQ(10, tags->ApplyCatTags(u"food 1049 pizza"));
  EXPECT_EQ(0, tags->ApplyCatTags(u"food 1033 pizza"));
  c.SetLanguage(1033);
  EXPECT_EQ(10, tags->ApplyCatTags(u"food 1033 pizza"));
  EXPECT_EQ(0, tags->ApplyCatTags(u"food 1049 pizza"));
  // The same language again: not rebuilt, so a tag added by hand stays.
  ASSERT_EQ(1, tags->AddCatTags(u"FOOD", u"meal"));
  c.SetLanguage(1033);
  EXPECT_EQ(3u, tags->GetTagsNumber());
  c.SetWorkSpace(nullptr);
  lm->ResetManager();
}
#endif

}  // namespace
