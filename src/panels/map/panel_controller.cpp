// The panel controller: panel lists, the menu panel, the context menu and
// the cross point, and the routing of touches, keys and ticks.
#include "panels/map/panel_controller.h"

#include "foundation/diagnostics/trace.h"
#include "foundation/time/tick_clock.h"
#include "gui/language/lang_manager.h"
#include "gui/dialogs/command_dialog.h"
#include "gui/menus/menu_doc_walk.h"
#include "gui/xml/layout_document.h"
#include "platform/command_interface.h"
#include "platform/screen_info.h"

namespace {

// Chooses the pages of the map screen's panels from named lists and offers them presses, releases
// and keys in a fixed order. An open context menu comes first, then the menu panel, then the
// panels below; a release that none of them took may act on the map through OnBareMap. A press
// leaves m_downTime, m_touchTaken and m_closedByTouch behind, and OnLButtonUp decides by them.
// InitByPanelsList must load the lists before SetCurPanelList can find one, and CheckReinitPanels
// then fits the pages to the guidance state.
VxPanelPointInfo g_pointInfo;

// Both tables are indexed by the slot enum of VXPanelsList, so their order must follow it:
// kNavRoute is 4, and entry 4 is NavWithRoute here and NavPanel in kDefaults.
const vxchar* const kTypes[VXPanelsList::kSlots] = {u"ContextMenu",    u"JunctionView", u"ButtonsWithRoute",
                                                    u"ButtonsNoRoute", u"NavWithRoute", u"NavNoRoute"};
const vxchar* const kDefaults[VXPanelsList::kSlots] = {u"ContextMenu", u"JunctionView", u"ButtonsPanel",
                                                       u"ButtonsPanelDrive", u"NavPanel", u"NavPanelDrive"};

bool GuideRoute() {
  CVxCommand* c = GetCommandProcessor();
  return c != nullptr && c->IsGuideRoute();
}
void RedrawAll() {
  if (CVxCommand* c = GetCommandProcessor()) c->RedrawAll(true);
}
int CmMode() {
  CVxCommand* c = GetCommandProcessor();
  return c ? c->GetCmMode() : 0;
}

}  // namespace

void VxSetPanelPointInfo(const VxPanelPointInfo& info) { g_pointInfo = info; }

VXPanelsList::VXPanelsList() {
  for (int k = 0; k < kSlots; ++k) slots[k].name = kDefaults[k];
}

int VXPanelsList::SlotOfType(const vxchar* type) {
  for (int k = 0; k < kSlots; ++k)
    if (type && VXString::CompareNoCase(type, kTypes[k]) == 0) return k;
  return -1;
}

VXPanelController::VXPanelController()
    : m_contextMenu(nullptr, 0, u"ContextMenu"),
      m_navPanel(nullptr, 0, u"NavPanelDrive"),
      m_buttonsPanel(nullptr, 0, u"ButtonsPanelDrive"),
      m_junctionView(nullptr, 0, u"JunctionView"),
      m_menuPanel(nullptr, 0, u"") {}

VXPanelController::~VXPanelController() { HideMenuPanel(nullptr); }

bool VXPanelController::InitByPanelsList(const vxchar* screen) {
  CLangManager* lang = GetLangManager();
  return InitByPanelsList(screen && lang ? lang->GetContainer(u"menu", u"marker") : nullptr, screen);
}

bool VXPanelController::InitByPanelsList(VXXMLDocument* doc, const vxchar* screen) {
  if (doc == nullptr || screen == nullptr) return false;
  const VXString path = VXString(u"\\\\panelcontroller:name=") + screen;
  {
    MenuDocPosition keep(doc);
    if (doc->Navigate(path.c_str(), 0) != 0) return false;
  }
  // Cleared only once the screen's node is found, so a failed call keeps the lists loaded before.
  m_lists.clear();
  ForEachMenuChild(doc, path, u"panellist", [&](VXXMLDocument* list) {
    const VXString name = list->GetPropertyStr(u"name", u"");
    if (name.empty()) return;
    // Starts with the default pages, so a type the list leaves out keeps its default; of a type
    // given twice the last one stays.
    VXPanelsList panels;
    const int32_t node = *list->GetCurrentNode();
    int32_t count = 0;
    list->ItemCount(u"panel", &count);
    for (int32_t k = 0; k < count; ++k) {
      // Navigate moves the document to a panel node, so each round first goes back to the list's
      // own node, held by value because the current position changes.
      list->SetCurrentNode(&node);
      if (list->Navigate(u"panel", k) != 0) break;
      const VXString type = list->GetPropertyStr(u"type", u"");
      const VXString page = list->GetPropertyStr(u"name", u"");
      const int slot = VXPanelsList::SlotOfType(type.c_str());
      if (type.empty() || page.empty() || slot < 0) continue;
      panels.slots[slot] = VXPanelInfo{page, list->GetPropertyStr(u"prefix", u"")};
    }
    m_lists[name] = panels;
  });
  return true;
}

