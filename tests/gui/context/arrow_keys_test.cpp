// The arrow keys over the writer's key-driven pages ("keyboard_layouts.xml":
// tables of command cells standing for rows at chosen heights): the move
// each key makes, whether it wrapped, what stays selected with the wrap
// flag off, ties, every kind of window that may not be chosen, and scores
// of cells far off the screen. The expected cells follow from the rows'
// pixel positions the writer lists and the metrics of the keys.
#include <gtest/gtest.h>

#include <string>

#include "gui/context/ui_context.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/widgets/image_label.h"

namespace {

// Sends key codes to a UI context and checks which cell is selected afterwards. Page builds a
// layout and lays it out, Select marks the starting cell, OnArrow makes the move and Selected
// reads the result from the whole tree. OnArrow answers true when the move wrapped to the far
// side, and false for an ordinary move or none. Layout has to come before the key, because cells
// that are not laid out are passed over.
const unsigned long kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

// Updates a window before its children are visited, so a child is laid out after its parent.
// Windows that are already valid are left alone.
class LayOut : public IWindowVisitor {
 public:
  int32_t BeforeChildren(VXWindow& w) override {
    if (!w.IsLayoutValid()) w.Update();
    return 0;
  }
};

class Arrows : public ::testing::Test {
 protected:
  void SetUp() override {
    CLangManager* lm = GetLangManager();
    lm->ResetManager();
    lm->InitFromXMLFile(pack.Name("keyboard_layouts.xml").c_str(), false);
  }
  // Replaces the page in the same context, so cells have to be looked up again after each call.
  // The ASSERT leaves just this helper and not the calling test.
  void Page(const char16_t* name) {
    const VXString layout = VXUIContext::FormatTemplateAlign(name);
    ASSERT_EQ(context.CreateLayout(layout.c_str(), vxRect{0, 0, 800, 480}), 0) << layout.GetAString();
    LayOut walk;
    context.GetRoot()->Traverse(walk);
  }
  VXWindow* Cell(const char16_t* name) { return context.GetRoot()->GetChildByName(name); }
  // The old selection is cleared first, so a move starts from exactly one selected cell.
  void Select(const char16_t* name) {
    context.ClearSelection();
    Cell(name)->SetActive(true);
    Cell(name)->SetSelected(true);
  }
  // The one selected window's name, "none" or "several".
  std::string Selected() {
    // Counting the whole tree catches a move that selects a new cell without releasing the old
    // one; that shows as "several".
    std::string found = "none";
    int count = 0;
    Collect(context.GetRoot(), &found, &count);
    return count > 1 ? "several" : found;
  }
  static void Collect(VXWindow* w, std::string* name, int* count) {
    if (w->IsSelected()) {
      *name = w->GetName().GetAString();
      ++*count;
    }
    for (VXWindow* c = w->FirstChild(); c; c = c->NextSibling()) Collect(c, name, count);
  }

