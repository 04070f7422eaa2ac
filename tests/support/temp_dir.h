// A fresh temporary folder for one test, removed with everything in it when
// the test ends. Tests write only below such a folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vxtest {

class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("VX_TEST_TMP");
    std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string templ = (root / "vxtest_XXXXXX").string();
    path_ = mkdtemp(templ.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace vxtest
