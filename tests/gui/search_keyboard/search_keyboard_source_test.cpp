// The search keyboard in source mode over the Monaco map's indexes (Data (c)
// OpenStreetMap contributors, ODbL 1.0): each key fills two pages of the
// index's results in its order, finishing a run of one name; scrolling adds
// two more pages and never wraps; POI rows carry their category, street and
// house number as the map writer listed them; town rows carry their point
// as 1/36000 degree codes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "gui/lists/search_engine_store.h"
#include "gui/search_keyboard/search_keyboard.h"
#include "search/engine/t9_index.h"
#include "search/monaco_indexes.h"

namespace {

// One row of the index's own answer. Where a test needs expected rows, it collects these from the
// peer search, works out how many of them a load takes, and compares the keyboard's rows with them
// position by position.
struct Found {
  std::u16string name;
  unsigned item;
  double lat, lon;
};

// Reads the results of prefix to their end, in the order the search gives them. A start that
// returns 0 or less yields an empty list, so callers that need rows assert on the size.
std::vector<Found> Enumerate(VxSearch& s, const char16_t* prefix) {
  int more = 0;
  std::vector<Found> out;
  if (s.InitItemEnum(prefix, &more, nullptr) <= 0) return out;
  const vxchar* name = nullptr;
  // tag is the number of leading characters to skip in the returned text, hence name + tag below.
  unsigned word = 0, region = 0, item = 0, tag = 0;
  double lat = 0, lon = 0;
  while (s.GetNextItem(&name, &word, &lat, &lon, &region, &item, &tag))
    out.push_back({std::u16string(name + tag), item, lat, lon});
  return out;
}

// Rows a load of count leaves: past count, up to the end of a run of one name.
size_t RowsAfterLoad(const std::vector<Found>& found, size_t count) {
  // For the names A B B B C and a count of 3, k goes from 3 to 5: rows 1 and 2 match, then rows 2
  // and 3, and C is the last row taken. With a count of 2 the last rows are A and B, so k stays 2
  // although a run of B begins there.
  size_t k = count;
  while (k < found.size() && k >= 2 && found[k - 1].name == found[k - 2].name) ++k;
  // A count beyond the results skips the loop and is cut to their number here.
  return std::min(k, found.size());
}

// Negative degrees are moved up by 360 first, since the code is unsigned: -0.5 becomes 359.5 and
// gives 12942000, while 7.5 gives 270000. The cast drops the fraction and does not round.
uint32_t Code(double degrees) { return static_cast<uint32_t>((degrees < 0 ? degrees + 360 : degrees) * 36000); }

class Keyboard : public CSearchKeyboard {
 public:
  int Rows() const { return m_store->GetSize(); }
  // Goes from the row shown to its index in the store and then to its data. The pointer is not
  // checked, so i has to be below Rows().
  const SEngineDataItem& Row(int i) const { return *m_store->GetDataAt(m_store->GetIndexAt(i)); }
  int First() const { return m_pageStart; }
  int PerPage() const { return m_perPage; }
};

class MonacoSourceKeyboard : public vxtest::MonacoCatalog {
 protected:
  void SetUp() override {
    vxtest::MonacoCatalog::SetUp();
    dictionary = vxtest::OpenPoiDictionary(&res, VX_RESOURCE_PACK, dir.str() + "/res");
    ASSERT_NE(dictionary, nullptr);
  }
  void Open(VX_MAP_PROPERTY p) {
    // Both searches are set up alike, but the keyboard gets own and the tests enumerate peer. An
    // enumeration made for the expected rows therefore runs on a different object from the one the
    // keyboard reads.
    for (VxSearch* s : {&own, &peer}) {
      ASSERT_EQ(catalog->InitSearchByRes(0, p, s, 1), 1) << p;
      s->SetDictionary(dictionary);
    }
    kb.CreateRegularMenu(vxRect{0, 0, 800, 480}, 0);
    kb.SetStore(store);
    kb.SetProperty(p);
    kb.SetPoiSearch(&own);
    kb.SetDictionary(dictionary);
    // Forgets the last text, so that the first SetWildcard of a test runs even when its text is
    // empty.
    kb.DropState();
  }
  std::u16string RowName(int i) const { return kb.Row(i).name; }

