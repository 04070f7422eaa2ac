// The advanced menu over the menus' pack: every button's rectangle against
// the grid this test computes from the menu attributes as libxml2 reads
// them, on three screens; paging walks; the result codes of selection and
// the stack; presses; arrow navigation with the extra area and a list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/dialogs/dialog.h"
#include "gui/menus/advanced_menu.h"
#include "gui/xml/libxml_tree.h"

namespace {

// Checks CAdvancedMenu against a grid reckoned on its own: the same document goes to the language
// manager for the menu and through libxml2 for ExpectedGrid, and ExpectButtons compares the two
// lists in order. A typical test selects a menu with SetCurrentMenu, builds its buttons with
// CreateRegularMenu, then pages, presses or sends arrows. The touch, arrow and focus tests use
// Recording, a subclass that logs selections and plays the extra area and the list. The language
// manager and the key-driven flag outlive a single menu, so the fixture resets both around each
// test.
struct Cell {
  std::u16string name;
  vxRect rect;
};

// A missing attribute and an empty one both give the default. The narrowing to bytes suits plain
// digits only, and std::stoi throws on text that does not start with a number.
int Attr(const guitest::XNode* n, const char16_t* name, int def) {
  const std::u16string* v = n->Attr(name);
  return v && !v->empty() ? std::stoi(std::string(v->begin(), v->end())) : def;
}

// The grid of the Part's build, from the menu node as libxml2 reads it.
std::vector<Cell> ExpectedGrid(const guitest::XNode* menu, const vxRect& r, unsigned long flags, int first) {
  const int W = r.right - r.left, H = r.bottom - r.top;
  // Equal sides count as landscape, so the 400 x 400 screen swaps rows and columns too. A non-zero
  // "fixed" keeps the document's own rows and columns on every screen.
  const bool transposed = Attr(menu, u"fixed", 0) == 0 && W >= H;
  int rows = transposed ? Attr(menu, u"cols", 2) : Attr(menu, u"rows", 3);
  int cols = transposed ? Attr(menu, u"rows", 3) : Attr(menu, u"cols", 2);
  int rowH = H / rows, colW = W / cols;
  // A minimum size removes rows or columns until the cells are large enough: 480 pixels in 3 rows
  // give 160, and with a "minheight" of 200 the grid falls to 2 rows of 240. When even one row is
  // too low the count reaches 0 and the grid is empty.
  const int minH = Attr(menu, u"minheight", 0), minW = Attr(menu, u"minwidth", 0);
  while (minH > 0 && rows > 0 && rowH < minH) rowH = --rows > 0 ? H / rows : 0;
  while (minW > 0 && cols > 0 && colW < minW) colW = --cols > 0 ? W / cols : 0;
  std::vector<Cell> out;
  if (rows == 0 || cols == 0) return out;
  const guitest::XNode* items = nullptr;
  for (const auto& c : menu->children)
    if (c->tag == u"items") items = c.get();
  std::vector<const guitest::XNode*> list;
  for (const auto& c : items->children)
    if (c->tag == u"item") list.push_back(c.get());
  const int count = int(list.size());
  // The last cell is given up for paging only when the items do not fit and flag 2 is absent.
  // Seven items in 3 x 2 cells reserve it, six do not.
  const bool reserve = count > rows * cols && !(flags & 2);
  // A start outside the list goes back to the first item, which is how paging past the end wraps.
  if (first >= count || first < 0) first = 0;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      // The last column takes what the division leaves over: 800 in 3 columns is 266, 266 and 268.
      // Rows get no such correction, so spare pixels stay empty at the bottom.
      const int w = col == cols - 1 ? W - colW * (cols - 1) : colW;
      const int x = r.left + col * colW, y = r.top + row * rowH;
      // One pixel is taken off each side, so neighbouring buttons are two pixels apart.
      const vxRect cell{x + 1, y + 1, x + w - 1, y + rowH - 1};
      if (reserve && row == rows - 1 && col == cols - 1) {
        out.push_back({u"Button_Next", cell});
        continue;
      }
      // Items fill the cells row by row. On the second page of "seven" the start is 5, so cells 0
      // and 1 show items 5 and 6, cells 2 to 4 stay empty, and the reserved cell still holds
      // Button_Next.
      const int index = first + row * cols + col;
      if (index >= count) continue;
      const std::u16string* name = list[index]->Attr(u"name");
      // An item without a name uses up its cell but gives no button, so a position in the result
      // is not an item index.
      if (name && !name->empty()) out.push_back({*name, cell});
    }
  return out;
}

