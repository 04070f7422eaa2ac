// The stream kinds over memory and files, and the section reads and writes
// they share.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "datafiles/file_streams.h"
#include "datafiles/memory_stream.h"
#include "fixtures.h"
#include "foundation/checksums/simple_scrambler.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

using vxtest::Wide;

// The byte at offset i is the last decimal digit of i, so a read from a wrong place shows in its
// contents.
std::string Digits(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

// Returns its argument so that an array can be filled inside a stream's constructor call. The
// stream refers to the array, which therefore has to outlive it.
cMemStruct* Bytes(cMemStruct* m, const std::string& s) {
  m->add(static_cast<unsigned>(s.size()), nullptr, s.data());
  return m;
}

TEST(VxStreamMemory, ReadsCopyUpToTheEndAndGetDataPointsIntoTheArray) {
  cMemStruct m(1, 16);
  VxStreamMemory s(Bytes(&m, "abcdef"));
  char buf[8] = {0};
  EXPECT_EQ(s.Read(buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  int got = 0;
  // Four of the six bytes are already read, so a request for 10 gives 2. It also moves the
  // position on, which is why the next read finds nothing.
  unsigned char* p = s.GetData(10, &got);
  EXPECT_EQ(got, 2);
  EXPECT_EQ(p, m.getAll(nullptr) + 4);
  EXPECT_EQ(s.Read(buf, 4), 0u);
  EXPECT_EQ(s.GetData(1, &got), nullptr);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(s.SetPosition(6), 1);
  // Position 6, the end, is allowed but 7 is not, and the refused call leaves the position at 6.
  EXPECT_EQ(s.SetPosition(7), 0);
  EXPECT_EQ(s.GetPosition(), 6u);
}

TEST(VxStreamMemory, RefusesWideRecordsAndKeepsItsBinding) {
  cMemStruct bytes(1, 16), wide(2, 16);
  VxStreamMemory s(Bytes(&bytes, "xy"));
  // The second array has records of 2 bytes, and a memory stream accepts single bytes only. The
  // length of 2 below shows that the first array is still bound.
  EXPECT_EQ(s.SetMemory(&wide), 0);
  EXPECT_EQ(s.GetDataLength(), 2u);
  VxStreamMemory unbound;
  EXPECT_EQ(unbound.GetDataLength(), 0u);
  EXPECT_EQ(unbound.Rewind(), 0);
  EXPECT_EQ(unbound.Open(), 0);
  EXPECT_EQ(unbound.SetPosition(0), 0);
}

TEST(VxStreamMemory, WritesGrowTheArrayAndSetDataLengthEmptiesIt) {
  cMemStruct m(1, 16);
  VxStreamMemory s(Bytes(&m, "old"));
  // Here the length is room to reserve and not a size to set: the count drops to 0 while the
  // capacity is at least 100.
  EXPECT_EQ(s.SetDataLength(100), 1);
  EXPECT_EQ(m.getCount(), 0u);
  EXPECT_GE(m.getCapacity(), 100u);
  EXPECT_EQ(s.Write("hello", 5), 1);
  EXPECT_EQ(s.SetPosition(3), 1);
  // A write before the end overwrites and extends to position + n.
  EXPECT_EQ(s.Write("LOWORLD", 7), 1);
  // Writing 7 bytes at position 3 replaces "lo" and ends at 10.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m.getAll(nullptr)), m.getCount()), "helLOWORLD");
  void* p = nullptr;
  EXPECT_EQ(s.AllocateToWrite(2, &p), 1);
  // The array may move when it grows, so its base is asked for again after the call. The room
  // begins at the old end, 10, and counts as written at once.
  EXPECT_EQ(p, m.getAll(nullptr) + 10);
  EXPECT_EQ(m.getCount(), 12u);
  EXPECT_EQ(s.Flush(), 1);
}

class VxStreamVxFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = Wide(dir.str() + "/f.bin");
    vxtest::WriteBytes(dir.str() + "/f.bin", Digits(100));
    ASSERT_TRUE(file.openW(path.c_str()));
  }
  // Declared before file, so that the file object is destroyed before the folder it lies in.
  vxtest::TempDir dir;
  std::u16string path;
  cBinaryFile file;
};

TEST_F(VxStreamVxFileTest, ReadsStayInsideTheWindow) {
  VxStreamVxFile s(&file, 10, 20);
  EXPECT_EQ(s.GetDataLength(), 20u);
  EXPECT_EQ(s.GetPosition(), 0u);
  char buf[64];
  // The file has 80 bytes left after the window's end, so it is the window that limits the read to
  // 20.
  EXPECT_EQ(s.Read(buf, 64), 20u);
  EXPECT_EQ(std::string(buf, 20), Digits(30).substr(10));
  EXPECT_EQ(s.Read(buf, 64), 0u);
  EXPECT_EQ(s.Rewind(), 1);
  EXPECT_EQ(s.GetPosition(), 0u);
}

TEST_F(VxStreamVxFileTest, WholeFileLengthIsNotTheLengthAfterTheBase) {
  // The length 0xFFFFFFFF stands for the whole file. GetDataLength then gives 100 and not the 60
  // bytes that follow the base, while positions still count from the base.
  VxStreamVxFile s(&file, 40, 0xFFFFFFFF);
  EXPECT_EQ(s.GetDataLength(), 100u);
  EXPECT_EQ(s.GetPosition(), 0u);
}

TEST_F(VxStreamVxFileTest, PositionsOnlyBelowTheFilesLength) {
  // A position must lie within the window and also below the file's length. For the second window
  // 80 + 19 = 99 passes, but 80 + 20 = 100 is the file's length and fails.
  VxStreamVxFile inner(&file, 10, 20), atEnd(&file, 80, 20);
  EXPECT_EQ(inner.SetPosition(20), 1);
  EXPECT_EQ(inner.SetPosition(21), 0);
  // The window ends at the end of the file: its own end cannot be set.
  EXPECT_EQ(atEnd.SetPosition(19), 1);
  EXPECT_EQ(atEnd.SetPosition(20), 0);
}

TEST_F(VxStreamVxFileTest, GetDataZeroesTheTwoBytesAfterTheRequest) {
  VxStreamVxFile s(&file, 90, 10);
  int got = 0;
  unsigned char* p = s.GetData(6, &got);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(got, 6);
  EXPECT_EQ(p[6], 0);
  EXPECT_EQ(p[7], 0);
  p = s.GetData(8, &got);
  ASSERT_NE(p, nullptr);
  // Only 4 bytes are left of the 8 asked for. The two zeros follow the requested size, at 8 and 9,
  // and not the bytes actually read, so got is needed to find the end of the data.
  EXPECT_EQ(got, 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p), 4), "6789");
  EXPECT_EQ(p[8], 0);
  EXPECT_EQ(p[9], 0);
  EXPECT_EQ(s.GetData(8, &got), nullptr);
}

