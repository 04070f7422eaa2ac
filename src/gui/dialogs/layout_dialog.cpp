// CLayoutDialog and CSimpleLayoutDlg: the page cache, switching layouts and
// menu pages, the page's auto-hide time and rectangle, commands and the
// menu-page history.
#include "gui/dialogs/layout_dialog.h"

#include <memory>

#include "foundation/text/wide_scan.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_button.h"
#include "gui/menus/menu_page.h"
#include "platform/screen_info.h"

namespace {

// Shows dialog content through UI contexts cached by layout name, so dialogs that name the same
// layout share one context. SetActiveLayout finds or builds the page through GetLayoutManager,
// refreshes its texts, attaches the connection again and applies the auto-hide time and rectangle
// from the language strings. A button press stores its translated text in m_resultCommand before
// Invoke, which depends on it. A page flip records the current menu in the history and then
// activates the next one. The maps own the pages; a page busy in a handler moves to the locked map
// when the cache is cleared.
constexpr unsigned kAutoHideTimer = 6002;

// The values are owning raw pointers: erasing an entry frees nothing, so a page must be deleted or
// moved elsewhere first.
typedef vx_map<VXString, VXUIContext*> PageMap;

// Created on first use and never freed: dialogs and panels keep pointers
// to their pages until the cache is cleared.
PageMap& Pages() {
  static PageMap* pages = new PageMap;
  return *pages;
}

// FindPage does not search this map, so a page moved here is no longer handed out and its layout
// is built anew on the next request.
PageMap& LockedPages() {
  static PageMap* pages = new PageMap;
  return *pages;
}

tagRECT& PageRect() {
  static tagRECT rect = {0, 0, 0, 0};
  return rect;
}

// Callers take the id without its "@" as the sign that no value is set: "rect" for "@rect",
// "nextmenu" for "@nextmenu".
VXString PageText(const vxchar* id) {
  vxchar buf[256];
  GetLangManager()->GetString(buf, 256, id);
  return VXString(buf);
}

}  // namespace

CLayoutDialog::CLayoutDialog(void* hwnd, const vxchar* layout) : CADMBaseDialog(hwnd) { SetLayout(layout); }

int CLayoutDialog::AddPage2Map(const vxchar* name, const vxRect& rect) {
  const VXString key(name ? name : u"");
  PageMap& pages = Pages();
  // An existing page is kept as it is, and rect is then ignored.
  if (pages.count(key)) return 1;
  // Owned here until the map holds the pointer, so a failed CreateLayout (any result but 0) frees
  // the half-built page.
  std::unique_ptr<VXUIContext> page(new VXUIContext);
  if (page->CreateLayout(key.c_str(), rect) != 0) return 0;
  pages[key] = page.get();
  page.release();
  return 1;
}

VXUIContext* CLayoutDialog::FindPage(const vxchar* name) {
  auto it = Pages().find(VXString(name ? name : u""));
  return it == Pages().end() ? nullptr : it->second;
}

void CLayoutDialog::ClearPageMap() {
  PageMap& pages = Pages();
  for (auto& page : pages) {
    // Such a page has a method of its own still on the call stack, and deleting it would pull the
    // object from under that call.
    if (page.second->InHandler()) {
      VXUIContext*& locked = LockedPages()[page.first];
      delete locked;
      locked = page.second;
    } else {
      delete page.second;
    }
  }
  pages.clear();
}

int CLayoutDialog::ClearLockedPageMap() {
  PageMap& locked = LockedPages();
  // All pages are tested before the first is deleted, since returning halfway would leave freed
  // pointers in the map.
  for (auto& page : locked)
    if (page.second->InHandler()) return 0;
  for (auto& page : locked) delete page.second;
  locked.clear();
  return 1;
}

vxRect CLayoutDialog::FullScreenRect() {
  IScreenInfo* screen = GetIScreenInfo();
  return vxRect{0, 0, screen->GetFullScreenWidth(), screen->GetFullScreenHeight()};
}

vxRect CLayoutDialog::GetDefRect() const { return FullScreenRect(); }

