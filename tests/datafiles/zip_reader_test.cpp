// The zip reader over archives written by Python's zipfile: every entry
// reads back to its bytes whole, piecewise and into files; hostile archives
// fail cleanly; an I/O error closes the archive and the next request
// reopens it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/entry_path.h"
#include "datafiles/zip_reader.h"
#include "fixtures.h"
#include "foundation/storage/binary_file.h"
#include "unzip.h"
#include "support/file_bytes.h"
#include "support/open_files.h"
#include "support/temp_dir.h"

namespace {

using vxtest::Expected;
using vxtest::Held;
using vxtest::ManifestLine;
using vxtest::Wide;

// The writer's fixed entry time, 2021-03-04 05:06:08, as DOS date and time.
const uint32_t kStamp = ((((2021 - 1980) << 9) | (3 << 5) | 4) << 16) | ((5 << 11) | (6 << 5) | (8 / 2));

// Opens the shared archive for each test and pairs its entries with the manifest, which names the
// file holding each entry's expected bytes. The fault hook is set by a free function and outlives
// the reader, so TearDown clears it even when an assertion ends a test early; otherwise later
// tests would inherit the read errors.
class ZipReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(reader.Open(Wide(vxtest::Fixture("archive.zip")).c_str()), 1); }
  void TearDown() override { vx_set_zip_read_fault_hook(nullptr); }
  std::vector<ManifestLine> entries = vxtest::ArchiveManifest();
  VxDataReaderZip reader;
};

TEST_F(ZipReaderTest, ExtractsEveryEntryWithTwoZeroBytesAndItsStamp) {
  for (const ManifestLine& e : entries) {
    cMemStruct out(1, 16);
    uint32_t stamp = 0;
    ASSERT_EQ(reader.Extract(0, e.name.c_str(), 0, 0, &out, true, &stamp), 1) << e.name;
    // The flag before the stamp asks for the terminator: with true two zero bytes follow the data
    // and are counted in the array, with false the data stand alone.
    EXPECT_EQ(Held(out), Expected(e.expected) + std::string(2, '\0')) << e.name;
    // The stamp is 0x526428C4: the date word 0x5264 above the time word 0x28C4. DOS time keeps
    // seconds halved, so 8 seconds are stored as 4.
    EXPECT_EQ(stamp, kStamp) << e.name;
    // Extracts into the array already filled above, so the old contents and their terminator must
    // be replaced, not appended to. A null stamp pointer is accepted.
    ASSERT_EQ(reader.Extract(0, e.name.c_str(), 0, 0, &out, false, nullptr), 1) << e.name;
    EXPECT_EQ(Held(out), Expected(e.expected)) << e.name;
  }
}

TEST_F(ZipReaderTest, AWideArrayGetsATerminatedWideText) {
  // Elements of two bytes: the terminator is then one 16-bit zero, and the count is half the byte
  // length plus one.
  cMemStruct out(2, 16);
  ASSERT_EQ(reader.Extract(0, "ResCatalog.xml", 0, 0, &out, true, nullptr), 1);
  std::string expected = Expected("rescatalog.xml");
  ASSERT_EQ(out.getCount(), expected.size() / 2 + 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.getAll(nullptr)), expected.size()), expected);
  EXPECT_EQ(reinterpret_cast<char16_t*>(out.getAll(nullptr))[expected.size() / 2], 0);
}

TEST_F(ZipReaderTest, WalksTheEntriesInArchiveOrder) {
  std::vector<std::string> names;
  const char* name = nullptr;
  // Both calls return 0 once there is no further entry, which ends the loop. Each name is copied
  // into a string before the walk moves on.
  for (int ok = reader.FirstFile(&name); ok; ok = reader.NextFile(&name)) names.push_back(name);
  ASSERT_EQ(names.size(), entries.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], entries[i].name);
}

