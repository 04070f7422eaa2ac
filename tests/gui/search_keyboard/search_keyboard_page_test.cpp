// The search keyboard in engine mode on the writer's "EditKbd_Dlg" page
// through the real modal loop, its rows the Monaco street names of the map
// writer's street index (Data (c) OpenStreetMap contributors, ODbL 1.0):
// "rue" typed key by key, after each key the rows are the Python filter's
// first 20, only the keys of its next letters are enabled and the grey
// completion starts at its match position; 9 to 20 rows hide the keyboard
// 5 s later on the clock seam. Every frame is left as PNG.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "gui/dialogs/dialog_pages.h"
#include "gui/dialogs/property_page.h"
#include "gui/draw_frames.h"
#include "gui/lists/monaco_lists.h"
#include "gui/system_fonts.h"
#include "gui/widgets/edit_box.h"
#include "gui/widgets/keyboard.h"
#include "support/modal_ticks.h"
#include "foundation/time/tick_clock.h"
#include "support/reference_lines.h"

namespace {

uint32_t g_now = 0;
uint32_t Now() { return g_now; }

// One case of the Python filter without an area filter.
struct Expected {
  std::vector<int> rows;
  std::set<char16_t> letters;
  int pos = -1;
};

Expected Filtered(const std::string& typed) {
  std::ifstream in(VX_MONACO_FILTER);
  std::string line, text, area;
  Expected e;
  while (std::getline(in, line)) {
    if (line != "case" || !std::getline(in, text) || !std::getline(in, area) || text != typed || area != "~") continue;
    std::getline(in, line);
    e.rows = vxtest::Numbers(line);
    std::getline(in, line);
    for (int c : vxtest::Numbers(line)) e.letters.insert(char16_t(c));
    std::getline(in, line);
    e.pos = std::stoi(line.substr(line.find(' ') + 1));
    return e;
  }
  ADD_FAILURE() << "no filter case for '" << typed << "'";
  return e;
}

// The page fills the rows itself: engine mode, next letters from the first key.
class StreetPage : public VXPropertyPage {
 public:
  explicit StreetPage(const std::vector<VXString>& names)
      : VXPropertyPage(VXString(u"EditKbd_Dlg"), nullptr, 0, false, false), names(names) {}
  int OnInitDialog() override {
    m_keyboard.DropState();
    m_keyboard.SetSourceMode(false);
    m_keyboard.SetLetterMinimum(0);
    for (size_t i = 0; i < names.size(); ++i)
      AddItem2List(0, VXString(u"Monaco"), names[i], VXString(), static_cast<int>(names.size()),
                   static_cast<unsigned>(i), 0);
    CSearchEngine::InitEngineData(&m_store->OwnData(), m_store->OwnData().GetIndex(u"", false));
    return VXPropertyPage::OnInitDialog();
  }
  std::vector<VXString> names;
};

class SearchKeyboardPage : public dlgtest::DialogPages {
 protected:
  void TearDown() override {
    if (VXEditBox* box = VXUIContext::GetSharedEditBox()) box->SetText(u"");
    dlgtest::DialogPages::TearDown();
  }
  void Frame(StreetPage& page, const std::string& png) {
    FillViewport(frame.Port().vp, 0);
    page.BaseDrawer(vxRect{0, 0, 800, 480}, frame.Port());
    frame.Save(png);
  }
  // What the page shows after typed: rows, enabled keys, completion.
  void Check(StreetPage& page, const std::string& typed) {
    SCOPED_TRACE("after '" + typed + "'");
    const Expected e = Filtered(typed);
    std::vector<int> rows;
    for (int i = 0; i < page.Store()->GetSize() && i < 20; ++i) rows.push_back(page.Store()->GetIndexAt(i));
    EXPECT_EQ(rows, std::vector<int>(e.rows.begin(), e.rows.begin() + std::min<size_t>(20, e.rows.size())));
    VXUIContext* context = page.GetLayoutManager();
    VXWindow* root = context ? context->GetRoot() : nullptr;
    auto* keyboard = root ? dynamic_cast<VXAbstractKeyboard*>(root->GetChildByName(u"keyboard")) : nullptr;
    ASSERT_NE(keyboard, nullptr);
    const VXAbstractKeyboard::Binding& binding = keyboard->GetBinding();
    const bool hidden = e.rows.size() >= 1 && e.rows.size() <= 8;
    EXPECT_EQ(context->IsKeyboardHidden(), hidden);
    std::string want;
    for (char16_t c : e.letters) want += char(c);
    SCOPED_TRACE("next letters '" + page.Keyboard().GetNextLetters().GetAString() + "', the filter's '" + want + "'");
    for (char c = 'a'; c <= 'z' && !hidden; ++c) {
      const char16_t name[] = {u'k', u'e', u'y', u'_', char16_t(c), 0};
      VXWindow* key = keyboard->GetChildByName(name);
      ASSERT_NE(key, nullptr) << c;
      EXPECT_EQ(key->IsEnabled(), e.letters.count(char16_t(c)) > 0) << c;
    }
    const VXEditBox* box = VXUIContext::GetSharedEditBox();
    ASSERT_NE(box, nullptr);
    if (!e.rows.empty()) EXPECT_EQ(box->GetCompletion().offset, e.pos);
  }

  std::vector<VXString> names = listtest::StreetNames(VX_MONACO_STREETS);
  guitest::SoftwareFrame frame{800, 480, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
};

TEST_F(SearchKeyboardPage, TypingKeyByKeyFollowsThePythonFilterAndTheIdleTimerHides) {
  StreetPage page(names);
  const std::string word = "rue";
  int timerBefore = -1, timerAt = -1;
  bool hiddenBefore = true, hiddenAfter = false;
  int checked = 0;
  vxtest::ModalTicks ticks(16);
  // A key on one pass, the check on the next.
  ticks.beforePass = [&](int pass) {
    if (pass >= 1) Frame(page, "search_kbd_rue_" + std::to_string(pass) + ".png");
    const size_t step = size_t(pass - 1) / 2;
    if (pass < 1) return;
    if (step == word.size() && (pass - 1) % 2 == 0) {
      // 12 rows: the idle timer runs from the last key.
      CSearchKeyboard& kb = page.Keyboard();
      VXUIContext* context = page.GetLayoutManager();
      g_now = kb.GetHideTick() + 5000;
      vx_set_tick_source(&Now);
      timerBefore = kb.OnTimer(0);
      hiddenBefore = context->IsKeyboardHidden();
      g_now += 1;
      timerAt = kb.OnTimer(0);
      vx_set_tick_source(nullptr);
      hiddenAfter = context->IsKeyboardHidden();
    } else if (step >= word.size()) {
      page.Invoke(u"StdButtonClose");
    } else if ((pass - 1) % 2 == 0) {
      const dlgtest::Point p = centres.Letter("key_" + word.substr(step, 1));
      vxtest::PostTap(p.x, p.y);
    } else {
      Check(page, word.substr(0, step + 1));
      ++checked;
    }
  };
  ticks.Start();
  page.DoModal();
  EXPECT_EQ(checked, int(word.size()));
  EXPECT_EQ(timerBefore, 0);
  EXPECT_FALSE(hiddenBefore);
  EXPECT_EQ(timerAt, 1);
  EXPECT_TRUE(hiddenAfter);
}

}  // namespace
