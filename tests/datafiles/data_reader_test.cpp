// The single-file container reader and the folder reader, the streams over
// a reader's current entry, and safe entry names. The container file and
// its manifest come from the writers in tools/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datafiles/container_reader.h"
#include "datafiles/entry_path.h"
#include "datafiles/folder_reader.h"
#include "fixtures.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

using vxtest::Expected;
using vxtest::Held;
using vxtest::ManifestLine;
using vxtest::Wide;

// Reads the current entry in pieces until a read gives 0 bytes.
std::string ReadPieces(VxDataReader* r, uint32_t piece, int* ok) {
  std::string out;
  std::vector<char> buf(piece);
  for (;;) {
    // Preset to a nonzero value, so that the loop ends at a 0 the reader itself stored.
    uint32_t got = 7;
    *ok = r->ReadCurrent(buf.data(), piece, &got, nullptr);
    // Failure and end of data both stop here, and the caller tells them apart by ok. A short read
    // alone does not end the loop.
    if (!*ok || got == 0) return out;
    out.append(buf.data(), got);
  }
}

// The framework builds a new fixture object for each test, so an entry left open in one test
// cannot affect the next.
class ContainerReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(reader.Open(Wide(vxtest::Fixture("pack.vxc")).c_str()), 1); }
  // The tests rely on the order of the manifest: entries 0 and 4 are plain, entry 1 is compressed.
  // The index is not checked.
  const ManifestLine& Entry(size_t i) { return pack[i]; }
  std::vector<ManifestLine> pack = vxtest::PackManifest();
  VxDataReaderVxFile reader;
};

TEST_F(ContainerReaderTest, ExtractsEveryEntryToItsBytes) {
  for (const ManifestLine& e : pack) {
    cMemStruct out(1, 16);
    uint32_t stamp = 5;
    // The name plays no part in a container file; kind, offset and length alone find the entry.
    // The stamp starts at 5 to show that the call sets it to 0.
    ASSERT_EQ(reader.Extract(e.kind, "ignored", e.offset, e.length, &out, false, &stamp), 1) << e.offset;
    EXPECT_EQ(Held(out), Expected(e.expected)) << e.offset;
    EXPECT_EQ(stamp, 0u);
  }
}

TEST_F(ContainerReaderTest, AddZeroAppendsOneByteToPlainEntriesOnly) {
  const ManifestLine& plain = Entry(0);
  cMemStruct out(1, 16);
  ASSERT_EQ(reader.Extract(0, nullptr, plain.offset, plain.length, &out, true, nullptr), 1);
  EXPECT_EQ(Held(out), Expected(plain.expected) + std::string(1, '\0'));
  const ManifestLine& packed = Entry(1);
  // The same array is used again without being emptied, so the extraction has to replace the
  // earlier contents. The add-zero argument is true here as well, yet a compressed entry gets no
  // extra byte.
  ASSERT_EQ(reader.Extract(1, nullptr, packed.offset, packed.length, &out, true, nullptr), 1);
  EXPECT_EQ(Held(out), Expected(packed.expected));
}

TEST_F(ContainerReaderTest, PiecewiseReadsOfACompressedEntryEqualWholeUnpacking) {
  const ManifestLine& e = Entry(1);
  for (uint32_t piece : {1u, 100u, 4096u, 70000u}) {
    // Opening the entry again puts the reading back at its first byte for the next piece size.
    ASSERT_EQ(reader.OpenCurrent(1, nullptr, e.offset, e.length), 1);
    int ok = 0;
    EXPECT_EQ(ReadPieces(&reader, piece, &ok), Expected(e.expected)) << piece;
    EXPECT_EQ(ok, 1) << piece;
    reader.CloseCurrent();
  }
}

TEST_F(ContainerReaderTest, ACompressedEntryRewindsButCannotBePositioned) {
  const ManifestLine& e = Entry(1);
  ASSERT_EQ(reader.OpenCurrent(1, nullptr, e.offset, e.length), 1);
  char buf[10];
  uint32_t got = 0;
  ASSERT_EQ(reader.ReadCurrent(buf, 10, &got, nullptr), 1);
  uint32_t size = 0;
  ASSERT_EQ(reader.GetSizeCurrent(&size), 1);
  EXPECT_EQ(size, Expected(e.expected).size());
  // Even position 0, the start of the entry, is refused. Rewind is the way back for a compressed
  // entry.
  EXPECT_EQ(reader.SetPosition(0, e.offset, e.length, nullptr), 0);
  EXPECT_EQ(reader.GetPosition(e.offset, nullptr), 0xFFFFFFFFu);
  // The size query does not disturb the reading in progress.
  int ok = 0;
  // The 10 bytes read first and the remainder must join without a gap, so neither the size query
  // nor the refused positioning may move the reading place.
  EXPECT_EQ(std::string(buf, 10) + ReadPieces(&reader, 999, &ok), Expected(e.expected));
  // The entry has been read to its end by now, and rewinding has to start the unpacking afresh.
  EXPECT_EQ(reader.Rewind(), 1);
  EXPECT_EQ(ReadPieces(&reader, 5000, &ok), Expected(e.expected));
}

