// Random jam sets over the West Oakland route index our map writer makes,
// inserted into the dense and the compact store and read back against a
// model of the stores' rules written here over the writer's listing (lanes,
// their turn targets in file order, the cache's speed per direction): a map
// of lane and target to speed byte.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "routing/index/lane_graph.h"
#include "routing/index/ndx_cache.h"
#include "routing/jam_data/jam_data_compact.h"
#include "routing/jam_data/jam_data_dense.h"
#include "support/file_bytes.h"

namespace {

// Puts random jams into the dense and the compact store and checks the answers against models
// built without the stores' code. ReadListing gives lanes, turns and speeds as text;
// LoadWestOakland loads the cache and the lane index for the same map. The fixture holds both and
// a generator with a fixed seed, so a failing round can be repeated. The dense test sends the same
// inserts to DenseModel, while the compact one keeps a map by lane and target; both compare lane
// by lane after Finalize.
struct Listing {
  unsigned n = 0;
  std::map<int, unsigned> speed;                  // by signed edge
  std::map<unsigned, std::vector<unsigned>> turns;  // by lane, in file order
};

// A turn line belongs to the last lane line before it, so the order of lines matters. Unknown tags
// are skipped, and a file that does not open gives an empty listing with n = 0.
Listing ReadListing(const std::string& path) {
  Listing l;
  std::ifstream in(path);
  std::string line;
  unsigned lane = 0;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string tag;
    s >> tag;
    if (tag == "roadgraph") {
      s >> l.n;
    } else if (tag == "edge") {
      int e;
      unsigned road, fwd, bwd;
      s >> e >> road >> fwd >> bwd;
      // The low bit is not part of the speed: 41 >> 1 is 20. The forward speed goes to +e and the
      // backward one to -e.
      l.speed[e] = fwd >> 1;
      l.speed[-e] = bwd >> 1;
    } else if (tag == "lane") {
      s >> lane;
      // Creates the entry even if no turn line follows.
      l.turns[lane];
    } else if (tag == "turn") {
      unsigned target;
      s >> target;
      l.turns[lane].push_back(target);
    }
  }
  return l;
}

// The lane index is built over *cache, so it is declared after it and thus destroyed before it.
struct Index {
  std::unique_ptr<jRgNdxCache> cache;
  std::unique_ptr<jRgNdxXi> lanes;
  Listing listing;
};

std::unique_ptr<Index> LoadWestOakland() {
  const std::string base = std::string(VX_ROAD_MAPS) + "/west_oakland/";
  auto ix = std::make_unique<Index>();
  ix->listing = ReadListing(base + "roads.txt");
  jRgNdxIdentityData id;
  id.uniqueId = 121;
  id.version = 1;
  const std::string ncaa = vxtest::ReadBytes(base + "46.bin"), ndxi = vxtest::ReadBytes(base + "48.bin");
  VxIo::CBinStreamReadMemBuf c(ncaa.data(), unsigned(ncaa.size()));
  ix->cache.reset(jRgNdxCache::LoadNdxCache(c, id));
  if (!ix->cache) return nullptr;
  ix->lanes = std::make_unique<jRgNdxXi>(*ix->cache);
  VxIo::CBinStreamReadMemBuf x(ndxi.data(), unsigned(ndxi.size()));
  jRgNdxLoaderParameters p;
  p.prefix = 1;
  if (!ix->lanes->load(x, p, id, nullptr)) return nullptr;
  return ix;
}

typedef std::vector<std::pair<unsigned, unsigned>> SpeedList;

class Recorder : public CJamDataAccessIFace::c_lane_speeds_sink {
 public:
  void sink(unsigned char speed, unsigned target) override { got.emplace_back(speed, target); }
  unsigned count() const override { return unsigned(got.size()); }
  SpeedList got;
};

SpeedList Speeds(const CJamDataAccessIFace& jams, unsigned lane) {
  Recorder r;
  jams.GetLaneSpeeds(lane, r);
  return r.got;
}

// Bits 0-6 are the speed and bit 7 the jam flag, which an insert can set but not clear. An old
// 0xA8 (40, flagged) with an unflagged 50 becomes 0xB2.
uint8_t Stored(uint8_t old, unsigned speed, bool jam) { return uint8_t((speed & 127) | (jam ? 0x80 : (old & 0x80))); }