  guitest::OpenPack pack;
  VXUIContext context;
};

TEST_F(Arrows, SideBySideLeftThenLeftAgainToTheRowsFarEnd) {
  Page(u"arrows_side");
  Select(u"right");
  EXPECT_FALSE(context.OnArrow(kLeft, true));
  EXPECT_EQ(Selected(), "left");
  EXPECT_EQ(context.GetFocus(), Cell(u"left"));
  EXPECT_FALSE(context.OnArrow(kLeft, true)) << "the far end of the same row is not lower";
  EXPECT_EQ(Selected(), "right");
  EXPECT_FALSE(context.OnArrow(kRight, true));
  // From the last cell of the row, Right goes round to its first one and still answers false,
  // since the row did not change.
  EXPECT_EQ(Selected(), "left");
}

TEST_F(Arrows, LeftFromTheOnlyTopButtonWrapsIntoTheLowerRow) {
  // top spans 150..250; below, right edges at 100, 200 and 300.
  for (bool wrap : {true, false}) {
    // Built anew in both rounds, because the first one moves the selection.
    Page(u"arrows_lower");
    Select(u"top");
    EXPECT_TRUE(context.OnArrow(kLeft, wrap));
    // With the flag off the answer is still true, but the old cell is released and no new one is
    // selected.
    EXPECT_EQ(Selected(), wrap ? "low2" : "none") << "wrap flag " << wrap;
  }
}

TEST_F(Arrows, DownFromTheBottomTakesTheTopmostRow) {
  Page(u"arrows_column");
  Select(u"at400");
  EXPECT_TRUE(context.OnArrow(kDown, true));
  // Nothing lies below 400, so the move goes to the far side, and there the topmost row wins. The
  // next Down is an ordinary step from 100 to 200.
  EXPECT_EQ(Selected(), "at100");
  EXPECT_FALSE(context.OnArrow(kDown, true));
  EXPECT_EQ(Selected(), "at200");
  EXPECT_FALSE(context.OnArrow(kUp, true));
  EXPECT_EQ(Selected(), "at100");
  EXPECT_TRUE(context.OnArrow(kUp, true)) << "nothing above: the far side, lower";
  EXPECT_EQ(Selected(), "at400");
}

TEST_F(Arrows, ARowTwoPixelsOffIsTheSameRow) {
  Page(u"arrows_rows");
  Select(u"current");
  EXPECT_FALSE(context.OnArrow(kDown, true));
  EXPECT_EQ(Selected(), "far") << "the row 2 pixels down counts as this one";
  Page(u"arrows_near");
  Select(u"current");
  context.OnArrow(kDown, true);
  // A row this close does not count as below, yet it is the fallback when no other row is there.
  // Up then returns the same way.
  EXPECT_EQ(Selected(), "near") << "chosen when nothing lies below";
  Select(u"near");
  context.OnArrow(kUp, true);
  EXPECT_EQ(Selected(), "current");
}

TEST_F(Arrows, EqualScoresKeepTheFirstVisited) {
  Page(u"arrows_ties");
  Select(u"middle");
  EXPECT_FALSE(context.OnArrow(kUp, true));
  EXPECT_EQ(Selected(), "tie1");
}

// One way to make a cell unfit: spoil may change the cell itself or the table that holds it.
struct KindCase {
  const char* what;
  void (*spoil)(VXWindow* cand, VXWindow* table);
};

TEST_F(Arrows, WindowsThatMayNotBeChosen) {
  const KindCase cases[] = {
      {"none spoiled", [](VXWindow*, VXWindow*) {}},
      {"invisible", [](VXWindow* c, VXWindow*) { c->SetVisible(false); }},
      {"disabled", [](VXWindow* c, VXWindow*) { c->SetEnable(false); }},
      {"excluded", [](VXWindow* c, VXWindow*) { c->SetSkipKeySelection(true); }},
      {"in an invisible table", [](VXWindow*, VXWindow* t) { t->SetVisible(false); }},
      {"in an excluded table", [](VXWindow*, VXWindow* t) { t->SetSkipKeySelection(true); }},
      {"not selectable", [](VXWindow* c, VXWindow*) { c->ToImageLabel()->SetCommand(u""); }},
      {"not laid out", [](VXWindow* c, VXWindow*) { c->InvalidateLayout(); }},
  };
  for (const KindCase& k : cases) {
    // A new page for each case, so the damage of the last one is gone. It is spoiled after Page
    // has laid it out; done earlier, the layout pass would repair the "not laid out" case.
    Page(u"arrows_kinds");
    VXWindow* cand = Cell(u"cand");
    k.spoil(cand, cand->GetParent());
    Select(u"start");
    EXPECT_FALSE(context.OnArrow(kRight, true)) << k.what;
    // Compares the pointers and not the text, which works because k refers to an element of this
    // same array. The first case proves that the candidate wins when nothing is wrong with it.
    EXPECT_EQ(Selected(), k.what == cases[0].what ? "cand" : "fallback") << k.what;
  }
}

TEST_F(Arrows, AnotherKeyChangesNothingButSelectsAFirstWindow) {
  Page(u"arrows_side");
  Select(u"right");
  // 41 is one past the Down key, so it checks the upper end of the key range.
  EXPECT_FALSE(context.OnArrow(41, true));
  EXPECT_EQ(Selected(), "right");
  context.ClearSelection();
  EXPECT_FALSE(context.OnArrow(13, true));
  EXPECT_EQ(Selected(), "left") << "the first selectable window, post-order";
  EXPECT_TRUE(context.InHandler() == false);
}

TEST_F(Arrows, ATreeWithoutSelectableWindowsAnswersFalse) {
  Page(u"kbplain");
  EXPECT_FALSE(context.OnArrow(kLeft, true));
  // A context without any layout must answer too, although it has no windows to search.
  VXUIContext empty;
  EXPECT_FALSE(empty.OnArrow(kLeft, true));
}

// Cells at "ext" positions far off the screen: 32-bit products of the
// vertical metric would wrap and pick the farthest.
TEST(ArrowScores, CellsFarOffTheScreenScoreIn64Bits) {
  VXUIContext context;
  di::IntrusivePtr<VXWindow> root(new VXWindow(&context, nullptr));
  root->SetSize(800, 480);
  // Builds a cell by hand: the command makes it selectable and Update lays it out. Without either
  // it would be passed over and the scores never compared.
  auto cell = [&](const char16_t* name, int x, int y) {
    VXImageLabel* c = new VXImageLabel(&context, root.get());
    c->SetCommand(name);
    root->AddChild(c);
    c->SetPosition(vxPoint{x, y});
    c->SetSize(100, 50);
    c->Update();
    return c;
  };
  VXImageLabel* from = cell(u"from", 0, 400);
  VXImageLabel* near = cell(u"near", 0, 300);
  // This cell is 300,000,400 pixels above the starting one and "near" just 100. Multiplied by as
  // little as 8, that distance is 2,400,003,200, past the signed 32-bit limit of 2,147,483,647.
  VXImageLabel* far = cell(u"far", 0, -300000000);
  // The right edge at 2,000,000,100 still fits into 32 bits, so the position itself is valid.
  VXImageLabel* side = cell(u"side", 2000000000, 400);
  context.SetRoot(root);
  from->SetSelected(true);
  EXPECT_FALSE(context.OnArrow(kUp, true));
  EXPECT_TRUE(near->IsSelected());
  EXPECT_FALSE(far->IsSelected());
  // The selection is moved by hand, so the old cell must be released first or two would be
  // selected.
  near->SetSelected(false);
  side->SetSelected(true);
  EXPECT_TRUE(context.OnArrow(kDown, true)) << "nothing below: the far side";
  EXPECT_TRUE(far->IsSelected()) << "the topmost, though its centre lies 2e9 pixels across";
}

}  // namespace
