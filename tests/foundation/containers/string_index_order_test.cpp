// String index against reference models: the insert-in-place index written
// out from the index's rules (search probe order, duplicates, cookies, the
// exact flag, both pools) and, for long sorted builds, a std::map with the
// same ordering. Also allocation failure, foreign tables and the case fold.
#include "foundation/containers/string_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/text/string_proc.h"
#include "foundation/text/text_case.h"
#include "support/alloc_sweep.h"

namespace {

typedef std::u16string W;
typedef cIndStr::Entry Entry;

int textCompare(const vxchar* a, const vxchar* b, int exact) {
  return cStrProc::StringCompareW(a, b, exact, static_cast<unsigned*>(nullptr));
}
int textCompare(const char* a, const char* b, int exact) {
  return cStrProc::StringCompareS(a, b, exact, static_cast<unsigned*>(nullptr));
}

// The index as its rules describe it: one table kept by inserting in place,
// searched with the halving probe order, over two plain pools.
struct Model {
  std::vector<Entry> table;
  std::u16string poolW;
  std::string poolS;
  int exact = 0;

  template <class C>
  std::basic_string<C>& pool();
  template <class C>
  const C* str(vxulong pos) {
    std::basic_string<C>& p = pool<C>();
    return pos < p.size() ? p.data() + pos : nullptr;
  }
  template <class C>
  int cmp(const C* key, const Entry& e) {
    return textCompare(key, str<C>(e.pos), exact);
  }
  // lo = 0, hi = count - 1; two records are compared directly, longer
  // ranges halve on the middle one.
  template <class C>
  unsigned search(const C* key, bool* found) {
    *found = false;
    if (table.empty()) return 0;
    long lo = 0, hi = static_cast<long>(table.size()) - 1;
    for (;;) {
      if (hi == lo) {
        const int r = cmp(key, table[lo]);
        *found = r == 0;
        return static_cast<unsigned>(r == 1 ? lo + 1 : lo);
      }
      if (hi == lo + 1) {
        int r = cmp(key, table[lo]);
        if (r != 1) {
          *found = r == 0;
          return static_cast<unsigned>(lo);
        }
        r = cmp(key, table[hi]);
        *found = r == 0;
        return static_cast<unsigned>(r == 1 ? hi + 1 : hi);
      }
      const long mid = (lo + hi) / 2;
      const int r = cmp(key, table[mid]);
      if (r == 0) {
        *found = true;
        return static_cast<unsigned>(mid);
      }
      (r == 1 ? lo : hi) = mid;
    }
  }
  template <class C>
  unsigned append(const C* s, unsigned len) {
    std::basic_string<C>& p = pool<C>();
    const unsigned pos = static_cast<unsigned>(p.size());
    p.append(s, len);
    p.push_back(0);
    return pos;
  }
  template <class C>
  int addPlain(const C* s, unsigned cookie) {
    const unsigned pos = append(s, s ? static_cast<unsigned>(std::char_traits<C>::length(s)) : 0);
    table.push_back({pos, cookie});
    return static_cast<int>(pos);
  }
  template <class C>
  int addSorted(const C* s, unsigned len, unsigned cookie) {
    const unsigned pos = append(s, len);
    bool found = false;
    const unsigned at = search(str<C>(pos), &found);
    if (found) {
      pool<C>().resize(pos);
      table[at].cookie = cookie;
      return static_cast<int>(table[at].pos);
    }
    table.insert(table.begin() + at, Entry{pos, cookie});
    return static_cast<int>(pos);
  }
  template <class C>
  int find(const C* s, unsigned* pos, unsigned* index) {
    static const C kEmpty[1] = {0};
    bool found = false;
    const unsigned at = search(s ? s : kEmpty, &found);
    if (!found) return -1;
    if (pos) *pos = table[at].pos;
    if (index) *index = at;
    return static_cast<int>(table[at].cookie);
  }
  template <class C>
  void sort() {
    std::stable_sort(table.begin(), table.end(), [this](const Entry& a, const Entry& b) {
      return textCompare(str<C>(a.pos), str<C>(b.pos), exact) < 0;
    });
  }
  void reset() {
    table.clear();
    poolW.clear();
    poolS.clear();
  }
};
template <>
std::u16string& Model::pool<vxchar>() {
  return poolW;
}
template <>
std::string& Model::pool<char>() {
  return poolS;
}

// Short texts over units whose case pairs, folds and non-letters meet often:
// Latin and Latin-1 pairs, y with diaeresis (upper-cased to sharp s), dotless
// i, Cyrillic pairs, a unit the case map leaves alone, digits.
const vxchar kWideUnits[] = {u'a', u'A', u'b', u'B', 0xE4, 0xC4, 0xFF, 0xDF, 0x131, 0x130, 0x430, 0x410, 0x451,
                             0x401, 0x2116, u'0', u'_'};
const char kNarrowUnits[] = {'a', 'A', 'b', 'B', '\xE0', '\xC0', '\xB8', '\xA8', '\x90', '\x80', '\xFF', '0', '_'};

template <class C>
std::basic_string<C> randomText(std::mt19937& rng, unsigned maxLen = 5) {
  const C* units;
  size_t n;
  if (sizeof(C) == 2) {
    units = reinterpret_cast<const C*>(kWideUnits);
    n = sizeof(kWideUnits) / sizeof(kWideUnits[0]);
  } else {
    units = reinterpret_cast<const C*>(kNarrowUnits);
    n = sizeof(kNarrowUnits);
  }
  std::basic_string<C> s;
  const unsigned len = rng() % (maxLen + 1);
  for (unsigned i = 0; i < len; ++i) s += units[rng() % (n > 6 && rng() % 4 ? 6 : n)];
  return s;
}

struct Checker {
  cIndStr ix{4, 16};
  Model model;
  std::mt19937 rng;
  unsigned step = 0;
  // Calm runs keep the table strictly ascending (no plain adds, no other
  // pool), so long stretches go through the deferred inserts; the others
  // mix in everything that upsets the order.
  bool calm;
  unsigned maxLen;

