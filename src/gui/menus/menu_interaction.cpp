// The advanced menu's interaction: the active button under the pointer,
// touches and releases, presses (back, next page, submenus, next menus,
// selected items and their handlers), the arrow keys and the return key.
#include <algorithm>

#include "foundation/time/tick_clock.h"
#include "gui/dialogs/dialog.h"
#include "gui/menus/advanced_menu.h"
#include "gui/widgets/layout_cell.h"
#include "gui/xml/layout_document.h"

namespace {

const unsigned long kPressGesture = 64, kHoldGesture = 128;

bool Same(const tagRECT& a, const tagRECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// True means the rectangle is out. Left and right (37, 39) keep only rectangles that overlap ref
// in height, up and down (38, 40) those that overlap it in width. Touching edges do not count:
// with ref from 10 to 50, one starting at 50 is dropped.
bool c_not_in_button_interval::operator()(const tagRECT& c) const {
  if (Same(c, ref) || c.left >= c.right || c.bottom <= c.top) return true;
  if (key == 37 || key == 39) return !(c.top < ref.bottom && c.bottom > ref.top);
  if (key == 38 || key == 40) return !(c.left < ref.right && c.right > ref.left);
  return true;
}

void CAdvancedMenu::SetActiveButton(CADMButton* button) {
  m_activeButton = button;
  if (button == nullptr) return;
  const vxRect& r = button->GetRect();
  // The selection rectangle stops one short of the button's right and bottom: 10 to 110 becomes 10
  // to 109.
  CFullScreenDialog::SetSelRect(tagRECT{r.left, r.top, r.right - 1, r.bottom - 1});
  SetExtraRectActive(false);
}

void CAdvancedMenu::SetAnyButtonActive() {
  // Sets the pointer alone, without SetActiveButton, so the selection rectangle and the extra
  // rectangle's active state stay as they were; OnArrow relies on that.
  if (m_RuleByKeys && m_activeButton == nullptr && !m_buttons.empty()) m_activeButton = &m_buttons.front();
}

int CAdvancedMenu::OnLButtonDown(unsigned int, const vxPoint& point) {
  CFullScreenDialog::SetCurGesture(kPressGesture);
  CADMButton* b = FindButtonByPoint(point);
  SetActiveButton(b);
  if (b == nullptr) return 0;
  m_repeatCount = 0;
  m_downTick = VXGetTickCount();
  SetExtraRectActive(false);
  return 1;
}

int CAdvancedMenu::OnMouseMove(unsigned int, const vxPoint& point) {
  CADMButton* b = FindButtonByPoint(point);
  if (b == m_activeButton) return 0;
  if (b != nullptr) {
    m_repeatCount = 0;
    SetActiveButton(b);
    return 1;
  }
  SetActiveButton(nullptr);
  return 1;
}

int CAdvancedMenu::OnLButtonUp(unsigned int, const vxPoint& point) {
  const unsigned long gesture = CFullScreenDialog::GetCurGesture();
  if (gesture == kPressGesture || gesture == kHoldGesture) CFullScreenDialog::SetCurGesture(0);
  // With a nonzero repeat count the release presses nothing. Otherwise the button under the
  // release point is pressed, which need not be the one the touch began on.
  const ADM_STATE result = m_repeatCount == 0 ? ButtonPressed(FindButtonByPoint(point)) : 0;
  if (!m_RuleByKeys) SetActiveButton(nullptr);
  m_downTick = 0;
  return result;
}

// Returns 0 when nothing was done, 1 after a change of menu or page and 2 for a selected item,
// which its handler may overwrite through state. A submenu goes before a next menu, and an item
// with neither is selected.
ADM_STATE CAdvancedMenu::ButtonPressed(CADMButton* b) {
  if (b == nullptr) return 0;
  ADM_STATE state = 0;
  // Copies: a rebuild below replaces the buttons.
  const VXString name = b->GetName(), storedNext = b->GetNextMenu();
  const eExtraButtons kind = b->GetExButton();
  if (name.CompareNoCase(u"MenuBack") == 0 || kind == EB_BACK) {
    if (BackMenu() == 0) state = 1;
  } else if (kind == EB_SELECT) {
    state = 2;
    ItemSelectedInternal(b, state);
  } else if (kind == EB_NEXT_PAGE) {
    m_firstItem += m_itemsPerPage;
    state = 1;
    UpdateRegularMenu();
  } else if (VXXMLDocument* doc = b->GetDoc()) {
    doc->SetCurrentNode(b->GetPtr());
    const VXString submenu = doc->GetPropertyStr(u"submenu", u"");
    VXString next = doc->GetPropertyStr(u"nextmenu", u"");
    if (next.empty()) next = storedNext;
    if (!submenu.empty()) {
      SetCurrentMenu(submenu.c_str(), true);
      state = 1;
      UpdateRegularMenu();
    } else if (!next.empty()) {
      SwitchCurrentMenu(next.c_str());
      state = 1;
      UpdateRegularMenu();
    } else {
      SetSelectedItem(name, 0);
      state = 2;
      ItemSelectedInternal(b, state);
    }
  }
  if (m_RuleByKeys) SetAnyButtonActive();
  return state;
}

void CAdvancedMenu::ItemSelectedInternal(CADMButton* b, ADM_STATE& state) {
  SetSelectedButton(b);
  if (b == nullptr) {
    ItemSelected(nullptr, state);
    return;
  }
  // This and SetSelectedButton come before the handler, which is passed only state and has to find
  // the button and its count already set.
  b->SetRptCount(m_repeatCount);
  auto it = m_handlers.find(b->GetName());
  if (it != m_handlers.end()) (this->*(it->second))(state);
  else ItemSelected(b, state);
}

bool CAdvancedMenu::RegisterHandler(const vxchar* name, Handler handler, bool) {
  m_handlers[VXString(name ? name : u"")] = handler;
  return true;
}

ADM_STATE CAdvancedMenu::PressButton(const vxchar* name) {
  const ADM_STATE result = ButtonPressed(FindButtonByName(name));
  if (!m_RuleByKeys) SetActiveButton(nullptr);
  m_downTick = 0;
  return result;
}

ADM_STATE CAdvancedMenu::OnMenuPressReturn() {
  if (IsExtraRectActive()) return OnExtraRectPressReturn();
  return ButtonPressed(GetActiveButton());
}

void CAdvancedMenu::OnArrow(unsigned long key) {
  if (OnExtraRectArrow(key) != 0) return;
  SetAnyButtonActive();
  if (m_activeButton == nullptr) {
    OnTextArrow(key);
    return;
  }
  vx_vector<tagRECT> candidates;
  for (const CADMButton& b : m_buttons) candidates.push_back(b.GetRect());
  tagRECT extra{0, 0, 0, 0};
  const bool hasExtra = GetExtraRect(extra);
  if (hasExtra) candidates.push_back(extra);
  // The extra rectangle goes first: SetAnyButtonActive may just have made the first button active
  // although the focus is on the extra one.
  const tagRECT current = hasExtra && IsExtraRectActive() ? extra : m_activeButton->GetRect();
  auto self = std::find_if(candidates.begin(), candidates.end(), [&](const tagRECT& r) { return Same(r, current); });
  if (self != candidates.end()) candidates.erase(self);
  if (candidates.empty()) return;
  const c_not_in_button_interval dropped{current, key};
  vx_vector<tagRECT> kept;
  for (const tagRECT& r : candidates)
    if (!dropped(r)) kept.push_back(r);
  // Nothing is in line with the current rectangle, so all the others compete and the key can still
  // move the focus.
  if (kept.empty()) kept = candidates;
  const c_closest_button closer{current, static_cast<int32_t>(key)};
  tagRECT best = kept.front();
  for (size_t i = 1; i < kept.size(); ++i)
    if (closer(kept[i], best)) best = kept[i];
  // The list is asked when it already has the focus or when the best rectangle does not lie in the
  // key's direction. With current top 100 and best top 160, up goes to ListUp; if that returns 0,
  // the best rectangle is taken after all.
  const bool up = key == 38 && !(best.top < current.top && !m_listFocus);
  const bool down = key == 40 && !(best.top > current.top && !m_listFocus);
  if ((up && ListUp() != 0) || (down && ListDown() != 0)) {
    m_listFocus = true;
    SetActiveButton(nullptr);
    return;
  }
  m_listFocus = false;
  if (hasExtra && Same(best, extra)) {
    SetActiveButton(nullptr);
    SetExtraRectActive(true);
    return;
  }
  // best is only a rectangle, so its button is looked up again by the centre: 10 to 110 gives 60.
  SetActiveButton(ButtonAt(vxPoint{(best.left + best.right) / 2, (best.top + best.bottom) / 2}));
  SetExtraRectActive(false);
}
