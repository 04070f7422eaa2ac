// The writer's grid, stack and web-view pages ("widgets.xml"), laid out on
// three screens. The expected rectangles are this test's own box sums over
// the XML as libxml2 reads it (a child at its parent's content corner, a
// vertical panel's three passes, a table's rows and cells); the layout cases
// of the rules are one table of plain numbers; every page is drawn with
// DrawMenu into a real viewport, left as PNG and checked for the writer's
// colours at each cell's centre and left border.
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "graphics/text/view_port.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "gui/context/ui_context.h"
#include "gui/frame_png.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/widgets/table_window.h"
#include "gui/widgets/vertical_panel.h"
#include "gui/xml/libxml_tree.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "support/alloc_sweep.h"
#include "support/wide_text.h"

namespace {

using guitest::XNode;

struct Expected {
  vxRect rect{0, 0, 0, 0};
  uint32_t bg = 0, border = 0;  // 0x00BBGGRR; border 0 when none
  bool cell = false;            // an image label or a table cell
};

uint32_t Colour(const std::u16string* text) {
  if (text == nullptr) return 0;
  const unsigned long rgb = std::stoul(std::string(text->begin() + 1, text->end()), nullptr, 16);
  return static_cast<uint32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

std::string Narrow(const std::u16string* s) { return s ? std::string(s->begin(), s->end()) : std::string(); }

// The entry as libxml2 reads it, names spelled as written.
std::unique_ptr<XNode> ReadEntry(const std::string& entry) {
  const std::string bytes = guitest::EntryBytes("first.zip", entry);
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "entry.xml", "UTF-16", XML_PARSE_NONET);
  if (doc == nullptr) return nullptr;
  std::unique_ptr<XNode> root = guitest::Convert(xmlDocGetRootElement(doc), nullptr, 0);
  xmlFreeDoc(doc);
  return root;
}

// The layout rules summed by hand: sizes "N" pixels, "N%" of the parent's
// outer size, "N#" of the root's, "100%" when not given; a bare window puts
// each child at its corner (a negative size is the full size), a vertical
// panel sizes its fixed children, shares what is left among the "-1" ones
// (never below 0) and centres them; a table stacks its rows (up to 1.0 a
// fraction of its height, else pixels) of cells left to right (a negative
// width is the table's).
class BoxSums {
 public:
  BoxSums(XNode* layouts, int w, int h, std::set<std::string> hidden, std::map<std::string, int> spacing)
      : m_layouts(layouts), m_w(w), m_h(h), m_hidden(std::move(hidden)), m_spacing(std::move(spacing)) {}

  std::map<std::string, Expected> Page(const std::string& name) {
    for (auto& c : m_layouts->children)
      if (Narrow(c->Attr(u"name")) == name) Bare(*c, vxRect{0, 0, m_w, m_h});
    return m_out;
  }

