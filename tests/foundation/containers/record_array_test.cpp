// Record arrays: growth steps, appends, views, record changes, builders,
// sections, binary searches, sorting and the own checksum register.
#include "foundation/containers/record_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <cstring>
#include "foundation/checksums/simple_scrambler.h"
#include "foundation/memory/alloc_fault.h"

namespace {

int cmpInt(const void* key, const void* rec) {
  int k = *static_cast<const int*>(key), r = *static_cast<const int*>(rec);
  return k < r ? -1 : (k > r ? 1 : 0);
}
int cmpIntEx(void* ctx, const void* key, const void* rec) {
  ++*static_cast<int*>(ctx);
  return cmpInt(key, rec);
}

cMemStruct* ints(cMemStruct& m, std::vector<int> v) {
  m.add(static_cast<unsigned>(v.size()), nullptr, v.data());
  return &m;
}

std::vector<int> contents(const cMemStruct& m) {
  unsigned n = 0;
  const int* p = reinterpret_cast<const int*>(m.getAll(&n));
  return p ? std::vector<int>(p, p + n) : std::vector<int>();
}

TEST(Growth, StepRules) {
  cMemStruct bytes(1, 5);
  EXPECT_EQ(8u, bytes.getStep());
  bytes.addOneFast();
  EXPECT_EQ(8u, bytes.getCapacity());
  cMemStruct one(4, 256);
  one.addOne(nullptr, nullptr);
  EXPECT_EQ(256u, one.getCapacity());
  cMemStruct big(4, 10);
  big.addEx(25);
  EXPECT_EQ(25u, big.getCapacity());
  big.addEx(1);
  EXPECT_EQ(35u, big.getCapacity());
  cMemStruct ins(4, 4);
  ins.addEx(4);  // exactly full: an insertion still grows to count + step
  ins.insertByIndex(0, 1, nullptr);
  EXPECT_EQ(8u, ins.getCapacity());
}

TEST(Growth, InsertionThatExactlyFillsStillGrows) {
  cMemStruct m(4, 4);
  m.addEx(7);  // capacity 0 + max(7, 4) = 7 after the first add, then full
  m.truncate(6);
  int x = 1;
  ASSERT_NE(nullptr, m.insertByIndex(6, 1, &x));  // 6 + 1 reaches capacity 7
  EXPECT_EQ(10u, m.getCapacity());                // 6 + max(1, 4)
  EXPECT_EQ(7u, m.getCount());
}

// Inserting records copied from the array itself: the source is where it
// was before the growth and the shift, wherever it lies against the gap
// (before it, after it, across it). The reference is std::vector's insert
// of a copy of the source records.
TEST(Growth, InsertingItsOwnRecordsCopiesThemAsTheyWere) {
  struct Case {
    unsigned at, from, n;
  } cases[] = {{2, 0, 2}, {1, 3, 2}, {2, 1, 3}, {0, 0, 4}, {4, 4, 2}, {6, 2, 4}, {3, 3, 3}};
  for (const Case& c : cases) {
    for (unsigned step : {1u, 64u}) {  // growing at the insertion, and not
      cMemStruct m(4, step);
      ints(m, {10, 11, 12, 13, 14, 15});
      std::vector<int> expected = contents(m);
      const std::vector<int> source(expected.begin() + c.from, expected.begin() + c.from + c.n);
      expected.insert(expected.begin() + c.at, source.begin(), source.end());
      ASSERT_NE(nullptr, m.insertByIndex(c.at, c.n, m.getByIndex(c.from, nullptr)));
      EXPECT_EQ(expected, contents(m)) << "at " << c.at << " from " << c.from << " n " << c.n << " step " << step;
    }
  }
}

TEST(Growth, AppendingItsOwnRecordsSurvivesTheMove) {
  cMemStruct m(4, 1);
  ints(m, {1, 2, 3});
  ASSERT_EQ(3u, m.getCapacity());
  ASSERT_NE(nullptr, m.add(3, nullptr, m.getAll(nullptr)));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 1, 2, 3}), contents(m));
  ASSERT_NE(nullptr, m.addOne(nullptr, m.getByIndex(1u, nullptr)));
  EXPECT_EQ(2, contents(m).back());
  cMemStruct b(1, 4);
  b.addAsString(0, nullptr, "abc", 0);
  ASSERT_NE(nullptr, b.add(&b, nullptr));
  EXPECT_EQ(0, std::memcmp(b.getAll(nullptr), "abc\0abc\0", 8));
}

