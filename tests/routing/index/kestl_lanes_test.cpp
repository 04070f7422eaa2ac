// The older lane arrays: lane numbering, the arrays file's header checks and
// hostile files, the turn cursor with its U-turn record, the exlanes worked
// out from the cache and kept in "NDEA" (rebuilt when missing or foreign),
// and Monaco's arrays from our writer against the lane-graph index.
#include "routing/index/kestl_lanes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "routing/index/lane_graph.h"
#include "routing/index/ncaa_bytes.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"
#include "support/trace_log.h"

namespace {

using vxtest::NcaaFile;

void Put(std::string& s, uint64_t v, int width) { NcaaFile::Put(s, v, width); }

// Widens byte by byte, which is right for ASCII paths only.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Version 3 and subversion 2 match what KestlFile writes by default. An extra word of 0 is not
// compared; any other value must equal the edge count n.
jRgNdxIdentityData Identity(uint32_t extra = 0) {
  jRgNdxIdentityData d;
  d.uniqueId = 7;
  d.version = 3;
  d.subversion = 2;
  d.extra = extra;
  return d;
}

// An arrays file written from the format table. Lanes of n = 4: 0..3 the
// edges along, 4 edge 0 backwards, 5..7 edges 1..3 against.
struct KestlFile {
  // The version is written only when this is set, and the loader has to be told the same through
  // its parameters.
  bool prefix = false;
  uint16_t version = 3, mapVersion = 3, subversion = 2;
  std::vector<std::string> texts = {"", "", ""};
  uint32_t n = 4;
  uint32_t turnsField = 0xFFFFFFFF;  // all ones: the records below
  std::vector<uint32_t> lengths = {0, 500, 300, 1000};
  // One speed for each of the 2n lanes, the directions along first; the index is the lane, not the
  // edge.
  std::vector<uint8_t> speeds = {0, 60, 30, 90, 0, 60, 30, 90};
  struct Turn {
    uint8_t type;
    uint32_t target;
    bool forbidden;
  };
  // Per lane its records, the U-turn first.
  std::map<uint32_t, std::vector<Turn>> lanes;
  // Replaces the index of a lane's first record while the records stay where they are, so a test
  // can point a lane past the end.
  std::map<uint32_t, uint32_t> firstOverride;

