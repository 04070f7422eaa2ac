// The records every route search shares: the front's order (checked against
// a heap written here from the standard sift rules), the lane bit set, the
// predecessor table and the path read back from it, the raw path's room,
// the partial end-edge length and the rounding, the lane points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "routing/index/lane_bits.h"
#include "routing/search/lane_points.h"
#include "routing/search/predecessors.h"
#include "routing/search/result_records.h"
#include "routing/search/search_front.h"
#include "routing/search/search_results.h"
#include "support/alloc_sweep.h"
#include "support/trace_log.h"

namespace {

// ---- the front ----

// A binary min-heap on the weight as the standard operations keep it: push
// sifts up while the parent is strictly heavier; pop moves the hole from the
// top down to a leaf, always to the lighter child and to the right one on a
// tie, puts the last item there and sifts it up.
class ReferenceHeap {
 public:
  void push(const c_front_item& x) {
    v.push_back(x);
    siftUp(v.size() - 1, x);
  }
  c_front_item pop() {
    const c_front_item top = v.front();
    const c_front_item last = v.back();
    v.pop_back();
    if (v.empty()) return top;
    size_t hole = 0;
    const size_t n = v.size();
    while (2 * hole + 2 < n) {
      size_t child = 2 * hole + 2;                           // right
      if (v[child].weight > v[child - 1].weight) --child;    // the left one is lighter
      v[hole] = v[child];
      hole = child;
    }
    if (2 * hole + 2 == n) {  // a left child alone at the end
      v[hole] = v[n - 1];
      hole = n - 1;
    }
    siftUp(hole, last);
    return top;
  }
  bool empty() const { return v.empty(); }