TEST(Growth, HugeIndexIsRefusedWithoutWrappedAllocation) {
  cMemStruct m(20, 256);
  int record[5] = {7, 0, 0, 0, 0};
  m.addOne(nullptr, record);
  EXPECT_EQ(nullptr, m.setByIndex(0x0FFFFFFE, nullptr));
  EXPECT_EQ(nullptr, m.setByIndex(0x0FFFFFFF, nullptr));
  // The records already held survive the refused growth.
  ASSERT_EQ(1u, m.getCount());
  EXPECT_EQ(7, *reinterpret_cast<int*>(m.getByIndex(0u, nullptr)));
  EXPECT_EQ(nullptr, m.addEx(0xFFFFFFF0u));
  EXPECT_EQ(1u, m.getCount());
}

TEST(Growth, SetByIndexZeroFillsNewRecords) {
  cMemStruct m(4, 2);
  int v = 9;
  ASSERT_NE(nullptr, m.setByIndex(5, &v));
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 9}), contents(m));
  EXPECT_EQ(7u, m.getCapacity());
}

TEST(Views, NeverGrowButAllowInPlaceWork) {
  int block[4] = {4, 3, 2, 1};
  cMemStruct m(4, 16);
  m.setMemoryData(reinterpret_cast<unsigned char*>(block), 4);
  EXPECT_FALSE(m.isOwner());
  EXPECT_EQ(nullptr, m.addOne(nullptr, nullptr));
  EXPECT_EQ(nullptr, m.setByIndex(4, nullptr));
  EXPECT_EQ(4u, m.getCount());
  m.QSort([](const void* a, const void* b) { return cmpInt(a, b); }, 0, 0xFFFFFFFF);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), contents(m));
  m.reset();
  EXPECT_TRUE(m.isOwner());
  EXPECT_EQ(1, block[0]);
}