  uint32_t TurnCount() const {
    uint32_t t = 0;
    for (const auto& [lane, turns] : lanes) t += uint32_t(turns.size());
    return t;
  }
  // Writes the arrays in the order the loader expects: a carried word for each edge, the lane
  // speeds, the edge lengths, the lanes' count-and-first words, the turn records, and 20 spare
  // bytes that have room for five more records.
  std::string Arrays() const {
    std::string s;
    for (uint32_t e = 0; e < n; ++e) Put(s, 0xA0 + e, 4);  // carried
    // The speed is the low byte only; the bits above are filled so that a reader that forgets to
    // mask them fails.
    for (uint32_t l = 0; l < 2 * n; ++l) Put(s, speeds[l] | 0xBB00u, 4);
    // The length takes the upper 24 bits, with a filled low byte for the same reason.
    for (uint32_t e = 0; e < n; ++e) Put(s, uint64_t(lengths[e]) << 8 | 0x11, 4);
    std::string records;
    uint32_t running = 0;
    for (uint32_t l = 0; l < 2 * n; ++l) {
      auto it = lanes.find(l);
      const uint32_t count = it == lanes.end() ? 0 : uint32_t(it->second.size());
      const uint32_t first = firstOverride.count(l) ? firstOverride.at(l) : running;
      // The count is in the low byte and the index of the first record above it: lane 2 has two
      // records after lane 1's three, so its word is 2 | 3 << 8.
      Put(s, count | first << 8, 4);
      if (it == lanes.end()) continue;
      // Type in the low byte, target above it, and the forbidden flag in the top bit of the word,
      // bit 31, so that a target must be masked when read.
      for (const Turn& t : it->second) Put(records, t.type | (t.target | (t.forbidden ? 1u << 23 : 0)) << 8, 4);
      running += count;
    }
    return s + records + std::string(20, '\0');
  }
  // The header in file order: optional version, three texts with two-byte lengths, map version,
  // subversion, six zero bytes, then the two counts.
  std::string Bytes() const {
    std::string s;
    if (prefix) Put(s, version, 2);
    for (const std::string& t : texts) {
      Put(s, t.size(), 2);
      s += t;
    }
    Put(s, mapVersion, 2);
    Put(s, subversion, 2);
    Put(s, 0, 4);
    Put(s, 0, 2);
    Put(s, n, 4);
    // A count set by the test is written as it is, with the records left unchanged, to give a
    // header that lies about the arrays.
    Put(s, turnsField == 0xFFFFFFFF ? TurnCount() : turnsField, 4);
    return s + Arrays();
  }
};

// Lane 1 (60 km/h) turns into lane 2 (30) and 7 (90); lane 2 into 3 only;
// lane 3 (90) has only its U-turn; lane 5 (60) into 6 (30) and 2 (30);
// lane 6 into lane 7, forbidden; lane 7 into 1.
KestlFile Roads() {
  KestlFile f;
  // Thirteen records in all over six lanes; lanes 0 and 4, the two of edge 0, have none.
  f.lanes[1] = {{255, 5, false}, {0, 2, false}, {1, 7, false}};
  f.lanes[2] = {{255, 6, true}, {6, 3, false}};
  f.lanes[3] = {{255, 7, false}};
  f.lanes[5] = {{255, 1, false}, {2, 6, false}, {3, 2, false}};
  f.lanes[6] = {{255, 2, false}, {0, 7, true}};
  f.lanes[7] = {{255, 3, false}, {0, 1, false}};
  return f;
}

// Edge 2 has the marker "sideway" (2), edge 3 "twoway" (9).
std::unique_ptr<jRgNdxCache> Cache(uint32_t turnLength = 108) {
  NcaaFile c = NcaaFile::Empty(4);
  // The turn length comes from the cache; the arrays file has no such field.
  c.turnLength = turnLength;
  for (uint32_t e = 1; e < 4; ++e) c.SetCalc(e, 40 << 1 | 1, 40 << 1 | 1);
  // The low bit of a direction's word marks it open, so the 0 closes edge 3 along and leaves it
  // open against.
  c.SetCalc(3, 0, 40 << 1 | 1);
  c.SetExtra(2, vxtest::ExtraWord(2, 2, 0));
  c.SetExtra(3, vxtest::ExtraWord(3, 9, 0));
  const std::string bytes = c.Bytes();
  VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
  return std::unique_ptr<jRgNdxCache>(jRgNdxCache::LoadNdxCache(s, Identity()));
}

// Loads from memory. An empty `exlanes` passes a null path, so the exlanes are worked out and no
// file is read or written.
bool Load(jRgNdxDataKestl& k, const std::string& bytes, const jRgNdxIdentityData& id, bool prefix = false,
          const std::string& exlanes = "") {
  VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
  jRgNdxLoaderParameters params;
  params.prefix = prefix ? 1 : 0;
  // Kept in a variable because load() is given a pointer into it, which has to stay valid for the
  // whole call.
  const std::u16string path = Wide(exlanes);
  return k.load(s, params, id, exlanes.empty() ? nullptr : path.c_str());
}

// The exlanes of Roads() by the rule, lane by lane: factor << 1 | sideway.
const uint8_t kRoadsExlanes[8] = {
    127 << 1,      // lane 0
    63 << 1,       // 60 into 30 and 90: 30 * 127 / 60
    127 << 1 | 1,  // 30 into 90; edge 2 is a side way
    127 << 1,      // the U-turn alone
    127 << 1,      // no records
    63 << 1,       // 60 into 30 and 30 (its U-turn into 60 not counted)
    127 << 1 | 1,  // 30 into 90; edge 2 again
    84 << 1,       // 90 into 60: 60 * 127 / 90
};

// An 18-byte header (magic, layout version, map id, version, subversion, extra word) and then one
// byte for each lane.
std::string NdeaBytes(const jRgNdxIdentityData& id, const std::string& exlanes) {
  std::string s = "NDEA";
  Put(s, 0, 2);
  Put(s, id.uniqueId, 4);
  Put(s, id.version, 2);
  Put(s, id.subversion, 2);
  Put(s, id.extra, 4);
  return s + exlanes;
}

// The length is given because the array has no terminating zero.
std::string RoadsExlanes() { return std::string(reinterpret_cast<const char*>(kRoadsExlanes), 8); }

TEST(KestlLanes, NumberingLengthsAndSpeeds) {
  // A turn length other than the default 108, so that the value seen below must have come through
  // the cache.
  auto cache = Cache(216);
  jRgNdxDataKestl k(*cache);
  ASSERT_TRUE(Load(k, Roads().Bytes(), Identity()));
  EXPECT_EQ(k.getAmEdge(), 4u);
  EXPECT_EQ(k.getLnkTot(), 13u);
  EXPECT_EQ(k.getTurnLength(), 216u);
  struct Case {
    int edge;
    unsigned lane;
  };
  // Lane numbers here are e for an edge along and n - e for one against: with n = 4, edge -1 is
  // lane 5 and -3 is lane 7. The lane-graph index numbers its lanes differently.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{-1, 5}, Case{-3, 7}}) {
    EXPECT_EQ(k.edge2lane(c.edge), c.lane) << c.edge;
    EXPECT_EQ(k.lane2edge(c.lane), c.edge) << c.lane;
    EXPECT_EQ(k.lane2absedge(c.lane), unsigned(std::abs(c.edge))) << c.lane;
  }
  EXPECT_EQ(k.lane2edge(4), 0);  // edge 0 backwards
  EXPECT_EQ(k.getEdgeLength(1), 500u);
  EXPECT_EQ(k.getEdgeLength(3), 1000u);
  // An edge past the index has length 0 instead of a read beyond the array.
  EXPECT_EQ(k.getEdgeLength(4), 0u);
  EXPECT_EQ(k.getLaneSpeed(7), 90u);
  // Edge 3 is closed along, open against.
  EXPECT_FALSE(k.isLaneOpen(3));
  EXPECT_TRUE(k.isLaneOpen(7));
  EXPECT_EQ(k.get_marker(2), 2u);
  // This is a different question from the exlane's side way bit: edge 2, whose marker is
  // "sideway", says no, and edge 3, with marker 9, says yes.
  EXPECT_FALSE(k.is_side_marker(2));
  EXPECT_TRUE(k.is_side_marker(-3));
}