void VXPanelController::ReinitPanel(VXPanel& panel, const VXPanelInfo& slot) {
  // An empty slot, or the page already set, leaves the panel alone, so a repeated call forces no
  // rebuild. Otherwise FInit marks the panel stale, and its next Init builds the page named here.
  if (slot.name.empty() || slot.name.CompareNoCase(panel.GetMenuName().c_str()) == 0) return;
  panel.FInit();
  panel.SetMenuName(slot.name.c_str());
  panel.SetPrefix(slot.prefix.c_str());
}

bool VXPanelController::SetCurPanelList(const vxchar* name) {
  if (name == nullptr || *name == 0) return false;
  m_curListName = name;
  auto it = m_lists.find(m_curListName);
  if (it == m_lists.end()) return false;
  m_curList = it->second;
  ReinitPanel(m_contextMenu, m_curList.slots[VXPanelsList::kContextMenu]);
  ReinitPanel(m_junctionView, m_curList.slots[VXPanelsList::kJunctionView]);
  CheckReinitPanels();
  m_menuPanel.FInit();
  m_menuPanel.SetMenuName(u"");
  m_contextMenu.SetInited(false);
  m_contextMenu.Init();
  if (CVxCommand* c = GetCommandProcessor()) c->ResetMenuMememory(false);
  return true;
}

void VXPanelController::CheckReinitPanels() {
  const bool guided = GuideRoute();
  ReinitPanel(m_buttonsPanel, m_curList.slots[guided ? VXPanelsList::kButtonsRoute : VXPanelsList::kButtonsDrive]);
  ReinitPanel(m_navPanel, m_curList.slots[guided ? VXPanelsList::kNavRoute : VXPanelsList::kNavDrive]);
}

bool VXPanelController::FillSetList(VXSetingsList* list) {
  if (list == nullptr) return false;
  for (const auto& entry : m_lists)
    list->AddChild(entry.first.c_str(), entry.first.CompareNoCase(m_curListName.c_str()) == 0, nullptr);
  return true;
}

void VXPanelController::ShowMenuPanel(const vxchar* name) {
  if (name == nullptr) return;
  if (m_cmMode != 0) SetContextMenu(0);
  // The page already shown is left alone: its settings are not read again and m_shownAgain is not
  // set, so a release that asks for it still closes it in UpPass unless m_keep is set.
  if (m_menuPanel.GetMenuName().compare(name) == 0) return;
  m_menuPanel.FInit();
  m_menuPanel.SetMenuName(name);
  // Tells DownPass and UpPass that the touch in progress opened this page, so they do not close
  // it.
  m_shownAgain = true;
  CVxCommand* c = GetCommandProcessor();
  m_menuSettings.clear();
  if (c) {
    c->GetSetList().clear();
    c->InitVXSettings(m_menuSettings, false);
  }
  m_menuPanel.SetSettings(&m_menuSettings);
  if (c) c->SaveLastCarPos();
}

void VXPanelController::HideMenuPanel(const vxchar* name) {
  if (name != nullptr && m_menuPanel.GetMenuName().compare(name) != 0) return;
  m_menuPanel.FInit();
  m_menuPanel.SetMenuName(u"");
  m_contextMenu.SetInited(false);
  m_contextMenu.Init();
  if (CVxCommand* c = GetCommandProcessor()) {
    // The settings must be handed over before the list is cleared below, or their values would be
    // gone.
    c->ProcessVXSettings(m_menuSettings, false);
    c->OnJamSendByUser(false);
    c->ResetMenuMememory(false);
    c->GetSetList().clear();
  }
  m_menuSettings.clear();
  m_menuPanel.SetSettings(nullptr);
}

void VXPanelController::CheckHideMenuPanel() {
  if (!m_keep) HideMenuPanel(nullptr);
}

bool VXPanelController::IsShowMenuPanel(const vxchar* name) const {
  return name == nullptr ? !m_menuPanel.GetMenuName().empty() : m_menuPanel.GetMenuName().compare(name) == 0;
}