  VxResources res;
  VxDictionary* dictionary = nullptr;
  VxSearch own, peer;
  di::IntrusivePtr<VXSearchEngineStore> store{new VXSearchEngineStore};
  // Declared last and so destroyed first, while the searches and the store it was given still
  // exist.
  Keyboard kb;
};

TEST_F(MonacoSourceKeyboard, AKeyFillsTwoPagesAndScrollingAddsTwoMoreWithoutWrapping) {
  Open(66);
  for (const char16_t* prefix : {u"", u"B", u"Ca"}) {
    SCOPED_TRACE(vxtest::Narrow(prefix));
    const std::vector<Found> found = Enumerate(peer, prefix);
    // With more than four pages of results the first load cannot take them by its count alone, and
    // the scrolling below has something to add.
    ASSERT_GT(found.size(), size_t(4 * kb.PerPage()));
    kb.SetWildcard(prefix);
    size_t expected = RowsAfterLoad(found, 2 * kb.PerPage());
    ASSERT_EQ(size_t(kb.Rows()), expected);
    for (int i = 0; i < kb.Rows(); ++i) ASSERT_EQ(RowName(i), found[size_t(i)].name) << i;
    ADM_STATE state = 0;
    // Goes on until the results are loaded and the last page is on show; either condition alone
    // would stop too early.
    for (int page = 1; size_t(kb.Rows()) < found.size() || kb.First() + kb.PerPage() < kb.Rows(); ++page) {
      const int first = kb.First();
      // Worked out before the scroll, from the rows loaded so far. With 6 rows a page and 12
      // loaded, the scroll from row 0 shows rows 6 to 11, which reaches the end of the load, so
      // two more pages come in. With 24 loaded, the scroll from row 6 ends at row 18 and loads
      // nothing.
      if (first + 2 * kb.PerPage() >= kb.Rows()) expected = RowsAfterLoad(found, expected + 2 * kb.PerPage());
      kb.OnScrollDown(state);
      ASSERT_EQ(size_t(kb.Rows()), expected) << "page " << page;
      ASSERT_EQ(kb.First(), first + kb.PerPage()) << "page " << page;
    }
    const int last = kb.First();
    kb.OnScrollDown(state);
    EXPECT_EQ(kb.First(), last) << "wrapped to the top";
    for (int i = 0; i < kb.Rows(); ++i) ASSERT_EQ(RowName(i), found[size_t(i)].name) << i;
    while (kb.First() > 0) kb.OnScrollUp(state);
    kb.OnScrollUp(state);
    EXPECT_EQ(kb.First(), 0) << "wrapped to the last page";
  }
}

// A load that ends inside a run of one name finishes it and takes the
// first row of the next name (the nameless POIs come first, one run).
TEST_F(MonacoSourceKeyboard, ALoadFinishesARunOfOneName) {
  Open(66);
  const std::vector<Found> found = Enumerate(peer, u"");
  int runs = 0;
  for (size_t k = 2; k + 1 < found.size() && runs < 3; ++k) {
    // Looks for a k whose row and the two before it share a name, so that a load stopping at k has
    // two equal names at its end. Nameless rows are passed over. Neighbouring values of k may lie
    // in the same run.
    if (found[k].name.empty() || found[k].name != found[k - 1].name || found[k - 1].name != found[k - 2].name)
      continue;
    ++runs;
    size_t end = k + 1;
    while (end < found.size() && found[end].name == found[k].name) ++end;
    // The empty text was already searched in the round before, and the same text does not run
    // twice without this.
    kb.DropState();
    kb.SetWildcard(u"");
    const int before = kb.Rows();
    // The first load has to stop short of k, or the count below would be zero or negative.
    ASSERT_LT(size_t(before), k);
    const int count = int(k) - before;  // the load ends inside the run
    // AddNextItems returns the rows really added, which may exceed the count. With 20 rows before,
    // k at 30 and the run ending before row 33, it is asked for 10 and returns 14.
    EXPECT_EQ(kb.AddNextItems(count, true), int(end + 1) - before) << vxtest::Narrow(found[k].name.c_str());
    EXPECT_EQ(size_t(kb.Rows()), end + 1);
    EXPECT_NE(RowName(int(end)), RowName(int(end) - 1)) << "the first row of the next name is in";
  }
  EXPECT_GT(runs, 0) << "the index has no run of one name";
}

TEST_F(MonacoSourceKeyboard, PoiRowsCarryTheirCategoryAndAddress) {
  Open(66);
  kb.SetPoiAddress(true);
  std::map<std::u16string, int> uses;
  std::map<std::u16string, vxtest::ListedPoi> listed;
  for (const vxtest::ListedPoi& p : listing[0].pois) {
    // A repeated name keeps just its last POI in listed, and a row's name cannot tell which one it
    // came from, so the check below is limited to names used once.
    ++uses[p.name];
    listed[p.name] = p;
  }
  kb.SetWildcard(u"");
  kb.AddNextItems(100000, true);
  int checked = 0, addressed = 0;
  for (int i = 0; i < kb.Rows(); ++i) {
    const std::u16string name = RowName(i);
    // A name missing from the listing gets a count of 0 here and is skipped as well.
    if (uses[name] != 1) continue;
    const vxtest::ListedPoi& p = listed[name];
    const int entry = dictionary->GetIndByObjCode(p.code);
    ASSERT_GE(entry, 0) << vxtest::Narrow(name.c_str());
    std::u16string area = dictionary->GetNameByInd(entry);
    if (!p.street.empty()) {
      // The text is the category, then " (street, number)", or " (street)" without a number.
      // Without a street the category stands alone, even if a number is listed.
      area += u" (" + p.street + (p.number.empty() ? u"" : u", " + p.number) + u")";
      ++addressed;
    }
    EXPECT_EQ(std::u16string(kb.Row(i).area), area) << vxtest::Narrow(name.c_str());
    ++checked;
  }
  // These floors keep the test from passing when the loop skipped nearly everything.
  EXPECT_GT(checked, 100);
  EXPECT_GT(addressed, 0);
}

TEST_F(MonacoSourceKeyboard, TownRowsCarryTheirPointAsCodes) {
  Open(64);
  const std::vector<Found> found = Enumerate(peer, u"");
  ASSERT_FALSE(found.empty());
  kb.SetWildcard(u"");
  ASSERT_EQ(size_t(kb.Rows()), RowsAfterLoad(found, 2 * kb.PerPage()));
  for (int i = 0; i < kb.Rows(); ++i) {
    EXPECT_EQ(RowName(i), found[size_t(i)].name);
    EXPECT_EQ(kb.Row(i).id, Code(found[size_t(i)].lat)) << i;
    EXPECT_EQ(kb.Row(i).secondId, Code(found[size_t(i)].lon)) << i;
    // peer is not moved on inside this loop, so one answer of IsMainItem decides bit 2 for all the
    // rows.
    EXPECT_EQ(kb.Row(i).flags & 2u, peer.IsMainItem() ? 2u : 0u);
  }
}

// The phone keypad's letters of each digit.
const std::vector<std::u16string>& Keypad() {
  // Indexed by the digit itself. 0 and 1 have no letters, so a text containing either has no
  // combinations.
  static const std::vector<std::u16string> keys = {u"", u"", u"abc", u"def", u"ghi", u"jkl", u"mno", u"pqrs", u"tuv",
                                                   u"wxyz"};
  return keys;
}

// Every combination of the digits' letters, the last position fastest.
std::vector<std::u16string> Combinations(const std::string& digits) {
  // Starts from one empty head, which each digit extends by its letters: "27" gives ap, aq, ar,
  // as, bp and so on, 12 in all. The number multiplies with each digit, so this suits short texts.
  std::vector<std::u16string> out{u""};
  for (char d : digits) {
    std::vector<std::u16string> next;
    for (const std::u16string& head : out)
      for (char16_t c : Keypad()[size_t(d - '0')]) next.push_back(head + c);
    out = next;
  }
  return out;
}

class MonacoT9Keyboard : public MonacoSourceKeyboard {
 protected:
  void SetUp() override {
    MonacoSourceKeyboard::SetUp();
    kb.SetT9Mode(true);  // no "T9" keyboard registered: empty tables
  }
  // The T9 index is shared by the whole program, and keys left in it would change later tests.
  void TearDown() override { GetT9Index().ResetIndex(); }
  static void FillKeypad() {
    for (int d = 2; d <= 9; ++d) ASSERT_EQ(GetT9Index().AddKey(vxchar(u'0' + d), Keypad()[size_t(d)].c_str()), 1);
  }
  // The results of the combinations in order, as a load of count takes them.
  std::vector<Found> Expanded(const std::string& digits, size_t count) {
    std::vector<Found> all;
    for (const std::u16string& c : Combinations(digits)) {
      const std::vector<Found> found = Enumerate(peer, c.c_str());
      all.insert(all.end(), found.begin(), found.end());
      // Stops once the load is known to end inside the rows collected. If it reaches their very
      // end, the next combination may still continue the run of one name, so the loop goes on.
      if (all.size() >= count && RowsAfterLoad(all, count) < all.size()) break;
    }
    all.resize(RowsAfterLoad(all, count));
    return all;
  }
};

TEST_F(MonacoT9Keyboard, DigitsSearchTheFirstCombinationsWithResults) {
  Open(66);
  FillKeypad();
  for (const std::string digits : {"2", "22", "27", "63", "9"}) {
    SCOPED_TRACE(digits);
    kb.SetWildcard(vxtest::Wide(digits).c_str());
    const std::vector<Found> expected = Expanded(digits, size_t(2 * kb.PerPage()));
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(size_t(kb.Rows()), expected.size());
    for (int i = 0; i < kb.Rows(); ++i) EXPECT_EQ(RowName(i), expected[size_t(i)].name) << i;
  }
}

TEST_F(MonacoT9Keyboard, WithEmptyTablesTheDigitsAreSearchedAsTyped) {
  Open(66);
  for (const char16_t* digits : {u"1", u"2"}) {
    // The expected rows come from the digit itself as the prefix, not from its letters.
    const std::vector<Found> found = Enumerate(peer, digits);
    kb.SetWildcard(digits);
    ASSERT_EQ(size_t(kb.Rows()), RowsAfterLoad(found, size_t(2 * kb.PerPage())));
    for (int i = 0; i < kb.Rows(); ++i) EXPECT_EQ(RowName(i), found[size_t(i)].name) << i;
  }
}

// 130 digits: the combinations' buffer holds 127 and the final 0.
TEST_F(MonacoT9Keyboard, ALongRunOfDigitsStaysInsideTheBuffer) {
  Open(66);
  FillKeypad();
  kb.SetWildcard(std::u16string(130, u'2').c_str());
  EXPECT_EQ(kb.Rows(), 0);
  // FillKeypad adds no key for 1, so this run of digits has no letters to combine, unlike the run
  // of 2 above.
  kb.SetWildcard(std::u16string(130, u'1').c_str());
  EXPECT_EQ(kb.Rows(), 0);
}

}  // namespace