TEST(KestlLanes, TurnCursorWithAndWithoutTheUTurnRecord) {
  auto cache = Cache();
  jRgNdxDataKestl k(*cache);
  ASSERT_TRUE(Load(k, Roads().Bytes(), Identity()));
  struct Seen {
    int turn;
    unsigned lane, type;
    bool noTurn;
    int angle;
  };
  // The cursor lives in the index object, so one walk has to end before the next begins.
  auto walk = [&k](unsigned lane, bool withUTurn) {
    std::vector<Seen> out;
    for (bool more = k.turnloop_start(lane, withUTurn); more; more = k.turnloop_next())
      out.push_back({k.turnloop_cur_turn(), k.turnloop_cur_lane(), k.turnloop_cur_turntype(),
                     k.turnloop_cur_noturn(), k.turnloop_cur_angle()});
    return out;
  };
  auto all = walk(1, true);
  ASSERT_EQ(all.size(), 3u);
  // Turns are numbered from the lane's first record, so the U-turn is 0 and the first real turn is
  // 1 even when the walk leaves the U-turn out.
  EXPECT_EQ(all[0].turn, 0);
  EXPECT_EQ(all[0].lane, 5u);
  EXPECT_EQ(all[0].angle, 1);  // type 255
  EXPECT_EQ(all[1].lane, 2u);
  EXPECT_EQ(all[1].angle, 0);
  EXPECT_EQ(all[2].lane, 7u);
  EXPECT_EQ(all[2].angle, 1);  // type 1
  auto turns = walk(1, false);
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_EQ(turns[0].turn, 1);
  auto two = walk(2, true);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(two[0].noTurn);
  EXPECT_EQ(two[1].type, 6u);
  EXPECT_EQ(two[1].angle, 1);
  // The U-turn alone: nothing left without it; no records at all.
  EXPECT_EQ(walk(3, false).size(), 0u);
  EXPECT_EQ(walk(3, true).size(), 1u);
  EXPECT_EQ(walk(4, true).size(), 0u);
  // Lane 8 is 2n, the first that does not exist; the walk ends before it starts.
  EXPECT_FALSE(k.turnloop_start(8, true));
  // The forbidden bit is the record's, both ways, and leaves the target.
  ASSERT_TRUE(k.turnloop_start(6, false));
  EXPECT_TRUE(k.turnloop_cur_noturn());
  // The setter writes to the record the cursor stands on, so the walk is started again to show
  // that the change is in the arrays and not in the cursor.
  k.turnloop_cur_set_noturn(false);
  ASSERT_TRUE(k.turnloop_start(6, false));
  EXPECT_FALSE(k.turnloop_cur_noturn());
  k.turnloop_cur_set_noturn(true);
  ASSERT_TRUE(k.turnloop_start(6, false));
  EXPECT_TRUE(k.turnloop_cur_noturn());
  // Flag and target share a word; setting the flag must not turn lane 7 into another lane.
  EXPECT_EQ(k.turnloop_cur_lane(), 7u);
}

