// The "XVPZ" container: containers made by the independent writer in
// tools/ unpack whole and piecewise to the writer's input; hostile headers
// and blocks fail cleanly; the engine's own writer is checked block by
// block with liblzf itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datafiles/block_compress.h"
#include "datafiles/file_streams.h"
#include "datafiles/memory_stream.h"
#include "fixtures.h"
#include "lzf.h"
#include "support/temp_dir.h"

namespace {

using vxtest::Expected;
using vxtest::FixtureBytes;

// The stream keeps a pointer to mem, so mem is declared first: it is constructed before the stream
// and destroyed after it.
struct Source {
  explicit Source(const std::string& bytes) : mem(1, 16), stream(&mem) {
    mem.add(static_cast<unsigned>(bytes.size()), nullptr, bytes.data());
    stream.SetMemory(&mem);
  }
  cMemStruct mem;
  VxStreamMemory stream;
};

// Returns whatever the output array holds even when unpacking fails, so a caller has to look at
// result as well as the bytes.
std::string Whole(const std::string& container, int* result) {
  Source src(container);
  cMemStruct out(1, 16);
  VxStreamMemory dst(&out);
  *result = VxCompress().StreamDecompress(&src.stream, &dst);
  return std::string(reinterpret_cast<char*>(out.getAll(nullptr)), out.getCount());
}

// Reads in pieces of `piece` bytes until a call gives less than asked.
std::string Pieces(VxCompress* c, VxStream* src, uint32_t piece, int* last) {
  std::string out;
  std::vector<char> buf(piece);
  for (;;) {
    *last = c->StreamDecompressInBuff(src, buf.data(), piece);
    // A negative answer must leave before the append, which would take it as a huge length. The
    // bytes gathered so far are still returned.
    if (*last < 0) return out;
    out.append(buf.data(), *last);
    // When the data is an exact multiple of piece, one more call is needed: 8 bytes in pieces of 4
    // give 4, 4 and then 0.
    if (*last < static_cast<int>(piece)) return out;
  }
}

// Shifting puts the low byte first on any host: 0x10001 becomes the bytes 01 00 01 00.
std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// The 12-byte container header: magic, total unpacked length, then a word with 1 in its low half
// and the flags in its high half. The default gives 0x10001.
std::string Head(uint32_t total, uint32_t flags = 1) { return "XVPZ" + Le32(total) + Le32(1 | (flags << 16)); }
// A stored block: a packed length of 0 says that the raw bytes follow as they are.
std::string Block(const std::string& raw) { return "XVPZ" + Le32(raw.size()) + Le32(0) + raw; }

TEST(VxCompress, WriterContainersUnpackWholeToTheirInput) {
  for (const char* name : {"mixed", "map_like"}) {
    int result = 0;
    EXPECT_EQ(Whole(FixtureBytes(std::string(name) + ".xvpz"), &result), Expected(std::string(name) + ".bin")) << name;
    EXPECT_EQ(result, 1) << name;
  }
}

TEST(VxCompress, PiecewiseReadsOfAnySizeEqualWholeUnpacking) {
  std::string expected = Expected("mixed.bin");
  Source src(FixtureBytes("mixed.xvpz"));
  VxCompress c;
  for (uint32_t piece : {1u, 7u, 4095u, 4096u, 4097u, 65536u, 1000000u}) {
    // The same object and stream serve every size, and the previous round left the stream at its
    // end, so starting has to go back to the header and drop the old state.
    ASSERT_EQ(c.StreamDecompressStartInBuff(&src.stream), 1);
    int last = 0;
    EXPECT_EQ(Pieces(&c, &src.stream, piece, &last), expected) << piece;
    // Asking past the end gives what remained, then 0.
    EXPECT_EQ(last, static_cast<int>(expected.size() % piece)) << piece;
    char b;
    EXPECT_EQ(c.StreamDecompressInBuff(&src.stream, &b, 1), 0) << piece;
  }
  c.StreamDecompressResetInBuff();
}

TEST(VxCompress, ReadsAWindowOfAContainerFile) {
  std::vector<vxtest::ManifestLine> pack = vxtest::PackManifest();
  cBinaryFile file;
  ASSERT_TRUE(file.openW(vxtest::Wide(vxtest::Fixture("pack.vxc")).c_str()));
  const vxtest::ManifestLine& entry = pack[1];
  ASSERT_EQ(entry.kind, 1);
  // The container begins at entry.offset and not at the start of the file, so going back to the
  // header has to mean the start of the window.
  VxStreamVxFile window(&file, entry.offset, entry.length);
  VxCompress c;
  EXPECT_EQ(c.GetDecompressedDataLength(&window), static_cast<int>(Expected(entry.expected).size()));
  ASSERT_EQ(c.StreamDecompressStartInBuff(&window), 1);
  int last = 0;
  EXPECT_EQ(Pieces(&c, &window, 3000, &last), Expected(entry.expected));
}

TEST(VxCompress, EmptyContainerUnpacksToNothing) {
  int result = 0;
  EXPECT_EQ(Whole(FixtureBytes("empty.xvpz"), &result), "");
  EXPECT_EQ(result, 1);
  Source src(FixtureBytes("empty.xvpz"));
  VxCompress c;
  // An empty container has length 0, which is distinct from the -1 of a failed query.
  EXPECT_EQ(c.GetDecompressedDataLength(&src.stream), 0);
  ASSERT_EQ(c.StreamDecompressStartInBuff(&src.stream), 1);
  char b[4];
  EXPECT_EQ(c.StreamDecompressInBuff(&src.stream, b, 4), 0);
  EXPECT_EQ(c.StreamDecompressInBuff(&src.stream, b, 0), 0);
}

TEST(VxCompress, FlagsWithoutBitZeroAreRefusedByAllThreeReaders) {
  int result = 1;
  Whole(FixtureBytes("flags0.xvpz"), &result);
  EXPECT_EQ(result, 0);
  Source src(FixtureBytes("flags0.xvpz"));
  VxCompress c;
  // Refusal looks different per call: unpacking and starting give 0, while the length query gives
  // -1 because 0 is a valid length.
  EXPECT_EQ(c.StreamDecompressStartInBuff(&src.stream), 0);
  EXPECT_EQ(c.GetDecompressedDataLength(&src.stream), -1);
}

// Hand-made containers with one fault each; every reader fails cleanly.
TEST(VxCompress, HostileContainersFailCleanly) {
  std::string packed(64, '\0');
  // lzf_compress returns 0 when the result does not fit in the 64 bytes, which the assertion below
  // rules out. The temporary string lives until the whole statement ends, so its pointer holds
  // during the call.
  packed.resize(lzf_compress(std::string(4000, 'a').data(), 4000, &packed[0], 64));
  ASSERT_GT(packed.size(), 0u);
  std::string good = Block("abcdef");
  // A block header is 12 bytes, so good.substr(0, 15) keeps 3 of the 6 data bytes. In the case
  // with the wrong raw length, the data unpacks to 4000 bytes while both header and block say
  // 3999.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"short header", "XVPZ" + Le32(6)},
      {"wrong magic", "ZPVX" + Le32(6) + Le32(0x10001) + good},
      {"wrong block magic", Head(6) + "XVPQ" + good.substr(4)},
      {"raw length past the total", Head(4) + good},
      {"blocks short of the total", Head(12) + good},
      {"truncated stored block", Head(6) + good.substr(0, 15)},
      {"packed length past the end", Head(4000) + "XVPZ" + Le32(4000) + Le32(packed.size() + 100) + packed},
      {"packed block of the wrong raw length", Head(3999) + "XVPZ" + Le32(3999) + Le32(packed.size()) + packed},
      {"lying raw length", Head(4000000) + "XVPZ" + Le32(4000000) + Le32(packed.size()) + packed},
      {"lying total", Head(0x7FFFFFF0) + good},
      {"garbage packed data", Head(100) + "XVPZ" + Le32(100) + Le32(8) + std::string("\xff\xff\xff\xff\xff\xff\xff\xff", 8)},
      {"empty raw block", Head(6) + "XVPZ" + Le32(0) + Le32(0) + good},
  };
  for (const Case& k : cases) {
    int result = 1;
    Whole(k.bytes, &result);
    EXPECT_EQ(result, 0) << k.what;
    Source src(k.bytes);
    VxCompress c;
    // A reader may refuse at the start or later. Once started, it has to end in -1, since 0 or a
    // short count would pass for a normal end.
    if (!c.StreamDecompressStartInBuff(&src.stream)) continue;
    int last = 0;
    Pieces(&c, &src.stream, 1000, &last);
    EXPECT_EQ(last, -1) << k.what;
  }
}