// Opens the pack as a member, before SetUp runs, and keeps the libxml2 tree for the whole test,
// because MenuNode hands out plain pointers into it.
class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    GetLangManager()->ResetManager();
    GetLangManager()->InitFromXMLFile(pack.Name("menus.xml").c_str(), false);
    GetLangManager()->SetDefaultCP(1033);
    tree = guitest::ParseWithLibxml(guitest::EntryBytes("menus.zip", "menus.xml"));
    ASSERT_NE(tree, nullptr);
    // The flag is static, so a value left by another test would change how the arrows move the
    // focus here.
    CAdvancedMenu::SetRuleByKeys(false);
  }
  void TearDown() override {
    CAdvancedMenu::SetRuleByKeys(false);
    GetLangManager()->ResetManager();
  }
  // Returns null for an unknown name, and ExpectedGrid reads the node without checking it, so
  // callers must pass a menu that the document has.
  const guitest::XNode* MenuNode(const std::u16string& name) {
    for (const auto& c : tree->children)
      if (c->tag == u"menu" && c->Attr(u"name") && *c->Attr(u"name") == name) return c.get();
    return nullptr;
  }
  void ExpectButtons(const CAdvancedMenu& menu, const std::vector<Cell>& want, const std::string& what) {
    // A fatal assertion leaves only this helper, not the calling test. It is needed here because
    // the loop indexes both lists by the expected size.
    ASSERT_EQ(menu.Buttons().size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
      const CADMButton& b = menu.Buttons()[i];
      const vxRect& g = b.GetRect();
      EXPECT_TRUE(std::u16string(b.GetName().c_str()) == want[i].name) << what << " button " << i;
      EXPECT_TRUE(g.left == want[i].rect.left && g.top == want[i].rect.top && g.right == want[i].rect.right &&
                  g.bottom == want[i].rect.bottom)
          << what << " button " << i << ": " << g.left << "," << g.top << "," << g.right << "," << g.bottom;
    }
  }
  guitest::OpenPack pack{"menus.zip"};
  std::unique_ptr<guitest::XNode> tree;
};

// The portrait rectangle starts at (10, 20) rather than the origin, so a cell that forgot to add
// the left or top edge would show. The square one tries the case of equal sides.
const vxRect kLandscape{0, 0, 800, 480}, kPortrait{10, 20, 490, 820}, kSquare{0, 0, 400, 400};

// Each combination gets a new menu, so no page index, stack or colour carries over from the one
// before.
TEST_F(Menus, EveryMenuOnThreeScreensAsTheGridArithmeticPutsIt) {
  for (const char16_t* name : {u"seven", u"fixed", u"tall", u"gaps", u"press", u"arrows"})
    for (const vxRect& r : {kLandscape, kPortrait, kSquare})
      for (unsigned long flags : {0ul, 2ul}) {
        CAdvancedMenu menu;
        ASSERT_EQ(menu.SetCurrentMenu(name, false), 0);
        EXPECT_EQ(menu.CreateRegularMenu(r, flags), 0);
        const std::string what = VXString(name).GetAString() + " " + std::to_string(r.right) + "x" +
                                 std::to_string(r.bottom) + " flags " + std::to_string(flags);
        ExpectButtons(menu, ExpectedGrid(MenuNode(name), r, flags, 0), what);
      }
}