TEST(KestlExlanes, SlowDownFactorsAndSidewayBit) {
  auto cache = Cache();
  jRgNdxDataKestl k(*cache);
  ASSERT_TRUE(Load(k, Roads().Bytes(), Identity()));
  for (unsigned l = 0; l < 8; ++l) EXPECT_EQ(k.getExlane(l), kRoadsExlanes[l]) << "lane " << l;
  // One turn into half the speed: 63.
  KestlFile half = Roads();
  half.lanes[1] = {{255, 5, false}, {0, 2, false}};
  ASSERT_TRUE(Load(k, half.Bytes(), Identity()));
  // 30 * 127 / 60 is 63.5, cut down to 63.
  EXPECT_EQ(k.getExlane(1) >> 1, 63);
  struct Case {
    unsigned lane, w, expected;
  };
  // The weight is w * factor / 127, cut down: lane 1 with 200 gives 200 * 63 / 127 = 99, and lane
  // 7 with 64 gives 64 * 84 / 127 = 42. Factor 127 leaves the weight as it is, and lane 9, beyond
  // the index, gives 0.
  for (const Case& c : {Case{1, 127, 63}, Case{1, 200, 99}, Case{3, 200, 200}, Case{7, 64, 42}, Case{9, 64, 0}})
    EXPECT_EQ(k.turn_down_weight(c.lane, c.w), c.expected) << c.lane << " " << c.w;
}

