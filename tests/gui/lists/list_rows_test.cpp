// The list model's bases and the scroll-area rows without a list: the
// store's one listener, the drawing visitor's walk, a row's state shown on
// every label inside it, and the events of rows whose parent is no list
// (the list's own paths are the scroll list's tests).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/text/view_port.h"
#include "gui/context/ui_context.h"
#include "gui/lists/draw_menu_visitor.h"
#include "gui/lists/list_store.h"
#include "gui/lists/scroll_area.h"
#include "gui/xml/layout_document.h"
#include "platform/command_interface.h"

namespace {

// Shared log that the test doubles below append to in call order. Tests clear it once their setup
// is done, so a comparison covers only the calls under test.
std::vector<std::string> g_calls;

// Empty handlers are enough, because the store test compares only the addresses of its listeners.
class Listener : public VXListStoreEvents {
 public:
  void StoreEventClear() override {}
  void StoreEventAdd(int, int) override {}
  void StoreEventAdd(int) override {}
  void StoreEventUpdate(int, int) override {}
};

TEST(ListStore, OneListenerReplacedByTheNextAndRemovedOnlyByItself) {
  di::IntrusivePtr<VXListStore> store(new VXListStore);
  Listener a, b;
  store->AddListener(&a);
  store->RemoveListener(&b);
  EXPECT_EQ(store->GetListener(), &a) << "another listener leaves the stored one";
  store->AddListener(&b);
  EXPECT_EQ(store->GetListener(), &b) << "a second listener replaces the first";
  store->RemoveListener(&a);
  EXPECT_EQ(store->GetListener(), &b);
  store->RemoveListener(&b);
  EXPECT_EQ(store->GetListener(), nullptr);
  EXPECT_EQ(store->GetSize(), 0);
  EXPECT_EQ(store->GetDataModel(0), nullptr);
  EXPECT_EQ(store->CheckItem(0, true, true), 0);
}

// A window that logs what the drawing walk asks of it.
class Logged : public VXWindow {
 public:
  // Joins its parent on construction, so a test can build a tree with bare new and never delete a
  // child itself. The root has no parent and is held by a counted pointer instead.
  Logged(VXUIContext* c, VXWindow* p, const char* name) : VXWindow(c, p), m_tag(name) {
    if (p) p->AddChild(this);
  }
  bool Update() override {
    // Logged before the base runs, which still has to run: it is what makes the window count as up
    // to date on a later visit.
    g_calls.push_back("update " + m_tag);
    return VXWindow::Update();
  }
  void UpdateContent() override {
    g_calls.push_back("content " + m_tag);
    VXWindow::UpdateContent();
  }
  // Paints nothing and does not call the base. The right edge goes into the log to show that the
  // visitor's own rectangle arrives, here 77.
  void DrawMenu(const vxRect& r, CViewPort&) override {
    g_calls.push_back("draw " + m_tag + " " + std::to_string(r.right));
  }
  std::string m_tag;
};

TEST(DrawMenuVisitor, SkipsHiddenSubtreesAndUpdatesOnlyWhatIsStale) {
  VXUIContext context;
  di::IntrusivePtr<VXWindow> root(new Logged(&context, nullptr, "root"));
  Logged* shown = new Logged(&context, root.get(), "shown");
  Logged* hidden = new Logged(&context, root.get(), "hidden");
  new Logged(&context, hidden, "under_hidden");
  Logged* fresh = new Logged(&context, shown, "fresh");
  hidden->SetVisible(false);
  // Brought up to date by hand, so the walk should only draw this window, while root and shown
  // still get update and content first.
  fresh->Update();
  fresh->UpdateContent();
  // Drops the entries that the two calls on fresh have just logged.
  g_calls.clear();
  CViewPort viewport;
  DrawMenuVisitor visitor(vxRect{0, 0, 77, 55}, viewport);
  EXPECT_EQ(root->Traverse(visitor), nullptr);
  // Parents come before their children. Neither hidden nor under_hidden appears, although
  // under_hidden was never hidden itself.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"update root", "content root", "draw root 77", "update shown",
                                               "content shown", "draw shown 77", "draw fresh 77"}));
  // 2 is the answer for a hidden window, whose children the walk leaves out; a visible one gives
  // 0.
  EXPECT_EQ(visitor.BeforeChildren(*hidden), 2);
  g_calls.clear();
  EXPECT_EQ(visitor.BeforeChildren(*shown), 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"draw shown 77"})) << "now up to date";
}

class CountingController : public CVxCommand {
 public:
  void PlayTickWave() override { g_calls.push_back("tick"); }
};

class Model : public VXDataModel {
 public:
  void Action(VXWindow*) override { g_calls.push_back("action"); }
  void ActionAdv(VXWindow*) override { g_calls.push_back("action adv"); }
  void UpdateContent(VXWindow*) override {}
  // Passes the flag on to the base as well as logging it, since the last test reads it back
  // through IsActionByImage.
  void SetActionByImage(bool on) override {
    g_calls.push_back(on ? "by image" : "not by image");
    VXDataModel::SetActionByImage(on);
  }
};

