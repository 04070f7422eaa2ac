// CADMBaseDialog: command handlers and the routing of touches, keys, the
// widget timer and painting to the dialog's UI context.
#include "gui/dialogs/command_dialog.h"

#include "foundation/time/tick_clock.h"
#include "graphics/viewport/viewport.h"
#include "gui/context/ui_context.h"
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
  if (button) OnADMItemSelected(button);
}

void CADMBaseDialog::RegisterAbstractMenu(VXUIContext* menu) { m_abstractMenu = menu; }

IAbstractMenu* CADMBaseDialog::GetAbstractMenu() const { return m_abstractMenu; }

void CADMBaseDialog::UnRegisterMenu() {
  m_abstractMenu = nullptr;
  m_menuRect = vxRect{0, 0, 0, 0};
}

void CADMBaseDialog::OnCmdClose() {
  m_result = 2;
  Close(-1);
}

int CADMBaseDialog::OnSize(unsigned int, int cx, int cy) {
  GetCommandProcessor()->ReFillBackViewPortByCtx(cx, cy);
  SetUpdRect(tagRECT{0, 0, cx, cy});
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
  return 0;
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
  if ((r.right - r.left == screen->GetFullScreenWidth() && r.bottom - r.top == screen->GetFullScreenHeight()) ||
      m_RuleByKeys) {
    menu->PreDrawMenu(m_menuRect, cur_vp);
    return;
  }
  CViewPort wrapper(back_vp);
  menu->PreDrawMenu(r, wrapper);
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
  if (!m_abstractMenu) return;
  if (m_abstractMenu->OnTimer(id)) Paint();
}

int CADMBaseDialog::OnADMItemSelected(CADMButton* button) {
  if (m_abstractMenu) m_abstractMenu->ExecuteButton(button);
  return 0;
}