TEST(KestlFile, HeaderChecksAndTheirTraces) {
  auto cache = Cache();
  // Each row changes one thing in a file that loads. `trace` is what must follow the class and
  // method name in the log, null when nothing is looked for. The rows on links use the 13 records
  // and 5 spare ones: lane 7 has two records, so a first index of 16 ends at 18 and loads, while
  // 17 ends at 19 and does not.
  struct Case {
    const char* name;
    std::function<void(KestlFile&)> change;
    jRgNdxIdentityData id;
    bool prefix, loads;
    const char* trace;
  };
  const Case cases[] = {
      {"plain", [](KestlFile&) {}, Identity(), false, true, nullptr},
      {"version 3 with the flag", [](KestlFile& f) { f.prefix = true; }, Identity(), true, true, nullptr},
      {"version 2 with the flag", [](KestlFile& f) { f.prefix = true, f.version = 2; }, Identity(), true, false,
       "::version"},
      {"no prefix with the flag", [](KestlFile&) {}, Identity(), true, false, "::version"},
      {"texts at their limits",
       [](KestlFile& f) { f.texts = {std::string(128, 'a'), std::string(128, 'b'), std::string(256, 'c')}; },
       Identity(), false, true, nullptr},
      {"first text 129", [](KestlFile& f) { f.texts[0] = std::string(129, 'a'); }, Identity(), false, false,
       "::text"},
      {"third text 257", [](KestlFile& f) { f.texts[2] = std::string(257, 'a'); }, Identity(), false, false,
       "::text"},
      {"map version", [](KestlFile& f) { f.mapVersion = 4; }, Identity(), false, false, "::no same"},
      {"other subversion", [](KestlFile& f) { f.subversion = 9; }, Identity(), false, true, nullptr},
      {"extra equal to n", [](KestlFile&) {}, Identity(4), false, true, nullptr},
      {"extra not n", [](KestlFile&) {}, Identity(5), false, false, "::no same"},
      {"no edges", [](KestlFile& f) { f.n = 0, f.lanes.clear(), f.lengths.clear(), f.speeds.clear(); }, Identity(),
       false, false, "::amedge"},
      {"turns beyond the bytes", [](KestlFile& f) { f.turnsField = 1000; }, Identity(), false, false, "::read"},
      {"turns beyond 32 bits of bytes", [](KestlFile& f) { f.turnsField = 0xFFFFFFF0; }, Identity(), false, false,
       "::amedge"},
      {"first + count past the records", [](KestlFile& f) { f.firstOverride[7] = 17; }, Identity(), false, false,
       "::links"},
      {"first + count on the spare records", [](KestlFile& f) { f.firstOverride[7] = 16; }, Identity(), false,
       true, nullptr},
      {"target past 2n", [](KestlFile& f) { f.lanes[6][1].target = 8; }, Identity(), false, false, "::links"},
  };
  for (const Case& c : cases) {
    KestlFile f = Roads();
    c.change(f);
    jRgNdxDataKestl k(*cache);
    bool loaded = false;
    const std::string log = vxtest::TraceOf([&] { loaded = Load(k, f.Bytes(), c.id, c.prefix); });
    EXPECT_EQ(loaded, c.loads) << c.name;
    // A load that failed must leave the object saying so, as nothing else stops its arrays from
    // being used.
    EXPECT_EQ(k.is_valid(), c.loads) << c.name;
    if (c.trace) {
      EXPECT_NE(log.find(std::string("jRgNdxDataKestl::load") + c.trace), std::string::npos) << c.name;
    }
  }
}

TEST(KestlFile, TruncatedAtEveryOffsetFailsCleanly) {
  auto cache = Cache();
  KestlFile f = Roads();
  f.prefix = true;
  f.texts = {"ab", "c", ""};
  const std::string bytes = f.Bytes();
  // The last cut lacks one byte of the spare records, so those are required too, although no lane
  // uses them.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    jRgNdxDataKestl k(*cache);
    EXPECT_FALSE(Load(k, bytes.substr(0, cut), Identity(), true)) << cut;
    EXPECT_FALSE(k.is_valid()) << cut;
    // After a failed load the cursor must find no lane, rather than walk over arrays that were
    // read in part.
    EXPECT_FALSE(k.turnloop_start(1, true)) << cut;
  }
}

TEST(KestlFile, SavedWithTheIdentityAndTheArraysAsRead) {
  auto cache = Cache();
  jRgNdxDataKestl k(*cache);
  KestlFile f = Roads();
  f.texts = {"x", "yz", ""};
  ASSERT_TRUE(Load(k, f.Bytes(), Identity()));
  jRgNdxIdentityData other = Identity();
  other.subversion = 5;
  VxIo::CBinStreamUCharVec out;
  ASSERT_TRUE(k.save(out, other));
  // The file is built anew from the given identity: the texts come out empty and the subversion is
  // 5, while the arrays keep even the filler bits as read.
  KestlFile expected = Roads();
  expected.subversion = 5;
  const auto& v = out.GetVector();
  EXPECT_EQ(std::string(v.begin(), v.end()), expected.Bytes());
  jRgNdxDataKestl empty(*cache);
  VxIo::CBinStreamUCharVec none;
  // An index that has loaded nothing refuses to save.
  EXPECT_FALSE(empty.save(none, other));
}

// ---- the "NDEA" file ----

class KestlExlanesFile : public ::testing::Test {
 protected:
  std::string Path() const { return dir.str() + "/roads.ndea"; }
  vxtest::TempDir dir;
  // Every index in these tests holds a reference to this cache, which therefore has to outlive
  // them.
  std::unique_ptr<jRgNdxCache> cache = Cache();
};

