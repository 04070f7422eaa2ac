/*
 * Pins down the exact bytes the streams produce and how they fail when room, data or memory runs
 * out. Memory buffers, a growing byte vector and a FILE are driven through the same read, write
 * and seek calls. The serialiser tests collect output in a byte vector through Written, compare it
 * with literal little-endian bytes, and read such bytes back through a read-only buffer, in
 * several tests one that is cut short or carries a false count. FileStream gives its tests a
 * temporary directory, and its Put prepares input files.
 */
#include "foundation/storage/bin_stream.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

#include "foundation/memory/alloc_fault.h"
#include "foundation/storage/bin_stream_containers.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;
using namespace VxIo;

// Copies into a std::vector so that the result compares directly with a literal byte list,
// whatever container the stream keeps.
Bytes Contents(const CBinStreamUCharVec& s) { return Bytes(s.GetVector().begin(), s.GetVector().end()); }

// ---- memory kinds ----

TEST(MemoryStreams, OverfullWriteKeepsEndClearsOkAndLaterReadsFail) {
  unsigned char buf[8] = {};
  CBinStreamMemBuf s(buf, sizeof buf);
  const unsigned char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // A write is all or nothing: ten bytes do not fit in eight, so none is stored, yet the position
  // still moves to the end.
  EXPECT_EQ(s.Write(ten, 10), 0);
  EXPECT_EQ(buf[0], 0) << "nothing of the refused write lands";
  EXPECT_EQ(s.GetCurPtr(), s.GetBuffer() + 8);
  EXPECT_FALSE(s.IsOk());
  unsigned pos = 0;
  // At the end there is no position to report, so the call fails, although GetCurPtr still returns
  // the end pointer.
  EXPECT_EQ(s.GetCurPos(pos), 0);
  EXPECT_EQ(s.SetCurPos(3), 1);
  unsigned char one;
  // Five bytes lie ahead of position 3, yet the read is refused: the failed write cleared the OK
  // state and seeking does not restore it.
  EXPECT_EQ(s.Read(&one, 1), 0);
  // Only the room decides a write: back inside the buffer it lands.
  EXPECT_EQ(s.SetCurPos(3), 1);
  EXPECT_EQ(s.Write(ten, 2), 1);
  EXPECT_EQ(buf[3], 1);
  EXPECT_EQ(buf[4], 2);
}

TEST(MemoryStreams, EmptyBuffers) {
  CBinStreamReadMemBuf empty_read(nullptr, 0);
  EXPECT_FALSE(empty_read.IsOk());
  EXPECT_FALSE(empty_read.IsValid());
  CBinStreamMemBuf empty_buf(nullptr, 0);
  // An empty writable buffer counts as OK, unlike an empty read buffer. A null pointer fails the
  // stream only when a nonzero size comes with it.
  EXPECT_TRUE(empty_buf.IsOk());
  CBinStreamMemBuf null_with_size(nullptr, 4);
  EXPECT_FALSE(null_with_size.IsOk());
  EXPECT_EQ(null_with_size.Write("ab", 2), 0);
}

TEST(MemoryStreams, EndPositionIsRefusedByBothBufferKinds) {
  unsigned char buf[4] = {};
  CBinStreamMemBuf mem(buf, 4);
  CBinStreamReadMemBuf ro(buf, 4);
  for (CBinStream* s : {static_cast<CBinStream*>(&mem), static_cast<CBinStream*>(&ro)}) {
    // Positions run from 0 to size - 1, so in a four-byte buffer 4 is refused and 3 is the last
    // one accepted.
    EXPECT_EQ(s->SetCurPos(4), 0);
    EXPECT_EQ(s->SetCurPos(3), 1);
    unsigned pos = 0;
    EXPECT_EQ(s->GetCurPos(pos), 1);
    EXPECT_EQ(pos, 3u);
  }
  EXPECT_EQ(ro.Write("x", 1), 0);
}

