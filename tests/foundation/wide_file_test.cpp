/*
 * Runs the wide-character file calls against real files in a temporary directory and checks the
 * outcome through stat, stdio or the return value. Each test gets its own fixture, so names such
 * as "a" or "x" cannot collide between tests.
 */
#include "foundation/wide_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "foundation/wide_string.h"
#include "support/temp_dir.h"

namespace {

class WideFile : public ::testing::Test {
 protected:
  vxtest::TempDir dir;
  VXString PathOf(const std::string& name) { return VXString(widen(dir.str() + "/" + name)); }
  void Touch(const std::string& name, const std::string& text = "x") { std::ofstream(dir.str() + "/" + name) << text; }
  bool IsDir(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }
};

TEST_F(WideFile, ReadOpenFindsNameIgnoringCase) {
  Touch("Settings.INI", "v");
  FILE* f = vxwfopen(PathOf("settings.ini").c_str(), u"rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'v');
  std::fclose(f);
  EXPECT_EQ(vxwfopen(PathOf("other.ini").c_str(), u"rb"), nullptr);
  // The file exists only under the fixture's directory, so a bare name must not reach it.
  EXPECT_EQ(vxwfopen(u"settings.ini", u"rb"), nullptr);
}

TEST_F(WideFile, WriteOpenCreatesNameAsAsked) {
  FILE* f = vxwfopen(PathOf("New.TXT").c_str(), u"wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  struct stat info;
  // Plain stat takes the name byte for byte, so on a case-sensitive file system a lower-cased file
  // would fail here.
  EXPECT_EQ(stat((dir.str() + "/New.TXT").c_str(), &info), 0);
}

TEST_F(WideFile, RenameAndDelete) {
  Touch("a");
  EXPECT_EQ(VXRenameFile(PathOf("a").c_str(), PathOf("b").c_str()), 1);
  EXPECT_TRUE(RenameFile(PathOf("b").c_str(), PathOf("c").c_str()));
  // The first rename already moved "a" away, so the source is missing.
  EXPECT_EQ(VXRenameFile(PathOf("a").c_str(), PathOf("d").c_str()), 0);
  EXPECT_EQ(VXDeleteFile(PathOf("c").c_str()), 1);
  EXPECT_FALSE(RemoveFile(PathOf("c").c_str()));
}

TEST_F(WideFile, CreateDirectoryMakesEveryLevel) {
  EXPECT_EQ(VXCreateDirectory(PathOf("x/y/z").c_str(), nullptr), 1);
  EXPECT_TRUE(IsDir(dir.str() + "/x/y/z"));
  // Repeating the call on an existing path still succeeds, while CreateDirectory below returns 0
  // for the existing "x".
  EXPECT_EQ(VXCreateDirectory(PathOf("x/y/z").c_str(), nullptr), 1);
  EXPECT_EQ(CreateDirectory(PathOf("x").c_str(), nullptr), 0);
  EXPECT_EQ(CreateDirectory(PathOf("w").c_str(), nullptr), 1);
}

TEST_F(WideFile, CreateDirectoryStopsAtAFile) {
  // A regular file in the parent's place blocks the level below it.
  Touch("f");
  EXPECT_EQ(VXCreateDirectory(PathOf("f/g").c_str(), nullptr), 0);
}

TEST_F(WideFile, CreateDirectoryRefusesRelativePath) {
  EXPECT_EQ(VXCreateDirectory(u"relative/dir", nullptr), 0);
  EXPECT_EQ(VXCreateDirectory(u"", nullptr), 0);
}

}  // namespace