TEST(Views, SectionOfABlockCountedInOtherUnits) {
  unsigned char block[16] = {0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
  VX_FILE_SECTION s = {4, 2};  // two records of 4 bytes
  cMemStruct m(2, 16);
  m.setMemoryData(block, &s, 4, nullptr);
  ASSERT_EQ(4u, m.getCount());
  EXPECT_EQ(4, *reinterpret_cast<uint16_t*>(m.getByIndex(3u, nullptr)));
  unsigned char i3[3] = {2, 0, 0};
  EXPECT_EQ(3, *reinterpret_cast<uint16_t*>(m.getByIndex(i3, nullptr)));
}

TEST(Changes, InsertRemoveTruncateCut) {
  cMemStruct m(4, 8);
  ints(m, {1, 2, 3, 4, 5});
  int x = 9;
  EXPECT_NE(nullptr, m.insertByIndex(5, 1, &x));
  EXPECT_EQ(nullptr, m.insertByIndex(7, 1, &x));
  EXPECT_NE(nullptr, m.insertByIndex(0, 2, nullptr));
  EXPECT_EQ((std::vector<int>{0, 0, 1, 2, 3, 4, 5, 9}), contents(m));
  m.remove(2, 10);
  EXPECT_EQ((std::vector<int>{0, 0}), contents(m));
  m.cut(3);
  EXPECT_EQ(2u, m.getCount());
  m.cut(1);
  EXPECT_EQ(1u, m.getCount());
  EXPECT_EQ(0, m.changeByIndex(0, 2, &x));
  EXPECT_EQ(1, m.changeByIndex(0, 1, &x));
  EXPECT_EQ((std::vector<int>{9}), contents(m));
  EXPECT_EQ(m.getLastFast(), m.addOneTestLast(&x));
  unsigned last = 0;
  m.truncate(0);
  EXPECT_EQ(nullptr, m.getLast(&last));
  EXPECT_EQ(0xFFFFFFFFu, last);
}

TEST(Changes, CopyAndMove) {
  cMemStruct a(4, 8);
  ints(a, {1, 2});
  cMemStruct copy(&a);
  EXPECT_EQ((std::vector<int>{1, 2}), contents(copy));
  cMemStruct moved;
  moved.moveFrom(&a);
  EXPECT_EQ((std::vector<int>{1, 2}), contents(moved));
  EXPECT_EQ(4u, moved.getElemSize());
  EXPECT_EQ(0u, a.getCount());
  EXPECT_EQ(1u, a.getElemSize());
}

TEST(Builders, StringsPaddingAndNumbers) {
  cMemStruct b;
  unsigned first = 99;
  b.addAsString(0, &first, "ab", 1);
  EXPECT_EQ(0u, first);
  EXPECT_EQ(4u, b.getCount());
  b.addAsString(0, &first, "xyz", 0);
  EXPECT_EQ(4u, first);
  EXPECT_EQ(0, std::memcmp(b.getAll(nullptr), "ab\0\0xyz\0", 8));
  cMemStruct t;
  t.appendAsString(42u);
  t.appendAsString("/", 0);
  t.appendAsString(-1.5);
  EXPECT_EQ(std::string("42/-1.5"), std::string(reinterpret_cast<char*>(t.getAll(nullptr)), t.getCount()));
  cMemStruct w(2, 16);
  EXPECT_EQ(nullptr, w.addAsString(0, nullptr, "a", 0));
  w.addAsWString(0, nullptr, u"abc", 1);
  EXPECT_EQ(4u, w.getCount());
}

TEST(Builders, MakeEvenAppendsCountModFour) {
  struct Case {
    unsigned before, after;
  } cases[] = {{5, 6}, {6, 8}, {7, 10}, {8, 8}};
  for (const Case& c : cases) {
    cMemStruct b;
    b.addEx(c.before);
    EXPECT_EQ(1, b.makeEven());
    EXPECT_EQ(c.after, b.getCount());
  }
}

TEST(Builders, SectionsArePaddedToFourBytes) {
  cMemStruct file;
  file.addAsString(0, nullptr, "hdr", 0);  // 4 bytes
  cMemStruct recs(2, 8);
  uint16_t v[3] = {0x0201, 0x0403, 0x0605};
  recs.add(3, nullptr, v);
  VX_FILE_SECTION s = {0, 0};
  EXPECT_EQ(1, file.addMemAsSect(&recs, &s, nullptr));
  EXPECT_EQ(4u, s.offset);
  EXPECT_EQ(3u, s.count);
  ASSERT_EQ(12u, file.getCount());
  const unsigned char expect[8] = {1, 2, 3, 4, 5, 6, 0, 0};
  EXPECT_EQ(0, std::memcmp(file.getAll(nullptr) + 4, expect, 8));
  // Scrambled sections read back through a scrambled view.
  cSimpleCrypt crypt;
  EXPECT_EQ(1, file.addMemAsSect(&recs, &s, &crypt));
  EXPECT_NE(0x0201, *reinterpret_cast<uint16_t*>(recs.getAll(nullptr)));
  cMemStruct back(2, 8);
  back.setMemoryData(file.getAll(nullptr), &s, &crypt);
  ASSERT_EQ(3u, back.getCount());
  EXPECT_EQ(0, std::memcmp(back.getAll(nullptr), expect, 6));
}

TEST(Checksum, OwnRegisterOverBytes) {
  cCrc32 crc;
  EXPECT_EQ(0x5AEB2AAEu, crc.add("abc", 3));
  cMemStruct b;
  b.addAsString(3, nullptr, "abc", 0);
  b.cut(1);
  cCrc32 viaArray;
  EXPECT_EQ(0x5AEB2AAEu, b.addCrc(&viaArray));
}

TEST(Search, InsertionPointsAndRuns) {
  cMemStruct m(4, 8);
  ints(m, {1, 3, 7});
  struct Case {
    int key;
    unsigned at;
    bool found;
  } cases[] = {{5, 2, false}, {3, 1, true}, {0, 0, false}, {8, 3, false}, {7, 2, true}};
  for (const Case& c : cases) {
    bool found = !c.found;
    EXPECT_EQ(c.at, m.BSearch(cmpInt, &c.key, &found)) << c.key;
    EXPECT_EQ(c.found, found) << c.key;
  }
  cMemStruct empty(4, 8);
  bool found = true;
  int k = 5;
  EXPECT_EQ(0u, empty.BSearch(cmpInt, &k, &found));
  EXPECT_FALSE(found);
}

// The probe order decides which of several equal records is found: the
// rule written out step by step (one record left, two records, else the
// middle of lo..hi), against BSearch on sorted arrays of every length up to
// 70 with long runs of equal keys, every key probed.
TEST(Search, EqualRecordFoundFollowsTheProbeOrder) {
  auto rule = [](const std::vector<int>& v, int key, bool* found) -> unsigned {
    *found = false;
    if (v.empty()) return 0;
    auto cmp = [&](int64_t i) { return key < v[i] ? -1 : key > v[i] ? 1 : 0; };
    int64_t lo = 0, hi = static_cast<int64_t>(v.size()) - 1;
    for (;;) {
      if (hi == lo) {
        const int r = cmp(lo);
        *found = r == 0;
        return static_cast<unsigned>(r == 1 ? lo + 1 : lo);
      }
      if (hi == lo + 1) {
        int r = cmp(lo);
        if (r != 1) {
          *found = r == 0;
          return static_cast<unsigned>(lo);
        }
        r = cmp(hi);
        *found = r == 0;
        return static_cast<unsigned>(r == 1 ? hi + 1 : hi);
      }
      const int64_t mid = (lo + hi) / 2;
      const int r = cmp(mid);
      if (r == 0) {
        *found = true;
        return static_cast<unsigned>(mid);
      }
      (r == 1 ? lo : hi) = mid;
    }
  };
  std::mt19937 rng(21);
  for (unsigned n = 0; n <= 70; ++n) {
    std::vector<int> v(n);
    for (int& x : v) x = static_cast<int>(rng() % 5) * 2;
    std::sort(v.begin(), v.end());
    cMemStruct m(4, 8);
    ints(m, v);
    for (int key = -1; key <= 9; ++key) {
      bool expectedFound = false, found = !expectedFound;
      const unsigned expected = rule(v, key, &expectedFound);
      EXPECT_EQ(m.BSearch(cmpInt, &key, &found), expected) << "n " << n << " key " << key;
      EXPECT_EQ(found, expectedFound) << "n " << n << " key " << key;
    }
  }
}

TEST(Search, FirstOfEqualRun) {
  cMemStruct m(4, 8);
  ints(m, {1, 3, 3, 3, 7});
  int k = 3;
  unsigned n = 0;
  EXPECT_EQ(1u, m.BEqualSearch(cmpInt, &k, &n));
  EXPECT_EQ(3u, n);
  bool found = false;
  EXPECT_EQ(1u, m.BSearchFirst(cmpInt, &k, &found));
  EXPECT_TRUE(found);
  int calls = 0, missing = 5;
  EXPECT_EQ(4u, m.BEqualSearchEx(cmpIntEx, &calls, &missing, &n));
  EXPECT_EQ(0u, n);
  EXPECT_GT(calls, 0);
}

// Long runs of equal keys (as a sorted XML index holds them): the first of
// the run and its length match std::lower_bound / upper_bound, and a lookup
// costs a logarithmic number of comparisons, not one per equal record.
TEST(Search, RunsOfEqualKeysInLogarithmicComparisons) {
  std::vector<int> values;
  for (int v = 0; v < 64; ++v) values.insert(values.end(), v % 7 == 0 ? 4096 : 3, v * 2);
  cMemStruct m(4, 1024);
  for (int v : values) m.addOne(nullptr, &v);
  for (int key = -1; key <= 128; ++key) {
    int calls = 0;
    unsigned n = 0;
    const unsigned first = m.BEqualSearchEx(cmpIntEx, &calls, &key, &n);
    const auto lo = std::lower_bound(values.begin(), values.end(), key);
    const auto hi = std::upper_bound(values.begin(), values.end(), key);
    ASSERT_EQ(unsigned(lo - values.begin()), first) << key;
    ASSERT_EQ(unsigned(hi - lo), n) << key;
    EXPECT_LE(calls, 40) << key;  // 2 * log2(n) + a few for n ~ 41,000
    bool found = false;
    ASSERT_EQ(first, m.BSearchFirst(cmpInt, &key, &found)) << key;
    EXPECT_EQ(n > 0, found) << key;
  }
}

// Every short array (the halving's last steps) of keys 0..2 with repeats:
// first of the run and its length as std::lower_bound / upper_bound give.
TEST(Search, ShortArraysFindTheFirstOfEveryRun) {
  for (unsigned size = 0; size <= 9; ++size) {
    for (unsigned pattern = 0; pattern < 64; ++pattern) {
      std::vector<int> values;
      for (unsigned i = 0, v = 0; i < size; ++i) {
        if ((pattern >> (i % 6)) & 1) ++v;
        values.push_back(int(v));
      }
      cMemStruct m(4, 16);
      for (int v : values) m.addOne(nullptr, &v);
      for (int key = -1; key <= int(size) + 1; ++key) {
        const auto lo = std::lower_bound(values.begin(), values.end(), key);
        const auto hi = std::upper_bound(values.begin(), values.end(), key);
        unsigned n = 99;
        bool found = false;
        ASSERT_EQ(unsigned(lo - values.begin()), m.BEqualSearch(cmpInt, &key, &n)) << size << " " << pattern;
        ASSERT_EQ(unsigned(hi - lo), n) << size << " " << pattern << " " << key;
        ASSERT_EQ(unsigned(lo - values.begin()), m.BSearchFirst(cmpInt, &key, &found));
        ASSERT_EQ(lo != hi, found);
      }
    }
  }
}

TEST(Erase, KeepsCapacityAndFreshensGrownStorage) {
  cMemStruct m(4, 2);
  for (int i = 0; i < 7; ++i) m.addOne(nullptr, &i);
  EXPECT_EQ(8u, m.getCapacity());
  m.erase();
  EXPECT_EQ(0u, m.getCount());
  EXPECT_EQ(8u, m.getCapacity());
  m.squeezeMemory();
  EXPECT_EQ(0u, m.getCapacity());
}

}  // namespace

