// Building the advanced menu: the grid of one menu node with its
// orientation, smallest rows and columns, paging with the next-page cell,
// and one button per item.
#include <algorithm>

#include "gui/language/lang_manager.h"
#include "gui/menus/advanced_menu.h"
#include "gui/xml/layout_document.h"

namespace {

// Both tables are indexed directly by the button kind, so their entries must follow the order of
// eExtraButtons. Together with the code below they turn one menu node into buttons:
// CreateRegularMenu clears the old ones, moves the document to the menu's node and loads its
// colours, ProcessNode works out the grid and the page, and BuildCell makes one button per cell.
// The document's current node is shared state that each step moves, so it is saved and put back
// around the work.
const vxchar* const kExtraNames[4] = {u"", u"Button_Next", u"Button_Done", u"Button_Back"};
const vxchar* const kExtraTips[4] = {u"", u"", u"Ok", u"Back"};

// Guards the lookups in the two tables above; other kinds read their name and tip from the
// document.
bool IsExtra(eExtraButtons kind) { return kind >= EB_NEXT_PAGE && kind <= EB_BACK; }

// The positions of the "item" children of the current node, in order.
vx_vector<int32_t> ItemNodes(VXXMLDocument* doc) {
  int32_t count = 0;
  doc->ItemCount(u"item", &count);
  vx_vector<int32_t> nodes;
  // Kept by value, since Navigate moves the current node; ProcessNode expects to stand on the same
  // node afterwards.
  const int32_t items = *doc->GetCurrentNode();
  for (int32_t i = 0; i < count && doc->Navigate(u"item", i) == 0; ++i) nodes.push_back(*doc->GetCurrentNode());
  doc->SetCurrentNode(&items);
  return nodes;
}

}  // namespace

// The document must not be null; the builds check m_doc before they create one of these.
CAdvancedMenu::SavedPosition::SavedPosition(VXXMLDocument* doc) : m_doc(doc) { m_doc->Push(); }
CAdvancedMenu::SavedPosition::~SavedPosition() { m_doc->Pop(); }

// An empty result, from an item without a name, makes BuildCell leave the cell without a button.
VXString CAdvancedMenu::GetMenuItemName(VXXMLDocument* node, eExtraButtons kind) {
  if (IsExtra(kind)) return VXString(kExtraNames[kind]);
  return node ? node->GetPropertyStr(u"name", u"") : VXString();
}

VXString CAdvancedMenu::GetMenuItemTip(VXXMLDocument* node, eExtraButtons kind) {
  // The tip is a key for the language manager, not the text shown; GetString writes the text into
  // the 256-character buffer. A language manager must exist by now.
  const VXString key = IsExtra(kind) ? VXString(kExtraTips[kind]) : node ? node->GetPropertyStr(u"tip", u"") : VXString();
  vxchar text[256];
  GetLangManager()->GetString(text, 256, key.c_str(), GetLangManager()->GetDefaultCP(), nullptr);
  return VXString(text);
}

// Repeats the last layout. CAdvancedMenuEx overrides it because m_drawRect then holds only the
// grid above the control row, and repeating that would shrink the grid again.
long CAdvancedMenu::UpdateRegularMenu() { return CreateRegularMenu(m_drawRect, m_buildFlags); }

long CAdvancedMenu::CreateRegularMenu(const vxRect& rect, unsigned long flags) {
  // Comes before ClearButtons, so without a document the present buttons stay.
  if (m_doc == nullptr) return 1;
  ClearButtons();
  // Returns before the rectangle and flags are stored, so a later UpdateRegularMenu still repeats
  // the last real layout.
  if ((flags & kClearOnly) || rect.right == rect.left || rect.bottom == rect.top) return 0;
  m_drawRect = rect;
  // Must be set before ProcessNode, which reads kNoNextPageCell from it.
  m_buildFlags = flags;
  CAdvancedMenu::SavedPosition saved(m_doc);
  if (ToXMLRoot() != 0) return 0;
  LoadColorScheme(m_doc);
  ProcessNode(m_doc, rect, m_firstItem, true);
  return 0;
}