TEST(VxCompress, TheLengthQueryReportsTheHeadersTotal) {
  // The query needs just the 12 header bytes, so it answers although no block follows. With 8
  // bytes it fails.
  Source headerOnly(Head(12345));
  EXPECT_EQ(VxCompress().GetDecompressedDataLength(&headerOnly.stream), 12345);
  Source tooShort("XVPZ" + Le32(1));
  EXPECT_EQ(VxCompress().GetDecompressedDataLength(&tooShort.stream), -1);
}

TEST(VxCompress, TrailingBytesAfterTheTotalAreNotRead) {
  // Were "junk" taken for another block header, its magic would be wrong and the reading would
  // fail.
  std::string bytes = Head(6) + Block("abcdef") + "junk";
  int result = 0;
  EXPECT_EQ(Whole(bytes, &result), "abcdef");
  EXPECT_EQ(result, 1);
  Source src(bytes);
  VxCompress c;
  ASSERT_EQ(c.StreamDecompressStartInBuff(&src.stream), 1);
  int last = 0;
  EXPECT_EQ(Pieces(&c, &src.stream, 4, &last), "abcdef");
  // Six bytes in pieces of 4 come as 4 and then 2.
  EXPECT_EQ(last, 2);
}

// Walks a container with liblzf itself: the raw bytes of every block.
std::string PeerUnpack(const std::string& c, std::vector<uint32_t>* packedLengths) {
  std::string out;
  // Starts after the container header and stops when fewer than 12 bytes remain, too few for a
  // block header.
  for (size_t at = 12; at + 12 <= c.size();) {
    uint32_t raw, packed;
    // Packed blocks have any length, so the fields may be unaligned and are copied out.
    std::memcpy(&raw, &c[at + 4], 4);
    std::memcpy(&packed, &c[at + 8], 4);
    packedLengths->push_back(packed);
    at += 12;
    if (packed == 0) {
      out += c.substr(at, raw);
      at += raw;
    } else {
      std::string block(raw, '\0');
      // lzf_decompress returns the number of bytes written, or 0 on error, so one comparison
      // covers both failure and a wrong length.
      EXPECT_EQ(lzf_decompress(&c[at], packed, &block[0], raw), raw);
      out += block;
      at += packed;
    }
  }
  return out;
}

