// The name search engine by hand: the filter's rules as a table (word
// beginnings, area words left out of matching, "*" and empty filters, the
// next letters), narrowing while the text grows and only under the same
// area filter, splitting, sorting, the item and word-list records, and the
// refusals (no data, no area index, texts too long for a 16-bit length).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory/alloc_fault.h"
#include "foundation/text/wide_runtime.h"
#include "search/engine/search_engine.h"
#include "search/engine/t9_index.h"

namespace {

std::string Narrow(const VXString& s) { return s.GetAString(); }

// Data of the given names, tokenised, the engine bound to its whole area.
struct Engine {
  explicit Engine(std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) Add(name);
    Ready();
  }
  Engine() = default;
  void Add(const char16_t* name) {
    data.Add(u"", name, 0, 0, 0, 0);
    data.tokens.add(CStringTokens());
  }
  void Ready() {
    engine.Init(&data, u"");
    CSearchEngine::InitEngineData(&data, data.GetIndex(u"", false));
  }
  std::vector<int> Rows() {
    const SEngineIndex* result = engine.GetIndex();
    return std::vector<int>(result->begin(), result->end());
  }
  SEngineData data;
  CSearchEngine engine;
};

struct FilterCase {
  std::vector<const char16_t*> names;
  const char16_t* typed;
  const char16_t* area;
  std::vector<int> rows;
  const char* letters;
  int pos;
};

TEST(SearchEngine, TheFilterRulesAsATable) {
  const FilterCase cases[] = {
      // Typed words begin the first words; the area word is left out.
      {{u"Main Street (Springfield)"}, u"main st", u"springfield", {0}, "r", 5},
      {{u"Main Street (Springfield)"}, u"main (spr", u"springfield", {}, "", -1},
      {{u"Main"}, u"ain", nullptr, {}, "", -1},
      // Fewer name words than typed ones.
      {{u"Mall", u"Mall Market"}, u"ma ma", nullptr, {1}, "lr", 0},
      // Two typed words may begin the same name word.
      {{u"Mall Market"}, u"m ma", nullptr, {0}, "lr", 0},
      {{u"Rue (Nice)", u"Quai", u"Port (Nice) Ouest"}, u"", u"*", {1}, "r(qp(o", -1},
      // An empty filter is one area word: the last word never matches.
      {{u"Rue Basse", u"Basse"}, u"basse", u"", {}, "", -1},
      {{u"Rue Basse", u"Basse"}, u"rue", u"", {0}, "", 0},
      {{u"Street Stop"}, u"st", nullptr, {0}, "ro", 0},
      {{u"Street Stop"}, u"street", nullptr, {0}, " ", 0},
      {{u"Street Stop"}, u"STOP", nullptr, {0}, "", 7},
      // Letters come before the area filter's verdict.
      {{u"Rue (Nice)", u"Rue Menton"}, u"ru", u"menton", {1}, "ee", 0},
      {{u"Avenue d'Ostende", u"Boulevard"}, u"", nullptr, {0, 1}, "adb", -1},
  };
  for (const FilterCase& c : cases) {
    Engine e;
    for (const char16_t* name : c.names) e.Add(name);
    e.Ready();
    VXString letters;
    unsigned int pos = 999;
    EXPECT_EQ(e.engine.SetWildcard(c.typed, c.area, &letters, &pos), 1);
    const std::string what = Narrow(c.typed) + " / " + (c.area ? Narrow(c.area) : "null");
    EXPECT_EQ(e.Rows(), c.rows) << what;
    EXPECT_EQ(Narrow(letters), c.letters) << what;
    if (c.pos >= 0) {
      EXPECT_EQ(int(pos), c.pos) << what;
    }
    EXPECT_EQ(e.engine.GetResultCount(), int(c.rows.size())) << what;
  }
}

TEST(SearchEngine, AnEmptyTextListsFirstLettersUpTo512Items) {
  for (int count : {512, 513}) {
    Engine e;
    for (int i = 0; i < count; ++i) e.Add(i % 2 ? u"Rue Basse" : u"Quai");
    e.Ready();
    VXString letters;
    EXPECT_EQ(e.engine.SetWildcard(nullptr, nullptr, &letters, nullptr), 1);
    EXPECT_EQ(e.engine.GetResultCount(), count);
    if (count == 513) {
      EXPECT_EQ(Narrow(letters), "*");
    } else {
      std::string want;
      for (int i = 0; i < count; ++i) want += i % 2 ? "rb" : "q";
      EXPECT_EQ(Narrow(letters), want);
    }
  }
}