// Records of every size sort by their key (the first byte) and keep equal
// keys in their first order, checked against std::stable_sort; sub-ranges
// leave the records around them alone.
TEST(Sort, EveryRecordSizeSortsStablyByKey) {
  for (unsigned size : {1u, 2u, 3u, 4u, 6u, 8u, 12u, 16u, 24u, 32u, 40u}) {
    const unsigned n = 2000;
    std::vector<unsigned char> bytes(n * size);
    uint32_t x = 77;
    for (unsigned i = 0; i < n; ++i)
      for (unsigned k = 0; k < size; ++k) {
        x = x * 1103515245u + 12345u;
        // Few keys, so runs of equal keys are long; the other bytes tell
        // equal records apart.
        bytes[i * size + k] = static_cast<unsigned char>(k == 0 ? (x >> 16) % 7 : (x >> 16));
      }
    for (unsigned first : {0u, 100u}) {
      const unsigned count = first ? 1500 : n;
      cMemStruct m(size, 256);
      m.add(n, nullptr, bytes.data());
      m.QSort([](const void* a, const void* b) {
        const unsigned char x = *static_cast<const unsigned char*>(a), y = *static_cast<const unsigned char*>(b);
        return x < y ? -1 : x > y ? 1 : 0;
      }, first, first ? count : 0xFFFFFFFFu);
      std::vector<std::vector<unsigned char>> expected;
      for (unsigned i = 0; i < n; ++i) expected.emplace_back(bytes.begin() + i * size, bytes.begin() + (i + 1) * size);
      std::stable_sort(expected.begin() + first, expected.begin() + first + count,
                       [](const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) { return a[0] < b[0]; });
      for (unsigned i = 0; i < n; ++i)
        ASSERT_EQ(std::memcmp(m.getByIndex(i, nullptr), expected[i].data(), size), 0)
            << "size " << size << " first " << first << " record " << i;
    }
  }
}