void CLayoutDialog::SetRectPageMap(const tagRECT& rect) { PageRect() = rect; }

tagRECT CLayoutDialog::GetRectPageMap() { return PageRect(); }

int CLayoutDialog::IsRecalcPageMap() {
  const tagRECT& r = PageRect();
  const vxRect screen = FullScreenRect();
  const bool unset = r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
  if (unset || (r.left == 0 && r.top == 0 && r.right == screen.right && r.bottom == screen.bottom)) return 0;
  // Pages built for 0,0,320,480 give 1 on a 480 by 320 screen and 2 on a 640 by 480 one. The
  // unturned match counts only for a stored rectangle whose left or top is not 0, as the test
  // above has already returned for the rest.
  const bool turned = (screen.right == r.right && screen.bottom == r.bottom) ||
                      (screen.right == r.bottom && screen.bottom == r.right);
  return turned ? 1 : 2;
}

VXUIContext* CLayoutDialog::SetLayoutManager(const vxchar* name) {
  m_layoutManagerName = name ? name : u"";
  return GetLayoutManager();
}

VXUIContext* CLayoutDialog::GetLayoutManager() {
  if (m_layoutManagerName.empty()) return &m_ownContext;
  // Pages are built on first request, and again after ClearPageMap, so a pointer from here must
  // not be kept across a clear.
  if (VXUIContext* page = FindPage(m_layoutManagerName.c_str())) return page;
  if (!AddPage2Map(m_layoutManagerName.c_str(), GetDefRect())) return nullptr;
  return FindPage(m_layoutManagerName.c_str());
}

void CLayoutDialog::SetConnection(ILayoutManagerConnection* connection) {
  if (VXUIContext* context = GetLayoutManager()) context->SetConnection(connection);
  // Remembered even when there is no context, so that SetActiveLayout can attach it to the next
  // page.
  m_connection = connection;
}

int CLayoutDialog::SetActiveLayout(const vxchar* name) {
  VXUIContext* context = SetLayoutManager(name);
  if (context == nullptr) return 0;
  context->UpdateTexts();
  m_layoutName = context->LayoutName();
  // The name may have selected a different context, which does not know this dialog's connection
  // yet.
  if (m_connection) SetConnection(m_connection);
  RegisterAbstractMenu(context);
  int autoHide = 0;
  // Text that does not start with a number counts as 0, meaning no auto-hide; "5000" starts the
  // timer with a period of 5000 ms.
  if (vxswscanf(PageText(u"@autohide").c_str(), u"%i", &autoHide) != 1) autoHide = 0;
  const VXString rectText = PageText(u"@rect");
  if (rectText != VXString(u"rect")) {
    vxRect rect = {0, 0, 0, 0};
    // The four numbers are edges, not a size: "10,20,310,220" is 300 wide and 200 high. Numbers
    // that cannot be read stay 0.
    vxswscanf(rectText.c_str(), u"%i,%i,%i,%i", &rect.left, &rect.top, &rect.right, &rect.bottom);
    SetDlgRect(rect, false);
  }
  // Also stops a timer left running by the page shown before.
  if (autoHide < 1)
    KillTimer(kAutoHideTimer);
  else
    SetTimer(kAutoHideTimer, static_cast<unsigned>(autoHide));
  return 1;
}

int CLayoutDialog::SetActivePage(const vxchar* menuName) {
  if (!InitMenuPage(menuName)) return 0;
  const VXString layout = GetLangManager()->GetString(u"@layout", 0, u"");
  // Leaves before SetActiveLayout, so the layout in use stays active.
  if (layout.empty()) return 0;
  if (!SetActiveLayout(VXUIContext::FormatTemplateAlign(layout.c_str()).c_str())) return 0;
  if (m_RuleByKeys)
    if (VXUIContext* context = GetLayoutManager()) context->SetAnyCellActive();
  return 1;
}