 private:
  void siftUp(size_t hole, const c_front_item& x) {
    while (hole > 0 && v[(hole - 1) / 2].weight > x.weight) {
      v[hole] = v[(hole - 1) / 2];
      hole = (hole - 1) / 2;
    }
    v[hole] = x;
  }
  std::vector<c_front_item> v;
};

TEST(SearchFront, EqualWeightsAllComeOutInTheStandardHeapOrder) {
  t_front<c_front_on_priority_queue> front;
  EXPECT_GE(front.capacity(), 10000u);
  c_front_item out;
  EXPECT_FALSE(front.GetFrontItem(out));
  front.push({7, 1, 50, 0});
  front.push({8, 2, 50, 0});
  std::vector<unsigned> lanes;
  while (front.GetFrontItem(out)) lanes.push_back(out.lane);
  EXPECT_EQ(lanes, (std::vector<unsigned>{7, 8}));
}

// Small fronts many times, long searches whose front grows past its first
// room while it holds items (so the held keys and items move), and weights
// at the top of what the front takes (a lone last child among them). The
// one-to-many search's key-only front, given the same pushes with the lane
// as its tag, gives the lanes in the same order.
TEST(SearchFront, OrderOfManyTiesFollowsTheSiftRules) {
  struct Case { int rounds, steps; uint32_t base, step; };
  const Case cases[] = {{50, 400, 0, 0x40000000u}, {2, 40000, 0, 0x40000000u},
                        {50, 400, uint32_t(kMaxPushed) - 4, 1}};
  for (const Case c : cases) {
    std::mt19937 rng(68);
    for (int round = 0; round < c.rounds; ++round) {
      t_front<c_front_on_priority_queue> front;
      c_lane_front keys;
      ReferenceHeap ref;
      std::vector<std::pair<unsigned, unsigned>> ours, theirs;
      std::vector<unsigned> keyLanes;
      auto popKey = [&] {
        uint32_t weight = 0, tag = 0;
        ASSERT_TRUE(keys.pop(weight, tag));
        keyLanes.push_back(tag);
      };
      unsigned lane = 1;
      // Pushes and pops interleaved, weights from a few values so that ties abound.
      for (int step = 0; step < c.steps; ++step) {
        if (rng() % 3 != 0 || ref.empty()) {
          const c_front_item x{lane, lane * 7u, c.base + uint32_t(rng() % 5) * c.step, 0};
          ++lane;
          front.push(x);
          keys.push(x.weight, x.lane);
          ref.push(x);
        } else {
          c_front_item got;
          ASSERT_TRUE(front.GetFrontItem(got));
          popKey();
          ours.emplace_back(got.lane, got.from);
          const c_front_item want = ref.pop();
          theirs.emplace_back(want.lane, want.from);
        }
      }
      if (c.steps > 400) {
        EXPECT_GT(front.capacity(), 10000u) << "the front grew while holding items";
        EXPECT_GT(keys.capacity(), 10000u) << "the key-only front grew while holding keys";
      }
      c_front_item got;
      while (front.GetFrontItem(got)) {
        popKey();
        ours.emplace_back(got.lane, got.from);
        const c_front_item want = ref.pop();
        theirs.emplace_back(want.lane, want.from);
      }
      EXPECT_TRUE(keys.empty());
      ASSERT_EQ(ours, theirs) << c.steps << " steps, round " << round;
      std::vector<unsigned> refLanes;
      for (const auto& p : theirs) refLanes.push_back(p.first);
      ASSERT_EQ(keyLanes, refLanes) << "key-only front, " << c.steps << " steps, round " << round;
    }
  }
}

// Both forms of the pop's two-level step (the one the sift takes here and
// the plain one other targets build) pick by the rule: the lighter child,
// the right one on a tie, then the lighter of its two children, the right
// one on a tie. Every assignment of three weights to the six keys below a
// hole, for holes at the top and below it.
TEST(SearchFront, TheTwoLevelStepPicksTheLighterChildAndTheRightOneOnATie) {
  using front_heap::Key;
  for (size_t hole : {size_t(0), size_t(1), size_t(2)}) {
    for (unsigned code = 0; code < 729; ++code) {
      std::vector<Key> h(4 * hole + 7, ~Key(0));
      const size_t l = 2 * hole + 1, r = l + 1;
      const size_t below[6] = {l, r, 2 * l + 1, 2 * l + 2, 2 * r + 1, 2 * r + 2};
      unsigned digits = code;
      for (size_t k : below) {
        h[k] = Key(digits % 3 + 1) << 32 | k;
        digits /= 3;
      }
      auto weight = [&](size_t k) { return uint32_t(h[k] >> 32); };
      const size_t child = weight(l) < weight(r) ? l : r;
      const size_t grandchild = weight(2 * child + 1) < weight(2 * child + 2) ? 2 * child + 1 : 2 * child + 2;
      const unsigned char* bytes = reinterpret_cast<const unsigned char*>(h.data());
      size_t o = hole * sizeof(Key), c = 0;
      front_heap::PickTwoLevels(bytes, o, c);
      EXPECT_EQ(c, child * sizeof(Key)) << "hole " << hole << ", code " << code;
      EXPECT_EQ(o, grandchild * sizeof(Key)) << "hole " << hole << ", code " << code;
      o = hole * sizeof(Key);
      c = 0;
      front_heap::PickTwoLevelsPlain(bytes, o, c);
      EXPECT_EQ(c, child * sizeof(Key)) << "plain, hole " << hole << ", code " << code;
      EXPECT_EQ(o, grandchild * sizeof(Key)) << "plain, hole " << hole << ", code " << code;
    }
  }
}

TEST(SearchFront, WeightsCompareUnsigned) {
  t_front<c_front_on_priority_queue> front;
  front.push({1, 0, 0x80000000u, 0});
  front.push({2, 0, 0x7FFFFFFFu, 0});
  c_front_item out;
  ASSERT_TRUE(front.GetFrontItem(out));
  EXPECT_EQ(out.lane, 2u);
}

// ---- the lane bit set ----

TEST(LaneBits, IndicesBeyondTheCountAreTracedAndChangeNothing) {
  vx_bool_array bits;
  ASSERT_TRUE(bits.resize(20));
  bits.set_value(3);
  bits.set_value(19);
  const std::string log = vxtest::TraceOf([&] {
    bits.set_value(20);
    EXPECT_FALSE(bits.get_value(20));
    EXPECT_FALSE(bits.get_value(0xFFFFFFFFu));
  });
  EXPECT_EQ(vxtest::TagCount(log, "VIn"), 3u);
  EXPECT_TRUE(bits.get_value(3));
  EXPECT_TRUE(bits.get_value(19));
  bits.set_value(3, false);
  EXPECT_FALSE(bits.get_value(3));
}

TEST(LaneBits, ResizeClearsRefusesAndFrees) {
  vx_bool_array bits;
  ASSERT_TRUE(bits.resize(100));
  bits.set_value(99);
  ASSERT_TRUE(bits.resize(50));  // smaller: the room is kept, the bits cleared
  EXPECT_EQ(bits.size(), 50u);
  for (unsigned i = 0; i < 50; ++i) EXPECT_FALSE(bits.get_value(i));
  bits.set_value(7);
  const std::string log = vxtest::TraceOf([&] { EXPECT_FALSE(bits.resize(0xFFFFFF)); });
  EXPECT_EQ(vxtest::TagCount(log, "VIn"), 1u);
  EXPECT_EQ(bits.size(), 50u);
  EXPECT_TRUE(bits.get_value(7)) << "a refused size leaves the array as it was";
  ASSERT_TRUE(bits.resize(0xFFFFFE));
  EXPECT_FALSE(bits.get_value(0xFFFFFD));
  ASSERT_TRUE(bits.resize(0));
  EXPECT_EQ(bits.size(), 0u);
  bits.clear();
}

TEST(LaneBits, GrowingUnderFailingAllocationsKeepsTheOldArray) {
  vxtest::AllocSweep([] {
    vx_bool_array bits;
    if (!bits.resize(8)) return;
    bits.set_value(5);
    if (bits.resize(1000)) {
      EXPECT_EQ(bits.size(), 1000u);
      EXPECT_FALSE(bits.get_value(5));
    } else {
      EXPECT_EQ(bits.size(), 8u);
    }
  });
}

// ---- the predecessor table and the read-back ----

// A table for L0 edges with the given entries set.
struct Table {
  explicit Table(unsigned L0, std::vector<std::pair<unsigned, unsigned>> set = {})
      : L0(L0), entries(predecessor_count(L0)) {
    for (const auto& [lane, from] : set) entries[lane].set(from);
  }
  unsigned L0;
  std::vector<jInt3> entries = {};
};

std::vector<int> ReadBack(const Table& t, unsigned finish, const c_read_back_ends& ends = {}) {
  c_dijkstra_result_jmalloc res;
  EXPECT_TRUE(read_back_path(t.entries.data(), t.L0, finish, ends, res));
  EXPECT_LE(res.count, res.capacity);
  return std::vector<int>(res.items, res.items + res.count);
}

TEST(PredecessorTable, EntriesAreThreeByteLittleEndian) {
  jInt3 v;
  v.set(0x123456);
  EXPECT_EQ(v.b[0], 0x56);
  EXPECT_EQ(v.b[2], 0x12);
  EXPECT_EQ(v.get(), 0x123456u);
  jInt3* table = nullptr;
  ASSERT_TRUE(chkCallocArr(table, 0, __FILE__, __LINE__));
  EXPECT_EQ(table, nullptr);
  ASSERT_TRUE(chkCallocArr(table, predecessor_count(10), __FILE__, __LINE__));
  for (unsigned i = 0; i < 22; ++i) EXPECT_EQ(table[i].get(), 0u);
  chkFree(0, table, __FILE__, __LINE__);
}

// The one-word test reads an entry's three bytes and the next entry's
// first: only the entry's own bytes may count.
TEST(PredecessorTable, OneWordEmptyTestSeesOnlyItsEntry) {
  struct Case { uint32_t entry, next; bool empty; };
  const Case cases[] = {{0, 0, true},        {0, 0xFFFFFF, true}, {0, 0x000001, true},
                        {1, 0, false},       {0x000100, 0, false}, {0x010000, 0, false},
                        {kStartLane, 0, false}};
  for (const Case c : cases) {
    jInt3 table[3] = {};
    table[0].set(0x123456);
    table[1].set(c.entry);
    table[2].set(c.next);
    EXPECT_EQ(entry_empty_before_last(table, 1), c.empty) << std::hex << c.entry << " before " << c.next;
  }
}

TEST(PredecessorTable, OneToManyWrapperRefusesLanesBeyondItsCount) {
  c_dij_from from(10);
  ASSERT_EQ(from.count(), 22u);
  from.set(21, 5);
  const std::string log = vxtest::TraceOf([&] { from.set(22, 5); });
  EXPECT_EQ(vxtest::TagCount(log, "VIn"), 1u);
  EXPECT_EQ(from.entries()[21].get(), 5u);
  vxtest::AllocSweep([] {
    c_dij_from f(1000);
    EXPECT_TRUE(f.count() == 0 || f.count() == 2002u);
    EXPECT_EQ(f.count() != 0, f.entries() != nullptr);
  });
}

struct ReadBackCase {
  const char* name;
  unsigned L0;
  std::vector<std::pair<unsigned, unsigned>> entries;
  unsigned finish;
  c_read_back_ends ends;
  std::vector<int> path;  // L0 − lane, finish first
};

// L0 = 10: lane 11 is edge +1, lane 9 edge −1, lane 13 edge +3 ...
const ReadBackCase kReadBacks[] = {
    {"no finish", 10, {}, 0, {}, {}},
    {"the finish is the start", 10, {{13, kStartLane}}, 13, {}, {-3}},
    {"a chain", 10, {{12, kStartLane}, {17, 12}, {5, 17}}, 5, {}, {5, -7, -2}},
    {"a free start lane ends it too", 10, {{17, 12}, {5, 17}}, 5, {}, {5, -7, -2}},
    {"a pending many-to-many start", 10, {{12, kPendingStart}, {17, 12}}, 17, {true, 0, 0}, {-7, -2}},
    // Start and finish share lane 11: the path leaves it and comes back; the
    // second visit of the finish lane is kept and ends the walk.
    {"start and finish share a lane", 10, {{11, 16}, {16, 4}, {4, 11}}, 11, {false, 11, 9}, {-1, -6, 6, -1}},
    {"the other finish lane met twice", 10, {{9, 16}, {16, 4}, {4, 9}}, 9, {false, 11, 9}, {1, -6, 6, 1}},
    // A chain that closes on itself without a finish lane in it: every lane once.
    {"a closed chain", 10, {{15, 16}, {16, 4}, {4, 17}, {17, 16}}, 15, {}, {-5, -6, 6, -7}},
    {"a closed chain through the finish", 10, {{15, 16}, {16, 4}, {4, 15}}, 15, {}, {-5, -6, 6}},
};

TEST(PathReadBack, Cases) {
  for (const ReadBackCase& c : kReadBacks) {
    const Table t(c.L0, c.entries);
    EXPECT_EQ(ReadBack(t, c.finish, c.ends), c.path) << c.name;
  }
}

TEST(PathReadBack, UnderFailingAllocationsFailsHonestly) {
  const Table t(10, {{12, kStartLane}, {17, 12}, {5, 17}});
  vxtest::AllocSweep([&] {
    c_dijkstra_result_jmalloc res;
    if (read_back_path(t.entries.data(), 10, 5, {}, res)) {
      ASSERT_EQ(res.count, 3u);
      EXPECT_EQ(res.items[0], 5);
    } else {
      EXPECT_EQ(res.count, 0u);
    }
  });
}

// ---- kept edge-pair weights ----

// A timing model that answers each pair by a rule of its own and counts
// how often it is asked; each edge has a length and a map object by rules
// of their own too.
struct CountingTiming {
  struct Objects {
    uint32_t edge2fe(unsigned edge) const { return edge * 3 + 7; }
  };
  unsigned asked = 0;
  Objects objects;
  uint32_t calc_summary_weight(int edge, int next) {
    ++asked;
    return uint32_t(edge * 1000 + next) ^ 0x5A5A;
  }
  unsigned edge_length(int edge) const { return 40 + unsigned(edge < 0 ? -edge : edge) % 97; }
  const Objects& cache() const { return objects; }
};

// The record of the whole edge followed by next, as the timing rules give
// it: weight the model's, time weight / 64 s, speed length / time clamped to
// 0.01..120, in m/s (/ 3.6).
jRouResData ExpectedWholeEdge(int edge, int next) {
  jRouResData r;
  r.edge = edge;
  r.fe = unsigned(edge < 0 ? -edge : edge) * 3 + 7;
  r.length = r.covered = 40 + unsigned(edge < 0 ? -edge : edge) % 97;
  r.weight = uint32_t(edge * 1000 + next) ^ 0x5A5A;
  r.time = r.weight / 64.0;
  r.speed = std::min(std::max(r.length / r.time, 0.01), 120.0) / 3.6;
  return r;
}

void ExpectSameRecord(const jRouResData& got, const jRouResData& want) {
  EXPECT_EQ(got.edge, want.edge);
  EXPECT_EQ(got.fe, want.fe);
  EXPECT_EQ(got.length, want.length);
  EXPECT_EQ(got.covered, want.covered);
  EXPECT_EQ(got.weight, want.weight);
  EXPECT_DOUBLE_EQ(got.time, want.time);
  EXPECT_DOUBLE_EQ(got.speed, want.speed);
  EXPECT_EQ(got.reserved, 0u);
}

// Many routes from one source share their edge pairs: each pair is asked of
// the model once, and every later record of it is the first one again, all
// of its fields, through the table's growth from a small start (3,000
// pairs into room for 10), negative edges and "no next edge" among them;
// edge 0 is never kept. Each record is written over one left dirty.
TEST(KeptWeights, EachPairIsAskedOnceAndEveryRecordOfItIsWhole) {
  CountingTiming model;
  c_summary_weights kept(10);
  std::vector<std::pair<int, int>> pairs;
  for (int e = -1000; e <= 1000; ++e)
    if (e != 0) pairs.push_back({e, e % 7 == 0 ? 0 : -e / 2 + 3});
  for (int e = 1; e <= 2000; e += 2) pairs.push_back({e, e + 1});
  jRouResData dirty;
  dirty.edge = dirty.reserved = 0x7777;
  dirty.speed = dirty.time = 1e9;
  for (int round = 0; round < 3; ++round)
    for (const auto& [edge, next] : pairs) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ": " << edge << " " << next);
      jRouResData out = dirty;
      kept.whole(model, edge, next, out);
      ExpectSameRecord(out, ExpectedWholeEdge(edge, next));
      if (::testing::Test::HasFailure()) return;
    }
  EXPECT_EQ(model.asked, pairs.size());
  for (int k = 0; k < 2; ++k) {
    jRouResData out = dirty;
    kept.whole(model, 0, 5, out);
    ExpectSameRecord(out, ExpectedWholeEdge(0, 5));
  }
  EXPECT_EQ(model.asked, pairs.size() + 2);
}

