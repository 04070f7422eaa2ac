// The edit box, the horizontal panel and the image label's events: keys into
// the box with its change callback, the completion drawn behind the typed
// stretch (found in the frame by its colours over the columns this test's
// sum of the font's advance widths gives), the row layout of the writer's
// panel page, and a journal of a toggle pressed twice and of a press on one
// label released on another. The frames are left as PNG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/text/text_font.h"
#include "gui/base/font_scale.h"
#include "gui/context/recording_connection.h"
#include "gui/context/ui_context.h"
#include "gui/draw_frames.h"
#include "gui/system_fonts.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/widgets/edit_box.h"
#include "gui/widgets/ext_drawers.h"
#include "gui/widgets/horizontal_panel.h"
#include "gui/xml/layout_document.h"
#include "support/wide_text.h"

namespace {

di::IntrusivePtr<VXWindow> Load(VXWindow* w, const std::u16string& xml) {
  VXXMLDocument doc;
  EXPECT_EQ(doc.Load(xml.c_str(), false), 0);
  doc.ToRoot();
  EXPECT_EQ(w->LoadFromXml(&doc), 1);
  return di::IntrusivePtr<VXWindow>(w);
}

TEST(EditBoxKeys, KeysChangeTheTextAndTellTheOwner) {
  VXUIContext context;
  di::IntrusivePtr<VXWindow> w = Load(new VXEditBox(&context, nullptr), u"<EditBox name=\"e\" type=\"text\"/>");
  VXEditBox* box = static_cast<VXEditBox*>(w.get());
  std::vector<std::string> told;
  box->SetOnChanged([&](VXEditBox* b) { told.push_back(b->GetText().GetAString()); });
  const struct {
    unsigned long key;
    bool replace;
    const char* text;
    size_t told;
  } steps[] = {
      {8, false, "", 1},     // at cursor 0: unchanged, told all the same
      {'a', false, "a", 2},  {'b', false, "ab", 3}, {'c', true, "ac", 4},
      {13, false, "ac", 4},  // not told
      {0x10000 + 'd', false, "acd", 5},  // the key's low 16 bits
      {8, false, "ac", 6},
  };
  for (const auto& s : steps) {
    box->OnKeyPressed(s.key, s.replace);
    EXPECT_EQ(box->GetText().GetAString(), s.text) << s.key;
    EXPECT_EQ(told.size(), s.told) << s.key;
    box->UpdateContent();
    EXPECT_EQ(box->GetCell().GetText().GetAString(), s.text) << "the caption follows";
  }
  box->SetText(u"xyz");
  EXPECT_EQ(told.back(), "xyz");
  EXPECT_EQ(box->GetEdit().GetCursorPos(), 3);
}

// The completion over a box of the class "edit": white typed text, green
// selection colour, orange border colour, so that every ink is told apart
// from the grey edges of anti-aliased white.
class Completion : public ::testing::Test {
 protected:
  static const int kW = 320, kH = 60;
  const vxRect kBox{10, 10, 310, 50};
  void SetUp() override {
    guitest::AddClass(u"cedit", {{u"textcolor", u"#FFFFFF"}, {u"selcolor", u"#00C000"},
                                 {u"bordercolor", u"#FF8000"}, {u"fontsize", u"16"}, {u"valign", u"middle"}});
    ASSERT_TRUE(fonts.Ok());
  }
  void TearDown() override { CLayoutCellClass::ClearClassMap(); }
  void Draw(const char16_t* typed, const char16_t* bg, int offset, int prefix, const std::string& png) {
    FillViewport(frame.Port().vp, 0);
    di::IntrusivePtr<VXWindow> w = Load(new VXEditBox(&context, nullptr), u"<EditBox type=\"text\" class=\"cedit\"/>");
    VXEditBox* box = static_cast<VXEditBox*>(w.get());
    w->SetPosition(vxPoint{kBox.left, kBox.top});
    w->SetSize(kBox.right - kBox.left, kBox.bottom - kBox.top);
    w->Update();
    box->SetText(typed);
    VXEditCompletion c;
    c.text = bg;
    c.offset = offset;
    c.prefix = prefix;
    box->SetCompletion(c);
    box->UpdateContent();
    box->DrawMenu(vxRect{0, 0, kW, kH}, frame.Port());
    frame.Save(png);
    EXPECT_EQ(box->GetCell().GetProps()->GetPropertySTR(u"text", u"?"), VXString(typed)) << "the caption kept";
  }
  // The x where the characters before `n` of the text end, at the class's size.
  double Until(const std::u16string& text, size_t n) {
    SetFont(frame.Port().vp, u"Tahoma", 0, 0, 0, 0, GetPropFontSize(16), 0.0, 0xFFFFFF);
    SetFontHeight(frame.Port().vp, GetPropFontSize(16) * 1.6);  // as the drawing sets it
    double x = kBox.left + 2;
    for (size_t i = 0; i < n; ++i) x += GetCharWidth(frame.Port().vp, static_cast<vxchar>(text[i]));
    return x;
  }
  enum Ink { kNone, kWhite, kGreen, kOrange };
  static Ink InkOf(uint32_t c) {
    const int r = c & 0xFF, g = c >> 8 & 0xFF, b = c >> 16 & 0xFF;
    if (r > 0xF0 && g > 0xF0 && b > 0xF0) return kWhite;
    if (g > 0x60 && r < 0x30 && b < 0x30) return kGreen;
    if (r > 0x80 && b < 0x30 && g > r / 4 && g < r * 3 / 4) return kOrange;
    return kNone;
  }
  // Whether the columns [from, to) hold ink of that kind.
  bool Has(Ink ink, double from, double to) {
    for (int x = std::max(0, int(from)); x < int(to) && x < kW; ++x)
      for (int y = kBox.top; y < kBox.bottom; ++y)
        if (InkOf(frame.At(x, y)) == ink) return true;
    return false;
  }
  guitest::OpenPack pack;  // the screen the font sizes scale to
  VXUIContext context;
  guitest::SoftwareFrame frame{kW, kH, 0};
  guitest::SystemFonts fonts{frame.Port().vp};
};

TEST_F(Completion, TheTypedStretchOverTheCompletion) {
  const std::u16string moscow = u"Moscow";
  Draw(u"mos", u"Moscow", 0, 0, "completion_mos.png");
  const double mos = Until(moscow, 3), end = Until(moscow, 6);
  EXPECT_TRUE(Has(kWhite, 0, mos)) << "Mos in the text colour";
  EXPECT_FALSE(Has(kWhite, mos + 1, kW)) << "nothing white after it";
  EXPECT_TRUE(Has(kGreen, mos + 1, end)) << "cow in the selection colour";
  EXPECT_FALSE(Has(kOrange, 0, kW));

  Draw(u"cow", u"Moscow", 3, 0, "completion_offset.png");
  EXPECT_TRUE(Has(kGreen, 0, mos - 1)) << "matched from the offset: Mos behind";
  EXPECT_FALSE(Has(kWhite, 0, mos - 1));
  EXPECT_TRUE(Has(kWhite, mos, end + 1));

  // The first two typed letters stand for the completion's start ("Mo" in
  // the text colour), the rest is matched after them.
  Draw(u"xys", u"Moscow", 0, 2, "completion_prefix_typed.png");
  EXPECT_TRUE(Has(kWhite, 0, Until(moscow, 3))) << "the prefix and the stretch";
  EXPECT_TRUE(Has(kGreen, Until(moscow, 3) + 1, end));

  // Fewer letters than the prefix: the prefix's stretch in the border colour.
  Draw(u"m", u"Moscow", 0, 2, "completion_prefix_short.png");
  EXPECT_TRUE(Has(kOrange, Until(moscow, 1) + 1, Until(moscow, 2))) << "o in the border colour";
  EXPECT_TRUE(Has(kWhite, 0, Until(moscow, 1)));
  EXPECT_TRUE(Has(kGreen, Until(moscow, 2) + 1, end));
}

TEST_F(Completion, APlainCaptionWhenNothingMatches) {
  const struct {
    const char16_t* typed;
    const char16_t* bg;
    int offset, prefix;
    const char* png;
  } cases[] = {
      {u"mox", u"Moscow", 0, 0, "completion_mox.png"},
      {u"moscowx", u"Moscow", 0, 0, "completion_longer.png"},
      {u"cows", u"Moscow", 3, 0, "completion_past_end.png"},
      {u"mos", u"", 0, 0, "completion_none.png"},
      {u"mos", u"Moscow", -5, 0, "completion_bad_offset.png"},
  };
  for (const auto& c : cases) {
    Draw(c.typed, c.bg, c.offset, c.prefix, c.png);
    EXPECT_TRUE(Has(kWhite, 0, kW)) << c.png;
    EXPECT_FALSE(Has(kGreen, 0, kW)) << c.png;
  }
}

TEST(HorizontalPanel, FixedWidthsThenSharesOfTheRest) {
  guitest::OpenPack pack;
  CLangManager* lm = GetLangManager();
  lm->ResetManager();
  lm->InitFromXMLFile(pack.Name("typing_layouts.xml").c_str(), false);
  VXUIContext context;
  ASSERT_EQ(context.CreateLayout(u"hpanel_hor", vxRect{0, 0, 800, 480}), 0);
  VXWindow* row = context.GetRoot()->GetChildByName(u"row");
  ASSERT_NE(dynamic_cast<VXHorizontalPanel*>(row), nullptr);
  row->GetChildByName(u"hidden")->SetVisible(false);
  context.GetRoot()->Update();
  const struct {
    int width;
    std::vector<int> lefts, rights;
  } cases[] = {{250, {0, 50, 150}, {50, 150, 250}}, {151, {0, 50, 100}, {50, 100, 151}}};
  for (const auto& c : cases) {
    row->SetSize(c.width, 30);
    row->RecalculateChildRects();
    const char16_t* names[] = {u"fixed", u"share1", u"share2"};
    for (int i = 0; i < 3; ++i) {
      const vxRect& r = row->GetChildByName(names[i])->GetRect();
      EXPECT_EQ(r.left, c.lefts[i]) << c.width << " " << i;
      EXPECT_EQ(r.right, c.rights[i]) << c.width << " " << i;
      EXPECT_EQ(r.bottom - r.top, 30);
    }
    const vxRect& hidden = row->GetChildByName(u"hidden")->GetRect();
    EXPECT_EQ(hidden.left | hidden.top | hidden.right | hidden.bottom, 0) << "neither sized nor placed";
  }
}

// A parent that writes every event into the journal and lets it go on up.
class Journal : public VXWindow {
 public:
  using VXWindow::VXWindow;
  bool HandleEvent(VXWindowEvent e, const di::IntrusivePtr<VXWindow>& sender, void*) override {
    guitest::g_log.calls.push_back((e == VXWindowEvent_Press ? "press " : "click ") + sender->GetName().GetAString());
    return false;
  }
};

class LabelEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    VxSetCommandProcessor(&ticks);
    guitest::g_log = guitest::Log();
    context.SetConnection(&connection);
    root = di::IntrusivePtr<VXWindow>(new Journal(&context, nullptr));
    context.SetRoot(root);
    root->SetSize(400, 100);
    Add(u"<ImageLabel name=\"t\" invoke=\"cmd_t\" toggle=\"1\" width=\"100\"/>", 0);
    Add(u"<ImageLabel name=\"a\" invoke=\"cmd_a\" width=\"100\"/>", 100);
    Add(u"<ImageLabel name=\"b\" invoke=\"cmd_b\" width=\"100\"/>", 200);
    Add(u"<ImageLabel name=\"plain\" width=\"100\"/>", 300);
  }
  void TearDown() override { VxSetCommandProcessor(nullptr); }
  void Add(const std::u16string& xml, int x) {
    di::IntrusivePtr<VXWindow> w = Load(new VXImageLabel(&context, root.get()), xml);
    root->AddChild(w.get());
    w->SetPosition(vxPoint{x, 0});
    w->SetSize(100, 100);
  }
  struct Step {
    const char* what;
    bool down;
    int x;
    std::vector<std::string> calls;
    int ticks;
  };
  void Run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      guitest::g_log = guitest::Log();
      if (s.down) context.OnLButtonDown(0, vxPoint{s.x, 50});
      else context.OnLButtonUp(0, vxPoint{s.x, 50});
      EXPECT_EQ(guitest::g_log.calls, s.calls) << s.what;
      EXPECT_EQ(guitest::g_log.ticks, s.ticks) << s.what;
    }
  }
  guitest::Ticks ticks;
  guitest::Connection connection;
  VXUIContext context;
  di::IntrusivePtr<VXWindow> root;
};