TEST_F(KestlExlanesFile, MissingOrForeignIsRebuiltAndWritten) {
  const std::string good = NdeaBytes(Identity(), RoadsExlanes());
  // An extra word must equal n when it is set, so 4 is a value with which the arrays still load;
  // the row's file has 5 instead.
  jRgNdxIdentityData otherMap = Identity(), otherVersion = Identity(), otherExtra = Identity(4);
  otherMap.uniqueId = 8;
  otherVersion.version = 4;
  std::string wrongVersion = good;
  // Byte 4 is the first after the magic and belongs to the layout version.
  wrongVersion[4] = 1;
  struct Case {
    const char* name;
    const char* file;  // null: no file
    std::string bytes;
    jRgNdxIdentityData load;
  };
  const Case cases[] = {
      {"missing", nullptr, "", Identity()},
      {"another map", "x", NdeaBytes(otherMap, RoadsExlanes()), Identity()},
      {"another map version", "x", NdeaBytes(otherVersion, RoadsExlanes()), Identity()},
      {"another extra word", "x", NdeaBytes(Identity(5), RoadsExlanes()), otherExtra},
      {"another layout version", "x", wrongVersion, Identity()},
      {"short", "x", good.substr(0, good.size() - 1), Identity()},
      {"long", "x", good + "z", Identity()},
      {"another magic", "x", "NDEB" + good.substr(4), Identity()},
      {"empty", "x", "", Identity()},
  };
  for (const Case& c : cases) {
    // The row before has left a fitting file, which would be read in place of the one under test.
    std::filesystem::remove(Path());
    if (c.file) vxtest::WriteBytes(Path(), c.bytes);
    jRgNdxDataKestl k(*cache);
    ASSERT_TRUE(Load(k, Roads().Bytes(), c.load, false, Path())) << c.name;
    // The rewritten file carries the identity of this load, not the one found in the file.
    EXPECT_EQ(vxtest::ReadBytes(Path()), NdeaBytes(c.load, RoadsExlanes())) << c.name;
    for (unsigned l = 0; l < 8; ++l) EXPECT_EQ(k.getExlane(l), kRoadsExlanes[l]) << c.name << " lane " << l;
  }
}

TEST_F(KestlExlanesFile, ACopyThatCannotBeWrittenLeavesTheLoadWhole) {
  const std::string nowhere = dir.str() + "/missing/roads.ndea";
  jRgNdxDataKestl k(*cache);
  // The file is only a saved copy, so failing to write it must not fail the load.
  ASSERT_TRUE(Load(k, Roads().Bytes(), Identity(), false, nowhere));
  for (unsigned l = 0; l < 8; ++l) EXPECT_EQ(k.getExlane(l), kRoadsExlanes[l]) << l;
  EXPECT_FALSE(std::filesystem::exists(nowhere));
  jRgNdxDataKestl none(*cache);
  ASSERT_TRUE(Load(none, Roads().Bytes(), Identity()));
  EXPECT_EQ(none.getExlane(5), kRoadsExlanes[5]);
}

TEST_F(KestlExlanesFile, AFittingFileIsTakenAsItIs) {
  // Values no rule gives, so reading them shows the file was used.
  const std::string stored = "\x01\x02\x03\x04\x05\x06\x07\x08";
  for (const jRgNdxIdentityData& id : {Identity(), Identity(4)}) {
    jRgNdxIdentityData inFile = id;
    inFile.extra = 0;  // extra words count only when both are set
    vxtest::WriteBytes(Path(), NdeaBytes(inFile, stored));
    jRgNdxDataKestl k(*cache);
    ASSERT_TRUE(Load(k, Roads().Bytes(), id, false, Path()));
    // Stored byte l is l + 1, so a wrong offset into the file would show as well.
    for (unsigned l = 0; l < 8; ++l) EXPECT_EQ(k.getExlane(l), l + 1);
    // The file is accepted with an extra word of 0 and not written again, even when the load has
    // 4.
    EXPECT_EQ(vxtest::ReadBytes(Path()), NdeaBytes(inFile, stored));
  }
}

TEST_F(KestlExlanesFile, AnUnfinishedSaveIsNotTaken) {
  const std::string stored = "\x01\x02\x03\x04\x05\x06\x07\x08";
  // A temporary without its target: deleted, the exlanes worked out.
  vxtest::WriteBytes(dir.str() + "/roads._ndea", NdeaBytes(Identity(), stored));
  // The target name does not exist, so the values of the temporary must not be seen through it.
  jRgNdxDataKestl k(*cache);
  ASSERT_TRUE(Load(k, Roads().Bytes(), Identity(), false, Path()));
  EXPECT_EQ(k.getExlane(1), kRoadsExlanes[1]);
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/roads._ndea"));
  EXPECT_EQ(vxtest::ReadBytes(Path()), NdeaBytes(Identity(), RoadsExlanes()));
}

