// Start-up's check of the data folder: a folder that takes writes passes
// without a word and keeps no probe; one that does not is named, with the
// reason, on the trace and on the standard error stream.
#include "shell/startup/data_folder_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/diagnostics/trace.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Runs the check on folder with the trace in log; what reached stderr.
std::string checkOn(const std::string& folder, const fs::path& log, bool* writable) {
  vx_set_trace_folder(wide(log.string() + "/").c_str());
  testing::internal::CaptureStderr();
  *writable = VxCheckDataFolderWritable(wide(folder).c_str());
  std::string err = testing::internal::GetCapturedStderr();
  vx_set_trace_folder(nullptr);
  return err;
}

}  // namespace

TEST(DataFolderCheck, AWritableFolderPassesQuietlyAndKeepsNoProbe) {
  vxtest::TempDir dir;
  const fs::path log = dir.path() / "log";
  bool writable = false;
  EXPECT_EQ(checkOn(dir.str() + "/", log, &writable), "");
  EXPECT_TRUE(writable);
  EXPECT_FALSE(fs::exists(log / "errors.txt"));
  for (const auto& entry : fs::directory_iterator(dir.path())) EXPECT_EQ(entry.path().filename(), "log");
}

// A data "folder" that is a plain file takes no writes for anyone, root
// included; a folder without write permission only stops other users.
TEST(DataFolderCheck, AFolderThatTakesNoWritesIsNamedOnceWithItsReason) {
  vxtest::TempDir dir;
  const fs::path log = dir.path() / "log";
  std::ofstream(dir.path() / "plain") << "x";
  std::vector<std::string> folders = {(dir.path() / "plain").string() + "/"};
  const fs::path locked = dir.path() / "locked";
  fs::create_directory(locked);
  chmod(locked.c_str(), 0555);
  if (geteuid() != 0) folders.push_back(locked.string() + "/");
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    fs::remove_all(log);
    bool writable = true;
    const std::string err = checkOn(folder, log, &writable);
    EXPECT_FALSE(writable);
    const std::string head = "data folder '" + folder + "' is not writable (";
    const std::string tail = "): settings, routes, tracks and caches will not be saved";
    EXPECT_EQ(err.rfind(head, 0), 0u) << err;
    EXPECT_NE(err.find(tail + "\n"), std::string::npos) << err;
    const std::string traced = vxtest::ReadBytes((log / "errors.txt").string());
    const size_t at = traced.find(head);
    ASSERT_NE(at, std::string::npos) << traced;
    EXPECT_EQ(traced.find(head, at + 1), std::string::npos) << "once";
  }
  chmod(locked.c_str(), 0755);
}
