// The scroll list's rows: batches, the three rings, groups, the selection,
// the pool of the layout element manager, and the row paths of the
// scroll-area rows that need a list.
#include <gtest/gtest.h>

#include <set>

#include "graphics/viewport/pixel_format.h"
#include "gui/base/cell_class.h"
#include "gui/frame_png.h"
#include "support/alloc_sweep.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/scroll_list_support.h"

namespace {

using listtest::Page;
using listtest::RowManager;
using listtest::Store;

// Scrolls the list one whole row at a time until the rows below are used up
// (loading more through the handler), and returns the loaded counts seen.
std::vector<int> LoadedWhileScrolling(Page& page) {
  // The first entry is the count already loaded by Bind, before any scrolling, so a list that
  // never loads more gives a vector of one.
  std::vector<int> seen{page.list->LoadedCount()};
  while (page.list->HasNextElement()) {
    page.list->ScrollDown();
    // Only a change of the count is noted. With 45 items and a handler the result is 20, 40, 45,
    // however many single-row scrolls lie between two loads.
    if (page.list->LoadedCount() != seen.back()) seen.push_back(page.list->LoadedCount());
  }
  return seen;
}

// The row with exactly 20 items covers a store that ends on a batch edge: asking for more must not
// add an entry. The two rows of 45 items differ only in the handler, and without one all 45 rows
// are made at once.
TEST(ScrollListRows, ItemsLoadInBatchesOfTwentyOnlyWithAHandler) {
  const struct {
    int items;
    bool handler;
    std::vector<int> loaded;
  } cases[] = {
      {45, true, {20, 40, 45}},
      {3, false, {3}},
      {3, true, {3}},
      {20, true, {20}},
      {45, false, {45}},
  };
  for (const auto& c : cases) {
    // Each case gets its own page. The store and manager made inside Bind are held by the list
    // through intrusive pointers, so nothing here deletes them.
    Page page(480, 300);
    page.Bind(new Store(c.items), new RowManager, c.handler);
    EXPECT_EQ(LoadedWhileScrolling(page), c.loaded) << c.items << (c.handler ? " with" : " without") << " a handler";
    EXPECT_FALSE(page.list->HasNextElement());
    // Three rows fit in 300 px, so a case can end with nothing above and no first row to ask for.
    if (!page.list->RowsAbove().Empty())
      EXPECT_EQ(page.list->GetIndex(page.list->RowsAbove().First()), 0) << "the first row above counts first";
    // Indexes run through the rows above first and then the shown ones, so the first shown row's
    // index equals the number of rows above.
    EXPECT_EQ(page.list->GetIndex(page.list->FirstChild()), static_cast<int>(page.list->RowsAbove().Size()));
  }
}

TEST(ScrollListRows, TheLayoutPassFillsTheListAndPutsTheRestBelow) {
  Page page(480, 300);
  page.Bind(new Store(30), new RowManager(40), false);
  // 300 px with rows of 40 and one pixel between: the eighth row starts at
  // 287, inside; the ninth at 328 is left below.
  EXPECT_EQ(page.Displayed(), 8);
  // 30 rows made less the 8 shown.
  EXPECT_EQ(page.list->RowsBelow().Size(), 22u);
  // The first row takes 0 to 40 and one pixel separates it from the next, so the second starts at
  // 41.
  EXPECT_EQ(page.list->FirstChild()->NextSibling()->GetRect().top, 41);
  // ScrollDown moves one row into the ring above, and Update lays the rest out again. ScrollUp
  // below must bring the same row back and leave that ring empty.
  page.list->ScrollDown();
  page.list->Update();
  EXPECT_EQ(page.Items(page.list->RowsAbove()), std::vector<int>{0});
  EXPECT_EQ(page.Shown().front(), 1);
  page.list->ScrollUp();
  page.list->Update();
  EXPECT_EQ(page.Shown().front(), 0);
  EXPECT_TRUE(page.list->RowsAbove().Empty());
}

// A list shorter than its window shows each item once, however often its
// store tells of the items it has: the search keyboard's store tells of
// each row as it is added and then of all of them again.
TEST(ScrollListRows, ItemsToldOfAgainGetNoSecondRow) {
  const struct {
    int items;
    std::vector<std::pair<int, int>> told;  // start, count
    std::vector<int> shown;
  } cases[] = {
      {2, {{0, 2}}, {0, 1}},
      {2, {{1, 1}, {0, 2}}, {0, 1}},
      {3, {{0, 3}, {0, 3}}, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    Page page(480, 300);
    // The raw pointer serves only to reach the listener later. The list owns the store, so it
    // stays valid while the page lives.
    Store* store = new Store(c.items);
    page.Bind(store, new RowManager(40), true);
    // The listener is called directly and the store's size stays as it was, so each range told
    // here names items that Bind has already turned into rows.
    for (const auto& [start, count] : c.told) store->GetListener()->StoreEventAdd(start, count);
    page.list->Update();
    EXPECT_EQ(page.Shown(), c.shown) << c.items << " items told " << c.told.size() << " times";
    EXPECT_EQ(page.list->LoadedCount(), c.items);
    EXPECT_TRUE(page.list->RowsBelow().Empty());
  }
  Page page(480, 300);
  Store* store = new Store(2);
  page.Bind(store, new RowManager(40), true);
  // Grow raises the size first and then tells of the new range only: start 2, count 1. The index
  // is past the rows already made, so it must get a row, unlike the repeats above.
  store->Grow(1);
  page.list->Update();
  EXPECT_EQ(page.Shown(), (std::vector<int>{0, 1, 2})) << "an item appended still gets its row";
}

// Drawing visitors see the list as a leaf (it draws its rows itself); the
// others walk into its rows.
class Counting : public IWindowVisitor {
 public:
  // The kind decides how far a visitor gets: 1 stops at the list, while 0 goes on into its rows.
  explicit Counting(int32_t kind) : m_kind(kind) {}
  // Returning 0 lets the walk go on into the children, so `seen` ends as the number of windows
  // reached.
  int32_t BeforeChildren(VXWindow&) override {
    ++seen;
    return 0;
  }
  int32_t Kind() const override { return m_kind; }
  int seen = 0;

 private:
  int32_t m_kind;
};

TEST(ScrollListRows, DrawingVisitorsTakeTheListAsALeafAndTheLengthCountsEveryRow) {
  Page page(480, 300);
  page.Bind(new Store(30), new RowManager(40), false);
  Counting drawing(1), other(0);
  page.list->Traverse(drawing);
  page.list->Traverse(other);
  EXPECT_EQ(drawing.seen, 1);
  // 8 shown rows of 4 windows each, plus the list, make 33. The 22 rows below are not visited.
  EXPECT_EQ(other.seen, 1 + 8 * 4) << "the list, and each shown row with its three labels";
  // The total is 1200: the one-pixel gaps between rows are left out, and rows outside the window
  // are included.
  EXPECT_EQ(page.list->LengthAllItems(), 30 * 40) << "rows below not yet sized count their desired height";
  EXPECT_FALSE(page.list->IsShortList());
  // The rows come to 1200 px against a window of 300, so the list is large and not short. The
  // second page has 120 px of rows and must give the opposite answer to both questions.
  EXPECT_TRUE(page.list->IsVerticalSizeLargeHeight());
  Page short_(480, 300);
  short_.Bind(new Store(3), new RowManager(40), false);
  EXPECT_TRUE(short_.list->IsShortList());
  EXPECT_FALSE(short_.list->IsVerticalSizeLargeHeight());
}

TEST(ScrollListRows, AGroupOpenedMidListShowsItsSubRowsAndClosingRestoresTheRest) {
  Page page(480, 300);
  RowManager* manager = new RowManager(40);
  // The groups and the sub-row count must be set before Bind, because Bind makes the rows and the
  // manager picks the row type at that moment.
  manager->groups = {5};
  manager->subRows = 3;
  Store* store = new Store(30);
  page.Bind(store, manager, false);
  page.list->ScrollDown();
  page.list->ScrollDown();
  page.list->Update();
  // The three rings are copied as item numbers before the group opens, to be compared one by one
  // after it closes.
  const auto above = page.Items(page.list->RowsAbove());
  const auto shown = page.Shown();
  const auto below = page.Items(page.list->RowsBelow());
  // Two scrolls put items 0 and 1 above, so the window starts at item 2 and its fourth row is item
  // 5, the group row.
  ASSERT_EQ(shown[3], 5);
  page.list->OpenGroup(5);
  EXPECT_TRUE(page.list->IsGroupOpen());
  // The manager numbers sub-rows 1000 * 5 + s and pushes each to the front of the group's ring,
  // which therefore holds 5002, 5001, 5000. Opening has to turn that order round.
  EXPECT_EQ(page.Shown(), (std::vector<int>{5, 5000, 5001, 5002})) << "the group row and its sub-rows in item order";
  // The other rows are in neither ring while the group is open. They are put aside and return on
  // closing.
  EXPECT_TRUE(page.list->RowsAbove().Empty());
  EXPECT_TRUE(page.list->RowsBelow().Empty());
  store->Grow(5);
  EXPECT_EQ(page.list->LoadedCount(), 30) << "rows added while a group is open are not made";
  page.list->CloseGroup();
  page.list->Update();
  EXPECT_FALSE(page.list->IsGroupOpen());
  EXPECT_EQ(page.Items(page.list->RowsAbove()), above);
  EXPECT_EQ(page.Shown(), shown);
  // `below` was copied before the store grew to 35, so this also shows that closing the group does
  // not by itself make rows for the five new items.
  EXPECT_EQ(page.Items(page.list->RowsBelow()), below);
}

TEST(ScrollListRows, OpeningAnIndexThatNamesNoGroupRowDoesNothing) {
  Page page(480, 300);
  RowManager* manager = new RowManager(40);
  manager->groups = {2};
  page.Bind(new Store(10), manager, false);
  const auto shown = page.Shown();
  // One index before the list, one of a plain row, one just past the last of ten rows and one far
  // beyond. All must leave the shown rows alone.
  for (int index : {-1, 3, 10, 1000}) {
    page.list->OpenGroup(index);
    EXPECT_FALSE(page.list->IsGroupOpen()) << index;
    EXPECT_EQ(page.Shown(), shown) << index;
  }
  // The refused calls must not have spoiled the real group row, which still opens.
  page.list->OpenGroup(2);
  EXPECT_TRUE(page.list->IsGroupOpen());
}

// A group left open when the list is reset takes its put-aside rows with it.
TEST(ScrollListRows, AResetWithAGroupOpenGivesEveryRowBack) {
  Page page(480, 300);
  RowManager* manager = new RowManager(40);
  manager->groups = {1};
  manager->subRows = 2;
  page.Bind(new Store(12), manager, false);
  page.list->OpenGroup(1);
  ASSERT_TRUE(page.list->IsGroupOpen());
  // The check uses the difference, so only releases made by Reset count.
  const int before = manager->released;
  page.list->Reset(false);
  EXPECT_FALSE(page.list->IsGroupOpen());
  EXPECT_EQ(manager->released - before, 12 + 2) << "every row made and the shown sub-rows";
  page.list->SetStore(di::IntrusivePtr<VXListStore>(new Store(3)));
  page.list->Update();
  // No group is open now, so this call has nothing to restore. Rows of the old store still put
  // aside would come back at this point.
  page.list->CloseGroup();
  page.list->Update();
  EXPECT_EQ(page.Shown(), (std::vector<int>{0, 1, 2})) << "no row of the old store comes back";
}

TEST(ScrollListRows, SelectionMovesAndKeepsToTheEnds) {
  Page page(480, 300);
  page.Bind(new Store(4), new RowManager(40), false);
  page.list->SelectFirst();
  EXPECT_EQ(Page::Item(page.list->GetActiveRow()), 0);
  // Five steps from item 0 in a list of four: three reach item 3 and the last two have nowhere to
  // go.
  for (int i = 0; i < 5; ++i) page.list->SelectNext();
  EXPECT_EQ(Page::Item(page.list->GetActiveRow()), 3) << "SelectNext on the last row stays";
  EXPECT_TRUE(page.list->GetActiveRow()->IsActive());
  page.list->SelectPrev();
  EXPECT_EQ(Page::Item(page.list->GetActiveRow()), 2);
  // Item 3 was active until SelectPrev, so moving the selection must also clear the flag of the
  // row it leaves.
  EXPECT_FALSE(page.list->LastChild()->IsActive());
}

TEST(ScrollListRows, SetActiveIndexZeroUndoesOnlyThePendingShift) {
  Page page(480, 300);
  page.Bind(new Store(30), new RowManager(40), false);
  page.list->ScrollDown();
  page.list->ScrollDown();
  page.list->Update();
  // A drag that left the rows 13 px up.
  page.list->ShiftChilds(-13);
  const auto shown = page.Shown();
  // The top is read before SetActiveIndex takes the shift back. The check for -13 at the end
  // proves there was a shift to undo.
  const int top = page.list->FirstChild()->GetRect().top;
  page.list->SetActiveIndex(0);
  // Index 0 means the first shown row, which is item 2 after two scrolls, and not item 0 of the
  // store.
  EXPECT_EQ(Page::Item(page.list->GetActiveRow()), shown.front());
  EXPECT_EQ(page.Shown(), shown) << "no row moved between the rings";
  EXPECT_EQ(page.list->GetPendingShift(), 0);
  EXPECT_EQ(top, -13);
}

TEST(ScrollListRows, NullModelsMakeRowsWithoutActionsAndNullRowsAreSkipped) {
  {
    Page page(480, 300);
    page.Bind(new Store(5, false), new RowManager(40), false);
    EXPECT_EQ(page.list->LoadedCount(), 5);
    EXPECT_EQ(page.list->FirstChild()->GetDataModel(), nullptr);
    page.list->SetActiveIndex(0);
    // The log is one static vector shared by the tests, so it is emptied before each part that
    // reads it.
    listtest::Log().clear();
    page.list->SetSelectedWindow(page.list->GetActiveRow());
    // With no model there is nothing to run: the click returns 0 and logs nothing, even though the
    // row is the selected window.
    EXPECT_EQ(page.list->OnClick(di::IntrusivePtr<VXWindow>(page.list->GetActiveRow())), 0);
    EXPECT_TRUE(listtest::Log().empty());
  }
  {
    Page page(480, 300);
    RowManager* manager = new RowManager(40);
    manager->nullRows = true;
    page.Bind(new Store(5), manager, false);
    // LoadedCount counts rows and not store items: all five requests gave a null row, so it stays
    // 0.
    EXPECT_EQ(page.list->LoadedCount(), 0);
    EXPECT_EQ(page.Displayed(), 0);
  }
  {
    Page page(480, 300);
    EXPECT_FALSE(page.list->Update()) << "no store";
    // With no rows at all, both calls must return without choosing anything.
    page.list->SelectNext();
    page.list->SelectFirst();
    EXPECT_EQ(page.list->GetActiveRow(), nullptr);
  }
}

// The row bases inside a list: a click on "image" makes the row the active
// one and runs its action only while the list may act; "action" only on a
// selected row; "group" opens and closes the group.
TEST(ScrollListRows, RowChildrenClickedInsideAList) {
  Page page(480, 300);
  RowManager* manager = new RowManager(40);
  manager->groups = {1};
  manager->subRows = 2;
  page.Bind(new Store(6), manager, false);
  // The raw pointers stay usable through the test: opening the group only puts row0 aside, and the
  // same window is back after closing.
  VXWindow* row0 = page.list->FirstChild();
  VXWindow* row1 = row0->NextSibling();
  // The child is passed as the source of the event but the row handles it, so the row tells the
  // clicks apart by their source.
  auto click = [](VXWindow* row, const char16_t* child) {
    VXWindow* source = row->GetChildByName(child);
    return row->HandleEvent(VXWindowEvent_Click, di::IntrusivePtr<VXWindow>(source), nullptr);
  };
  listtest::Log().clear();
  EXPECT_TRUE(click(row0, u"image"));
  EXPECT_EQ(page.list->GetActiveRow(), row0);
  EXPECT_EQ(listtest::Log(), std::vector<std::string>{"action 0"});
  // The click on "image" left the row active and selected. Both flags are cleared so that the
  // click on "action" meets an unselected row.
  row0->SetActive(false);
  row0->SetSelected(false);
  listtest::Log().clear();
  // The click counts as handled even though no action runs.
  EXPECT_TRUE(click(row0, u"action"));
  EXPECT_TRUE(listtest::Log().empty()) << "not selected";
  EXPECT_TRUE(click(row1, u"group"));
  EXPECT_TRUE(page.list->IsGroupOpen());
  EXPECT_EQ(page.Shown(), (std::vector<int>{1, 1000, 1001}));
  // The second click on "group" finds the row inactive and must still close the group.
  row1->SetActive(false);
  EXPECT_TRUE(click(row1, u"group"));
  page.list->Update();
  EXPECT_FALSE(page.list->IsGroupOpen());
  EXPECT_EQ(page.Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // While the list is being dragged a click on "image" only lights the row.
  page.list->SetActiveRow(di::IntrusivePtr<VXWindow>());
  row0->SetActive(false);
  page.list->OnDragStart(vxPoint{240, 100});
  page.list->OnDragMove(vxPoint{240, 110});
  // The move of 10 px is enough to stop the list from acting. The checks below mean nothing
  // without that, hence the assertion.
  ASSERT_FALSE(page.list->IsCanAction());
  listtest::Log().clear();
  EXPECT_TRUE(click(row0, u"image"));
  EXPECT_TRUE(row0->IsActive());
  // The row's own active flag and the list's active row are separate states: here the first is set
  // while the second stays null.
  EXPECT_EQ(page.list->GetActiveRow(), nullptr);
  EXPECT_TRUE(listtest::Log().empty());
  // A press makes the row the list's pressed row, model or not.
  row0->HandleEvent(VXWindowEvent_Press, di::IntrusivePtr<VXWindow>(row0), nullptr);
  EXPECT_EQ(page.list->GetSelectedWindow(), row0);
}

// The pool serves the row released last first, without loading its layout;
// a pooled row keeps its layout even when the new model names another.
class CountingRow : public VXWindow {
 public:
  using VXWindow::VXWindow;
  // Counts the call and then loads as usual, so the rows still get their real heights.
  int LoadFromXml(VXXMLDocument* doc) override {
    ++loads;
    return VXWindow::LoadFromXml(doc);
  }
  // Shared by all rows, because the test asks how many loads happened in total. It must be set to
  // 0 before use.
  static inline int loads = 0;
};

class CountingManager : public VXLayoutElementManager {
 public:
  using VXLayoutElementManager::VXLayoutElementManager;
  // Only the making of the window is replaced, so loading, pooling and reuse stay those of the
  // base manager.
  di::IntrusivePtr<VXWindow> CreateListWindow(VXWindow* list) override {
    return di::IntrusivePtr<VXWindow>(new CountingRow(list->GetContext(), list));
  }
};

class NamedModel : public listtest::ItemModel {
 public:
  // The pointer is kept without copying the text, so the name must outlive the model. String
  // literals do.
  NamedModel(int i, const vxchar* layout) : ItemModel(i), m_layout(layout) {}
  const vxchar* GetLayoutName() const override { return m_layout; }

 private:
  const vxchar* m_layout;
};

TEST(LayoutElementManager, ThePoolServesTheLastReleasedRowFirstWithoutLoading) {
  guitest::OpenPack pack;
  // The language manager is global. It is emptied before the pack's layouts are read and again at
  // the end, so no layouts pass between tests.
  GetLangManager()->ResetManager();
  GetLangManager()->InitFromXMLFile(pack.Name("widgets.xml").c_str(), false);
  Page page(480, 300);
  di::IntrusivePtr<CountingManager> manager(new CountingManager(u"list_row"));
  CountingRow::loads = 0;
  di::IntrusivePtr<VXWindow> a = manager->CreateElement(page.list.get(), new listtest::ItemModel(0));
  di::IntrusivePtr<VXWindow> b = manager->CreateElement(page.list.get(), new NamedModel(1, u"list_row_tall"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(CountingRow::loads, 2);
  EXPECT_EQ(a->GetDesiredHeight(), 40);
  EXPECT_EQ(b->GetDesiredHeight(), 60) << "the model's own layout";
  // Released in the order a, b, so b is on top of the pool.
  manager->ReleaseElement(a);
  manager->ReleaseElement(b);
  EXPECT_EQ(manager->PoolSize(), 2u);
  di::IntrusivePtr<VXWindow> c = manager->CreateElement(page.list.get(), new listtest::ItemModel(2));
  di::IntrusivePtr<VXWindow> d = manager->CreateElement(page.list.get(), new NamedModel(3, u"list_row_tall"));
  EXPECT_EQ(c.get(), b.get()) << "last in, first out";
  EXPECT_EQ(d.get(), a.get());
  EXPECT_EQ(CountingRow::loads, 2) << "no layout loaded again";
  // The model of d names the tall layout of 60, but d is the old window a, loaded at 40. Mixing
  // layouts in one manager therefore gives rows of the wrong height for their model.
  EXPECT_EQ(d->GetDesiredHeight(), 40) << "a pooled row keeps the layout it was made with";
  EXPECT_EQ(Page::Item(c.get()), 2);
  // c and d have emptied the pool, so this request has to load its layout. An unknown name gives a
  // null row.
  di::IntrusivePtr<VXWindow> none = manager->CreateElement(page.list.get(), new NamedModel(4, u"no_such_layout"));
  EXPECT_FALSE(none);
  GetLangManager()->ResetManager();
}

}  // namespace

namespace {

// The list page of the language pack: "delimiterColor" between the rows,
// and the footer class's band under the list while rows lie below it.
TEST(ScrollListPage, DelimitersAndTheFooterFromTheLayout) {
  guitest::OpenPack pack;
  GetLangManager()->ResetManager();
  GetLangManager()->InitFromXMLFile(pack.Name("widgets.xml").c_str(), false);
  CLayoutCellClass footer;
  footer.bgcolor = 0x00F800;
  // The class map is global as well. The class is added before the page is built and the map is
  // cleared at the end.
  CLayoutCellClass::AddClass2Map(u"list_footer", footer);
  listtest::Controller controller;
  VxSetCommandProcessor(&controller);
  VXUIContext context;
  ASSERT_EQ(context.CreateLayout(u"list_page_hor", vxRect{0, 0, 800, 480}), 0);
  auto* list = static_cast<VXScrollList*>(context.GetRoot()->GetChildByName(u"list"));
  ASSERT_NE(list, nullptr);
  list->SetElementManager(di::IntrusivePtr<VXElementManager>(new VXLayoutElementManager(u"list_row")));
  list->SetStore(di::IntrusivePtr<VXListStore>(new Store(30)));
  CViewPort viewport(CreateViewport(nullptr, 800, 480), false, true);
  // Converts the pixel from the device's format, so it can be compared with plain colour values.
  auto at = [&](int x, int y) { return VxDeviceToColor(GetViewportLine(viewport.vp, y)[x]); };
  auto frame = [&] {
    // Clearing first makes an unpainted pixel read 0. Without it the footer of the first frame
    // would still be there for the last check.
    FillViewport(viewport.vp, 0);
    context.DrawMenu(vxRect{0, 0, 0, 0}, viewport);
  };
  frame();
  const vxRect r = list->GetRect();  // 400 x 432 at the corner
  const int rowBottom = list->FirstChild()->GetRect().bottom;
  // A rectangle's bottom is one past its last line, so `rowBottom` is the gap line between two
  // rows. The list sits at the corner, so its coordinates serve as viewport coordinates.
  EXPECT_EQ(at(200, rowBottom), 0x808080u) << "the delimiter under the first row";
  EXPECT_EQ(at(200, r.bottom), 0x00F800u) << "the footer band while rows lie below";
  while (list->HasNextElement()) list->ScrollDown();
  // The scrolling has changed which rows are shown, so the layout is marked stale before the
  // second frame.
  list->InvalidateLayout();
  frame();
  EXPECT_EQ(at(200, r.bottom), 0u) << "no footer at the end";
  guitest::SaveFrame(viewport.vp, "scroll_list_page_end.png");
  list->SetStore(di::IntrusivePtr<VXListStore>());
  context.SetRoot(di::IntrusivePtr<VXWindow>());
  CLayoutCellClass::ClearClassMap();
  // The processor points at the local controller, so it is taken away before the controller goes
  // out of scope.
  VxSetCommandProcessor(nullptr);
  GetLangManager()->ResetManager();
}

}  // namespace

namespace {

// Running out of memory anywhere in building the list page fails the whole
// page, never leaves half a list.
TEST(ScrollListPage, AllocationFailuresLeaveTheWholePageOrNone) {
  guitest::OpenPack pack;
  GetLangManager()->ResetManager();
  GetLangManager()->InitFromXMLFile(pack.Name("widgets.xml").c_str(), false);
  VXUIContext context;
  ASSERT_EQ(context.CreateLayout(u"list_page_hor", vxRect{0, 0, 800, 480}), 0);  // the document, loaded once
  // Neither of the two allowed results, so a build that never ran would be noticed.
  int result = -1;
  // Each run first drops the root, then builds the page, then checks it. A page left by an earlier
  // run therefore cannot pass for a new one.
  auto sweep = vxtest::AllocSweep(
      [&] { context.SetRoot(di::IntrusivePtr<VXWindow>()); },
      [&] { result = context.CreateLayout(u"list_page_hor", vxRect{0, 0, 800, 480}); },
      [&](const vxtest::SweepRun& run) {
        // Running out of memory must come back as result 1, not as an exception.
        EXPECT_FALSE(run.threw_bad_alloc) << "at n=" << run.n;
        EXPECT_TRUE(result == 0 || result == 1) << "at n=" << run.n;
        if (result == 1) {
          EXPECT_EQ(context.GetRoot(), nullptr) << "at n=" << run.n;
          return;
        }
        auto* list = dynamic_cast<VXScrollList*>(context.GetRoot()->GetChildByName(u"list"));
        ASSERT_NE(list, nullptr) << "at n=" << run.n;
        // A list that exists but has lost its properties would be half a page, so one property
        // from the layout is read back too.
        EXPECT_EQ(list->GetCell().GetProps()->GetPropertySTR(u"bgcolor", u""), VXString(u"#202020")) << "at n=" << run.n;
      });
  // Without a failing run the checks would have proved nothing about failures.
  EXPECT_GT(sweep.failing_runs, 0u);
  EXPECT_EQ(result, 0);
  context.SetRoot(di::IntrusivePtr<VXWindow>());
  GetLangManager()->ResetManager();
}

}  // namespace