void CAdvancedMenu::BuildCell(VXXMLDocument* doc, const vxRect& cell, eExtraButtons kind, bool withNode) {
  VXXMLDocument* node = withNode ? doc : nullptr;
  const VXString name = GetMenuItemName(node, kind);
  if (name.empty()) return;
  VXString image = name, cls = m_itemClass, lang, next;
  int32_t fontSize = m_itemFontSize;
  if (node) {
    image = node->GetPropertyStr(u"image", name.c_str());
    cls = node->GetPropertyStr(u"class", u"");
    // A class attribute that is absent or empty falls back to the menu's class.
    if (cls.empty()) cls = m_itemClass;
    lang = node->GetPropertyStr(u"lang", m_itemLang.c_str());
    next = node->GetPropertyStr(u"nextmenu", u"");
    fontSize = node->GetPropertyLong(u"fontsize", m_itemFontSize);
  }
  const VXString text = GetMenuItemTip(node, kind);
  CADMButton button(m_images, cell, node ? doc : nullptr, node ? doc->GetCurrentNode() : nullptr, kind, name.c_str(),
                    image.c_str(), text.c_str(), cls.c_str(), lang.c_str(), next.c_str());
  const unsigned long colour = GetButtonColor(name.c_str(), cls.c_str());
  const unsigned long pressed = GetPressedButtonColor(name.c_str(), cls.c_str());
  // The text colour is the complement of the button colour: 0x5FA3FC gives 0xA05C03, and 0 gives
  // 0xFFFFFF.
  button.SetDispParams(colour, pressed, ~colour & 0xFFFFFF, ~pressed & 0xFFFFFF, fontSize);
  AddButton(button);
}

// The document must stand on the menu node: the attributes are read there before it moves to
// "items". Returns 1 when no row or column is left, and 0 otherwise, also when there is no "items"
// node.
long CAdvancedMenu::ProcessNode(VXXMLDocument* doc, const vxRect& rect, int start, bool paging) {
  const int W = rect.right - rect.left, H = rect.bottom - rect.top;
  const int32_t rowsAttr = doc->GetPropertyLong(u"rows", 3), colsAttr = doc->GetPropertyLong(u"cols", 2);
  m_itemFontSize = doc->GetPropertyLong(u"fontsize", 0);
  const int32_t minWidth = doc->GetPropertyLong(u"minwidth", 0), minHeight = doc->GetPropertyLong(u"minheight", 0);
  m_itemLang = doc->GetPropertyStr(u"lang", u"");
  m_itemClass = doc->GetPropertyStr(u"class", u"text");
  const uint32_t fixed = doc->GetPropertyContainer()->GetPropertyDWORD(u"fixed", 0);
  if (doc->Navigate(u"items", 0) != 0) return 0;
  // A rectangle at least as wide as high swaps rows and columns unless "fixed" is set: the default
  // 3 rows by 2 columns become 2 by 3 at 320 x 240.
  const bool transposed = fixed == 0 && W >= H;
  int rows = transposed ? colsAttr : rowsAttr, cols = transposed ? rowsAttr : colsAttr;
  if (rows < 1 || cols < 1) return 1;
  int rowH = H / rows, colW = W / cols;
  // Drops rows until each is high enough. With H 200, 3 rows and minheight 80, the height 66 is
  // too small and 2 rows of 100 remain. With H 50 even one row fails, rows reaches 0 and no grid
  // is built.
  while (rows > 0 && minHeight > 0 && rowH < minHeight)
    if (--rows > 0) rowH = H / rows;
  while (cols > 0 && minWidth > 0 && colW < minWidth)
    if (--cols > 0) colW = W / cols;
  if (rows == 0 || cols == 0) return 1;
  const vx_vector<int32_t> items = ItemNodes(doc);
  const int count = static_cast<int>(items.size());
  bool reserve = false;
  if (paging) {
    const int capacity = rows * cols;
    // When the items overflow the grid, the last cell goes to the next-page button: 12 items on 6
    // cells show 5 per page. With kNoNextPageCell all 6 cells hold items.
    reserve = count > capacity && !(m_buildFlags & kNoNextPageCell);
    m_itemsPerPage = reserve ? capacity - 1 : std::min(capacity, count);
    // Both are reset because start is a copy taken from m_firstItem before this check.
    if (m_firstItem >= count || m_firstItem < 0) m_firstItem = start = 0;
  }
  const int32_t itemsNode = *doc->GetCurrentNode();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // The last column takes the remainder of the division: a width of 100 in 3 columns gives 33,
      // 33 and 34.
      const int width = c == cols - 1 ? W - colW * (cols - 1) : colW;
      const int x = rect.left + c * colW, y = rect.top + r * rowH;
      const vxRect cell{x + 1, y + 1, x + width - 1, y + rowH - 1};
      if (reserve && r == rows - 1 && c == cols - 1) {
        BuildCell(doc, cell, EB_NEXT_PAGE, false);
        continue;
      }
      const int index = start + r * cols + c;
      // Cells beyond the last item stay empty on a partly filled page.
      if (index < 0 || index >= count) continue;
      // BuildCell reads the item through the document's current node, so it must be moved there
      // first and back to "items" afterwards.
      doc->SetCurrentNode(&items[index]);
      BuildCell(doc, cell, EB_ITEM, true);
      doc->SetCurrentNode(&itemsNode);
    }
  return 0;
}
