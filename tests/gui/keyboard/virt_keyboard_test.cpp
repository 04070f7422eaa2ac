// The on-screen keyboard menu over the street names of the Monaco extract
// (Data (c) OpenStreetMap contributors, ODbL 1.0): paging through the
// results with wrapping at both ends, the result count texts, the keys that
// SetActualLetters enables against this test's own scan of the names'
// next letters, and typing into the empty edit box through the UI context
// selecting the first result and enabling "StdButtonNext". Frames are left
// as PNG.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/text/text_case.h"
#include "gui/context/recording_connection.h"
#include "gui/dialogs/dialog.h"
#include "gui/draw_frames.h"
#include "gui/gui_packs.h"
#include "gui/keyboard/virt_keyboard.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/monaco_lists.h"
#include "gui/system_fonts.h"
#include "graphics/text/text_font.h"
#include "gui/widgets/keyboard.h"

namespace {

// Drives the on-screen keyboard from bare paging up to a full page with layout, result list and
// edit box. Store loads names and prepares the search data; the fixture connects that store, a UI
// context and a RowsKeyboard, then draws a first frame. A typed key enters through the context, a
// frame is drawn, and only then are the selection, the Next button and the completion read. The
// language manager, the registered keyboards and the command processor are global, so the fixture
// sets and clears them around each test.
di::IntrusivePtr<VirtualKeyboardStore> Store(const std::vector<VXString>& names) {
  di::IntrusivePtr<VirtualKeyboardStore> store(new VirtualKeyboardStore);
  for (const VXString& n : names) store->Add(u"", n.c_str(), 0, 0, 0, 0);
  // The word lists the engine filters by.
  CSearchEngine::InitEngineData(&store->OwnData(), store->OwnData().GetIndex(u"", false));
  return store;
}

std::vector<VXString> Numbered(int n) {
  std::vector<VXString> names;
  for (int i = 0; i < n; ++i) names.push_back(VXString(u"street ") + VXString(std::u16string(1, u'a' + i).c_str()));
  return names;
}

TEST(VirtKeyboardPaging, PagesOfThreeWrapAtBothEnds) {
  const struct {
    const char* what;
    int results;
    bool down;
    // Index of the first result shown after each scroll, not a page number. With 7 results the
    // pages start at 0, 3 and 6: down from 6 would give 9, past the end, and wraps to 0. With 6
    // results the last page starts at 3, since one at 6 would be empty.
    std::vector<int> starts;
  } cases[] = {
      {"7 down", 7, true, {3, 6, 0}},
      {"7 up from 0", 7, false, {6, 3, 0}},
      {"6 up from 0", 6, false, {3, 0, 3}},
      {"no store", -1, true, {0}},
      {"no store up", -1, false, {0}},
  };
  for (const auto& c : cases) {
    CVirtKeyboard kb;
    kb.CreateRegularMenu(vxRect{0, 0, 800, 480}, 0);
    if (c.results >= 0) kb.SetStore(Store(Numbered(c.results)));
    for (int start : c.starts) {
      ADM_STATE state = 0;
      EXPECT_TRUE(c.down ? kb.OnScrollDown(state) : kb.OnScrollUp(state));
      EXPECT_EQ(state, 1);
      EXPECT_EQ(kb.GetCurrentPage(), start) << c.what;
    }
  }
  CVirtKeyboard kb;
  kb.CreateRegularMenu(vxRect{0, 0, 800, 480}, 0);
  kb.SetStore(Store(Numbered(7)));
  EXPECT_EQ(kb.Invoke(u"ScrollDown"), 1) << "through the handler table";
  // Invoke answers 1 for an unknown command too, so it is the page that shows the handler ran.
  EXPECT_EQ(kb.GetCurrentPage(), 3);
  EXPECT_EQ(kb.Invoke(u"nobody_handles_this"), 1) << "dropped without a context";
  EXPECT_EQ(kb.OnMouseWheel(0, -120, vxPoint{0, 0}), 1);
  EXPECT_EQ(CFullScreenDialog::GetCurGesture(), 257u);
  EXPECT_EQ(kb.GetCurrentPage(), 6) << "the wheel turned down";
  EXPECT_EQ(kb.OnMouseWheel(0, 120, vxPoint{0, 0}), 1);
  EXPECT_EQ(CFullScreenDialog::GetCurGesture(), 258u);
  EXPECT_EQ(kb.GetCurrentPage(), 3);
  EXPECT_TRUE(kb.QueryRepeat(u"BackSpace"));
  EXPECT_FALSE(kb.QueryRepeat(u"Button_Done"));
}

TEST(VirtKeyboardCount, TheResultCountTexts) {
  guitest::OpenPack pack;
  CLangManager* lm = GetLangManager();
  lm->ResetManager();
  lm->AddString(u"kbd_search_res_num_txt", u"", 1033);
  lm->SetDefaultCP(1033);
  CVirtKeyboard kb;
  const struct {
    unsigned count, limit;
    bool more;
    const char* text;
  } cases[] = {{1500, 2000, false, ">999"}, {120, 100, false, ">100"}, {50, 100, true, ">50"},
               {50, 100, false, "50"},      {0, 100, false, ""},       {0xFFFFFFFFu, 100, false, ""},
               {7, 0xFFFFFFFFu, false, "7"}};
  // The count is written into a string of the language manager and read back by its id. 1500 is
  // capped at 999 although its limit is 2000, 120 stops at its limit of 100, and 50 gets the sign
  // only when there are more. The empty texts for 0 and 0xFFFFFFFF also show that the earlier 50
  // is erased.
  for (const auto& c : cases) {
    kb.SetResultsNum4Draw(c.count, c.limit, c.more);
    EXPECT_EQ(lm->GetString(u"@kbd_search_res_num_txt", 0, u"").GetAString(), c.text) << c.count << " " << c.limit;
  }
}

// Result texts placed on the bottom of their row: whole when they fit, cut
// with "..." at the room's end when not, with "..." before a text shown
// from a later start. Widths from the font's own measure.
TEST(VirtKeyboardTexts, CutStrWithDots) {
  guitest::OpenPack pack;
  guitest::SoftwareFrame frame(400, 200, 0);
  guitest::SystemFonts fonts(frame.Port().vp);
  ASSERT_TRUE(fonts.Ok());
  SetFont(frame.Port().vp, u"Tahoma", 0, 0, 0, 0, 19.2, 0.0, 0xFFFFFF);
  CVirtKeyboard kb;
  kb.CreateRegularMenu(vxRect{0, 0, 400, 200}, 0);  // rows of 32 pixels
  kb.SetTextRect(vxRect{10, 20, 210, 200});
  // Sets the height itself, 12 * 1.6 = 19.2, so that the measure does not depend on what was drawn
  // last.
  auto measure = [&](const char16_t* t) {
    SetFontHeight(frame.Port().vp, 12 * 1.6);
    return frame.Port().GetTextExtent(t, -1, nullptr);
  };
  const tagSIZE rue = measure(u"Rue"), dots = measure(u"...");
  VXString text(u"Rue");
  int x = 10;
  vxRect r = kb.CutStrWithDots(frame.Port(), text, x, 0, 12, 1, 0xFFFFFF, 0);
  // Row 1 begins at 20 + 32 = 52 and ends at 84; the text stands on that bottom edge, so its top
  // is 84 less its height.
  const int top = 32 * 1 + 32 + 20 - rue.cy;
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, top + 2);
  EXPECT_EQ(r.right, 10 + rue.cx);
  EXPECT_EQ(r.bottom, top + rue.cy);
  EXPECT_EQ(x, 10 + rue.cx);

