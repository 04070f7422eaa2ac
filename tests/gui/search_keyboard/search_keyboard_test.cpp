// The search keyboard without a layout: its distance and row texts, the
// filtering of the page's own rows key by key (the same text runs once, any
// text runs after DropState, "***" too), hiding by the result count and the
// idle timer on the clock seam, the digits searched as typed with empty T9
// tables, and presses on disabled keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/time/tick_clock.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/search_engine_store.h"
#include "gui/search_keyboard/search_keyboard.h"
#include "search/engine/t9_index.h"

namespace {

// The time the keyboard sees, moved by hand in the tests so that the idle timer needs no real
// waiting. It starts above 0, as a hide tick of 0 is read below as no timer running.
uint32_t g_now = 1000;
uint32_t Now() { return g_now; }

class CountingKeyboard : public CSearchKeyboard {
 public:
  // Counts the call and still passes it on, so the keyboard hides as it normally would.
  void HideKbd() override {
    ++hides;
    CSearchKeyboard::HideKbd();
  }
  // -1 tells a keyboard without a store from one whose store has no rows.
  int Rows() const { return m_store ? m_store->GetSize() : -1; }
  std::string Row(int i) const {
    const SEngineDataItem* item = m_store->GetDataAt(m_store->GetIndexAt(i));
    return item ? VXString(item->name).GetAString() : "(none)";
  }
  void AddKey(const vxRect& rect, bool disabled) {
    m_buttons.emplace_back(nullptr, rect, nullptr, nullptr, EB_ITEM, u"key", u"", u"", u"", u"", u"");
    m_buttons.back().SetDisabled(disabled ? 1 : 0);
  }
  int hides = 0;
};

class SearchKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    GetLangManager()->AddString(u"distance_M", u"m", 0);
    GetLangManager()->AddString(u"distance_KM", u"km", 0);
    vx_set_tick_source(&Now);
    // The T9 index is shared by the whole program; keys left by another test would turn digits
    // into letters here.
    GetT9Index().ResetIndex();
  }
  void TearDown() override { vx_set_tick_source(nullptr); }

  // The page's own rows: names "row 0" ... or the given ones.
  void Fill(CountingKeyboard& kb, const std::vector<std::u16string>& names) {
    store->RemoveAll();
    for (size_t i = 0; i < names.size(); ++i)
      store->Add(u"Monaco", names[i].c_str(), static_cast<unsigned>(i), 0, 0, 0);
    // Set up after the rows are added, since it works on the store's own data as filled. Each Fill
    // replaces the rows of the one store of the fixture, so a keyboard made later in the same test
    // gets the same store refilled.
    CSearchEngine::InitEngineData(&store->OwnData(), store->OwnData().GetIndex(u"", false));
    kb.SetStore(store);
  }
  static std::vector<std::u16string> Numbered(const std::u16string& stem, int n) {
    std::vector<std::u16string> names;
    for (int i = 0; i < n; ++i) {
      std::u16string digits;
      // Counting from 100 gives numbers of equal length for up to 900 names: "abc 100", "abc 101"
      // and so on. The digits come out last first, so each is put in front.
      for (int v = i + 100; v > 0; v /= 10) digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
      names.push_back(stem + u" " + digits);
    }
    return names;
  }
  // Engine mode as a page that fills the rows itself sets it.
  void EngineMode(CountingKeyboard& kb) {
    kb.DropState();
    // Comes after DropState; the source mode test at the end calls DropState without this line.
    kb.SetSourceMode(false);
  }

  di::IntrusivePtr<VXSearchEngineStore> store{new VXSearchEngineStore};
};

