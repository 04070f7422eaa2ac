// The search-engine list store: every Monaco street of the map writer's
// street index filtered by typed texts, row for row, letter for letter and
// at the match position the test's Python filter (name_filter.py) gives;
// results shown in a scroll list in batches or all at once; a store with
// no listener; reads outside the results; and an add whose arrays cannot
// grow, under the allocation seam.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "gui/lists/monaco_lists.h"
#include "gui/lists/scroll_list_support.h"
#include "gui/lists/search_engine_store.h"
#include "support/alloc_sweep.h"
#include "support/reference_lines.h"

namespace {

// The listener's calls, as text.
class Events : public VXListStoreEvents {
 public:
  void StoreEventClear() override { calls.push_back("clear"); }
  void StoreEventAdd(int start, int count) override {
    calls.push_back("add " + std::to_string(start) + " " + std::to_string(count));
  }
  void StoreEventAdd(int count) override { calls.push_back("more " + std::to_string(count)); }
  void StoreEventUpdate(int, int) override {}
  std::vector<std::string> calls;
};

using vxtest::FromUtf8;
using vxtest::Numbers;

void Tokenise(VXSearchEngineStore& store) {
  CSearchEngine::InitEngineData(&store.OwnData(), store.OwnData().GetIndex(u"", false));
}

std::vector<int> Rows(VXSearchEngineStore& store) {
  std::vector<int> rows;
  for (int i = 0; i < store.GetSize(); ++i) rows.push_back(store.GetIndexAt(i));
  return rows;
}

TEST(SearchEngineStore, MonacoStreetsFilteredAsThePythonFilterSays) {
  const std::vector<VXString> names = listtest::StreetNames(VX_MONACO_STREETS);
  std::ifstream expected(VX_MONACO_FILTER);
  std::string line;
  ASSERT_TRUE(std::getline(expected, line));
  ASSERT_EQ(line, "names " + std::to_string(names.size()));
  ASSERT_GT(names.size(), 20u);
  di::IntrusivePtr<VXSearchEngineStore> store(new VXSearchEngineStore);
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_TRUE(std::getline(expected, line));
    ASSERT_EQ(names[i], FromUtf8(line)) << "row " << i;
    ASSERT_EQ(store->Add(u"", names[i].c_str(), unsigned(i), 0, 0, 0), int(i));
  }
  EXPECT_EQ(store->GetSize(), int(names.size())) << "before any filtering";
  Tokenise(*store);
  int cases = 0;
  while (std::getline(expected, line) && line == "case") {
    std::string text, area, rows, letters, pos;
    std::getline(expected, text);
    std::getline(expected, area);
    std::getline(expected, rows);
    std::getline(expected, letters);
    std::getline(expected, pos);
    const VXString typed = FromUtf8(text), filter = FromUtf8(area);
    VXString next;
    unsigned int match = UINT_MAX;
    EXPECT_EQ(store->SetWildcard(typed.c_str(), area == "~" ? nullptr : filter.c_str(), &next, &match, -1), 1);
    const std::string what = "'" + text + "' in '" + area + "'";
    EXPECT_EQ(Rows(*store), Numbers(rows)) << what;
    std::vector<int> codes;
    for (vxchar c : next) codes.push_back(c);
    EXPECT_EQ(codes, Numbers(letters)) << what;
    const int want = std::stoi(pos.substr(4));
    EXPECT_EQ(match == UINT_MAX ? -1 : int(match), want) << what;
    ++cases;
  }
  EXPECT_GT(cases, 100);
  const int first = store->GetIndexAt(0);
  ASSERT_NE(store->GetDataAt(first), nullptr);
  EXPECT_EQ(VXString(store->GetDataAt(first)->name), names[size_t(first)]);
}

struct FilterCase {
  const char16_t* typed;
  const char16_t* area;
  std::vector<int> rows;
  const char* letters;
};

