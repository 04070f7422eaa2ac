// The wizard over pages scripted by their result codes: where each run
// ends, which pages it shows in which order, which of them take data and
// which keep their saved state, and the shared search index closed once at
// every exit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/property_page.h"
#include "gui/dialogs/wizard.h"

namespace {

std::vector<int>* g_order = nullptr;

// A page that ends each run with the next code of its script instead of
// showing itself; it keeps a "typed text" the way a real page keeps its
// keyboard's.
class ScriptedPage : public VXPropertyPage {
 public:
  struct Shown {
    bool kept;
    bool restored;
    VXPropertyPageData* data;
  };

  ScriptedPage(int number, std::vector<int> codes)
      : VXPropertyPage(VXString(u"scripted"), nullptr, 0, false, false), number(number), codes(std::move(codes)) {}

  int SetData(VXPropertyPageData* d) override {
    data = d;
    ++dataCalls;
    return 1;
  }
  VXPropertyPageData* GetData() override { return &out; }
  // As a page saves: only with a selected result.
  void SaveState() override {
    if (!selects) return;
    saved = typed;
    m_state.selRow = 0;
  }
  void RestoreState() override { typed = saved; }
  void DropState() override {
    ++drops;
    saved.clear();
    VXPropertyPage::DropState();
  }
  int DoModal() override {
    const bool kept = GetKeep();
    if (kept) RestoreState();
    SetKeep(false);
    shown.push_back(Shown{kept, kept, data});
    if (g_order) g_order->push_back(number);
    // What the user typed on this visit.
    if (!kept) typed = "typed on page " + std::to_string(number) + " visit " + std::to_string(shown.size());
    m_pageResult = shown.size() <= codes.size() ? codes[shown.size() - 1] : kClose;
    return 1;
  }

  int number;
  std::vector<int> codes;
  std::vector<Shown> shown;
  VXPropertyPageData* data = nullptr;
  int dataCalls = 0;
  int drops = 0;
  std::string typed, saved;
  bool selects = true;
  VXPropertyPageData out;
};

class CountingWizard : public VXWizard {
 public:
  void FInitSearch() override {
    ++closes;
    VXWizard::FInitSearch();
  }
  void PutNull() { m_pages.push_back(nullptr); }
  int closes = 0;
};

struct Case {
  const char* what;
  std::vector<std::vector<int>> scripts;  // one per page
  bool nullFirst;
  int result;
  std::vector<int> order;
};

TEST(Wizard, RunsEndWhereTheCodesSay) {
  const Case cases[] = {
      {"Back on the first page", {{2}}, false, 2, {0}},
      {"Next on the last page", {{3}, {3}}, false, 1, {0, 1}},
      {"Done on a middle page", {{3}, {5}, {3}}, false, 1, {0, 1}},
      {"Done on the first page", {{5}, {3}}, false, 1, {0}},
      {"Close", {{3}, {1}}, false, 2, {0, 1}},
      {"Action", {{6}}, false, 2, {0}},
      {"no pages", {}, false, 0, {}},
      {"a null first page", {}, true, 2, {}},
      {"code 4 then Back returns to the page that jumped", {{4, 5}, {3}, {3}, {2}}, false, 1, {0, 3, 0}},
      {"Back twice after code 4", {{3, 5}, {4, 2}, {3}, {2}}, false, 1, {0, 1, 3, 1, 0}},
      {"a page shown again", {{3, 3}, {2, 3}}, false, 1, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<int> order;
    g_order = &order;
    std::vector<std::unique_ptr<ScriptedPage>> pages;
    CountingWizard wizard;
    if (c.nullFirst) wizard.PutNull();
    for (size_t i = 0; i < c.scripts.size(); ++i) {
      pages.push_back(std::make_unique<ScriptedPage>(static_cast<int>(i), c.scripts[i]));
      wizard.AddPage(pages.back().get());
    }
    wizard.AddPage(nullptr);
    EXPECT_EQ(wizard.DoModal(), c.result) << c.what;
    EXPECT_EQ(order, c.order) << c.what;
    EXPECT_EQ(wizard.closes, 1) << c.what << ": the index closed once";
    for (auto& p : pages) EXPECT_EQ(p->Keyboard().GetPoiSearch(), &wizard.Search()) << c.what;
    g_order = nullptr;
  }
}

// The jump (code 4) from the first page to the last: the pages between
// were never shown. Back returns to the first page, which saved nothing and
// so takes its data again instead of "restoring" a dropped state.
TEST(Wizard, BackAfterAJumpShowsThePageThatJumpedWithItsData) {
  ScriptedPage first(0, {4, 2}), middle(1, {3}), last(2, {2});
  CountingWizard wizard;
  for (ScriptedPage* p : {&first, &middle, &last}) wizard.AddPage(p);
  EXPECT_EQ(wizard.DoModal(), 2);
  EXPECT_TRUE(middle.shown.empty()) << "never shown";
  EXPECT_FALSE(middle.GetKeep()) << "not marked to keep a state it never saved";
  ASSERT_EQ(first.shown.size(), 2u);
  EXPECT_FALSE(first.shown[1].kept);
  EXPECT_EQ(first.dataCalls, 2) << "given its data again";
  EXPECT_EQ(first.shown[1].data, nullptr) << "the data it had the first time";
  EXPECT_EQ(last.drops, 1) << "the page left by Back drops its state";
}

// Next saves the page's state and hands its data on; Back from the next
// page shows it with what was typed, without new data. A page that had no
// result selected saved nothing: it is not told to keep a state and takes
// its data again.
TEST(Wizard, APageShownAgainKeepsItsSavedTextOnlyWhenItSavedOne) {
  for (bool selects : {true, false}) {
    ScriptedPage first(0, {3, 3}), second(1, {2, 3});
    first.selects = selects;
    CountingWizard wizard;
    wizard.AddPage(&first);
    wizard.AddPage(&second);
    EXPECT_EQ(wizard.DoModal(), 1) << selects;
    ASSERT_EQ(first.shown.size(), 2u);
    EXPECT_FALSE(first.shown[0].kept);
    EXPECT_EQ(first.shown[1].kept, selects);
    EXPECT_EQ(first.typed, selects ? "typed on page 0 visit 1" : "typed on page 0 visit 2")
        << "the text of the first visit restored, or typed anew";
    EXPECT_EQ(first.dataCalls, selects ? 1 : 2) << "new data only without a saved state";
    ASSERT_EQ(second.shown.size(), 2u);
    EXPECT_EQ(second.shown[0].data, &first.out);
    EXPECT_EQ(second.shown[1].data, &first.out) << "the first page's data again after its second Next";
    EXPECT_FALSE(first.GetKeep()) << "the keep flag is spent by the showing";
    EXPECT_EQ(wizard.closes, 1);
  }
}

}  // namespace