// ---- the raw path ----

TEST(RawPath, PushBackBeyondTheRoomChangesNothing) {
  c_dijkstra_result_jmalloc res;
  res.result_pushback(4);  // no array yet
  EXPECT_EQ(res.count, 0u);
  ASSERT_TRUE(res.result_reserve(2));
  EXPECT_EQ(res.capacity, 2u);
  res.result_pushback(-1);
  res.result_pushback(2);
  res.result_pushback(3);
  EXPECT_EQ(res.count, 2u);
  EXPECT_EQ(res.items[0], -1);
  EXPECT_EQ(res.items[1], 2);
  ASSERT_TRUE(res.result_reserve(3));  // the items there are kept
  res.result_pushback(3);
  EXPECT_EQ(std::vector<int>(res.items, res.items + res.count), (std::vector<int>{-1, 2, 3}));
  res.result_clear();
  EXPECT_EQ(res.capacity, 0u);
  EXPECT_EQ(res.count, 0u);
  EXPECT_EQ(res.items, nullptr);
}

TEST(RawPath, ResultTakesTheArrayOver) {
  c_dijkstra_result_jmalloc res;
  ASSERT_TRUE(res.result_reserve(1));
  res.result_pushback(9);
  jDijkstraResult out;
  out.count = res.count;
  out.items = res.release();
  out.records = static_cast<jRouResData*>(chkCalloc(0, out.count, sizeof(jRouResData), __FILE__, __LINE__));
  EXPECT_EQ(res.items, nullptr);
  EXPECT_EQ(out.items[0], 9);
  EXPECT_EQ(out.records[0].edge, 0);
}

