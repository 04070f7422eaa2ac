// The package zip reader over archives Python's zipfile writes: entries found
// whatever their letter case, names that would leave the target folder
// skipped, entries whose data do not match their headers removed again.
#include "datafiles/zip_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "foundation/memory/memory_manager.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "support/trace_log.h"

namespace fs = std::filesystem;

namespace {

// Builds archives with a Python script, unpacks them through ZipFile and compares what lands on
// disk or in memory with known contents. The fixture gives each test a fresh sandbox: SetUp writes
// the archives and the target folder, Unpack extracts one archive there, and Written lists the
// files that appeared. Two tests repeat the work under an allocation sweep, and the last one
// covers copying and assignment with a one-entry archive of its own.
const std::string kWave = std::string("RIFF\x04\x00\x00\x00WAVE", 12);
// 100 lines of 10 bytes, so an intact good.bin is 1000 bytes long.
const std::string kGood = [] {
  std::string s;
  for (int i = 0; i < 100; ++i) s += "good data\n";
  return s;
}();

// Widens byte by byte without decoding, so the result is right for ASCII paths alone.
std::u16string Wide(const fs::path& p) {
  const std::string s = p.string();
  return std::u16string(s.begin(), s.end());
}

// The files below root, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> out;
  // Folders are left out, so a comparison with this set says nothing about an empty folder; a test
  // that cares must ask for the folder itself.
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) out.insert(fs::relative(e.path(), root).string());
  return out;
}

class ZipFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts as a failure, so the assertion below can't pass on a status that was never filled in.
    int status = -1;
    vxtest::RunCommand(std::string(VX_PYTHON) + " " + VX_PACKAGE_ARCHIVES + " " + archives.string() + " " +
                           dir.str(), &status);
    ASSERT_EQ(status, 0);
    fs::create_directories(target);
  }
  // Unpacks the archive into the target folder; ExtractAll's result.
  int Unpack(const char* archive) {
    ZipFile zip;
    // -1 marks an archive that did not open, which keeps it apart from the results of ExtractAll
    // that the tests expect.
    if (!zip.Open(Wide(archives / archive).c_str())) return -1;
    return zip.ExtractAll(Wide(target).c_str());
  }
  // What was written outside the archives' own folder.
  std::set<std::string> Written() {
    std::set<std::string> out;
    // rfind with position 0 matches at the start of the name alone, so this is a prefix test:
    // "archives/slip.pkg" is dropped and "a/b/target/good.wav" stays.
    for (const std::string& f : FilesBelow(dir.path()))
      if (f.rfind("archives/", 0) != 0) out.insert(f);
    return out;
  }

  // Must stay declared before the two paths: members are initialised in declaration order, and
  // both are built from dir.
  vxtest::TempDir dir;
  fs::path archives = dir.path() / "archives";
  // Two folders deep, so that every ".." an entry climbs stays in the sandbox.
  fs::path target = dir.path() / "a" / "b" / "target";
};