TEST(MemoryStreams, ByteVectorSeekBeyondEndFillsGapWithZeros) {
  CBinStreamUCharVec s;
  // Unlike the fixed buffers, the byte vector accepts a position past its end; after the write,
  // bytes 0 to 2 read as zero.
  EXPECT_EQ(s.SetCurPos(3), 1);
  EXPECT_EQ(s.Write("\x07", 1), 1);
  EXPECT_EQ(Contents(s), (Bytes{0, 0, 0, 7}));
}

TEST(MemoryStreams, GetDataPeeksAndNullDestinationTestsAvailability) {
  const unsigned char data[4] = {1, 2, 3, 4};
  CBinStreamReadMemBuf s(data, 4);
  unsigned char two[2];
  ASSERT_EQ(s.Read(two, 1), 1);
  // One byte has been read, so the peek starts at index 1 and copies 2 and 3.
  EXPECT_EQ(s.GetData(two, 2), 1);
  EXPECT_EQ(two[0], 2);
  // Three bytes are left: with a null destination a request for 3 succeeds and one for 4 fails,
  // and nothing is copied.
  EXPECT_EQ(s.GetData(nullptr, 3), 1);
  EXPECT_EQ(s.GetData(nullptr, 4), 0);
  unsigned pos = 0;
  s.GetCurPos(pos);
  EXPECT_EQ(pos, 1u);
  EXPECT_TRUE(s.IsOk()) << "a failed peek is not a failed read";
}

TEST(MemoryStreams, ShortReadMovesToEndAndClearsOk) {
  const unsigned char data[4] = {1, 2, 3, 4};
  CBinStreamReadMemBuf s(data, 4);
  unsigned char out[8];
  EXPECT_EQ(s.Read(out, 5), 0);
  EXPECT_FALSE(s.IsValid());
  EXPECT_EQ(s.GetCurPtr(), data + 4);
}

TEST(MemoryStreams, OwnBufferIsFreshAndWritable) {
  CBinStreamMemBuf s(3);
  EXPECT_TRUE(s.IsOk());
  EXPECT_EQ(s.Write("abc", 3), 1);
  EXPECT_EQ(s.GetBuffer()[2], 'c');
  // The new two-byte buffer replaces the three-byte one and the position returns to its start, so
  // the three-byte write that fitted before is now refused.
  EXPECT_EQ(s.Allocate(2), 1);
  EXPECT_EQ(s.GetCurPtr(), s.GetBuffer());
  EXPECT_EQ(s.Write("abc", 3), 0);
}

// The own buffer comes from the engine's heap, so a refused block is an
// honest failure: the stream is empty, not OK, and takes no writes.
TEST(MemoryStreams, RefusedOwnBufferLeavesAnEmptyFailedStream) {
  CBinStreamMemBuf s(3);
  // Arms a failure for the allocation inside Allocate. The result and the flag are saved and the
  // seam is disarmed with 0 before the assertions run, so that they do not execute with a failure
  // pending.
  vx_fail_allocation_after(1);
  const int got = s.Allocate(16);
  const bool injected = vx_allocation_failure_injected();
  vx_fail_allocation_after(0);
  EXPECT_TRUE(injected) << "the buffer is taken through the failure seam";
  EXPECT_EQ(got, 0);
  EXPECT_FALSE(s.IsOk());
  EXPECT_EQ(s.GetBuffer(), nullptr);
  EXPECT_EQ(s.Write("a", 1), 0);
}

TEST(MemoryStreams, ByteVectorFromStreamTakesTheRestWithoutMovingSource) {
  const unsigned char data[5] = {1, 2, 3, 4, 5};
  CBinStreamReadMemBuf src(data, 5);
  unsigned char skip[2];
  src.Read(skip, 2);
  // The copy begins at the source's current position: two bytes were skipped, so it holds 3, 4 and
  // 5, while the source stays at 2.
  CBinStreamUCharVec copy(src);
  EXPECT_TRUE(copy.IsOk());
  EXPECT_EQ(Contents(copy), (Bytes{3, 4, 5}));
  unsigned pos = 0;
  src.GetCurPos(pos);
  EXPECT_EQ(pos, 2u);

  CBinStreamReadMemBuf bad(nullptr, 0);
  CBinStreamUCharVec from_bad(bad);
  // A failed source passes its failure on, so the copy cannot be mistaken for one of a valid but
  // empty stream.
  EXPECT_FALSE(from_bad.IsOk());
  EXPECT_TRUE(from_bad.GetVector().empty());
}