namespace {

// Appends of every record size, from outside sources and from the array's
// own records (before and across a growth), against a plain copy.
TEST(Append, EveryRecordSizeCopiesItsSource) {
  for (unsigned size = 1; size <= 40; ++size) {
    cMemStruct m(size, 256);
    std::vector<unsigned char> expected;
    std::vector<unsigned char> record(size);
    for (unsigned i = 0; i < 600; ++i) {
      unsigned at = 0xFFFFFFFFu;
      unsigned char* p;
      if (i % 3 == 2) {
        const unsigned from = i / 2;
        expected.insert(expected.end(), expected.begin() + from * size, expected.begin() + (from + 1) * size);
        p = m.addOne(&at, m.getByIndex(from, nullptr));
      } else {
        for (unsigned k = 0; k < size; ++k) record[k] = static_cast<unsigned char>(i * 7 + k * 13 + size);
        expected.insert(expected.end(), record.begin(), record.end());
        p = m.addOne(&at, record.data());
      }
      ASSERT_NE(nullptr, p);
      ASSERT_EQ(i, at);
      ASSERT_EQ(m.getByIndex(i, nullptr), p);
    }
    ASSERT_EQ(0, std::memcmp(m.getAll(nullptr), expected.data(), expected.size())) << "size " << size;
  }
}

// A record written where the next one goes, then appended from there.
TEST(Append, RecordWrittenAtTheFreeSlotStays) {
  for (unsigned size : {3u, 8u, 12u, 40u}) {
    cMemStruct m(size, 4);
    m.addOneFast();
    unsigned char* free = m.getFree();
    for (unsigned k = 0; k < size; ++k) free[k] = static_cast<unsigned char>(k + 1);
    ASSERT_EQ(free, m.addOne(nullptr, free));
    for (unsigned k = 0; k < size; ++k) ASSERT_EQ(k + 1, m.getByIndex(1u, nullptr)[k]) << "size " << size;
  }
}

// Records taken without a source after their room was made (expand, then
// written in place, then counted): within the room the records stay where
// they were written and nothing grows; past it the array grows by the
// larger of the step and the request.
TEST(Append, RoomTakenWithoutASourceKeepsWhatWasWrittenThere) {
  // One record in an array of step 8: room for 7 more.
  struct Case {
    unsigned taken, capacity;
  } cases[] = {{3, 8}, {7, 8}, {8, 16}, {20, 28}};
  for (const Case& c : cases) {
    cMemStruct m(4, 8);
    m.addEx(1);
    int* room = reinterpret_cast<int*>(m.expand(7, nullptr));
    ASSERT_NE(nullptr, room);
    ASSERT_EQ(8u, m.getCapacity());
    for (int i = 0; i < 7; ++i) room[i] = i + 10;
    unsigned char* got = m.addEx(c.taken);
    ASSERT_NE(nullptr, got) << "taken " << c.taken;
    EXPECT_EQ(c.capacity, m.getCapacity()) << "taken " << c.taken;
    EXPECT_EQ(c.taken + 1, m.getCount());
    if (c.taken <= 7) { EXPECT_EQ(reinterpret_cast<unsigned char*>(room), got); }
    const std::vector<int> all = contents(m);
    for (unsigned i = 0; i < std::min(7u, c.taken); ++i) ASSERT_EQ(int(i + 10), all[i + 1]) << "taken " << c.taken;
  }
}

// Room for more records than a count can hold is refused, even where the
// count would wrap round to fit the room there is; nothing changes.
TEST(Append, RoomPastTheLargestCountIsRefused) {
  struct Case {
    unsigned have, taken;
  } cases[] = {{1, UINT32_MAX}, {3, UINT32_MAX}, {3, UINT32_MAX - 2}};
  for (const Case& c : cases) {
    cMemStruct m(4, 8);
    int* first = reinterpret_cast<int*>(m.addEx(c.have));
    ASSERT_NE(nullptr, first);
    for (unsigned i = 0; i < c.have; ++i) first[i] = int(i + 10);
    EXPECT_EQ(nullptr, m.addEx(c.taken)) << c.have << " + " << c.taken;
    ASSERT_EQ(c.have, m.getCount()) << c.have << " + " << c.taken;
    EXPECT_EQ(8u, m.getCapacity()) << c.have << " + " << c.taken;
    const std::vector<int> all = contents(m);
    for (unsigned i = 0; i < c.have; ++i) EXPECT_EQ(int(i + 10), all[i]) << c.have << " + " << c.taken;
  }
}

// Appending one record at a time grows by exactly the step whenever the
// array is full, for both forms.
TEST(Append, CapacityGrowsByTheStep) {
  struct Case {
    unsigned size, step, grows_by;
  } cases[] = {{8, 256, 256}, {4, 3, 3}, {1, 5, 8}, {2, 1, 1}, {40, 7, 7}};
  for (const Case& c : cases)
    for (bool fast : {false, true}) {
      cMemStruct m(c.size, c.step);
      for (unsigned i = 0; i < 3 * c.grows_by + 1; ++i) {
        ASSERT_NE(nullptr, fast ? m.addOneFast() : m.addOne(nullptr, nullptr));
        ASSERT_EQ((i / c.grows_by + 1) * c.grows_by, m.getCapacity())
            << "size " << c.size << " step " << c.step << " count " << i + 1 << (fast ? " fast" : "");
      }
    }
}

// The n-th growth failing: that append returns null, the records held stay
// (capacity too), and appending works again once memory is back.
TEST(Append, FailedGrowthReturnsNullAndKeepsTheRecords) {
  for (uint64_t failing = 1; failing <= 4; ++failing)
    for (bool fast : {false, true}) {
      cMemStruct m(8, 256);
      const unsigned expected_stop = static_cast<unsigned>(256 * (failing - 1));
      vx_fail_allocation_after(failing);
      unsigned added = 0;
      for (; added < 1024; ++added) {
        const uint64_t record = added * 0x0101010101010101ull;
        if (!(fast ? m.addOneFast() : m.addOne(nullptr, &record))) break;
        if (fast) std::memcpy(m.getLastFast(), &record, 8);
      }
      const bool injected = vx_allocation_failure_injected();
      vx_fail_allocation_after(0);
      ASSERT_TRUE(injected);
      ASSERT_EQ(expected_stop, added) << "failing " << failing;
      ASSERT_EQ(expected_stop, m.getCount());
      ASSERT_EQ(expected_stop, m.getCapacity());
      for (unsigned i = 0; i < added; ++i) {
        uint64_t r;
        ASSERT_NE(nullptr, m.getByIndex(i, &r));
        ASSERT_EQ(i * 0x0101010101010101ull, r);
      }
      const uint64_t again = 5;
      ASSERT_NE(nullptr, m.addOne(nullptr, &again));
      EXPECT_EQ(expected_stop + 256, m.getCapacity());
    }
}

}  // namespace