// ---- partial end edges and rounding ----

jRgPoint At(uint8_t position) {
  jRgPoint p;
  p.edge = 1;
  p.position = position;
  return p;
}

struct DistCase {
  const char* name;
  unsigned length;
  int edge;
  int start, finish;  // positions, -1 for none
  unsigned covered;
};

// floor(length × span / 255), at least 1.
const DistCase kDists[] = {
    {"a start at 0 on the lane against the edge", 1000, -1, 0, -1, 1},
    {"a finish at the very start of a forward lane", 1000, 1, -1, 0, 1},
    {"along from 100 to the end", 1000, 1, 100, -1, 607},
    {"against from 100 to the edge's start", 1000, -1, 100, -1, 392},
    {"along from 50 to 200", 1000, 1, 50, 200, 588},
    {"against from 200 to 50", 1000, -1, 200, 50, 588},
    {"a whole forward lane", 1000, 1, -1, -1, 1000},
    {"a whole backward lane", 1000, -1, -1, -1, 1000},
    {"into the backward lane up to 255", 1000, -1, -1, 255, 1},
    {"a short edge", 3, 1, 0, 84, 1},
    {"start and finish at one place", 500, 1, 77, 77, 1},
    {"a finish before the start covers nothing", 500, 1, 200, 100, 1},
    // 0xFFFFEFF × 200 passes 32 bits: 268431103 × 200 / 255.
    {"a long edge", 0xFFFFEFF, 1, 55, -1, 210537410},
};