  Checker(unsigned seed, bool calmRun) : rng(seed), calm(calmRun), maxLen(calmRun ? 7 : 5) {}

  void compareTables() {
    ASSERT_EQ(model.table.size(), ix.GetPositsNumber()) << step;
    const cMemStruct& table = static_cast<const cIndStr&>(ix).entryTable();
    ASSERT_EQ(model.table.size(), table.getCount()) << step;
    for (unsigned i = 0; i < model.table.size(); ++i) {
      const Entry* e = reinterpret_cast<const Entry*>(table.getByIndex(i, nullptr));
      ASSERT_EQ(model.table[i].pos, e->pos) << step << " at " << i;
      ASSERT_EQ(model.table[i].cookie, e->cookie) << step << " at " << i;
    }
    ASSERT_EQ(model.poolW, W(reinterpret_cast<const vxchar*>(ix.m_poolW.getAll(nullptr)), ix.m_poolW.getCount()));
    ASSERT_EQ(model.poolS, std::string(reinterpret_cast<const char*>(ix.m_poolS.getAll(nullptr)), ix.m_poolS.getCount()));
  }

  template <class C>
  void addSorted() {
    const std::basic_string<C> s = randomText<C>(rng, maxLen);
    const unsigned cookie = step;
    if (rng() % 8 == 0) {
      const unsigned len = static_cast<unsigned>(rng() % (s.size() + 1));
      ASSERT_EQ(model.addSorted(s.c_str(), len, cookie), addSortedLen(s.c_str(), len, cookie)) << step;
    } else {
      ASSERT_EQ(model.addSorted(s.c_str(), static_cast<unsigned>(s.size()), cookie), addSortedAll(s.c_str(), cookie))
          << step;
    }
  }
  int addSortedLen(const vxchar* s, unsigned len, unsigned c) { return ix.addSortedStrW(s, len, c); }
  int addSortedLen(const char* s, unsigned len, unsigned c) { return ix.addSortedStrS(s, len, c); }
  int addSortedAll(const vxchar* s, unsigned c) { return ix.addSortedStrW(s, c); }
  int addSortedAll(const char* s, unsigned c) { return ix.addSortedStrS(s, c); }
  int addPlain(const vxchar* s, unsigned c) { return ix.addStrW(s, c); }
  int addPlain(const char* s, unsigned c) { return ix.addStrS(s, c); }
  int findIn(const vxchar* s, unsigned* p, unsigned* t) { return ix.findStrW(s, p, t); }
  int findIn(const char* s, unsigned* p, unsigned* t) { return ix.findStrS(s, p, t); }
  int entry(unsigned i, const vxchar** s, unsigned* c) { return ix.getByPositW(i, s, c); }
  int entry(unsigned i, const char** s, unsigned* c) { return ix.getByPositS(i, s, c); }

