// The on-screen keyboard typing into the edit box through the real UI
// context: touches on the keys' centres, which this test sums from the
// writer's layouts as libxml2 reads them, multi-tap against the tick (across
// its wrap, and the first tap since start), one-letter keys, shift for one
// letter, a finger sliding to another key, a key the binding does not list,
// backspace, the pressed view placed over the key and kept on the screen,
// switching keyboards, and the platform keyboard's host commands. Every
// frame is drawn with the graphics tests' fonts and left as PNG.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/text/text_font.h"
#include "gui/context/ui_context.h"
#include "gui/draw_frames.h"
#include "gui/system_fonts.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/widgets/edit_box.h"
#include "gui/widgets/keyboard.h"
#include "gui/xml/libxml_tree.h"
#include "platform/command_interface.h"
#include "platform/platform_services.h"
#include "support/alloc_sweep.h"
#include "support/test_clocks.h"
#include "support/wide_text.h"

namespace {

using guitest::XNode;

const int kW = 800, kH = 480;
const uint32_t kViewBg = 0xD05030;  // "#3050D0"
const uint32_t kKeyBg = 0x404040;

std::string Narrow(const std::u16string* s) { return s ? std::string(s->begin(), s->end()) : std::string(); }

const XNode* Layout(const XNode& layouts, const std::string& name) {
  for (const auto& c : layouts.children)
    if (Narrow(c->Attr(u"name")) == name) return c.get();
  return nullptr;
}

const XNode* Child(const XNode* n, const std::u16string& tag) {
  if (n == nullptr) return nullptr;
  for (const auto& c : n->children)
    if (c->tag == tag) return c.get();
  return nullptr;
}

// The keys' rectangles by hand: the page's edit box on top, the keyboard
// below it; rows stacked from the keyboard's top, keys left to right, a
// "-1" width sharing what the row's fixed keys leave of the screen width.
std::map<std::string, vxRect> KeyRects(const XNode& layouts, const std::string& keyboard) {
  const XNode* page = Child(Layout(layouts, "typepage_hor"), u"VerticalPanel");
  const int top = std::stoi(Narrow(Child(page, u"VerticalPanel")->Attr(u"height")));
  const XNode* rows = Child(Child(Layout(layouts, keyboard), u"Keyboard"), u"VerticalPanel");
  std::map<std::string, vxRect> out;
  int y = top;
  for (const auto& row : rows->children) {
    const int h = std::stoi(Narrow(row->Attr(u"height")));
    int fixed = 0, shares = 0;
    for (const auto& key : row->children) {
      const int w = std::stoi(Narrow(key->Attr(u"width")));
      w < 0 ? ++shares : fixed += w;
    }
    int x = 0, left = kW - fixed;
    for (const auto& key : row->children) {
      int w = std::stoi(Narrow(key->Attr(u"width")));
      if (w < 0) w = left / shares--, left -= w;
      out[Narrow(key->Attr(u"name"))] = vxRect{x, y, x + w, y + h};
      x += w;
    }
    y += h;
  }
  return out;
}

vxPoint Centre(const vxRect& r) { return vxPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class Notifier : public IChangeKBDNotifier {
 public:
  void OnChangeKeyboardType(const vxchar* type) override { heard.push_back(VXString(type).GetAString()); }
  std::vector<std::string> heard;
};

class SystemKeyboardOn : public CVxCommand {
 public:
  bool IsSystemKeyboardEnabled() override { return true; }
};

std::vector<std::string>& HostCommands() {
  static std::vector<std::string> commands;
  return commands;
}

class KeyboardTyping : public ::testing::Test {
 protected:
  void SetUp() override {
    VxSetCommandProcessor(&controller);
    CLangManager* lm = GetLangManager();
    lm->ResetManager();
    lm->InitFromXMLFile(pack.Name("typing_keyboards.xml").c_str(), false);
    lm->InitFromXMLFile(pack.Name("typing_layouts.xml").c_str(), false);
    CLayoutCellClass::ClearClassMap();
    guitest::AddClass(u"key", {{u"bgcolor", u"#404040"}, {u"textcolor", u"#FFFFFF"}, {u"fontsize", u"14"},
                               {u"align", u"center"}, {u"valign", u"middle"}});
    guitest::AddClass(u"key_sel", {{u"bgcolor", u"#808000"}, {u"textcolor", u"#FFFFFF"}, {u"fontsize", u"14"},
                                   {u"align", u"center"}, {u"valign", u"middle"}});
    guitest::AddClass(u"kpv", {{u"bgcolor", u"#3050D0"}, {u"textcolor", u"#FFFFFF"}, {u"fontsize", u"20"},
                               {u"align", u"center"}, {u"valign", u"middle"}});
    guitest::AddClass(u"edit", {{u"bgcolor", u"#102010"}, {u"textcolor", u"#FFFFFF"}, {u"fontsize", u"14"}});
    VXUIContext::s_keyboards().clear();
    VXUIContext::SetChangeKBDNotifier(&notifier);
    VXUIContext::RegisterKeyboards();
    context.SetKeyboardLanguage(VXString(u"en"));
    VXUIContext::SetDefaultKeyboardType(u"Qwerty");
    notifier.heard.clear();
    layouts = guitest::ParseWithLibxml(guitest::EntryBytes("first.zip", "typing_layouts.xml"));
    ASSERT_NE(layouts, nullptr);
    keys = KeyRects(*layouts, "kbd_type_en_hor");
    ASSERT_TRUE(fonts.Ok());
  }
  void TearDown() override {
    VXUIContext::SetChangeKBDNotifier(nullptr);
    VXUIContext::s_keyboards().clear();
    CLayoutCellClass::ClearClassMap();
    VxSetCommandProcessor(nullptr);
  }
  // The page shown with its keyboard, typing into an emptied edit box.
  void OpenPage() {
    ASSERT_EQ(context.CreateLayout(u"typepage_hor", vxRect{0, 0, kW, kH}), 0);
    context.ShowKeyboard();
    context.ReinitEditBox([this](VXEditBox* b) { typed.push_back(b->GetText().GetAString()); });
    box = VXUIContext::GetSharedEditBox();
    ASSERT_NE(box, nullptr);
    box->SetText(u"");
    typed.clear();
    keyboard = dynamic_cast<VXKeyboard*>(context.GetKeyboardHost()->GetChildByName(u"keyboard"));
    ASSERT_NE(keyboard, nullptr);
    Draw("typing_start.png");
  }
  void Draw(const std::string& png) {
    FillViewport(frame.Port().vp, 0);
    context.DrawMenu(vxRect{0, 0, 0, 0}, frame.Port());
    frame.Save(png);
  }
  VXWindow* Key(const char* name) { return keyboard->GetChildByName(vxtest::Wide(name).c_str()); }
  VXWindow* View() { return Key("key_pressed_view"); }
  // A touch on the key's centre after ms milliseconds, each half drawn.
  void Tap(const char* key, uint32_t ms) {
    vxtest::AdvanceTick(&vxtest::TestTick(), ms);
    const vxPoint p = Centre(keys.at(key));
    context.OnLButtonDown(0, p);
    Draw("typing_" + std::to_string(++frames) + "_" + key + "_down.png");
    context.OnLButtonUp(0, p);
    Draw("typing_" + std::to_string(frames) + "_" + key + "_up.png");
  }
  std::string Caption(const char* key) { return Key(key)->ToImageLabel()->GetCell().GetText().GetAString(); }
  // The view's rectangle shows its colour and a letter in white.
  void ExpectViewDrawn(const vxRect& r, const char* what) {
    EXPECT_TRUE(guitest::Near(frame.At(r.left + 2, r.top + 2), kViewBg)) << what;
    bool ink = false;
    for (int y = r.top; y < r.bottom && !ink; ++y)
      for (int x = r.left; x < r.right && !ink; ++x) ink = (frame.At(x, y) & 0xFF) > 0xC0;
    EXPECT_TRUE(ink) << what << ": the letter";
  }

  vxtest::FixedClocks clocks{0xFFFFFF00u};
  guitest::OpenPack pack;
  SystemKeyboardOn controller;
  Notifier notifier;
  VXUIContext context;
  std::unique_ptr<XNode> layouts;
  std::map<std::string, vxRect> keys;
  guitest::SoftwareFrame frame{kW, kH, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
  VXEditBox* box = nullptr;
  VXKeyboard* keyboard = nullptr;
  std::vector<std::string> typed;
  int frames = 0;
};

TEST_F(KeyboardTyping, TheKeysWhereTheLayoutPutsThem) {
  OpenPage();

  for (const auto& k : keys) {
    VXWindow* w = Key(k.first.c_str());
    ASSERT_NE(w, nullptr) << k.first;
    EXPECT_EQ(w->GetRect().left, k.second.left) << k.first;
    EXPECT_EQ(w->GetRect().top, k.second.top) << k.first;
    EXPECT_EQ(w->GetRect().right, k.second.right) << k.first;
    EXPECT_EQ(w->GetRect().bottom, k.second.bottom) << k.first;
    EXPECT_TRUE(guitest::Near(frame.At(k.second.left + 2, k.second.top + 2), kKeyBg)) << k.first;
  }
  EXPECT_EQ(Caption("key_abc"), "abc");
  EXPECT_EQ(Caption("key_x"), "x");
  EXPECT_EQ(Caption("key_nobind"), "") << "a key the binding does not list";
}

TEST_F(KeyboardTyping, MultiTapOneLetterKeysShiftAndBackspace) {
  OpenPage();
  Tap("key_abc", 0);    // the tick then wraps within the next pause
  Tap("key_abc", 300);  // 299 ms after the wrap: the next letter
  Tap("key_abc", 750);  // a pause of 750 ms: a letter of its own
  Tap("key_x", 100);
  Tap("key_x", 100);  // one letter: typed again, not replaced
  Tap("key_shift", 100);
  EXPECT_EQ(Caption("key_def"), "DEF");
  EXPECT_TRUE(Key("key_shift")->ToImageLabel()->IsToggled());
  Tap("key_def", 100);
  EXPECT_EQ(Caption("key_def"), "def") << "shift lasts for one letter";
  EXPECT_FALSE(Key("key_shift")->ToImageLabel()->IsToggled());
  Tap("key_def", 800);
  Tap("key_nobind", 800);  // types nothing
  Tap("key_backspace", 800);
  EXPECT_EQ(typed, (std::vector<std::string>{"a", "b", "ba", "bax", "baxx", "baxxD", "baxxDd", "baxxD"}));
  EXPECT_EQ(box->GetText().GetAString(), "baxxD");
}

TEST_F(KeyboardTyping, AReleaseAfterShiftChangedTypesNothing) {
  OpenPage();
  const vxPoint p = Centre(keys.at("key_abc"));
  context.OnLButtonDown(0, p);
  keyboard->SetShiftPressed(true);  // the letter pressed was "a"; now it reads "A"
  context.OnLButtonUp(0, p);
  EXPECT_TRUE(typed.empty());
  EXPECT_TRUE(keyboard->IsShiftPressed()) << "nothing typed: shift stays";
}

TEST_F(KeyboardTyping, TheFirstTapSinceStartIsAFreshLetterWhateverTheTick) {
  vxtest::TestTick() = 100;  // as if the tick had started just now
  OpenPage();
  Tap("key_abc", 0);
  EXPECT_EQ(typed, std::vector<std::string>{"a"});
}

TEST_F(KeyboardTyping, ThePressedViewOverTheKeyInsideTheScreen) {
  OpenPage();
  struct Case {
    const char* key;
    int x, y;
  } cases[] = {
      {"key_x", 0, 0},     // centre 20 less half the view: clamped at 0; its top 40 - 70: clamped at 0
      {"key_abc", 50, 0},  // centre 80
      {"key_jkl", 0, 30},  // row 2: 100 - 70
  };
  cases[2].x = Centre(keys.at("key_jkl")).x - 30;
  for (const Case& c : cases) {
    const vxPoint p = Centre(keys.at(c.key));
    vxtest::AdvanceTick(&vxtest::TestTick(), 1000);
    context.OnLButtonDown(0, p);
    Draw(std::string("view_") + c.key + ".png");
    const vxRect v = View()->GetRect();
    EXPECT_EQ(v.left, c.x) << c.key;
    EXPECT_EQ(v.top, c.y) << c.key;
    EXPECT_EQ(v.right - v.left, 60) << c.key;
    EXPECT_EQ(v.bottom - v.top, 70) << c.key;
    ExpectViewDrawn(v, c.key);
    // The area to redraw beyond the keyboard: the key (a pixel lower) and the view.
    const vxRect k = keys.at(c.key);
    const vxRect ext = context.GetDrawRect();
    EXPECT_EQ(ext.left, std::min(k.left, v.left)) << c.key;
    EXPECT_EQ(ext.top, std::min(k.top, v.top)) << c.key;
    EXPECT_EQ(ext.right, std::max(k.right, v.right)) << c.key;
    EXPECT_EQ(ext.bottom, std::max(k.bottom + 1, v.bottom)) << c.key;
    context.OnLButtonUp(0, p);
    Draw(std::string("view_") + c.key + "_up.png");
    EXPECT_FALSE(guitest::Near(frame.At(v.left + 2, v.top + 2), kViewBg)) << c.key << ": hidden on release";
    const vxRect none = VXUIContext::m_drawRectExt;
    EXPECT_EQ(none.left | none.top | none.right | none.bottom, 0) << c.key;
  }
  EXPECT_EQ(typed, (std::vector<std::string>{"x", "xa", "xaj"}));
}

TEST_F(KeyboardTyping, ASlideTypesTheKeyTheFingerEndsOn) {
  OpenPage();
  const vxPoint from = Centre(keys.at("key_ghi")), to = Centre(keys.at("key_y"));
  vxtest::AdvanceTick(&vxtest::TestTick(), 1000);
  context.OnLButtonDown(0, from);
  for (int step = 1; step <= 4; ++step) {
    context.OnMouseMove(0, vxPoint{from.x + (to.x - from.x) * step / 4, from.y});
    Draw("slide_" + std::to_string(step) + ".png");
  }
  // The last move stays on the key already pressed: the focus stays there.
  EXPECT_EQ(keyboard->GetWin2FocusUpd(), nullptr);
  EXPECT_EQ(context.GetFocus(), Key("key_y"));
  EXPECT_EQ(View()->ToImageLabel()->GetCell().GetText().GetAString(), "y");
  ExpectViewDrawn(View()->GetRect(), "over the key slid onto");
  EXPECT_EQ(View()->GetRect().left, Centre(keys.at("key_y")).x - 30);
  context.OnLButtonUp(0, to);
  Draw("slide_up.png");
  EXPECT_EQ(typed, std::vector<std::string>{"y"});
}

TEST_F(KeyboardTyping, TheSwitchKeyAsksForDigitsAndRestoreForTheTypeBefore) {
  OpenPage();
  Tap("key_showkeyboard", 100);
  EXPECT_EQ(notifier.heard, std::vector<std::string>{"Digits"});
  EXPECT_TRUE(typed.empty());
  VXUIContext::SetDefaultKeyboardType(u"Digits");
  keys = KeyRects(*layouts, "kbd_type_digits_hor");
  keyboard = dynamic_cast<VXKeyboard*>(context.GetKeyboardHost()->GetChildByName(u"keyboard"));
  ASSERT_NE(keyboard, nullptr);
  Draw("digits.png");
  Tap("key_2", 100);
  Tap("key_showkeyboard", 100);
  EXPECT_EQ(notifier.heard, (std::vector<std::string>{"Digits", "Digits", "Qwerty"})) << "the switch, then the tap";
  EXPECT_EQ(typed, std::vector<std::string>{"2"});
  const KeyboardDesc* symbols = nullptr;
  for (const KeyboardDesc& d : VXUIContext::Keyboards())
    if (d.type == u"Symbols") symbols = &d;
  ASSERT_NE(symbols, nullptr);
  EXPECT_EQ(symbols->flags, 1u);
}

TEST_F(KeyboardTyping, RussianLettersOnTheSameKeys) {
  OpenPage();
  context.SetKeyboardLanguage(VXString(u"ru"));
  Draw("typing_ru.png");
  EXPECT_EQ(Key("key_abc")->ToImageLabel()->GetCell().GetText(), VXString(u"\u0430\u0431\u0432"));
  Tap("key_def", 100);
  EXPECT_EQ(box->GetText(), VXString(u"\u0433"));
}

// Whichever allocation fails while the keyboard's layout is read, no memory
// failure gets out and the keyboard is either not built or built with its
// pressed view found and hidden; the element factories are filled afresh
// under the sweep, and one failing half-way leaves none behind, so the
// clean run builds the whole keyboard.
TEST_F(KeyboardTyping, BuildingTheKeyboardUnderEveryAllocationFailure) {
  VXWindow::s_LoadMap().clear();
  di::IntrusivePtr<VXWindow> built;
  const VXString layout(u"kbd_type_en_hor");
  const vxtest::SweepResult swept = vxtest::AllocSweep(
      [&] { built.reset(); }, [&] { built = context.LoadFromLayout(layout); },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << "n=" << run.n;
        if (!built) return;
        VXWindow* k = built->GetChildByName(u"keyboard");
        if (k == nullptr || !run.injected) return;
        if (VXWindow* view = k->GetChildByName(u"key_pressed_view")) EXPECT_FALSE(view->IsEnabled()) << "n=" << run.n;
      });
  EXPECT_GT(swept.failing_runs, 10u);
  ASSERT_TRUE(built);
  VXWindow* kw = built->GetChildByName(u"keyboard");
  VXKeyboard* k = dynamic_cast<VXKeyboard*>(built->GetChildByName(u"keyboard"));
  ASSERT_NE(k, nullptr);
  EXPECT_NE(k->GetChildByName(u"key_jkl"), nullptr);
  built.reset();
}

void Record(const char* command) { HostCommands().push_back(command); }

TEST_F(KeyboardTyping, ThePlatformKeyboardIsShownAndHiddenByTheHost) {
  VxSetSystemKeyboardSink(Record);
  HostCommands().clear();
  VXUIContext::SetDefaultKeyboardType(u"System");
  ASSERT_EQ(context.CreateLayout(u"typepage_hor", vxRect{0, 0, kW, kH}), 0);
  VXAbstractKeyboard::SetNumericKeyboard(true);
  context.ShowKeyboard();
  ASSERT_NE(dynamic_cast<VXSysKeyboard*>(context.GetKeyboardHost()->GetChildByName(u"keyboard")), nullptr);
  context.HideKeyboard();
  VXAbstractKeyboard::SetNumericKeyboard(false);
  context.ShowKeyboard();
  EXPECT_EQ(HostCommands(), (std::vector<std::string>{"ShowKeyboard 1", "HideKeyboard", "ShowKeyboard 0"}));
  VxSetSystemKeyboardSink(nullptr);
}

}  // namespace