TEST_F(ContainerReaderTest, APlainEntryReadsToItsEndAndPositions) {
  const ManifestLine& e = Entry(4);
  ASSERT_EQ(reader.OpenCurrent(0, nullptr, e.offset, e.length), 1);
  uint32_t size = 0;
  ASSERT_EQ(reader.GetSizeCurrent(&size), 1);
  EXPECT_EQ(size, e.length);
  // The position just after the last byte is valid, and a read there succeeds with 0 bytes. One
  // further is refused.
  EXPECT_EQ(reader.SetPosition(e.length, e.offset, e.length, nullptr), 1);
  char buf[4];
  uint32_t got = 9;
  EXPECT_EQ(reader.ReadCurrent(buf, 4, &got, nullptr), 1);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(reader.SetPosition(e.length + 1, e.offset, e.length, nullptr), 0);
  ASSERT_EQ(reader.SetPosition(9996, e.offset, e.length, nullptr), 1);
  // Positions count from the start of the entry: the entry's offset is passed in, and the answer
  // is 9996 and not a place in the file.
  EXPECT_EQ(reader.GetPosition(e.offset, nullptr), 9996u);
  int ok = 0;
  EXPECT_EQ(ReadPieces(&reader, 3, &ok), Expected(e.expected).substr(9996));
}

TEST_F(ContainerReaderTest, ExtractsEntriesIntoFiles) {
  vxtest::TempDir dir;
  for (size_t i : {0, 1, 4}) {
    const ManifestLine& e = Entry(i);
    cBinaryFile out;
    std::string path = dir.str() + "/" + std::to_string(i);
    ASSERT_TRUE(out.createW(Wide(path).c_str()));
    EXPECT_EQ(reader.Extract(e.kind, nullptr, e.offset, e.length, &out), 1);
    // Closed before the comparison, so that bytes still buffered reach the file.
    out.close();
    EXPECT_EQ(vxtest::ReadBytes(path), Expected(e.expected)) << i;
  }
}

TEST_F(ContainerReaderTest, EntriesPastTheEndOfTheFileAreRefused) {
  const ManifestLine& last = Entry(4);
  cMemStruct out(1, 16);
  // The last entry ends where the file ends, so one byte more is already too long.
  EXPECT_EQ(reader.OpenCurrent(0, nullptr, last.offset, last.length + 1), 0);
  EXPECT_EQ(reader.Extract(0, nullptr, last.offset, 0xFFFFFFF0, &out, false, nullptr), 0);
  // In 32 bits this offset plus length wraps round to 0xF00, which would look like a place inside
  // the file. The range check must not be fooled by such a sum.
  EXPECT_EQ(reader.Extract(1, nullptr, 0xFFFFFF00, 0x1000, &out, false, nullptr), 0);
  EXPECT_EQ(out.getCount(), 0u);
}

TEST_F(ContainerReaderTest, StreamsOverACompressedEntry) {
  const ManifestLine& e = Entry(1);
  VxStream* s = nullptr;
  // The second argument chooses the kind of stream: 0 gives one that unpacks as it is read and
  // cannot be positioned, 1 gives one over the unpacked bytes with direct access.
  ASSERT_EQ(reader.GetVxStream(1, 0, nullptr, e.offset, e.length, &s), 1);
  // The caller owns the stream it gets and has to delete it.
  std::unique_ptr<VxStream> seq(s);
  EXPECT_EQ(seq->HasDirectAccess(), 0);
  EXPECT_EQ(seq->SetPosition(0), 0);
  EXPECT_EQ(seq->GetPosition(), 0xFFFFFFFFu);
  EXPECT_EQ(seq->GetDataLength(), Expected(e.expected).size());
  std::string head(100, '\0');
  EXPECT_EQ(seq->Read(&head[0], 100), 100u);
  EXPECT_EQ(head, Expected(e.expected).substr(0, 100));
  seq.reset();
  ASSERT_EQ(reader.GetVxStream(1, 1, nullptr, e.offset, e.length, &s), 1);
  std::unique_ptr<VxStream> mem(s);
  EXPECT_EQ(mem->HasDirectAccess(), 1);
  ASSERT_EQ(mem->GetDataLength(), Expected(e.expected).size());
  ASSERT_EQ(mem->SetPosition(50000), 1);
  std::string tail(20000, '\0');
  // The entry unpacks to 60001 bytes, so from 50000 a request for 20000 gives the 10001 that are
  // left.
  EXPECT_EQ(mem->Read(&tail[0], 20000), 10001u);
  EXPECT_EQ(tail.substr(0, 10001), Expected(e.expected).substr(50000));
}