TEST_F(SearchKeyboard, DistanceTexts) {
  CSearchKeyboard kb;
  // Distances are cut, not rounded: 995 shows 990 m, and 9999 shows 9.9 km. Below 1000 the step is
  // ten metres, from there one decimal of a kilometre, and from 10000 whole kilometres. A negative
  // distance leaves the name alone, without brackets.
  struct Case {
    int32_t metres;
    const char* named;
    const char* bare;
  } cases[] = {
      {0, "Aroma (0 m)", "0 m"},          {995, "Aroma (990 m)", "990 m"},   {1049, "Aroma (1.0 km)", "1.0 km"},
      {1050, "Aroma (1.0 km)", "1.0 km"}, {9999, "Aroma (9.9 km)", "9.9 km"}, {10000, "Aroma (10 km)", "10 km"},
      {350, "Aroma (350 m)", "350 m"},    {-1, "Aroma", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VXString(kb.GenerateDistStrings(c.metres, u"Aroma")).GetAString(), c.named) << c.metres;
    EXPECT_EQ(VXString(kb.GenerateDistStrings(c.metres, u"")).GetAString(), c.bare) << c.metres;
  }
}

TEST_F(SearchKeyboard, OutputTextShowsTheOldNameAndCutsTheArea) {
  CSearchKeyboard kb;
  // The part after ^ is the old name and goes into square brackets. The filter is cut out as
  // written, brackets included, and the blank before it stays, which is why the last case has two
  // blanks before its closing bracket. The filter without brackets cuts nothing from the same
  // name.
  struct Case {
    const char16_t* filter;
    const char16_t* text;
    const char* shown;
  } cases[] = {
      {u"", u"Main^Old", "Main [ Old ]"},
      {u"", u"Main", "Main"},
      {u"(Monaco)", u"Rue Grimaldi (Monaco)", "Rue Grimaldi "},
      {u"Monaco", u"Rue Grimaldi (Monaco)", "Rue Grimaldi (Monaco)"},
      {u"(Monaco)", u"Boulevard^Ancien (Monaco)", "Boulevard [ Ancien  ]"},
  };
  for (const Case& c : cases) {
    kb.SetAreaFilter(c.filter);
    VXString text(c.text);
    EXPECT_EQ(kb.FormatOutputStr(text).GetAString(), c.shown) << VXString(c.text).GetAString();
  }
}

TEST_F(SearchKeyboard, TheSameTextRunsOnceAndAnyTextAfterDropState) {
  CountingKeyboard kb;
  EngineMode(kb);
  Fill(kb, Numbered(u"abc", 15));
  // 15 results lie in the range that starts the idle timer, so the hide tick shows whether the
  // filter ran.
  kb.SetWildcard(u"ab");
  ASSERT_EQ(kb.Rows(), 15);
  EXPECT_NE(kb.GetHideTick(), 0u);
  kb.SetWildcard(u"ab");
  // Even a repeated text stops the timer, but as the filter does not run again, nothing restarts
  // it.
  EXPECT_EQ(kb.GetHideTick(), 0u) << "the same text ran again and restarted the timer";
  kb.SetWildcard(u"abc");
  EXPECT_NE(kb.GetHideTick(), 0u);
  EngineMode(kb);
  Fill(kb, Numbered(u"abc", 15));
  kb.SetWildcard(u"abc");
  EXPECT_EQ(kb.Rows(), 15) << "the text before DropState stopped this one";
}

// "***" once stood for "nothing typed yet": typed, it showed the old rows.
TEST_F(SearchKeyboard, TypedStarsFilterAfterDropState) {
  CountingKeyboard kb;
  EngineMode(kb);
  Fill(kb, Numbered(u"abc", 30));
  kb.SetWildcard(u"***");
  EXPECT_EQ(kb.Rows(), 0);
  EngineMode(kb);
  Fill(kb, Numbered(u"abc", 30));
  kb.SetWildcard(u"***");
  // The same text as before DropState has to filter the refilled rows too.
  EXPECT_EQ(kb.Rows(), 0) << "the rows before the text stayed";
}

