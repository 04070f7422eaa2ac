// VXDialog and CFullScreenDialog: modal runs through the system dialog,
// closing, painting, input dispatch, timers, rectangles and backgrounds.
#include "gui/dialogs/dialog.h"

#include "foundation/time/tick_clock.h"
#include "graphics/text/text_font.h"
#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"
#include "platform/screen_info.h"

CViewPort VXDialog::cur_vp;
VIEWPORT* VXDialog::back_vp = nullptr;
FONT_LIBRARY* VXDialog::m_flib = nullptr;
int VXDialog::dialogscounter = 0;

VXDialog::VXDialog(void* hwnd, FONT_LIBRARY* flib) : VXDialog(GetIScreenInfo()->GetFullScreenRect(), hwnd, flib) {}

VXDialog::VXDialog(const vxRect& rect, void* hwnd, FONT_LIBRARY* flib) : m_rect(rect), m_hwnd(hwnd), m_parentHwnd(hwnd) {
  if (flib) m_flib = flib;
}

VXDialog::~VXDialog() {
  if (m_alive) Close(-1);
  if (ISystemDialog* system = m_systemDialog) {
    m_systemDialog = nullptr;
    delete system;
  }
  for (auto& timer : m_timers) delete timer.second;
  m_timers.clear();
}

void VXDialog::Destroy() {
  m_systemDialog = nullptr;
  OnDestroy();
}

int VXDialog::Run(void* hwnd) {
  m_enabled = true;
  m_alive = true;
  m_systemDialog = CreateSystemDialog(hwnd, *this);
  ++dialogscounter;
  m_systemDialog->DoModal(hwnd);
  // Deleting the system dialog runs Destroy, and so OnDestroy, on this one.
  if (ISystemDialog* system = m_systemDialog) {
    m_systemDialog = nullptr;
    delete system;
  }
  return m_result;
}

int VXDialog::DoModal() { return Run(GetParentHwnd()); }

int VXDialog::DoModal(VXDialog* parent) {
  m_parent = parent;
  if (parent) {
    m_fullScreen = parent->m_fullScreen;
    parent->m_enabled = false;
    parent->m_child = this;
  }
  return Run(GetHwnd());
}

int VXDialog::Create() {
  m_alive = true;
  m_enabled = true;
  return 1;
}

// Counted down once, by the close that ends it: a handler may close twice
// (OnOK, then OnCancel).
void VXDialog::Close(int code) {
  if (m_alive) --dialogscounter;
  if (code != -1) m_result = code;
  OnClose();
  m_enabled = false;
  m_alive = false;
  if (m_child) m_child->Close(-1);
  if (m_systemDialog) m_systemDialog->EndDialog(1);
  if (m_parent) {
    m_parent->m_enabled = true;
    m_parent->m_child = nullptr;
  }
}

void VXDialog::OnOK() {
  m_result = 1;
  Close(-1);
}

void VXDialog::OnCancel() {
  m_result = 2;
  Close(-1);
}

int VXDialog::OnLButtonDown(unsigned int, const vxPoint&) {
  Close(-1);
  return 0;
}

void VXDialog::Paint() {
  if (m_alive) OnPaint();
  if (m_systemDialog) m_systemDialog->NeedDraw();
  if (m_child) m_child->Paint();
}

int VXDialog::DoDraw() { return m_systemDialog ? m_systemDialog->DoDraw(GetCurrentViewport()) : 0; }

void VXDialog::HandOverViewport(VIEWPORT* viewport) { RenderViewport(viewport, nullptr, nullptr, nullptr); }

void VXDialog::Resize() { SetDlgRect(GetIScreenInfo()->GetFullScreenRect(), false); }

void VXDialog::SetFullScreen(bool full) {
  m_fullScreen = full;
  if (m_systemDialog) m_systemDialog->SetFullScreen(full);
}

template <class Handler>
int VXDialog::Dispatch(Handler handler) {
  if (!m_alive) return 0;
  if (m_child) return -1;  // the caller passes the call on to the child
  if (!m_enabled) return 0;
  if (IsWaiting()) return 1;
  return handler();
}

void VXDialog::KeyDown(int key, int a, int b) {
  if (Dispatch([&] { return OnKeyDown(static_cast<unsigned>(key), static_cast<unsigned>(a), static_cast<unsigned>(b)); }) == -1)
    m_child->KeyDown(key, a, b);
}

void VXDialog::KeyPress(int ch) {
  if (Dispatch([&] { return OnKeyPress(static_cast<unsigned>(ch)); }) == -1) m_child->KeyPress(ch);
}