TEST_F(VxStreamVxFileTest, WithoutAFileEverythingFails) {
  VxStreamVxFile s;
  char buf[4];
  int got = 1;
  EXPECT_EQ(s.GetDataLength(), 0u);
  EXPECT_EQ(s.Rewind(), 0);
  EXPECT_EQ(s.SetPosition(0), 0);
  EXPECT_EQ(s.GetPosition(), 0xFFFFFFFFu);
  // Read reports failure as 0xFFFFFFFF, since 0 means the end of the data. A caller that adds up
  // the answers has to test for it first.
  EXPECT_EQ(s.Read(buf, 4), 0xFFFFFFFFu);
  EXPECT_EQ(s.GetData(4, &got), nullptr);
  EXPECT_EQ(s.Write("a", 1), 0);
  EXPECT_EQ(s.Flush(), 0);
  cBinaryFile closed;
  // A file object that has not been opened is refused.
  EXPECT_EQ(s.SetFile(&closed, 0, 10), 0);
}

TEST_F(VxStreamVxFileTest, AllocatedRoomReachesTheFileAtFlush) {
  cBinaryFile out;
  std::u16string outPath = Wide(dir.str() + "/out.bin");
  ASSERT_TRUE(out.createW(outPath.c_str()));
  VxStreamVxFile s(&out, 0, 0xFFFFFFFF);
  void* p = nullptr;
  // The pointer leads to a buffer and not into the file: the caller fills it after the call, and
  // Flush then writes it out.
  ASSERT_EQ(s.AllocateToWrite(3, &p), 1);
  std::memcpy(p, "xyz", 3);
  EXPECT_EQ(s.Flush(), 1);
  // The position has moved past the allocated room, so this byte lands at offset 3.
  EXPECT_EQ(s.Write("!", 1), 1);
  out.close();
  EXPECT_EQ(vxtest::ReadBytes(dir.str() + "/out.bin"), "xyz!");
}