TEST_F(SearchKeyboard, FewResultsHideTheKeyboard) {
  // No result leaves the keyboard open, 5 and 8 hide it at once, 9 to 20 start the timer, and 21
  // do neither. The cases sit on both sides of the limits 8 and 20.
  struct Case {
    int rows;
    int hiddenAtOnce;
    bool timer;
  } cases[] = {{0, 0, false}, {5, 1, false}, {8, 1, false}, {9, 0, true}, {15, 0, true}, {20, 0, true}, {21, 0, false}};
  for (const Case& c : cases) {
    CountingKeyboard kb;
    EngineMode(kb);
    std::vector<std::u16string> names = Numbered(u"mon", c.rows);
    // A row the text does not match, so the count must come from the filtered rows and not from
    // the store's full size.
    names.push_back(u"other");
    Fill(kb, names);
    g_now = 50000;
    kb.SetWildcard(u"mon");
    EXPECT_EQ(kb.Rows(), c.rows);
    EXPECT_EQ(kb.hides, c.hiddenAtOnce) << c.rows;
    // Exactly 5000 ticks after the key is still too early; the hiding comes at 5001.
    g_now += 5000;
    EXPECT_EQ(kb.OnTimer(1), 0) << c.rows;
    g_now += 1;
    EXPECT_EQ(kb.OnTimer(1), c.timer ? 1 : 0) << c.rows;
    EXPECT_EQ(kb.hides, c.hiddenAtOnce + (c.timer ? 1 : 0)) << c.rows;
    EXPECT_EQ(kb.OnTimer(1), 0) << "the timer runs once";
  }
}

TEST_F(SearchKeyboard, AKeyStopsTheIdleTimer) {
  CountingKeyboard kb;
  EngineMode(kb);
  Fill(kb, Numbered(u"mon", 15));
  g_now = 70000;
  kb.SetWildcard(u"mon");
  g_now += 3000;
  kb.SetWildcard(u"mo");
  // The clock is now at 75001, which is 5001 after the first key but 2001 after the second. At
  // 78001 the second key is 5001 old and the timer runs.
  g_now += 2001;
  EXPECT_EQ(kb.OnTimer(1), 0) << "the second key started the timer again";
  g_now += 3000;
  EXPECT_EQ(kb.OnTimer(1), 1);
}

TEST_F(SearchKeyboard, LettersStayOpenBelowTheMinimum) {
  CountingKeyboard kb;
  EngineMode(kb);
  Fill(kb, {u"monaco", u"monte", u"moneghetti"});
  kb.SetWildcard(u"mon");
  // The three names go on with a, t and e, yet "*" is returned, which stands for no restriction.
  EXPECT_EQ(kb.GetNextLetters().GetAString(), "*") << "minimum -1 never restricts";
  kb.SetLetterMinimum(0);
  // One name is left for "mone", and the letter after it is g.
  kb.SetWildcard(u"mone");
  EXPECT_EQ(kb.GetNextLetters().GetAString(), "g");
}

TEST_F(SearchKeyboard, DigitsSearchedAsTypedWithEmptyT9Tables) {
  CountingKeyboard kb;
  kb.SetT9Mode(true);
  EngineMode(kb);
  Fill(kb, {u"route 66", u"route 6", u"66 bis"});
  kb.SetWildcard(u"66");
  // "route 66" and "66 bis" match, so the digits are found at the start of a later word as well;
  // "route 6" does not.
  EXPECT_EQ(kb.Rows(), 2);
}

TEST_F(SearchKeyboard, APressOnADisabledKeyFindsNone) {
  CountingKeyboard kb;
  kb.AddKey(vxRect{0, 0, 50, 50}, true);
  EXPECT_EQ(kb.FindButtonByPoint(vxPoint{25, 25}), nullptr);
  // The enabled key covers the same rectangle and comes after the disabled one, so the search has
  // to pass over the first and go on.
  kb.AddKey(vxRect{0, 0, 50, 50}, false);
  EXPECT_NE(kb.FindButtonByPoint(vxPoint{25, 25}), nullptr);
  EXPECT_EQ(kb.FindButtonByPoint(vxPoint{70, 25}), nullptr);
}

TEST_F(SearchKeyboard, SourceModeWithoutAnIndexAddsNothing) {
  CountingKeyboard kb;
  // Without a store the answer is -1; with a store but no search set, as below, it is 0.
  EXPECT_EQ(kb.AddNextItems(20, true), -1) << "no store";
  kb.SetStore(store);
  kb.DropState();
  kb.SetWildcard(u"mon");
  EXPECT_EQ(kb.Rows(), 0);
  EXPECT_EQ(kb.AddNextItems(20, true), 0);
}

}  // namespace