TEST(VxCompress, StreamCompressWritesAContainerLiblzfReads) {
  std::string input = Expected("mixed.bin");
  Source src(input);
  cMemStruct out(1, 16);
  VxStreamMemory dst(&out);
  ASSERT_EQ(VxCompress().StreamCompress(&src.stream, &dst, 4096), 1);
  std::string c(reinterpret_cast<char*>(out.getAll(nullptr)), out.getCount());
  EXPECT_EQ(c.substr(0, 12), Head(input.size()));
  std::vector<uint32_t> packed;
  EXPECT_EQ(PeerUnpack(c, &packed), input);
  // Rounds up, as the last block may be short: 4097 bytes need 2 blocks.
  EXPECT_EQ(packed.size(), (input.size() + 4095) / 4096);
  // The random stretch does not pack into the block size: stored blocks.
  size_t stored = 0;
  for (uint32_t p : packed) stored += p == 0;
  EXPECT_GE(stored, 1u);
  // At least one block must be packed too, so that both branches of PeerUnpack are exercised.
  EXPECT_LT(stored, packed.size());
  int result = 0;
  EXPECT_EQ(Whole(c, &result), input);
}

TEST(VxCompress, StreamCompressRefusesABlockSizeOfZero) {
  Source src("abc");
  cMemStruct out(1, 16);
  VxStreamMemory dst(&out);
  EXPECT_EQ(VxCompress().StreamCompress(&src.stream, &dst, 0), 0);
}

}  // namespace
