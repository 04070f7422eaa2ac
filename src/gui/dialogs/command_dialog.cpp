// CADMBaseDialog: command handlers and the routing of touches, keys, the
// widget timer and painting to the dialog's UI context.
#include "gui/dialogs/command_dialog.h"

#include "foundation/time/tick_clock.h"
#include "graphics/viewport/viewport.h"
#include "gui/context/ui_context.h"
#include "gui/menus/advanced_menu.h"
#include "platform/command_interface.h"
#include "platform/screen_info.h"

bool CADMBaseDialog::m_RuleByKeys = false;

namespace {
constexpr unsigned kWidgetTimer = 555;
constexpr unsigned kWidgetPeriod = 10;
constexpr unsigned long kGestureButton = 64;
constexpr unsigned long kGesturePress = 512;
}  // namespace

CADMBaseDialog::CADMBaseDialog(void* hwnd) : CFullScreenDialog(hwnd) {
  SetCurGesture(0);
  RegisterHandler(u"StdButtonClose", [this] { OnCmdClose(); });
}

void CADMBaseDialog::RegisterHandler(const vxchar* name, di::Functor<void> handler) {
  if (name == nullptr) return;
  m_handlers[VXString(name)] = std::move(handler);
}

void CADMBaseDialog::Invoke(const VXString& name) {
  auto it = m_handlers.find(name);
  if (it != m_handlers.end()) it->second();
}

bool CADMBaseDialog::HasHandler(const vxchar* name) const { return name && m_handlers.count(VXString(name)) != 0; }

void CADMBaseDialog::ExecuteButton(CADMButton* button) {
  if (button == nullptr) return;
  auto it = m_handlers.find(button->GetName());
  if (it != m_handlers.end()) it->second();
  else OnADMItemSelected(button);
}

void CADMBaseDialog::RegisterMenu(CAdvancedMenu* menu, unsigned long flags) {
  m_menu = menu;
  m_menuFlags = flags;
  if (m_context == nullptr) m_abstractMenu = menu;
}

void CADMBaseDialog::RegisterAbstractMenu(VXUIContext* menu) {
  m_context = menu;
  m_abstractMenu = menu ? static_cast<IAbstractMenu*>(menu) : m_menu;
}

IAbstractMenu* CADMBaseDialog::GetAbstractMenu() const { return m_abstractMenu; }

void CADMBaseDialog::UnRegisterMenu() {
  m_menu = nullptr;
  m_abstractMenu = nullptr;
  m_context = nullptr;
  m_menuRect = vxRect{0, 0, 0, 0};
}

void CADMBaseDialog::SetRuleByKeys(bool on) {
  m_RuleByKeys = on;
  CADMButton::SetSelectActiveButton(on);
  CAdvancedMenu::SetRuleByKeys(on);
}

void CADMBaseDialog::OnCmdBack() {
  if (m_menu == nullptr) return;
  m_menu->BackMenu();
  m_menu->SetAnyButtonActive();
  Paint();
}

void CADMBaseDialog::OnCmdPrev() {
  if (m_menu == nullptr) return;
  m_menu->BackPage();
  m_menu->SetAnyButtonActive();
  Paint();
}

void CADMBaseDialog::OnCmdNext() {
  if (m_menu == nullptr) return;
  m_menu->NextPage();
  m_menu->SetAnyButtonActive();
  Paint();
}

void CADMBaseDialog::UpdateMenu(int cx, int cy) {
  if (cx == 0 || cy == 0 || m_menu == nullptr || m_menu->GetCurrentMenu().empty()) return;
  m_menuRect = vxRect{0, 0, cx, cy};
  m_menu->CreateRegularMenu(m_menuRect, m_menuFlags);
  m_menu->SetAnyButtonActive();
}

void CADMBaseDialog::OnCmdClose() {
  m_result = 2;
  Close(-1);
}

int CADMBaseDialog::OnSize(unsigned int, int cx, int cy) {
  GetCommandProcessor()->ReFillBackViewPortByCtx(cx, cy);
  SetUpdRect(tagRECT{0, 0, cx, cy});
  UpdateMenu(cx, cy);
  return 0;
}