 private:
  static float Value(const std::u16string& t) {
    const bool kind = t.back() == u'%' || t.back() == u'#';
    const float v = std::stof(std::string(t.begin(), t.end() - kind));
    return kind ? v / 100 : v;
  }
  int Size(const std::u16string* text, int parent, int root) const {
    const std::u16string t = text ? *text : u"100%";
    if (t.back() == u'%') return static_cast<int>(static_cast<float>(parent) * Value(t));
    if (t.back() == u'#') return static_cast<int>(static_cast<float>(root) * Value(t));
    return static_cast<int>(Value(t));
  }
  int W(const XNode& c, const vxRect& parent) const { return Size(c.Attr(u"width"), parent.right - parent.left, m_w); }
  int H(const XNode& c, const vxRect& parent) const { return Size(c.Attr(u"height"), parent.bottom - parent.top, m_h); }
  void Put(XNode& c, const vxRect& r) {
    Expected e;
    e.rect = r;
    e.bg = Colour(c.Attr(u"bgcolor"));
    e.border = Colour(c.Attr(u"bordercolor"));
    e.cell = c.tag == u"ImageLabel" || c.tag == u"td";
    m_out[Narrow(c.Attr(u"name"))] = e;
    if (c.tag == u"VerticalPanel") Panel(c, r);
    if (c.tag == u"table" || c.tag == u"WebView") Table(c, r);
  }
  void Bare(XNode& e, const vxRect& box) {
    for (auto& c : e.children) {
      const int w = W(*c, box), h = H(*c, box);
      Put(*c, vxRect{box.left, box.top, box.left + (w < 0 ? box.right - box.left : w),
                     box.top + (h < 0 ? box.bottom - box.top : h)});
    }
  }
  void Panel(XNode& e, const vxRect& box) {
    const int spacing = m_spacing.count(Narrow(e.Attr(u"name"))) ? m_spacing.at(Narrow(e.Attr(u"name"))) : 0;
    std::vector<XNode*> shown;
    for (auto& c : e.children)
      if (!m_hidden.count(Narrow(c->Attr(u"name")))) shown.push_back(c.get());
    int remaining = box.bottom - box.top, flexible = 0;
    std::vector<int> heights;
    for (XNode* c : shown) {
      heights.push_back(H(*c, box));
      if (heights.back() < 0) ++flexible;
      else remaining -= spacing + heights.back();
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      if (heights[i] >= 0) continue;
      heights[i] = std::max(0, remaining / flexible--);
      remaining -= heights[i] + spacing;
    }
    int y = box.top;
    for (size_t i = 0; i < shown.size(); ++i) {
      const int w = W(*shown[i], box);
      const int x = box.left + (box.right - box.left - w) / 2;
      Put(*shown[i], vxRect{x, y, x + w, y + heights[i]});
      y += heights[i] + spacing;
    }
  }
  void Table(XNode& e, const vxRect& box) {
    int y = box.top;
    for (auto& row : e.children) {
      const float f = Value(row->Attr(u"height") ? *row->Attr(u"height") : u"100%");
      const int h = f <= 1.0f ? static_cast<int>(static_cast<double>(box.bottom - box.top) * f) : static_cast<int>(f);
      int x = box.left;
      for (auto& c : row->children) {
        const int w0 = W(*c, box);
        const int w = w0 < 0 ? box.right - box.left : w0;
        Put(*c, vxRect{x, y, x + w, y + h});
        x += w;
      }
      y += h;
    }
  }