  template <class C>
  void find() {
    const std::basic_string<C> s = randomText<C>(rng, maxLen);
    const unsigned how = rng() % 4;
    unsigned pos = 7, index = 7, mpos = 7, mindex = 7;
    const int got = findIn(s.c_str(), how & 1 ? &pos : nullptr, how & 2 ? &index : nullptr);
    ASSERT_EQ(model.find(s.c_str(), how & 1 ? &mpos : nullptr, how & 2 ? &mindex : nullptr), got) << step;
    ASSERT_EQ(mpos, pos) << step;
    ASSERT_EQ(mindex, index) << step;
  }

  template <class C>
  void readEntry() {
    const unsigned i = static_cast<unsigned>(rng() % (model.table.size() + 2));
    const C* s = nullptr;
    unsigned cookie = 0;
    const int got = entry(i, &s, &cookie);
    ASSERT_EQ(i < model.table.size() ? 1 : 0, got) << step;
    if (!got) return;
    ASSERT_EQ(model.table[i].cookie, cookie) << step;
    const C* expected = model.str<C>(model.table[i].pos);
    ASSERT_EQ(expected == nullptr, s == nullptr) << step;
    if (s) {
      ASSERT_EQ(std::basic_string<C>(expected), std::basic_string<C>(s)) << step;
    }
  }

  // The table rewritten from outside, as the document image code may: in
  // reverse, so the index has to judge its order again.
  void reverseFromOutside() {
    cMemStruct& table = ix.entryTable();
    Entry* t = reinterpret_cast<Entry*>(table.getAll(nullptr));
    std::reverse(t, t + table.getCount());
    std::reverse(model.table.begin(), model.table.end());
  }

  template <class C>
  void operate() {
    const unsigned op = rng() % 100;
    if (op < 55) return addSorted<C>();
    if (op < 70) return find<C>();
    if (op < 78) return readEntry<C>();
    if (op < 84) {
      const unsigned i = static_cast<unsigned>(rng() % (model.table.size() + 1));
      ASSERT_EQ(i < model.table.size() ? 1 : 0, ix.setCookieByTablePos(i, step + 100000)) << step;
      if (i < model.table.size()) model.table[i].cookie = step + 100000;
      return;
    }
    if (op < 86) {
      model.sort<C>();
      sizeof(C) == 2 ? ix.sortW() : ix.sortS();
      return;
    }
    if (op < 87) {
      model.exact = ix.m_exact = ix.m_exact ? 0 : 2;
      return;
    }
    if (op < 95) return compareTables();
    if (op == 95 && rng() % 4 == 0) {
      model.reset();
      ix.resetAll();
      return;
    }
    if (calm) return;
    if (op < 98) {
      const std::basic_string<C> s = randomText<C>(rng, maxLen);
      ASSERT_EQ(model.addPlain(s.c_str(), step), addPlain(s.c_str(), step)) << step;
      return;
    }
    if (op < 99) reverseFromOutside();
  }