int CADMBaseDialog::OnKeyDown(unsigned int key, unsigned int, unsigned int) {
  if (key == 13) {
    OnPressReturn();
    Paint();
    return 1;
  }
  if (key == 27) {
    OnPressEsc();
    return 1;
  }
  if (key >= 37 && key <= 40 && m_menu) {
    m_menu->OnArrow(key);
    Paint();
    return 1;
  }
  return 0;
}

int CADMBaseDialog::OnKeyPress(unsigned int ch) {
  if (m_menu) {
    m_menu->OnPressKey(ch);
    Paint();
  }
  return 0;
}

int CADMBaseDialog::OnMouseWheel(unsigned int flags, short delta, const vxPoint& point) {
  if (!m_abstractMenu || m_abstractMenu->OnMouseWheel(flags, delta, point) != 1) return 0;
  Paint();
  return 1;
}

int CADMBaseDialog::OnTimer(unsigned int id) {
  OnADMTimer(id);
  return 1;
}

int CADMBaseDialog::OnPaint() {
  if (m_abstractMenu) {
    ProcessMenuDraw(m_abstractMenu);
  } else {
    PrepareViewPort(cur_vp, 0, 0, nullptr);
    BaseDrawer(m_menuRect, cur_vp);
  }
  return 1;
}

// A menu over the whole screen draws straight into the frame; one over part
// of the map draws onto the cached map image, and only its rectangle
// reaches the frame.
void CADMBaseDialog::ProcessMenuDraw(IAbstractMenu* menu) {
  if (menu == nullptr) return;
  const vxRect r = menu->GetDrawRect();
  IScreenInfo* screen = GetIScreenInfo();
  // A button menu draws its background first and its buttons over it.
  auto draw = [&](const vxRect& rect, CViewPort& vp) {
    if (menu == m_menu) menu->DrawMenu(rect, vp);
    else menu->PreDrawMenu(rect, vp);
  };
  if ((r.right - r.left == screen->GetFullScreenWidth() && r.bottom - r.top == screen->GetFullScreenHeight()) ||
      m_RuleByKeys) {
    draw(m_menuRect, cur_vp);
    return;
  }
  CViewPort wrapper(back_vp);
  draw(r, wrapper);
  if (back_vp && cur_vp.vp) CopyViewport(cur_vp.vp, back_vp, r, r.left, r.top, nullptr);
}

int CADMBaseDialog::OnLButtonUp(unsigned int flags, const vxPoint& point) {
  m_upTick = VXGetTickCount();
  if (!m_abstractMenu) return 0;
  const int result = m_abstractMenu->OnLButtonUp(flags, point);
  if (result == 2) {
    if (CADMButton* button = m_abstractMenu->GetSelectedButton()) {
      m_abstractMenu->SetSelectedButton(nullptr);
      m_abstractMenu->SetActiveButton(nullptr);
      ExecuteButton(button);
    }
  }
  if (result != 1 && result != 2) return 0;
  Paint();
  return 1;
}

int CADMBaseDialog::OnLButtonDown(unsigned int flags, const vxPoint& point) {
  m_downTick = VXGetTickCount();
  if (point.x < 0 || point.y < 0) {
    m_result = 2;
    Close(-1);
    return 0;
  }
  if (!m_abstractMenu || m_abstractMenu->OnLButtonDown(flags, point) != 1) return 0;
  const unsigned long gesture = GetCurGesture();
  if (gesture == kGestureButton) GetCommandProcessor()->PlayTickWave();
  if (gesture == kGestureButton || gesture == kGesturePress) {
    OnPaint();
    DoDraw();
  } else {
    Paint();
  }
  return 1;
}

int CADMBaseDialog::OnMouseMove(unsigned int flags, const vxPoint& point) {
  if (!m_abstractMenu || m_abstractMenu->OnMouseMove(flags, point) != 1) return 0;
  Paint();
  return 1;
}

int CADMBaseDialog::OnInitDialog() {
  CFullScreenDialog::OnInitDialog();
  SetTimer(kWidgetTimer, kWidgetPeriod);
  return 1;
}

void CADMBaseDialog::OnPressReturn() {
  if (m_abstractMenu) ExecuteButton(m_abstractMenu->GetActiveButton());
}

void CADMBaseDialog::OnADMTimer(unsigned int id) {
  if (m_context && m_context->OnTimer(id)) Paint();
}

int CADMBaseDialog::OnADMItemSelected(CADMButton* button) {
  if (m_abstractMenu) m_abstractMenu->ExecuteButton(button);
  return 0;
}
