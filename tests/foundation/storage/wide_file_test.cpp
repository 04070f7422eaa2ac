/*
 * Runs the file calls that take UTF-16 paths against real files in a temporary folder: opening,
 * renaming, deleting and making folders. Files are set up and inspected through narrow paths and
 * standard calls, so the result does not rest on the code under test. Opening to read matches a
 * name without case, while opening to write takes it exactly as asked. The last test repeats a
 * read open with failing allocations and counts open descriptors.
 */
#include "foundation/storage/wide_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "foundation/text/wide_string.h"
#include "support/alloc_sweep.h"
#include "support/open_files.h"
#include "support/std_alloc_fault.h"
#include "support/temp_dir.h"

namespace {

class WideFile : public ::testing::Test {
 protected:
  vxtest::TempDir dir;
  VXString PathOf(const std::string& name) { return VXString(widen(dir.str() + "/" + name)); }
  // The stream is a temporary, so the file is written and closed by the end of the statement.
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
  // A separate folder for the opposite case: lower case on disk, capitals in the request.
  ASSERT_EQ(mkdir((dir.str() + "/sub").c_str(), 0777), 0);
  Touch("sub/settings.ini", "w");
  FILE* lower = vxwfopen(PathOf("sub/Settings.INI").c_str(), u"r");
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(std::fgetc(lower), 'w');
  std::fclose(lower);
  EXPECT_EQ(vxwfopen(PathOf("other.ini").c_str(), u"rb"), nullptr);
  EXPECT_EQ(vxwfopen(u"settings.ini", u"rb"), nullptr);
}

TEST_F(WideFile, WriteOpenCreatesNameAsAsked) {
  // A name differing only in case lies ready as a false match. The exact stat shows that New.TXT
  // was really created, and removing it makes the next mode create it again.
  Touch("new.txt");
  for (const char16_t* mode : {u"wb", u"a", u"ab"}) {
    FILE* f = vxwfopen(PathOf("New.TXT").c_str(), mode);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    struct stat info;
    EXPECT_EQ(stat((dir.str() + "/New.TXT").c_str(), &info), 0);
    std::remove((dir.str() + "/New.TXT").c_str());
  }
}

TEST_F(WideFile, RenameAndDelete) {
  Touch("a");
  EXPECT_EQ(VXRenameFile(PathOf("a").c_str(), PathOf("b").c_str()), 1);
  EXPECT_TRUE(RenameFile(PathOf("b").c_str(), PathOf("c").c_str()));
  // The first rename has already moved a away, so there is no source.
  EXPECT_EQ(VXRenameFile(PathOf("a").c_str(), PathOf("d").c_str()), 0);
  EXPECT_EQ(VXDeleteFile(PathOf("c").c_str()), 1);
  EXPECT_FALSE(RemoveFile(PathOf("c").c_str()));
  Touch("e");
  // Here 0 means success, the reverse of VXDeleteFile.
  EXPECT_EQ(_tremove(PathOf("e").c_str()), 0);
  EXPECT_NE(_tremove(PathOf("e").c_str()), 0);
}

TEST_F(WideFile, CreateDirectoryMakesEveryLevel) {
  EXPECT_EQ(VXCreateDirectory(PathOf("x/y/z").c_str(), nullptr), 1);
  EXPECT_TRUE(IsDir(dir.str() + "/x/y/z"));
  // A folder that already exists counts as success here, while CreateDirectory below answers 0 for
  // one.
  EXPECT_EQ(VXCreateDirectory(PathOf("x/y/z").c_str(), nullptr), 1);
  EXPECT_EQ(CreateDirectory(PathOf("x").c_str(), nullptr), 0);
  EXPECT_EQ(CreateDirectory(PathOf("w").c_str(), nullptr), 1);
}

TEST_F(WideFile, CreateDirectoryStopsAtAFile) {
  Touch("f");
  EXPECT_EQ(VXCreateDirectory(PathOf("f/g").c_str(), nullptr), 0);
}

TEST_F(WideFile, CreateDirectoryRefusesRelativePath) {
  EXPECT_EQ(VXCreateDirectory(u"relative/dir", nullptr), 0);
  EXPECT_EQ(VXCreateDirectory(u"", nullptr), 0);
}

}  // namespace

// Building the matched name may fail for want of memory (the engine's or the
// C++ library's): the open then fails, nothing escapes, and the folder
// listing is closed.
TEST_F(WideFile, ReadOpenUnderAllocationFailureClosesTheFolder) {
  std::ofstream(dir.str() + "/Mixed.Name.TXT") << "x";
  const vx_wstring path = widen(dir.str() + "/mixed.name.txt");
  // Counted before the first open; a listing left open by a failing run would raise the number.
  const size_t descriptors = vxtest::OpenDescriptors();
  FILE* f = nullptr;
  auto open = [&] {
    f = vxwfopen(path.c_str(), u"rb");
    // f keeps its value after the close and is afterwards only compared with null.
    if (f) std::fclose(f);
  };
  vxtest::AllocSweep([] {}, open, [&](const vxtest::SweepRun& run) {
    EXPECT_FALSE(run.threw_bad_alloc) << run.n;
    EXPECT_EQ(vxtest::OpenDescriptors(), descriptors) << run.n;
  });
  // The last run must have opened the file, so the sweep also covered the complete path.
  EXPECT_NE(f, nullptr);
  vxtest::StdAllocSweep([] {}, open, [&](const vxtest::SweepRun& run) {
    EXPECT_FALSE(run.threw_bad_alloc) << run.n;
    EXPECT_EQ(vxtest::OpenDescriptors(), descriptors) << run.n;
  });
  EXPECT_NE(f, nullptr);
}