// The dense store's rules: lane bytes, turn bytes by lane and turn position, marks.
struct DenseModel {
  // Held by reference, so the listing must outlive the model.
  const Listing& l;
  std::map<unsigned, uint8_t> lane;
  std::map<unsigned, std::vector<uint8_t>> turn;
  std::set<unsigned> marked;

  // Background values before the first insert: a lane and its turns start at the cache speed of
  // the lane's edge, unflagged. Lane n stands for edge 0, which has no speed, so it gets 0.
  explicit DenseModel(const Listing& l) : l(l) {
    for (unsigned x = 1; x < 2 * l.n; ++x) {
      const int e = int(x) - int(l.n);
      const unsigned v = e == 0 ? 0 : l.speed.at(e);
      lane[x] = uint8_t(v);
      turn[x].assign(l.turns.count(x) ? l.turns.at(x).size() : 0, uint8_t(v));
    }
  }
  void insert(unsigned x, unsigned target, unsigned speed, bool jam, bool mark) {
    // Marking comes before the target is looked at, so an insert that stores nothing still marks
    // its lane.
    if (mark) marked.insert(x);
    if (target == 0) {
      lane[x] = Stored(lane[x], speed, jam);
      // A lane-wide insert overwrites the turn bytes without the flag, even for a jam, so turn
      // jams set earlier are lost.
      for (uint8_t& b : turn[x]) b = uint8_t(speed & 127);
      return;
    }
    if (x != l.n && target == 2 * l.n - x) return;  // the U-turn holds nothing
    const auto& targets = l.turns.count(x) ? l.turns.at(x) : std::vector<unsigned>();
    for (size_t i = 0; i < targets.size(); ++i)
      if (targets[i] == target) {
        // Only the first turn with this target is written; a target that is not found changes
        // nothing.
        turn[x][i] = Stored(turn[x][i], speed, jam);
        return;
      }
  }
  SpeedList speeds(unsigned x) const {
    SpeedList out;
    if (!marked.count(x)) return out;
    const auto& targets = l.turns.count(x) ? l.turns.at(x) : std::vector<unsigned>();
    for (size_t i = 0; i < targets.size(); ++i) {
      const uint8_t b = turn.at(x)[i];
      if ((b & 127) != 127 && (b & 0x80)) out.emplace_back(b & 127, targets[i]);
    }
    const uint8_t own = lane.at(x);
    // The lane's own speed is left out when exactly one turn was listed. One turn gives that turn
    // alone; none or several are followed by the lane with target 0.
    if ((own & 127) != 127 && (own & 0x80) && out.size() != 1) out.emplace_back(own & 127, 0);
    return out;
  }
};

class JamStoresOnTheWritersIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    ix = LoadWestOakland();
    ASSERT_NE(ix, nullptr);
    // Guards against a listing and an index of different maps, whose lane numbers would not agree.
    ASSERT_EQ(ix->lanes->getAmEdge(), ix->listing.n);
  }
  // A lane with a direction (not 0, not n).
  unsigned RandomLane() {
    for (;;) {
      const unsigned x = 1 + unsigned(rng() % (2 * ix->listing.n - 1));
      if (x != ix->listing.n) return x;
    }
  }
  // About four in ten targets are 0, the whole lane, and four are real turns, falling back to 0 on
  // a lane without them. The rest are the U-turn or a random lane, which need not be a turn.
  unsigned RandomTarget(unsigned x) {
    const auto& t = ix->listing.turns[x];
    switch (rng() % 10) {
      case 0: return 2 * ix->listing.n - x;  // the U-turn
      case 1: return RandomLane();
      case 2: case 3: case 4: case 5: return t.empty() ? 0 : t[rng() % t.size()];
      default: return 0;
    }
  }
  std::unique_ptr<Index> ix;
  std::mt19937 rng{68};
};