int CLayoutDialog::OnInitDialog() {
  if (!CADMBaseDialog::OnInitDialog()) return 0;
  // A dialog without a layout refuses to open: 0 aborts the modal run.
  if (m_layoutName.empty()) return 0;
  m_layoutRect = GetDlgRect();
  if (!SetActiveLayout(m_layoutName.c_str())) return 0;
  if (m_RuleByKeys)
    if (VXUIContext* context = GetLayoutManager()) context->SetAnyCellActive();
  return 1;
}

int CLayoutDialog::OnTimer(unsigned int id) {
  if (id != kAutoHideTimer) return CADMBaseDialog::OnTimer(id);
  // Timers repeat until killed; this one is meant for a single shot.
  KillTimer(kAutoHideTimer);
  m_result = 2;
  Close(-1);
  return 1;
}

int CLayoutDialog::Invoke(const vxchar* command) {
  if (HasHandler(command))
    CADMBaseDialog::Invoke(VXString(command));
  else
    OnExecSkippedCommand();
  // Returned for handled and skipped commands alike, so it does not tell the caller which
  // happened.
  return 0;
}

void CLayoutDialog::BaseDrawer(const vxRect& rect, CViewPort& viewport) {
  if (VXUIContext* context = GetLayoutManager()) context->DrawMenu(rect, viewport);
}

int CLayoutDialog::OnKeyDown(unsigned int key, unsigned int a, unsigned int b) {
  // Null outside the key-driven mode too, so one test below sends both cases to the base class.
  // Key 13 is Return and 37 to 40 are the arrows.
  VXUIContext* context = m_RuleByKeys ? GetLayoutManager() : nullptr;
  const bool arrow = key >= 37 && key <= 40;
  if (context == nullptr || (key != 13 && !arrow)) return CADMBaseDialog::OnKeyDown(key, a, b);
  if (arrow)
    context->OnArrow(key, true);
  else
    OnPressReturn();
  Paint();
  return 1;
}

int CLayoutDialog::OnKeyPress(unsigned int ch) {
  if (VXUIContext* context = GetLayoutManager()) context->OnKeyPressed(ch, false);
  Paint();
  return CADMBaseDialog::OnKeyPress(ch);
}

void CLayoutDialog::OnPressReturn() {
  VXUIContext* context = GetLayoutManager();
  if (context == nullptr) return;
  context->UpdateFocus();
  context->ExecuteSelectedCell(VXWindowEvent_Press);
  context->ExecuteSelectedCell(VXWindowEvent_Click);
}

int CLayoutDialog::OnDestroy() {
  // The page may be shared and outlives this dialog, so it must not keep the focus set during this
  // run.
  if (VXUIContext* context = GetLayoutManager()) context->UpdateFocus(nullptr);
  return CADMBaseDialog::OnDestroy();
}

CSimpleLayoutDlg::CSimpleLayoutDlg(void* hwnd, const vxchar* layout) : CLayoutDialog(hwnd, nullptr) { SetLayout(layout); }

// A shared page outlives the dialog: it must not keep calling a dialog that
// is gone.
CSimpleLayoutDlg::~CSimpleLayoutDlg() {
  // A dialog that never connected leaves here, before GetLayoutManager could build a page just for
  // the destructor. The second test spares a page that another dialog has connected to since.
  if (GetConnection() != this) return;
  if (VXUIContext* page = GetLayoutManager())
    if (page->GetConnection() == this) page->SetConnection(nullptr);
}

int CSimpleLayoutDlg::OnInitDialog() {
  m_resultCommand.clear();
  if (!CLayoutDialog::OnInitDialog()) return 0;
  // Follows the base call because only then is the layout's page selected; on a first run
  // GetLayoutManager would still give the dialog's own context.
  SetConnection(this);
  return 1;
}

int CSimpleLayoutDlg::OnLButtonDown(unsigned int flags, const vxPoint& point) {
  m_pressPoint = point;
  m_pressed = true;
  return CADMBaseDialog::OnLButtonDown(flags, point);
}

int CSimpleLayoutDlg::OnLButtonUp(unsigned int flags, const vxPoint& point) {
  m_pressed = false;
  return CADMBaseDialog::OnLButtonUp(flags, point);
}