void VXDialog::LButtonDown(int flags, int x, int y) {
  const vxPoint point = {x, y};
  if (Dispatch([&] { return OnLButtonDown(static_cast<unsigned>(flags), point); }) == -1) m_child->LButtonDown(flags, x, y);
}

void VXDialog::LButtonUp(int flags, int x, int y) {
  const vxPoint point = {x, y};
  if (Dispatch([&] { return OnLButtonUp(static_cast<unsigned>(flags), point); }) == -1) m_child->LButtonUp(flags, x, y);
}

void VXDialog::MouseMove(int flags, int x, int y) {
  const vxPoint point = {x, y};
  if (Dispatch([&] { return OnMouseMove(static_cast<unsigned>(flags), point); }) == -1) m_child->MouseMove(flags, x, y);
}

int VXDialog::SetTimer(unsigned int id, unsigned int periodMs) {
  if (m_timers.count(id)) return 0;
  m_timers[id] = new DlgTimer{id, periodMs, VXGetTickCount()};
  return 1;
}

int VXDialog::KillTimer(unsigned int id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return 0;
  delete it->second;
  m_timers.erase(it);
  return 1;
}

// OnTimer may set and kill timers, its own included: the ids due are taken
// first and each is looked up again before it fires; a timer set during
// the pass waits for the next one.
int VXDialog::RunTimers(uint32_t tick) {
  if (!m_alive) return 0;
  if (m_child) m_child->RunTimers(tick);
  vx_vector<uint32_t> ids;
  ids.reserve(m_timers.size());
  for (const auto& timer : m_timers) ids.push_back(timer.first);
  int fired = 0;
  for (uint32_t id : ids) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) continue;
    DlgTimer* timer = it->second;
    if (!(tick > static_cast<uint32_t>(timer->last + timer->period))) continue;
    timer->last = tick;
    fired = 1;
    OnTimer(id);
  }
  return fired;
}

void VXDialog::SetWait(int ms) {
  m_waitUntil = VXGetTickCount() + static_cast<uint32_t>(ms);
  m_waiting = true;
}

bool VXDialog::IsWaiting() {
  if (!m_waiting) return false;
  if (VXGetTickCount() <= m_waitUntil) return true;
  m_waiting = false;
  return false;
}

namespace {
// Percentages of the full screen, divided with truncation toward zero.
void ToPixels(int& l, int& t, int& r, int& b) {
  IScreenInfo* screen = GetIScreenInfo();
  const int w = screen->GetFullScreenWidth(), h = screen->GetFullScreenHeight();
  l = l * w / 100;
  r = r * w / 100;
  t = t * h / 100;
  b = b * h / 100;
}
}  // namespace

int VXDialog::SetDlgRectNoOnSize(int l, int t, int r, int b, bool percent) {
  if (percent) ToPixels(l, t, r, b);
  if (m_rect.left == l && m_rect.top == t && m_rect.right == r && m_rect.bottom == b) return 0;
  m_rect = vxRect{l, t, r, b};
  return 1;
}

int VXDialog::SetDlgRect(int l, int t, int r, int b, bool percent) {
  if (!SetDlgRectNoOnSize(l, t, r, b, percent)) return 0;
  return OnSize(0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
}

void VXDialog::PrepareViewPort(CViewPort& vp, int mode, unsigned long color, const vxRect* rect) {
  const vxRect r = rect ? *rect : m_rect;
  if (mode == 0) {
    if (!back_vp || !CopyViewport(vp.vp, back_vp, r, r.left, r.top, nullptr)) FillViewport(vp.vp, color);
  } else if (mode == 2) {
    FillViewport(vp.vp, color);
  }
  if (vp.vp && !GetViewportFontLib(vp.vp)) {
    SetViewportFontLib(vp.vp, m_flib);
    SetFont(vp.vp, u"Arial", 0, 0, 0, 0, 14.0, 0.0, 0);
  }
}

void VXDialog::SetBuffViewPort(VIEWPORT* viewport) {
  cur_vp.vp = viewport;
  cur_vp.ownFontLib = false;
  cur_vp.ownViewport = false;
}

unsigned long CFullScreenDialog::s_gesture = 0;
tagRECT CFullScreenDialog::s_updRect = {0, 0, 0, 0};

CFullScreenDialog::CFullScreenDialog(void* hwnd) : VXDialog(hwnd, nullptr) { SetFullScreen(true); }