// Pins the arithmetic to plain numbers, so that an error shared by the menu and ExpectedGrid would
// still be noticed. Landscape turns 3 rows of 2 into 2 rows of 3: the first cell is 266 x 240,
// less a pixel on each side.
TEST_F(Menus, TheLandscapeCellsOfTheDefaults) {
  CAdvancedMenu menu;
  menu.SetCurrentMenu(u"arrows", false);
  menu.CreateRegularMenu(kLandscape, 0);
  ASSERT_EQ(menu.Buttons().size(), 6u);
  const vxRect first = menu.Buttons()[0].GetRect(), last = menu.Buttons()[2].GetRect();
  EXPECT_TRUE(first.left == 1 && first.top == 1 && first.right == 265 && first.bottom == 239);
  // Button 2 ends the first row and has the two spare pixels: 800 - 2 x 266 = 268, less the two
  // border pixels.
  EXPECT_EQ(last.right - last.left, 268 - 2);
}

TEST_F(Menus, ButtonsTakeTheirItemsAttributes) {
  CAdvancedMenu menu;
  menu.SetCurrentMenu(u"gaps", false);
  menu.CreateRegularMenu(kPortrait, 0);
  ASSERT_EQ(menu.Buttons().size(), 3u);
  const CADMButton& own = menu.Buttons()[1];
  EXPECT_EQ(own.GetName(), VXString(u"g2"));
  EXPECT_EQ(own.GetFontSize(), 22);
  EXPECT_EQ(menu.Buttons()[0].GetFontSize(), 18);
  EXPECT_EQ(own.GetLook(false).colour, 0u);
  EXPECT_EQ(own.GetLook(false).textColour, 0xFFFFFFu);
  EXPECT_EQ(own.GetExButton(), EB_ITEM);
  // The seven-item menu's colour keys: "#102030" read, "102030" white.
  CAdvancedMenu seven;
  seven.SetCurrentMenu(u"seven", false);
  // The key is not read when the menu is selected: the built-in colour is still there, and only
  // the build below replaces it. Red is the lowest byte, so "#102030" becomes 0x302010.
  EXPECT_EQ(seven.GetColor(0), 0x623E0Eu);
  seven.CreateRegularMenu(kPortrait, 0);
  EXPECT_EQ(seven.GetColor(0), 0x302010u);
  EXPECT_EQ(seven.GetColor(1), 0xFFFFFFu);
  EXPECT_EQ(seven.GetColor(2), 0xFFFFFFu);  // absent: the default stays
  // The paging button comes last because its cell is the last of the grid, and it has no item
  // behind it, hence the null pointer.
  EXPECT_EQ(seven.Buttons().back().GetExButton(), EB_NEXT_PAGE);
  EXPECT_EQ(seven.Buttons().back().GetPtr(), nullptr);
}

TEST_F(Menus, SevenItemsPageInBothOrientationsAndWithoutTheNextCell) {
  for (const vxRect& r : {kPortrait, kLandscape}) {
    CAdvancedMenu menu;
    menu.SetCurrentMenu(u"seven", false);
    menu.CreateRegularMenu(r, 0);
    EXPECT_EQ(menu.GetItemsPerPage(), 5);
    ExpectButtons(menu, ExpectedGrid(MenuNode(u"seven"), r, 0, 0), "page one");
    // The lookup ignores case: the button is named "Button_Next".
    EXPECT_EQ(menu.ButtonPressed(menu.FindButtonByName(u"button_next")), 1);
    EXPECT_EQ(menu.GetFirstItemIndex(), 5);
    ExpectButtons(menu, ExpectedGrid(MenuNode(u"seven"), r, 0, 5), "page two");
    // From 5, another page of 5 would start at 10, past the seven items, so the menu returns to
    // the first page.
    EXPECT_EQ(menu.ButtonPressed(menu.FindButtonByName(u"Button_Next")), 1);
    EXPECT_EQ(menu.GetFirstItemIndex(), 0);
    ExpectButtons(menu, ExpectedGrid(MenuNode(u"seven"), r, 0, 0), "back to page one");
  }
  CAdvancedMenu menu;
  menu.SetCurrentMenu(u"seven", false);
  // Flag 2 gives the sixth cell back to the items, so a page holds 6 and the second page starts at
  // 6 with one item. There is no paging button now, so the test calls NextPage itself.
  menu.CreateRegularMenu(kPortrait, 2);
  EXPECT_EQ(menu.GetItemsPerPage(), 6);
  ExpectButtons(menu, ExpectedGrid(MenuNode(u"seven"), kPortrait, 2, 0), "no next cell");
  menu.NextPage();
  ExpectButtons(menu, ExpectedGrid(MenuNode(u"seven"), kPortrait, 2, 6), "the seventh alone");
  // An index in the middle of a page, or past the end, is not kept as given: 11 is stored and
  // returned as 6, the start of the last page.
  EXPECT_EQ(menu.SetFirstItemIndex(11), 6);
  EXPECT_EQ(menu.GetFirstItemIndex(), 6);
}