TEST_F(JamStoresOnTheWritersIndex, DenseStoreFollowsTheModel) {
  for (int round = 0; round < 30; ++round) {
    jRgJamData dense(ix->lanes.get(), true);
    ASSERT_TRUE(dense.Initialize(0));
    ASSERT_TRUE(dense.FillByCache(*ix->cache));
    DenseModel model(ix->listing);
    for (int i = 0; i < 200; ++i) {
      // Speeds include 0 and 127, the latter being the value the lists leave out.
      const unsigned x = RandomLane(), target = RandomTarget(x), speed = rng() % 128;
      const bool jam = rng() % 2, mark = rng() % 4 != 0;
      ASSERT_TRUE(dense.InsertJamLane(x, target, (unsigned char)speed, jam, mark));
      model.insert(x, target, speed, jam, mark);
    }
    dense.Finalize(true);
    for (unsigned x = 1; x < 2 * ix->listing.n; ++x) {
      if (x == ix->listing.n) continue;
      // The any-speed needs neither flag nor mark; it is the low seven bits of the lane byte.
      ASSERT_EQ(dense.GetLaneAnySpeed(x), model.lane[x] & 127) << "round " << round << " lane " << x;
      ASSERT_EQ(Speeds(dense, x), model.speeds(x)) << "round " << round << " lane " << x;
    }
  }
}

TEST_F(JamStoresOnTheWritersIndex, CompactStoreKeepsLiveJamsAndTheBypassesBehindThem) {
  for (int round = 0; round < 30; ++round) {
    std::map<std::pair<unsigned, unsigned>, uint8_t> model;
    // Live jams: each key once; some announced jams are never written (a
    // record the route graph skipped), and in some rounds more are written
    // than announced (the extra ones are dropped).
    const unsigned live = rng() % 40, announced = round % 3 == 2 ? live / 2 : live + rng() % 5;
    jRgJamDataCompact compact(ix->lanes.get(), true);
    ASSERT_TRUE(compact.Initialize(announced));
    unsigned written = 0;
    std::set<unsigned> used;
    while (written < live) {
      const unsigned x = RandomLane(), target = RandomTarget(x) & 0xFFFFFF, speed = rng() % 128;
      // Draws a new pair if this one was used, including pairs the store dropped, which are not in
      // the model. The combined key tells pairs apart while targets are below 4096.
      if (model.count({x, target}) || used.count(x * 4096 + target)) continue;
      used.insert(x * 4096 + target);
      const bool jam = rng() % 3 != 0;
      ASSERT_TRUE(compact.InsertJamLane(x, target, (unsigned char)speed, jam, false));
      // With 20 live and 10 announced, inserts 11 to 20 still return true but must leave no
      // record.
      if (written < announced) model[{x, target}] = uint8_t(speed | (jam ? 0x80 : 0));
      ++written;
    }
    // Bypasses: whole lanes at speed 1, appended.
    for (unsigned b = rng() % 6; b > 0; --b) {
      const unsigned x = RandomLane();
      // A lane that already has a whole-lane record gets no bypass, so keys stay unique.
      if (used.count(x * 4096)) continue;
      used.insert(x * 4096);
      ASSERT_TRUE(compact.InsertExtraJamLane(x, 0, 1, true, true));
      model[{x, 0}] = 0x81;
    }
    compact.Finalize(true);
    ASSERT_EQ(compact.records().size(), model.size()) << "round " << round;
    EXPECT_EQ(compact.IsValid(), !model.empty());
    for (unsigned x = 1; x < 2 * ix->listing.n; ++x) {
      std::vector<std::pair<unsigned, unsigned>> records, expected;
      SpeedList speeds;
      const auto r = compact.GetLaneJivRange(x);
      for (auto p = r.first; p != r.second; ++p) records.emplace_back(p->target, p->speed);
      for (auto it = model.lower_bound({x, 0}); it != model.end() && it->first.first == x; ++it) {
        expected.emplace_back(it->first.second, it->second);
        if (it->second & 0x80) speeds.emplace_back(it->second & 127, it->first.second);
      }
      ASSERT_EQ(records, expected) << "round " << round << " lane " << x;
      // The any-speed comes from the lane's first record alone, and only if that is flagged; a
      // flagged record behind an unflagged one does not count. Otherwise the answer is 255.
      const unsigned any = expected.empty() || !(expected[0].second & 0x80) ? 255 : expected[0].second & 127;
      ASSERT_EQ(compact.GetLaneAnySpeed(x), any) << "round " << round << " lane " << x;
      ASSERT_EQ(Speeds(compact, x), speeds) << "round " << round << " lane " << x;
    }
  }
}

}  // namespace