TEST_F(ZipReaderTest, EntryStreamsAreSequentialUnlessInMemory) {
  std::string expected = Expected("map_like.bin");
  VxStream* s = nullptr;
  // The second argument chooses the kind of stream: 0 reads the entry sequentially, 1 holds it in
  // memory and allows positioning.
  ASSERT_EQ(reader.GetVxStream(0, 0, "folder/inner.bin", 0, 0, &s), 1);
  std::unique_ptr<VxStream> seq(s);
  EXPECT_EQ(seq->HasDirectAccess(), 0);
  EXPECT_EQ(seq->GetDataLength(), expected.size());
  std::string got;
  // An odd chunk size, so the reads don't line up with the entry's length: 200000 bytes are 257
  // full reads of 777 and a last one of 311. A read of 0 bytes marks the end.
  std::vector<char> buf(777);
  for (uint32_t n; (n = seq->Read(buf.data(), 777)) != 0;) got.append(buf.data(), n);
  EXPECT_EQ(got, expected);
  // The sequential stream is deleted before the reader closes the entry it was reading from.
  seq.reset();
  reader.CloseCurrent();
  ASSERT_EQ(reader.GetVxStream(0, 1, "folder/inner.bin", 0, 0, &s), 1);
  std::unique_ptr<VxStream> mem(s);
  EXPECT_EQ(mem->HasDirectAccess(), 1);
  // Ten bytes before the end of the 200000-byte entry, so the read below must return exactly the
  // tail.
  ASSERT_EQ(mem->SetPosition(199990), 1);
  char tail[10];
  EXPECT_EQ(mem->Read(tail, 10), 10u);
  EXPECT_EQ(std::string(tail, 10), expected.substr(199990));
  reader.CloseCurrent();
  // An entry without data still yields a stream, with length 0, and is not reported as a failure.
  ASSERT_EQ(reader.GetVxStream(0, 1, "empty", 0, 0, &s), 1);
  std::unique_ptr<VxStream> empty(s);
  EXPECT_EQ(empty->GetDataLength(), 0u);
}

TEST_F(ZipReaderTest, ExtractsIntoAFileInChunks) {
  vxtest::TempDir dir;
  std::string path = dir.str() + "/big.bin";
  cBinaryFile out;
  ASSERT_TRUE(out.createW(Wide(path).c_str()));
  ASSERT_EQ(reader.Extract(0, "big.bin", 0, 0, &out), 1);
  // Closed before the comparison, so that what is read back has been written out completely.
  out.close();
  EXPECT_EQ(vxtest::ReadBytes(path), Expected("big.bin"));
}

TEST_F(ZipReaderTest, MissingEntriesAndPositioningFail) {
  cMemStruct out(1, 16);
  EXPECT_EQ(reader.Extract(0, "nope", 0, 0, &out, true, nullptr), 0);
  EXPECT_EQ(reader.OpenCurrent(0, "nope", 0, 0), 0);
  // An entry is open while the three positioning calls are made, so their failure comes from the
  // reader not supporting them and not from a missing entry.
  ASSERT_EQ(reader.OpenCurrent(0, "Catalog", 0, 0), 1);
  EXPECT_EQ(reader.Rewind(), 0);
  EXPECT_EQ(reader.SetPosition(0, 0, 0, nullptr), 0);
  EXPECT_EQ(reader.GetPosition(0, nullptr), 0xFFFFFFFFu);
  reader.CloseCurrent();
}

int g_failReads = 0;
// Fails as many reads as the counter says and then lets them through. The first test keeps the
// counter from going below zero: with 1, the first call returns true and leaves 0, and later calls
// return false.
bool FailReads() { return g_failReads > 0 && g_failReads-- > 0; }

TEST_F(ZipReaderTest, AFailedLookupReopensTheArchiveAtOnce) {
  // A single fault spoils the first lookup. OpenCurrent must still return 1, so the reopening and
  // the second lookup happen inside the same call.
  g_failReads = 1;
  vx_set_zip_read_fault_hook(FailReads);
  ASSERT_EQ(reader.OpenCurrent(0, "random.bin", 0, 0), 1);
  vx_set_zip_read_fault_hook(nullptr);
  std::string got(10000, '\0');
  uint32_t n = 0;
  ASSERT_EQ(reader.ReadCurrent(&got[0], 10000, &n, nullptr), 1);
  // The buffer is larger than the entry, so one read takes it whole and the rest is cut off by n.
  EXPECT_EQ(got.substr(0, n), Expected("random.bin"));
}