TEST(VxStreamBinFile, CreatesWritesAndReadsItsOwnFile) {
  vxtest::TempDir dir;
  std::u16string path = Wide(dir.str() + "/a.bin");
  VxStreamBinFile s;
  EXPECT_NE(s.SetSourceName(path.c_str(), false), nullptr);
  EXPECT_EQ(std::u16string(s.GetSourceName()), path);
  ASSERT_EQ(s.Create(false), 1);
  EXPECT_EQ(s.Write("0123456789", 10), 1);
  EXPECT_EQ(s.Close(), 1);
  uint32_t size = 0;
  // Works on the closed stream. The two zero bytes that the second argument asks for come after
  // the data and are not counted in size.
  unsigned char* all = s.ReadAll(&size, true);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(all[10], 0);
  EXPECT_EQ(all[11], 0);
  ASSERT_EQ(s.Open(), 1);
  EXPECT_EQ(s.GetDataLength(), 10u);
  EXPECT_EQ(s.SetPosition(7), 1);
  char buf[8];
  EXPECT_EQ(s.Read(buf, 8), 3u);
  // Replaces the last part of the path and keeps the folder.
  EXPECT_EQ(std::u16string(s.ChangeSourceName(u"b.bin")), Wide(dir.str() + "/b.bin"));
}

TEST(VxStreamBinFile, ASafeCreateReplacesTheFileOnlyAtClose) {
  vxtest::TempDir dir;
  std::string target = dir.str() + "/s.bin";
  vxtest::WriteBytes(target, "old");
  VxStreamBinFile s;
  s.SetSourceName(Wide(target).c_str(), false);
  ASSERT_EQ(s.Create(true), 1);
  EXPECT_EQ(s.Write("new!", 4), 1);
  // The stream is still open here, and the new bytes must not be visible under the target's name
  // before Close.
  EXPECT_EQ(vxtest::ReadBytes(target), "old");
  EXPECT_EQ(s.Close(), 1);
  EXPECT_EQ(vxtest::ReadBytes(target), "new!");
}

TEST(VxStreamBinFile, ASafeWriteKilledBeforeCloseLeavesTheOldFile) {
  vxtest::TempDir dir;
  std::string target = dir.str() + "/k.bin";
  vxtest::WriteBytes(target, "old");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    VxStreamBinFile s;
    s.SetSourceName(Wide(target).c_str(), false);
    // SIGKILL cannot be caught and runs no destructors, so nothing gets a chance to close the
    // stream.
    if (s.Create(true) && s.Write("new content", 11)) raise(SIGKILL);
    // Reached only when creating or writing failed. The parent then sees a normal exit and the
    // test fails. _exit skips the cleanup handlers inherited from the parent.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  VxStreamBinFile s;
  s.SetSourceName(Wide(target).c_str(), false);
  uint32_t size = 0;
  unsigned char* all = s.ReadAll(&size, false);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(all), size), "old");
}

// The record-array checksum, from its description: bitwise, least
// significant bit first, constant 0xEDB88321, register from 0, no inversion.
uint32_t ReferenceSum(const std::string& s) {
  // The common CRC-32 starts from all ones and inverts its result, so a library call for it would
  // give other values.
  uint32_t r = 0;
  for (unsigned char c : s)
    for (int b = 0; b < 8; ++b) r = (((c >> b) ^ r) & 1) ? 0xEDB88321u ^ (r >> 1) : r >> 1;
  return r;
}

TEST(VxStreamBinFile, WriteMemAsSectPlacesTheSectionAndAddsItsChecksum) {
  vxtest::TempDir dir;
  VxStreamBinFile s;
  s.SetSourceName(Wide(dir.str() + "/w.bin").c_str(), false);
  ASSERT_EQ(s.Create(false), 1);
  s.Write("head", 4);
  std::string body = "section body";
  // The call fills in the offset, here 4 after "head", and leaves the count of 77 alone.
  VX_FILE_SECTION sect = {0, 77};
  // Starts at 5 to show that the checksum is added to the caller's value and does not replace it.
  uint32_t sum = 5;
  EXPECT_EQ(s.WriteMemAsSect(body.data(), static_cast<uint32_t>(body.size()), &sect, &sum), 1);
  EXPECT_EQ(sect.offset, 4u);
  EXPECT_EQ(sect.count, 77u);
  EXPECT_EQ(sum, 5 + ReferenceSum(body));
  s.Close();
  EXPECT_EQ(vxtest::ReadBytes(dir.str() + "/w.bin"), "head" + body);
}

// The section operations over each stream kind holding the same bytes.
class SectionTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    vxtest::WriteBytes(dir.str() + "/s.bin", content);
    switch (GetParam()) {
      case 0:
        Bytes(&mem, content);
        stream.reset(new VxStreamMemory(&mem));
        break;
      case 1:
        // Opened for change, because the section tests write as well as read and need the existing
        // contents kept.
        ASSERT_TRUE(file.openChangeW(Wide(dir.str() + "/s.bin").c_str()));
        stream.reset(new VxStreamVxFile(&file, 0, 0xFFFFFFFF));
        break;
      default: {
        auto* b = new VxStreamBinFile;
        b->SetSourceName(Wide(dir.str() + "/s.bin").c_str(), false);
        ASSERT_TRUE(b->GetFile()->openChangeW());
        stream.reset(b);
      }
    }
  }
  std::string content = Digits(64);
  vxtest::TempDir dir;
  cMemStruct mem{1, 16};
  cBinaryFile file;
  // Declared last and so destroyed first, while the array or file it refers to still exists.
  std::unique_ptr<VxStream> stream;
};