TEST_F(ZipFileTest, AnEntryIsFoundWhateverItsLetterCaseAndEndsInTwoZeroBytes) {
  ZipFile zip;
  ASSERT_TRUE(zip.Open(Wide(archives / "case.pkg").c_str()));
  EXPECT_TRUE(zip.IsOpen());
  unsigned size = 0;
  char* text = static_cast<char*>(zip.ExtractFile("pkg.ini", size));
  ASSERT_NE(text, nullptr);
  const std::string expected = vxtest::RunCommand(std::string(VX_PYTHON) + " -c \"import zipfile; print(zipfile.ZipFile('" +
                                                  (archives / "case.pkg").string() +
                                                  "').read('Pkg.INI').hex())\"");
  std::string hex;
  // The cast matters where char is signed: 0xE4 would be -28, and shifted right by 4 a negative
  // index. As uint8_t it gives 14 and then 4, "e4".
  for (unsigned i = 0; i < size; ++i) hex += "0123456789abcdef"[uint8_t(text[i]) >> 4], hex += "0123456789abcdef"[text[i] & 15];
  EXPECT_EQ(hex, expected);
  // The two zero bytes lie behind the reported size, so the text ends properly whether it is read
  // as 8-bit or 16-bit characters.
  EXPECT_EQ(text[size], 0);
  EXPECT_EQ(text[size + 1], 0);
  vx_free(text);
  // size still holds the length of the entry read before, so this shows that a failed lookup
  // resets it.
  EXPECT_EQ(zip.ExtractFile("missing.ini", size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(zip.Close(), 1);
  // A second Close finds nothing open and says so with 0; extraction after it fails in the same
  // way as a missing entry.
  EXPECT_EQ(zip.Close(), 0);
  EXPECT_EQ(zip.ExtractFile("pkg.ini", size), nullptr);
  EXPECT_FALSE(zip.Open(Wide(archives / "none.pkg").c_str()));
}

TEST_F(ZipFileTest, AnEntryThatEndsShortRunsLongOrFailsItsChecksumIsNotHandedOut) {
  ZipFile zip(Wide(archives / "sizes.pkg").c_str());
  ASSERT_TRUE(zip.Open());
  unsigned size = 0;
  for (const char* bad : {"short.bin", "long.bin", "crc.bin"}) {
    EXPECT_EQ(zip.ExtractFile(bad, size), nullptr) << bad;
    EXPECT_EQ(size, 0u) << bad;
  }
  // Read last on purpose: three refused entries must not disturb the archive for the one that
  // follows.
  char* good = static_cast<char*>(zip.ExtractFile("good.bin", size));
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(std::string(good, size), kGood);
  vx_free(good);
}

TEST_F(ZipFileTest, NamesThatWouldLeaveTheFolderAreSkippedAndNothingIsWrittenOutsideIt) {
  std::string log;
  // The result is 1 although nine names are refused: skipping an entry does not count as a failure
  // of the whole archive.
  log = vxtest::TraceOf([&] { EXPECT_EQ(Unpack("slip.pkg"), 1); });
  // Comparing the whole set catches a missing file as well as a stray one anywhere in the sandbox
  // outside archives.
  EXPECT_EQ(Written(), (std::set<std::string>{"a/b/target/good.wav", "a/b/target/dir/inner.wav"}));
  EXPECT_EQ(vxtest::ReadBytes((target / "good.wav").string()), kWave);
  EXPECT_EQ(vxtest::ReadBytes((target / "dir" / "inner.wav").string()), kWave);
  // Each refused name has its line: the seven that climb or root
  // themselves, then the long one and the one that hides a zero byte.
  EXPECT_EQ(vxtest::TagCount(log, "would leave its folder"), 7u) << log;
  EXPECT_EQ(vxtest::TagCount(log, "is skipped"), 2u) << log;
}

TEST_F(ZipFileTest, AFolderEntryMakesTheFolderAndNoFile) {
  EXPECT_EQ(Unpack("slip.pkg"), 1);
  EXPECT_TRUE(fs::is_directory(target / "dir"));
}

TEST_F(ZipFileTest, AnEntryWhoseDataDoNotMatchItsHeaderIsRemovedAgain) {
  EXPECT_EQ(Unpack("sizes.pkg"), 1);
  // The entries with wrong data leave no partial file behind, and the result above is still 1.
  EXPECT_EQ(Written(), (std::set<std::string>{"a/b/target/good.bin"}));
  EXPECT_EQ(vxtest::ReadBytes((target / "good.bin").string()), kGood);
}

TEST_F(ZipFileTest, AFileThatCannotBeCreatedIsReportedAndTheOthersUnpacked) {
  // A folder that already bears the entry's name makes creating the file fail.
  fs::create_directories(target / "good.wav");
  const std::string log = vxtest::TraceOf([&] { EXPECT_EQ(Unpack("slip.pkg"), 1); });
  EXPECT_NE(log.find("Cannot create file " + (target / "good.wav").string()), std::string::npos) << log;
  EXPECT_EQ(vxtest::ReadBytes((target / "dir" / "inner.wav").string()), kWave);
}

TEST_F(ZipFileTest, UnpackingWithoutMemoryFailsHonestlyAndLeaksNothing) {
  int result = -1;
  // Takes away what an earlier run unpacked, so that a run can't profit from files already there.
  vxtest::AllocSweep([&] { fs::remove_all(target / "dir"), fs::remove(target / "good.wav"); },
                     [&] { result = Unpack("slip.pkg"); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       // A run without an injected failure has to succeed; with one, each of the
                       // three results is accepted, since the failure may hit opening, extraction
                       // or something that can be done without.
                       if (!run.injected) EXPECT_EQ(result, 1);
                       EXPECT_TRUE(result == 1 || result == 0 || result == -1) << run.n;
                     });
  EXPECT_EQ(Written(), (std::set<std::string>{"a/b/target/good.wav", "a/b/target/dir/inner.wav"}));
}

TEST_F(ZipFileTest, ReadingAnEntryWithoutMemoryFailsHonestlyAndLeaksNothing) {
  vxtest::AllocSweep([&] {
    ZipFile zip;
    if (!zip.Open(Wide(archives / "sizes.pkg").c_str())) return;
    unsigned size = 0;
    void* data = zip.ExtractFile("good.bin", size);
    // Pointer and size must agree: either a buffer with all 1000 bytes, or null with size 0.
    EXPECT_TRUE(data ? size == kGood.size() : size == 0);
    vx_free(data);
  });
}

TEST(ZipFileCopy, ACopyHasNoArchiveAndAnAssignedOneSharesNone) {
  vxtest::TempDir dir;
  const std::string path = dir.str() + "/one.zip";
  vxtest::RunCommand(std::string(VX_PYTHON) + " -c \"import zipfile; zipfile.ZipFile('" + path +
                     "', 'w').writestr('a', 'b')\"");
  const std::u16string wide(path.begin(), path.end());
  ZipFile open(wide.c_str());
  ASSERT_TRUE(open.Open());
  ZipFile copy(open);
  EXPECT_FALSE(copy.IsOpen());
  EXPECT_TRUE(copy.GetPath().empty());
  ZipFile assigned;
  assigned = open;
  EXPECT_FALSE(assigned.IsOpen());
  // Assignment takes over the path but not the open archive, whereas the copy above has neither.
  EXPECT_EQ(std::u16string(assigned.GetPath().c_str()), wide);
  // The result 1 shows that the original still held its archive after being copied and assigned
  // from.
  EXPECT_EQ(open.Close(), 1);
}

}  // namespace
