// The widget base: size texts, desired sizes, the box model, flags and
// their invalidation, traversal order, names, event bubbling up to the
// context and its connection, and ownership by the child ring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/base/cell_class.h"
#include "gui/context/ui_context.h"
#include "gui/widgets/image_label.h"
#include "gui/xml/layout_document.h"

namespace {

struct Rect {
  int l, t, r, b;
};
void ExpectRect(const vxRect& got, Rect want, const char* what) {
  EXPECT_EQ(got.left, want.l) << what;
  EXPECT_EQ(got.top, want.t) << what;
  EXPECT_EQ(got.right, want.r) << what;
  EXPECT_EQ(got.bottom, want.b) << what;
}

TEST(WindowSizes, SizeTexts) {
  // Kind 0 is a plain number, 1 ("%") a fraction of the parent and 2 ("#") a fraction of the root.
  // Fractions are stored divided by 100, so "12.5%" is 0.125. A text without a number is a plain
  // 0.
  const struct {
    const char16_t* text;
    int kind;
    float value;
  } cases[] = {{u"50%", 1, 0.5f}, {u"50#", 2, 0.5f}, {u"120", 0, 120.0f}, {u"", 0, 0.0f},
               {u"abc", 0, 0.0f}, {u"12.5%", 1, 0.125f}, {u"-10", 0, -10.0f}, {u"100%", 1, 1.0f}};
  for (const auto& c : cases) {
    VXWindowSize s = StringToSize(VXString(c.text));
    EXPECT_EQ(s.kind, c.kind) << VXString(c.text).GetAString();
    EXPECT_FLOAT_EQ(s.value, c.value) << VXString(c.text).GetAString();
  }
}

// A window read from one element of a text layout.
di::IntrusivePtr<VXWindow> FromElement(VXUIContext* context, VXWindow* parent, const char16_t* xml) {
  VXXMLDocument doc;
  // The two calls report success differently: Load with 0, LoadFromXml with 1.
  EXPECT_EQ(doc.Load(xml, false), 0);
  doc.ToRoot();
  di::IntrusivePtr<VXWindow> w(new VXWindow(context, parent));
  EXPECT_EQ(w->LoadFromXml(&doc), 1);
  // The ring then holds the child as well, so it stays in the tree when the returned pointer goes
  // away.
  if (parent) parent->AddChild(w.get());
  return w;
}

TEST(WindowSizes, DesiredSizesOfTheThreeKinds) {
  VXUIContext context;
  di::IntrusivePtr<VXWindow> root(new VXWindow(&context, nullptr));
  // Sizes with "#" are measured against this root, so it must be set, and have its size, before
  // any is asked for.
  context.SetRoot(root);
  root->SetSize(800, 480);
  di::IntrusivePtr<VXWindow> parent = FromElement(&context, root.get(), u"<p width=\"301\" height=\"99\"/>");
  // The odd numbers show that fractions are cut, not rounded: half of 301 is 150.5 and gives 150,
  // half of 99 is 49.5 and gives 49. The "#" row ignores this parent: 50% of 800 is 400 and 25% of
  // 480 is 120.
  parent->SetSize(301, 99);
  const struct {
    const char16_t* xml;
    int w, h;
  } cases[] = {
      {u"<c width=\"50%\" height=\"50%\"/>", 150, 49},
      {u"<c width=\"50#\" height=\"25#\"/>", 400, 120},
      {u"<c width=\"120\" height=\"7\"/>", 120, 7},
      {u"<c/>", 301, 99},
  };
  for (const auto& c : cases) {
    di::IntrusivePtr<VXWindow> child = FromElement(&context, parent.get(), c.xml);
    EXPECT_EQ(child->GetDesiredWidth(), c.w) << VXString(c.xml).GetAString();
    EXPECT_EQ(child->GetDesiredHeight(), c.h) << VXString(c.xml).GetAString();
  }
  // A missing width is the whole parent; a new window desires a negative size.
  di::IntrusivePtr<VXWindow> bare(new VXWindow(&context, parent.get()));
  // A new window's width is the fraction -1, here of a parent 301 wide.
  EXPECT_LT(bare->GetDesiredWidth(), 0);
  // Without a parent a fraction is of the root; without a root it is 0.
  di::IntrusivePtr<VXWindow> orphan = FromElement(&context, nullptr, u"<c width=\"50%\"/>");
  EXPECT_EQ(orphan->GetDesiredWidth(), 400);
  VXUIContext empty;
  di::IntrusivePtr<VXWindow> alone = FromElement(&empty, nullptr, u"<c width=\"50%\"/>");
  EXPECT_EQ(alone->GetDesiredWidth(), 0);
}

TEST(WindowBoxModel, PaddingBorderAndMarginsFromTheStyleClass) {
  CLayoutCellClass box;
  box.border = 1;
  for (int k = 0; k < 4; ++k) box.padding[k] = 4, box.margins[k] = 2;
  // Registered as "Box" but asked for as "box": class names are found in any case. The map is
  // shared by all tests, so it is cleared at the end.
  CLayoutCellClass::AddClass2Map(u"Box", box);
  VXUIContext context;
  di::IntrusivePtr<VXWindow> w = FromElement(&context, nullptr, u"<c class=\"box\"/>");
  w->SetPosition(vxPoint{10, 20});
  w->SetSize(100, 40);
  const VXWindowBoxModel& m = w->GetBoxModel();
  // Each rectangle is the outer edge of its part. From the left: outer 10, plus margin 2 is 12 for
  // the border, plus border 1 is 13 for the padding, plus padding 4 is 17 for the content. The
  // right side goes inwards likewise: 110, 108, 107, 103.
  ExpectRect(m.outer, {10, 20, 110, 60}, "outer");
  ExpectRect(m.border, {12, 22, 108, 58}, "border");
  ExpectRect(m.padding, {13, 23, 107, 57}, "padding");
  ExpectRect(m.content, {17, 27, 103, 53}, "content");
  // Sized by its content, the same rectangles come out.
  VXWindowBoxModel byContent;
  // Only the top left corner of the content is given; 86 x 26 is the content size from above.
  // Growing outwards by 4 + 1 + 2 = 7 on each side leads back to 10,20 and to 17 + 86 + 7 = 110
  // and 27 + 26 + 7 = 60.
  byContent.content = vxRect{17, 27, 17, 27};
  byContent.SetSizeByContent(86, 26, w->GetStyle());
  ExpectRect(byContent.outer, {10, 20, 110, 60}, "outer by content");
  // Without a class the four rectangles coincide.
  di::IntrusivePtr<VXWindow> plain = FromElement(&context, nullptr, u"<c class=\"nosuch\"/>");
  plain->SetSize(100, 40);
  ExpectRect(plain->GetBoxModel().content, {0, 0, 100, 40}, "plain content");
  CLayoutCellClass::ClearClassMap();
}

TEST(WindowFlags, SizingAndVisibilityInvalidateOnlyOnChange) {
  VXUIContext context;
  di::IntrusivePtr<VXWindow> w(new VXWindow(&context, nullptr));
  w->SetPosition(vxPoint{10, 20});
  w->SetSize(100, 40);
  // Makes the layout valid, so that the later checks can tell a call that invalidates it from one
  // that does not.
  w->RecalculateChildRects();
  ASSERT_TRUE(w->IsLayoutValid());
  // Empties the context's draw rectangle, so that the checks below see only what was added after
  // this point.
  context.SetDrawRect(nullptr);
  w->SetSize(100, 40);
  ExpectRect(context.DrawRect(), {0, 0, 0, 0}, "same size");
  EXPECT_TRUE(w->IsLayoutValid());
  w->SetVisible(false);
  ExpectRect(context.DrawRect(), {0, 0, 0, 0}, "hidden");
  w->SetVisible(true);
  // The window covers 10,20 to 110,60, but the rectangle grows from the emptied 0,0,0,0, so its
  // left and top stay 0.
  ExpectRect(context.DrawRect(), {0, 0, 110, 60}, "shown");
  context.SetDrawRect(nullptr);
  w->SetEnable(false);
  ExpectRect(context.DrawRect(), {0, 0, 0, 0}, "disabled");
  w->SetEnable(true);
  ExpectRect(context.DrawRect(), {0, 0, 110, 60}, "enabled");
  w->SetSize(50, 40);
  EXPECT_FALSE(w->IsLayoutValid());
}

// Records each notification with the state the window had then.
class Noted : public VXWindow {
 public:
  Noted(VXUIContext* c, VXWindow* p, std::vector<std::string>* log) : VXWindow(c, p), m_log(log) {}
  // The names logged here let the tests see when a window is really destroyed. The log must
  // outlive every window that writes to it.
  ~Noted() override { m_log->push_back("gone " + GetName().GetAString()); }
  void OnSelected(bool s) override { m_log->push_back(std::string("selected ") + (s ? "1" : "0")); }
  void OnActive(bool a) override { m_log->push_back(std::string("active ") + (a ? "1" : "0")); }
  void OnShow(bool v) override { m_log->push_back(std::string("show ") + (v ? "1" : "0")); }
  void SetName(const char16_t* n) { m_name = n; }

