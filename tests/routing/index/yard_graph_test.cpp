// The yard graph: its file's limits, hostile files, lengths in units, class
// speeds, bound (exit) lanes in the cursor, and making from a maker.
#include "routing/index/yard_graph.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/alloc_sweep.h"

namespace {

// Builds small "RGYA" files byte by byte, feeds them to the yard graph's loaders and checks which
// are refused and what the getters and the turn cursor answer. RgyaFile holds the fields, Sample()
// fills in a few lanes, Bytes() serialises them and Load() reads them back. The defaults of
// Identity() agree with those of RgyaFile, so a file loads until a case changes one side. The
// making tests go the other way: Maker answers the callbacks of jRgYardGraphData::Make, and the
// graph made is saved and loaded again.
jRgNdxIdentityData Identity(uint16_t sub = 0, uint32_t extra = 0) {
  jRgNdxIdentityData d;
  d.uniqueId = 9;
  d.version = 2;
  d.subversion = sub;
  d.extra = extra;
  return d;
}

// An "RGYA" file from the format table. n = 3: lane = edge + 3.
struct RgyaFile {
  std::string magic = "RGYA";
  uint8_t version = 1;
  uint32_t id = 9, extra = 0;
  uint16_t mapVersion = 2, sub = 0, unit = 3;
  // A zero nField and a turnsField of 0xFFFFFFFF mean "write the true count". Other values go into
  // the header alone, so it can disagree with the arrays behind it.
  uint32_t n = 3, nField = 0, turnsField = 0xFFFFFFFF;
  // Lengths are stored in units and indexed by edge; edges past the end of this list are written
  // as 0.
  std::vector<uint16_t> lengths = {0, 10, 20};
  struct Lane {
    uint8_t flags;  // bit 0 closed, bit 1 bound
    uint8_t cls;
    std::vector<uint32_t> turns;  // whole records
  };
  // Keys must stay below 2n: Bytes() counts the turns of every entry for the header but writes
  // records for lanes 0 to 2n-1.
  std::map<uint32_t, Lane> lanes;
  // The value -1 matches no lane. For a chosen lane only the written first turn is replaced; the
  // running sum for later lanes stays right.
  int badFirstLane = -1;
  uint32_t badFirst = 0;