TEST_F(KestlExlanesFile, AKilledSaveLeavesTheOldFileOrTheNew) {
  jRgNdxIdentityData id = Identity();
  const std::string old = NdeaBytes(id, "\x01\x02\x03\x04\x05\x06\x07\x08");
  const std::string made = NdeaBytes(id, RoadsExlanes());
  jRgNdxDataKestl k(*cache);
  // Loaded without a path, so the save under test is the only thing that writes the file.
  ASSERT_TRUE(Load(k, Roads().Bytes(), id));
  for (VxDurableStep step : vxtest::kSaveSteps) {
    // The steps share one path, so the old file is put back before each of them.
    vxtest::WriteBytes(Path(), old);
    const std::u16string path = Wide(Path());
    vxtest::RunKilledAt(step, [&] { k.save_exlanes(path.c_str(), id); });
    const std::string now = vxtest::ReadBytes(Path());
    EXPECT_TRUE(now == old || now == made) << int(step);
    // Only the folder sync comes after the new file has taken the name; a save killed at any other
    // step has to leave the old bytes.
    if (step != VxDurableStep::FolderSync) {
      EXPECT_EQ(now, old) << int(step);
    }
    // The next load takes whichever is there.
    jRgNdxDataKestl again(*cache);
    ASSERT_TRUE(Load(again, Roads().Bytes(), id, false, Path()));
    // The old file holds 2 for lane 1, the worked-out value is 63 << 1, so the number tells which
    // file was read.
    EXPECT_EQ(again.getExlane(1), now == old ? 2 : kRoadsExlanes[1]) << int(step);
  }
}

TEST_F(KestlExlanesFile, EveryAllocationFailureOfALoadThatRebuilds) {
  const std::string bytes = Roads().Bytes();
  std::unique_ptr<jRgNdxDataKestl> k;
  bool loaded = false;
  vxtest::AllocSweep([&] {
        // A file left by an earlier run would be read back, and the rebuilding would no longer be
        // tested.
        std::filesystem::remove(Path());
        k.reset(new jRgNdxDataKestl(*cache));
      },
      [&] { loaded = Load(*k, bytes, Identity(), false, Path()); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        // The return value and the object's own state must agree in each run.
        EXPECT_EQ(loaded, k->is_valid()) << run.n;
        if (loaded) {
          for (unsigned l = 0; l < 8; ++l) EXPECT_EQ(k->getExlane(l), kRoadsExlanes[l]) << run.n;
          // A file written is a whole one.
          const std::string written = vxtest::ReadBytes(Path());
          // Empty stands for a copy that was not written, which a successful load allows; a part
          // of a file is not allowed.
          EXPECT_TRUE(written.empty() || written == NdeaBytes(Identity(), RoadsExlanes())) << run.n;
        }
        // The temporary has to be cleared away also when the save fails.
        EXPECT_FALSE(std::filesystem::exists(dir.str() + "/roads._ndea")) << run.n;
      });
}

// ---- Monaco ----

std::string MonacoFile(const char* name) { return std::string(VX_ROAD_MAPS) + "/monaco/" + name; }

jRgNdxIdentityData IdentityIn(const std::string& ncaa) {
  // The identity's twelve bytes follow the first six of the file. Taking them from the map itself
  // makes the later loads match it.
  VxIo::CBinStreamReadMemBuf s(ncaa.data() + 6, 12);
  jRgNdxIdentityData id;
  VxIo::FromBinStream(s, id);
  return id;
}

