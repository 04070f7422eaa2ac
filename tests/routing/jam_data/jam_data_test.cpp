// Jam data on the route index: the dense and the compact store, the adaptor
// over the cache's own speeds, the composite access and the closure tests,
// as a table of cases over a hand-written lane graph; the fill protocol's
// sizes and refusals, lanes and turns out of range, and allocation sweeps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "routing/index/ncaa_bytes.h"
#include "routing/index/ndx_cache.h"
#include "routing/jam_data/fake_lane_index.h"
#include "routing/jam_data/jam_data_access.h"
#include "routing/jam_data/jam_data_compact.h"
#include "routing/jam_data/jam_data_dense.h"
#include "support/alloc_sweep.h"
#include "support/trace_log.h"

namespace {

// Six edges: lanes 1-5 against, 7-11 along. Turns in lane order: lane 3 ->
// 2 (turn 0); lane 7 -> 8, 9 (turns 1, 2); lane 8 -> 9 (3); lane 10 -> 11,
// 7 (4, 5). Lanes 4 and 11 are closed in the index.
vxtest::FakeLaneIndex Index() { return vxtest::FakeLaneIndex(6, {{3, {2}}, {7, {8, 9}}, {8, {9}}, {10, {11, 7}}}, {4, 11}); }

// Keeps the pairs in the order they were sent, so comparisons check the order too.
class Recorder : public CJamDataAccessIFace::c_lane_speeds_sink {
 public:
  void sink(unsigned char speed, unsigned target) override { got.emplace_back(speed, target); }
  unsigned count() const override { return unsigned(got.size()); }
  std::vector<std::pair<unsigned, unsigned>> got;
};

// Pairs are written as (speed,target), where target 0 is the lane's own speed. A lane that reports
// nothing gives an empty string.
std::string Speeds(const CJamDataAccessIFace& jams, unsigned lane) {
  Recorder r;
  jams.GetLaneSpeeds(lane, r);
  std::ostringstream s;
  for (const auto& [v, t] : r.got) s << "(" << v << "," << t << ")";
  return s.str();
}

// What a reader sees of one lane: its any-speed, its speed list, its average.
std::string Seen(const CJamDataAccessIFace& jams, unsigned lane) {
  std::ostringstream s;
  s << "any " << unsigned(jams.GetLaneAnySpeed(lane)) << " speeds " << Speeds(jams, lane) << " avg "
    << unsigned(jams.GetLaneAverageSpeed(lane));
  return s.str();
}

// Shows the raw bytes in hex, flag included: a8 is 0x80 plus 40. The turns are global turn numbers
// of the index and are not checked against the lane.
std::string Bytes(const jRgJamData& d, unsigned lane, std::vector<unsigned> turns) {
  std::ostringstream s;
  s << std::hex << "lane " << unsigned(d.laneBytes()[lane]) << " turns";
  for (unsigned t : turns) s << " " << unsigned(d.turnBytes()[t]);
  return s.str();
}

// A fixed source for the composite.
class Fixed : public CJamDataAccessIFace {
 public:
  // The three answers are independent, so a source can hold a speed while being invalid or
  // reporting no list.
  Fixed(unsigned char v, bool valid, bool reports) : v(v), valid(valid), reports(reports) {}
  unsigned char GetLaneAnySpeed(unsigned) const override { return v; }
  void GetLaneSpeeds(unsigned, c_lane_speeds_sink& s) const override {
    if (reports) s.sink(v, 0);
  }
  bool IsValid() const override { return valid; }
  unsigned char v;
  bool valid, reports;
};

// The sources are not owned, and null entries are allowed; the composite has to step over them.
class Composite : public CJamDataCompositeAccess {
 public:
  unsigned JdcaCount() const override { return unsigned(sources.size()); }
  CJamDataAccessIFace* JdcaJamData(unsigned i) const override { return sources[i]; }
  std::vector<CJamDataAccessIFace*> sources;
};

// Both pointers start null, so the tests can first ask for answers without a cache or an index.
class NdxAccess : public CJamDataNdxAccess {
 public:
  jRgNdxCache* NdxCache() const override { return cache; }
  jRgNdxBase* RgNdx() const override { return ndx; }
  jRgNdxCache* cache = nullptr;
  jRgNdxBase* ndx = nullptr;
};

// Six edges at known speeds per direction (speed << 1 | way bit).
std::unique_ptr<jRgNdxCache> Cache() {
  vxtest::NcaaFile f = vxtest::NcaaFile::Empty(6);
  // Edge e gets 10e along and 10e + 5 against. Edge 2 is stored as the bytes 41 and 51, so lane 8
  // reads 20 and lane 4 reads 25.
  for (unsigned e = 1; e < 6; ++e) f.SetCalc(e, uint8_t((10 * e) << 1 | 1), uint8_t((10 * e + 5) << 1 | 1));
  const std::string bytes = f.Bytes();
  VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
  jRgNdxIdentityData id;
  id.uniqueId = 7;
  id.version = 3;
  return std::unique_ptr<jRgNdxCache>(jRgNdxCache::LoadNdxCache(s, id));
}

// The index comes first because the stores take its address when they are built. For the same
// reason a Stores object is passed by reference and not copied. The flag given last decides
// whether a compact store answers readers: statistic, built with false, does not.
struct Stores {
  vxtest::FakeLaneIndex index = Index();
  jRgJamData dense{&index, true};
  jRgJamDataCompact compact{&index, true};
  jRgJamDataCompact statistic{&index, false};
};

// Both sides are plain text, so one comparison covers bytes, speeds, lists and averages.
struct Case {
  const char* name;
  std::function<std::string(Stores&)> run;
  const char* seen;
};

const Case kCases[] = {
    {"bit 7 kept across inserts; a lane-wide insert resets the lane's turns",
     [](Stores& s) {
       s.dense.InsertJamLane(7, 0, 30, false, true);
       s.dense.InsertJamLane(7, 8, 20, true, true);
       // Turn 1 held 0x94 from the insert before; the lane-wide 40 replaces it with 0x28, so its
       // flag is gone.
       s.dense.InsertJamLane(7, 0, 40, true, true);
       const std::string after40 = Bytes(s.dense, 7, {1, 2});
       s.dense.InsertJamLane(7, 9, 25, true, true);
       // The lane byte was 0xA8, and 50 is 0x32, so the unflagged insert leaves 0xB2. Both turns,
       // including the one just flagged at 25, become 0x32.
       s.dense.InsertJamLane(7, 0, 50, false, true);
       return after40 + " / " + Bytes(s.dense, 7, {1, 2});
     },
     "lane a8 turns 28 28 / lane b2 turns 32 32"},
    {"a flagged turn keeps its flag under an unflagged turn insert",
     [](Stores& s) {
       // 20 flagged is 0x94; the unflagged 21 replaces the speed but keeps bit 7, giving 0x95. The
       // lane byte stays 0, since a turn insert does not touch it.
       s.dense.InsertJamLane(7, 8, 20, true, true);
       s.dense.InsertJamLane(7, 8, 21, false, true);
       return Bytes(s.dense, 7, {1, 2});
     },
     "lane 0 turns 95 0"},
    {"one flagged turn value: that turn only",
     [](Stores& s) {
       s.dense.InsertJamLane(7, 0, 40, true, true);
       // With a single flagged turn the lane's own 40 is left out of the list, and so out of the
       // average.
       s.dense.InsertJamLane(7, 8, 20, true, true);
       return Seen(s.dense, 7);
     },
     "any 40 speeds (20,8) avg 20"},
    {"two flagged turn values: both, then the lane's own",
     [](Stores& s) {
       s.dense.InsertJamLane(7, 0, 40, true, true);
       s.dense.InsertJamLane(7, 8, 20, true, true);
       // The second flagged turn brings the lane's own speed back into the list, so the average is
       // (20 + 27 + 40) / 3 = 29.
       s.dense.InsertJamLane(7, 9, 27, true, true);
       return Seen(s.dense, 7);
     },
     "any 40 speeds (20,8)(27,9)(40,0) avg 29"},
    {"no flagged turn value: the lane's own alone",
     [](Stores& s) {
       // The turn bytes also hold 40 now, but unflagged, so only the lane's own value is listed.
       s.dense.InsertJamLane(7, 0, 40, true, true);
       return Seen(s.dense, 7);
     },
     "any 40 speeds (40,0) avg 40"},
    {"an unmarked lane reports nothing but keeps its any-speed",
     [](Stores& s) {
       // The last argument marks the lane as one to report; without it the flagged bytes are
       // stored but the list stays empty.
       s.dense.InsertJamLane(7, 0, 40, true, false);
       s.dense.InsertJamLane(7, 8, 20, true, false);
       return Seen(s.dense, 7);
     },
     "any 40 speeds  avg 255"},
    {"the average of 10 and 21 is 15",
     [](Stores& s) {
       // The lane's own 30 is unflagged and stays out of the list, though it is still the
       // any-speed. The average is 31 / 2, rounded down.
       s.dense.InsertJamLane(7, 0, 30, false, true);
       s.dense.InsertJamLane(7, 8, 10, true, true);
       s.dense.InsertJamLane(7, 9, 21, true, true);
       return Seen(s.dense, 7);
     },
     "any 30 speeds (10,8)(21,9) avg 15"},
    {"the average of nothing is 255", [](Stores& s) { return Seen(s.dense, 9); }, "any 0 speeds  avg 255"},
    {"a speed of 127 is no value in the lists",
     [](Stores& s) {
       // Both bytes are flagged, so it is the value 127 itself that keeps them out, while the
       // any-speed still returns it.
       s.dense.InsertJamLane(7, 0, 127, true, true);
       s.dense.InsertJamLane(7, 8, 127, true, true);
       return Seen(s.dense, 7);
     },
     "any 127 speeds  avg 255"},
    {"the U-turn pseudo-turn holds nothing, nor a target that is no turn",
     [](Stores& s) {
       // For n = 6 the U-turn of lane 7 is 12 - 7 = 5, and 10 is not among its targets. Such
       // inserts return true although nothing is stored, so the result tells of refusal and not of
       // storage.
       EXPECT_TRUE(s.dense.InsertJamLane(7, 5, 60, true, true));
       EXPECT_TRUE(s.dense.InsertJamLane(7, 10, 60, true, true));
       EXPECT_TRUE(s.dense.InsertJamLane(9, 3, 60, true, true));  // no turns at all
       return Bytes(s.dense, 7, {0, 1, 2, 3, 4, 5}) + " " + Seen(s.dense, 7);
     },
     "lane 0 turns 0 0 0 0 0 0 any 0 speeds  avg 255"},
    {"edges name lanes: +1 is lane 7, its turn into +3 lane 9",
     [](Stores& s) {
       // Edge +3 is lane 9, the target of turn 2. The call without a target sets the whole lane,
       // here lane 5 for edge -1.
       s.dense.InsertJamEdge(1, 3, 33, true, true);
       s.dense.InsertJamEdge(-1, 44, true, true);
       return Seen(s.dense, 7) + " / " + Seen(s.dense, 5) + " / edge " + std::to_string(s.dense.GetEdgeSpeed(-1));
     },
     "any 0 speeds (33,9) avg 33 / any 44 speeds (44,0) avg 44 / edge 44"},
    // The compact store.
    {"records of lanes 9, 3, 9 (targets 7, 0, 0) read back as (3,0), (9,0), (9,7)",
     [](Stores& s) {
       s.compact.Initialize(3);
       s.compact.InsertJamLane(9, 7, 20, true, false);
       s.compact.InsertJamLane(3, 0, 30, true, false);
       s.compact.InsertJamLane(9, 0, 40, true, false);
       // Finalize puts the records in order of lane and then target, which makes the records of
       // one lane a single range with the whole-lane record first.
       s.compact.Finalize(true);
       std::ostringstream o;
       for (const auto& r : s.compact.records()) o << "(" << r.lane << "," << r.target << ")";
       return o.str() + " " + Seen(s.compact, 9);
     },
     "(3,0)(9,0)(9,7) any 40 speeds (40,0)(20,7) avg 30"},
    {"an unreadable compact store answers 255 but keeps its records",
     [](Stores& s) {
       s.statistic.Initialize(2);
       s.statistic.InsertJamLane(9, 0, 40, true, false);
       s.statistic.InsertJamLane(9, 7, 20, true, false);
       s.statistic.Finalize(true);
       // The range and IsValid ignore the flag that silences the other readers.
       const auto r = s.statistic.GetLaneJivRange(9);
       return Seen(s.statistic, 9) + " range " + std::to_string(r.second - r.first) + " valid " +
              std::to_string(s.statistic.IsValid());
     },
     "any 255 speeds  avg 255 range 2 valid 1"},
    {"a compact lane whose first record is unflagged has no any-speed",
     [](Stores& s) {
       s.compact.Initialize(2);
       // The whole-lane record sorts first and is unflagged, so the any-speed is 255. The list
       // goes through both records and still finds the flagged turn.
       s.compact.InsertJamLane(9, 0, 40, false, false);
       s.compact.InsertJamLane(9, 7, 20, true, false);
       s.compact.Finalize(true);
       return Seen(s.compact, 9) + " / " + Seen(s.compact, 8);
     },
     "any 255 speeds (20,7) avg 20 / any 255 speeds  avg 255"},
    {"bypasses appended behind records a live jam skipped survive",
     [](Stores& s) {
       s.compact.Initialize(4);  // four live jams announced, two written
       s.compact.InsertJamLane(8, 0, 30, true, false);
       s.compact.InsertJamLane(2, 0, 31, true, false);
       // Extra records go right behind the two written ones, not behind the four announced. The
       // speeds shown include the flag: 129 is 128 + 1 and 159 is 128 + 31.
       s.compact.InsertExtraJamLane(10, 0, 1, true, true);
       s.compact.InsertExtraJamLane(1, 0, 1, true, true);
       s.compact.Finalize(true);
       std::ostringstream o;
       for (const auto& r : s.compact.records()) o << "(" << r.lane << "," << unsigned(r.speed) << ")";
       return o.str() + " filled " + std::to_string(s.compact.filled());
     },
     "(1,129)(2,159)(8,158)(10,129) filled 4"},
    {"bypasses alone, behind no live jam at all",
     [](Stores& s) {
       s.compact.Initialize(2);
       // No live jam was written, so the first extra record takes the first place; the two
       // announced places leave no empty records behind.
       s.compact.InsertExtraJamLane(10, 0, 1, true, true);
       s.compact.InsertExtraJamLane(3, 0, 1, true, true);
       s.compact.Finalize(true);
       return Seen(s.compact, 10) + " / " + Seen(s.compact, 3) + " / " + std::to_string(s.compact.records().size());
     },
     "any 1 speeds (1,0) avg 1 / any 1 speeds (1,0) avg 1 / 2"},
    {"a compact store past its records keeps the first ones",
     [](Stores& s) {
       s.compact.Initialize(1);
       EXPECT_TRUE(s.compact.InsertJamLane(8, 0, 30, true, false));
       // There is room for one record, so this one is dropped, yet the insert returns true. Lane 2
       // then answers as if it had no jam.
       EXPECT_TRUE(s.compact.InsertJamLane(2, 0, 31, true, false));
       s.compact.Finalize(true);
       return Seen(s.compact, 8) + " / " + Seen(s.compact, 2);
     },
     "any 30 speeds (30,0) avg 30 / any 255 speeds  avg 255"},
    {"a compact store is invalid before Finalize and when empty",
     [](Stores& s) {
       // The four digits stand for: not initialised, filled but not finalised, finalised with a
       // record, finalised with none.
       std::string out = std::to_string(s.compact.IsValid());
       s.compact.Initialize(1);
       s.compact.InsertJamLane(8, 0, 30, true, false);
       out += std::to_string(s.compact.IsValid());
       s.compact.Finalize(true);
       out += std::to_string(s.compact.IsValid());
       s.compact.Initialize(0);
       s.compact.Finalize(true);
       return out + std::to_string(s.compact.IsValid());
     },
     "0010"},
    // Closures: lane 4 and lane 11 are closed in the index.
    {"IsOneLaneClosed: open in the index is open whatever the jams say",
     [](Stores& s) {
       // A flagged speed of 0 does not close a lane that the index has open; the jams are no
       // reason to close it.
       s.dense.InsertJamLane(7, 0, 0, true, true);
       return std::to_string(IsOneLaneClosed(s.index, s.dense, 7));
     },
     "0"},
    {"IsOneLaneClosed: closed in the index unless the jams give 1 to 127",
     [](Stores& s) {
       std::string out;
       // Of these only 0 leaves the lane closed, which gives 1000. The empty compact store answers
       // 255, which counts as no value, so the last digit is 1.
       for (unsigned char v : {0, 1, 77, 127}) {
         s.dense.InsertJamLane(4, 0, v, true, true);
         out += std::to_string(IsOneLaneClosed(s.index, s.dense, 4));
       }
       s.compact.Initialize(0);
       s.compact.Finalize(true);
       return out + std::to_string(IsOneLaneClosed(s.index, s.compact, 4));  // 255
     },
     "10001"},
    {"IsEdgeClosed needs both lanes closed",
     [](Stores& s) {
       // Edge +5 is lane 11, closed in the index, so the result hangs on lane 1, which is open
       // there; the jam of 0 does not change that.
       s.dense.InsertJamLane(1, 0, 0, true, true);  // edge -5, open in the index
       const std::string a = std::to_string(IsEdgeClosed(s.index, s.dense, 5));
       s.dense.InsertJamLane(4, 0, 0, true, true);  // edge -2 closed; edge +2 (lane 8) open
       return a + std::to_string(IsEdgeClosed(s.index, s.dense, 2)) + std::to_string(IsEdgeClosed(s.index, s.compact, 5));
     },
     "000"},
};

TEST(JamData, Cases) {
  for (const Case& c : kCases) {
    Stores s;
    // The dense store is sized here for every case, whereas a case using a compact store calls
    // Initialize itself, because the count it announces is part of the test.
    ASSERT_TRUE(s.dense.Initialize(0));
    EXPECT_EQ(c.run(s), c.seen) << c.name;
  }
}

TEST(JamData, IsEdgeClosedWhenBothLanesAre) {
  vxtest::FakeLaneIndex index(3, {{4, {5}}}, {1, 5});  // edge 2: lanes 1 and 5
  jRgJamData d(&index, false);
  ASSERT_TRUE(d.Initialize(0));
  // A speed of 9 reopens lane 5, so edge 2 is not closed. Setting it to 0 closes it again; lane 1
  // still has the 0 it got from Initialize. The sign of the edge does not matter, as both
  // directions are tested.
  d.InsertJamLane(5, 0, 9, true, false);
  EXPECT_FALSE(IsEdgeClosed(index, d, 2));
  d.InsertJamLane(5, 0, 0, true, false);
  EXPECT_TRUE(IsEdgeClosed(index, d, 2));
  EXPECT_TRUE(IsEdgeClosed(index, d, -2));
}

TEST(JamAccess, CompositeTakesTheFirstAnswer) {
  Fixed invalid(10, false, true), none(255, true, false), forty(40, true, true), fifty(50, true, true);
  Composite c;
  EXPECT_FALSE(c.IsValid());
  EXPECT_EQ(c.GetLaneAnySpeed(3), 255);
  // The null entry is skipped and so is the invalid source, although it would say 10. The third is
  // valid, but 255 means no answer, so 40 is the first speed found.
  c.sources = {nullptr, &invalid, &none, &forty, &fifty};
  EXPECT_TRUE(c.IsValid());
  EXPECT_EQ(c.GetLaneAnySpeed(3), 40);
  EXPECT_EQ(c.GetLaneAverageSpeed(3), 40);
  // The lists come from the first source that reports anything; later ones are not asked.
  EXPECT_EQ(Speeds(c, 3), "(40,0)");
  Fixed reports255(255, true, true);
  c.sources = {&reports255, &forty};
  // The list and the any-speed can come from different sources: reporting 255 counts as reporting,
  // so the list ends there, while the any-speed goes on to 40.
  EXPECT_EQ(Speeds(c, 3), "(255,0)");
  EXPECT_EQ(c.GetLaneAnySpeed(3), 40);
}

TEST(JamAccess, IndexAccessGivesTheCacheSpeedOrOne255) {
  NdxAccess a;
  EXPECT_FALSE(a.IsValid());
  // Without cache and index the list still has one entry, of 255, and the average stays 255.
  EXPECT_EQ(Speeds(a, 7), "(255,0)");
  EXPECT_EQ(a.GetLaneAverageSpeed(7), 255);
  auto cache = Cache();
  ASSERT_NE(cache, nullptr);
  vxtest::FakeLaneIndex index = Index();
  a.cache = cache.get();
  a.ndx = &index;
  EXPECT_TRUE(a.IsValid());
  EXPECT_EQ(Seen(a, 8), "any 20 speeds (20,0) avg 20");  // edge +2
  EXPECT_EQ(Seen(a, 4), "any 25 speeds (25,0) avg 25");  // edge -2
}

// ---- the fill protocol ----

TEST(JamDense, BlockKeptOnlyWhenBothCountsMatch) {
  vxtest::FakeLaneIndex index = Index();
  jRgJamData d(&index, false);
  // The first count is lanes and the second turns.
  ASSERT_TRUE(d.allocate(10, 5));
  d.InsertJamLane(7, 0, 33, true, false);
  ASSERT_TRUE(d.allocate(10, 5));  // the same index again: old values survive
  EXPECT_EQ(d.GetLaneSpeed(7, 255), 33);
  // 10 + 5 and 11 + 4 are both 15, so comparing totals would keep the old bytes with the turns
  // starting at the wrong place. The new block reads as 0.
  ASSERT_TRUE(d.allocate(11, 4));  // the same total split otherwise: a fresh block
  EXPECT_EQ(d.lanes(), 11u);
  EXPECT_EQ(d.links(), 4u);
  EXPECT_EQ(d.GetLaneSpeed(7, 255), 0);
  // Zero lanes is no failure: the call succeeds and leaves an empty store.
  EXPECT_TRUE(d.allocate(0, 4));
  EXPECT_FALSE(d.IsValid());
  EXPECT_EQ(d.GetLaneSpeed(7, 9), 9);  // empty: the default
}

TEST(JamDense, SizesCopiesAndTheCacheFill) {
  vxtest::FakeLaneIndex index = Index();
  jRgJamData d(&index, true);
  // One byte for each of the 6 turns and 12 lanes; the number of jams passed in does not count.
  EXPECT_EQ(d.AssesmentOfMemory(1000), 6u + 12u);
  EXPECT_FALSE(d.IsValid());
  ASSERT_TRUE(d.Initialize(0));
  EXPECT_TRUE(d.IsValid());
  EXPECT_EQ(d.lanes(), 12u);
  EXPECT_EQ(d.links(), 6u);
  auto cache = Cache();
  ASSERT_TRUE(d.FillByCache(*cache));
  // Background values: the cache's speed of each lane's edge, unflagged, in
  // the lane byte and every turn byte out of it.
  EXPECT_EQ(Bytes(d, 7, {1, 2}), "lane a turns a a");
  EXPECT_EQ(Bytes(d, 3, {0}), "lane 23 turns 23");
  EXPECT_EQ(Speeds(d, 7), "");
  jRgJamData copy(&index, false);
  // A copy needs no Initialize(0) first. The store sized for another index below refuses the same
  // source.
  ASSERT_TRUE(copy.Initialize(d));
  EXPECT_EQ(Bytes(copy, 3, {0}), "lane 23 turns 23");
  vxtest::FakeLaneIndex other(7, {{8, {9}}});
  jRgJamData sized(&other, false);
  ASSERT_TRUE(sized.Initialize(0));
  EXPECT_FALSE(sized.Initialize(d)) << "other counts are refused";
  // Without an index there are no sizes and no lane numbers, so filling and inserting fail, and
  // the edge speed is 0.
  jRgJamData none(nullptr, false);
  EXPECT_FALSE(none.Initialize(0));
  EXPECT_FALSE(none.FillByCache(*cache));
  EXPECT_FALSE(none.InsertJamLane(7, 0, 1, true, true));
  EXPECT_EQ(none.GetEdgeSpeed(1), 0);
  d.Finalize(true);
  EXPECT_TRUE(d.IsValid());
  d.UnlockMemory();
  // The argument false ends with an invalid store, even though the data was valid before.
  d.Finalize(false);
  EXPECT_FALSE(d.IsValid());
}

TEST(JamDense, AnotherIndexKeepsOrDropsTheData) {
  vxtest::FakeLaneIndex index = Index(), same = Index(), other(7, {});
  jRgJamData d(&index, false);
  ASSERT_TRUE(d.Initialize(0));
  d.InsertJamLane(7, 0, 33, true, false);
  // An index with the same counts can take over, as the bytes are found by lane and turn number
  // alone.
  d.SetNdxBase(&same);
  EXPECT_EQ(d.ndx(), &same);
  EXPECT_EQ(d.GetLaneSpeed(7, 255), 33);
  // Other counts would make the stored bytes mean other lanes, so the data is dropped and the
  // index becomes null rather than the new one.
  d.SetNdxBase(&other);
  EXPECT_EQ(d.ndx(), nullptr);
  EXPECT_FALSE(d.IsValid());
  d.SetNdxBase(&other);  // an empty store fits no index but the null one either
  d.SetNdxBase(nullptr);
  EXPECT_EQ(d.ndx(), nullptr);
}

TEST(JamCompact, SizesAndAnotherIndex) {
  vxtest::FakeLaneIndex index = Index(), same = Index(), other(7, {});
  jRgJamDataCompact c(&index, true);
  // 100 / 8 rounds down to 12, and six records at 16 bytes add 96, so the result is 108.
  EXPECT_EQ(c.AssesmentOfMemory(100), 100u / 8 + 16 * 6);
  ASSERT_TRUE(c.Initialize(1));
  c.InsertJamLane(8, 0, 30, true, false);
  c.Finalize(true);
  c.SetNdxBase(&same);
  EXPECT_EQ(c.ndx(), &same);
  EXPECT_EQ(c.GetLaneAnySpeed(8), 30);
  c.SetNdxBase(&other);
  EXPECT_EQ(c.ndx(), nullptr);
  EXPECT_FALSE(c.IsValid());
  EXPECT_TRUE(c.records().empty());
  // The first call with this index only emptied the store and left it without an index. Now that
  // there are no records to misread, the same index is accepted, unlike in the dense store.
  c.SetNdxBase(&other);
  EXPECT_EQ(c.ndx(), &other);
  jRgJamDataCompact none(nullptr, true);
  EXPECT_FALSE(none.Initialize(3));
}

// ---- out of range ----

TEST(JamRanges, LanesBeyondTheStoresAreRefusedAndTraced) {
  // The index has lanes 0 to 11, so 12 is the first one refused; 0xFFFFFFFF tests that a check
  // does not wrap around.
  Stores s;
  ASSERT_TRUE(s.dense.Initialize(0));
  ASSERT_TRUE(s.compact.Initialize(1));
  const std::string log = vxtest::TraceOf([&] {
    EXPECT_FALSE(s.dense.InsertJamLane(12, 0, 5, true, true));
    EXPECT_FALSE(s.dense.InsertJamLane(0xFFFFFFFFu, 7, 5, true, true));
    EXPECT_FALSE(s.dense.InsertJamLane(12, 5, true, true));
    EXPECT_EQ(s.dense.GetLaneAnySpeed(12), 255);
    EXPECT_EQ(Speeds(s.dense, 12), "");
    EXPECT_FALSE(s.compact.InsertJamLane(12, 0, 5, true, false));
    s.compact.InsertExtraJamLane(12, 0, 5, true, false);  // kept, never read
    s.compact.Finalize(true);
    EXPECT_EQ(s.compact.GetLaneAnySpeed(12), 255);
    const auto r = s.compact.GetLaneJivRange(0xFFFFFFFFu);
    EXPECT_EQ(r.first, r.second);
  });
  EXPECT_EQ(vxtest::TagCount(log, "VIn"), 9u);
}

TEST(JamRanges, TurnsBeyondTheStoreAreSkipped) {
  // The index tells two turns fewer than it walks: lane 10's turns 4 and 5
  // have no byte.
  vxtest::FakeLaneIndex index = Index();
  // Must come before Initialize, which takes the size of the turn part from this count. Turns 0 to
  // 3 then have bytes.
  index.tellLinks(4);
  jRgJamData d(&index, false);
  ASSERT_TRUE(d.Initialize(0));
  const std::string log = vxtest::TraceOf([&] {
    // The lane byte is written and the missing turn bytes are skipped, so the insert succeeds.
    // Naming the turn into lane 7, which is turn 5, leaves nothing to write and fails.
    EXPECT_TRUE(d.InsertJamLane(10, 0, 30, true, false));
    EXPECT_FALSE(d.InsertJamLane(10, 7, 20, true, false));
    EXPECT_EQ(Speeds(d, 10), "(30,0)");
  });
  EXPECT_EQ(vxtest::TagCount(log, "VIn"), 5u);
}

// ---- allocation sweeps ----

TEST(JamFill, InitializeUnderFailingAllocations) {
  vxtest::FakeLaneIndex index = Index();
  auto cache = Cache();
  // The index and the cache are made outside, so their allocations are not part of the sweep. The
  // stores are built inside and start empty in each run.
  vxtest::AllocSweep([&] {
    jRgJamData d(&index, true);
    if (d.Initialize(0)) {
      EXPECT_TRUE(d.IsValid());
      EXPECT_TRUE(d.FillByCache(*cache));
      jRgJamData copy(&index, true);
      // Lane 3 is edge -3, with cache speed 35. If the copy fails it must be left invalid, not
      // half filled.
      if (copy.Initialize(d)) { EXPECT_EQ(copy.GetLaneAnySpeed(3), 35); }
      else EXPECT_FALSE(copy.IsValid());
    } else {
      EXPECT_FALSE(d.IsValid());
    }
    jRgJamDataCompact c(&index, true);
    if (c.Initialize(500)) {
      c.InsertJamLane(8, 0, 30, true, false);
      // Appending may fail when memory does, so the count of two is checked only after it
      // succeeded: one live record and one bypass, whatever the 500 announced.
      if (c.InsertExtraJamLane(9, 0, 1, true, true)) {
        c.Finalize(true);
        EXPECT_EQ(c.records().size(), 2u);
      }
    } else {
      EXPECT_FALSE(c.IsValid());
    }
  });
}

}  // namespace