  VXString longer(u"Boulevard du Jardin Exotique");
  x = 10;
  // The room of 100 loses 5 at its end and the 10 where the text starts, which leaves 85 from x.
  // The dots need their own width of that, so x ends at 95 less dots.cx.
  r = kb.CutStrWithDots(frame.Port(), longer, x, 0, 12, 0, 0xFFFFFF, 100);
  EXPECT_EQ(r.left, r.right) << "cut: nothing placed";
  EXPECT_EQ(x, 10 + (100 - 5 - 10) - dots.cx) << "up to the dots at the room's end";

  VXString tail(u"xxRue");
  x = 10;
  // The start of 2 removes "xx" from the caller's string itself, and the dots drawn in its place
  // move the rectangle right by their width.
  r = kb.CutStrWithDots(frame.Port(), tail, x, 2, 12, 0, 0xFFFFFF, 0);
  EXPECT_EQ(tail, VXString(u"Rue"));
  EXPECT_EQ(r.left, 10 + dots.cx) << "after the leading dots";
  frame.Save("vkbd_cut.png");
}

// A keyboard whose result list makes its rows from "vkbd_row", and that
// counts its confirmations.
class RowsKeyboard : public CVirtKeyboard {
 public:
  RowsKeyboard() {
    m_elementManager = new VirtKeyboardElemManager(u"vkbd_row_hor");
    // A pointer to a member of the derived class does not turn into the base's handler type by
    // itself, hence the cast.
    RegisterHandler(u"Button_Done", static_cast<Handler>(&RowsKeyboard::OnDone), false);
  }
  bool OnDone(ADM_STATE& state) {
    ++done;
    state = 1;
    return true;
  }
  int done = 0;
};