// ---- file kind ----

class FileStream : public ::testing::Test {
 protected:
  vxtest::TempDir dir;
  std::string Path() { return dir.str() + "/s.bin"; }
  void Put(const Bytes& b) {
    // Plain stdio writes the input, so a fault in the stream's own writing cannot hide one in its
    // reading.
    FILE* f = fopen(Path().c_str(), "wb");
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
  }
};

TEST_F(FileStream, ShortReadFailsTheStreamForGood) {
  Put({1, 2, 3});
  CBinStreamFile s(fopen(Path().c_str(), "rb"), true);
  unsigned char out[4] = {};
  EXPECT_EQ(s.GetData(out, 2), 1);
  unsigned pos = 9, size = 0;
  EXPECT_EQ(s.GetCurPos(pos), 1);
  EXPECT_EQ(pos, 0u) << "a peek does not move";
  EXPECT_EQ(s.GetSize(size), 1);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(s.Read(out, 4), 0);
  EXPECT_FALSE(s.IsValid());
  // For the file kind a short read clears IsValid but leaves IsOk set, whereas a memory stream
  // clears IsOk too. From here on seeking, reading and asking for the size all fail, so no later
  // call can bring the stream back.
  EXPECT_TRUE(s.IsOk());
  EXPECT_EQ(s.SetCurPos(0), 0);
  EXPECT_EQ(s.Read(out, 1), 0);
  EXPECT_EQ(s.GetSize(size), 0);
}

TEST_F(FileStream, WritesRecordsLittleEndian) {
  {
    // The inner scope destroys the writing stream before the file is opened again for reading.
    CBinStreamFile s(fopen(Path().c_str(), "wb"), true);
    // Both values take four bytes, even where long has eight: -2 becomes FE FF FF FF.
    s << 0x01020304u << static_cast<long>(-2);
    s.Flush();
    EXPECT_TRUE(s.IsValid());
  }
  CBinStreamFile r(fopen(Path().c_str(), "rb"), true);
  unsigned char out[8];
  ASSERT_EQ(r.Read(out, 8), 1);
  EXPECT_EQ(Bytes(out, out + 8), (Bytes{4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF}));
  CBinStreamFile none(nullptr, true);
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(none.Write("x", 1), 0);
}

// ---- scalars and records ----

template <class F>
Bytes Written(F write) {
  // Runs the given writer on a fresh stream, so the result holds that writer's bytes and nothing
  // else.
  CBinStreamUCharVec s;
  write(s);
  return Contents(s);
}