TEST_F(LabelEvents, AToggleSendsAPressOnAndAClickOff) {
  VXImageLabel* t = root->GetChildByName(u"t")->ToImageLabel();
  Run({{"first press: on", true, 50, {"press t", "down cmd_t"}, 1}});
  EXPECT_TRUE(t->IsToggled());
  EXPECT_TRUE(t->IsActive());
  Run({{"its release: nothing", false, 50, {}, 0}});
  EXPECT_TRUE(t->IsActive()) << "highlighted while on";
  Run({{"second press: off, nothing sent", true, 50, {}, 0}});
  EXPECT_FALSE(t->IsToggled());
  Run({{"its release: inactive, a click", false, 50, {"click t", "invoke cmd_t"}, 0}});
  EXPECT_FALSE(t->IsActive());
}

TEST_F(LabelEvents, PressedOnOneReleasedOnAnother) {
  Run({{"press on a", true, 150, {"press a", "down cmd_a"}, 1},
       // b sends its click, which no one takes: b is not the focus.
       {"release on b", false, 250, {"click b"}, 0},
       {"a label without a command: no tick", true, 350, {}, 0},
       {"its release", false, 350, {}, 0}});
  EXPECT_FALSE(root->GetChildByName(u"plain")->CanSelected());
}

// Records the extension cells drawn.
class ExtRecorder : public IVXExtDrawer {
 public:
  void Draw(CViewPort&, const vxRect&, const VXString& name) override { drawn.push_back(name.GetAString()); }
  std::vector<std::string> drawn;
};

TEST(LabelDrawing, AnExtCellIsDrawnWhateverTheClip) {
  ExtRecorder recorder;
  VxSetExtDrawer(&recorder);
  VXUIContext context;
  guitest::SoftwareFrame frame(100, 100);
  di::IntrusivePtr<VXWindow> w = Load(new VXImageLabel(&context, nullptr), u"<ImageLabel type=\"ext\" class=\"compass\"/>");
  w->SetPosition(vxPoint{0, 0});
  w->SetSize(20, 20);
  w->DrawMenu(vxRect{50, 50, 100, 100}, frame.Port());
  VxSetExtDrawer(nullptr);
  EXPECT_EQ(recorder.drawn.size(), 1u);
}

}  // namespace