  XNode* m_layouts;
  int m_w, m_h;
  std::set<std::string> m_hidden;
  std::map<std::string, int> m_spacing;
  std::map<std::string, Expected> m_out;
};

// The host's web view as the controller is asked for it.
struct WebCall {
  bool show;
  int left, top, right, bottom;
  bool operator==(const WebCall& o) const {
    return show == o.show && left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

class RecordingController : public CVxCommand {
 public:
  int OnShowWebView(bool show, int l, int t, int r, int b) override {
    calls.push_back(WebCall{show, l, t, r, b});
    return 0;
  }
  std::vector<WebCall> calls;
};

class GridPages : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    const auto [w, h] = GetParam();
    SetDeviceData(w, h, "uniq:0123456789ABCDEF", "", "1.0");
    GetLangManager()->ResetManager();
    GetLangManager()->InitFromXMLFile(pack.Name("widgets.xml").c_str(), false);
    VxSetCommandProcessor(&controller);
    xml = ReadEntry("widgets.xml");
    ASSERT_NE(xml, nullptr);
    viewport.vp = CreateViewport(nullptr, w, h);
    ASSERT_NE(viewport.vp, nullptr);
  }
  void TearDown() override {
    DeleteViewport(viewport.vp);
    viewport.vp = nullptr;
    VxSetCommandProcessor(nullptr);
    GetLangManager()->ResetManager();
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  // The page built and drawn once, as on screen (the first frame lays it out).
  std::string Open(const char16_t* page) {
    const auto [w, h] = GetParam();
    name = VXUIContext::FormatTemplateAlign(page);
    EXPECT_EQ(context.CreateLayout(name.c_str(), vxRect{0, 0, w, h}), 0) << name.GetAString();
    return name.GetAString();
  }
  VXWindow* Named(const char* n) {
    VXWindow* found = context.GetRoot() ? context.GetRoot()->GetChildByName(vxtest::Wide(n).c_str(), true) : nullptr;
    EXPECT_NE(found, nullptr) << n;
    return found;
  }
  uint32_t At(int x, int y) const { return VxDeviceToColor(GetViewportLine(viewport.vp, y)[x]); }
  void Frame(const std::string& step) {
    FillViewport(viewport.vp, 0);
    context.DrawMenu(vxRect{0, 0, 0, 0}, viewport);
    const auto [w, h] = GetParam();
    guitest::SaveFrame(viewport.vp, name.GetAString() + "_" + std::to_string(w) + "x" + std::to_string(h) + "_" +
                                        step + ".png");
  }
  // Every window the sums name is where they put it; every visible cell
  // with room shows its fill at its centre and its border on its left edge.
  void Check(const std::map<std::string, Expected>& want, const std::string& step) {
    const int w = GetViewportWidth(viewport.vp), h = GetViewportHeight(viewport.vp);
    for (const auto& [n, e] : want) {
      VXWindow* win = Named(n.c_str());
      if (win == nullptr) continue;
      const vxRect& got = win->GetRect();
      EXPECT_EQ(std::vector<vxlong>({got.left, got.top, got.right, got.bottom}),
                std::vector<vxlong>({e.rect.left, e.rect.top, e.rect.right, e.rect.bottom}))
          << step << ": " << n;
      const int cx = (e.rect.left + e.rect.right) / 2, cy = (e.rect.top + e.rect.bottom) / 2;
      if (!e.cell || !win->IsVisible() || e.rect.bottom - e.rect.top < 3 || cx >= w || cy >= h) continue;
      EXPECT_EQ(At(cx, cy), e.bg) << step << ": " << n << "'s fill";
      if (e.border) { EXPECT_EQ(At(e.rect.left, cy), e.border) << step << ": " << n << "'s border"; }
    }
  }
  std::map<std::string, Expected> Sums(const std::string& page, std::set<std::string> hidden = {},
                                       std::map<std::string, int> spacing = {}) {
    const auto [w, h] = GetParam();
    return BoxSums(xml.get(), w, h, std::move(hidden), std::move(spacing)).Page(page);
  }
  int Height(const char* n) {
    VXWindow* win = Named(n);
    return win ? win->GetRect().bottom - win->GetRect().top : -999;
  }
  int Width(const char* n) {
    VXWindow* win = Named(n);
    return win ? win->GetRect().right - win->GetRect().left : -999;
  }
  int Left(const char* n) {
    VXWindow* win = Named(n);
    return win ? win->GetRect().left : -999;
  }

  guitest::OpenPack pack;
  RecordingController controller;
  VXUIContext context;
  CViewPort viewport;
  VXString name;
  std::unique_ptr<XNode> xml;
};

TEST_P(GridPages, GridsAreWhereTheBoxSumsPutThem) {
  const std::string page = Open(u"grid");
  Frame("drawn");
  const auto want = Sums(page);
  EXPECT_EQ(want.size(), 12u);
  Check(want, "grid");
}

TEST_P(GridPages, StacksAreWhereTheBoxSumsPutThemWithSpacingAndAHiddenChild) {
  const std::string page = Open(u"stacks");
  Frame("drawn");
  Check(Sums(page), "spacing 0");
  Named("h_hidden")->SetVisible(false);
  static_cast<VXVerticalPanel*>(Named("stack"))->SetSpacing(1);
  for (const char* panel : {"stack", "hiding"}) Named(panel)->RecalculateChildRects();
  Frame("spacing1_hidden");
  Check(Sums(page, {"h_hidden"}, {{"stack", 1}}), "spacing 1, one child hidden");
}

struct Case {
  const char* what;
  int got, want;
};

template <size_t N>
void Expect(const Case (&cases)[N]) {
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The cases of the rules as plain numbers, whatever the screen.
TEST_P(GridPages, TheLayoutCasesOfTheRules) {
  Open(u"grid");
  Frame("grid");
  const int table = Width("grid");
  const Case grid[] = {
      {"a row of 100 is 100 pixels", Height("g00"), 100},
      {"a row of 50% is half the 300-pixel table, not of what is left", Height("g10"), 150},
      {"the second row starts below the first", Named("g10")->GetRect().top - Named("grid")->GetRect().top, 100},
      {"a cell of 50% is half the table's outer width", Width("g00"), table / 2},
      {"a cell of -1 is the content width", Width("g01"), table},
      {"cells are not wrapped: the row runs past the table", Named("g01")->GetRect().right - Named("grid")->GetRect().right,
       table / 2},
      {"a table without rows has no cells", static_cast<int>(Named("bare")->FirstChild() == nullptr), 1},
  };
  Expect(grid);

  Open(u"stacks");
  Frame("stacks");
  VXVerticalPanel* stack = static_cast<VXVerticalPanel*>(Named("stack"));
  const int stackLeft = Left("stack"), stackWidth = Width("stack");
  const Case spacing0[] = {
      {"fixed child", Height("fixed"), 40},
      {"first flexible child, 60 / 2", Height("flex1"), 30},
      {"second flexible child", Height("flex2"), 30},
      {"a narrow child is centred", Left("fixed") - stackLeft, (stackWidth - 180) / 2},
      {"a flexible share below zero is 0", Height("squeezed"), 0},
  };
  Expect(spacing0);
  stack->SetSpacing(1);
  stack->RecalculateChildRects();
  Named("h_hidden")->SetVisible(false);
  Named("hiding")->RecalculateChildRects();
  const Case spacing1[] = {
      {"spacing 1: 100 - 41 = 59, 59 / 2", Height("flex1"), 29},
      {"then 59 - 30 = 29 for the last", Height("flex2"), 29},
      {"the second flexible child below the first and a gap", Named("flex2")->GetRect().top - Named("flex1")->GetRect().bottom, 1},
      {"a hidden child takes no room: 60 / 2", Height("h_flex1"), 30},
      {"the next child follows the one before the hidden one", Named("h_flex2")->GetRect().top,
       static_cast<int>(Named("h_flex1")->GetRect().bottom)},
  };
  Expect(spacing1);
}

TEST_P(GridPages, AWebViewAsksTheHostOnEveryChangeOfVisibility) {
  Open(u"web");
  Frame("shown");
  VXWindow* web = Named("web");
  ASSERT_NE(web, nullptr);
  web->SetVisible(false);
  controller.calls.clear();
  web->SetVisible(true);
  web->SetVisible(false);
  web->SetVisible(false);  // no change, no call
  web->SetVisible(true);
  const vxRect& b = web->GetBoxModel().border;
  const int l = b.left, t = b.top, r = b.right, bo = b.bottom;
  EXPECT_EQ(controller.calls, (std::vector<WebCall>{{true, l, t, r, bo}, {false, l, t, r, bo}, {true, l, t, r, bo}}));
  EXPECT_GT(r - l, 0);
  EXPECT_GT(bo - t, 0);
}

// Running out of memory anywhere in building a grid page fails the whole
// page: either it is built with every row and cell, or there is no page.
TEST_P(GridPages, AllocationFailuresLeaveAWholePageOrNone) {
  Open(u"grid");  // the document loaded before the sweep
  const std::string page = name.GetAString();
  const auto [w, h] = GetParam();
  int built = 0;
  auto result = vxtest::AllocSweep(
      [&] { context.SetRoot(di::IntrusivePtr<VXWindow>()); },
      [&] { built = context.CreateLayout(name.c_str(), vxRect{0, 0, w, h}) == 0; },
      [&](const vxtest::SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
        if (!built) {
          EXPECT_EQ(context.GetRoot(), nullptr) << "at n=" << run.n;
          return;
        }
        VXWindow* grid = context.GetRoot()->GetChildByName(u"grid");
        ASSERT_NE(grid, nullptr) << "at n=" << run.n;
        const auto& rows = static_cast<VXTableWindow*>(grid)->Rows();
        ASSERT_EQ(rows.size(), 2u) << "at n=" << run.n;
        for (const auto& row : rows) EXPECT_EQ(row.cells.size(), 2u) << "at n=" << run.n;
        EXPECT_NE(context.GetRoot()->GetChildByName(u"a00"), nullptr) << "at n=" << run.n;
      },
      20000);
  EXPECT_GT(result.failing_runs, 0u);
  EXPECT_TRUE(built) << page;
}

INSTANTIATE_TEST_SUITE_P(Screens, GridPages,
                         ::testing::Values(std::make_pair(800, 480), std::make_pair(480, 800), std::make_pair(480, 480)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& i) {
                           return std::to_string(i.param.first) + "x" + std::to_string(i.param.second);
                         });

// A table's rows reached or not, and where the document's cursor is left:
// on the table element in every case, so the elements after it load.
TEST(TableLoad, TheCursorIsBackOnTheTableWhateverTheRows) {
  guitest::OpenPack pack;
  VXUIContext context;
  const struct {
    const char* entry;
    const char16_t* table;
    int result;
    size_t rows, cells;
  } cases[] = {
      {"widgets.xml", u"\\\\layout:name=grid_hor\\VerticalPanel\\table:name=grid", 1, 2, 4},
      {"widgets.xml", u"\\\\layout:name=grid_hor\\VerticalPanel\\table:name=bare", 1, 0, 0},
      {"cut_table.xml", u"\\\\layout:name=cut\\VerticalPanel\\table:name=cut", 0, 2, 1},
  };
  for (const auto& c : cases) {
    VXXMLDocument doc;
    ASSERT_EQ(doc.Load(pack.Name(c.entry).c_str(), true), 0) << c.entry;
    ASSERT_EQ(doc.Navigate(c.table, 0), 0) << guitest::Utf8(c.table);
    const int32_t at = *doc.GetCurrentNode();
    di::IntrusivePtr<VXTableWindow> table(new VXTableWindow(&context, nullptr));
    EXPECT_EQ(table->LoadFromXml(&doc), c.result) << guitest::Utf8(c.table);
    EXPECT_EQ(*doc.GetCurrentNode(), at) << guitest::Utf8(c.table);
    EXPECT_EQ(table->Rows().size(), c.rows) << guitest::Utf8(c.table);
    size_t cells = 0;
    for (VXWindow* w = table->FirstChild(); w; w = w->NextSibling()) ++cells;
    EXPECT_EQ(cells, c.cells) << guitest::Utf8(c.table);
  }
}

TEST(TableLoad, TheTableAfterOneWhoseRowCannotBeReachedStillLoads) {
  guitest::OpenPack pack;
  GetLangManager()->ResetManager();
  GetLangManager()->InitFromXMLFile(pack.Name("cut_table.xml").c_str(), false);
  VXUIContext context;
  ASSERT_EQ(context.CreateLayout(u"cut", vxRect{0, 0, 800, 480}), 0);
  VXWindow* after = context.GetRoot()->GetChildByName(u"after");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(static_cast<VXTableWindow*>(after)->Rows().size(), 1u);
  EXPECT_NE(context.GetRoot()->GetChildByName(u"a00"), nullptr);
  EXPECT_NE(context.GetRoot()->GetChildByName(u"c00"), nullptr) << "the first row of the cut table";
  EXPECT_EQ(context.GetRoot()->GetChildByName(u"c10"), nullptr);
  GetLangManager()->ResetManager();
}

// Numbers beyond the 32-bit range in a language pack are clamped, never
// converted out of range.
TEST(TableLoad, HugeRowHeightsAndCellWidthsAreClamped) {
  VXUIContext context;
  VXXMLDocument doc;
  ASSERT_EQ(doc.Load(u"<table><tr height=\"1e30\"><td width=\"1e30\"/><td width=\"-1e30\"/><td width=\"1e30%\"/></tr>"
                     u"</table>",
                     false),
            0);
  doc.ToRoot();
  di::IntrusivePtr<VXTableWindow> table(new VXTableWindow(&context, nullptr));
  ASSERT_EQ(table->LoadFromXml(&doc), 1);
  table->SetSize(200, 100);
  table->RecalculateChildRects();
  const auto& cells = table->Rows().at(0).cells;
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0]->GetRect().bottom, INT32_MAX);
  EXPECT_EQ(cells[0]->GetRect().right, INT32_MAX);
  EXPECT_EQ(cells[1]->GetDesiredWidth(), INT32_MIN);
  EXPECT_EQ(cells[2]->GetDesiredWidth(), INT32_MAX);
}

}  // namespace