TEST_P(SectionTest, ReadsRecordsOfTheArraysSize) {
  cMemStruct m(4, 8);
  // The offset is in bytes but the count is in records of the array's size: 3 records of 4 bytes
  // are the 12 bytes from 8 on.
  VX_FILE_SECTION s = {8, 3};
  ASSERT_EQ(stream->ReadSectToMem(&m, &s, nullptr), 1);
  EXPECT_EQ(m.getCount(), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m.getAll(nullptr)), 12), content.substr(8, 12));
}

TEST_P(SectionTest, EmptySectionBeyondTheEndSucceedsWithoutReading) {
  cMemStruct m(4, 8);
  // Two records are put in beforehand, so that the count of 0 below shows the array was emptied.
  m.addEx(2);
  VX_FILE_SECTION s = {100000, 0};
  EXPECT_EQ(stream->ReadSectToMem(&m, &s, nullptr), 1);
  EXPECT_EQ(m.getCount(), 0u);
}

TEST_P(SectionTest, ShortStreamFailsBothReads) {
  cMemStruct m(4, 8);
  // Two records of 4 bytes from offset 60 end at 68, past the 64 bytes there are.
  VX_FILE_SECTION s = {60, 2};
  EXPECT_EQ(stream->ReadSectToMem(&m, &s, nullptr), 0);
  // 0x40000000 records of 4 bytes make 2^32, which is 0 in 32 bits. The section must fail and not
  // pass for an empty one.
  VX_FILE_SECTION_EX ex = {0, 0x40000000, 4};
  EXPECT_EQ(stream->ReadSectToMemEx(&m, &ex, nullptr), 0);
}

TEST_P(SectionTest, ExtendedSectionSetsTheRecordSize) {
  cMemStruct m(1, 8);
  // Only the low 16 bits of the stored record size count.
  VX_FILE_SECTION_EX ex = {2, 5, 0x70006};
  ASSERT_EQ(stream->ReadSectToMemEx(&m, &ex, nullptr), 1);
  EXPECT_EQ(m.getElemSize(), 6u);
  EXPECT_EQ(m.getCount(), 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m.getAll(nullptr)), 30), content.substr(2, 30));
}

TEST_P(SectionTest, CipheredWriteLeavesTheCallersArrayPlainAndReadsBack) {
  cSimpleCrypt crypt;
  crypt.setUniqueKey(0x1234567);
  std::string plain = "records to hide!";
  cMemStruct m(2, 8);
  m.add(8, nullptr, plain.data());
  VX_FILE_SECTION s = {16, 8};
  ASSERT_EQ(stream->WriteSectFromMem(&m, &s, &crypt), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m.getAll(nullptr)), 16), plain);
  std::string hidden = plain;
  // The same cipher object serves the write, this call and the read below, so each use has to
  // begin from the key and not from where the last one stopped.
  crypt.encryptEx(reinterpret_cast<unsigned char*>(&hidden[0]), 16);
  cMemStruct raw(1, 8), back(2, 8);
  // The same 16 bytes as the section of 8 two-byte records, read without the cipher to see what is
  // really stored.
  VX_FILE_SECTION rawSect = {16, 16};
  ASSERT_EQ(stream->ReadSectToMem(&raw, &rawSect, nullptr), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(raw.getAll(nullptr)), 16), hidden);
  ASSERT_EQ(stream->ReadSectToMem(&back, &s, &crypt), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.getAll(nullptr)), 16), plain);
}

TEST_P(SectionTest, EmptySectionWritesNothing) {
  cMemStruct m(1, 8);
  m.add(4, nullptr, "abcd");
  // The section's count decides how much is written, not the array's: four bytes are held but none
  // are stored, and the old "0123" remains.
  VX_FILE_SECTION s = {0, 0};
  EXPECT_EQ(stream->WriteSectFromMem(&m, &s, nullptr), 1);
  cMemStruct back(1, 8);
  VX_FILE_SECTION all = {0, 4};
  ASSERT_EQ(stream->ReadSectToMem(&back, &all, nullptr), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.getAll(nullptr)), 4), "0123");
}

// The numbers select the stream in SetUp. Both its switch and the naming below treat any value
// other than 0 and 1 as the third kind, so a new kind has to be added in both places.
INSTANTIATE_TEST_SUITE_P(Kinds, SectionTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(i.param == 0 ? "Memory" : i.param == 1 ? "Window" : "BinFile");
                         });

}  // namespace
