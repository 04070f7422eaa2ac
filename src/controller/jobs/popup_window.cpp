#include "controller/jobs/popup_window.h"

#include "controller/main_command.h"
#include "foundation/diagnostics/trace.h"
#include "gui/dialogs/dialog.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_page.h"
#include "gui/menus/menu_panel_hooks.h"
#include "platform/system_dialog.h"

namespace {
void (*g_screenReset)(int) = nullptr;
CPopWindow* g_popup = nullptr;

bool Ignored(const VXString& sound) { return sound == u"tick" || sound == u"bzdyn" || sound == u"errorupdate"; }
}  // namespace

void VxSetPopupScreenReset(void (*reset)(int)) { g_screenReset = reset; }

CPopWindow::CPopWindow() : CVXMenu2(nullptr, 0, u"PopupWindow") {}
CPopWindow::~CPopWindow() = default;

int CPopWindow::Create() {
  const VXString name(u"PopupWindow");
  m_arMenuName().push_back(name);
  VxPanelsSetInitedAll(false);
  CLayoutDialog::ClearLockedPageMap();
  InitTexts();
  InitMenuPage(name.c_str());
  const VXString page = GetLangManager()->GetString(u"@layout", 0, u"");
  if (page.empty()) {
    m_arMenuName().pop_back();
    return 0;
  }
  SetLayout(VXUIContext::FormatTemplateAlign(page.c_str()).c_str());
  OnInitDialog();
  m_created = true;
  return 1;
}

int CPopWindow::OnDestroy() {
  trace("OnDestroy()");
  if (m_created && !m_arMenuName().empty()) m_arMenuName().pop_back();
  m_created = false;
  return CVXMenu2::OnDestroy();
}

void CPopWindow::Paint() {
  VXDialog::back_vp = nullptr;
  if (VXUIContext* context = GetLayoutManager()) context->UpdateTexts();
  OnPaint();
  const vxRect r = GetDlgRect();
  GetCommandProcessor()->PaintPopupWindow(GetCurrentViewport(), tagRECT{r.left, r.top, r.right, r.bottom});
}

CPopWindow* GetPopWindow() {
  if (!g_popup) g_popup = new CPopWindow();
  return g_popup;
}

void CMainCommand::DisplayPopupWindow() {
  CPopWindow* popup = GetPopWindow();
  if (!popup->IsCreated() && !popup->Create()) return;
  popup->Paint();
}

void CMainCommand::SetShowPopupWindow(int show) {
  if (show != 0 || !g_popup || !g_popup->IsCreated()) return;
  g_popup->Close(-1);
  // A shown window's system window runs Destroy as it goes (and is not
  // left behind); a window never shown has none.
  if (ISystemDialog* system = g_popup->GetSystemDialog())
    delete system;
  else
    g_popup->Destroy();
  if (g_screenReset) g_screenReset(0);
}

int CMainCommand::OnPlayWave(const vxchar* sound) {
  if (!sound || Ignored(sound)) return 0;
  CPopWindow* popup = GetPopWindow();
  if (!IsMinimized() || popup->IsEnabled() || !GetShowMinimizedIcons()) return 0;
  popup->SetDlgRect(100, 150, 166, 248, false);
  VXDialog::back_vp = nullptr;
  popup->Show();
  return 1;
}
