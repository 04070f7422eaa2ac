// The writer's gesture pages ("gestures_hor" on a wide screen, "gestures_vert"
// on a tall one): nested panels sized in "%" and "#" around a "ref" to a
// stack of command cells, each smaller than the one before, all anchored at
// the frame's corner. The expected rectangles are this test's own box sums
// over the XML as libxml2 reads it; each gesture is scripted against the
// connection calls it must make, and each step's frame is drawn, saved as
// PNG and checked for the writer's colours where every cell shows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/text/view_port.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "gui/context/recording_connection.h"
#include "gui/context/ui_context.h"
#include "gui/frame_png.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/widgets/image_label.h"
#include "gui/xml/libxml_tree.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "support/wide_text.h"

namespace {

using guitest::XNode;

using guitest::Connection;
using guitest::g_log;
using guitest::Log;
using guitest::Ticks;

struct Expected {
  vxRect rect;
  uint32_t bg = 0, border = 0;  // 0x00BBGGRR; border 0 when none
};

uint32_t Colour(const std::u16string* text) {
  const std::string hex(text->begin() + 1, text->end());
  const unsigned long rgb = std::stoul(hex, nullptr, 16);
  return static_cast<uint32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// The box model of the rules: a child at its parent's content corner (no
// classes here, so content is the outer box), "N" pixels, "N%" of the
// parent's outer size, "N#" of the root's, and "100%" when not given.
class BoxSums {
 public:
  BoxSums(XNode* layouts, int w, int h) : m_layouts(layouts), m_w(w), m_h(h) {}

  std::map<std::string, Expected> Page(const std::u16string& name) {
    Walk(*Layout(name), vxRect{0, 0, m_w, m_h});
    return m_cells;
  }

 private:
  XNode* Layout(const std::u16string& name) {
    for (auto& c : m_layouts->children)
      if (c->Attr(u"name") && *c->Attr(u"name") == name) return c.get();
    ADD_FAILURE() << "no layout";
    return m_layouts;
  }
  int Size(const std::u16string* text, int parent, int root) {
    const std::u16string t = text ? *text : u"100%";
    const float value = std::stof(std::string(t.begin(), t.end() - (t.back() == u'%' || t.back() == u'#')));
    if (t.back() == u'%') return static_cast<int>(static_cast<float>(parent) * (value / 100));
    if (t.back() == u'#') return static_cast<int>(static_cast<float>(root) * (value / 100));
    return static_cast<int>(value);
  }
  // The children of an element (after those of the layout it refers to)
  // placed inside the parent's box.
  void Walk(XNode& element, const vxRect& box) {
    if (const std::u16string* ref = element.Attr(u"ref")) Walk(*Layout(*ref), box);
    for (auto& c : element.children) {
      const int pw = box.right - box.left, ph = box.bottom - box.top;
      const vxRect r{box.left, box.top, box.left + Size(c->Attr(u"width"), pw, m_w),
                     box.top + Size(c->Attr(u"height"), ph, m_h)};
      if (c->tag == u"ImageLabel") {
        Expected e;
        e.rect = r;
        e.bg = Colour(c->Attr(u"bgcolor"));
        if (c->Attr(u"bordercolor")) e.border = Colour(c->Attr(u"bordercolor"));
        m_cells[std::string(c->Attr(u"name")->begin(), c->Attr(u"name")->end())] = e;
      }
      Walk(*c, r);
    }
  }

  XNode* m_layouts;
  int m_w, m_h;
  std::map<std::string, Expected> m_cells;
};

const char* kStack[] = {"a", "skip", "hidden", "bare", "toggle"};

class GesturePages : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    const auto [w, h] = GetParam();
    SetDeviceData(w, h, "uniq:0123456789ABCDEF", "", "1.0");
    VXWindow::s_LoadMap()[VXString(u"Panel")] = &Create<VXWindow>;
    VXWindow::s_LoadMap()[VXString(u"ImageLabel")] = &Create<VXImageLabel>;
    GetLangManager()->ResetManager();
    GetLangManager()->InitFromXMLFile(pack.Name("layouts.xml").c_str(), false);
    VxSetCommandProcessor(&ticks);
    context.SetConnection(&connection);
    name = VXUIContext::FormatTemplateAlign(u"gestures");
    ASSERT_EQ(context.CreateLayout(name.c_str(), vxRect{0, 0, w, h}), 0);
    viewport.vp = CreateViewport(nullptr, w, h);
    ASSERT_NE(viewport.vp, nullptr);
    Frame("laid_out");  // a first frame lays the page out, as on screen
    auto tree = guitest::ParseWithLibxml(guitest::EntryBytes("first.zip", "layouts.xml"));
    ASSERT_NE(tree, nullptr);
    cells = BoxSums(tree.get(), w, h).Page(std::u16string(name.begin(), name.end()));
    ASSERT_EQ(cells.size(), 5u);
    xml = std::move(tree);
  }
  void TearDown() override {
    DeleteViewport(viewport.vp);
    viewport.vp = nullptr;
    VxSetCommandProcessor(nullptr);
    GetLangManager()->ResetManager();
    VXWindow::s_LoadMap().clear();
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  // A point where only this cell of the stack (and what lies under it)
  // is: right of the next smaller cell, halfway down.
  vxPoint Shows(int i) {
    const vxRect& r = cells[kStack[i]].rect;
    const int left = i + 1 < 5 ? static_cast<int>(cells[kStack[i + 1]].rect.right) : static_cast<int>(r.left);
    return vxPoint{(left + static_cast<int>(r.right)) / 2, static_cast<int>(r.top + r.bottom) / 2};
  }
  uint32_t At(int x, int y) const { return VxDeviceToColor(GetViewportLine(viewport.vp, y)[x]); }
  // Draws the page, leaves it as PNG and checks every cell's colours where
  // it shows: its fill right of the next cell, its border on its right edge.
  void Frame(const std::string& step) {
    FillViewport(viewport.vp, 0);
    context.DrawMenu(vxRect{0, 0, 0, 0}, viewport);
    guitest::SaveFrame(viewport.vp, name.GetAString() + "_" + step + ".png");
    for (int i = 0; i < 5 && !cells.empty(); ++i) {
      const Expected& e = cells[kStack[i]];
      const vxPoint p = Shows(i);
      EXPECT_EQ(At(p.x, p.y), e.bg) << step << ": " << kStack[i] << "'s fill";
      if (e.border) { EXPECT_EQ(At(e.rect.right, p.y), e.border) << step << ": " << kStack[i] << "'s border"; }
    }
  }
  int Down(const vxPoint& p) { return context.OnLButtonDown(0, p); }
  int Up(const vxPoint& p) { return context.OnLButtonUp(0, p); }

  guitest::OpenPack pack;
  Ticks ticks;
  Connection connection;
  VXUIContext context;
  CViewPort viewport;
  VXString name;
  std::map<std::string, Expected> cells;
  std::unique_ptr<XNode> xml;
};

TEST_P(GesturePages, TheStackIsWhereTheBoxSumsPutIt) {
  EXPECT_EQ(context.LayoutName(), name);
  for (const char* cell : kStack) {
    VXWindow* w = context.GetRoot()->GetChildByName(vxtest::Wide(cell).c_str(), true);
    ASSERT_NE(w, nullptr) << cell;
    const vxRect& got = w->GetRect();
    const vxRect& want = cells[cell].rect;
    EXPECT_EQ(std::vector<vxlong>({got.left, got.top, got.right, got.bottom}),
              std::vector<vxlong>({want.left, want.top, want.right, want.bottom}))
        << cell;
  }
}

TEST_P(GesturePages, ScriptedTouchesAsTheConnectionSeesThem) {
  const struct {
    const char* what;
    int down, up;  // stack index pressed and released on; -1: the frame beside the stack
    bool anyCellFirst;
    std::vector<std::string> calls;
    int ticks;
  } steps[] = {
      {"tap_a", 0, 0, false, {"down cmd_a", "invoke cmd_a"}, 1},
      {"press_a_release_beside", 0, -1, false, {"down cmd_a"}, 1},
      // "hidden" lies over "a": its click is not the focus's, so the release
      // goes on to "a" beneath, which clicks.
      {"press_a_release_on_hidden_over_it", 0, 2, false, {"down cmd_a", "invoke cmd_a"}, 1},
      {"skip_passed_over_to_a", 1, 1, false, {"down cmd_a", "invoke cmd_a"}, 1},
      {"tap_ok_hidden", 2, 2, false, {"down ok_hidden", "invoke ok"}, 1},
      {"tap_bare_hidden", 3, 3, false, {"down _hidden", "invoke _hidden"}, 1},
      {"beside_with_focus", -1, -1, true, {}, 1},
      {"beside_without_focus", -1, -1, false, {}, 0},
  };
  for (const auto& s : steps) {
    g_log = Log();
    if (s.anyCellFirst) context.SetAnyCellActive();
    const vxRect& a = cells["a"].rect;
    const vxPoint beside{static_cast<int>(a.right) + 3, static_cast<int>(a.top + a.bottom) / 2};
    Down(s.down < 0 ? beside : Shows(s.down));
    Up(s.up < 0 ? beside : Shows(s.up));
    EXPECT_EQ(g_log.calls, s.calls) << s.what;
    EXPECT_EQ(g_log.ticks, s.ticks) << s.what;
    EXPECT_EQ(context.GetFocus(), nullptr) << s.what;
    Frame(s.what);
  }
}

TEST_P(GesturePages, AToggleAndACellDisabledByItsCommand) {
  const vxPoint t = Shows(4);
  const struct {
    bool down;
    std::vector<std::string> calls;
  } toggle[] = {{true, {"down cmd_t"}}, {false, {}}, {true, {}}, {false, {"invoke cmd_t"}}};
  int n = 0;
  for (const auto& s : toggle) {
    g_log = Log();
    s.down ? Down(t) : Up(t);
    EXPECT_EQ(g_log.calls, s.calls) << "toggle step " << n;
    Frame("toggle_" + std::to_string(n++));
  }
  context.EnableByInvoke(u"cmd_a", false);
  g_log = Log();
  Down(Shows(0));
  Up(Shows(0));
  EXPECT_TRUE(g_log.calls.empty()) << "disabled";
  Frame("a_disabled");
  context.EnableByInvoke(u"cmd_a", true);
  Down(Shows(0));
  Up(Shows(0));
  EXPECT_EQ(g_log.calls, (std::vector<std::string>{"down cmd_a", "invoke cmd_a"}));
}

INSTANTIATE_TEST_SUITE_P(Screens, GesturePages, ::testing::Values(std::make_pair(800, 480), std::make_pair(480, 800)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& i) {
                           return std::to_string(i.param.first) + "x" + std::to_string(i.param.second);
                         });

}  // namespace