// Going back from the first page stays there and does not wrap to the last, unlike going forward
// from the last page.
TEST_F(Menus, BackPageOnTheFirstPageShowsTheFirstPage) {
  CAdvancedMenu menu;
  menu.SetCurrentMenu(u"seven", false);
  menu.CreateRegularMenu(kPortrait, 0);
  menu.BackPage();
  EXPECT_EQ(menu.GetFirstItemIndex(), 0);
  ExpectButtons(menu, ExpectedGrid(MenuNode(u"seven"), kPortrait, 0, 0), "after BackPage");
}

TEST_F(Menus, ResultCodesOfSelectionAndTheStack) {
  CAdvancedMenu menu;
  EXPECT_EQ(menu.CreateRegularMenu(kPortrait, 0), 1);  // no document
  EXPECT_EQ(menu.ToXMLRoot(), 0x80004003L);
  // SwitchCurrentMenu and SetCurrentMenu agree on a null name but not on an empty one: the first
  // answers 1, the second an error code of its own.
  EXPECT_EQ(menu.SwitchCurrentMenu(nullptr), 0x80004003L);
  EXPECT_EQ(menu.SwitchCurrentMenu(u""), 1);
  EXPECT_EQ(menu.SetCurrentMenu(nullptr, true), 0x80004003L);
  EXPECT_EQ(menu.SetCurrentMenu(u"press", false), 0);
  EXPECT_EQ(menu.SetCurrentMenu(u"", true), 0x80070057L);
  // The failed call with an empty name asked for a push, yet the stack is still empty.
  EXPECT_EQ(menu.NumMenusInStack(), 0);
  EXPECT_EQ(menu.BackMenu(), 1);
  EXPECT_EQ(menu.SetCurrentMenu(u"seven", true), 0);
  EXPECT_EQ(menu.NumMenusInStack(), 1);
  // An unknown menu: the menu stays where it was and nothing is pushed, so
  // the next Back goes where the user came from.
  EXPECT_EQ(menu.SetCurrentMenu(u"nosuch", true), 0x80004003L);
  EXPECT_EQ(menu.GetCurrentMenu(), VXString(u"seven"));
  EXPECT_EQ(menu.NumMenusInStack(), 1);
  EXPECT_EQ(menu.BackMenu(), 0);
  EXPECT_EQ(menu.GetCurrentMenu(), VXString(u"press"));
  EXPECT_EQ(menu.SetCurrentMenu(u"seven", true), 0);
  // Selecting without a push does more than leave the stack alone: it empties it, here from one
  // entry to none.
  EXPECT_EQ(menu.SetCurrentMenu(u"fixed", false), 0);
  EXPECT_EQ(menu.NumMenusInStack(), 0);
  // Clear-only and empty rectangles build nothing and keep the stored ones.
  menu.CreateRegularMenu(kPortrait, 0);
  // Flag 1 only clears. The stored rectangle must remain the portrait one, because a later
  // UpdateRegularMenu is given none.
  EXPECT_EQ(menu.CreateRegularMenu(kLandscape, 1), 0);
  EXPECT_TRUE(menu.Buttons().empty());
  EXPECT_EQ(menu.GetDrawRect().right, kPortrait.right);
  EXPECT_EQ(menu.CreateRegularMenu(vxRect{5, 5, 5, 100}, 0), 0);
  EXPECT_TRUE(menu.Buttons().empty());
  // Starts at a value other than 0, so the check below proves that the call wrote to it.
  unsigned long id = 9;
  EXPECT_EQ(menu.GetSelectedItemID(nullptr), 0);
  EXPECT_EQ(menu.GetSelectedItemID(&id), 1);
  EXPECT_EQ(id, 0u);
}

