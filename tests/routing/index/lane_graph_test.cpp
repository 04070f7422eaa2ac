// The lane-graph index: the file's limits and trace texts, hostile files,
// reload in place or anew, the turn cursor with its U-turn pseudo-turn, and
// making from a table of turns (scale, weights, refusals).
#include "routing/index/lane_graph.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "foundation/diagnostics/trace.h"
#include "routing/index/ncaa_bytes.h"
#include "routing/index/ndxi_bytes.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/save_kill.h"
#include "support/temp_dir.h"

namespace {

using vxtest::NdxiFile;

jRgNdxIdentityData Identity() {
  jRgNdxIdentityData d;
  d.uniqueId = 7;
  d.version = 3;
  return d;
}

std::unique_ptr<jRgNdxCache> CacheOf(const vxtest::NcaaFile& f) {
  const std::string bytes = f.Bytes();
  VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
  return std::unique_ptr<jRgNdxCache>(jRgNdxCache::LoadNdxCache(s, Identity()));
}

// Three edges, every direction open at 40 km/h but edge 3 along at 80.
vxtest::NcaaFile Roads() {
  vxtest::NcaaFile f = vxtest::NcaaFile::Empty(4);
  f.SetCalc(1, 40 << 1 | 1, 40 << 1 | 1);
  f.SetCalc(2, 40 << 1 | 1, 40 << 1 | 1);
  f.SetCalc(3, 80 << 1 | 1, 0);
  return f;
}

// Lane = edge + 4: +1 is 5, -1 is 3, +2 is 6, -2 is 2, +3 is 7, -3 is 1.
NdxiFile Sample() {
  NdxiFile f;
  f.lanes[5] = {0x10, {{2, 1, 0, 64}, {6, 0, 0, 64}, {7, 3, 1, 70}}};  // U-turn forbidden
  f.lanes[2] = {0x10, {}};                                            // a dead end with the flag
  f.lanes[1] = {0x00, {{3, 0, 0, 64}}};
  return f;
}

struct Loaded {
  std::unique_ptr<jRgNdxCache> cache = CacheOf(Roads());
  std::unique_ptr<jRgNdxXi> index = std::make_unique<jRgNdxXi>(*cache);
  bool ok = false;
  explicit Loaded(const std::string& bytes, bool prefix = true) {
    jRgNdxLoaderParameters p;
    p.prefix = prefix ? 1 : 0;
    VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
    ok = index->load(s, p, Identity(), nullptr);
  }
};

template <class Index>
std::string SaveBytes(Index& index) {
  VxIo::CBinStreamUCharVec out;
  EXPECT_TRUE(index.save(out, Identity()));
  return std::string(out.GetVector().begin(), out.GetVector().end());
}

std::string LogAfter(const std::function<void()>& act) {
  vxtest::TempDir dir;
  const std::string d = dir.str();
  vx_set_trace_folder(std::u16string(d.begin(), d.end()).c_str());
  act();
  vx_set_trace_folder(nullptr);
  return vxtest::ReadBytes(d + "/errors.txt");
}

// ---- the file ----

struct FileCase {
  const char* name;
  void (*change)(NdxiFile&);
  bool loads;
  const char* trace;
};

const FileCase kFileCases[] = {
    {"as written", [](NdxiFile&) {}, true, nullptr},
    {"no prefix", [](NdxiFile& f) { f.prefix = false; }, false, "jRgNdxDataXi::load::readver"},
    {"magic", [](NdxiFile& f) { f.magic = "NDXJ"; }, false, "jRgNdxDataXi::load::magic"},
    {"version 1", [](NdxiFile& f) { f.version = 1; }, false, "jRgNdxDataXi::load::magic"},
    {"scale 0", [](NdxiFile& f) { f.scale = 0; }, false, "jRgNdxDataXi::load::amedge"},
    {"edge count 0x100000", [](NdxiFile& f) { f.nField = 0x100000; }, false, "jRgNdxDataXi::load::amedge"},
    {"turn count 0x1000000", [](NdxiFile& f) { f.turnsField = 0x1000000; }, false, "jRgNdxDataXi::load::amedge"},
    {"edge count past the bytes", [](NdxiFile& f) { f.nField = 0xFFFFF; }, false, "jRgNdxDataXi::load::read ("},
    {"turn count past the bytes", [](NdxiFile& f) { f.turnsField = 0xFFFFFF; }, false, "jRgNdxDataXi::load::read ("},
    {"first turn past the array", [](NdxiFile& f) { f.firstOverride = {1, 4}; }, false, "jRgNdxDataXi::load::links"},
    {"first turn far past", [](NdxiFile& f) { f.firstOverride = {6, 0x3FFFFF}; }, false, "jRgNdxDataXi::load::links"},
    {"target lane 2n", [](NdxiFile& f) { f.lanes[1].second[0].target = 8; }, false, "jRgNdxDataXi::load::links"},
    {"target lane 2n - 1", [](NdxiFile& f) { f.lanes[1].second[0].target = 7; }, true, nullptr},
};

TEST(LaneGraphFile, LimitsAndTheirTraces) {
  for (const FileCase& c : kFileCases) {
    NdxiFile f = Sample();
    c.change(f);
    std::unique_ptr<Loaded> l;
    const std::string log = LogAfter([&] { l = std::make_unique<Loaded>(f.Bytes()); });
    EXPECT_EQ(l->ok, c.loads) << c.name;
    if (c.trace) {
      EXPECT_NE(log.find(c.trace), std::string::npos) << c.name << ": " << log;
    }
    if (!c.loads) {
      EXPECT_FALSE(l->index->data().is_valid()) << c.name;
    }
  }
}

TEST(LaneGraphFile, WithoutThePrefixFlagTheFileHasNone) {
  NdxiFile f = Sample();
  f.prefix = false;
  Loaded l(f.Bytes(), false);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(SaveBytes(*l.index), Sample().Bytes()) << "the prefix is always written";
}

TEST(LaneGraphFile, EveryTruncationIsRefused) {
  const std::string bytes = Sample().Bytes();
  for (size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_FALSE(Loaded(bytes.substr(0, cut)).ok) << cut;
  Loaded whole(bytes);
  ASSERT_TRUE(whole.ok);
  EXPECT_EQ(SaveBytes(*whole.index), bytes);
}

TEST(LaneGraphFile, ReloadInPlaceOrAnew) {
  Loaded l(Sample().Bytes());
  ASSERT_TRUE(l.ok);
  jRgNdxDataXi& data = l.index->data();
  const uint8_t* turn = data.lane2lane_turn_info(5, 6);
  ASSERT_NE(turn, nullptr);
  NdxiFile same = Sample();
  same.lanes[5].second[1].weight = 99;
  jRgNdxLoaderParameters p;
  p.prefix = 1;
  std::string bytes = same.Bytes();
  VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
  ASSERT_TRUE(l.index->reload(s, p, Identity(), nullptr));
  EXPECT_EQ(data.lane2lane_turn_info(5, 6), turn) << "the buffer is reused";
  EXPECT_EQ(turn[3], 99);
  NdxiFile other = Sample();
  other.lanes[6] = {0, {{1, 0, 0, 64}}};
  bytes = other.Bytes();
  VxIo::CBinStreamReadMemBuf s2(bytes.data(), unsigned(bytes.size()));
  const std::string log = LogAfter([&] { EXPECT_TRUE(l.index->reload(s2, p, Identity(), nullptr)); });
  EXPECT_NE(log.find("wrong ndx data xi reload"), std::string::npos);
  EXPECT_EQ(l.index->getLnkTot(), 5u);
  EXPECT_EQ(SaveBytes(*l.index), bytes);
  const std::string shortFile = Sample().Bytes().substr(0, 40);
  VxIo::CBinStreamReadMemBuf s3(shortFile.data(), unsigned(shortFile.size()));
  EXPECT_FALSE(l.index->reload(s3, p, Identity(), nullptr));
  EXPECT_EQ(SaveBytes(*l.index), bytes) << "a failed reload keeps the index";
}

TEST(LaneGraphFile, LoadUnderFailingAllocations) {
  const std::string bytes = Sample().Bytes();
  auto cache = CacheOf(Roads());
  ASSERT_NE(cache, nullptr);
  std::unique_ptr<jRgNdxXi> index;
  bool ok = false;
  jRgNdxLoaderParameters p;
  p.prefix = 1;
  vxtest::AllocSweep([&] { index = std::make_unique<jRgNdxXi>(*cache); },
                     [&] {
                       VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
                       ok = index->load(s, p, Identity(), nullptr);
                     },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       if (ok) {
                         EXPECT_EQ(SaveBytes(*index), bytes) << run.n;
                       } else {
                         EXPECT_FALSE(index->data().is_valid()) << run.n;
                       }
                     });
  EXPECT_TRUE(ok);
  index.reset();
}

// ---- the cursor ----

std::vector<std::vector<int>> Walk(jRgNdxBase& index, unsigned lane, bool withUTurn) {
  std::vector<std::vector<int>> out;  // turn, lane, angle, forbidden
  for (bool more = index.turnloop_start(lane, withUTurn); more; more = index.turnloop_next())
    out.push_back({index.turnloop_cur_turn(), int(index.turnloop_cur_lane()), index.turnloop_cur_angle(),
                   index.turnloop_cur_noturn() ? 1 : 0});
  return out;
}

TEST(LaneGraphCursor, TurnsAndTheUTurnPseudoTurn) {
  Loaded l(Sample().Bytes());
  ASSERT_TRUE(l.ok);
  jRgNdxBase& index = *l.index;
  using W = std::vector<std::vector<int>>;
  // Turn records follow the lanes' order: lane 1's is record 0, lane 5's 1 to 3.
  EXPECT_EQ(Walk(index, 5, false), (W{{1, 2, 45, 0}, {2, 6, 0, 0}, {3, 7, 135, 1}}));
  EXPECT_EQ(Walk(index, 5, true), (W{{-1, 3, 135, 1}, {1, 2, 45, 0}, {2, 6, 0, 0}, {3, 7, 135, 1}}))
      << "the flag forbids the U-turn of a lane with turns";
  EXPECT_EQ(Walk(index, 2, true), (W{{-1, 6, 135, 0}})) << "a dead end always allows turning back";
  EXPECT_EQ(Walk(index, 2, false), W{});
  EXPECT_EQ(Walk(index, 1, true), (W{{-1, 7, 135, 0}, {0, 3, 0, 0}}));
  EXPECT_EQ(Walk(index, 0, true), W{}) << "lane 0 names no direction";
  EXPECT_EQ(Walk(index, 4, true), W{}) << "nor does lane n";
  EXPECT_EQ(Walk(index, 8, true), W{});
  EXPECT_TRUE(is_edges_agjacent(index, 1, 2));
  EXPECT_FALSE(is_edges_agjacent(index, 1, -1)) << "the pseudo-turn is not a turn";
  ASSERT_TRUE(index.turnloop_start(5, false));
  index.turnloop_cur_set_noturn(true);
  EXPECT_TRUE(Walk(index, 5, false)[0][3]);
  EXPECT_EQ(index.getEdgeLength(3), 1000u);
  EXPECT_EQ(index.roundEdgeLength(1001), 1001u) << "scale 255 keeps lengths";
  EXPECT_EQ(index.getTurnLength(), 108u);
  EXPECT_EQ(index.getEdgeLength(4), 0u);
  EXPECT_TRUE(index.isLaneOpen(7));
  EXPECT_FALSE(index.isLaneOpen(1)) << "edge 3 against is closed in the cache";
}

std::vector<std::vector<int>> WalkOwn(jRgNdxXiTurnCursor& c, unsigned lane, bool withUTurn) {
  std::vector<std::vector<int>> out;  // turn, lane, angle, forbidden
  for (bool more = c.start(lane, withUTurn); more; more = c.next())
    out.push_back({c.cur_turn(), int(c.cur_lane()), c.cur_angle(), c.cur_noturn() ? 1 : 0});
  return out;
}

// A cursor held by the caller offers what the index's cursor does, lane
// after lane in any order, and leaves the index's cursor where it was.
TEST(LaneGraphCursor, CallersCursorOffersTheSameTurns) {
  Loaded l(Sample().Bytes());
  ASSERT_TRUE(l.ok);
  jRgNdxDataXi& data = l.index->data();
  using W = std::vector<std::vector<int>>;
  struct Case {
    unsigned lane;
    bool withUTurn;
    W turns;
  };
  const Case cases[] = {
      {5, false, {{1, 2, 45, 0}, {2, 6, 0, 0}, {3, 7, 135, 1}}},
      {5, true, {{-1, 3, 135, 1}, {1, 2, 45, 0}, {2, 6, 0, 0}, {3, 7, 135, 1}}},
      {2, true, {{-1, 6, 135, 0}}},
      {2, false, {}},
      {1, true, {{-1, 7, 135, 0}, {0, 3, 0, 0}}},
      {0, true, {}},
      {4, true, {}},
  };
  jRgNdxXiTurnCursor c(data);
  EXPECT_EQ(c.lane_count(), 8u);
  ASSERT_TRUE(data.turnloop_start(1, false));
  for (const Case& k : cases) EXPECT_EQ(WalkOwn(c, k.lane, k.withUTurn), k.turns) << k.lane << " " << k.withUTurn;
  EXPECT_EQ(data.turnloop_cur_lane(), 3u) << "the index's cursor stays on lane 1's turn";
  EXPECT_EQ(data.turnloop_lane(), 1u);
  ASSERT_TRUE(c.start(1, true));
  EXPECT_EQ(c.cur_class(), 3u) << "the pseudo-turn";
  EXPECT_EQ(c.cur_weight(), 64u);
  ASSERT_TRUE(c.next());
  EXPECT_EQ(c.cur_class(), 0u);
  EXPECT_EQ(c.cur_weight(), unsigned(data.lane2lane_turn_info(1, 3)[3]));
  EXPECT_FALSE(c.next());
  EXPECT_FALSE(c.next()) << "past the end stays there";
  EXPECT_FALSE(c.start(2, false));
  EXPECT_FALSE(c.next()) << "a lane without turns offers none after its start either";
  bool more = true;
  const std::string log = LogAfter([&] { more = c.start(8, true); });
  EXPECT_FALSE(more);
  EXPECT_NE(log.find("VIn"), std::string::npos) << "a lane beyond the lanes";
  EXPECT_EQ(c.cur_turn(), -1);
  EXPECT_FALSE(c.next());
}

TEST(LaneGraphCursor, SyncronizeFollowsTheCache) {
  vxtest::NcaaFile roads = Roads();
  roads.SetCalc(2, 40 << 1, 0);  // along nasty, against closed
  Loaded l(Sample().Bytes());
  ASSERT_TRUE(l.ok);
  l.cache = CacheOf(roads);
  jRgNdxXi index(*l.cache);
  jRgNdxLoaderParameters p;
  p.prefix = 1;
  const std::string bytes = Sample().Bytes();
  VxIo::CBinStreamReadMemBuf s(bytes.data(), unsigned(bytes.size()));
  ASSERT_TRUE(index.load(s, p, Identity(), nullptr));
  index.syncronize();
  EXPECT_EQ(index.data().get_lane_info(6) & 0xE0, 0x80u) << "+2 nasty, open";
  EXPECT_EQ(index.data().get_lane_info(2) & 0xE0, 0x20u) << "-2 closed, +2 open";
  EXPECT_EQ(index.data().get_lane_info(1) & 0xE0, 0x20u) << "-3 closed";
  EXPECT_EQ(index.data().get_lane_info(5) & 0xE0, 0x00u);
  EXPECT_EQ(index.data().get_lane_info(5) & 0x1F, 0x13u) << "count and U-turn flag kept";
}

// ---- making ----

class TableMaker : public jRgNdxDataXiMaker {
 public:
  unsigned n = 4;
  std::vector<unsigned> lengths = {0, 500, 300, 1000};
  std::map<int, std::vector<c_turn_info>> turns;
  std::map<int, bool> noUTurn;
  unsigned getAmEdge() override { return n; }
  unsigned getEdgeLength(unsigned e) override { return e < lengths.size() ? lengths[e] : 0; }
  unsigned getTurnInfoArr(int e, c_turn_info* out) override {
    const auto& t = turns[e];
    for (size_t i = 0; i < t.size() && i < kTurnBuffer; ++i) out[i] = t[i];
    return unsigned(t.size());
  }
  bool getNoWay(int e) override { return e == -3; }
  bool getNoUTurn(int e) override { return noUTurn[e]; }
};

TEST(LaneGraphMake, LengthScale) {
  struct Case {
    unsigned longest;
    bool made;
    unsigned scale, stored, readBack;
  };
  const Case cases[] = {{0xFFFFF, true, 255, 0xFFFFF, 0xFFFFF},
                        {0x100000, true, 254, 254 * 0x100000u / 255, 254 * 0x100000u / 255 * 255 / 254},
                        {0xFEFFF01, true, 1, 0xFEFFF01u / 255 + 127 / 255, (0xFEFFF01u + 127) / 255 * 255},
                        {0xFEFFF02, false, 0, 0, 0},  // the scale would be 0
                        {0xFFFFEFF, false, 0, 0, 0},
                        {0xFFFFF00, false, 0, 0, 0}};
  for (const Case& c : cases) {
    auto cache = CacheOf(Roads());
    TableMaker maker;
    maker.lengths = {0, 100, 200, c.longest};
    maker.turns[1] = {{2, 0, 0}};  // an index without turns is not valid
    jRgNdxDataXi data(*cache);
    ASSERT_EQ(data.make(maker), c.made) << c.longest;
    if (!c.made) {
      EXPECT_FALSE(data.is_valid());
      continue;
    }
    EXPECT_EQ(data.getScale(), c.scale) << c.longest;
    VxIo::CBinStreamUCharVec out;
    ASSERT_TRUE(data.save(out, Identity()));
    const auto& v = out.GetVector();
    const size_t at = jRgNdxDataXi::kHeaderSize + 9;
    EXPECT_EQ(unsigned(v[at]) | unsigned(v[at + 1]) << 8 | unsigned(v[at + 2]) << 16, c.stored) << c.longest;
    EXPECT_EQ(data.getEdgeLength(3), c.readBack) << c.longest;
  }
}

TEST(LaneGraphMake, TurnsSortedWeightedAndFlagged) {
  auto cache = CacheOf(Roads());
  TableMaker maker;
  maker.turns[1] = {{3, 0, 0}, {2, 0, 1}, {-2, 1, 3}};  // {edge, forbidden, class}: +1 onto the faster +3
  maker.turns[-3] = {{-1, 0, 0}};
  maker.noUTurn[1] = true;
  jRgNdxDataXi data(*cache);
  ASSERT_TRUE(data.make(maker));
  EXPECT_EQ(data.getLnkTot(), 4u);
  EXPECT_EQ(data.get_lane_info(5) & 0xFF, 0x13u);
  EXPECT_EQ(data.get_lane_info(1) & 0xFF, 0x21u) << "closed from the maker's no-way";
  // Lane 5 (40 km/h, 500 units) turns to 2 (-2, 40), 6 (+2, 40) and 7 (+3, 80):
  // min 40, max 80, f = 64; weights 64 x 80 / 40 = 128 whatever the class.
  const uint8_t* toFaster = data.lane2lane_turn_info(5, 7);
  ASSERT_NE(toFaster, nullptr);
  EXPECT_EQ(toFaster[3], 128);
  EXPECT_EQ(data.lane2lane_turn_info(5, 2)[3], 128);
  EXPECT_EQ(data.lane2lane_turn_info(5, 2)[2] & 0x80, 0x80) << "forbidden";
  EXPECT_EQ(data.lane2lane_turn_info(5, 6)[2] >> 5 & 3, 1);
  EXPECT_EQ(data.lane2lane_turn_info(5, 3), nullptr);
  // Lane 1 (-3): its speed 0, so no scaling: straight on f = 64 (s not above min).
  EXPECT_EQ(data.lane2lane_turn_info(1, 3)[3], 64);
}

// Hands every call on, so make takes the way of an arbitrary maker.
class ForwardingMaker : public jRgNdxDataXiMaker {
 public:
  explicit ForwardingMaker(jRgNdxDataXiMaker& to) : m_to(to) {}
  unsigned getAmEdge() override { return m_to.getAmEdge(); }
  unsigned getEdgeLength(unsigned e) override { return m_to.getEdgeLength(e); }
  unsigned getTurnInfoArr(int e, c_turn_info* out) override { return m_to.getTurnInfoArr(e, out); }
  bool getNoWay(int e) override { return m_to.getNoWay(e); }
  bool getNoUTurn(int e) override { return m_to.getNoUTurn(e); }