TEST(KestlMonaco, ArraysAgreeWithTheLaneGraphIndex) {
  const std::string ncaa = vxtest::ReadBytes(MonacoFile("46.bin"));
  const std::string ndxi = vxtest::ReadBytes(MonacoFile("48.bin"));
  const jRgNdxIdentityData id = IdentityIn(ncaa);
  VxIo::CBinStreamReadMemBuf cs(ncaa.data(), unsigned(ncaa.size()));
  std::unique_ptr<jRgNdxCache> cache(jRgNdxCache::LoadNdxCache(cs, id));
  ASSERT_TRUE(cache);
  jRgNdxDataXi xi(*cache);
  VxIo::CBinStreamReadMemBuf xs(ndxi.data(), unsigned(ndxi.size()));
  jRgNdxLoaderParameters prefix;
  prefix.prefix = 1;
  ASSERT_TRUE(xi.load(xs, prefix, id, nullptr));
  vxtest::TempDir dir;
  const std::string ndea = dir.str() + "/monaco.ndea";
  for (bool withPrefix : {false, true}) {
    // The second pass must work the exlanes out again instead of reading the first pass's file.
    std::filesystem::remove(ndea);
    jRgNdxDataKestl k(*cache);
    ASSERT_TRUE(Load(k, vxtest::ReadBytes(MonacoFile(withPrefix ? "kestl_prefix.arr" : "kestl.arr")), id, withPrefix,
                     ndea));
    // Missing, so worked out from the cache: the writer's file byte for byte.
    EXPECT_EQ(vxtest::ReadBytes(ndea), vxtest::ReadBytes(MonacoFile("kestl.ndea")));
    const unsigned n = xi.getAmEdge();
    ASSERT_EQ(k.getAmEdge(), n);
    EXPECT_EQ(k.getTurnLength(), cache->getTurnLength());
    unsigned compared = 0;
    // n is cast before it is negated, as 1 - n in unsigned numbers would be a huge start value.
    // Edge 0 is no road and is skipped.
    for (int e = 1 - int(n); e < int(n); ++e) {
      if (e == 0) continue;
      // The two indexes number their lanes differently, so everything is compared through the
      // signed edge and never lane with lane.
      const unsigned kl = k.edge2lane(e), xl = xi.edge2lane(e);
      ASSERT_EQ(k.lane2edge(kl), e);
      EXPECT_EQ(k.getEdgeLength(k.lane2absedge(kl)), xi.getEdgeLength(xi.lane2absedge(xl))) << e;
      EXPECT_EQ(k.getLaneSpeed(kl), cache->getEdgeSpeed(e)) << e;
      EXPECT_EQ(k.isLaneOpen(kl), xi.isLaneOpen(xl)) << e;
      // The U-turn record, then the lane graph's turns in its order.
      ASSERT_TRUE(k.turnloop_start(kl, true)) << e;
      // The cursor stands on the U-turn record here; the loop below begins with turnloop_next()
      // and so collects the real turns only.
      EXPECT_EQ(k.lane2edge(k.turnloop_cur_lane()), -e);
      EXPECT_EQ(k.turnloop_cur_angle(), 1);
      std::vector<std::pair<int, bool>> kturns, xturns;
      while (k.turnloop_next()) kturns.emplace_back(k.lane2edge(k.turnloop_cur_lane()), k.turnloop_cur_noturn());
      // The lane graph is walked without U-turns, to match the records left on the other side.
      for (bool more = xi.turnloop_start(xl, false); more; more = xi.turnloop_next())
        xturns.emplace_back(xi.lane2edge(xi.turnloop_cur_lane()), xi.turnloop_cur_noturn());
      // Comparing the vectors checks targets, forbidden flags and order at once.
      EXPECT_EQ(kturns, xturns) << e;
      compared += unsigned(kturns.size());
    }
    // Each of the 2(n - 1) real lanes adds one U-turn record that was not counted, so the sum
    // proves that no record was missed or belongs to edge 0.
    EXPECT_EQ(compared + 2 * (n - 1), k.getLnkTot());
    // Now present and fitting: read back, the same bytes.
    jRgNdxDataKestl again(*cache);
    // The arrays without the prefix serve in both passes, since the two forms share the identity
    // and therefore the exlanes file.
    ASSERT_TRUE(Load(again, vxtest::ReadBytes(MonacoFile("kestl.arr")), id, false, ndea));
    for (unsigned l = 0; l < 2 * n; ++l) ASSERT_EQ(again.getExlane(l), k.getExlane(l)) << l;
  }
}

}  // namespace