// Mode 0 closes the menu and hides the cross. For another mode the registered dialogs are asked
// first, route before point, and one that returns true keeps the menu from opening. They get
// m_crossPoint, so it must be set before the call, as OnBareMap does.
void VXPanelController::SetContextMenu(short mode) {
  if (mode == 0) {
    m_cmMode = 0;
    m_crossShown = false;
    m_cmOpenTime = 0;
    return;
  }
  if (g_pointInfo.routeInfo && g_pointInfo.routeInfo(m_crossPoint)) return;
  if (g_pointInfo.pointInfo && g_pointInfo.pointInfo(m_crossPoint)) return;
  m_cmMode = mode;
  m_crossShown = true;
  m_cmOpenTime = VXGetTickCount();
}

bool VXPanelController::SetCrossPoint(bool shown, vxPoint* point) {
  const bool was = m_crossShown;
  m_crossShown = shown;
  if (point) m_crossPoint = *point;
  return was;
}

void VXPanelController::OnTimer(unsigned now) {
  if (m_cmMode != 0) {
    // The unsigned difference stays right when the tick counter wraps: opened at 0xFFFFFF00 and
    // now 0x00001700 gives 0x1800, that is 6144, so the menu closes.
    if (uint32_t(now - m_cmOpenTime) > 6000) {
      SetContextMenu(0);
      RedrawAll();
    }
  } else if (CmMode() == 2 && m_crossTime != 0 && uint32_t(now - m_crossTime) > 3000) {
    m_crossTime = 0;
    m_crossShown = false;
    RedrawAll();
  }
  CVxCommand* c = GetCommandProcessor();
  if (c && (c->GetBigButtons() & 0x40) && m_releaseTime != 0 && uint32_t(now - m_releaseTime) > 6000) {
    // Zero means no release is pending, so the buttons are hidden once per release and not on
    // every later tick.
    m_releaseTime = 0;
    c->SetBottomBtnsHidden(true);
    RedrawAll();
  }
}

bool VXPanelController::OnLButtonDown(unsigned flags, const vxPoint& point, VIEWPORT* vp, bool noSelectionDraw) {
  m_downTime = VXGetTickCount();
  m_touchTaken = false;
  bool taken = true;
  if (m_cmMode != 0) {
    if (m_contextMenu.ProcessLButtonDown(flags, point)) m_contextMenu.DrawSel2VP(vp);
  } else {
    taken = DownPass(flags, point, vp, noSelectionDraw);
  }
  m_touchTaken = taken;
  return taken;
}

bool VXPanelController::DownPass(unsigned flags, const vxPoint& point, VIEWPORT* vp, bool noSelectionDraw) {
  if (IsShowMenuPanel(nullptr)) {
    m_shownAgain = false;
    if (m_menuPanel.ProcessLButtonDown(flags, point)) {
      m_menuPanel.DrawSel2VP(vp);
      return true;
    }
    // A press outside the cells closes the page and is used up by that; m_closedByTouch stops the
    // release of the same touch from acting on the map.
    if (!m_shownAgain) {
      HideMenuPanel(nullptr);
      m_closedByTouch = true;
      return true;
    }
  }
  // A hit on the navigation panel does not end the pass: the junction view and the buttons panel
  // may get the press too, and taken keeps the hit if they decline.
  bool taken = false;
  if (m_navDrawn && m_navPanel.ProcessLButtonDown(flags, point)) {
    m_navPanel.DrawSel2VP(vp);
    taken = true;
  }
  if (GuideRoute() && !m_junctionView.IsHidden() && m_junctionView.ProcessLButtonDown(flags, point)) {
    m_junctionView.DrawSel2VP(vp);
    return true;
  }
  if (m_buttonsPanel.ProcessLButtonDown(flags, point)) {
    if (!noSelectionDraw) m_buttonsPanel.DrawSel2VP(vp);
    return true;
  }
  return taken;
}

bool VXPanelController::OnLButtonUp(unsigned flags, const vxPoint& point) {
  const uint32_t now = VXGetTickCount();
  m_releaseTime = now;
  if (m_cmMode != 0) {
    // Cleared before the cell acts, so that a command run by the release can open the context menu
    // again without it being closed here.
    m_cmMode = 0;
    m_crossShown = false;
    m_contextMenu.ProcessLButtonUp(flags, point);
    return true;
  }
  // UpPass stands first because && stops at the first false: the panels must get the release even
  // when the touch moved or was taken.
  if (!UpPass(flags, point) && !m_moved && !m_touchTaken && !m_closedByTouch) OnBareMap(point, now);
  m_touchTaken = false;
  m_closedByTouch = false;
  m_downTime = 0;
  return true;
}