  // mostlyWide: the share (of 16) of operations on the 16-bit pool.
  void run(unsigned steps, unsigned mostlyWide) {
    for (step = 0; step < steps && !::testing::Test::HasFatalFailure(); ++step) {
      if (rng() % 16 < mostlyWide) operate<vxchar>();
      else operate<char>();
    }
    compareTables();
  }
};

// Every operation answers as the insert-in-place index does, and the table,
// the pools and the cookies read the same at every check, whatever the mix:
// long runs of sorted adds, finds with and without the table index, plain
// adds and sorts that leave equal strings, a flipped exact flag, a table
// reversed from outside, and the other pool now and then.
TEST(IndexOrder, RandomOperationsMatchTheInsertInPlaceIndex) {
  for (unsigned seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE(seed);
    Checker c(seed, seed % 2 == 0);
    static const unsigned kWideShare[4] = {16, 1, 0, 15};
    c.run(6000, kWideShare[seed % 4]);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Entries still waiting to be merged meet each operation that must see them
// in place: a find after the exact flag changed, a sort that now finds equal
// strings among them, a plain add, an add to the other pool. The build adds
// case pairs under the exact rule, so the flag change matters.
TEST(IndexOrder, WaitingEntriesMeetEveryOtherOperation) {
  enum Then { kFindLoose, kSortLoose, kPlainAdd, kOtherPool };
  for (Then then : {kFindLoose, kSortLoose, kPlainAdd, kOtherPool}) {
    SCOPED_TRACE(then);
    Checker c(then + 100, true);
    c.model.exact = c.ix.m_exact = 1;
    std::vector<W> built;
    for (unsigned i = 0; i < 150; ++i) {
      built.push_back(u"w" + W(1, static_cast<vxchar>(u'a' + i % 13)) + W(1, static_cast<vxchar>(i & 1 ? u'Q' : u'q')) +
                      W(i / 26 + 1, u'x'));
      const W& s = built.back();
      ASSERT_EQ(c.model.addSorted(s.c_str(), static_cast<unsigned>(s.size()), i), c.ix.addSortedStrW(s.c_str(), i));
    }
    switch (then) {
      case kFindLoose:
        c.model.exact = c.ix.m_exact = 0;
        for (const W& s : built) {
          unsigned pos = 0, mpos = 0;
          ASSERT_EQ(c.model.find(s.c_str(), &mpos, nullptr), c.ix.findStrW(s.c_str(), &pos, nullptr)) << W(s).size();
          ASSERT_EQ(mpos, pos);
        }
        break;
      case kSortLoose:
        c.model.exact = c.ix.m_exact = 0;
        c.model.sort<vxchar>();
        c.ix.sortW();
        break;
      case kPlainAdd:
        ASSERT_EQ(c.model.addPlain(u"wa", 7), c.ix.addStrW(u"wa", 7));
        break;
      case kOtherPool:
        ASSERT_EQ(c.model.addSorted("wb", 2, 7), c.ix.addSortedStrS("wb", 7));
        break;
    }
    c.compareTables();
    for (unsigned i = 0; i < 100; ++i) c.addSorted<vxchar>();
    c.compareTables();
  }
}

// A string of the index's own pool added again (a prefix of it) while
// entries wait and the pool grows under the text: the copy is whole and the
// answers are the model's.
TEST(IndexOrder, OwnStringsAddedWhileEntriesWait) {
  cIndStr ix(2, 2);
  Model model;
  std::vector<int> positions;
  for (unsigned i = 0; i < 120; ++i) {
    const W s = u"own" + W(1, static_cast<vxchar>(u'a' + i % 26)) + W(i / 26 + 3, static_cast<vxchar>(u'k' + i % 7));
    positions.push_back(ix.addSortedStrW(s.c_str(), i));
    ASSERT_EQ(model.addSorted(s.c_str(), static_cast<unsigned>(s.size()), i), positions.back());
  }
  for (unsigned i = 0; i < positions.size(); ++i) {
    const vxchar* own = ix.getStrW(static_cast<unsigned>(positions[i]));
    const W copy(own);
    const unsigned len = static_cast<unsigned>(copy.size()) - 1 - i % 2;
    const int got = ix.addSortedStrW(own, len, 500 + i);
    ASSERT_EQ(model.addSorted(copy.c_str(), len, 500 + i), got) << i;
    ASSERT_EQ(copy.substr(0, len), W(ix.getStrW(static_cast<unsigned>(got)))) << i;
  }
  ASSERT_EQ(model.table.size(), ix.GetPositsNumber());
  for (unsigned i = 0; i < model.table.size(); ++i) {
    unsigned cookie = 0;
    ASSERT_EQ(1, ix.getByPositW(i, nullptr, &cookie));
    EXPECT_EQ(model.table[i].cookie, cookie) << i;
  }
}

// Sorted adds only, long enough to merge many times: a std::map in the same
// order says where each entry is, which cookie it holds and which position a
// repeated string gets back (that of its first spelling).
TEST(IndexOrder, LongSortedBuildsFollowAMapWithTheSameOrder) {
  struct Less {
    bool operator()(const W& a, const W& b) const { return textCompare(a.c_str(), b.c_str(), 0) < 0; }
  };
  std::mt19937 rng(77);
  cIndStr ix(256, 4096);
  std::map<W, std::pair<int, unsigned>, Less> ref;  // text -> (position, cookie)
  int poolEnd = 0;
  for (unsigned i = 0; i < 20000; ++i) {
    W s;
    const unsigned len = 1 + rng() % 7;
    for (unsigned k = 0; k < len; ++k) s += kWideUnits[rng() % 6];
    auto it = ref.find(s);
    const int expected = it == ref.end() ? poolEnd : it->second.first;
    ASSERT_EQ(expected, ix.addSortedStrW(s.c_str(), i)) << i;
    if (it == ref.end()) {
      ref.emplace(s, std::make_pair(poolEnd, i));
      poolEnd += static_cast<int>(s.size() + 1);
    } else {
      it->second.second = i;
    }
    if (i % 997 == 0) {
      ASSERT_EQ(static_cast<int>(i), ix.findStrW(s.c_str(), nullptr, nullptr));
    }
  }
  ASSERT_EQ(ref.size(), ix.GetPositsNumber());
  unsigned at = 0;
  for (const auto& [text, value] : ref) {
    const vxchar* s = nullptr;
    unsigned cookie = 0;
    ASSERT_EQ(1, ix.getByPositW(at, &s, &cookie));
    EXPECT_EQ(0, textCompare(text.c_str(), s, 0)) << at;
    EXPECT_EQ(value.second, cookie) << at;
    unsigned pos = 0, index = 0;
    EXPECT_EQ(static_cast<int>(value.second), ix.findStrW(text.c_str(), &pos, &index));
    EXPECT_EQ(static_cast<unsigned>(value.first), pos);
    EXPECT_EQ(at, index);
    ++at;
  }
}

// Each allocation of a build fails in turn. Whatever fails, the operation
// that saw it reports -1 and changes nothing, every other one answers as the
// model does, and nothing leaks.
TEST(IndexOrder, FailedAllocationsLeaveTheIndexAsItWas) {
  std::vector<W> texts;
  std::mt19937 rng(5);
  for (unsigned i = 0; i < 400; ++i) texts.push_back(randomText<vxchar>(rng) + u"x");
  std::unique_ptr<cIndStr> ix;
  Model model;
  vxtest::AllocSweep(
      [&] {
        ix.reset(new cIndStr(8, 32));
        model = Model();
      },
      [&] {
        for (unsigned i = 0; i < texts.size(); ++i) {
          Model before = model;
          const int expected = model.addSorted(texts[i].c_str(), static_cast<unsigned>(texts[i].size()), i);
          const int got = ix->addSortedStrW(texts[i].c_str(), i);
          if (got < 0) model = before;
          else ASSERT_EQ(expected, got) << i;
          if (i % 50 == 0) {
            ASSERT_EQ(model.find(texts[i].c_str(), nullptr, nullptr), ix->findStrW(texts[i].c_str(), nullptr, nullptr));
          }
        }
      },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        ASSERT_EQ(model.table.size(), ix->GetPositsNumber()) << run.n;
        for (unsigned i = 0; i < model.table.size(); ++i) {
          const vxchar* s = nullptr;
          unsigned cookie = 0;
          ASSERT_EQ(1, ix->getByPositW(i, &s, &cookie));
          ASSERT_EQ(W(model.str<vxchar>(model.table[i].pos)), W(s)) << run.n;
          ASSERT_EQ(model.table[i].cookie, cookie) << run.n;
        }
        ix.reset();
      });
}

// A table handed over as a view of foreign memory (as a loaded image gives
// it) is searched in place, takes new cookies in place and never grows.
TEST(IndexOrder, ATableViewingForeignMemoryIsSearchedButNeverGrows) {
  cIndStr ix(16, 64);
  std::vector<W> texts;
  for (unsigned i = 0; i < 300; ++i) texts.push_back(u"k" + W(1, static_cast<char16_t>(u'a' + i % 26)) + W(i / 26 + 1, u'z'));
  for (unsigned i = 0; i < texts.size(); ++i) ASSERT_GE(ix.addSortedStrW(texts[i].c_str(), i), 0);
  cMemStruct& table = ix.entryTable();
  const unsigned n = table.getCount();
  std::vector<Entry> foreign(reinterpret_cast<Entry*>(table.getAll(nullptr)), reinterpret_cast<Entry*>(table.getAll(nullptr)) + n);
  table.setMemoryData(reinterpret_cast<unsigned char*>(foreign.data()), n);
  for (unsigned i = 0; i < texts.size(); ++i) {
    unsigned index = 0;
    ASSERT_EQ(static_cast<int>(i), ix.findStrW(texts[i].c_str(), nullptr, &index)) << i;
    ASSERT_EQ(static_cast<int>(i), ix.findStrW(texts[i].c_str(), nullptr, nullptr)) << i;
  }
  const unsigned poolBefore = ix.m_poolW.getCount();
  EXPECT_GE(ix.addSortedStrW(u"KAZ", 999), 0);  // a repeat: its cookie changes in place
  EXPECT_EQ(999, ix.findStrW(u"kaz", nullptr, nullptr));
  EXPECT_EQ(-1, ix.addSortedStrW(u"new", 1));
  EXPECT_EQ(n, ix.GetPositsNumber());
  EXPECT_EQ(poolBefore, ix.m_poolW.getCount());
  EXPECT_EQ(-1, ix.findStrW(u"new", nullptr, nullptr));
  unsigned index = 0;
  ASSERT_EQ(999, ix.findStrW(u"kaz", nullptr, &index));
  EXPECT_EQ(999u, foreign[index].cookie);
  EXPECT_EQ(static_cast<unsigned char*>(static_cast<void*>(foreign.data())), table.getAll(nullptr));
}

// The index folds case with a table of its own; it must give what the
// string comparison gives, unit for unit, in both widths: every unit against
// its upper case, its neighbours and the edges of the case map's ranges.
TEST(IndexOrder, CaseFoldGivesTheStringComparisonsResults) {
  cIndStr units(65536, 1 << 17);
  for (unsigned c = 1; c <= 0xFFFF; ++c) units.addStrW(W(1, static_cast<vxchar>(c)).c_str(), 0);
  auto entryOf = [](unsigned unit) { return cIndStr::Entry{2 * (unit - 1), 0}; };
  const unsigned probes[] = {u'A', u'Z', u'a', u'z', u'_', 0xC0, 0xDE, 0xDF, 0xE0, 0xF7, 0xFF, 0x11E, 0x11F, 0x130,
                             0x131, 0x15E, 0x15F, 0x18F, 0x1DD, 0x400, 0x40F, 0x410, 0x42F, 0x430, 0x44F, 0x450, 0x45F,
                             0x460, 0xFFFF};
  // Every unit meets its upper case and neighbours; the units of the case
  // map's ranges and a sample beyond meet the range edges too.
  for (unsigned c = 1; c <= 0xFFFF; ++c) {
    std::vector<unsigned> against = {VXCharUpper(static_cast<vxchar>(c)), c > 1 ? c - 1 : c, c < 0xFFFF ? c + 1 : c};
    if (c < 0x500 || c % 97 == 0) against.insert(against.end(), std::begin(probes), std::end(probes));
    const W pair = {static_cast<vxchar>(c), u'b'};
    for (const vxchar* key : {units.getStrW(2 * (c - 1)), pair.c_str()})
      for (int exact : {0, 1}) {
        units.m_exact = exact;
        for (unsigned other : against) {
          const cIndStr::Entry e = entryOf(other);
          ASSERT_EQ(textCompare(key, units.getStrW(e.pos), exact), CmpSearchIndStrExW(&units, key, &e))
              << c << " " << other << " " << exact;
        }
      }
  }
  cIndStr bytes(4, 8);
  for (unsigned b = 1; b < 256; ++b) bytes.addStrS(std::string(1, static_cast<char>(b)).c_str(), 0);
  for (unsigned a = 0; a < 256; ++a) {
    const char key[2] = {static_cast<char>(a), 0};
    for (unsigned i = 0; i < 255; ++i) {
      const cIndStr::Entry e = {2 * i, 0};
      for (int exact : {0, 1}) {
        bytes.m_exact = exact;
        ASSERT_EQ(textCompare(key, bytes.getStrS(e.pos), exact), CmpSearchIndStrExS(&bytes, key, &e)) << a << " " << i;
      }
    }
  }
}

}  // namespace