  // The order is fixed: header, n lengths, 2n lane records, turn records, then the speed count and
  // eight speeds. Turn records are gathered in t during the lane loop because they follow the
  // whole lane array.
  std::string Bytes() const {
    std::string s = magic;
    auto put = [&s](uint64_t v, int w) {
      // Low byte first, so put(0x0102, 2) writes 02 01.
      for (int i = 0; i < w; ++i) s.push_back(char(v >> (8 * i)));
    };
    put(version, 1);
    put(id, 4), put(mapVersion, 2), put(sub, 2), put(extra, 4);
    uint32_t turns = 0;
    for (const auto& l : lanes) turns += uint32_t(l.second.turns.size());
    put(nField ? nField : n, 4);
    put(turnsField == 0xFFFFFFFF ? turns : turnsField, 4);
    put(unit, 2);
    for (uint32_t e = 0; e < n; ++e) put(e < lengths.size() ? lengths[e] : 0, 2);
    uint32_t first = 0;
    std::string t;
    for (uint32_t l = 0; l < 2 * n; ++l) {
      auto it = lanes.find(l);
      const uint32_t count = it == lanes.end() ? 0 : uint32_t(it->second.turns.size());
      const uint32_t f = int(l) == badFirstLane ? badFirst : first;
      const uint8_t flags = it == lanes.end() ? 0 : it->second.flags, cls = it == lanes.end() ? 0 : it->second.cls;
      // Bits 0-1 are the flags, 2-23 the first turn, 24-26 the turn count and 27-31 the class.
      // Sample's lane 5 has flags 2, first turn 2, two turns and class 2, giving 2 | 8 | 18 << 24
      // = 0x1200000A. A count above 7 would run into the class.
      put(uint32_t(flags) | f << 2 | uint32_t(count | cls << 3) << 24, 4);
      if (it != lanes.end())
        for (uint32_t w : it->second.turns)
          for (int i = 0; i < 4; ++i) t.push_back(char(w >> (8 * i)));
      first += count;
    }
    s += t;
    put(8, 1);
    for (int i = 0; i < 8; ++i) put(20 + i, 1);
    return s;
  }
};

// +1 (lane 4) turns to +2 and -1; +2 (lane 5) is an exit lane: one turn and its gate record.
RgyaFile Sample() {
  RgyaFile f;
  f.lanes[4] = {0, 1, {5, 2 | 1u << 21}};
  f.lanes[5] = {2, 2, {1, 77 | 1u << 23 | 100u << 24}};
  // Lane 1 is edge -2: closed and without turns, for the open-lane check and the empty cursor
  // start.
  f.lanes[1] = {1, 1, {}};
  return f;
}

// Tests pass temporary strings here and use the graph after they are gone, so the result must not
// point into the bytes.
std::unique_ptr<jRgYardGraphCalc> Load(const std::string& bytes, const jRgNdxIdentityData& id = Identity()) {
  VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
  return std::unique_ptr<jRgYardGraphCalc>(jRgYardGraphCalc::Load(s, id));
}

// The change may edit the file, the expected identity or both, since some cases need the two to
// differ.
struct FileCase {
  const char* name;
  void (*change)(RgyaFile&, jRgNdxIdentityData&);
  bool loads;
};

// The turn cases rest on Sample's n = 3 and four turn records. Lane 4 with first turn 3 and two
// turns would end at 5, past 4. Lane 2 has no turns, yet its first turn is still checked. Lane 6
// is 2n, one past the last lane. The gate record of lane 5 is exempt from that lane check, because
// its number names a main edge.
const FileCase kFileCases[] = {
    {"as written", [](RgyaFile&, jRgNdxIdentityData&) {}, true},
    {"version 0", [](RgyaFile& f, jRgNdxIdentityData&) { f.version = 0; }, true},
    {"version 2", [](RgyaFile& f, jRgNdxIdentityData&) { f.version = 2; }, false},
    {"magic", [](RgyaFile& f, jRgNdxIdentityData&) { f.magic = "RGYB"; }, false},
    {"other subversion", [](RgyaFile& f, jRgNdxIdentityData& i) { f.sub = 4, i.subversion = 5; }, true},
    {"other extra word", [](RgyaFile& f, jRgNdxIdentityData& i) { f.extra = 4, i.extra = 5; }, true},
    {"other unique id", [](RgyaFile& f, jRgNdxIdentityData&) { f.id = 8; }, false},
    {"other map version", [](RgyaFile& f, jRgNdxIdentityData&) { f.mapVersion = 1; }, false},
    {"unit 0", [](RgyaFile& f, jRgNdxIdentityData&) { f.unit = 0; }, false},
    {"edge count 0x100000", [](RgyaFile& f, jRgNdxIdentityData&) { f.nField = 0x100000; }, false},
    {"turn count 0x1000000", [](RgyaFile& f, jRgNdxIdentityData&) { f.turnsField = 0x1000000; }, false},
    {"edge count past the bytes", [](RgyaFile& f, jRgNdxIdentityData&) { f.nField = 0xFFFFF; }, false},
    {"turn count past the bytes", [](RgyaFile& f, jRgNdxIdentityData&) { f.turnsField = 0xFFFFFF; }, false},
    {"first turn past the array", [](RgyaFile& f, jRgNdxIdentityData&) { f.badFirstLane = 4, f.badFirst = 3; }, false},
    {"first turn far past", [](RgyaFile& f, jRgNdxIdentityData&) { f.badFirstLane = 2, f.badFirst = 0x3FFFFF; }, false},
    {"target lane 2n", [](RgyaFile& f, jRgNdxIdentityData&) { f.lanes[4].turns[0] = 6; }, false},
    {"a gate names a main edge", [](RgyaFile& f, jRgNdxIdentityData&) { f.lanes[5].turns[1] = 0x1FFFFF; }, true},
};

TEST(YardGraphFile, LimitsAndRefusals) {
  for (const FileCase& c : kFileCases) {
    // A new file and identity per case keep one case's change out of the next.
    RgyaFile f = Sample();
    jRgNdxIdentityData id = Identity();
    c.change(f, id);
    EXPECT_EQ(Load(f.Bytes(), id) != nullptr, c.loads) << c.name;
  }
}

TEST(YardGraphFile, EveryTruncationIsRefused) {
  const std::string bytes = Sample().Bytes();
  const size_t speeds = 9;  // written, not read
  // Sample takes 82 bytes: 27 of header, 6 of lengths, 24 of lanes, 16 of turns and 9 of speeds.
  // Cuts 0 to 72 must therefore fail, and 73 bytes must load.
  for (size_t cut = 0; cut + speeds < bytes.size(); ++cut) EXPECT_EQ(Load(bytes.substr(0, cut)), nullptr) << cut;
  EXPECT_NE(Load(bytes.substr(0, bytes.size() - speeds)), nullptr);
}

TEST(YardGraphFile, LengthsSpeedsAndSave) {
  auto yard = Load(Sample().Bytes());
  ASSERT_NE(yard, nullptr);
  // A stored length s reads as unit - 1 + s * unit, so 20 gives 2 + 60 = 62. Edge 3 is out of
  // range for n = 3 and reads as 0.
  EXPECT_EQ(yard->getEdgeLength(1), 3u - 1 + 10 * 3) << "unit 3, stored 10: 32";
  EXPECT_EQ(yard->getEdgeLength(2), 62u);
  EXPECT_EQ(yard->getEdgeLength(3), 0u);
  EXPECT_EQ(yard->getSpeedCount(), 0);
  for (unsigned c = 0; c < 8; ++c) EXPECT_EQ(yard->getClassSpeed(c), 10) << "the file's speeds are not read";
  yard->setDefaultSpeed(15);
  for (unsigned c = 0; c < 8; ++c) EXPECT_EQ(yard->getClassSpeed(c), 15);
  VxIo::CBinStreamUCharVec out;
  ASSERT_TRUE(yard->Save(out));
  std::string expected = Sample().Bytes();
  // Saving reproduces the file up to the last 9 bytes. There it writes a speed count of 0 and the
  // default speed eight times, in place of 8 and 20 to 27.
  expected.resize(expected.size() - 9);
  expected += std::string(1, '\0') + std::string(8, char(15));
  EXPECT_EQ(std::string(out.GetVector().begin(), out.GetVector().end()), expected);
}

TEST(YardGraphCursor, BoundLanesForbidEveryTurn) {
  auto loaded = Load(Sample().Bytes());
  ASSERT_NE(loaded, nullptr);
  jRgNdxYard index(Identity());
  const std::string bytes = Sample().Bytes();
  VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
  ASSERT_TRUE(index.load(s, jRgNdxLoaderParameters(), Identity(), nullptr));
  jRgNdxBase& base = index;
  struct Seen {
    int turn;
    unsigned lane;
    bool noTurn;
  };
  // The index has a single cursor, so a walk moves it, and a cursor test must call turnloop_start
  // again afterwards.
  auto walk = [&](unsigned lane) {
    std::vector<Seen> out;
    for (bool more = base.turnloop_start(lane, true); more; more = base.turnloop_next())
      out.push_back({base.turnloop_cur_turn(), base.turnloop_cur_lane(), base.turnloop_cur_noturn()});
    return out;
  };
  auto plain = walk(4);
  ASSERT_EQ(plain.size(), 2u) << "no U-turn pseudo-turn";
  EXPECT_EQ(plain[0].lane, 5u);
  EXPECT_FALSE(plain[0].noTurn);
  EXPECT_EQ(plain[1].lane, 2u);
  EXPECT_TRUE(plain[1].noTurn);
  auto exit = walk(5);
  ASSERT_EQ(exit.size(), 2u);
  // Neither record of lane 5 has bit 21, the one that forbids the turn into lane 2 above; the ban
  // comes from the lane's bound flag.
  EXPECT_TRUE(exit[0].noTurn && exit[1].noTurn) << "a bound lane forbids every turn";
  EXPECT_EQ(exit[1].lane, 77u) << "the gate record names the main edge";
  ASSERT_TRUE(base.turnloop_start(5, false));
  base.turnloop_cur_set_noturn(false);
  EXPECT_TRUE(base.turnloop_cur_noturn()) << "and stays so";
  ASSERT_TRUE(base.turnloop_start(4, false));
  base.turnloop_cur_set_noturn(true);
  // A new walk still sees the ban, so turnloop_cur_set_noturn changes the graph and not just the
  // cursor.
  EXPECT_TRUE(walk(4)[0].noTurn);
  EXPECT_TRUE(base.isBoundLane(5));
  EXPECT_FALSE(base.isBoundLane(4));
  EXPECT_FALSE(base.isLaneOpen(1));
  EXPECT_TRUE(base.isLaneOpen(4));
  EXPECT_EQ(base.getTurnLength(), 0u);
  EXPECT_EQ(base.turnloop_cur_angle(), 0);
  EXPECT_FALSE(base.turnloop_start(1, true)) << "no turns";
  // Lane 6 is 2n, the first number out of range.
  EXPECT_FALSE(base.turnloop_start(6, true));
  VxIo::CBinStreamUCharVec none;
  EXPECT_TRUE(base.save(none, Identity()));
  EXPECT_EQ(none.GetVector().size(), 0u) << "the yard adaptor saves nothing";
}

TEST(YardGraphFile, LoadUnderFailingAllocations) {
  const std::string bytes = Sample().Bytes();
  std::unique_ptr<jRgYardGraphCalc> yard;
  // The bytes are made before the sweep, so it covers Load alone, and no bad_alloc may leave it.
  vxtest::AllocSweep([&] { yard.reset(); }, [&] { yard = Load(bytes); },
                     [&](const vxtest::SweepRun& run) { EXPECT_FALSE(run.threw_bad_alloc) << run.n; });
  yard.reset();
}

// ---- making ----

class Maker : public jRgYardGraphMakerTraits {
 public:
  unsigned n = 3;
  std::vector<uint32_t> lengths = {0, 100, 200};
  unsigned turnsPerLane = 1;
  unsigned speedCount = 8;
  unsigned EdgeCount() override { return n; }
  uint32_t EdgeLength(unsigned e) override { return e < lengths.size() ? lengths[e] : 1; }
  // Writes the flags byte, the count and class byte, and the low byte of each turn; the rest is
  // left as handed in. The target n - edge is the lane of the opposite edge: edge 2 turns into
  // lane 1.
  bool LaneRecord(int edge, uint8_t record[4], uint8_t turns[4 * kMaxLaneTurns]) override {
    record[0] = edge == 2 ? 2 : 0;
    record[3] = uint8_t(turnsPerLane | 1 << 3);
    for (unsigned i = 0; i < turnsPerLane; ++i) turns[4 * i] = uint8_t(n - edge);
    return true;
  }
  bool ClassSpeeds(unsigned& count, uint8_t speeds[8]) override {
    // Eight speeds are written whatever count says, so the case of 9 stays inside the array.
    count = speedCount;
    for (int i = 0; i < 8; ++i) speeds[i] = uint8_t(5 + i);
    return true;
  }
};

TEST(YardGraphMake, UnitsTurnsAndRefusals) {
  struct Case {
    const char* name;
    void (*change)(Maker&);
    bool made;
    unsigned unit;
  };
  // The two longest lengths that change the unit fit longest / 0x10000 + 1: 0x30000 gives 3 + 1 =
  // 4. With n = 3 four lanes have turns, so 4 a lane makes 16, within 8n = 24, while 7 makes 28.
  const Case cases[] = {
      {"short edges keep unit 255", [](Maker&) {}, true, 255},
      {"0xFFFF", [](Maker& m) { m.lengths[2] = 0xFFFF; }, true, 255},
      {"0x10000", [](Maker& m) { m.lengths[2] = 0x10000; }, true, 2},
      {"0x30000", [](Maker& m) { m.lengths[2] = 0x30000; }, true, 4},
      {"longest 0", [](Maker& m) { m.lengths = {0, 0, 0}; }, false, 0},
      {"longest 0xFFFFFFFF", [](Maker& m) { m.lengths[1] = 0xFFFFFFFF; }, false, 0},
      {"one edge", [](Maker& m) { m.n = 1; }, false, 0},
      {"9 speeds", [](Maker& m) { m.speedCount = 9; }, false, 0},
      {"4 turns a lane fit 8n", [](Maker& m) { m.turnsPerLane = 4; }, true, 255},
      {"7 turns a lane pass 8n", [](Maker& m) { m.turnsPerLane = 7; }, false, 0},
  };
  for (const Case& c : cases) {
    Maker maker;
    c.change(maker);
    std::unique_ptr<jRgYardGraphData> yard(jRgYardGraphData::Make(maker, Identity()));
    ASSERT_EQ(yard != nullptr, c.made) << c.name;
    if (!yard) continue;
    EXPECT_EQ(yard->getLengthUnit(), c.unit) << c.name;
    EXPECT_EQ(yard->getLnkTot(), 4 * maker.turnsPerLane) << c.name;
    EXPECT_EQ(yard->getSpeedCount(), 8) << c.name;
    EXPECT_EQ(yard->getClassSpeed(7), 12) << c.name;
    EXPECT_EQ(yard->get_lane_info(5) & 3, 2u) << "bound kept";
    // Lanes 1, 2 and 4 come before lane 5, so with 4 turns a lane its first turn is 12. Maker does
    // not supply this number; Make works it out.
    EXPECT_EQ((yard->get_lane_info(5) >> 2) & 0x3FFFFF, 3 * maker.turnsPerLane) << "first turn of the 4th lane";
    VxIo::CBinStreamUCharVec out;
    ASSERT_TRUE(yard->Save(out));
    VxIo::CBinStreamReadMemBuf in(out.GetVector().data(), unsigned(out.GetVector().size()));
    std::unique_ptr<jRgYardGraphData> back(jRgYardGraphData::Load(in, Identity()));
    ASSERT_NE(back, nullptr) << c.name;
    // Compared with the made graph rather than the maker's lengths, since storing in units rounds
    // them.
    EXPECT_EQ(back->getEdgeLength(2), yard->getEdgeLength(2));
  }
}

}  // namespace
