// The route index cache: header limits, direction bytes, extra data inline
// and in the blob, reload in place or anew, save, and hostile files.
#include "routing/index/ndx_cache.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <memory>
#include <sstream>

#include "foundation/diagnostics/trace.h"
#include "routing/index/extra_items.h"
#include "routing/index/ncaa_bytes.h"
#include "mapdata/road_graph/rou_edge_info.h"
#include "support/alloc_sweep.h"
#include "support/temp_dir.h"

namespace {

using vxtest::NcaaFile;

// The defaults have to match what NcaaFile writes by default, or the plain Load calls below would
// be refused.
jRgNdxIdentityData Identity(uint32_t id = 7, uint16_t version = 3, uint16_t sub = 0, uint32_t extra = 0) {
  jRgNdxIdentityData d;
  d.uniqueId = id;
  d.version = version;
  d.subversion = sub;
  d.extra = extra;
  return d;
}

// Null means the file was refused; the caller owns the cache otherwise.
std::unique_ptr<jRgNdxCache> Load(const std::string& bytes, const jRgNdxIdentityData& identity = Identity()) {
  VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
  return std::unique_ptr<jRgNdxCache>(jRgNdxCache::LoadNdxCache(s, identity));
}

std::string SaveBytes(const jRgNdxCache& cache, const jRgNdxIdentityData& identity = Identity()) {
  VxIo::CBinStreamUCharVec out;
  // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. After a
  // failed save the bytes written so far are returned and compared.
  EXPECT_TRUE(cache.Save(out, identity));
  const auto& v = out.GetVector();
  return std::string(v.begin(), v.end());
}

// Edges 1-4 with every kind of extra record: 1 plain, 2 an inline weight
// restriction, 3 two 1-byte items in the blob, 4 a big index equal to the count.
NcaaFile Sample() {
  // The count 5 includes slot 0, leaving edges 1 to 4.
  NcaaFile f = NcaaFile::Empty(5);
  // Forward byte, backward byte, flags. 0x51 is speed 40 with the way bit: 40 << 1 | 1.
  f.SetCalc(1, 0x51, 0x00, 0x10);
  f.SetCalc(2, 0x50, 0x01);
  f.SetCalc(3, 0xFF, 0xFE);
  f.SetExtra(1, vxtest::ExtraWord(0x7FFFF, 5, 12));
  // A big word holds an index into the records added by AddBig below. There are two, so index 2 on
  // edge 4 points at none.
  f.SetExtra(2, vxtest::BigWord(0));
  f.SetExtra(3, vxtest::BigWord(1));
  f.SetExtra(4, vxtest::BigWord(2));
  // An odd byte after the word marks an inline item: kind * 2 + 1, then up to two data bytes, here
  // 35 and 9. An even byte is the top of a blob offset instead.
  f.AddBig(vxtest::ExtraWord(17, 21, 3), jRgNdxCacheExtraInfoType::c_weight_restr * 2 + 1, 35, 9);
  f.AddBig(vxtest::ExtraWord(18, 0, 4), 0, 0, 0);  // blob offset 0
  // The item count, then kind, size and data for each item. A lookup for the traffic light has to
  // step over the first item by its size.
  f.blob = {2, jRgNdxCacheExtraInfoType::c_edge_restr, 1, 0xA5, jRgNdxCacheExtraInfoType::c_traffic_light, 1, 0x3C};
  return f;
}

// ---- header ----

struct HeaderCase {
  const char* name;
  void (*change)(NcaaFile&, jRgNdxIdentityData&);
  bool loads;
};

// The table fixes the rules at their edges. Turn length runs from 1 to 0x0FFFFFFF. extra is
// compared when both sides are nonzero: 1 against 2 is refused, 2 against 0 loads. subversion does
// not decide anything.
const HeaderCase kHeaderCases[] = {
    {"as written", [](NcaaFile&, jRgNdxIdentityData&) {}, true},
    {"one edge", [](NcaaFile& f, jRgNdxIdentityData&) { f = NcaaFile::Empty(1); }, true},
    {"edge count 0", [](NcaaFile& f, jRgNdxIdentityData&) { f = NcaaFile::Empty(0); }, false},
    {"edge count 0x1000000", [](NcaaFile& f, jRgNdxIdentityData&) { f.n = 0x1000000; }, false},
    {"turn length 0", [](NcaaFile& f, jRgNdxIdentityData&) { f.turnLength = 0; }, false},
    {"turn length 0x0FFFFFFF", [](NcaaFile& f, jRgNdxIdentityData&) { f.turnLength = 0x0FFFFFFF; }, true},
    {"turn length 0x10000000", [](NcaaFile& f, jRgNdxIdentityData&) { f.turnLength = 0x10000000; }, false},
    {"big count 0x1000000", [](NcaaFile& f, jRgNdxIdentityData&) { f.bigCount = 0x1000000; }, false},
    {"blob size 0x1000000", [](NcaaFile& f, jRgNdxIdentityData&) { f.blobSize = 0x1000000; }, false},
    {"version 3", [](NcaaFile& f, jRgNdxIdentityData&) { f.version = 3; }, false},
    {"version 5", [](NcaaFile& f, jRgNdxIdentityData&) { f.version = 5; }, false},
    {"magic", [](NcaaFile& f, jRgNdxIdentityData&) { f.magic = "NCAB"; }, false},
    {"unique id", [](NcaaFile&, jRgNdxIdentityData& i) { i.uniqueId = 8; }, false},
    {"map version", [](NcaaFile&, jRgNdxIdentityData& i) { i.version = 4; }, false},
    {"subversion ignored", [](NcaaFile& f, jRgNdxIdentityData& i) { f.subversion = 1, i.subversion = 2; }, true},
    {"extra differs", [](NcaaFile& f, jRgNdxIdentityData& i) { f.extra = 1, i.extra = 2; }, false},
    {"extra equal", [](NcaaFile& f, jRgNdxIdentityData& i) { f.extra = 2, i.extra = 2; }, true},
    {"extra 0 in the file", [](NcaaFile&, jRgNdxIdentityData& i) { i.extra = 2; }, true},
    {"extra 0 expected", [](NcaaFile& f, jRgNdxIdentityData&) { f.extra = 2; }, true},
    // Counts announcing more than is there are refused before any allocation.
    {"edge count past the bytes", [](NcaaFile& f, jRgNdxIdentityData&) { f.n = 0xFFFFFF; }, false},
    {"big count past the bytes", [](NcaaFile& f, jRgNdxIdentityData&) { f.bigCount = 0xFFFFFF; }, false},
    {"blob past the bytes", [](NcaaFile& f, jRgNdxIdentityData&) { f.blobSize = 0xFFFFFF; }, false},
};

TEST(NdxCacheHeader, AcceptsAndRefusesByTheLimits) {
  for (const HeaderCase& c : kHeaderCases) {
    // Both are made anew for each case, so one case's change cannot reach the next.
    NcaaFile f = Sample();
    jRgNdxIdentityData identity = Identity();
    c.change(f, identity);
    EXPECT_EQ(Load(f.Bytes(), identity) != nullptr, c.loads) << c.name;
  }
}

TEST(NdxCacheHeader, EveryTruncationIsRefused) {
  const std::string bytes = Sample().Bytes();
  // Starts with the empty file and stops one byte short of the whole. The load after the loop
  // shows that the refusals come from the cut and not from the sample.
  for (size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_EQ(Load(bytes.substr(0, cut)), nullptr) << "cut at " << cut;
  EXPECT_NE(Load(bytes), nullptr);
}

// ---- direction bytes ----

struct DirCase {
  uint8_t byte;
  bool open, noWay, nasty;
  unsigned speed;
  uint8_t afterPrepareNasty;
};

// 1 is the way bit without speed: open, and closed by PrepareNasty.
const DirCase kDirCases[] = {
    {0x00, false, true, false, 0, 0x00},  {0x01, true, false, false, 0, 0x00},
    {0x02, true, true, true, 1, 0x00},    {0x03, true, false, false, 1, 0x03},
    {0x50, true, true, true, 40, 0x00},   {0x51, true, false, false, 40, 0x51},
    {0xFE, true, true, true, 127, 0x00},  {0xFF, true, false, false, 127, 0xFF},
};

TEST(NdxCacheDirections, ByteMeaningsAndPrepareNasty) {
  for (const DirCase& c : kDirCases) {
    // The byte under test goes into edge 1's forward and edge 2's backward direction, so both
    // halves of the record are covered by one table.
    NcaaFile f = NcaaFile::Empty(3);
    f.SetCalc(1, c.byte, 0x00);
    f.SetCalc(2, 0x00, c.byte, 0xEF);
    auto cache = Load(f.Bytes());
    ASSERT_NE(cache, nullptr);
    // A positive number reads the forward byte, a negative one the backward byte.
    for (int e : {1, -2}) {
      EXPECT_EQ(cache->isEdgeOpen(e), c.open) << int(c.byte) << " e " << e;
      EXPECT_EQ(cache->getEdgeNoWay(e), c.noWay) << int(c.byte);
      EXPECT_EQ(cache->isNastyEdge(e), c.nasty) << int(c.byte);
      EXPECT_EQ(cache->getEdgeSpeed(e), c.speed) << int(c.byte);
    }
    // Edge 1's backward byte is 0, so reading the wrong half would show here for the open bytes.
    EXPECT_FALSE(cache->isEdgeOpen(-1));
    // Changes the bytes in place, so it comes after the checks of the original meanings.
    cache->PrepareNasty();
    EXPECT_EQ(cache->EdgeCalc(1).forward, c.afterPrepareNasty) << int(c.byte);
    EXPECT_EQ(cache->EdgeCalc(2).backward, c.afterPrepareNasty) << int(c.byte);
    EXPECT_EQ(cache->EdgeCalc(2).flags, 0xEF) << "the flag byte is carried";
  }
}

TEST(NdxCacheDirections, SettersKeepWhatTheyDoNotName) {
  NcaaFile f = NcaaFile::Empty(2);
  f.SetCalc(1, 0x51, 0x50);
  auto cache = Load(f.Bytes());
  ASSERT_NE(cache, nullptr);
  // The way bit survives a new speed: 0x51 becomes 60 << 1 | 1 = 121.
  cache->setEdgeSpeed(1, 60);
  EXPECT_EQ(cache->EdgeCalc(1).forward, 60 << 1 | 1);
  // 200 & 0x7F is 72, stored as 144. The backward byte had no way bit and gets none.
  cache->setEdgeSpeed(-1, 200);  // the 7 low bits
  EXPECT_EQ(cache->EdgeCalc(1).backward, (200 & 0x7F) << 1);
  cache->setEdgeSpeed(1, 0);  // closes even with the way bit set
  EXPECT_EQ(cache->EdgeCalc(1).forward, 0);
  EXPECT_FALSE(cache->isEdgeOpen(1));
  cache->setEdgeSpeed(1, 30);
  // The byte was 0 after speed 0, so the way bit has to be given back explicitly after the new
  // speed.
  cache->setEdgeNoWay(1, false);
  EXPECT_EQ(cache->EdgeCalc(1).forward, 30 << 1 | 1);
  cache->setEdgeNoWay(1, true);
  EXPECT_EQ(cache->EdgeCalc(1).forward, 30 << 1);
  EXPECT_TRUE(cache->isNastyEdge(1));
  // Bit 0 of the value stands for forward and bit 1 for backward. 2 therefore clears forward's way
  // bit and sets backward's, while both speeds stay: 60 and 145.
  cache->setAbsEdgeDir(1, 2);
  EXPECT_EQ(cache->getAbsEdgeDir(1), 2u);
  EXPECT_EQ(cache->EdgeCalc(1).forward, 30 << 1);
  EXPECT_EQ(cache->EdgeCalc(1).backward, (200 & 0x7F) << 1 | 1);
}

// Edge numbers from callers, jam records and updates: beyond the count they
// read as closed and change nothing.
TEST(NdxCacheDirections, EdgesBeyondTheCountAreClosedAndUntouched) {
  NcaaFile f = Sample();
  auto cache = Load(f.Bytes());
  ASSERT_NE(cache, nullptr);
  const std::string before = SaveBytes(*cache);
  // 5 is the count itself, the first number not valid. INT_MIN has no positive counterpart in int,
  // so a plain negation would overflow. The setters taking uint32_t get the negative numbers as
  // huge ones: -5 arrives as 0xFFFFFFFB.
  for (int e : {5, -5, 6, -6, 0x7FFFFFFF, INT_MIN, -0x7FFFFFFF}) {
    EXPECT_FALSE(cache->isEdgeOpen(e)) << e;
    EXPECT_TRUE(cache->getEdgeNoWay(e)) << e;
    EXPECT_FALSE(cache->isNastyEdge(e)) << e;
    EXPECT_EQ(cache->getEdgeSpeed(e), 0u) << e;
    // The setters report nothing, so whether they touched the cache shows in the saved bytes
    // compared after the loop.
    cache->setEdgeSpeed(e, 50);
    cache->setEdgeNoWay(e, false);
    cache->setAbsEdgeDir(uint32_t(e), 3);
    cache->SetEdgeCalc(uint32_t(e), jRgNdxCacheEdgeCalc{0xFF, 0xFF, 0xFF});
    cache->setWayType(uint32_t(e), 3);
    cache->setMarker(uint32_t(e), 3);
    EXPECT_EQ(cache->getAbsEdgeDir(uint32_t(e)), 0u);
    EXPECT_EQ(cache->getMarker(e), 0u);
    jRgNdxCacheEdgeCalc calc = cache->EdgeCalc(uint32_t(e));
    EXPECT_EQ(calc.forward | calc.backward | calc.flags, 0);
  }
  EXPECT_EQ(SaveBytes(*cache), before);
}

// ---- extra records ----

TEST(NdxCacheExtra, RecordsThemselvesOrThroughTheirBigRecord) {
  auto cache = Load(Sample().Bytes());
  ASSERT_NE(cache, nullptr);
  struct Row {
    unsigned edge;
    uint32_t fe;
    unsigned marker, wayType;
  };
  // Edges 2 and 3 answer with the values of their big records. Edge 4, whose index leads nowhere,
  // and edge 5, beyond the count, read as zeros, as does slot 0.
  const Row rows[] = {{0, 0, 0, 0}, {1, 0x7FFFF, 5, 12}, {2, 17, 21, 3}, {3, 18, 0, 4}, {4, 0, 0, 0}, {5, 0, 0, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(cache->edge2fe(r.edge), r.fe) << r.edge;
    // The marker belongs to the whole edge, so the negative number has to give the same answer as
    // the positive one.
    EXPECT_EQ(cache->getMarker(-int(r.edge)), r.marker) << r.edge;
    EXPECT_EQ(cache->getWayType(r.edge), r.wayType) << r.edge;
  }
  EXPECT_EQ(cache->getExtra(4), nullptr) << "big index equal to the count";
  // Edge 2's own word is just an index, so the setters have to write into its big record. The road
  // number beside the two fields must stay 17.
  cache->setMarker(2, 27);
  cache->setWayType(2, 16);
  EXPECT_EQ(cache->getMarker(2), 27u);
  EXPECT_EQ(cache->getWayType(2), 16u);
  EXPECT_EQ(cache->edge2fe(2), 17u);
  EXPECT_TRUE(cache->getExtra(2) != nullptr && !cache->getExtra(2)->IsBig());
}

// data lists the bytes expected at the start of the output; it is empty where nothing is found or
// nothing was asked for.
struct ExtraCase {
  const char* name;
  unsigned edge, kind, size;
  bool found;
  std::vector<uint8_t> data;
};

// An inline item may be read in part, since sizes 0, 1 and 2 succeed, and 3 is more than it holds.
// A blob item has to match the asked size exactly.
const ExtraCase kExtraCases[] = {
    {"inline item", 2, jRgNdxCacheExtraInfoType::c_weight_restr, 2, true, {35, 9}},
    {"inline, first byte only", 2, jRgNdxCacheExtraInfoType::c_weight_restr, 1, true, {35}},
    {"inline, size 0", 2, jRgNdxCacheExtraInfoType::c_weight_restr, 0, true, {}},
    {"inline, size 3", 2, jRgNdxCacheExtraInfoType::c_weight_restr, 3, false, {}},
    {"inline, other kind", 2, jRgNdxCacheExtraInfoType::c_edge_restr, 1, false, {}},
    {"blob, first item", 3, jRgNdxCacheExtraInfoType::c_edge_restr, 1, true, {0xA5}},
    {"blob, second item", 3, jRgNdxCacheExtraInfoType::c_traffic_light, 1, true, {0x3C}},
    {"blob, other size", 3, jRgNdxCacheExtraInfoType::c_traffic_light, 2, false, {}},
    {"blob, absent kind", 3, jRgNdxCacheExtraInfoType::c_photo, 4, false, {}},
    {"plain record", 1, jRgNdxCacheExtraInfoType::c_weight_restr, 2, false, {}},
    {"big index = count", 4, jRgNdxCacheExtraInfoType::c_weight_restr, 2, false, {}},
    {"edge = n", 5, jRgNdxCacheExtraInfoType::c_weight_restr, 2, false, {}},
};

TEST(NdxCacheExtra, GetExtraData) {
  auto cache = Load(Sample().Bytes());
  ASSERT_NE(cache, nullptr);
  for (const ExtraCase& c : kExtraCases) {
    // Filled with a marker value so that a byte written without need can be seen.
    uint8_t out[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(cache->getExtraData(c.edge, c.kind, out, c.size), c.found) << c.name;
    for (size_t i = 0; i < c.data.size(); ++i) EXPECT_EQ(out[i], c.data[i]) << c.name << " byte " << i;
    // After a hit the check starts behind the bytes asked for; after a miss it starts at 0, as a
    // failed lookup must leave the buffer alone.
    for (size_t i = c.found ? c.size : 0; i < 8; ++i) EXPECT_EQ(out[i], 0xEE) << c.name << " wrote past " << i;
  }
}

// A damaged blob never lets the walk leave it.
TEST(NdxCacheExtra, BlobWalkStopsAtItsEnd) {
  struct Damage {
    const char* name;
    uint32_t offsetOfEdge3;
    std::vector<uint8_t> blob;
  };
  // In the third case the count says 200 but a single item follows. In the fourth the second item
  // has a kind and no size. In the fifth the size 200 would step far beyond the last byte.
  const Damage cases[] = {
      {"offset at the end", 1, {2}},
      {"offset past the end", 0x7FFFFF, {2, 0, 1, 0}},
      {"count past the end", 0, {200, 5, 1, 0}},
      {"item header cut", 0, {2, 5, 1, 0, 1}},
      {"item data past the end", 0, {2, 5, 200, 0}},
      {"wanted item cut", 0, {1, 0, 1}},
  };
  for (const Damage& d : cases) {
    NcaaFile f = Sample();
    // A big record takes 7 bytes, so this keeps edge 2's and drops edge 3's. The one added next
    // gets index 1 again, which edge 3 still names. Offset 0x7FFFFF is written as FE FF FF, its
    // top byte doubled to keep bit 0 clear.
    f.big.resize(7);
    f.AddBig(vxtest::ExtraWord(18, 0, 4), uint8_t((d.offsetOfEdge3 >> 16) * 2), uint8_t(d.offsetOfEdge3 >> 8),
             uint8_t(d.offsetOfEdge3));
    f.blob = d.blob;
    auto cache = Load(f.Bytes());
    // The file still loads, since its counts agree with its bytes; the damage is met by the
    // lookup.
    ASSERT_NE(cache, nullptr) << d.name;
    uint8_t out[8];
    EXPECT_FALSE(cache->getExtraData(3, jRgNdxCacheExtraInfoType::c_edge_restr, out, 1)) << d.name;
  }
}

TEST(NdxCacheExtra, RouEdgeInfo) {
  auto cache = Load(Sample().Bytes());
  ASSERT_NE(cache, nullptr);
  CRouEdgeInfo info;
  ASSERT_TRUE(cache->GetRouEdgeInfo(1, info));
  EXPECT_EQ(info.marker, 5u);
  EXPECT_EQ(info.wayType, 12u);
  EXPECT_EQ(info.speedForward, 40.0);
  EXPECT_EQ(info.speedBackward, 0.0);
  EXPECT_EQ(info.standardSpeed, 60.0);
  EXPECT_EQ(info.fe, 0x7FFFFu);
  EXPECT_TRUE(info.passableForward);
  EXPECT_FALSE(info.passableBackward);
  EXPECT_EQ(info.jamSpeedForward, -1e10) << "left to the route graph";
  EXPECT_TRUE(cache->isPaidEdge(1));
  // The same info is filled again. Edge 2 has 0x50 forward, speed without the way bit, and 0x01
  // backward, the way bit without speed.
  ASSERT_TRUE(cache->GetRouEdgeInfo(2, info));
  EXPECT_FALSE(info.passableForward) << "nasty is not passable";
  EXPECT_TRUE(info.passableBackward);
  // A new object, so its constructor's values show that a failed call wrote nothing: fe is still
  // 0xFFFFFFFF at the end.
  CRouEdgeInfo untouched;
  EXPECT_FALSE(cache->GetRouEdgeInfo(4, untouched));
  EXPECT_FALSE(cache->GetRouEdgeInfo(5, untouched));
  EXPECT_EQ(untouched.fe, 0xFFFFFFFFu);
}

// ---- reload and save ----

TEST(NdxCacheFile, SaveGivesTheFileBack) {
  // f is a copy and may be changed. The second file has slot 0 alone, with no big records and no
  // blob.
  for (NcaaFile f : {Sample(), NcaaFile::Empty(1)}) {
    f.reserved = 0xDEADBEEF;  // carried from file to file
    auto cache = Load(f.Bytes());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(SaveBytes(*cache), f.Bytes());
  }
}

TEST(NdxCacheFile, SaveWritesTheIdentityGiven) {
  NcaaFile f = Sample();
  auto cache = Load(f.Bytes());
  ASSERT_NE(cache, nullptr);
  // Changed after the load, so the cache was read under the old identity. The save has to take the
  // header's identity from its argument and the rest from the cache.
  f.uniqueId = 99;
  f.mapVersion = 2;
  f.subversion = 5;
  f.extra = 6;
  EXPECT_EQ(SaveBytes(*cache, Identity(99, 2, 5, 6)), f.Bytes());
}

TEST(NdxCacheFile, ReloadWithEqualCountsKeepsTheArrays) {
  NcaaFile f = Sample();
  auto cache = Load(f.Bytes());
  ASSERT_NE(cache, nullptr);
  // Remembered to show that a reload with equal counts fills the existing arrays, so a record
  // pointer taken earlier stays valid and sees the new values.
  const jRgNdxCacheEdgeExtra* record = cache->getExtra(1);
  f.SetCalc(1, 0x21, 0x23);
  f.SetExtra(1, vxtest::ExtraWord(5, 6, 7));
  const std::string next = f.Bytes();
  VxIo::CBinStreamReadMemBuf s(next.data(), unsigned(next.size()));
  ASSERT_TRUE(cache->Reload(s, Identity()));
  EXPECT_EQ(cache->getExtra(1), record);
  // 0x23 without its way bit is 0x11.
  EXPECT_EQ(cache->getEdgeSpeed(-1), 0x11u);
  EXPECT_EQ(cache->edge2fe(1), 5u);
  EXPECT_EQ(SaveBytes(*cache), next);
}

std::string ReadLog(const std::string& dir) {
  std::ifstream in(dir + "/errors.txt");
  std::stringstream all;
  // A missing log file leaves the string empty, so the search for the message fails instead of the
  // read.
  all << in.rdbuf();
  return all.str();
}

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(NdxCacheFile, ReloadWithOtherCountsLoadsAnew) {
  vxtest::TempDir dir;
  // Set before the reload so that its message lands in this test's folder, and set back to null
  // straight after it, before the folder goes away.
  vx_set_trace_folder(Widen(dir.str()).c_str());
  auto cache = Load(Sample().Bytes());
  ASSERT_NE(cache, nullptr);
  NcaaFile other = NcaaFile::Empty(9);
  other.SetCalc(8, 0x41, 0x41);
  other.turnLength = 200;
  const std::string next = other.Bytes();
  VxIo::CBinStreamReadMemBuf s(next.data(), unsigned(next.size()));
  // 9 slots do not fit arrays made for 5, so the cache is replaced as a whole. That is logged, but
  // still counts as success.
  EXPECT_TRUE(cache->Reload(s, Identity()));
  vx_set_trace_folder(nullptr);
  EXPECT_EQ(cache->getAmEdge(), 9u);
  EXPECT_EQ(cache->getTurnLength(), 200u);
  EXPECT_EQ(cache->getBigCount(), 0u);
  EXPECT_TRUE(cache->isEdgeOpen(-8));
  EXPECT_EQ(SaveBytes(*cache), next);
  EXPECT_NE(ReadLog(dir.str()).find("wrong ndx cache reload"), std::string::npos);
}

// A refused or short file leaves the cache as it was, in place or not.
TEST(NdxCacheFile, FailedReloadKeepsTheCache) {
  const std::string original = Sample().Bytes();
  NcaaFile same = Sample();
  // Differs from the original in edge 1, so a reload that wrote part of the new data before
  // failing would show in the saved bytes.
  same.SetCalc(1, 0x77, 0x77);
  NcaaFile foreign = Sample();
  foreign.uniqueId = 8;
  const std::string sameBytes = same.Bytes(), biggerBytes = NcaaFile::Empty(40).Bytes();
  // The first three have equal counts and break off in the last byte, just behind the header, and
  // inside it. The fourth has other counts and lacks its last byte, which takes the way of loading
  // anew. The last is complete but carries another id.
  const std::string refused[] = {sameBytes.substr(0, sameBytes.size() - 1), sameBytes.substr(0, jRgNdxCache::kHeaderSize + 3),
                                 sameBytes.substr(0, 10), biggerBytes.substr(0, biggerBytes.size() - 1),
                                 foreign.Bytes()};
  for (const std::string& bytes : refused) {
    // A new cache for each file, so one failed reload cannot hide behind another.
    auto cache = Load(original);
    ASSERT_NE(cache, nullptr);
    VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
    EXPECT_FALSE(cache->Reload(s, Identity())) << bytes.size();
    EXPECT_EQ(SaveBytes(*cache), original) << bytes.size();
  }
}

// ---- memory ----

TEST(NdxCacheFile, LoadUnderFailingAllocations) {
  // The first callback prepares a run, the second is the work under failing allocations, and the
  // third checks the outcome. Clearing the cache first keeps an earlier success from passing as
  // this run's result.
  const std::string bytes = Sample().Bytes();
  std::unique_ptr<jRgNdxCache> cache;
  auto result = vxtest::AllocSweep([&] { cache.reset(); },
                                   [&] { cache = Load(bytes); },
                                   [&](const vxtest::SweepRun& run) {
                                     // Running out of memory has to come back as a null cache, not
                                     // as an exception.
                                     EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                                     if (cache) {
                                       EXPECT_EQ(SaveBytes(*cache), bytes) << run.n;
                                     }
                                     // Null is accepted just in runs where a failure was injected.
                                     EXPECT_TRUE(cache || run.injected) << run.n;
                                   });
  EXPECT_GE(result.failing_runs, 2u) << "the cache object and its block";
  cache.reset();
}

TEST(NdxCacheFile, ReloadUnderFailingAllocations) {
  const std::string original = Sample().Bytes();
  const std::string other = NcaaFile::Empty(9).Bytes();
  std::unique_ptr<jRgNdxCache> cache;
  bool reloaded = false;
  // Each run begins with a freshly loaded original. The other file has 9 slots against 5, so the
  // reload has to allocate and the failures have something to hit.
  vxtest::AllocSweep([&] { cache = Load(original); },
                     [&] {
                       VxIo::CBinStreamReadMemBuf s(other.data(), unsigned(other.size()));
                       reloaded = cache->Reload(s, Identity());
                     },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       // The cache holds either the whole new file or the whole old one, in step
                       // with what Reload returned; a mixture fails here.
                       EXPECT_EQ(SaveBytes(*cache), reloaded ? other : original) << run.n;
                     });
  cache.reset();
}

}  // namespace