TEST_F(ContainerReaderTest, PlainEntryStreamHasDirectAccess) {
  const ManifestLine& e = Entry(0);
  VxStream* s = nullptr;
  ASSERT_EQ(reader.GetVxStream(0, 0, nullptr, e.offset, e.length, &s), 1);
  std::unique_ptr<VxStream> plain(s);
  EXPECT_EQ(plain->HasDirectAccess(), 1);
  ASSERT_EQ(plain->SetPosition(3), 1);
  EXPECT_EQ(plain->GetPosition(), 3u);
  int got = 0;
  // Fewer than 100 bytes are left after position 3, so got and not the requested count gives the
  // length of the data.
  unsigned char* p = plain->GetData(100, &got);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p), got), Expected(e.expected).substr(3));
}

// Streams over different entries of one file are used in turn: each reads
// its own entry from where it left off, whatever the others did between,
// and an entry opened and closed by another user disturbs none of them.
TEST_F(ContainerReaderTest, InterleavedStreamsEachReadTheirOwnEntry) {
  // Both orders of each pair are tried, so plain and compressed entries meet in either role.
  for (size_t i = 0; i < pack.size(); ++i)
    for (size_t j = 0; j < pack.size(); ++j) {
      if (i == j) continue;
      SCOPED_TRACE(std::to_string(i) + " then " + std::to_string(j));
      const ManifestLine &a = Entry(i), &b = Entry(j);
      const std::string wantA = Expected(a.expected), wantB = Expected(b.expected);
      VxStream *sa = nullptr, *sb = nullptr;
      ASSERT_EQ(reader.GetVxStream(a.kind, 0, nullptr, a.offset, a.length, &sa), 1);
      std::unique_ptr<VxStream> ownA(sa);
      // Stops in the middle of the first entry, so that the later read has a place to return to.
      // For an empty entry the half is 0 bytes and the read must answer 0.
      std::string gotA(wantA.size() / 2, '\0');
      ASSERT_EQ(sa->Read(&gotA[0], uint32_t(gotA.size())), gotA.size());
      ASSERT_EQ(reader.GetVxStream(b.kind, 0, nullptr, b.offset, b.length, &sb), 1);
      std::unique_ptr<VxStream> ownB(sb);
      EXPECT_EQ(sb->GetDataLength(), wantB.size());
      std::string gotB(wantB.size(), '\0');
      EXPECT_EQ(sb->Read(&gotB[0], uint32_t(gotB.size())), gotB.size());
      EXPECT_EQ(gotB, wantB);
      // Opens and closes an entry on the reader itself, behind the back of both streams.
      ASSERT_EQ(reader.OpenCurrent(b.kind, nullptr, b.offset, b.length), 1);
      reader.CloseCurrent();
      // The length is asked for before the next read, so the query has to find its own entry again
      // without losing the place reached in it.
      EXPECT_EQ(sa->GetDataLength(), wantA.size());
      std::string rest(wantA.size() - gotA.size(), '\0');
      EXPECT_EQ(sa->Read(&rest[0], uint32_t(rest.size())), rest.size());
      EXPECT_EQ(gotA + rest, wantA);
      // Positioning needs direct access, and an empty entry has no first byte to compare.
      if (sa->HasDirectAccess() && !wantA.empty()) {
        // Moves the reading to the other entry first, so that the positioning below cannot succeed
        // just because its own entry was the last one used.
        ASSERT_EQ(sb->Rewind(), 1);
        char byte = 0;
        EXPECT_EQ(sb->Read(&byte, 1), wantB.empty() ? 0u : 1u);
        ASSERT_EQ(sa->SetPosition(0), 1);
        EXPECT_EQ(sa->GetPosition(), 0u);
        EXPECT_EQ(sa->Read(&byte, 1), 1u);
        EXPECT_EQ(byte, wantA[0]);
      }
    }
}