// The filter's rules by hand: typed words begin words of the name, each on
// its own; the area filter's word count leaves the name's last words out;
// "*" keeps names without "("; the letters after the typed word, a space
// where a word ends before the last.
TEST(SearchEngineStore, TheFilterRulesAsATable) {
  di::IntrusivePtr<VXSearchEngineStore> store(new VXSearchEngineStore);
  for (const char16_t* name : {u"Main Street (Springfield)", u"Mall", u"Mall Market", u"Street Stop"})
    store->Add(u"", name, 0, 0, 0, 0);
  Tokenise(*store);
  const FilterCase cases[] = {
      {u"main st", u"springfield", {0}, "r"},
      {u"Main ST", nullptr, {0}, "r"},
      {u"springfield", u"springfield", {}, ""},
      {u"ain", nullptr, {}, ""},
      {u"ma ma", nullptr, {0, 2}, "ilr"},  // "mall" has one word for two typed
      {u"st", nullptr, {0, 3}, "rro"},
      {u"street", nullptr, {0, 3}, "  "},
      {u"", u"*", {1, 2, 3}, "ms(mmmss"},  // letters before the area filter
      {u"", nullptr, {0, 1, 2, 3}, "ms(mmmss"},
  };
  for (const FilterCase& c : cases) {
    VXString letters;
    store->SetWildcard(c.typed, c.area, &letters, nullptr, -1);
    EXPECT_EQ(Rows(*store), c.rows) << VXString(c.typed).GetAString();
    EXPECT_EQ(letters.GetAString(), c.letters) << VXString(c.typed).GetAString();
  }
}

// 45 "Rue" items among 50.
di::IntrusivePtr<VXSearchEngineStore> FortyFiveStreets() {
  di::IntrusivePtr<VXSearchEngineStore> store(new VXSearchEngineStore);
  for (int i = 0; i < 50; ++i) {
    VXString name;
    name.Format(i % 10 == 9 ? u"Place %d" : u"Rue %d", i);
    store->Add(u"", name.c_str(), unsigned(i), 0, 0, 0);
  }
  Tokenise(*store);
  return store;
}

TEST(SearchEngineStore, TwentyRowsFirstAndTheLoadMoreHandlerBringsTheRest) {
  listtest::Page page(480, 800);
  di::IntrusivePtr<VXSearchEngineStore> store = FortyFiveStreets();
  page.Bind(store.get(), new listtest::RowManager(40), true);
  EXPECT_EQ(page.list->LoadedCount(), 20) << "the first batch of the 50 items";
  store->SetWildcard(u"rue", nullptr, nullptr, nullptr, 20);
  ASSERT_EQ(store->GetSize(), 45);
  EXPECT_EQ(page.list->LoadedCount(), 20);
  ScrollEvent event;
  page.list->OnLoadElements(ScrollEventLoadMore, event);
  EXPECT_EQ(page.list->LoadedCount(), 40);
  page.list->OnLoadElements(ScrollEventLoadMore, event);
  EXPECT_EQ(page.list->LoadedCount(), 45);
  page.list->OnLoadElements(ScrollEventLoadMore, event);
  EXPECT_EQ(page.list->LoadedCount(), 45);

  store->SetWildcard(u"rue 4", nullptr, nullptr, nullptr, -1);
  EXPECT_EQ(store->GetSize(), 10) << "4 and 40 to 48; 49 is a place";
  EXPECT_EQ(page.list->LoadedCount(), 10);
  store->SetWildcard(u"r", nullptr, nullptr, nullptr, -1);
  EXPECT_EQ(page.list->LoadedCount(), 45) << "all at once";
}

// The search keyboard adds its rows one by one, then makes the store show
// them all: two rows (two bookmarks) stay two rows in the list.
TEST(SearchEngineStore, RowsAddedOneByOneAndThenShownAllAppearOnce) {
  for (int items : {1, 2, 5}) {
    listtest::Page page(480, 800);
    di::IntrusivePtr<VXSearchEngineStore> store(new VXSearchEngineStore);
    page.Bind(store.get(), new listtest::RowManager(40), true);
    for (int i = 0; i < items; ++i) store->Add(u"", u"Casino", unsigned(i), 0, 0, 0);
    store->NotifyAdd();
    page.list->Update();
    EXPECT_EQ(page.list->LoadedCount(), items);
    EXPECT_EQ(page.Displayed(), items) << "the list has room for 19 rows";
  }
}