class VirtKeyboardPage : public ::testing::Test {
 protected:
  // The keyboards are registered after the language files are loaded, language and type are chosen
  // before the layout is created, and the context has its layout before the menu takes its list
  // and edit box from it. The last calls give a neutral start: no text, all keys on, no count.
  void SetUp() override {
    VxSetCommandProcessor(&ticks);
    CLangManager* lm = GetLangManager();
    lm->ResetManager();
    lm->InitFromXMLFile(pack.Name("typing_keyboards.xml").c_str(), false);
    lm->InitFromXMLFile(pack.Name("typing_layouts.xml").c_str(), false);
    lm->AddString(u"kbd_search_res_num_txt", u"", 1033);
    lm->SetDefaultCP(1033);
    VXUIContext::s_keyboards().clear();
    VXUIContext::RegisterKeyboards();
    context.SetKeyboardLanguage(VXString(u"en"));
    VXUIContext::SetDefaultKeyboardType(u"Qwerty");
    names = listtest::StreetNames(VX_MONACO_STREETS);
    ASSERT_GT(names.size(), 20u);
    context.SetConnection(&connection);
    ASSERT_EQ(context.CreateLayout(u"vkbdpage_hor", vxRect{0, 0, 800, 480}), 0);
    kb.SetT9Mode(false);
    kb.SetContext(&context);
    kb.SetStore(store);
    ASSERT_EQ(kb.CreateRegularMenu(vxRect{0, 0, 800, 480}, 0), 0);
    ASSERT_NE(kb.GetList(), nullptr);
    ASSERT_NE(kb.GetEditBox(), nullptr);
    kb.SetText(u"");
    kb.SetBGText(0xFFFFFFFFu, 0);
    kb.SetActualLetters(u"*", 0);
    kb.SetResultsNum4Draw(0xFFFFFFFFu, 0xFFFFFFFFu, false);
    Draw("vkbd_start.png");
  }
  // The keyboards are static and the command processor points at a member of this fixture, so both
  // are taken back before the members go.
  void TearDown() override {
    VXUIContext::s_keyboards().clear();
    VxSetCommandProcessor(nullptr);
  }
  void Draw(const std::string& png) {
    FillViewport(frame.Port().vp, 0);
    kb.DrawMenu(vxRect{0, 0, 0, 0}, frame.Port());
    frame.Save(png);
  }
  VXAbstractKeyboard* Keyboard() {
    return dynamic_cast<VXAbstractKeyboard*>(context.GetRoot()->GetChildByName(u"keyboard"));
  }
  // The letters that come after the prefix at the start of some name, in
  // lower case: this test's own scan of the word list.
  std::set<char16_t> NextLetters(const std::u16string& prefix) {
    std::set<char16_t> out;
    for (const VXString& n : names) {
      std::u16string lower;
      for (vxchar c : n) lower += static_cast<char16_t>(VXCharLower(c));
      // A name equal to the prefix has no next letter, so only longer ones count. After "bo" a
      // name starting with "boulevard" gives u, and an empty prefix gives the first letter of each
      // name.
      if (lower.size() > prefix.size() && lower.compare(0, prefix.size(), prefix) == 0) out.insert(lower[prefix.size()]);
    }
    return out;
  }

