// What the package tests share: a sandbox holding the data folder (with the
// writable voice folder under it) and the archives that Python's zipfile and
// the voice pack writer made, and paths in the program's wide form.
// Test support of the package tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/device_data.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace vxtest {

inline std::u16string Wide(const std::filesystem::path& p) {
  const std::string s = p.string();
  return std::u16string(s.begin(), s.end());
}

inline std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// The files below root, as paths relative to it.
inline std::set<std::string> FilesBelow(const std::filesystem::path& root) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (!e.is_directory()) out.insert(std::filesystem::relative(e.path(), root).string());
  return out;
}

class PackageSandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(documents);
    SetDeviceData(800, 480, nullptr, data.string().c_str(), "1.0");
    ASSERT_EQ(Python(std::string(VX_PACKAGE_ARCHIVES) + " " + archives.string() + " " + dir.str()), 0);
  }
  void TearDown() override { SetDeviceData(800, 480, nullptr, "", nullptr); }

  int Python(const std::string& args) {
    int status = -1;
    RunCommand(std::string(VX_PYTHON) + " " + args, &status);
    return status;
  }
  // The voice pack writer's archive of pack "sample" in the folder.
  std::filesystem::path VoiceArchive(const std::filesystem::path& folder) {
    EXPECT_EQ(Python(std::string(VX_VOICE_PACK_WRITER) + " " + folder.string() + " --form archive --tones"), 0);
    return folder / "sample.pkg";
  }
  std::filesystem::path Copy(const char* archive, const std::filesystem::path& to) {
    std::filesystem::copy_file(archives / archive, to, std::filesystem::copy_options::overwrite_existing);
    return to;
  }

  TempDir dir;
  std::filesystem::path archives = dir.path() / "archives";
  std::filesystem::path data = dir.path() / "data";
  std::filesystem::path documents = data;  // the documents folder is the data folder
  std::filesystem::path voices = data / "voice";
};

}  // namespace vxtest