 private:
  std::vector<std::string>* m_log;
};

TEST(WindowFlags, NotificationsComeOnceWithTheNewValue) {
  std::vector<std::string> log;
  di::IntrusivePtr<Noted> w(new Noted(nullptr, nullptr, &log));
  w->SetSelected(true);
  w->SetSelected(true);
  w->SetActive(true);
  w->SetVisible(false);
  w->ClearSelection();
  w->SetVisible(true);
  w->SetEnable(false);
  // The second SetSelected(true) leaves no entry because nothing changed. Hiding is reported
  // before "active 0", and the selection goes last. SetEnable(false) adds nothing to this log.
  EXPECT_EQ(log, (std::vector<std::string>{"selected 1", "active 1", "show 0", "active 0", "selected 0", "show 1"}));
  w->Reset(true);
  // Reset(true) does not enable a disabled window again.
  EXPECT_FALSE(w->IsEnabled());
  EXPECT_TRUE(w->IsVisible());
}

TEST(WindowTree, SkipRulesNamesTraversalAndOwnership) {
  // Declared outside the block because the windows still write their "gone" lines as the block
  // ends.
  std::vector<std::string> log;
  {
    di::IntrusivePtr<Noted> root(new Noted(nullptr, nullptr, &log));
    root->SetName(u"Root");
    const char16_t* names[] = {u"a", u"B", u"c"};
    Noted* kids[3];
    for (int i = 0; i < 3; ++i) {
      // The raw pointers stay good only as long as the parent's ring holds the windows; nothing
      // else here keeps them alive.
      kids[i] = new Noted(nullptr, root.get(), &log);
      kids[i]->SetName(names[i]);
      root->AddChild(kids[i]);
    }
    Noted* grand = new Noted(nullptr, kids[1], &log);
    grand->SetName(u"deep");
    kids[1]->AddChild(grand);
    // The search starts with the window itself, goes down through all levels and ignores case.
    EXPECT_EQ(root->GetChildByName(u"root"), root.get());
    EXPECT_EQ(root->GetChildByName(u"DEEP"), grand);
    EXPECT_EQ(root->GetChildByName(u"b"), kids[1]);
    EXPECT_EQ(root->GetChildByName(u"none"), nullptr);

    struct Order : IWindowVisitor {
      std::string seen;
      int32_t BeforeChildren(VXWindow& w) override {
        seen += w.GetName().GetAString() + " ";
        // A result of 2 does not end the walk: in the backward order "c" comes first among the
        // children, and "B", "deep" and "a" still follow.
        return w.GetName() == VXString(u"c") ? 2 : 0;
      }
    } forward, backward;
    EXPECT_EQ(root->Traverse(forward), nullptr);
    EXPECT_EQ(forward.seen, "Root a B deep c ");
    root->InverseTraverse(backward);
    // Only the order of siblings is turned round; a parent still comes before its children.
    EXPECT_EQ(backward.seen, "Root c B deep a ");
    struct StopAtDeep : IWindowVisitor {
      // A result of 1 ends the walk and makes Traverse return that window. "a" is left before
      // "deep" and answers 2, which lets the walk go on. When no visitor call stops it, as with
      // `forward`, Traverse returns null.
      int32_t AfterChildren(VXWindow& w) override { return w.GetName() == VXString(u"deep") ? 1 : 2; }
    } stop;
    EXPECT_EQ(root->Traverse(stop), grand);

    // A window is skipped if it is disabled itself, but of its ancestors only being hidden or
    // carrying the skip flag counts. "deep" stays selectable under a disabled "B", and is skipped
    // once "B" is hidden or the root is flagged.
    EXPECT_FALSE(grand->IsSkipKeySelection());
    kids[1]->SetEnable(false);
    EXPECT_FALSE(grand->IsSkipKeySelection());  // a disabled ancestor does not count
    EXPECT_TRUE(kids[1]->IsSkipKeySelection());
    kids[1]->SetVisible(false);
    EXPECT_TRUE(grand->IsSkipKeySelection());
    kids[1]->SetVisible(true);
    root->SetSkipKeySelection(true);
    EXPECT_TRUE(grand->IsSkipKeySelection());

    // The ring held the last reference, so the window is destroyed within this call and kids[0]
    // must not be used afterwards.
    VXWindowRemoveFromRing(kids[0]);
    EXPECT_EQ(log.back(), "gone a");
    EXPECT_EQ(root->FirstChild(), kids[1]);
  }
  size_t gone = 0;
  // rfind with position 0 tests whether the line starts with "gone ", and each true adds 1. The
  // five are the root, its three children and "deep".
  for (const std::string& line : log) gone += line.rfind("gone ", 0) == 0;
  EXPECT_EQ(gone, 5u);
}

TEST(WindowTree, AWindowMadeWhileTheFactoryIsEmptyFillsIt) {
  VXWindow::s_LoadMap().clear();
  di::IntrusivePtr<VXWindow> w(new VXWindow(nullptr, nullptr));
  // This has to stop the test on failure: operator[] on a missing key would insert an empty entry,
  // and the call below would go through it.
  ASSERT_EQ(VXWindow::s_LoadMap().count(VXString(u"ImageLabel")), 1u);
  di::IntrusivePtr<VXWindow> made(VXWindow::s_LoadMap()[VXString(u"ImageLabel")](nullptr, w.get()));
  EXPECT_NE(made->ToImageLabel(), nullptr);
}

TEST(WindowTree, PointVisitorsTakeStrictlyInsideVisibleEnabledWindows) {
  di::IntrusivePtr<VXWindow> w(new VXWindow(nullptr, nullptr));
  w->SetSize(10, 10);
  // Act accepts every window it is offered, so a miss can only come from the tests that
  // PointVisitor makes beforehand: position, visibility and being enabled.
  struct Any : VXWindow::PointVisitor {
    using PointVisitor::PointVisitor;
    bool Act(VXWindow&) override { return true; }
  };
  const struct {
    int x, y;
    bool hit;
  } cases[] = {{5, 5, true},  {1, 1, true},  {0, 5, false}, {10, 5, false},
               {5, 0, false}, {5, 10, false}, {9, 9, true}};
  for (size_t k = 0; k < 7; ++k) {
    Any v(vxPoint{cases[k].x, cases[k].y});
    EXPECT_EQ(w->InverseTraverse(v) != nullptr, cases[k].hit) << k;
  }
  w->SetEnable(false);
  Any v(vxPoint{5, 5});
  EXPECT_EQ(w->Traverse(v), nullptr);
}

// Counts what reaches the connection.
class Connection : public ILayoutManagerConnection {
 public:
  int ButtonPressed(CADMButton*) override { return 0; }
  int Invoke(const vxchar* c) override {
    calls.push_back("click " + VXString(c).GetAString());
    // This 1 comes back as the result of ProcessEvent, which is how the test tells a call from no
    // call.
    return 1;
  }
  int InvokeMouseDown(const vxchar* c) override {
    calls.push_back("press " + VXString(c).GetAString());
    return 1;
  }
  std::vector<std::string> calls;
};

class Handler : public VXWindow {
 public:
  using VXWindow::VXWindow;
  bool HandleEvent(VXWindowEvent, const di::IntrusivePtr<VXWindow>&, void*) override {
    ++seen;
    return take;
  }
  int seen = 0;
  bool take = false;
};

TEST(WindowEvents, AnEventNobodyHandlesReachesTheConnectionOnce) {
  VXUIContext context;
  Connection connection;
  context.SetConnection(&connection);
  di::IntrusivePtr<Handler> root(new Handler(&context, nullptr));
  Handler* panel = new Handler(&context, root.get());
  root->AddChild(panel);
  VXImageLabel* label = new VXImageLabel(&context, panel);
  panel->AddChild(label);
  di::IntrusivePtr<VXWindow> sender(label);
  // A press reaches the connection without focus and with its command unchanged; a click needs the
  // label to have the focus, and loses a "_hidden" ending. "ok_hidden" is thus clicked as "ok" but
  // pressed as "ok_hidden", and "_hidden" alone is never cut down to nothing.
  const struct {
    const char16_t* command;
    VXWindowEvent event;
    bool focused;
    const char* expected;  // null: no call, result 0
  } cases[] = {
      {u"cmd", VXWindowEvent_Press, false, "press cmd"},
      {u"cmd", VXWindowEvent_Click, false, nullptr},
      {u"cmd", VXWindowEvent_Click, true, "click cmd"},
      {u"ok_hidden", VXWindowEvent_Click, true, "click ok"},
      {u"_hidden", VXWindowEvent_Click, true, "click _hidden"},
      {u"ok_hidden", VXWindowEvent_Press, false, "press ok_hidden"},
  };
  for (const auto& c : cases) {
    connection.calls.clear();
    label->SetCommand(c.command);
    context.SetFocus(c.focused ? sender : di::IntrusivePtr<VXWindow>());
    root->seen = panel->seen = 0;
    EXPECT_EQ(label->ProcessEvent(c.event, sender, nullptr), c.expected ? 1 : 0);
    // Both ancestors are asked exactly once in every row, also where no call to the connection
    // follows.
    EXPECT_EQ(root->seen, 1);
    EXPECT_EQ(panel->seen, 1);
    if (c.expected) { EXPECT_EQ(connection.calls, std::vector<std::string>{c.expected}); }
    else EXPECT_TRUE(connection.calls.empty());
  }
  // A window on the way that takes the event ends the walk there.
  connection.calls.clear();
  panel->take = true;
  root->seen = 0;
  // The panel's answer becomes the result 1, and neither the root nor the connection hears of the
  // event.
  EXPECT_EQ(label->ProcessEvent(VXWindowEvent_Press, sender, nullptr), 1);
  EXPECT_EQ(root->seen, 0);
  EXPECT_TRUE(connection.calls.empty());
  // A sender that is no label has no command.
  panel->take = false;
  EXPECT_EQ(panel->ProcessEvent(VXWindowEvent_Press, di::IntrusivePtr<VXWindow>(panel), nullptr), 0);
  EXPECT_TRUE(connection.calls.empty());
  context.SetFocus(di::IntrusivePtr<VXWindow>());
}

}  // namespace