TEST_F(ZipReaderTest, AReadErrorFailsThatReadAndTheNextRequestReopens) {
  void* before = reader.GetHandle();
  ASSERT_EQ(reader.OpenCurrent(0, "big.bin", 0, 0), 1);
  // Far more faults than in the test before, so that the failure lasts through the read and isn't
  // hidden by a retry.
  g_failReads = 1000;
  vx_set_zip_read_fault_hook(FailReads);
  char buf[100000];
  uint32_t got = 0;
  EXPECT_EQ(reader.ReadCurrent(buf, sizeof(buf), &got, nullptr), 0);
  // The counter may still be above zero here; removing the hook is what ends the faults.
  vx_set_zip_read_fault_hook(nullptr);
  // The old handle serves purely as a value to compare with; it must not be used once the archive
  // has been closed.
  EXPECT_NE(reader.GetHandle(), before);
  cMemStruct out(1, 16);
  ASSERT_EQ(reader.Extract(0, "ResCatalog.xml", 0, 0, &out, false, nullptr), 1);
  EXPECT_EQ(Held(out), Expected("rescatalog.xml"));
}

TEST(ZipReader, AnArchiveThatCannotBeReopenedIsTriedAgainLater) {
  vxtest::TempDir dir;
  std::string path = dir.str() + "/a.zip", away = dir.str() + "/away.zip";
  std::filesystem::copy_file(vxtest::Fixture("archive.zip"), path);
  VxDataReaderZip reader;
  ASSERT_EQ(reader.Open(Wide(path).c_str()), 1);
  // Renaming takes the path away but keeps the file, so the same archive can come back under its
  // old name later.
  std::filesystem::rename(path, away);
  EXPECT_EQ(reader.Reopen(), 0);
  cMemStruct out(1, 16);
  EXPECT_EQ(reader.Extract(0, "Catalog", 0, 0, &out, false, nullptr), 0);
  std::filesystem::rename(away, path);
  // No call to Open comes before this: the reader has kept its path through two failures and
  // reopens the archive by itself.
  ASSERT_EQ(reader.Extract(0, "Catalog", 0, 0, &out, false, nullptr), 1);
  EXPECT_EQ(Held(out), Expected("catalog.txt"));
  EXPECT_EQ(std::u16string(reader.GetMapPath()), Wide(path));
}

// The n-th central directory record of an archive.
size_t CentralRecord(const std::string& zip, int n) {
  size_t at = 0;
  // Each further search starts 4 bytes on, past the signature just found; from the same place it
  // would find the same record again. The explicit length goes with a signature that contains
  // control characters.
  for (int i = 0; i <= n; ++i) at = zip.find(std::string("PK\1\2", 4), i ? at + 4 : 0);
  return at;
}