  // Members are built in this order and destroyed in reverse: the keyboard goes before the context
  // and store it was given, the context before its connection, and the fonts need the frame's
  // viewport.
  guitest::OpenPack pack;
  guitest::Ticks ticks;
  guitest::Connection connection;
  std::vector<VXString> names;
  di::IntrusivePtr<VirtualKeyboardStore> store{Store(listtest::StreetNames(VX_MONACO_STREETS))};
  VXUIContext context;
  RowsKeyboard kb;
  guitest::SoftwareFrame frame{800, 480, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
};

TEST_F(VirtKeyboardPage, OnlyTheKeysOfTheNextLettersAreEnabled) {
  VXAbstractKeyboard* keyboard = Keyboard();
  ASSERT_NE(keyboard, nullptr);
  const VXAbstractKeyboard::Binding& binding = keyboard->GetBinding();
  for (const auto& key : binding.keys) EXPECT_TRUE(keyboard->GetChildByName(key.first.c_str())->IsEnabled()) << "*";
  for (const std::u16string prefix : {u"", u"a", u"bo", u"rue d"}) {
    const std::set<char16_t> next = NextLetters(prefix);
    const std::u16string letters(next.begin(), next.end());
    kb.SetActualLetters(VXString(letters.c_str()).c_str(), 0);
    Draw("vkbd_letters_" + std::to_string(prefix.size()) + ".png");
    for (const auto& key : binding.keys) {
      // Keys are enabled by their command: this one's names the keyboard
      // it switches to.
      if (key.first == u"key_showkeyboard") continue;
      // A key can carry several letters, so one match is enough, and a letter without a key yields
      // no name. The comparison below works both ways: a key with no next letter must be off.
      bool carries = false;
      for (char16_t c : next) {
        const VXString* name = binding.GetKeyNameByChar(c);
        carries = carries || (name && *name == key.first);
      }
      EXPECT_EQ(keyboard->GetChildByName(key.first.c_str())->IsEnabled(), carries)
          << key.first.GetAString() << " after '" << VXString(prefix.c_str()).GetAString() << "'";
    }
  }
  // The last prefix left key_ghi off and "*" with 0 would turn it on, so its staying off shows
  // that the call was ignored.
  kb.SetActualLetters(u"*", -1);
  EXPECT_FALSE(keyboard->GetChildByName(u"key_ghi")->IsEnabled()) << "n below 0 changes nothing";
  // A typed letter of a multi-letter key keeps its key for the next tap.
  kb.SetText(u"b");
  kb.SetActualLetters(u"x", 0);
  EXPECT_TRUE(keyboard->GetChildByName(u"key_abc")->IsEnabled());
  EXPECT_TRUE(keyboard->GetChildByName(u"key_x")->IsEnabled());
  EXPECT_FALSE(keyboard->GetChildByName(u"key_def")->IsEnabled());
}

TEST_F(VirtKeyboardPage, TypingSelectsTheFirstResultAndEnablesNext) {
  VXWindow* next = context.GetRoot()->GetChildByName(u"StdButtonNext");
  ASSERT_NE(next, nullptr);
  kb.CheckEnableNextButton();
  EXPECT_FALSE(next->IsEnabled()) << "nothing typed, nothing selected";
  EXPECT_EQ(kb.GetSelectedItem(), nullptr);
  context.OnKeyPressed('b', false);  // as the keyboard hands it on
  Draw("vkbd_typed_b.png");
  kb.CheckEnableNextButton();
  EXPECT_TRUE(next->IsEnabled());
  EXPECT_EQ(kb.GetNextEnabled(), 1);
  const SEngineDataItem* first = kb.GetSelectedItem();
  ASSERT_NE(first, nullptr);
  // GetIndexAt turns a place among the filtered results into an index of the stored data. Equal
  // pointers mean that the selection is the stored item itself.
  EXPECT_EQ(first, store->GetDataAt(store->GetIndexAt(0))) << "the first result";
  EXPECT_EQ(VXCharLower(first->name[0]), u'b');
  kb.SetBGText(0, 0);
  EXPECT_EQ(kb.GetEditBox()->GetCompletion().text, VXString(first->name));
  Draw("vkbd_completion.png");
  // 8 is the backspace character; it takes the b away again, so the same SetBGText call now has
  // nothing to complete.
  context.OnKeyPressed(8, false);
  kb.SetBGText(0, 0);
  EXPECT_TRUE(kb.GetEditBox()->GetCompletion().text.empty()) << "nothing typed: no completion";
}

TEST_F(VirtKeyboardPage, ASecondTapOnARowConfirms) {
  context.OnKeyPressed('r', false);
  Draw("vkbd_rows.png");
  VXScrollList* list = kb.GetList();
  ASSERT_GE(list->CalcNumDisplayedElements(), 2);
  ScrollEvent tap;
  // Starts on the second row because typing has already selected the first. A tap confirms only on
  // the row tapped just before: second, first, first gives one confirmation, and the event of
  // another type in between neither counts nor breaks the pair.
  tap.row = list->FirstChild()->NextSibling();
  guitest::g_log = guitest::Log();
  kb.OnListItemSelected(ScrollEventType_0, tap);
  EXPECT_EQ(kb.done, 0) << "a first tap only selects";
  tap.row = list->FirstChild();
  kb.OnListItemSelected(ScrollEventType_0, tap);
  EXPECT_EQ(kb.done, 0) << "another row: selects again";
  kb.OnListItemSelected(ScrollEventType_1, tap);
  EXPECT_EQ(kb.done, 0) << "not a selection";
  kb.OnListItemSelected(ScrollEventType_0, tap);
  EXPECT_EQ(kb.done, 1) << "the second tap on it confirms";
  EXPECT_EQ(guitest::g_log.ticks, 1);
  EXPECT_EQ(kb.Invoke(u"Button_Done"), 1) << "the handler's state";
  EXPECT_EQ(kb.Invoke(u"to_the_page"), 1);
  // Button_Done is not in the log: a command with a handler ends there and is not passed on to the
  // page.
  EXPECT_EQ(guitest::g_log.calls, std::vector<std::string>{"invoke to_the_page"}) << "no handler: the page's";
  // A context given the keyboard's own connection would hand the command
  // straight back: it is dropped instead of going round for ever.
  context.SetConnection(kb.GetConnection());
  EXPECT_EQ(kb.Invoke(u"to_the_page"), 1);
  EXPECT_EQ(guitest::g_log.calls.size(), 1u);
}

}  // namespace
