// The atlas file: its header and record layout byte by byte, and the
// refusal of every damaged form.
#include "mapdata/catalog/atlas_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mapdata/catalog/map_record.h"

namespace {

// Joins four bytes, lowest first, so the result does not depend on the host's byte order. The
// casts keep the shift by 24 out of a signed int. The caller must keep i + 3 inside the vector, as
// nothing checks it.
uint32_t at32(const std::vector<unsigned char>& b, size_t i) {
  return uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 | uint32_t(b[i + 3]) << 24;
}
// Inverse of at32: overwrites four bytes in place and never grows the vector.
void put32(std::vector<unsigned char>& b, size_t i, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[i + k] = uint8_t(v >> (8 * k));
}

// The parts point at these members, so a Pools object must outlive every VxAtlasParts taken from
// it.
struct Pools {
  cMemStruct records{sizeof(VX_MAP_RECORD), 16}, coverage{1, 64}, paths{2, 64}, strings{2, 64};
  VxAtlasParts parts() {
    VxAtlasParts p;
    p.records = &records;
    p.coverage = &coverage;
    p.paths = &paths;
    p.strings = &strings;
    return p;
  }
};

// One record with a path "a/b", a name "N", three coverage bytes.
std::vector<unsigned char> SampleAtlas() {
  Pools in;
  // The pools count 16-bit units, terminators included: "a/b" takes 4. The name literal is 0, 'N',
  // 0, so it takes 3 and the name itself starts at offset 1, the value given to r.name.
  const vxchar path[] = u"a/b", name[] = u"\0N";
  in.paths.add(4, nullptr, path);
  in.strings.add(3, nullptr, name);
  in.coverage.add(3, nullptr, "xyz");
  VX_MAP_RECORD r;
  r.version = 7;
  r.subVersion = 2;
  r.frame = cFrame(-10, -20, 30, 40);
  r.maxScale = 1000000;
  r.flags = VX_MAP_SWITCHED_ON | VX_MAP_POI_FAILED | VX_MAP_STREETS_FAILED;
  r.path = 0;
  r.name = 1;
  r.coverageOffset = 0;
  r.coverageSize = 3;
  r.coveragePoints = 5;
  r.modified = 45000.5;
  r.countdown = 37;
  r.uniqueId = 0x12345678;
  r.parent = -2;
  r.codePage = 1251;
  r.collection = reinterpret_cast<VxCellsCollection*>(&r);  // runtime slots never reach the file
  in.records.addOne(nullptr, &r);
  VxAtlasParts p = in.parts();
  p.frame = cFrame(-10, -20, 30, 40);
  p.flags = VX_ATLAS_HAS_GENERAL;
  cMemStruct bytes(1, 256);
  EXPECT_TRUE(VxWriteAtlasImage(p, &bytes));
  return std::vector<unsigned char>(bytes.getAll(nullptr), bytes.getAll(nullptr) + bytes.getCount());
}

TEST(AtlasFile, HeaderAndRecordSitAtTheirOffsets) {
  const std::vector<unsigned char> b = SampleAtlas();
  // Header 88, one record of 160, 3 coverage bytes, 4 path units and 3 string units of two bytes
  // each: 265 in all.
  ASSERT_EQ(b.size(), 88u + 160 + 3 + 8 + 6);
  EXPECT_EQ(std::memcmp(b.data(), "CMXV", 4), 0);
  EXPECT_EQ(b[4] | b[5] << 8, 3);
  EXPECT_EQ(at32(b, 8), 0u);
  EXPECT_EQ(at32(b, 12), 1u);
  EXPECT_EQ(at32(b, 20), 88u);
  EXPECT_EQ(int32_t(at32(b, 24)), -10);
  EXPECT_EQ(int32_t(at32(b, 36)), 40);
  EXPECT_EQ(at32(b, 40), 1u);
  // Start and element count of records, coverage, paths and strings. Each start follows from the
  // section before: 88 + 160 = 248, 248 + 3 = 251, 251 + 4 * 2 = 259.
  const uint32_t sections[4][2] = {{88, 1}, {248, 3}, {251, 4}, {259, 3}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(at32(b, 56 + 8 * i), sections[i][0]) << i;
    EXPECT_EQ(at32(b, 60 + 8 * i), sections[i][1]) << i;
  }
  const size_t r = 88;
  EXPECT_EQ(b[r] | b[r + 1] << 8, 7);
  EXPECT_EQ(b[r + 2] | b[r + 3] << 8, 2);
  EXPECT_EQ(at32(b, r + 20), 1000000u);
  // The load-failure bits 24-27 are not stored.
  EXPECT_EQ(at32(b, r + 40), uint32_t(VX_MAP_SWITCHED_ON));
  EXPECT_EQ(at32(b, r + 48), 1u);
  EXPECT_EQ(at32(b, r + 60), 3u);
  EXPECT_EQ(at32(b, r + 64), 5u);
  double t;
  // Copied out because a double may not be read through a pointer to unsigned char storage.
  std::memcpy(&t, &b[r + 72], 8);
  EXPECT_EQ(t, 45000.5);
  EXPECT_EQ(at32(b, r + 80), 37u);
  EXPECT_EQ(at32(b, r + 84), 0x12345678u);
  EXPECT_EQ(int32_t(at32(b, r + 92)), -2);
  EXPECT_EQ(at32(b, r + 148), 1251u);
  for (size_t off : {120, 124, 128, 132, 136, 144, 152, 156}) EXPECT_EQ(at32(b, r + off), 0u) << off;
}

TEST(AtlasFile, ReadsBackWhatWasWritten) {
  std::vector<unsigned char> b = SampleAtlas();
  Pools out;
  VxAtlasParts p = out.parts();
  ASSERT_TRUE(VxReadAtlasImage(b.data(), b.size(), &p));
  ASSERT_EQ(out.records.getCount(), 1u);
  const VX_MAP_RECORD* r = reinterpret_cast<const VX_MAP_RECORD*>(out.records.getByIndex(0u, nullptr));
  EXPECT_EQ(r->uniqueId, 0x12345678u);
  EXPECT_EQ(r->frame.x2, 30);
  EXPECT_EQ(r->collection, nullptr);
  // The file does hold 37 here, as the layout test shows; reading sets the countdown back to zero.
  EXPECT_EQ(r->countdown, 0);
  EXPECT_EQ(out.paths.getCount(), 4u);
  EXPECT_EQ(p.flags, 1u);
}

TEST(AtlasFile, DamagedFormsAreRefused) {
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // Most values sit just past a limit. Path count 3 drops the terminator of "a/b", path offset 4
  // equals the pool's count, coverage size 4 exceeds its 3 bytes, and parent 1 needs a second
  // record.
  const Case cases[] = {
      {"magic", 0, 0x56584D44},
      {"version 2", 4, 2},
      {"header size", 20, 80},
      {"records past the end", 60, 2},
      {"huge record count", 60, 0x7FFFFFFF},
      {"coverage offset past the end", 64, 0xFFFFFFF0},
      {"path pool cut before its terminator", 76, 3},
      {"path offset outside its pool", 88 + 44, 4},
      {"name outside the pool", 88 + 48, 3},
      {"coverage outside its pool", 88 + 60, 4},
      {"parent beyond the records", 88 + 92, 1},
      {"section inside the header", 56, 40},
  };
  for (const Case& c : cases) {
    // A fresh image for each case, so that one damage cannot hide behind another.
    std::vector<unsigned char> b = SampleAtlas();
    // The version is a 16-bit field; put32 would also overwrite bytes 6 and 7, and the refusal
    // might then have another cause.
    if (std::strcmp(c.what, "version 2") == 0) b[4] = 2, b[5] = 0;
    else put32(b, c.at, c.value);
    Pools out;
    VxAtlasParts p = out.parts();
    EXPECT_FALSE(VxReadAtlasImage(b.data(), b.size(), &p)) << c.what;
    // A refusal must also leave the caller's record pool empty.
    EXPECT_EQ(out.records.getCount(), 0u) << c.what;
  }
  std::vector<unsigned char> b = SampleAtlas();
  // An empty image, one a byte short of the 88-byte header, and one that lacks only the last byte
  // of the string pool.
  for (size_t cut : {size_t(0), size_t(87), b.size() - 1}) {
    Pools out;
    VxAtlasParts p = out.parts();
    EXPECT_FALSE(VxReadAtlasImage(b.data(), cut, &p)) << cut;
  }
}

}  // namespace