TEST(EndEdges, CoveredLength) {
  for (const DistCase& c : kDists) {
    jRgPoint s = At(uint8_t(c.start < 0 ? 0 : c.start)), f = At(uint8_t(c.finish < 0 ? 0 : c.finish));
    unsigned length = c.length;
    calcdij_dist(length, c.edge, c.start < 0 ? nullptr : &s, c.finish < 0 ? nullptr : &f);
    EXPECT_EQ(length, c.covered) << c.name;
  }
}

struct RoundCase {
  double in;
  unsigned out;
  bool traced;
};

const RoundCase kRounds[] = {
    {0.0, 0, false},
    {-0.0, 0, false},
    {0.49, 0, false},
    {0.5, 1, false},
    {2.5, 3, false},
    {1234.4999, 1234, false},
    {4294967294.4, 4294967294u, false},
    {4294967295.0, 4294967295u, false},
    {-0.1, 0, true},
    {-1e12, 0, true},
    {4294967295.5, 4294967295u, true},
    {1e300, 4294967295u, true},
    {std::numeric_limits<double>::infinity(), 4294967295u, true},
    {-std::numeric_limits<double>::infinity(), 0, true},
    {std::nan(""), 0, true},
};

TEST(EndEdges, Double2Uint) {
  for (const RoundCase& c : kRounds) {
    unsigned got = 0;
    const std::string log = vxtest::TraceOf([&] { got = double2uint(c.in); });
    EXPECT_EQ(got, c.out) << c.in;
    EXPECT_EQ(vxtest::TagCount(log, "MBe"), c.traced ? 1u : 0u) << c.in;
  }
}

