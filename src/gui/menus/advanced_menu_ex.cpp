// The control-button row: its height on the screen, the build of the grid
// above it and of its equal-width buttons, and the default button of an
// item.
#include "gui/menus/advanced_menu_ex.h"

#include <algorithm>
#include <cmath>

#include "gui/dialogs/dialog.h"
#include "gui/images/image_container.h"
#include "gui/xml/layout_document.h"
#include "platform/screen_info.h"

namespace {

// Looks an attribute up first in the menu's extended properties and then on the document node, an
// empty property counting as absent. CreateDefaultButton uses it to make one button from an item.
// CAdvancedMenuEx::CreateRegularMenu reserves the bottom of the rectangle, has the base class
// build the grid above, then returns to the "controlbuttons" node and appends that row. The grid
// must come first, because the base build clears all buttons.
VXString PropOrAttribute(CPropertyContainer* props, VXXMLDocument* node, const vxchar* name, const vxchar* def) {
  const VXString own = props ? props->GetPropertySTR(name, u"") : VXString();
  return own.empty() ? node->GetPropertyStr(name, def) : own;
}

}  // namespace

CPropertyContainer* CAdvancedMenu::GetExtendedButtonProps(const vxchar*) {
  // One container serves all calls, so its contents last only until the next call.
  m_extendedProps.Clear();
  return &m_extendedProps;
}

// The node must stand on the item. The button is copied into the menu's list, and the pointer
// returned is subject to the limits of AddButton.
CADMButton* CAdvancedMenu::CreateDefaultButton(VXXMLDocument* node, vxRect* rect) {
  if (node == nullptr) return nullptr;
  vxRect r{0, 0, 0, 0};
  if (rect) {
    r = *rect;
  } else {
    const int32_t x = node->GetPropertyLong(u"x", -1), y = node->GetPropertyLong(u"y", -1);
    const int32_t cx = node->GetPropertyLong(u"cx", -1), cy = node->GetPropertyLong(u"cy", -1);
    // -1 marks a missing attribute, so all four are needed and a coordinate of -1 cannot be given.
    // With x 10 and cx 50 the right edge is 60.
    if (x == -1 || y == -1 || cx == -1 || cy == -1) return nullptr;
    r = vxRect{x, y, x + cx, y + cy};
  }
  const VXString name = GetMenuItemName(node, EB_ITEM);
  CPropertyContainer* props = GetExtendedButtonProps(name.c_str());
  const VXString image = PropOrAttribute(props, node, u"image", name.c_str());
  VXString cls = PropOrAttribute(props, node, u"class", u"");
  // Unlike a grid cell, the button does not take the menu's class; "control" makes PostDrawMenu
  // treat it as part of the control row.
  if (cls.empty()) cls = u"control";
  const VXString lang = PropOrAttribute(props, node, u"lang", u"");
  const VXString next = PropOrAttribute(props, node, u"nextmenu", u"");
  const VXString text = GetMenuItemTip(node, EB_ITEM);
  CADMButton button(m_images, r, node, node->GetCurrentNode(), EB_ITEM, name.c_str(), image.c_str(), text.c_str(),
                    cls.c_str(), lang.c_str(), next.c_str());
  const unsigned long colour = GetButtonColor(name.c_str(), cls.c_str());
  const unsigned long pressed = GetPressedButtonColor(name.c_str(), cls.c_str());
  button.SetDispParams(colour, pressed, ~colour & 0xFFFFFF, ~pressed & 0xFFFFFF, node->GetPropertyLong(u"fontsize", 14));
  return AddButton(button);
}

int CAdvancedMenuEx::CalcControlButtonsHeight() {
  IScreenInfo* screen = GetIScreenInfo();
  // A screen of no size is a device that has not told its screen yet.
  const int m = screen ? std::min(screen->GetFullScreenWidth(), screen->GetFullScreenHeight()) : 0;
  if (m <= 0) return 35;
  // A 240 x 320 screen gives 235 x 0.4 / 3 = 31.33, so 31, in either orientation.
  return static_cast<int>(std::lround((m - 5) * 0.4 / 3.0));
}