// A row in a plain window (no list), with two labels, one inside the other.
class RowWithoutList : public ::testing::Test {
 protected:
  void SetUp() override {
    VxSetCommandProcessor(&controller);
    page = new VXWindow(&context, nullptr);
    row = new VXScrollAreaElementBase(page.get());
    page->AddChild(row);
    image = new VXImageLabel(&context, row);
    row->AddChild(image);
    inner = new VXImageLabel(&context, image);
    image->AddChild(inner);
    // Comes last, so that nothing logged while the tree is built reaches a test.
    g_calls.clear();
  }
  // The processor set in SetUp is a member of this fixture, so the global pointer must be cleared
  // before the fixture is destroyed.
  void TearDown() override { VxSetCommandProcessor(nullptr); }
  // Ordered from the outside in: row, image, inner.
  std::vector<bool> Active() const { return {row->IsActive(), image->IsActive(), inner->IsActive()}; }
  std::vector<bool> Selected() const { return {row->IsSelected(), image->IsSelected(), inner->IsSelected()}; }

  CountingController controller;
  VXUIContext context;
  di::IntrusivePtr<VXWindow> page;
  VXScrollAreaElementBase* row = nullptr;
  VXImageLabel* image = nullptr;
  VXImageLabel* inner = nullptr;
};

TEST_F(RowWithoutList, ItsStateReachesEveryLabelInside) {
  EXPECT_TRUE(row->CanActivated());
  row->SetActive(true);
  EXPECT_EQ(Active(), (std::vector<bool>{true, true, true}));
  row->SetSelected(true);
  EXPECT_EQ(Selected(), (std::vector<bool>{true, true, true}));
  // The two states are independent: clearing active on all three leaves selected set on all three.
  row->SetActive(false);
  EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Selected(), (std::vector<bool>{true, true, true}));
}

TEST_F(RowWithoutList, APressChangesNothingAndIsNotHandled) {
  row->SetDataModel(new Model);
  EXPECT_FALSE(row->HandleEvent(VXWindowEvent_Press, di::IntrusivePtr<VXWindow>(row), nullptr));
  EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Selected(), (std::vector<bool>{false, false, false}));
  // The log spans both SetDataModel and the press, so the flag being turned off is the one entry
  // expected; no action and no tick ran.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"not by image"}));
}

// Without a list a click on "image" still highlights the row but runs no
// action: only the list may say a click acts. "action" asks only that the
// row be selected.
TEST_F(RowWithoutList, ClicksOnItsNamedChildren) {
  row->SetDataModel(new Model);
  const struct {
    const char16_t* name;
    bool selected, handled;
    // Expected calls in order, after the filter below.
    std::vector<std::string> actions;
  } cases[] = {
      {u"image", true, true, {}},
      {u"action", false, true, {}},
      {u"action", true, true, {"action adv", "tick"}},
      {u"other", true, false, {}},
  };
  for (const auto& c : cases) {
    // All cases share one row, so both states are set afresh. Otherwise the highlight left by the
    // third case would make "other" look active.
    row->SetActive(false);
    row->SetSelected(c.selected);
    // Has the row as its parent but is not added to its children, so it goes away at the end of
    // each pass.
    di::IntrusivePtr<VXImageLabel> source(new VXImageLabel(&context, row));
    VXXMLDocument doc;
    // The label gets its name by loading a one-element layout, for example <ImageLabel
    // name="action"/>.
    VXString xml = VXString(u"<ImageLabel name=\"") + c.name + u"\"/>";
    ASSERT_EQ(doc.Load(xml.c_str(), false), 0);
    doc.ToRoot();
    source->LoadFromXml(&doc);
    g_calls.clear();
    EXPECT_EQ(row->HandleEvent(VXWindowEvent_Click, source, nullptr), c.handled) << VXString(c.name).GetAString();
    EXPECT_EQ(row->IsActive(), c.handled);
    std::vector<std::string> actions;
    // Keeps "action", "action adv" and "tick"; the "by image" and "not by image" entries fall out.
    for (const std::string& call : g_calls)
      if (call.find("action") != std::string::npos || call == "tick") actions.push_back(call);
    EXPECT_EQ(actions, c.actions) << VXString(c.name).GetAString();
  }
}

TEST(GroupRowWithoutList, OpeningAndClosingDoNothing) {
  VXUIContext context;
  di::IntrusivePtr<VXWindow> page(new VXWindow(&context, nullptr));
  VXScrollAreaGroupElementBase* group = new VXScrollAreaGroupElementBase(page.get());
  page->AddChild(group);
  VXScrollAreaElementBase* sub = new VXScrollAreaElementBase(page.get());
  // The sub-row is held only by the group's own list; it names the page as parent without being
  // its child.
  group->GetSubRows().PushFront(sub);
  group->OpenGroup();
  EXPECT_FALSE(group->IsOpen());
  EXPECT_EQ(page->FirstChild(), group);
  EXPECT_EQ(group->NextSibling(), nullptr) << "no sub-row went into the page";
  group->CloseGroup();
  EXPECT_FALSE(group->IsOpen());
  EXPECT_EQ(group->GetSubRows().First(), sub);
  // One reference, the group's list: opening and closing left no extra holder and dropped none.
  EXPECT_EQ(sub->RefCount(), 1u);
}

TEST(DataModel, TheActionByImageFlagAndNoLayoutOfItsOwn) {
  Model model;
  EXPECT_FALSE(model.IsActionByImage());
  model.SetActionByImage(true);
  EXPECT_TRUE(model.IsActionByImage());
  EXPECT_EQ(model.GetLayoutName(), nullptr);
  VXUIContext context;
  di::IntrusivePtr<VXScrollArea> area(new VXScrollArea(&context, nullptr));
  EXPECT_EQ(area->GetSpacing(), 0);
}

}  // namespace