int CSimpleLayoutDlg::OnMouseMove(unsigned int flags, const vxPoint& point) {
  // Bit 1 is the left button: moves without it held are dropped.
  if (!(flags & 1)) return 0;
  return CADMBaseDialog::OnMouseMove(flags, point);
}

void CSimpleLayoutDlg::OnCloseDlg() {
  m_result = 2;
  Close(-1);
}

// The settings pages' own flip buttons flip; any other button ends up as a
// command under its translated name, seen first by a derived dialog.
int CSimpleLayoutDlg::ButtonPressed(CADMButton* button) {
  m_selectedButton = button;
  const VXString name = button ? button->GetName() : VXString();
  if (name.CompareNoCase(u"SettingsNextPage") == 0) {
    ProcessNextPage();
  } else if (name.CompareNoCase(u"SettingsPrevPage") == 0) {
    ProcessPrevPage();
  } else {
    // Set before Invoke, which does nothing while it is empty. Built-in commands are matched
    // against this translated text, while handlers are looked up by the untranslated name passed
    // on.
    m_resultCommand = PageText(name.c_str());
    Invoke(name.c_str());
  }
  return 1;
}

int CSimpleLayoutDlg::Invoke(const vxchar* command) {
  if (m_resultCommand.empty()) return 0;
  if (m_resultCommand.CompareNoCase(u"NextPage") == 0) {
    ProcessNextPage();
    return 1;
  }
  if (m_resultCommand.CompareNoCase(u"PrevPage") == 0) {
    ProcessPrevPage();
    return 1;
  }
  if (m_resultCommand.CompareNoCase(u"closedlg") == 0) {
    // GetCommand is therefore empty after this kind of close, whereas a command passed on to
    // CLayoutDialog stays readable once the dialog has ended.
    m_resultCommand.clear();
    OnCloseDlg();
    return 0;
  }
  return CLayoutDialog::Invoke(command);
}

int CSimpleLayoutDlg::OnKeyDown(unsigned int key, unsigned int a, unsigned int b) {
  // Arrows flip pages only when they do not move the cell selection, which the base class does in
  // the key-driven mode.
  if (!(m_RuleByKeys && GetLayoutManager()) && key >= 37 && key <= 40) OnPressArrow(key);
  return CLayoutDialog::OnKeyDown(key, a, b);
}

int CSimpleLayoutDlg::OnPressArrow(unsigned long key) {
  if (key == 37 || key == 38) {
    ProcessPrevPage();
  } else if (key == 39 || key == 40) {
    ProcessNextPage();
  } else {
    return 0;
  }
  Paint();
  return 1;
}

void CSimpleLayoutDlg::FlipPage(const vxchar* key, const vxchar* missing) {
  const VXString page = PageText(key);
  // No neighbour in that direction: neither the history nor the current menu changes.
  if (page.CompareNoCase(missing) == 0) return;
  // Pushed before m_currentMenu is replaced. Both directions push, so the history holds the order
  // in which pages were shown, not their order in the menu.
  PushPrevMenu(m_currentMenu);
  m_currentMenu = page;
  if (!m_currentMenu.empty()) SetActivePage(m_currentMenu.c_str());
  OnPageFlipped();
}

void CSimpleLayoutDlg::PushPrevMenu(const VXString& name, vx_vector<VXString>& history) {
  // Only the last entry is compared, so going from A to B and back to A still stores A twice.
  if (!history.empty() && history.back().CompareNoCase(name.c_str()) == 0) return;
  history.push_back(name);
}

VXString CSimpleLayoutDlg::PopPrevMenu(const VXString& current, vx_vector<VXString>& history) {
  VXString entry;
  // With "main" current and a history of "options_byopt", "main", the first pass drops "main", the
  // second takes "options_byopt", and the cut at 7 returns "options". A history that runs out
  // gives an empty string.
  do {
    if (history.empty()) return VXString();
    entry = history.back();
    history.pop_back();
  } while (entry.CompareNoCase(current.c_str()) == 0);
  const int cut = entry.Find(u"_byopt");
  return cut >= 0 ? entry.Left(cut) : entry;
}