// Logs each selection with its state, and lets a test switch on the extra area and the list
// through plain fields.
class Recording : public CAdvancedMenu {
 public:
  void ItemSelected(CADMButton* b, ADM_STATE& state) override {
    selected.push_back(b ? b->GetName().GetAString() : "null");
    states.push_back(state);
  }
  // Sets the state to 1, so that a press handled here can be told from a touch selection, which
  // reaches ItemSelected with 2.
  bool OnPlain(ADM_STATE& state) {
    ++handled;
    state = 1;
    return false;
  }
  bool GetExtraRect(tagRECT& out) const override {
    if (!extra) return false;
    // Lies directly below kPortrait, with the same left and right edges, so Down from the last row
    // leads into it.
    out = tagRECT{10, 820, 490, 900};
    return true;
  }
  int ListUp() override { return listTakes; }
  int ListDown() override { return listTakes; }
  std::vector<std::string> selected;
  std::vector<int> states;
  int handled = 0;
  bool extra = false;
  int listTakes = 0;
};

// The button must exist, as the pointer is not checked. The centre is well inside the rectangle,
// which matters because points on an edge do not count as hits.
vxPoint Centre(const CADMButton* b) {
  const vxRect& r = b->GetRect();
  return vxPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(Menus, PressesByTouch) {
  Recording menu;
  menu.SetCurrentMenu(u"press", false);
  menu.CreateRegularMenu(kPortrait, 0);
  const vxPoint both = Centre(menu.FindButtonByName(u"both")), plain = Centre(menu.FindButtonByName(u"plain"));
  // Released over another button: that one is pressed.
  EXPECT_EQ(menu.OnLButtonDown(0, both), 1);
  EXPECT_EQ(CFullScreenDialog::GetCurGesture(), 64u);
  // The first move changes the pressed button and reports 1. The same point again changes nothing
  // and reports 0.
  EXPECT_EQ(menu.OnMouseMove(0, plain), 1);
  EXPECT_EQ(menu.OnMouseMove(0, plain), 0);
  EXPECT_EQ(menu.OnLButtonUp(0, plain), 2);
  EXPECT_EQ(CFullScreenDialog::GetCurGesture(), 0u);
  ASSERT_EQ(menu.selected.size(), 1u);
  EXPECT_EQ(menu.selected[0], "plain");
  EXPECT_EQ(menu.states[0], 2);
  EXPECT_EQ(menu.GetSelectedItemName(), VXString(u"plain"));
  EXPECT_EQ(menu.GetActiveButton(), nullptr);
  // Outside every button: nothing.
  EXPECT_EQ(menu.OnLButtonDown(0, vxPoint{0, 0}), 0);
  EXPECT_EQ(menu.OnLButtonUp(0, vxPoint{0, 0}), 0);
  // A repeat count: the release presses nothing.
  menu.OnLButtonDown(0, plain);
  // The count is set between the press and the release, so the release alone is what it affects.
  menu.SetRptCount(3);
  EXPECT_EQ(menu.OnLButtonUp(0, plain), 0);
  EXPECT_EQ(menu.selected.size(), 1u);
  // A handler bound to the name runs instead of ItemSelected.
  menu.RegisterHandler(u"plain", static_cast<CAdvancedMenu::Handler>(&Recording::OnPlain), false);
  EXPECT_EQ(menu.PressButton(u"PLAIN"), 1);
  EXPECT_EQ(menu.handled, 1);
  EXPECT_EQ(menu.selected.size(), 1u);
  EXPECT_EQ(menu.PressButton(u"nosuch"), 0);
}

TEST_F(Menus, PressesThatSwitchMenus) {
  Recording menu;
  menu.SetCurrentMenu(u"press", false);
  menu.CreateRegularMenu(kPortrait, 0);
  EXPECT_EQ(menu.PressButton(u"MenuBack"), 0);  // empty stack
  EXPECT_EQ(menu.PressButton(u"both"), 1);      // "submenu" wins and pushes
  EXPECT_EQ(menu.GetCurrentMenu(), VXString(u"seven"));
  EXPECT_EQ(menu.NumMenusInStack(), 1);
  // The first button already belongs to "seven": the press rebuilt the buttons as well as
  // switching the menu.
  EXPECT_EQ(menu.Buttons().front().GetName(), VXString(u"s0"));
  EXPECT_EQ(menu.BackMenu(), 0);
  EXPECT_EQ(menu.GetCurrentMenu(), VXString(u"press"));
  EXPECT_EQ(menu.PressButton(u"onlynext"), 1);  // switched, nothing pushed
  EXPECT_EQ(menu.GetCurrentMenu(), VXString(u"fixed"));
  EXPECT_EQ(menu.NumMenusInStack(), 0);
  menu.SetCurrentMenu(u"press", false);
  // Pushes "press" on top of itself, so the return below has an entry to take although the menu's
  // name stays the same.
  menu.SetCurrentMenu(u"press", true);
  menu.UpdateRegularMenu();
  EXPECT_EQ(menu.PressButton(u"MenuBack"), 1);  // one deep: back to it
  EXPECT_EQ(menu.NumMenusInStack(), 0);
  EXPECT_EQ(menu.GetCurrentMenu(), VXString(u"press"));
  // Switches that fail: the menu is rebuilt where it was, the stack as it was.
  EXPECT_EQ(menu.PressButton(u"lostsub"), 1);
  EXPECT_EQ(menu.NumMenusInStack(), 0);
  EXPECT_EQ(menu.GetCurrentMenu(), VXString(u"press"));
  EXPECT_EQ(menu.PressButton(u"lost"), 1);
  EXPECT_EQ(menu.GetCurrentMenu(), VXString(u"press"));
  EXPECT_EQ(menu.Buttons().size(), 6u);
}

// The name of the active button after the key, from the named one.
std::string After(Recording& menu, const char16_t* from, unsigned long key) {
  menu.SetActiveButton(menu.FindButtonByName(from));
  menu.SetExtraRectActive(false);
  menu.OnArrow(key);
  if (menu.IsExtraRectActive()) return "extra";
  return menu.GetActiveButton() ? menu.GetActiveButton()->GetName().GetAString() : "none";
}

const unsigned long kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

TEST_F(Menus, ArrowsOverThreeRowsOfTwo) {
  Recording menu;
  menu.SetCurrentMenu(u"arrows", false);
  menu.CreateRegularMenu(kPortrait, 0);
  // The grid is a0 a1 / a2 a3 / a4 a5. Left and Right wrap within the row, Up and Down within the
  // column: Down from a5 gives a1. Key 13, none of the four arrows, moves as Right does.
  const struct {
    const char16_t* from;
    unsigned long key;
    const char* to;
  } cases[] = {{u"a0", kRight, "a1"}, {u"a1", kRight, "a0"}, {u"a0", kLeft, "a1"}, {u"a0", kDown, "a2"},
               {u"a2", kDown, "a4"},  {u"a4", kDown, "a0"},  {u"a5", kDown, "a1"}, {u"a0", kUp, "a4"},
               {u"a3", kUp, "a1"},    {u"a1", kUp, "a5"},    {u"a3", kLeft, "a2"}, {u"a0", 13, "a1"}};
  for (const auto& c : cases)
    EXPECT_EQ(After(menu, c.from, c.key), c.to) << VXString(c.from).GetAString() << " key " << c.key;
  // This depends on the last case of the table, which ends on a1. The selection rectangle is one
  // pixel shorter than the button on the right and at the bottom.
  const tagRECT sel = CFullScreenDialog::GetSelRect();
  const vxRect& a1 = menu.FindButtonByName(u"a1")->GetRect();
  EXPECT_TRUE(sel.left == a1.left && sel.right == a1.right - 1 && sel.bottom == a1.bottom - 1);
}

TEST_F(Menus, AWideButtonUnderTwoAndALoneButton) {
  Recording menu;
  const vxRect rects[] = {{0, 0, 100, 50}, {100, 0, 200, 50}, {0, 50, 200, 100}};
  const char16_t* names[] = {u"n0", u"n1", u"wide"};
  for (int i = 0; i < 3; ++i) {
    // Buttons are added by hand, with no document or pack behind them: the arrows work from
    // rectangles alone.
    CADMButton b(nullptr, rects[i], nullptr, nullptr, EB_ITEM, names[i], nullptr, nullptr, nullptr, nullptr, nullptr);
    menu.AddButton(b);
  }
  EXPECT_EQ(After(menu, u"n0", kDown), "wide");
  EXPECT_EQ(After(menu, u"n1", kDown), "wide");
  EXPECT_EQ(After(menu, u"wide", kUp), "n0");  // centres 50 and 150 from 100: the earlier
  // Alone in its row: every button is considered, and of two in one row the
  // one whose right edge is nearest on the left (n1's equals the wide one's,
  // distance 0, against n0's 100).
  EXPECT_EQ(After(menu, u"wide", kLeft), "n1");
  // The mirror of the case above: n0's left edge is at 0, like the wide button's, while n1's is at
  // 100.
  EXPECT_EQ(After(menu, u"wide", kRight), "n0");
}

TEST_F(Menus, TheExtraAreaAndAListTakeTheFocus) {
  Recording menu;
  menu.extra = true;
  menu.SetCurrentMenu(u"arrows", false);
  menu.CreateRegularMenu(kPortrait, 0);
  // Without the extra area, Down from a4 would wrap to a0.
  EXPECT_EQ(After(menu, u"a4", kDown), "extra");
  EXPECT_EQ(menu.GetActiveButton(), nullptr);
  menu.OnArrow(kUp);  // without key-driven mode no button takes the focus back
  EXPECT_TRUE(menu.IsExtraRectActive());
  CAdvancedMenu::SetRuleByKeys(true);
  menu.OnArrow(kUp);
  ASSERT_NE(menu.GetActiveButton(), nullptr);
  EXPECT_EQ(menu.GetActiveButton()->GetName(), VXString(u"a4"));
  EXPECT_FALSE(menu.IsExtraRectActive());
  // A list above takes the up arrow from the first row and gives it back.
  menu.extra = false;
  menu.listTakes = 1;
  EXPECT_EQ(After(menu, u"a0", kUp), "none");
  EXPECT_TRUE(menu.IsListFocus());
  menu.OnArrow(kUp);  // the first button is made active, the list still takes it
  EXPECT_TRUE(menu.IsListFocus());
  menu.listTakes = 0;
  menu.OnArrow(kUp);
  EXPECT_FALSE(menu.IsListFocus());
  ASSERT_NE(menu.GetActiveButton(), nullptr);
  // The arrow before had made a0 active. Once the list declines, this one moves on from a0 and
  // wraps up to the last row.
  EXPECT_EQ(menu.GetActiveButton()->GetName(), VXString(u"a4"));
  EXPECT_EQ(After(menu, u"a2", kUp), "a0");  // within the grid the list is not asked
}

TEST_F(Menus, TheReturnKeyPressesTheFocus) {
  Recording menu;
  menu.SetCurrentMenu(u"press", false);
  menu.CreateRegularMenu(kPortrait, 0);
  EXPECT_EQ(menu.OnMenuPressReturn(), 0);
  menu.SetActiveButton(menu.FindButtonByName(u"plain"));
  EXPECT_EQ(menu.OnMenuPressReturn(), 2);
  CAdvancedMenu::SetRuleByKeys(true);
  // Clears the focus, so the button found below is the choice of SetAnyButtonActive and not left
  // over from the press.
  menu.SetActiveButton(nullptr);
  menu.SetAnyButtonActive();
  ASSERT_NE(menu.GetActiveButton(), nullptr);
  EXPECT_EQ(menu.GetActiveButton()->GetName(), VXString(u"both"));
}

}  // namespace