TEST_F(ContainerReaderTest, BinStreamReadsWholeRecordsOnly) {
  const ManifestLine& e = Entry(0);
  VxIo::CBinStream* b = nullptr;
  ASSERT_EQ(reader.GetBinStream(0, nullptr, e.offset, e.length, &b), 1);
  std::unique_ptr<VxIo::CBinStream> bin(b);
  unsigned size = 0;
  ASSERT_EQ(bin->GetSize(size), 1);
  EXPECT_EQ(size, e.length);
  char buf[64];
  EXPECT_EQ(bin->Read(buf, 9), 1);
  EXPECT_EQ(std::string(buf, 9), Expected(e.expected).substr(0, 9));
  // Fewer than 64 bytes remain after the first 9. The read fails as a whole where a plain stream
  // would give a short count, and the stream is no longer valid.
  EXPECT_EQ(bin->Read(buf, 64), 0);
  EXPECT_FALSE(bin->IsValid());
  bin.reset();
  uint32_t got = 0;
  // Destroying the stream closed the reader's current entry, so there is nothing left to read
  // from.
  EXPECT_EQ(reader.ReadCurrent(buf, 1, &got, nullptr), 0);
}

// A container whose compressed entry is damaged: every way of reading it
// fails, and its in-memory stream is empty.
TEST(ContainerReader, DamagedCompressedEntryFailsCleanly) {
  vxtest::TempDir dir;
  std::string bytes = vxtest::FixtureBytes("pack.vxc");
  const ManifestLine e = vxtest::PackManifest()[1];
  // Skips the 12-byte container header, the 12-byte block header and 40 bytes of data, so both
  // headers stay intact.
  bytes[e.offset + 12 + 12 + 40] ^= 0x55;    // inside the first block's data
  bytes[e.offset + e.length - 200] ^= 0x55;  // and near the end
  std::string path = dir.str() + "/bad.vxc";
  vxtest::WriteBytes(path, bytes);
  VxDataReaderVxFile reader;
  ASSERT_EQ(reader.Open(Wide(path).c_str()), 1);
  cMemStruct out(1, 16);
  EXPECT_EQ(reader.Extract(1, nullptr, e.offset, e.length, &out, false, nullptr), 0);
  // Opening still succeeds, because the damage shows only when the blocks are unpacked.
  ASSERT_EQ(reader.OpenCurrent(1, nullptr, e.offset, e.length), 1);
  int ok = 1;
  ReadPieces(&reader, 1000, &ok);
  EXPECT_EQ(ok, 0);
  VxStream* s = nullptr;
  // The call reports success although unpacking fails, so a caller can notice the damage only by
  // the length of 0.
  ASSERT_EQ(reader.GetVxStream(1, 1, nullptr, e.offset, e.length, &s), 1);
  std::unique_ptr<VxStream> mem(s);
  EXPECT_EQ(mem->GetDataLength(), 0u);
}

// An entry whose header announces far more than its bytes can unpack to
// gets no size, so no stream takes room for it.
TEST(ContainerReader, ALyingTotalGivesNoSize) {
  vxtest::TempDir dir;
  // The total is stored low byte first and reads 0x08000000, about 134 million, while the one
  // stored block holds 3 bytes. The explicit lengths of 8 keep the zero bytes, which would
  // otherwise end the literals.
  std::string entry = std::string("XVPZ") + std::string("\0\0\0\x08\x01\0\x01\0", 8) + "XVPZ" +
                      std::string("\x03\0\0\0\0\0\0\0", 8) + "abc";
  std::string path = dir.str() + "/lie.vxc";
  vxtest::WriteBytes(path, entry);
  VxDataReaderVxFile reader;
  ASSERT_EQ(reader.Open(Wide(path).c_str()), 1);
  ASSERT_EQ(reader.OpenCurrent(1, nullptr, 0, entry.size()), 1);
  uint32_t size = 0;
  EXPECT_EQ(reader.GetSizeCurrent(&size), 0);
  VxStream* s = nullptr;
  ASSERT_EQ(reader.GetVxStream(1, 1, nullptr, 0, entry.size(), &s), 1);
  std::unique_ptr<VxStream> mem(s);
  EXPECT_EQ(mem->GetDataLength(), 0u);
}

