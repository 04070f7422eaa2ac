// String index: case-insensitive sorted adds, lookups, cookies and sorting.
#include "foundation/containers/string_index.h"

#include <gtest/gtest.h>

#include <string>

namespace {

typedef std::u16string W;

W entryText(const cIndStr& ix, unsigned i) {
  const vxchar* s = nullptr;
  EXPECT_EQ(1, ix.getByPositW(i, &s, nullptr));
  return s ? W(s) : W();
}

TEST(SortedIndex, IgnoresCaseAndReplacesCookies) {
  cIndStr ix(16, 64);
  int beta = ix.addSortedStrW(u"beta", 1);
  ix.addSortedStrW(u"Alpha", 2);
  ix.addSortedStrW(u"gamma", 3);
  ASSERT_EQ(3u, ix.GetPositsNumber());
  EXPECT_EQ(W(u"Alpha"), entryText(ix, 0));
  EXPECT_EQ(W(u"beta"), entryText(ix, 1));
  EXPECT_EQ(W(u"gamma"), entryText(ix, 2));
  int alphaPos = static_cast<int>(W(u"beta").size() + 1);
  EXPECT_EQ(alphaPos, ix.addSortedStrW(u"ALPHA", 9));
  EXPECT_EQ(3u, ix.GetPositsNumber());
  unsigned pos = 0, at = 0;
  EXPECT_EQ(9, ix.findStrW(u"alpha", &pos, &at));
  EXPECT_EQ(0u, at);
  EXPECT_EQ(static_cast<unsigned>(alphaPos), pos);
  EXPECT_EQ(1, ix.findStrW(u"BETA", nullptr, nullptr));
  EXPECT_EQ(0, beta);
  EXPECT_EQ(-1, ix.findStrW(u"delta", nullptr, nullptr));
}

TEST(SortedIndex, PrefixSortsFirstAndLengthIsHonoured) {
  cIndStr ix(4, 8);
  ix.addSortedStrW(u"abc", 1);
  ix.addSortedStrW(u"abxyz", 2, 2);  // only "ab" is indexed
  EXPECT_EQ(W(u"ab"), entryText(ix, 0));
  EXPECT_EQ(2, ix.findStrW(u"AB", nullptr, nullptr));
  EXPECT_EQ(-1, ix.findStrW(u"abxyz", nullptr, nullptr));
}

TEST(SortedIndex, ExactFlagComparesUnits) {
  cIndStr ix(4, 8);
  ix.m_exact = 1;
  ix.addSortedStrS("b", 1);
  ix.addSortedStrS("B", 2);
  EXPECT_EQ(2u, ix.GetPositsNumber());
  EXPECT_EQ(2, ix.findStrS("B", nullptr, nullptr));
  EXPECT_EQ(-1, ix.findStrS("c", nullptr, nullptr));
}

TEST(PlainIndex, AppendsThenSorts) {
  cIndStr ix(4, 8);
  EXPECT_EQ(0, ix.addStrW(u"pear", 1));
  EXPECT_EQ(5, ix.addStrW(u"Apple", 2));
  ix.addStrW(u"fig", 3);
  ix.sortW();
  EXPECT_EQ(W(u"Apple"), entryText(ix, 0));
  EXPECT_EQ(W(u"pear"), entryText(ix, 2));
  EXPECT_EQ(1, ix.setCookieByTablePos(2, 7));
  EXPECT_EQ(0, ix.setCookieByTablePos(3, 7));
  EXPECT_EQ(7, ix.findStrW(u"PEAR", nullptr, nullptr));
  EXPECT_EQ(W(u"pear"), W(ix.getStrW(0)));
  cIndStr bytes(4, 8);
  bytes.addStrS("z", 1);
  bytes.addStrS("Y", 2);
  bytes.sortS();
  const char* s = nullptr;
  unsigned cookie = 0;
  EXPECT_EQ(1, bytes.getByPositS(0, &s, &cookie));
  EXPECT_STREQ("Y", s);
  EXPECT_EQ(2u, cookie);
  ix.resetAll();
  EXPECT_EQ(0u, ix.GetPositsNumber());
}

// A string that lives in the index's own pool is added again while the pool
// grows under it: the copy must be taken from where the text now is.
TEST(OwnPool, AddingAStringOfTheIndexItselfCopiesItWhole) {
  cIndStr ix(2, 2);  // small steps: every add grows the pools
  int wide = ix.addStrW(u"abcdefghijklmnop", 0);
  int narrow = ix.addStrS("abcdefghijklmnop", 0);
  for (unsigned i = 1; i < 40; ++i) {
    wide = ix.addStrW(ix.getStrW(static_cast<unsigned>(wide)), i);
    ASSERT_GE(wide, 0);
    EXPECT_EQ(W(u"abcdefghijklmnop"), W(ix.getStrW(static_cast<unsigned>(wide)))) << i;
    narrow = ix.addStrS(ix.getStrS(static_cast<unsigned>(narrow)), i);
    ASSERT_GE(narrow, 0);
    EXPECT_STREQ("abcdefghijklmnop", ix.getStrS(static_cast<unsigned>(narrow))) << i;
  }
  cIndStr sorted(2, 2);
  int at = sorted.addSortedStrW(u"zyxwvutsrqponmlk", 0);
  for (unsigned len = 15; len > 0; --len) {
    // Each prefix of the last one is new, so each goes into the pool.
    const std::u16string expected = std::u16string(u"zyxwvutsrqponmlk").substr(0, len);
    at = sorted.addSortedStrW(sorted.getStrW(static_cast<unsigned>(at)), len, len);
    ASSERT_GE(at, 0);
    EXPECT_EQ(expected, W(sorted.getStrW(static_cast<unsigned>(at)))) << len;
  }
  EXPECT_EQ(16u, sorted.GetPositsNumber());
}

// The plain comparators reach the index through a module-wide pointer; once
// the index it names is gone they must not read it.
TEST(OwnPool, ComparatorsNeverReachADestroyedIndex) {
  cIndStr live(4, 16);
  live.addStrW(u"b", 1);
  live.addStrW(u"a", 2);
  { cIndStr gone(4, 16); }  // made current, then destroyed
  const cIndStr::Entry first = {0, 1}, second = {2, 2};
  EXPECT_EQ(0, CmpSortIndStrW(&first, &second));
  EXPECT_EQ(0, CmpSearchIndStrW(u"a", &first));
  live.sortW();  // current again
  EXPECT_EQ(1, CmpSortIndStrW(&first, &second));
  EXPECT_EQ(W(u"a"), entryText(live, 0));
}

}  // namespace