TEST(SearchEngineStore, TheListenerHearsEveryChange) {
  di::IntrusivePtr<VXSearchEngineStore> store = FortyFiveStreets();
  Events events;
  store->AddListener(&events);
  store->SetWildcard(u"place", nullptr, nullptr, nullptr, 20);
  store->SetWildcard(u"place", nullptr, nullptr, nullptr, -1);
  store->NotifyAdd();
  EXPECT_EQ(store->Add(u"", u"Rue Neuve", 50, 0, 0, 0), 50);
  store->RemoveAll();
  EXPECT_EQ(events.calls, (std::vector<std::string>{"clear", "more 20", "clear", "add 0 5", "add 0 5", "add 50 1",
                                                    "clear"}));
  EXPECT_EQ(store->GetSize(), 0);
  EXPECT_EQ(store->Add(u"", u"Rue Neuve", 0, 0, 0, 0), 0) << "numbers start again";
  EXPECT_EQ(store->GetSize(), 1);
  store->RemoveListener(&events);
}

TEST(SearchEngineStore, WithoutAListenerItFiltersAndAddsSilently) {
  di::IntrusivePtr<VXSearchEngineStore> store = FortyFiveStreets();
  EXPECT_EQ(store->GetSize(), 50);
  EXPECT_EQ(store->SetWildcard(u"place 1", nullptr, nullptr, nullptr, 20), 1);
  EXPECT_EQ(Rows(*store), std::vector<int>{19});
  EXPECT_EQ(store->Add(u"", u"Quai Antoine", 50, 0, 0, 0), 50);
  store->NotifyAdd();
  store->RemoveAll();
  EXPECT_EQ(store->GetSize(), 0);
}

TEST(SearchEngineStore, ReadsOutsideTheResultsAnswerNothing) {
  di::IntrusivePtr<VXSearchEngineStore> store = FortyFiveStreets();
  store->SetWildcard(u"place", nullptr, nullptr, nullptr, -1);
  ASSERT_EQ(store->GetSize(), 5);
  for (int i : {-1, 5, 1000}) EXPECT_EQ(store->GetIndexAt(i), -1) << i;
  for (int n : {-1, 50, 1 << 30}) EXPECT_EQ(store->GetDataAt(n), nullptr) << n;
  EXPECT_EQ(VXString(store->GetDataAt(store->GetIndexAt(4))->name).GetAString(), "Place 49");
}

TEST(SearchEngineStore, InitShowsAnotherDataSetsArea) {
  SEngineData data;
  for (const char16_t* name : {u"Port Hercule", u"Port de Fontvieille"}) data.Add(u"", name, 0, 0, 1, 0);
  data.tokens.setSize(2);
  di::IntrusivePtr<VXSearchEngineStore> store(new VXSearchEngineStore);
  store->Init(&data, u"ports");
  EXPECT_EQ(store->GetSize(), 2) << "a missing area index is made of every item";
  CSearchEngine::InitEngineData(&data, data.GetIndex(u"ports", false));
  store->SetWildcard(u"port f", nullptr, nullptr, nullptr, -1);
  EXPECT_EQ(Rows(*store), std::vector<int>{1});
}

// At the 129th item the index and the item array must grow: whichever
// allocation fails, the list is told of exactly the rows the store lists,
// nothing is lost and nothing leaks.
TEST(SearchEngineStore, AnAddThatCannotGrowTellsTheListenerNothing) {
  di::IntrusivePtr<VXSearchEngineStore> store;
  Events events;
  int result = 0;
  vxtest::AllocSweep(
      [&] {
        store = new VXSearchEngineStore;
        for (int i = 0; i < 128; ++i) store->Add(u"", u"Rue Grimaldi", unsigned(i), 0, 0, 0);
        events.calls.clear();
        store->AddListener(&events);
      },
      [&] { result = store->Add(u"", u"Rue Basse", 128, 0, 0, 0); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << "n=" << run.n;
        const int listed = store->GetSize() - 128;
        EXPECT_TRUE(listed == 0 || listed == 1) << "n=" << run.n;
        EXPECT_EQ(events.calls.size(), size_t(listed)) << "n=" << run.n;
        if (listed) {
          EXPECT_EQ(events.calls[0], "add 128 1") << "n=" << run.n;
        }
        if (result < 0) {
          EXPECT_EQ(listed, 0) << "n=" << run.n;
        }
        EXPECT_EQ(store->OwnData().items.getNum(), result < 0 ? 128 : 129) << "n=" << run.n;
        Tokenise(*store);
        store->SetWildcard(u"rue b", nullptr, nullptr, nullptr, -1);
        EXPECT_LE(store->GetSize(), 1) << "n=" << run.n;
        store->RemoveListener(&events);
        store.reset();
      });
}

}  // namespace