// Words changed behind the engine's back show which list the next
// keystroke filters.
TEST(SearchEngine, AGrowingTextNarrowsTheLastResult) {
  Engine e({u"Abc", u"Abd", u"Bb", u"Ab"});
  ASSERT_EQ(e.engine.SetWildcard(u"a", nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(e.Rows(), (std::vector<int>{0, 1, 3}));
  e.data.tokens[2] = u"abx bz";
  e.data.tokens[2].Split(u' ');
  e.engine.SetWildcard(u"ab", nullptr, nullptr, nullptr);
  EXPECT_EQ(e.Rows(), (std::vector<int>{0, 1, 3})) << "'ab' filters the hits of 'a'";
  e.engine.SetWildcard(u"b", nullptr, nullptr, nullptr);
  EXPECT_EQ(e.Rows(), std::vector<int>{2}) << "'b' filters the whole area again";
}

// Phone keys (2: a b c, 6: m n o): a typed key stands for its letters at
// every position, letters and other characters stand for themselves;
// without keys digits match as typed.
TEST(SearchEngine, TypedKeysStandForTheirLetters) {
  CT9Index keys;
  keys.AddKey(u'2', u"abc");
  keys.AddKey(u'6', u"mno");
  const struct {
    const char16_t* typed;
    bool withKeys;
    std::vector<int> rows;
  } cases[] = {{u"6", true, {0, 1, 3}}, {u"66", true, {0}},  {u"6n", true, {}},
               {u"m2", true, {1}},      {u"mo", true, {0}},  {u"98", true, {2}},
               {u"2", true, {3}},       {u"22", true, {}},   {u"6 c", true, {3}},
               {u"6", false, {}},       {u"98", false, {2}}, {u"", true, {0, 1, 2, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(VXString(c.typed)) + (c.withKeys ? " with keys" : ""));
    Engine e({u"Monaco", u"Marina (Cap)", u"98 West", u"Old Centre"});
    e.engine.SetKeys(c.withKeys ? &keys : nullptr);
    ASSERT_EQ(e.engine.SetWildcard(c.typed, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(e.Rows(), c.rows);
  }
}

// A result filtered without keys is no base for a longer text with them.
TEST(SearchEngine, ChangedKeysFilterTheWholeAreaAgain) {
  CT9Index keys;
  keys.AddKey(u'6', u"mno");
  Engine e({u"Monaco", u"6 Rue"});
  e.engine.SetWildcard(u"6", nullptr, nullptr, nullptr);
  ASSERT_EQ(e.Rows(), std::vector<int>{1});
  e.engine.SetKeys(&keys);
  e.engine.SetWildcard(u"66", nullptr, nullptr, nullptr);
  EXPECT_EQ(e.Rows(), std::vector<int>{0});
}

// Fault mended: narrowing after the area filter changed lost every item the
// old filter had excluded.
TEST(SearchEngine, AChangedAreaFilterFiltersTheWholeAreaAgain) {
  Engine e({u"Rue Grimaldi (Monaco)", u"Rue Partouneaux (Menton)", u"Rue Basse (Monaco)"});
  e.engine.SetWildcard(u"r", u"monaco", nullptr, nullptr);
  ASSERT_EQ(e.Rows(), (std::vector<int>{0, 2}));
  e.engine.SetWildcard(u"ru", u"menton", nullptr, nullptr);
  EXPECT_EQ(e.Rows(), std::vector<int>{1});
  e.engine.SetWildcard(u"rue", nullptr, nullptr, nullptr);
  EXPECT_EQ(e.Rows(), (std::vector<int>{0, 1, 2}));
  e.engine.SetWildcard(u"rue ", u"*", nullptr, nullptr);
  EXPECT_EQ(e.Rows(), std::vector<int>{});
  e.engine.SetWildcard(u"rue g", u"MONACO", nullptr, nullptr);
  EXPECT_EQ(e.Rows(), std::vector<int>{0});
}

// Items added or words built after the last result are found by the next
// keystroke even when the text only grew.
TEST(SearchEngine, ChangedDataIsFilteredWhole) {
  Engine e({u"Quai Antoine"});
  e.engine.SetWildcard(u"q", nullptr, nullptr, nullptr);
  e.Add(u"Quai Albert");
  e.data.GetIndex(u"", false)->add(1);
  CSearchEngine::InitEngineData(&e.data, e.data.GetIndex(u"", false));
  e.engine.SetWildcard(u"qu", nullptr, nullptr, nullptr);
  EXPECT_EQ(e.Rows(), (std::vector<int>{0, 1}));
}

TEST(SearchEngine, RefusalsLeaveTheResultAsItWas) {
  CSearchEngine unbound;
  EXPECT_EQ(unbound.Init(nullptr, u""), 0);
  EXPECT_EQ(unbound.SetWildcard(u"a", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(unbound.GetResult(0), nullptr);
  Engine e({u"Quai", u"Rue"});
  e.engine.SetWildcard(u"r", nullptr, nullptr, nullptr);
  e.data.RemoveAll();
  VXString letters(u"kept");
  EXPECT_EQ(e.engine.SetWildcard(u"q", nullptr, &letters, nullptr), 0) << "no area index";
  EXPECT_EQ(e.Rows(), std::vector<int>{1});
  EXPECT_EQ(Narrow(letters), "kept");
  // Items without words never match a text.
  Engine bare;
  bare.data.Add(u"", u"Quai", 0, 0, 0, 0);
  bare.engine.Init(&bare.data, u"");
  EXPECT_EQ(bare.engine.SetWildcard(u"", u"*", nullptr, nullptr), 1);
  EXPECT_EQ(bare.engine.GetResultCount(), 0);
}

TEST(SearchEngine, InitMakesAMissingAreaOfEveryItem) {
  Engine e({u"Quai", u"Rue"});
  EXPECT_EQ(e.engine.Init(&e.data, u"ports"), 1);
  ASSERT_NE(e.data.GetIndex(u"ports", false), nullptr);
  EXPECT_EQ(e.Rows(), (std::vector<int>{0, 1}));
  EXPECT_EQ(e.data.GetIndex(u"Ports", false), nullptr) << "area names are compared with letter case";
  e.data.GetIndex(u"ports", false)->shrink(1);
  EXPECT_EQ(e.engine.Init(&e.data, u"ports"), 1);
  EXPECT_EQ(e.Rows(), std::vector<int>{0}) << "an existing area is taken as it is";
  EXPECT_EQ(Narrow(e.engine.GetResult(0)), "Quai");
  EXPECT_EQ(e.engine.GetResult(1), nullptr);
  EXPECT_EQ(e.engine.GetResult(-1), nullptr);
}

TEST(SearchEngine, SplitStringKeepsEmptyPieces) {
  struct Case {
    const char16_t* text;
    std::vector<std::string> pieces;
  } cases[] = {{u"a  b", {"a", "", "b"}}, {u" x", {"", "x"}}, {u"", {""}}, {nullptr, {""}}, {u"x ", {"x", ""}}};
  for (const Case& c : cases) {
    VxStringVector out;
    out.Add(u"old");
    EXPECT_EQ(CSearchEngine::SplitString(c.text, u' ', &out), 1);
    std::vector<std::string> pieces;
    for (const vxchar* piece : out) pieces.push_back(Narrow(piece));
    EXPECT_EQ(pieces, c.pieces) << (c.text ? Narrow(c.text) : "null");
  }
  EXPECT_EQ(CSearchEngine::SplitString(u"a", u' ', nullptr), 0);
}

TEST(SearchEngine, SortByFirstTwoLettersThenName) {
  struct Case {
    std::vector<const char16_t*> names;
    std::vector<int> order;
  } cases[] = {
      {{u"apple", u"Apricot", u"b", u"", u"ab"}, {3, 4, 0, 1, 2}},
      // Equal names keep their order, past the (i - 1) / 2 probe too.
      {{u"b", u"a", u"B", u"c", u"A", u"b", u"a", u"C", u"a"}, {1, 4, 6, 8, 0, 2, 5, 3, 7}},
      {{u"abd", u"abc", u"Abb", u"abd", u"aba", u"ABC", u"abe", u"abb", u"abc"}, {4, 2, 7, 1, 5, 8, 0, 3, 6}},
      {{u"Zz", u"za", u"Z", u"zA", u"zb"}, {2, 1, 3, 4, 0}},
  };
  for (const Case& c : cases) {
    Engine e;
    for (const char16_t* name : c.names) e.Add(name);
    e.Ready();
    VxIntVector index;
    index.assign(*e.data.GetIndex(u"", false));
    EXPECT_EQ(CSearchEngine::Sort(&e.data, &index, 0), 1);
    EXPECT_EQ(std::vector<int>(index.begin(), index.end()), c.order) << c.names.size();
  }
}

TEST(SearchEngine, ItemsCopyTheirOwnNamesOnly) {
  vxchar borrowed[] = u"Quai";
  SEngineDataItem owned, lent;
  owned.Set(u"Monaco", u"Rue Basse", 7, 9, 0, 4);
  lent.Set(u"", borrowed, 1, 2, 1, 0);
  EXPECT_EQ(owned.flags, 5u) << "bit 0: the name is the item's";
  SEngineDataItem copy(owned), lentCopy(lent);
  EXPECT_NE(copy.name, owned.name);
  EXPECT_EQ(Narrow(copy.name), "Rue Basse");
  EXPECT_EQ(copy.flags, 5u);
  EXPECT_EQ(copy.id, 7u);
  EXPECT_EQ(copy.secondId, 9u);
  EXPECT_EQ(lentCopy.name, borrowed) << "a borrowed name is borrowed again";
  SEngineDataItem moved;
  owned.moveTo(moved);
  EXPECT_EQ(Narrow(moved.name), "Rue Basse");
  EXPECT_EQ(owned.flags & 1u, 0u);
  EXPECT_EQ(Narrow(owned.name), "");
  moved.Clear();
  EXPECT_EQ(moved.id, 0u);
  EXPECT_EQ(Narrow(moved.area), "");
}

TEST(SearchEngine, WordListsSplitCopyMoveAndSort) {
  CStringTokens words;
  words = u"rue  de la  turbie ";
  EXPECT_EQ(words.Count(), 0) << "assignment does not split";
  EXPECT_EQ(words.TextLength(), 20);
  EXPECT_EQ(words.Split(u' '), 4);
  EXPECT_EQ(words.Split(u'e'), 4) << "a split list keeps its words";
  CStringTokens copy(words);
  ASSERT_EQ(copy.Count(), 4);
  EXPECT_NE(copy.Token(0), words.Token(0));
  copy.sort();
  std::vector<std::string> sorted;
  for (int i = 0; i < copy.Count(); ++i) sorted.push_back(Narrow(copy.Token(i)));
  EXPECT_EQ(sorted, (std::vector<std::string>{"de", "la", "rue", "turbie"}));
  CStringTokens moved;
  words.moveTo(moved);
  EXPECT_EQ(words.Count(), 0);
  EXPECT_EQ(words.TextLength(), 0);
  EXPECT_EQ(Narrow(moved.Token(3)), "turbie");
}

TEST(SearchEngine, AWordListWithoutMemoryIsEmpty) {
  CStringTokens words;
  vx_fail_allocation_after(1);
  words = u"rue basse";
  vx_fail_allocation_after(0);
  EXPECT_EQ(words.TextLength(), 0);
  EXPECT_EQ(words.Split(u' '), 0);
  words = u"rue basse";
  words.Split(u' ');
  CStringTokens copy;
  vx_fail_allocation_after(2);
  copy = words;
  vx_fail_allocation_after(0);
  EXPECT_EQ(copy.Count(), 0) << "a list that cannot hold its words keeps none";
}

// Fault mended: a text past 32,766 units overflowed the 16-bit length and
// word count; it is cut there.
TEST(SearchEngine, ALongTextIsCutToWhatItsLengthHolds) {
  std::u16string text;
  for (int i = 0; i < 20000; ++i) text += u"a ";
  CStringTokens words;
  words = text.c_str();
  EXPECT_EQ(words.TextLength(), CStringTokens::kMaxText + 1);
  EXPECT_EQ(words.Split(u' '), CStringTokens::kMaxText / 2);
  CStringTokens one;
  one = std::u16string(40000, u'x').c_str();
  EXPECT_EQ(one.Split(u' '), 1);
  EXPECT_EQ(vxwcslen(one.Token(0)), size_t(CStringTokens::kMaxText));
}

TEST(SearchEngine, IndexesByAreaNewestFirst) {
  SEngineData data;
  SEngineIndex* first = data.GetIndex(u"Monaco", true);
  first->add(1);
  EXPECT_EQ(data.GetIndex(u"Monaco", false), first);
  data.indexes.add(new SEngineIndex);
  SEngineIndex* newer = data.indexes[1];
  newer->name = u"Monaco";
  EXPECT_EQ(data.GetIndex(u"Monaco", false), newer);
  EXPECT_EQ(data.GetIndex(u"Nice", false), nullptr);
  EXPECT_EQ(data.IndexCount(), 2);
  SEngineIndex copy;
  copy.name = u"own";
  copy = *first;
  EXPECT_EQ(Narrow(copy.name), "own") << "assignment copies the numbers only";
  EXPECT_EQ(copy.getNum(), 1);
  EXPECT_EQ(copy.Append(*first), 1);
  EXPECT_EQ(copy.getNum(), 2);
  data.RemoveAll();
  EXPECT_EQ(data.IndexCount(), 0);
  EXPECT_FALSE(data.tokensReady);
}

}  // namespace