// ---- lane points ----

TEST(LanePoints, OrdersAndLookups) {
  vx_vector<jRgLanePoint> points(5);
  const unsigned lanes[] = {9, 3, 9, 12, 3};
  const uint32_t costs[] = {50, 7, 0xFFFFFFFF, 1, 2};
  for (unsigned i = 0; i < 5; ++i) {
    points[i].lane = lanes[i];
    points[i].cost = costs[i];
    points[i].index = i;
  }
  EXPECT_EQ(find_lane_in_vec(9, points)->index, 0u);
  EXPECT_EQ(find_lane_in_vec(12, points)->index, 3u);
  EXPECT_EQ(find_lane_in_vec(4, points), nullptr);
  EXPECT_EQ(lane_pntvec2numset(points), (vx_set<unsigned>{3, 9, 12}));
  vx_vector<jRgLanePoint> sorted = points;
  std::sort(sorted.begin(), sorted.end(), jRgLanePoint::less_lanenum_weight());
  std::vector<unsigned> order;
  for (const auto& p : sorted) order.push_back(p.index);
  EXPECT_EQ(order, (std::vector<unsigned>{4, 1, 0, 2, 3}));
  EXPECT_TRUE(jRgLanePoint::less_lanenum()(points[1], points[0]));
  EXPECT_FALSE(jRgLanePoint::less_lanenum()(points[0], points[2]));
  EXPECT_EQ(jRgLanePoint::pnt2num()(points[3]), 12u);
  c_weight w;
  EXPECT_EQ(w.bestLane, 0u);
  EXPECT_EQ(w.bestWeight, 0xFFFFFFFFu);
  EXPECT_TRUE(w.targets.empty());
}

}  // namespace
