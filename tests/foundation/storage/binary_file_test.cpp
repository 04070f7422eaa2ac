/*
 * Exercises cBinaryFile against real files in a temporary folder: path editing, sections with
 * padding, checksums and scrambling, open modes, and the safe create that writes beside the
 * target. Sections travel as cMemStruct records out to disk and back, with a VX_FILE_SECTION
 * filled by the write and handed to the read. A safe create writes to a temporary, which takes the
 * target's name at close or is deleted by abort. The last tests make allocations fail one after
 * another and check the result code, the bytes on disk and the open descriptors together.
 */
#include "foundation/storage/binary_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/checksums/section_crc.h"
#include "foundation/checksums/simple_scrambler.h"
#include "foundation/text/wide_string.h"
#include "foundation/memory/alloc_fault.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/open_files.h"
#include "support/std_alloc_fault.h"
#include "support/temp_dir.h"

namespace {

using vxtest::ReadBytes;
using vxtest::WriteBytes;

// A null path becomes visible text, so a getter that returns nothing shows up as a failed
// comparison and no string is built from a null pointer.
std::string Narrow(const vxchar* text) { return text ? narrow(vx_wstring(text)) : std::string("<null>"); }

// The byte length is passed as the record count, so this fits only arrays of 1-byte records; with
// 2-byte records add would take in twice the text. A zero byte also ends the data, which is why
// binary records are added directly.
void Fill(cMemStruct* m, const char* bytes) { m->add(static_cast<unsigned>(std::strlen(bytes)), nullptr, bytes); }

// The underscore goes in right after the dot of the extension, so the temporary shares the
// target's folder.
TEST(BinaryFilePath, TemporaryPathSitsBesideTheTarget) {
  cBinaryFile wide(u"/a/b/c.dat", 0);
  vxchar out[64];
  ASSERT_EQ(wide.MakeTmpPathU(out, 64), 1);
  EXPECT_EQ(Narrow(out), "/a/b/c._dat");

  cBinaryFile narrowFile("/a/b/c.dat", 0);
  char out8[64];
  ASSERT_EQ(narrowFile.MakeTmpPathS(out8, 64), 1);
  EXPECT_STREQ(out8, "/a/b/c._dat");
  // The result needs 11 characters and a terminator, so a buffer of 8 is refused with 0.
  EXPECT_EQ(narrowFile.MakeTmpPathS(out8, 8), 0);

  // Without an extension there is no dot to put the underscore behind. No temporary name can be
  // formed, and the safe create on the stored path fails as well.
  cBinaryFile bare(u"/a/b/c", 0);
  EXPECT_EQ(bare.MakeTmpPathU(out, 64), 0);
  EXPECT_EQ(bare.createW(nullptr, true), 0);
}

// Only a dot after the last separator starts an extension: in "/a/b.c/d" the dot belongs to the
// folder, so ".bak" is appended, while "d.e.f" loses just ".f".
TEST(BinaryFilePath, ChangeExtensionAndName) {
  struct Case {
    const char* path;
    bool ext;  // changeFileExt, else changeFileName
    const char* arg;
    const char* expected;
  } cases[] = {
      {"/a/b.c/d.e.f", true, ".bak", "/a/b.c/d.e.bak"},
      {"/a/b.c/d", true, ".bak", "/a/b.c/d.bak"},
      {"dir/old.z", false, "x.y", "dir/x.y"},
      {"old.z", false, "x.y", "x.y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    cBinaryFile wide(widen(c.path).c_str(), 0);
    vx_wstring arg = widen(c.arg);
    // Each case runs through the wide and the narrow methods, which must agree.
    EXPECT_EQ(Narrow(c.ext ? wide.changeFileExt(arg.c_str()) : wide.changeFileName(arg.c_str())), c.expected);
    cBinaryFile eight(c.path, 0);
    EXPECT_STREQ(c.ext ? eight.changeFileExtS(c.arg) : eight.changeFileNameS(c.arg), c.expected);
  }
}

TEST(BinaryFilePath, QueriesOfTheStoredPath) {
  cBinaryFile f(u"/a/b.c/d.e.f", 0);
  EXPECT_EQ(Narrow(f.getFolder()), "/a/b.c/");
  EXPECT_EQ(Narrow(f.getFileName()), "d.e");
  EXPECT_EQ(Narrow(f.getFileNameExt()), "d.e.f");
  EXPECT_EQ(Narrow(f.getFileExt()), ".f");
  // An object given a wide path answers the narrow getters with null; nothing is converted on
  // demand.
  EXPECT_EQ(f.getPathS(), nullptr);
  EXPECT_EQ(f.getFolderS(), nullptr);

  // A colon ends the folder part just as a slash does. A missing extension is reported as null,
  // not as an empty string.
  cBinaryFile noExt("C:name", 0);
  EXPECT_STREQ(noExt.getFolderS(), "C:");
  EXPECT_STREQ(noExt.getFileNameS(), "name");
  EXPECT_EQ(noExt.getFileExtS(), nullptr);
}

// The second argument 1 asks for a closing separator. A path that already ends in one is left
// alone, so none is doubled.
TEST(BinaryFilePath, AddSlashOnlyWhenMissing) {
  cBinaryFile f(u"/a/b", 1);
  EXPECT_EQ(Narrow(f.getPath()), "/a/b/");
  f.setFileName(u"/a/b/", 1);
  EXPECT_EQ(Narrow(f.getPath()), "/a/b/");
  EXPECT_EQ(Narrow(f.getFolder()), "/a/b/");
  // With 0 the separator added from here on is a backslash; slashes already in the path stay as
  // they are.
  f.SetRightSeparator(0);
  f.setFileName(u"/a/b", 1);
  EXPECT_EQ(Narrow(f.getPath()), "/a/b\\");
  f.setFileName(u"/maps/old.z", 0);
  // The appended name takes the place of the file name: "old.z" is dropped, "/maps/" kept, then
  // "sub" and the current separator follow.
  EXPECT_EQ(Narrow(f.appendToPath(u"sub")), "/maps/sub\\");
}

// The members depend on their order: path is built from dir, and wpath from path. Both spellings
// name the same file.
struct BinaryFileData : ::testing::Test {
  vxtest::TempDir dir;
  std::string path = dir.str() + "/c.dat";
  vx_wstring wpath = widen(path);
};

// The section starts at 4 and holds 5 bytes, so it ends at 9 and three zeros bring the file to 12.
// The count stays 5, so the reader does not take the padding for records.
TEST_F(BinaryFileData, EvenSectionIsPaddedToFourButCountsItsRecords) {
  cMemStruct m(1, 16);
  Fill(&m, "abcde");
  VX_FILE_SECTION head = {0, 0};
  VX_FILE_SECTION s = {0, 0};
  {
    cBinaryFile f;
    ASSERT_EQ(f.create(wpath.c_str()), 1);
    ASSERT_EQ(f.write("HEAD", 4), 1);
    ASSERT_EQ(f.writeEvenMemAsSect(&m, &s, nullptr), 1);
  }
  EXPECT_EQ(s.offset, 4u);
  EXPECT_EQ(s.count, 5u);
  // The length is given because a plain literal would be cut at the first zero of the padding.
  EXPECT_EQ(ReadBytes(path), std::string("HEADabcde\0\0\0", 12));

  cBinaryFile f;
  ASSERT_EQ(f.open(wpath.c_str()), 1);
  cMemStruct back(1, 16);
  ASSERT_EQ(f.readSectToMem(&back, &s, nullptr), 1);
  ASSERT_EQ(back.getCount(), 5u);
  EXPECT_EQ(std::memcmp(back.getAll(nullptr), "abcde", 5), 0);
  // Reading an empty section succeeds and clears the five records left from the read before.
  EXPECT_EQ(f.readSectToMem(&back, &head, nullptr), 1);
  EXPECT_EQ(back.getCount(), 0u);
}

// Each section's CRC starts afresh from 0 and is added to the total, so the total differs from one
// CRC run over all 19 bytes. A reader has to sum section by section to get the same number.
TEST_F(BinaryFileData, FileChecksumIsTheSumOfSectionChecksums) {
  cMemStruct a(1, 16), b(2, 16);
  Fill(&a, "first section");
  b.add(3, nullptr, "\x01\x00\x02\x00\x03\x00");
  unsigned total = 0;
  VX_FILE_SECTION sa, sb;
  VX_FILE_SECTION_EX sbx;
  cBinaryFile f;
  ASSERT_EQ(f.create(wpath.c_str()), 1);
  ASSERT_EQ(f.writeMemAsSect(&a, &sa, &total), 1);
  ASSERT_EQ(f.writeMemAsSectEx(&b, &sbx, &total), 1);
  vxulong crcA = cCrc32(0).add("first section", 13);
  vxulong crcB = cCrc32(0).add("\x01\x00\x02\x00\x03\x00", 6);
  EXPECT_EQ(total, static_cast<unsigned>(crcA + crcB));
  EXPECT_NE(total, cCrc32(0).add("first section\x01\x00\x02\x00\x03\x00", 19));
  EXPECT_EQ(sbx.offset, 13u);
  EXPECT_EQ(sbx.count, 3u);
  EXPECT_EQ(sbx.recSize, 2u);

  // The array begins with 1-byte records and takes over the size 2 stored in the extended section.
  cMemStruct back(1, 16);
  ASSERT_EQ(f.readSectToMemEx(&back, &sbx, nullptr), 1);
  EXPECT_EQ(back.getElemSize(), 2u);
  EXPECT_EQ(back.getCount(), 3u);
  // A plain section carries no record size, so the caller has to pass the 2 itself. The last
  // record, bytes 03 00, reads as 3 with the low byte first.
  sb = {sbx.offset, sbx.count};
  unsigned short units[3] = {0, 0, 0};
  ASSERT_EQ(f.readSectToBuffer(reinterpret_cast<unsigned char*>(units), 2, &sb, nullptr), 1);
  EXPECT_EQ(units[2], 3);
}

TEST_F(BinaryFileData, ScrambledEvenSectionReadsBackPlain) {
  cMemStruct m(1, 16);
  Fill(&m, "secret!");
  cSimpleCrypt c;
  VX_FILE_SECTION s;
  cBinaryFile f;
  ASSERT_EQ(f.create(wpath.c_str()), 1);
  ASSERT_EQ(f.writeEvenMemAsSect(&m, &s, &c), 1);
  // The write scrambles the caller's own records in place, so m no longer holds the plain text
  // afterwards.
  EXPECT_NE(std::memcmp(m.getAll(nullptr), "secret!", 7), 0);
  cMemStruct back(1, 16);
  ASSERT_EQ(f.readSectToMem(&back, &s, &c), 1);
  EXPECT_EQ(std::memcmp(back.getAll(nullptr), "secret!", 7), 0);
  // Seven bytes and one of padding.
  EXPECT_EQ(f.getLength(), 8);
}

TEST_F(BinaryFileData, SectionsOutsideTheFileAreRefused) {
  WriteBytes(path, "0123456789");
  cBinaryFile f;
  ASSERT_EQ(f.open(wpath.c_str()), 1);
  cMemStruct m(4, 16);
  unsigned char buf[16];
  // With 4-byte records in a 10-byte file, the first section would end at 12. The other two catch
  // 32-bit overflow: 0x40000000 * 4 and 0xFFFFFFF0 + 16 both wrap to 0 and would look as if they
  // fit.
  VX_FILE_SECTION cases[] = {{8, 1}, {0, 0x40000000}, {0xFFFFFFF0u, 4}};
  for (VX_FILE_SECTION& s : cases) {
    SCOPED_TRACE(s.count);
    EXPECT_EQ(f.readSectToMem(&m, &s, nullptr), 0);
    EXPECT_EQ(m.getCount(), 0u);
    EXPECT_EQ(f.readSectToBuffer(buf, 4, &s, nullptr), 0);
  }
  // Record sizes beyond what a record array holds are refused, not cut short.
  VX_FILE_SECTION_EX tooWide[] = {{0, 0x10000, 0x10000}, {0, 1, 0x10001}, {0, 1, 0}};
  // Cut to 16 bits, 0x10001 would pass as 1 and 0x10000 as 0. In the first entry count times size
  // is also 2^32, which wraps to 0. A record size of zero is refused too.
  for (VX_FILE_SECTION_EX& ex : tooWide) {
    SCOPED_TRACE(ex.recSize);
    EXPECT_EQ(f.readSectToMemEx(&m, &ex, nullptr), 0);
  }
}

// No bytes are read for a count of 0, yet the array must change from size 1 to 12, or records
// added later would have the wrong width.
TEST_F(BinaryFileData, EmptyExtendedSectionStillSetsTheRecordSize) {
  WriteBytes(path, "0123");
  cBinaryFile f;
  ASSERT_EQ(f.open(wpath.c_str()), 1);
  cMemStruct m(1, 16);
  VX_FILE_SECTION_EX ex = {0, 0, 12};
  EXPECT_EQ(f.readSectToMemEx(&m, &ex, nullptr), 1);
  EXPECT_EQ(m.getCount(), 0u);
  EXPECT_EQ(m.getElemSize(), 12u);
}

TEST_F(BinaryFileData, ReadAllTerminatesWithTwoZeros) {
  WriteBytes(path, "xyz");
  // The file is only named here; readAll opens it and closes it again by itself.
  cBinaryFile f(wpath.c_str(), 0);
  cMemStruct m(1, 16);
  ASSERT_EQ(f.readAll(&m, 1), 1);
  // Three bytes of content and the two zeros, which are counted as records too.
  ASSERT_EQ(m.getCount(), 5u);
  EXPECT_EQ(std::memcmp(m.getAll(nullptr), "xyz\0\0", 5), 0);
  EXPECT_FALSE(f.isOpen());
  cBinaryFile missing(u"/nonexistent/none.dat", 0);
  EXPECT_EQ(missing.readAll(&m, 1), 0);
}

TEST_F(BinaryFileData, OpenModes) {
  cBinaryFile f;
  EXPECT_EQ(f.open(wpath.c_str()), 0);
  // The failed open has still stored the path, so the calls without an argument work on it.
  // Appending creates the missing file.
  EXPECT_EQ(f.openAppend(), 1);
  EXPECT_EQ(f.write("ab", 2), 1);
  // Reopening for change keeps the content and must see the "ab" just written. One byte back from
  // the end is position 1, so "Z" replaces the "b".
  EXPECT_EQ(f.openChange(), 1);
  EXPECT_EQ(f.positFromEnd(-1), 1);
  EXPECT_EQ(f.write("Z", 1), 1);
  EXPECT_EQ(f.getPosition(), 2);
  EXPECT_EQ(f.formatWrite("%d", 42), 1);
  f.close();
  EXPECT_EQ(ReadBytes(path), "aZ42");
  cBinaryFile eight(path.c_str(), 0);
  ASSERT_EQ(eight.openS(), 1);
  char buf[8] = {0};
  EXPECT_EQ(eight.readTestLength(buf, 4), 1);
  // All four bytes are consumed, so asking for one more fails.
  EXPECT_EQ(eight.readTestLength(buf, 1), 0);
  EXPECT_STREQ(buf, "aZ42");
}

TEST_F(BinaryFileData, SafeCreateReplacesTheTargetOnlyAtClose) {
  std::string temp = dir.str() + "/c._dat";
  for (bool narrowPath : {false, true}) {
    SCOPED_TRACE(narrowPath);
    WriteBytes(path, "old");
    cBinaryFile f;
    ASSERT_EQ(narrowPath ? f.createS(path.c_str(), true) : f.create(wpath.c_str(), true), 1);
    ASSERT_EQ(f.write("new", 3), 1);
    // Until close the new bytes exist only in the temporary, and a reader of the target sees the
    // old content.
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_TRUE(std::filesystem::exists(temp));
    f.abort();
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_FALSE(std::filesystem::exists(temp));

    // After an abort the same object can start over, and a null path means the one stored before,
    // be it wide or narrow.
    ASSERT_EQ(f.create(nullptr, true), 1);
    ASSERT_EQ(f.write(narrowPath ? "eight" : "wide", narrowPath ? 5 : 4), 1);
    EXPECT_EQ(f.close(), 1);
    EXPECT_EQ(ReadBytes(path), narrowPath ? "eight" : "wide");
    EXPECT_FALSE(std::filesystem::exists(temp));
  }
}

// A lone temporary is an unfinished save: the reader deletes it and finds
// no file, rather than trusting what may be a truncated one.
TEST_F(BinaryFileData, ReaderDeletesAFileLeftOnlyAsItsTemporary) {
  WriteBytes(dir.str() + "/c._dat", "trunc");
  cBinaryFile f;
  EXPECT_EQ(f.open(wpath.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/c._dat"));
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A file-size limit makes the disk "full" after a few bytes: the buffered
// data are lost in the flush of a seek, which the writer never hears of.
TEST_F(BinaryFileData, DataLostInAFailedFlushFailsTheSafeWrite) {
  WriteBytes(path, "old");
  cBinaryFile f;
  ASSERT_EQ(f.create(wpath.c_str(), true), 1);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Once ignored, a write past the limit returns an error
  // instead.
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = saved;
  // Only the soft limit goes down, so the process may raise it again afterwards.
  tiny.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  std::string data(100, 'x');
  EXPECT_EQ(f.write(data.data(), 100), 1);  // still in the buffer
  // The seek forces the 100 bytes out against a limit of 16. The error appears here, so close has
  // to remember it even if its own flush finds nothing left to write.
  f.positFromBeg(0);
  int closed = f.close();
  // The limit and the signal handling apply to the whole process, so both are put back before the
  // checks run.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/c._dat"));
}

}  // namespace

namespace {

using vxtest::OpenDescriptors;

const char kOldImage[] = "old sections";

// Writes two sections through the safe create; 1 only when all went in.
int SaveTwoSections(const vx_wstring& path, VX_FILE_SECTION* s) {
  cMemStruct a(1, 16), b(4, 16);
  const uint32_t words[3] = {1, 2, 3};
  // The records are gathered before the file is created, so a failure here leaves the disk
  // untouched.
  if (!a.add(13, nullptr, "first section") || !b.add(3, nullptr, words)) return 0;
  cBinaryFile f;
  if (!f.create(path.c_str(), true)) return 0;
  if (!f.writeMemAsSect(&a, &s[0], nullptr) || !f.writeMemAsSect(&b, &s[1], nullptr)) {
    // Dropping the temporary keeps a file with only one of the two sections from taking the
    // target's name.
    f.abort();
    return 0;
  }
  // The target is replaced in close, so its result decides whether the save counts.
  return f.close();
}

}  // namespace

// Each allocation of a save fails in turn: the save either succeeds whole or
// fails with the old file in place and no temporary, and nothing escapes.
TEST_F(BinaryFileData, SaveUnderAllocationFailureIsHonest) {
  const std::string temp = dir.str() + "/c._dat";
  VX_FILE_SECTION s[2] = {};
  int result = 0;
  // The three functions restore the old image, run the save and check the outcome, so no run sees
  // what an earlier one left.
  const vxtest::SweepResult sweep = vxtest::AllocSweep([&] { WriteBytes(path, kOldImage); },
                                                       [&] { result = SaveTwoSections(wpath, s); },
                                                       [&](const vxtest::SweepRun& run) {
                                                         EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                                                         if (result)
                                                           EXPECT_EQ(ReadBytes(path).substr(0, 13), "first section");
                                                         else
                                                           EXPECT_EQ(ReadBytes(path), kOldImage) << run.n;
                                                         EXPECT_FALSE(std::filesystem::exists(temp)) << run.n;
                                                       });
  // Without failing runs the checks above would have proved nothing about failures.
  EXPECT_GT(sweep.failing_runs, 0u);
  EXPECT_EQ(result, 1);
}

TEST_F(BinaryFileData, LoadUnderAllocationFailureIsHonest) {
  VX_FILE_SECTION s[2] = {};
  ASSERT_EQ(SaveTwoSections(wpath, s), 1);
  const size_t descriptors = OpenDescriptors();
  int result = 0;
  cMemStruct b(4, 16);
  vxtest::AllocSweep([] {},
                     [&] {
                       // The file object lives inside the tested step, so its destructor has run
                       // by the time the descriptors are counted. The array b lives outside, so
                       // the check can still read it.
                       cBinaryFile f;
                       result = f.open(wpath.c_str()) && f.readSectToMem(&b, &s[1], nullptr);
                     },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       if (result) {
                         ASSERT_EQ(b.getCount(), 3u);
                         EXPECT_EQ(*reinterpret_cast<uint32_t*>(b.getByIndex(2, nullptr)), 3u);
                       }
                       EXPECT_EQ(OpenDescriptors(), descriptors) << run.n;
                     });
  EXPECT_EQ(result, 1);
}

// The commit at close must not throw nor close twice, whatever allocation
// fails in it (the engine's or the C++ library's).
TEST_F(BinaryFileData, CloseOfASafeWriteNeverThrowsAndClosesOnce) {
  const size_t descriptors = OpenDescriptors();
  std::unique_ptr<cBinaryFile> f;
  int closed = 0;
  // Creating and writing happen in the preparation, so only the allocations made by close are put
  // to the test.
  auto prepare = [&] {
    WriteBytes(path, kOldImage);
    f.reset(new cBinaryFile());
    ASSERT_EQ(f->create(wpath.c_str(), true), 1);
    ASSERT_EQ(f->write("new", 3), 1);
  };
  auto check = [&](const vxtest::SweepRun& run) {
    f.reset();  // the destructor closes again: it must find nothing left to do
    EXPECT_FALSE(run.threw_bad_alloc) << run.n;
    // The result of close must match the disk: 1 with the new bytes, 0 with the old image.
    EXPECT_EQ(ReadBytes(path), closed ? "new" : kOldImage) << run.n;
    EXPECT_FALSE(std::filesystem::exists(dir.str() + "/c._dat")) << run.n;
    EXPECT_EQ(OpenDescriptors(), descriptors) << run.n;
  };
  vxtest::AllocSweep(prepare, [&] { closed = f->close(); }, check);
  vxtest::StdAllocSweep(prepare, [&] { closed = f->close(); }, check);
  EXPECT_EQ(closed, 1);
}