 private:
  jRgNdxDataXiMaker& m_to;
};

// Made again from a lane graph, whose records are copied but for their
// weights, the index is the one its turn list gives: turns out of order
// sorted, old weights replaced, flags from the source and the cache.
TEST(LaneGraphMake, FromALaneGraphAsFromItsTurnList) {
  NdxiFile f = Sample();
  f.lanes[5].second = {{7, 3, 1, 70}, {2, 1, 0, 9}, {6, 0, 0, 200}};  // out of order, stale weights
  f.lanes[6] = {0x00, {{1, 0, 0, 1}, {3, 2, 0, 1}}};
  Loaded l(f.Bytes());
  ASSERT_TRUE(l.ok);
  jRgNdxDataXiMakerCommon common(*l.index, *l.cache);
  ForwardingMaker listed(common);
  jRgNdxDataXi direct(*l.cache), viaList(*l.cache);
  ASSERT_TRUE(direct.make(common));
  ASSERT_TRUE(viaList.make(listed));
  VxIo::CBinStreamUCharVec a, b;
  ASSERT_TRUE(direct.save(a, Identity()));
  ASSERT_TRUE(viaList.save(b, Identity()));
  EXPECT_EQ(a.GetVector(), b.GetVector());
  EXPECT_EQ(direct.get_lane_info(5) & 0x1F, 0x13u) << "three turns, U-turn forbidden";
  // Lane 5 (+1, 40 km/h) onto 2 (-2, 40), 6 (+2, 40) and 7 (+3, 80): 64 x 80 / 40.
  unsigned targets[3], at = 0;
  for (bool more = direct.turnloop_start(5, false); more && at < 3; more = direct.turnloop_next())
    targets[at++] = direct.turnloop_cur_lane();
  ASSERT_EQ(at, 3u);
  EXPECT_EQ(targets[0], 2u);
  EXPECT_EQ(targets[1], 6u);
  EXPECT_EQ(targets[2], 7u);
  for (unsigned to : {2u, 6u, 7u}) EXPECT_EQ(direct.lane2lane_turn_info(5, to)[3], 128) << to;
  EXPECT_EQ(direct.lane2lane_turn_info(5, 7)[2] & 0x80, 0x80) << "forbidden kept";
  // Lane 6 (+2, 40) onto 1 (-3, closed: 0) and 3 (-1, 40): min 0, so f = 0 straight on.
  EXPECT_EQ(direct.lane2lane_turn_info(6, 1)[3], 0);
  EXPECT_EQ(direct.lane2lane_turn_info(6, 3)[3], 64) << "class 2";
}

// Made again from a lane graph whose every lane is in order, each record
// takes its count, the U-turn flag only where the lane has turns and the
// closed flag from the cache, never the source's closed, both-closed or
// nasty bits; each turn keeps its target, class and forbidden flag and gets
// its weight anew. Expected bytes written by hand from the weight rule.
TEST(LaneGraphMake, SortedLanesTakeTheirFlagsAsTheSourceOffersThem) {
  NdxiFile source;
  source.lanes[5] = {0xF0, {{2, 1, 0, 9}, {6, 0, 0, 200}, {7, 3, 1, 70}}};  // every flag bit set
  source.lanes[6] = {0x30, {{1, 0, 1, 1}, {3, 2, 0, 1}}};                   // closed here, open in the cache
  source.lanes[2] = {0x10, {}};                                               // a dead end with the flag
  source.lanes[1] = {0x00, {{3, 0, 0, 5}}};                                   // closed in the cache
  Loaded l(source.Bytes());
  ASSERT_TRUE(l.ok);
  jRgNdxDataXiMakerCommon common(*l.index, *l.cache);
  jRgNdxDataXi made(*l.cache);
  ASSERT_TRUE(made.make(common));
  NdxiFile expected;
  // +1 (40 km/h, 500) onto -2 (40), +2 (40), +3 (80): f = 64, both weights 64 x 80 / 40.
  expected.lanes[5] = {0x10, {{2, 1, 0, 128}, {6, 0, 0, 128}, {7, 3, 1, 128}}};
  // +2 (40, 300) onto -3 (closed: 0) and -1 (40): f = 0 x 64 / 40 straight on, 64 else.
  expected.lanes[6] = {0x10, {{1, 0, 1, 0}, {3, 2, 0, 64}}};
  expected.lanes[2] = {0x00, {}};  // turning back is allowed there
  // -3 (0 km/h, 1000) onto -1: no speed to scale by, 64.
  expected.lanes[1] = {0x20, {{3, 0, 0, 64}}};
  expected.firstOverride = {4, 0};  // lane n names no direction: its record stays 0
  EXPECT_EQ(SaveBytes(made), expected.Bytes());
}

TEST(LaneGraphMake, WeightsNeverPass255) {
  vxtest::NcaaFile f = vxtest::NcaaFile::Empty(3);
  f.SetCalc(1, 5 << 1 | 1, 0);
  f.SetCalc(2, 127 << 1 | 1, 127 << 1 | 1);
  auto cache = CacheOf(f);
  TableMaker maker;
  maker.n = 3;
  maker.lengths = {0, 2000, 2000};
  maker.turns[1] = {{2, 0, 0}, {-2, 0, 1}};
  jRgNdxDataXi data(*cache);
  ASSERT_TRUE(data.make(maker));
  EXPECT_EQ(data.lane2lane_turn_info(4, 5)[3], 255) << "127 / 5 x 64 capped";
  EXPECT_EQ(data.lane2lane_turn_info(4, 1)[3], 255);
  // A short edge: L < T scales the straight weight down before the speed rule.
  maker.lengths = {0, 54, 2000};
  f.SetCalc(2, 5 << 1 | 1, 5 << 1 | 1);
  cache = CacheOf(f);
  jRgNdxDataXi shortEdge(*cache);
  ASSERT_TRUE(shortEdge.make(maker));
  EXPECT_EQ(shortEdge.lane2lane_turn_info(4, 5)[3], 54 * 64 / 108);
  EXPECT_EQ(shortEdge.lane2lane_turn_info(4, 1)[3], 64);
}

TEST(LaneGraphMake, Refusals) {
  auto cache = CacheOf(Roads());
  struct Case {
    const char* name;
    void (*change)(TableMaker&);
    bool made;
  };
  const Case cases[] = {
      {"15 turns", [](TableMaker& m) { m.turns[1].assign(15, {2, 0, 0}); }, true},
      {"16 turns", [](TableMaker& m) { m.turns[1].assign(16, {2, 0, 0}); }, false},
      {"17 turns", [](TableMaker& m) { m.turns[-2].assign(17, {2, 0, 0}); }, false},
      {"class 4", [](TableMaker& m) { m.turns[1] = {{2, 0, 4}}; }, false},
      {"target beyond the lanes", [](TableMaker& m) { m.turns[1] = {{4, 0, 0}}; }, false},
      {"target -n", [](TableMaker& m) { m.turns[1] = {{-4, 0, 0}}; }, true},
      {"no edges", [](TableMaker& m) { m.n = 0; }, false},
      {"0x100000 edges", [](TableMaker& m) { m.n = 0x100000; }, false},
  };
  for (const Case& c : cases) {
    TableMaker maker;
    c.change(maker);
    jRgNdxDataXi data(*cache);
    EXPECT_EQ(data.make(maker), c.made) << c.name;
  }
}

// A maker of many lanes, each with the count of turns a table of lane
// ranges gives, every turn onto edge 1; edges beyond the cache read closed.
class CountsMaker : public jRgNdxDataXiMaker {
 public:
  struct Range {
    unsigned from, to, turns;  // lanes from..to inclusive
  };
  unsigned n = 0;
  std::vector<Range> ranges;
  unsigned getAmEdge() override { return n; }
  unsigned getEdgeLength(unsigned) override { return 100; }
  unsigned getTurnInfoArr(int e, c_turn_info* out) override {
    const unsigned lane = unsigned(e + int(n));
    for (const Range& r : ranges)
      if (lane >= r.from && lane <= r.to) {
        for (unsigned i = 0; i < r.turns; ++i) out[i] = {1, 0, 0};
        return r.turns;
      }
    return 0;
  }
  bool getNoWay(int) override { return false; }
  bool getNoUTurn(int) override { return false; }
};

// A lane record holds its first turn in 22 bits: a lane whose turns start
// at 0x3FFFFF is stored, one starting at 0x400000 is refused rather than
// made to point at another lane's turns.
TEST(LaneGraphMake, FirstTurnBeyond22BitsIsRefused) {
  auto cache = CacheOf(Roads());
  constexpr unsigned n = 0x30000;
  // Lanes 1..n-1 hold 15 turns each (2,949,105), lanes n+1..n+83013 15 each
  // (1,245,195): 0x3FFFFF - 3 turns before lane n+83014.
  struct Case {
    unsigned before;  // turns of lane n+83014
    bool made;
  };
  for (const Case c : {Case{3, true}, Case{4, false}}) {
    CountsMaker maker;
    maker.n = n;
    maker.ranges = {{1, n - 1, 15}, {n + 1, n + 83013, 15}, {n + 83014, n + 83014, c.before}, {n + 83015, n + 83015, 1}};
    jRgNdxDataXi data(*cache);
    ASSERT_EQ(data.make(maker), c.made) << c.before;
    if (!c.made) {
      EXPECT_FALSE(data.is_valid());
      continue;
    }
    EXPECT_EQ(data.getLnkTot(), 0x400000u);
    EXPECT_EQ(data.get_lane_info(n + 83015) >> 10, 0x3FFFFFu);
    ASSERT_TRUE(data.turnloop_start(n + 83015, false));
    EXPECT_EQ(data.turnloop_cur_lane(), n + 1);
    EXPECT_FALSE(data.turnloop_next());
  }
}

// Made under a failing allocation, from a lane graph or from a list, the
// index is either the one an unfailed make gives or not made at all.
TEST(LaneGraphMake, UnderFailingAllocations) {
  Loaded l(Sample().Bytes());
  ASSERT_TRUE(l.ok);
  jRgNdxDataXiMakerCommon common(*l.index, *l.cache);
  ForwardingMaker listed(common);
  for (jRgNdxDataXiMaker* maker : {static_cast<jRgNdxDataXiMaker*>(&common), static_cast<jRgNdxDataXiMaker*>(&listed)}) {
    std::string expected;
    {
      jRgNdxDataXi data(*l.cache);
      ASSERT_TRUE(data.make(*maker));
      expected = SaveBytes(data);
    }
    std::unique_ptr<jRgNdxDataXi> data;
    bool ok = false;
    const vxtest::SweepResult result =
        vxtest::AllocSweep([&] { data = std::make_unique<jRgNdxDataXi>(*l.cache); }, [&] { ok = data->make(*maker); },
                           [&](const vxtest::SweepRun& run) {
                             EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                             if (ok) {
                               EXPECT_EQ(SaveBytes(*data), expected) << run.n;
                             } else {
                               EXPECT_TRUE(run.injected) << run.n;
                               EXPECT_FALSE(data->is_valid()) << run.n;
                             }
                           });
    EXPECT_TRUE(ok);
    EXPECT_GE(result.failing_runs, 2u) << "the block and the gathered speeds";
    data.reset();
  }
}

TEST(LaneGraphMake, SaveNxiBesideTheMap) {
  vxtest::TempDir dir;
  const std::string map = dir.str() + "/city.vxmap";
  const std::u16string wideMap(map.begin(), map.end());
  Loaded l(Sample().Bytes());
  ASSERT_TRUE(l.ok);
  ASSERT_TRUE(save_nxi(*l.index, *l.cache, Identity(), wideMap.c_str()));
  Loaded back(vxtest::ReadBytes(dir.str() + "/city.nxi"));
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.index->getLnkTot(), 4u);
  EXPECT_FALSE(save_nxi(*l.index, *l.cache, Identity(), nullptr));
  const std::string before = vxtest::ReadBytes(dir.str() + "/city.nxi");
  for (VxDurableStep step : vxtest::kSaveSteps) {
    vxtest::RunKilledAt(step, [&] { save_nxi(*l.index, *l.cache, Identity(), wideMap.c_str()); });
    EXPECT_EQ(vxtest::ReadBytes(dir.str() + "/city.nxi"), before) << int(step);
  }
}

}  // namespace