TEST(Serialisers, ScalarAndRecordBytes) {
  struct Case {
    const char* name;
    Bytes bytes;
    Bytes expected;
  };
  // The second field is written low byte first, so 0x414D4F52 appears as the letters R, O, M, A.
  // The last field takes two bytes, which makes the header eight bytes long.
  vx_file_header header{kVxFileSignature, 0x414D4F52u, 6};
  const Case cases[] = {
      {"byte", Written([](CBinStream& s) { s << static_cast<unsigned char>(0xAB); }), {0xAB}},
      {"unsigned long is 4 bytes",
       Written([](CBinStream& s) { s << 0x0A0B0C0DUL; }), {0x0D, 0x0C, 0x0B, 0x0A}},
      {"long is 4 bytes", Written([](CBinStream& s) { s << -1L; }), {0xFF, 0xFF, 0xFF, 0xFF}},
      {"double", Written([](CBinStream& s) { s << 1.0; }), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"header", Written([&](CBinStream& s) { ToBinStream(s, header); }),
       {0x56, 0x58, 'R', 'O', 'M', 'A', 6, 0}},
      {"jXY", Written([](CBinStream& s) { ToBinStream(s, jXY{1, -1}); }), {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"cFrame", Written([](CBinStream& s) { ToBinStream(s, cFrame(1, 2, 3, 4)); }),
       {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}},
      {"cDblPoint", Written([](CBinStream& s) { ToBinStream(s, cDblPoint{1.0, -2.0}); }),
       {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.bytes, c.expected) << c.name;
}

TEST(Serialisers, LongReadsBackSignedAndUnsignedLongZeroExtended) {
  const unsigned char data[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF};
  CBinStreamReadMemBuf s(data, 8);
  long l = 0;
  unsigned long ul = 0;
  s >> l >> ul;
  // The same four bytes are read twice. Where long has eight bytes, the signed read must extend
  // the sign to give -2, and the unsigned read must fill with zeros to give 4294967294.
  EXPECT_EQ(l, -2L);
  EXPECT_EQ(ul, 0xFFFFFFFEUL);
}

TEST(Serialisers, GeoFrameGoesAsTwoCornersAndKeepsUnreadFieldsAtMax) {
  cGeoFrame in(55.5, 37.25, 55.0, 38.0);
  CBinStreamUCharVec s;
  ToBinStream(s, in);
  ASSERT_EQ(s.GetVector().size(), 32u);
  // The first 16 bytes are the top and left values, laid out exactly as a cGeoPoint of that
  // corner.
  Bytes half(s.GetVector().begin(), s.GetVector().begin() + 16);
  Bytes point = Written([](CBinStream& w) { ToBinStream(w, cGeoPoint(55.5, 37.25)); });
  EXPECT_EQ(half, point);

  CBinStreamReadMemBuf cut(half.data(), 16);
  cGeoFrame out(0, 0, 0, 0);
  EXPECT_EQ(FromBinStream(cut, out), 0);
  EXPECT_EQ(out.top, 55.5);
  EXPECT_EQ(out.left, 37.25);
  // The frame held zeros before the read. Fields that the cut stream could not supply become
  // DBL_MAX, so they cannot pass for real zero coordinates.
  EXPECT_EQ(out.bottom, DBL_MAX);
  EXPECT_EQ(out.right, DBL_MAX);
}

TEST(Serialisers, UnitValuesOutOfRangeTravelAsUnset) {
  // These are the little-endian bytes of DBL_MAX, which stands for an unset value on the stream;
  // in memory the unset value is -1e10.
  const Bytes max_bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0x7F};
  struct Case {
    const char* name;
    Bytes bytes;
    double read_back;
  };
  auto angle = [](double v) { return Written([v](CBinStream& s) { ToBinStream(s, vx_unit::c_angle(v)); }); };
  auto dtime = [](double v) { return Written([v](CBinStream& s) { ToBinStream(s, vx_unit::c_dtime(v)); }); };
  auto dist = [](double v) { return Written([v](CBinStream& s) { ToBinStream(s, vx_unit::c_dist(v)); }); };
  auto speed = [](double v) { return Written([v](CBinStream& s) { ToBinStream(s, vx_unit::c_speed(v)); }); };
  // The limits themselves are accepted: an angle of 1080 or -1080 survives while 1080.5 becomes
  // unset, as NaN does. The time and speed cases refuse negative values.
  const Case cases[] = {
      {"angle 1080.5", angle(1080.5), -1e10},  {"angle 1080", angle(1080), 1080},
      {"angle -1080", angle(-1080), -1080},    {"angle NaN", angle(NAN), -1e10},
      {"dtime 1e20", dtime(1e20), -1e10},      {"dtime 0", dtime(0), 0},
      {"dtime -1", dtime(-1), -1e10},          {"dist unset", dist(-1e10), -1e10},
      {"dist 12.5", dist(12.5), 12.5},         {"speed -0.5", speed(-0.5), -1e10},
  };
  for (const Case& c : cases) {
    if (c.read_back == -1e10) {
      EXPECT_EQ(c.bytes, max_bytes) << c.name;
    }
    CBinStreamReadMemBuf r(c.bytes.data(), unsigned(c.bytes.size()));
    // An angle is the reader for all the cases, including distances and speeds; this works because
    // the values expected back, such as 12.5, also lie within the angle range.
    vx_unit::c_angle a;
    EXPECT_EQ(FromBinStream(r, a), 1) << c.name;
    EXPECT_EQ(a.value, c.read_back) << c.name;
  }
}

// ---- wide strings ----

TEST(StringForm, UnitsAfterA32BitCount) {
  // The count is in 16-bit units, not bytes: two letters give a count of 2 and then four bytes,
  // with no terminator. An empty string is the count alone.
  EXPECT_EQ(Written([](CBinStream& s) { ToBinStream<VXString>(s, VXString(u"AB")); }),
            (Bytes{2, 0, 0, 0, 0x41, 0, 0x42, 0}));
  EXPECT_EQ(Written([](CBinStream& s) { ToBinStream<VXString>(s, VXString()); }), (Bytes{0, 0, 0, 0}));
}

TEST(StringForm, ReadStopsAtFirstZeroUnit) {
  // Three units are announced, but the second is zero, so the string ends after A. The read still
  // counts as a success.
  const Bytes b = {3, 0, 0, 0, 'A', 0, 0, 0, 'B', 0};
  CBinStreamReadMemBuf s(b.data(), unsigned(b.size()));
  VXString out;
  EXPECT_EQ(FromBinStream<VXString>(s, out), 1);
  EXPECT_EQ(out, VXString(u"A"));
}

TEST(StringForm, CountBeyondBytesLeftEmptiesStringAndFailsStream) {
  // Three units need six bytes and only five follow. The old text is dropped as well, so a caller
  // never sees a stale or partial string.
  const Bytes b = {3, 0, 0, 0, 'A', 0, 'B', 0, 'C'};
  CBinStreamReadMemBuf s(b.data(), unsigned(b.size()));
  VXString out(u"old");
  EXPECT_EQ(FromBinStream<VXString>(s, out), 0);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(s.IsValid());
  EXPECT_TRUE(s.IsFailed());
}

// ---- containers ----

TEST(Containers, PlainArrayIsCountThenLittleEndianBlock) {
  const long items[] = {1, -1};
  EXPECT_EQ(Written([&](CBinStream& s) { c_bin_stream_arr<long, kPlain>::arr_to(s, items, 2); }),
            (Bytes{2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  const Bytes b = {2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  CBinStreamReadMemBuf s(b.data(), unsigned(b.size()));
  vx_vector<long> out;
  // The extra parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma between the template arguments.
  EXPECT_EQ((c_bin_stream_arr<long, kPlain>::vec_from(s, out)), 1);
  EXPECT_EQ(out, (vx_vector<long>{1, -1}));
}

TEST(Containers, HugeCountFailsBeforeAnyAllocation) {
  const Bytes b = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4};
  {
    CBinStreamReadMemBuf s(b.data(), unsigned(b.size()));
    vx_vector<unsigned> out;
    EXPECT_EQ((c_bin_stream_arr<unsigned, kPlain>::vec_from(s, out)), 0);
    // Only four bytes follow the count. Zero capacity shows that the count was checked against the
    // bytes left before any room was reserved.
    EXPECT_EQ(out.capacity(), 0u);
    EXPECT_TRUE(s.IsFailed());
  }
  {
    CBinStreamReadMemBuf s(b.data(), unsigned(b.size()));
    vx_vector<cPoint> out;
    EXPECT_EQ((c_bin_stream_arr<cPoint, kStructured>::vec_from(s, out)), 0);
    EXPECT_EQ(out.capacity(), 0u);
  }
}

// An element far wider in memory than on the stream.
struct Wide {
  // The padding is never streamed: an element takes 4 bytes there but 1028 in memory, 257 times as
  // much, so a count can pass a check against the bytes left and still ask for far too much
  // memory.
  unsigned char pad[1024];
  unsigned tag;
};

// The array reader finds this overload through Wide's namespace, so it has to be declared in the
// same one.
int FromBinStream(CBinStream& s, Wide& w) {
  s >> w.tag;
  return s.IsValid();
}

TEST(Containers, CountWithinBytesLeftButTooManyElementsFailsCleanly) {
  // 139996 claimed elements of 4 stream bytes in 139996 bytes: only a
  // quarter are there, and room for all of them would exceed what the
  // allocator grants.
  Bytes b(140000, 0);
  b[0] = 0x5C, b[1] = 0x22, b[2] = 0x02;  // 139996
  CBinStreamReadMemBuf s(b.data(), unsigned(b.size()));
  vx_vector<Wide> out;
  EXPECT_EQ((c_bin_stream_arr<Wide, kStructured>::vec_from(s, out)), 0);
  EXPECT_FALSE(s.IsValid());
}

TEST_F(FileStream, PresentButUnallocatableBlockFailsCleanly) {
  // A sparse file holding a 136 MiB byte array after its count.
  const unsigned count = 136u << 20;
  // Low byte first this is 0x08800000, which is 136 x 1048576, the same number as count.
  Put({0, 0, 0x80, 0x08});
  // Extending the file makes all the announced bytes present, so the count is truthful and the
  // read has to fail on memory instead.
  ASSERT_EQ(truncate(Path().c_str(), off_t(4) + count), 0);
  CBinStreamFile s(fopen(Path().c_str(), "rb"), true);
  vx_vector<unsigned char> out;
  EXPECT_EQ((c_bin_stream_arr<unsigned char, kPlain>::vec_from(s, out)), 0);
  EXPECT_FALSE(s.IsValid());
  EXPECT_TRUE(out.empty());
}

TEST(Containers, SharedPointerIsPresenceByteThenObject) {
  vx_shared_ptr<cPoint> none;
  vx_shared_ptr<cPoint> some(new cPoint{7, 8});
  EXPECT_EQ(Written([&](CBinStream& s) { ToBinStream(s, none); }), (Bytes{0}));
  const Bytes b = Written([&](CBinStream& s) { ToBinStream(s, some); });
  EXPECT_EQ(b, (Bytes{1, 7, 0, 0, 0, 8, 0, 0, 0}));
  CBinStreamReadMemBuf r(b.data(), unsigned(b.size()));
  vx_shared_ptr<cPoint> back;
  EXPECT_EQ(FromBinStream(r, back), 1);
  ASSERT_NE(back.GetRef(), nullptr);
  EXPECT_EQ(back.GetRef()->y, 8);
  // Five bytes hold the presence byte and x but not y. The pointer held an object from the
  // previous read and must end up null, not keep the old point or a half-read one.
  CBinStreamReadMemBuf cut(b.data(), 5);
  EXPECT_EQ(FromBinStream(cut, back), 0);
  EXPECT_EQ(back.GetRef(), nullptr);
}

TEST(Containers, NestedByteVectorStreamIsCountAndBytes) {
  CBinStreamUCharVec inner;
  inner << static_cast<unsigned char>(9) << static_cast<unsigned char>(8);
  const Bytes b = Written([&](CBinStream& s) { ToBinStream(s, inner); });
  EXPECT_EQ(b, (Bytes{2, 0, 0, 0, 9, 8}));
  CBinStreamReadMemBuf r(b.data(), unsigned(b.size()));
  CBinStreamUCharVec back;
  EXPECT_EQ(FromBinStream(r, back), 1);
  unsigned char first = 0;
  // After loading, the position is at the start, so the first byte written is the first one read.
  back >> first;
  EXPECT_EQ(first, 9);
}

// A record of nested containers, written once and read back from every
// prefix: a cut read fails without allocating past the bytes present.
struct Sample {
  vx_vector<VXString> names;
  vx_vector<vxulong> codes;
  vx_vector<vx_shared_ptr<cPoint>> points;
};

void Write(CBinStream& s, const Sample& v) {
  c_bin_stream_arr<VXString, kStructured>::vec_to(s, v.names);
  c_bin_stream_arr<vxulong, kPlain>::vec_to(s, v.codes);
  c_bin_stream_arr<vx_shared_ptr<cPoint>, kStructured>::vec_to(s, v.points);
}

int Read(CBinStream& s, Sample& v) {
  // The order must match Write, since nothing in the bytes tells the arrays apart. The && stops at
  // the first failure, which leaves the later vectors untouched.
  return c_bin_stream_arr<VXString, kStructured>::vec_from(s, v.names) &&
         c_bin_stream_arr<vxulong, kPlain>::vec_from(s, v.codes) &&
         c_bin_stream_arr<vx_shared_ptr<cPoint>, kStructured>::vec_from(s, v.points);
}

TEST(Containers, EveryCutPositionFailsWithinTheBytesPresent) {
  Sample in;
  in.names = {VXString(u"Moscow"), VXString(), VXString(u"Tver")};
  in.codes = {1, 0xFFFFFFFFu, 3};
  in.points = {vx_shared_ptr<cPoint>(new cPoint{1, 2}), vx_shared_ptr<cPoint>()};
  CBinStreamUCharVec w;
  Write(w, in);
  const Bytes all = Contents(w);
  for (size_t cut = 0; cut <= all.size(); ++cut) {
    CBinStreamReadMemBuf r(all.data(), unsigned(cut));
    // A new Sample for each cut keeps capacity left from a longer read out of the limit below.
    Sample out;
    const int ok = Read(r, out);
    EXPECT_EQ(ok, cut == all.size() ? 1 : 0) << "cut " << cut;
    // On the stream a name takes at least 4 bytes, a code exactly 4 and a pointer at least 1, so
    // room reserved in line with the bytes present stays under this limit.
    EXPECT_LE(out.names.capacity() + out.codes.capacity() * 4 + out.points.capacity(), cut + 1) << "cut " << cut;
    if (ok) {
      EXPECT_EQ(out.names, in.names);
      EXPECT_EQ(out.codes, in.codes);
      ASSERT_EQ(out.points.size(), 2u);
      EXPECT_EQ(out.points[0].GetRef()->y, 2);
      EXPECT_EQ(out.points[1].GetRef(), nullptr);
    }
  }
}

// The allocator's largest block is 16 MiB - 1 bytes: a byte vector stream
// that would grow past it fails the stream instead of throwing, whether it
// is written to or made as the copy of a larger stream.
TEST(MemoryStreams, ByteVectorPastTheLargestBlockFailsWithoutThrowing) {
  const std::vector<unsigned char> mib(1 << 20, 0x5A);
  VxIo::CBinStreamUCharVec written;
  int ok = 1;
  unsigned chunks = 0;
  // The loop stops at the first refusal, and the refused call is counted too: 15 writes succeed
  // and the 16th fails, giving 16. The limit of 17 ends the loop even if no write is refused.
  for (; chunks < 17 && ok; ++chunks) EXPECT_NO_THROW(ok = written.Write(mib.data(), unsigned(mib.size())));
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(chunks, 16u);  // the 16th MiB no longer fits
  EXPECT_FALSE(written.IsOk());
  EXPECT_EQ(written.GetVector().size(), size_t(15) << 20);  // what was written before stays

  const std::vector<unsigned char> big(size_t(20) << 20, 1);
  VxIo::CBinStreamReadMemBuf source(big.data(), unsigned(big.size()));
  // Holding the copy by pointer lets it be constructed inside EXPECT_NO_THROW and still be
  // examined afterwards.
  std::unique_ptr<VxIo::CBinStreamUCharVec> copy;
  EXPECT_NO_THROW(copy.reset(new VxIo::CBinStreamUCharVec(source)));
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->IsOk());
  EXPECT_TRUE(copy->GetVector().empty());
}

}  // namespace