void PutLe32(std::string* s, size_t at, uint32_t v) {
  // Lowest byte first, as zip headers store numbers: 0x07000000 becomes 00 00 00 07. The bytes are
  // overwritten in place, so no other offset moves.
  for (int i = 0; i < 4; ++i) (*s)[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(ZipReader, HostileArchivesFailCleanly) {
  std::string good = vxtest::FixtureBytes("archive.zip");
  std::string truncated = good.substr(0, good.size() / 2);
  std::string badMagic = good;
  // Searched from the back because the end record closes the archive; without its signature the
  // central directory can't be found.
  badMagic.replace(badMagic.rfind(std::string("PK\5\6", 4)), 4, "XK\5\6");
  std::string lyingStored = good, lyingDeflated = good, lyingPacked = good;
  // In a central directory record the uncompressed size lies at offset 24 and the compressed size
  // at 20. The sizes claimed are 16 bytes short of 2 GiB and, for the deflated entry, 112 MiB.
  PutLe32(&lyingStored, CentralRecord(good, 0) + 24, 0x7FFFFFF0);
  PutLe32(&lyingDeflated, CentralRecord(good, 1) + 24, 0x07000000);
  PutLe32(&lyingPacked, CentralRecord(good, 1) + 20, 0x7FFFFFF0);
  std::string badData = good;
  // The first match is the name in the entry's local header. 16 is the length of that name, and
  // 100 more bytes lead into the data behind it; the exclusive or changes the byte whatever its
  // value was.
  badData[good.find("folder/inner.bin") + 16 + 100] ^= 0x5A;

  vxtest::TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {{"truncated", truncated}, {"wrong end magic", badMagic}, {"lying stored size", lyingStored},
               {"lying deflated size", lyingDeflated}, {"lying packed size", lyingPacked},
               {"damaged data", badData}, {"empty file", ""}};
  for (const Case& c : cases) {
    std::string path = dir.str() + "/h.zip";
    vxtest::WriteBytes(path, c.bytes);
    VxDataReaderZip reader;
    // Refusing the archive outright is a valid outcome; the checks below apply to those that open.
    if (!reader.Open(Wide(path).c_str())) continue;
    int read = 0;
    for (const ManifestLine& e : vxtest::ArchiveManifest()) {
      cMemStruct out(1, 16);
      int ok = reader.Extract(0, e.name.c_str(), 0, 0, &out, true, nullptr);
      if (ok) {
        // An entry may fail, but one reported as extracted must have exactly its true bytes.
        EXPECT_EQ(Held(out), Expected(e.expected) + std::string(2, '\0')) << c.what << " " << e.name;
      }
      read += ok;
      VxStream* s = nullptr;
      if (reader.GetVxStream(0, 1, e.name.c_str(), 0, 0, &s)) {
        std::unique_ptr<VxStream> mem(s);
        // The stream may be empty or have the true length, but never the length that the altered
        // header claims.
        EXPECT_TRUE(mem->GetDataLength() == 0 || mem->GetDataLength() == Expected(e.expected).size()) << c.what;
      }
    }
    // At least one entry must have failed, or the damage went unnoticed.
    EXPECT_LT(read, static_cast<int>(vxtest::ArchiveManifest().size())) << c.what;
  }
}

TEST(ZipReader, EntryNamesNeverLeaveTheExtractionFolder) {
  VxDataReaderZip reader;
  ASSERT_EQ(reader.Open(Wide(vxtest::Fixture("evil.zip")).c_str()), 1);
  std::vector<std::string> accepted;
  const char* name = nullptr;
  for (int ok = reader.FirstFile(&name); ok; ok = reader.NextFile(&name)) {
    VXString path;
    // The name is joined to the folder and accepted if the result stays below it; refused names
    // add nothing to the list.
    if (VxEntryPathInFolder(u"/out/folder", name, &path)) accepted.push_back(path.GetAString());
  }
  ASSERT_EQ(accepted.size(), 1u);
  EXPECT_EQ(accepted[0], "/out/folder/good/name.txt");
}

// The archive over a file already open, as the splash opens its own: every
// entry is found with its size; a file that is no archive is closed at once.
TEST(ZipOnAnOpenFile, FindsEveryEntryAndOwnsTheFile) {
  // Counted before the file is opened, so the equal count after unzClose shows that closing the
  // archive closed the file as well.
  const size_t before = vxtest::OpenDescriptors();
  FILE* f = std::fopen(vxtest::Fixture("archive.zip").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  void* zip = unzOpenFile(f);
  ASSERT_NE(zip, nullptr);
  for (const ManifestLine& e : vxtest::ArchiveManifest()) {
    SCOPED_TRACE(e.name);
    ASSERT_EQ(unzLocateFile(zip, e.name.c_str(), 0), UNZ_OK);
    unz_file_info info;
    // The null buffers with length 0 ask for the entry's numbers without its name, extra field or
    // comment.
    ASSERT_EQ(unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
    EXPECT_EQ(info.uncompressed_size, Expected(e.expected).size());
  }
  EXPECT_EQ(unzClose(zip), UNZ_OK);
  EXPECT_EQ(vxtest::OpenDescriptors(), before);
  vxtest::TempDir dir;
  const std::string notZip = (dir.path() / "plain.bin").string();
  vxtest::WriteBytes(notZip, std::string(300, 'x'));
  FILE* g = std::fopen(notZip.c_str(), "rb");
  ASSERT_NE(g, nullptr);
  // The file is closed even though no archive comes back, so g must not be closed again here.
  EXPECT_EQ(unzOpenFile(g), nullptr);
  EXPECT_EQ(vxtest::OpenDescriptors(), before);
  EXPECT_EQ(unzOpenFile(nullptr), nullptr);
}

}  // namespace
