// The engine's arrays: capacity from the count in steps, the slots past the
// count zero, shrinking and sizing, the binary search, the owned copies of
// texts, the maps (template and polymorphic), and a growth that fails at
// every insertion path under the allocation seam keeping what was stored.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/memory/alloc_fault.h"
#include "foundation/text/wide_runtime.h"
#include "search/engine/engine_data.h"
#include "search/engine/engine_map.h"
#include "support/alloc_sweep.h"

namespace {

// Allocations made by body, counted by the seam with nothing armed.
uint64_t AllocationsOf(const std::function<void()>& body) {
  // The count is returned without subtracting a start value, so it relies on this call starting it
  // again from zero. It is read before the second call for the same reason.
  vx_fail_allocation_after(0);
  body();
  const uint64_t seen = vx_allocation_count();
  vx_fail_allocation_after(0);
  return seen;
}

std::vector<int32_t> Items(const VxIntVector& v) { return std::vector<int32_t>(v.begin(), v.end()); }

// Goes through data() because these slots lie past the count. An empty vector has capacity 0, so
// its null block is not touched.
bool TailIsZero(const VxIntVector& v) {
  for (int i = v.getNum(); i < v.getAllocedNum(); ++i)
    if (v.data()[i] != 0) return false;
  return true;
}

// The first item makes a new vector allocate one step, so the capacity returned is the step
// itself.
template <class V, class Add>
int RoomAfterOne(Add add) {
  V v;
  add(v);
  return v.getAllocedNum();
}

// Stores i + 1 so that no stored item is 0 and none can be mistaken for a cleared slot. Callers
// that compare v[i] with i + 1 pass an empty vector.
VxIntVector& Fill(VxIntVector& v, int n) {
  for (int i = 0; i < n; ++i) v.add(i + 1);
  return v;
}

// Capacity is the count rounded up to a multiple of 128, and each new step costs one allocation:
// 128 items fit the first block, while the 129th takes a second allocation and gives 256.
TEST(EngineVector, CapacityFollowsTheCountInSteps) {
  struct Case {
    int items;
    int capacity;
    uint64_t allocations;
  } cases[] = {{0, 0, 0}, {1, 128, 1}, {127, 128, 1}, {128, 128, 1}, {129, 256, 2}, {256, 256, 2}, {257, 384, 3}};
  for (const Case& c : cases) {
    VxIntVector v;
    const uint64_t seen = AllocationsOf([&] { Fill(v, c.items); });
    EXPECT_EQ(v.getNum(), c.items);
    EXPECT_EQ(v.getAllocedNum(), c.capacity) << c.items;
    EXPECT_EQ(seen, c.allocations) << c.items;
    EXPECT_EQ(v.data() == nullptr, c.items == 0) << c.items;
    EXPECT_TRUE(TailIsZero(v)) << c.items;
  }
  // The other steps of the family: split pieces 4, items 128, word lists
  // and sort buckets 256.
  EXPECT_EQ(RoomAfterOne<VxStringVector>([](VxStringVector& v) { v.Add(u"x"); }), 4);
  EXPECT_EQ(RoomAfterOne<SEngineDataItems>([](SEngineDataItems& v) { v.add(SEngineDataItem()); }), 128);
  EXPECT_EQ(RoomAfterOne<SEngineDataTokens>([](SEngineDataTokens& v) { v.add(CStringTokens()); }), 256);
  EXPECT_EQ(RoomAfterOne<VxMapInt2VecInt>([](VxMapInt2VecInt& v) { v.get_or_add(u'a'); }), 256);
}

// From 1 2 3, the insert at 0 gives 9 1 2 3 and the one at 2 gives 9 1 8 2 3. Index 5 then equals
// the count and appends, leaving six items, so 6 would be the last valid index and 7 is refused.
TEST(EngineVector, InsertionMovesTheLaterItemsUp) {
  VxIntVector v;
  for (int i : {1, 2, 3}) v.add(i);
  EXPECT_EQ(v.insert(0, 9), 0);
  EXPECT_EQ(v.insert(2, 8), 2);
  EXPECT_EQ(v.insert(5, 7), 5);
  EXPECT_EQ(v.insert(7, 6), -1) << "past the end";
  EXPECT_EQ(Items(v), (std::vector<int32_t>{9, 1, 8, 2, 3, 7}));
}

TEST(EngineVector, ShrinkAndSetSize) {
  struct Case {
    int from, to;
    const char* op;
    int capacity;
    // False means the address is not compared, since an allocator may hand back the same one for a
    // new block.
    bool sameBlock;
  } cases[] = {
      {200, 130, "shrink", 256, true},   // within a step: the block stays
      {200, 100, "shrink", 128, false},  // the room above is given back
      {200, 0, "setSize", 0, false},     // frees the block
      {10, 140, "setSize", 256, false},  // new items are 0
      {10, 10, "setSize", 128, true},
  };
  for (const Case& c : cases) {
    VxIntVector v;
    Fill(v, c.from);
    // Taken before the operation, as it may replace or free the block.
    const int32_t* before = v.data();
    const int r = std::string(c.op) == "shrink" ? v.shrink(c.to) : v.setSize(c.to);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(v.getNum(), c.to) << c.op << " " << c.from << " " << c.to;
    EXPECT_EQ(v.getAllocedNum(), c.capacity) << c.op << " " << c.from << " " << c.to;
    if (c.to == 0) {
      EXPECT_EQ(v.data(), nullptr);
    }
    if (c.sameBlock) {
      EXPECT_EQ(v.data(), before) << c.op << " " << c.from << " " << c.to;
    }
    // Items below both counts keep their value and those added by growth read 0: from 10 to 140,
    // index 9 holds 10 and index 10 holds 0.
    for (int i = 0; i < c.to; ++i) ASSERT_EQ(v[i], i < c.from ? i + 1 : 0) << c.op << " at " << i;
    EXPECT_TRUE(TailIsZero(v)) << c.op << " " << c.from << " " << c.to;
  }
  VxIntVector v;
  // The vector is empty, so even a size of 1 is more than it has.
  EXPECT_EQ(v.shrink(1), 0) << "above the count";
}

TEST(EngineVector, AppendAddSlotAndAssign) {
  VxIntVector a, b;
  Fill(a, 3);
  for (int i : {7, 8}) b.add(i);
  EXPECT_EQ(a.Append(b), 3) << "the index of the first appended";
  EXPECT_EQ(Items(a), (std::vector<int32_t>{1, 2, 3, 7, 8}));
  // Opens two zeroed slots at index 1, which moves the old item 2 from index 1 to 3. The count
  // stays 5 although seven slots are now in use, so a caller must raise it, and the checks read
  // through data().
  EXPECT_EQ(a.addSlot(1, 2), 1);
  EXPECT_EQ(a.getNum(), 5) << "the count is the caller's";
  EXPECT_EQ(a.data()[1], 0);
  EXPECT_EQ(a.data()[2], 0);
  EXPECT_EQ(a.data()[3], 2);
  VxIntVector c;
  EXPECT_EQ(c.assign(b), 1);
  EXPECT_EQ(Items(c), (std::vector<int32_t>{7, 8}));
}

// The position is that of the key, or the place where it would have to go to keep the order: 8 in
// 1 3 5 7 9 gives 4, between 7 and 9, and 10 gives 5, the count.
TEST(EngineVector, BinarySearchFindsOrPlacesTheKey) {
  struct Case {
    std::vector<int> keys;
    int key;
    int at;
    int found;
  } cases[] = {
      {{}, 5, 0, 0},           {{5}, 4, 0, 0},          {{5}, 6, 1, 0},          {{5}, 5, 0, 1},
      {{2, 4}, 1, 0, 0},       {{2, 4}, 2, 0, 1},       {{2, 4}, 3, 1, 0},       {{2, 4}, 4, 1, 1},
      {{2, 4}, 5, 2, 0},       {{1, 3, 5, 7, 9}, 7, 3, 1}, {{1, 3, 5, 7, 9}, 8, 4, 0}, {{1, 3, 5, 7, 9}, 10, 5, 0},
      {{1, 3, 5, 7, 9}, 0, 0, 0}, {{1, 3, 5, 7, 9}, 4, 2, 0},
  };
  for (const Case& c : cases) {
    VxMapInt2VecInt map;
    for (int k : c.keys) map.get_or_add(k);
    // Starts at a value that search does not give, so the check shows that it was written for an
    // empty map too.
    int found = -1;
    EXPECT_EQ(map.search(c.key, &found), c.at) << c.key << " in " << c.keys.size();
    EXPECT_EQ(found, c.found) << c.key << " in " << c.keys.size();
  }
}

TEST(EngineVector, TheBucketMapKeepsKeysSortedAndOwnsItsVectors) {
  VxMapInt2VecInt map;
  // The second 'a' and 'm' must get the vector made for the first, which is why the map ends with
  // three keys and two numbers under 'a'.
  for (int k : {'m', 'a', 'z', 'a', 'm'}) map.get_or_add(k)->add(k);
  ASSERT_EQ(map.getNum(), 3);
  EXPECT_EQ(map[0].key, 'a');
  EXPECT_EQ(map[1].key, 'm');
  EXPECT_EQ(map[2].key, 'z');
  EXPECT_EQ(map[0].value->getNum(), 2);
}

TEST(EngineVector, StringVectorHoldsOwnedCopies) {
  VxStringVector v;
  const vxchar* empty = u"";
  EXPECT_EQ(v.Add(empty), 0);
  EXPECT_NE(v[0], empty) << "a copy, not the caller's text";
  EXPECT_EQ(v[0][0], 0);
  vxchar text[] = u"rue";
  EXPECT_EQ(v.Add(text), 1);
  // Changing the caller's buffer after the call shows that the stored text does not share it.
  text[0] = u'x';
  EXPECT_EQ(vxwcscmp(v[1], u"rue"), 0);
  // A length of 2 takes part of the text and the copy gets its own terminator.
  EXPECT_EQ(v.Add(u"abcdef", 2), 2);
  EXPECT_EQ(vxwcscmp(v[2], u"ab"), 0);
}

TEST(EngineVector, TheTextMapKeepsItsOwnCapacity) {
  VxVectorT<VxMapStrPtr2IntPair, VxMapString2IntVirt, 256> map;
  EXPECT_EQ(map.getAllocedNum(), 0);
  vxchar key[] = u"Monaco";
  // The pair points at the local key; add must copy that text, as the differing pointer below
  // shows.
  const VxMapStrPtr2IntPair pair{key, 1};
  map.add(pair);
  EXPECT_EQ(map.getAllocedNum(), 256);
  EXPECT_NE(map[0].key, key);
  // Clearing gives the block back as well as the items, unlike a mere reset of the count.
  map.clear();
  EXPECT_EQ(map.getAllocedNum(), 0);
}

// A map of 32-bit keys to 32-bit values over the polymorphic form.
class IntMap : public VxMap {
 public:
  // Clearing has to happen here: once the base destructor runs, a virtual call no longer reaches
  // this class's destroyPair.
  ~IntMap() override { clear(); }
  // Compares instead of subtracting, since the difference of two far apart 32-bit numbers can
  // overflow.
  int cmp(const void* key, const void* item) const override {
    const int32_t a = *static_cast<const int32_t*>(key), b = *static_cast<const int32_t*>(item);
    return a < b ? -1 : a > b;
  }
  void getPairSizes(int* keySize, int* valueSize) const override { *keySize = *valueSize = 4; }
  // Keys and values are plain numbers with nothing to free, so it just counts the pairs given up.
  void destroyPair(void*, void*) override { ++destroyed; }
  // k and v are unset until getPair succeeds, so they are read only then; -1 stands for a bad
  // index.
  int32_t Value(int i) const {
    void *k, *v;
    return getPair(i, &k, &v) ? *static_cast<int32_t*>(v) : -1;
  }
  int destroyed = 0;
};

TEST(EngineVector, ThePolymorphicMapReplacesAPresentKeyInPlace) {
  IntMap map;
  const int32_t pairs[][2] = {{30, 3}, {10, 1}, {20, 2}};
  // Added out of order but kept by key as 10, 20, 30, which puts key 20 at index 1.
  for (const auto& p : pairs) map.add(&p[0], &p[1]);
  ASSERT_EQ(map.getNum(), 3);
  const int32_t key = 20, value = 22;
  EXPECT_EQ(map.add(&key, &value), 1);
  EXPECT_EQ(map.getNum(), 3) << "the count is kept";
  EXPECT_EQ(map.destroyed, 1) << "the old pair is destroyed";
  EXPECT_EQ(map.Value(1), 22);
  EXPECT_EQ(*static_cast<int32_t*>(map.get(&key)), 22);
  const int32_t missing = 15;
  EXPECT_EQ(map.get(&missing), nullptr);
  int where = 5;
  int32_t* added = static_cast<int32_t*>(map.get_or_add(&missing, &where));
  // Key 15 goes in between 10 and 20. The -1 in where marks a new pair, and key 20 moves from
  // index 1 to 2, as the next lookup reports.
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(where, -1);
  EXPECT_EQ(*added, 0) << "a new value is zeroed";
  EXPECT_EQ(map.get_or_add(&key, &where), map.get(&key));
  EXPECT_EQ(where, 2);
  void *k, *v;
  EXPECT_EQ(map.getPair(4, &k, &v), 0);
  EXPECT_EQ(map.getAllocedNum(), 16);
  map.clear();
  // One pair was destroyed by the replacement and four by the clear: 10, 15, 20 and 30.
  EXPECT_EQ(map.destroyed, 5);
  EXPECT_EQ(map.getNum(), 0);
}

TEST(EngineVector, TheBaseVectorHoldsFourByteItems) {
  VxVector v;
  const int32_t a = 5, b = 6;
  EXPECT_EQ(v.insert(0, &a), 0);
  EXPECT_EQ(v.insert(0, &b), 0);
  EXPECT_EQ(*static_cast<int32_t*>(v.at(1)), 5);
  int found = 0;
  // The items are now 6, 5, yet searching for 5 reports a hit at 0, where 6 is. A class that needs
  // real order must supply its own comparison.
  EXPECT_EQ(v.search(&a, &found), 0);
  EXPECT_EQ(found, 1) << "the base holds every two items equal";
}

// Whichever allocation of an insertion fails, it reports the failure and
// the items stored before are all there; no leak.
TEST(EngineVector, AFailedGrowthKeepsTheItemsAndReportsIt) {
  // Each operation gets the full set of containers and uses one; failure is what it must return
  // when an allocation is refused.
  struct Path {
    const char* name;
    std::function<int(VxIntVector&, VxStringVector&, SEngineData&, VxMapInt2VecInt&, IntMap&)> op;
    int failure;
  };
  VxIntVector three;
  // Three more items do not fit beside the 128 already there, so Append has to grow.
  three.setSize(3);
  const Path paths[] = {
      {"insert", [](VxIntVector& v, VxStringVector&, SEngineData&, VxMapInt2VecInt&, IntMap&) { return v.add(999); },
       -1},
      {"addSlot", [](VxIntVector& v, VxStringVector&, SEngineData&, VxMapInt2VecInt&, IntMap&) { return v.addSlot(5, 3); },
       0},
      {"setSize",
       [](VxIntVector& v, VxStringVector&, SEngineData&, VxMapInt2VecInt&, IntMap&) { return v.setSize(129); }, 0},
      {"Append",
       [&](VxIntVector& v, VxStringVector&, SEngineData&, VxMapInt2VecInt&, IntMap&) { return v.Append(three); },
       -1},
      {"VxStringVector::Add",
       [](VxIntVector&, VxStringVector& s, SEngineData&, VxMapInt2VecInt&, IntMap&) { return s.Add(u"quai"); }, -1},
      {"SEngineData::Add",
       [](VxIntVector&, VxStringVector&, SEngineData& d, VxMapInt2VecInt&, IntMap&) {
         // The 1 lends the name, so the text itself is not copied here; the full item array still
         // has to grow.
         return d.Add(u"", u"Rue Basse", 128, 0, 1, 0);
       },
       -1},
      {"SEngineData::Add copying the name",
       [](VxIntVector&, VxStringVector&, SEngineData& d, VxMapInt2VecInt&, IntMap&) {
         // With 0 the item copies its name, which adds an allocation that can fail apart from the
         // growth.
         return d.Add(u"", u"Rue Basse", 128, 0, 0, 0);
       },
       -1},
      {"get_or_add",
       [](VxIntVector&, VxStringVector&, SEngineData&, VxMapInt2VecInt& m, IntMap&) {
         return m.get_or_add(999) ? 1 : 0;
       },
       0},
      {"VxMap::add",
       [](VxIntVector&, VxStringVector&, SEngineData&, VxMapInt2VecInt&, IntMap& p) {
         const int32_t key = 999, value = 1;
         return p.add(&key, &value);
       },
       -1},
  };
  for (const Path& path : paths) {
    // Declared outside the sweep because its three steps share them: one builds, one runs the
    // operation, one checks.
    VxIntVector* v = nullptr;
    VxStringVector* s = nullptr;
    SEngineData* d = nullptr;
    VxMapInt2VecInt* m = nullptr;
    IntMap* p = nullptr;
    int result = 0;
    const vxtest::SweepResult sweep = vxtest::AllocSweep(
        [&] {
          // Every run starts from new containers filled exactly to capacity (128, 4, 128, 256 and
          // 16), so the next insertion must allocate. On the first run the pointers are null and
          // delete does nothing.
          delete v, delete s, delete d, delete m, delete p;
          v = new VxIntVector;
          Fill(*v, 128);
          s = new VxStringVector;
          for (int i = 0; i < 4; ++i) s->Add(u"rue");
          d = new SEngineData;
          for (int i = 0; i < 128; ++i) d->Add(u"", u"Rue Grimaldi", unsigned(i), 0, 1, 0);
          m = new VxMapInt2VecInt;
          for (int i = 0; i < 256; ++i) m->get_or_add(i)->add(i);
          p = new IntMap;
          for (int32_t i = 0; i < 16; ++i) p->add(&i, &i);
        },
        [&] { result = path.op(*v, *s, *d, *m, *p); },
        [&](const vxtest::SweepRun& run) {
          EXPECT_FALSE(run.threw_bad_alloc) << path.name << " n=" << run.n;
          // A run without a refused allocation succeeds and adds items, so the counts below do not
          // apply to it.
          if (!run.injected) return;
          EXPECT_EQ(result, path.failure) << path.name << " n=" << run.n;
          ASSERT_EQ(v->getNum(), 128) << path.name;
          for (int i = 0; i < 128; ++i) ASSERT_EQ((*v)[i], i + 1) << path.name;
          ASSERT_EQ(s->getNum(), 4) << path.name;
          for (const vxchar* piece : *s) ASSERT_EQ(vxwcscmp(piece, u"rue"), 0) << path.name;
          ASSERT_EQ(d->items.getNum(), 128) << path.name;
          EXPECT_EQ(vxwcscmp(d->items[127].name, u"Rue Grimaldi"), 0) << path.name;
          EXPECT_EQ(d->items[127].id, 127u) << path.name;
          ASSERT_EQ(m->getNum(), 256) << path.name;
          EXPECT_EQ((*m)[255].value->getNum(), 1) << path.name;
          EXPECT_EQ(p->getNum(), 16) << path.name;
        });
    // Without one failing run the operation would not have allocated, and the checks above would
    // have proved nothing.
    EXPECT_GE(sweep.failing_runs, 1u) << path.name;
    delete v, delete s, delete d, delete m, delete p;
  }
}

}  // namespace