int CAdvancedMenuEx::CalcControlButtonsHeightExtDel() {
  const int full = CalcControlButtonsHeight();
  VXBmp* line = m_images ? m_images->GetMenuItemImage(u"@menu_line_down", nullptr, nullptr, false) : nullptr;
  return line && line->m_bmp && line->m_bmp->height > 0 ? full - line->m_bmp->height : full;
}

// Goes by name, ignoring case, since buttons are copied into the vector and have no lasting
// address.
bool CAdvancedMenuEx::IsControlButton(CADMButton* button) {
  if (button == nullptr) return false;
  for (const VXString& name : m_controlNames)
    if (name.CompareNoCase(button->GetName().c_str()) == 0) return true;
  return false;
}

VXString CAdvancedMenuEx::SetExternalControlButtons(const vxchar* name) {
  VXString previous = m_externalSet;
  m_externalSet = name ? name : u"";
  return previous;
}

void CAdvancedMenuEx::BuildControlRow(int h) {
  // Shared sets would come from the language manager under the kind
  // "controlbuttons", which it never registers: the menu's own items serve.
  int32_t count = 0;
  m_doc->ItemCount(u"item", &count);
  vx_vector<int32_t> items;
  int visible = 0;
  // A first pass only collects nodes and counts the visible ones, because the width of each button
  // depends on the total.
  for (int32_t i = 0; i < count && m_doc->Navigate(u"item", i) == 0; ++i) {
    items.push_back(*m_doc->GetCurrentNode());
    if (m_doc->GetPropertyLong(u"hidden", 0) == 0) ++visible;
  }
  const tagRECT upd = CFullScreenDialog::GetUpdRect();
  const int W = std::max<int>(m_fullRect.right - m_fullRect.left, upd.right - upd.left);
  // Equal whole widths: 320 over 3 buttons gives 106 each, with 2 pixels left at the right. The
  // test avoids dividing by zero when all are hidden.
  const int w = visible ? W / visible : 0;
  const int B = m_fullRect.bottom;
  int k = 0;
  for (int32_t node : items) {
    m_doc->SetCurrentNode(&node);
    const bool hidden = m_doc->GetPropertyLong(u"hidden", 0) != 0;
    // A hidden item still becomes a button that FindButtonByName can find, but its zero width
    // keeps it from being drawn or hit. k counts visible buttons only, so hidden ones leave no
    // gap.
    vxRect r = hidden ? vxRect{0, B - h, 0, B} : vxRect{k * w, B - h, k * w + w, B};
    if (!hidden) ++k;
    if (CADMButton* b = CreateDefaultButton(m_doc, &r)) m_controlNames.push_back(b->GetName());
  }
}

long CAdvancedMenuEx::CreateRegularMenu(const vxRect& rect, unsigned long flags) {
  // Kept whole for UpdateRegularMenu; the base class stores the reduced grid rectangle in
  // m_drawRect.
  m_fullRect = rect;
  m_fullFlags = flags;
  if (m_doc == nullptr) return 1;
  // The names of this build only: a later menu's item that shares a name
  // with an earlier menu's control button is an ordinary item.
  m_controlNames.clear();
  const int h = CalcControlButtonsHeightExtDel();
  CAdvancedMenu::SavedPosition saved(m_doc);
  if (ToXMLRoot() != 0) return 0;
  LoadColorScheme(m_doc);
  // A menu without a control row gives the grid the full rectangle.
  if (m_doc->Navigate(u"controlbuttons", 0) != 0) return CAdvancedMenu::CreateRegularMenu(rect, flags);
  const int32_t row = *m_doc->GetCurrentNode();
  vxRect grid = rect;
  // Takes off the full row height, not h, so that the line has its place between grid and buttons.
  grid.bottom -= CalcControlButtonsHeight();
  const long result = CAdvancedMenu::CreateRegularMenu(grid, flags);
  // BuildControlRow counts the items under the current node, so the document must stand on the row
  // again.
  m_doc->SetCurrentNode(&row);
  BuildControlRow(h);
  return result;
}