void VXPanelController::OnBareMap(const vxPoint& point, unsigned now) {
  m_crossPoint = point;
  switch (CmMode()) {
    case 0:
      SetContextMenu(1);
      break;
    case 1:
      // Mode 1 needs a hold of more than 500 ticks: after a press at 1000, a release at 1500 does
      // nothing and one at 1501 opens the menu.
      if (uint32_t(now - m_downTime) > 500) SetContextMenu(1);
      break;
    case 2:
      m_crossShown = true;
      m_crossTime = now;
      break;
    default:
      break;
  }
}

static bool HasActiveCell(VXPanel& panel) {
  VXUIContext* context = panel.IsInited() ? panel.GetLayoutManager() : nullptr;
  return context != nullptr && context->HasActiveCell();
}

bool VXPanelController::UpPass(unsigned flags, const vxPoint& point) {
  if (IsShowMenuPanel(nullptr)) {
    // Read before the release is handled, since that can change the page and with it the active
    // cell.
    const bool active = HasActiveCell(m_menuPanel);
    m_shownAgain = false;
    const bool result = m_menuPanel.ProcessLButtonUp(flags, point) || active;
    if (!m_shownAgain && !m_keep) HideMenuPanel(nullptr);
    m_shownAgain = false;
    m_keep = false;
    if (result) return true;
  }
  bool hit = (m_navDrawn && HasActiveCell(m_navPanel)) || HasActiveCell(m_buttonsPanel);
  if (m_navDrawn && m_navPanel.ProcessLButtonUp(flags, point)) hit = true;
  if (GuideRoute() && !m_junctionView.IsHidden()) {
    if (HasActiveCell(m_junctionView)) hit = true;
    if (m_junctionView.ProcessLButtonUp(flags, point)) hit = true;
  } else if (m_buttonsPanel.ProcessLButtonUp(flags, point)) {
    hit = true;
  }
  return hit;
}

bool VXPanelController::CheckActiveButtonInPoint(const vxPoint& point) {
  if (m_cmMode != 0) return true;
  if (m_touchTaken) {
    if (IsSelectedItemInPoint(point)) return true;
    // Once the point leaves the cell the touch no longer counts as taken, and coming back does not
    // restore it; a new press is needed.
    m_touchTaken = false;
    return false;
  }
  if (CVxCommand* c = GetCommandProcessor()) c->OnNoActiveButtons();
  return false;
}

bool VXPanelController::IsSelectedItemInPoint(const vxPoint& point) {
  return m_navPanel.IsSelectedItemInPoint(point) || m_buttonsPanel.IsSelectedItemInPoint(point) ||
         (IsShowMenuPanel(nullptr) && m_menuPanel.IsSelectedItemInPoint(point));
}

// Uses the menu panel only as a way to reach Invoke, which needs no page shown. The result is
// dropped, so the key counts as handled in any case.
bool VXPanelController::InvokeByMenuPanel(const vxchar* command) {
  m_menuPanel.Invoke(command);
  return true;
}

bool VXPanelController::OnKeyDown(unsigned key, unsigned, unsigned) {
  if (!CADMBaseDialog::m_RuleByKeys) return false;
  if (m_cmMode != 0) {
    if (key == 27) {
      SetContextMenu(0);
      return true;
    }
    return m_contextMenu.OnKeyDown(key, 0, 0) != 0 || !m_crossShown;
  }
  if (IsShowMenuPanel(nullptr)) {
    if (key == 27) {
      m_shownAgain = false;
      return true;
    }
    return m_menuPanel.OnKeyDown(key, 0, 0) != 0 || !m_crossShown;
  }
  if (m_crossShown) {
    if (key == 13) {
      // A copy, because the press may lead to a change of m_crossPoint and the release must fall
      // on the same spot.
      const vxPoint at = m_crossPoint;
      OnLButtonDown(0, at, nullptr, false);
      OnLButtonUp(0, at);
      return !m_crossShown;
    }
    if (key == 27) m_crossShown = false;
    return key == 27;
  }
  switch (key) {
    case 13: {
      IScreenInfo* screen = GetIScreenInfo();
      // The cross starts at the middle of the full screen, (400, 240) on 800 by 480; without
      // screen information it stays at its last point.
      if (screen) m_crossPoint = vxPoint{screen->GetFullScreenWidth() / 2, screen->GetFullScreenHeight() / 2};
      m_crossShown = true;
      return false;
    }
    case 27: return InvokeByMenuPanel(u"showpanel_MenuPanel");
    case 37: return InvokeByMenuPanel(u"inclinein");
    case 38: return InvokeByMenuPanel(u"zoomin");
    case 39: return InvokeByMenuPanel(u"inclineout");
    case 40: return InvokeByMenuPanel(u"zoomout");
    default: return true;
  }
}
