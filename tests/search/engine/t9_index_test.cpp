// The T9 index: its two tables as keys are added, the combinations of a
// key string in odometer order (last position fastest, a chosen position
// moving on), absent keys first and later, a key standing at the table's
// start, repeated letters, lookups on empty tables, and a key string
// longer than the keyboard's buffer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/engine/t9_index.h"

namespace {

std::string Narrow(const VXString& s) { return s.GetAString(); }

// Every combination from the current one on, each step CalcNextStr(pos).
std::vector<std::string> Combinations(CT9Index& t9, int pos = 0) {
  std::vector<std::string> out;
  vxchar buffer[128];
  for (int guard = 0; guard < 100 && t9.GetNextStr(buffer); ++guard) {
    out.push_back(Narrow(buffer));
    t9.CalcNextStr(pos);
  }
  return out;
}

CT9Index& AbcDef(CT9Index& t9) {
  t9.AddKey(u'2', u"abc");
  t9.AddKey(u'3', u"def");
  return t9;
}

TEST(T9Index, KeysFillBothTablesInTheirOrders) {
  CT9Index t9;
  EXPECT_EQ(t9.AddKey(u'3', u"fed"), 1);
  t9.AddKey(u'2', u"abc");
  t9.AddKey(u'3', u"x");
  EXPECT_EQ(t9.AddKey(u'4', nullptr), 0);
  EXPECT_EQ(Narrow(t9.KeyTable()), "f3e3d3x3a2b2c2") << "the pairs of one key together";
  EXPECT_EQ(Narrow(t9.KeyPairs()), "a2b2c2d3e3f3x3") << "sorted by letter";
  EXPECT_EQ(t9.get(u'e'), u'3');
  EXPECT_EQ(t9.get(u'a'), u'2');
  EXPECT_EQ(t9.get(u'g'), 0);
  EXPECT_EQ(Narrow(t9.Encode(u"bad cafe!")), "223 2233!");
  vxchar text[] = u"Fax";
  t9.Encode(text);
  EXPECT_EQ(Narrow(text), "F23") << "upper case has no key";
}

TEST(T9Index, CombinationsAsATable) {
  struct Case {
    const char16_t* what;
    void (*tables)(CT9Index&);
    const char16_t* digits;
    std::vector<std::string> combinations;
  } cases[] = {
      {u"two keys", [](CT9Index& t) { AbcDef(t); }, u"23", {"ad", "ae", "af", "bd", "be", "bf", "cd", "ce", "cf"}},
      {u"absent key first", [](CT9Index& t) { AbcDef(t); }, u"42", {}},
      {u"absent key later", [](CT9Index& t) { AbcDef(t); }, u"24", {"a", "b", "c"}},
      // The pair (2, a): the key 2 stands at position 0, no letter before it.
      {u"key at position 0", [](CT9Index& t) { t.AddKey(u'a', u"2"); }, u"2", {}},
      {u"adjacent pairs of one letter", [](CT9Index& t) { t.AddKey(u'2', u"aab"); }, u"2", {"a", "b"}},
      {u"empty tables", [](CT9Index&) {}, u"23", {}},
      {u"no keys", [](CT9Index& t) { AbcDef(t); }, u"", {}},
      {u"null keys", [](CT9Index& t) { AbcDef(t); }, nullptr, {}},
  };
  for (const Case& c : cases) {
    CT9Index t9;
    c.tables(t9);
    t9.SetWildCard(c.digits);
    EXPECT_EQ(Combinations(t9), c.combinations) << Narrow(c.what);
  }
}

TEST(T9Index, AChosenPositionMovesOnAndTheLaterOnesRestart) {
  CT9Index t9;
  AbcDef(t9);
  t9.SetWildCard(u"23");
  t9.CalcNextStr(0);
  vxchar buffer[128];
  ASSERT_EQ(t9.GetNextStr(buffer), 1);
  EXPECT_EQ(Narrow(buffer), "ae");
  t9.CalcNextStr(1);
  EXPECT_EQ(Combinations(t9, 1), (std::vector<std::string>{"bd", "cd"}));
  EXPECT_EQ(t9.GetNextStr(buffer), 0) << "exhausted";
  EXPECT_EQ(t9.GetNextStr(nullptr), 0);
  t9.SetWildCard(u"32");
  EXPECT_EQ(Combinations(t9).size(), 9u) << "a new key string starts over";
}

TEST(T9Index, EmptyTablesLeaveTextAsItIs) {
  CT9Index t9;
  EXPECT_EQ(t9.get(u'a'), 0);
  EXPECT_EQ(Narrow(t9.Encode(u"abc")), "abc");
  EXPECT_EQ(Narrow(t9.Encode(static_cast<const vxchar*>(nullptr))), "");
  AbcDef(t9);
  t9.SetWildCard(u"2");
  t9.ResetIndex();
  EXPECT_EQ(t9.get(u'a'), 0);
  EXPECT_EQ(t9.Positions(), 0);
  EXPECT_EQ(&GetT9Index(), &GetT9Index());
}

// Fault mended: one character per key went into the keyboard's
// 128-character buffer, so 128 keys and more wrote past it.
TEST(T9Index, KeysPastTheBufferAreNotRead) {
  CT9Index t9;
  AbcDef(t9);
  t9.SetWildCard(std::u16string(130, u'2').c_str());
  EXPECT_EQ(t9.Positions(), CT9Index::kMaxDigits);
  std::unique_ptr<vxchar[]> buffer(new vxchar[128]);
  ASSERT_EQ(t9.GetNextStr(buffer.get()), 1);
  EXPECT_EQ(Narrow(buffer.get()), std::string(127, 'a'));
}

}  // namespace