TEST(FolderReader, ReadsNamedFilesOfTheFolder) {
  VxDataReaderPath reader;
  // Only the folder part of this path counts: entries are then looked up by name beside it.
  ASSERT_EQ(reader.Open(Wide(vxtest::Fixture("expect/anything.bin")).c_str()), 1);
  std::string expected = Expected("catalog.txt");
  cMemStruct out(1, 16);
  uint32_t stamp = 3;
  ASSERT_EQ(reader.Extract(0, "catalog.txt", 0, expected.size(), &out, true, &stamp), 1);
  EXPECT_EQ(Held(out), expected + std::string(1, '\0'));
  EXPECT_EQ(stamp, 0u);
  ASSERT_EQ(reader.Extract(0, "catalog.txt", 1, 8, &out, false, nullptr), 1);
  EXPECT_EQ(Held(out), expected.substr(1, 8));
  // Starting at 1, the full length reaches one byte past the end, so the request is refused and
  // not cut short.
  EXPECT_EQ(reader.Extract(0, "catalog.txt", 1, expected.size(), &out, false, nullptr), 0);
  EXPECT_EQ(reader.Extract(0, "missing.txt", 0, 1, &out, false, nullptr), 0);

  // With offset and length 0 the whole file is the entry, as the size of 10000 below shows.
  ASSERT_EQ(reader.OpenCurrent(0, "random.bin", 0, 0), 1);
  uint32_t size = 0;
  ASSERT_EQ(reader.GetSizeCurrent(&size), 1);
  EXPECT_EQ(size, 10000u);
  ASSERT_EQ(reader.SetPosition(9990, 0, 0, nullptr), 1);
  EXPECT_EQ(reader.GetPosition(0, nullptr), 9990u);
  int ok = 0;
  // The last 10 bytes come as 4, 4 and 2, and then a read of 0 ends the loop.
  EXPECT_EQ(ReadPieces(&reader, 4, &ok), Expected("random.bin").substr(9990));
  reader.CloseCurrent();
}

TEST(FolderReader, NamesThatLeaveTheFolderAreRefused) {
  VxDataReaderPath reader;
  ASSERT_EQ(reader.Open(Wide(vxtest::Fixture("expect/anything.bin")).c_str()), 1);
  cMemStruct out(1, 16);
  // pack.txt exists one folder up.
  EXPECT_EQ(reader.OpenCurrent(0, "../pack.txt", 0, 0), 0);
  EXPECT_EQ(reader.Extract(0, "../pack.txt", 0, 1, &out, false, nullptr), 0);
  // This file exists too, so the refusal comes from the form of the name and not from a missing
  // file.
  std::string abs = vxtest::Fixture("pack.txt");
  EXPECT_EQ(reader.OpenCurrent(0, abs.c_str(), 0, 0), 0);
}

TEST(EntryNames, OnlyNamesInsideTheFolderAreSafe) {
  // A part that is exactly ".." is refused wherever it stands, even when the path would stay
  // inside as in "a/..", while dots within a longer name are fine. The backslash counts as a
  // separator on every platform.
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"Catalog", true},        {"folder/inner.bin", true}, {"a/b/c.txt", true},  {"..name", true},
      {"name..", true},         {"", false},                {"/abs.txt", false},  {"\\abs.txt", false},
      {"C:evil", false},        {"..", false},              {"../evil", false},   {"ok/../../up", false},
      {"a\\..\\b", false},      {"a/..", false},            {"tab\there", false},
  };
  for (const Case& c : cases) EXPECT_EQ(VxIsSafeEntryName(c.name), c.safe) << c.name;
  EXPECT_FALSE(VxIsSafeEntryName(nullptr));
  VXString path;
  ASSERT_TRUE(VxEntryPathInFolder(u"/data/out", "sub/x.bin", &path));
  EXPECT_EQ(path, VXString(u"/data/out/sub/x.bin"));
  // A folder that already ends in a separator gets no second one.
  ASSERT_TRUE(VxEntryPathInFolder(u"/data/out/", "x.bin", &path));
  EXPECT_EQ(path, VXString(u"/data/out/x.bin"));
  EXPECT_FALSE(VxEntryPathInFolder(u"/data/out", "../x.bin", &path));
  // A refused name leaves the output path as it was.
  EXPECT_EQ(path, VXString(u"/data/out/x.bin"));
}

}  // namespace
