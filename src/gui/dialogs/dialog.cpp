// VXDialog and CFullScreenDialog: modal and modeless runs through the system
// dialog, closing, painting, input dispatch, timers, rectangles,
// backgrounds and the full-screen dialogs' gestures.
#include "gui/dialogs/dialog.h"

#include "foundation/time/tick_clock.h"
#include "graphics/text/text_font.h"
#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"
#include "platform/modal_dialog.h"
#include "platform/screen_info.h"

CViewPort VXDialog::cur_vp;
VIEWPORT* VXDialog::back_vp = nullptr;
FONT_LIBRARY* VXDialog::m_flib = nullptr;
int VXDialog::dialogscounter = 0;

VXDialog::VXDialog(void* hwnd, FONT_LIBRARY* flib) : VXDialog(GetIScreenInfo()->GetFullScreenRect(), hwnd, flib) {}

VXDialog::VXDialog(const vxRect& rect, void* hwnd, FONT_LIBRARY* flib) : m_rect(rect), m_hwnd(hwnd), m_parentHwnd(hwnd) {
  if (flib) m_flib = flib;
}

VXDialog::VXDialog(const VXDialog& other)
    : IVXSystemDialogClient(other), m_rect(other.m_rect), m_hwnd(other.m_hwnd), m_parentHwnd(other.m_hwnd) {}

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

// A dialog already shown keeps its system dialog; a second one would never
// be deleted.
void VXDialog::OpenSystemDialog(void* hwnd) {
  m_enabled = true;
  m_alive = true;
  if (!m_systemDialog) m_systemDialog = CreateSystemDialog(hwnd, *this);
  if (!m_counted) {
    m_counted = true;
    ++dialogscounter;
  }
}

int VXDialog::Run(void* hwnd) {
  OpenSystemDialog(hwnd);
  m_systemDialog->DoModal(hwnd);
  // Deleting the system dialog runs Destroy, and so OnDestroy, on this one.
  if (ISystemDialog* system = m_systemDialog) {
    m_systemDialog = nullptr;
    delete system;
  }
  return m_result;
}

// A run of its own has no parent: the one of an earlier run on a parent may
// be gone, and the close would enable it.
int VXDialog::DoModal() {
  m_parent = nullptr;
  return Run(GetParentHwnd());
}

int VXDialog::DoModal(VXDialog* parent) {
  m_parent = parent;
  if (parent) {
    m_fullScreen = parent->m_fullScreen;
    parent->m_enabled = false;
    parent->m_child = this;
  }
  return Run(GetHwnd());
}

int VXDialog::Show() {
  if (m_enabled) return 1;
  OpenSystemDialog(GetParentHwnd());
  return m_systemDialog->Show(GetParentHwnd());
}

int VXDialog::Create() {
  m_alive = true;
  m_enabled = true;
  return 1;
}

// Closing a dialog that is already closed (a destructor after its parent
// closed it, OnOK followed by a close) keeps the code and ends nothing
// again: the count, the parent's links and the loop of a later run stay.
void VXDialog::Close(int code) {
  if (m_counted) {
    m_counted = false;
    --dialogscounter;
  }
  if (code != -1) m_result = code;
  if (!m_alive) return;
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

void VXDialog::SetDlgSize(tagSIZE size, bool) {
  m_rect.right = m_rect.left + size.cx;
  m_rect.bottom = m_rect.top + size.cy;
  OnSize(0, size.cx, size.cy);
  Paint();
}

void VXDialog::SetDlgPoint(int x, int y, bool) {
  m_rect = vxRect{x, y, x + m_rect.right - m_rect.left, y + m_rect.bottom - m_rect.top};
  if (m_systemDialog) m_systemDialog->NeedDraw();
}

void VXDialog::SetFullScreen(bool full) {
  m_fullScreen = full;
  if (m_systemDialog) m_systemDialog->SetFullScreen(full);
}

template <class ToChild, class Handler>
int VXDialog::Dispatch(ToChild toChild, Handler handler) {
  if (!m_alive) return 0;
  if (m_child) return toChild(*m_child);
  if (!m_enabled) return 0;
  if (IsWaiting()) return 1;
  return handler();
}

void VXDialog::KeyDown(int key, int a, int b) {
  Dispatch([&](VXDialog& child) { return child.KeyDown(key, a, b), 0; },
           [&] { return OnKeyDown(static_cast<unsigned>(key), static_cast<unsigned>(a), static_cast<unsigned>(b)); });
}

int VXDialog::KeyUp(unsigned int key, unsigned int a, unsigned int b) {
  return Dispatch([&](VXDialog& child) { return child.KeyUp(key, a, b); }, [&] { return OnKeyUp(key, a, b); });
}

void VXDialog::KeyPress(int ch) {
  Dispatch([&](VXDialog& child) { return child.KeyPress(ch), 0; },
           [&] { return OnKeyPress(static_cast<unsigned>(ch)); });
}

void VXDialog::LButtonDown(int flags, int x, int y) {
  Dispatch([&](VXDialog& child) { return child.LButtonDown(flags, x, y), 0; },
           [&] { return OnLButtonDown(static_cast<unsigned>(flags), vxPoint{x, y}); });
}

void VXDialog::LButtonUp(int flags, int x, int y) {
  Dispatch([&](VXDialog& child) { return child.LButtonUp(flags, x, y), 0; },
           [&] { return OnLButtonUp(static_cast<unsigned>(flags), vxPoint{x, y}); });
}

void VXDialog::MouseMove(int flags, int x, int y) {
  Dispatch([&](VXDialog& child) { return child.MouseMove(flags, x, y), 0; },
           [&] { return OnMouseMove(static_cast<unsigned>(flags), vxPoint{x, y}); });
}

int VXDialog::MouseWheel(unsigned int flags, short delta, tagPOINT point) {
  return Dispatch([&](VXDialog& child) { return child.MouseWheel(flags, delta, point); },
                  [&] { return OnMouseWheel(flags, delta, point); });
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

// OnTimer may set and kill timers, its own included: the pass walks the ids
// present when it began and looks each one up again, so a killed timer is
// skipped and no freed record is read; a new id waits for the next pass.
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
    // The time passed, not last + period against the tick: a sum that wraps
    // past 2^32 would make the timer due at once and on every pass.
    if (static_cast<uint32_t>(tick - timer->last) <= timer->period) continue;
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
  // Ordered by the signed difference, so a wait that ends past the tick
  // wrap still swallows input until it ends.
  if (static_cast<int32_t>(VXGetTickCount() - m_waitUntil) <= 0) return true;
  m_waiting = false;
  return false;
}

namespace {
// Percentages of the full screen, divided with truncation toward zero.
void ToPixels(int& l, int& t, int& r, int& b) {
  IScreenInfo* screen = GetIScreenInfo();
  const int w = screen->GetFullScreenWidth(), h = screen->GetFullScreenHeight();
  l = static_cast<int>(int64_t(l) * w / 100);
  r = static_cast<int>(int64_t(r) * w / 100);
  t = static_cast<int>(int64_t(t) * h / 100);
  b = static_cast<int>(int64_t(b) * h / 100);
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
tagRECT CFullScreenDialog::s_kbdRect = {0, 0, 0, 0};
tagRECT CFullScreenDialog::s_selRect = {0, 0, 0, 0};

CFullScreenDialog::CFullScreenDialog(void* hwnd) : VXDialog(hwnd, nullptr) { SetFullScreen(true); }

bool CFullScreenDialog::IsKbdRect() {
  return s_kbdRect.left != 0 || s_kbdRect.top != 0 || s_kbdRect.right != 0 || s_kbdRect.bottom != 0;
}

namespace {
// 0, or the bit of the direction the finger moved in along one axis (a
// positive difference is a move toward smaller coordinates).
unsigned AxisGesture(int64_t moved, int64_t threshold, unsigned towardSmaller, unsigned towardLarger) {
  if (moved > threshold) return towardSmaller;
  if (-moved > threshold) return towardLarger;
  return 0;
}

bool Beyond(int64_t coordinate, int64_t size) { return coordinate > size || -coordinate > size; }
}  // namespace

// Differences in 64 bits: two points at opposite ends of the coordinate
// range must not wrap into a short move.
unsigned CFullScreenDialog::GetGesture(const vxPoint& from, const vxPoint& to) {
  IScreenInfo* screen = GetIScreenInfo();
  const int64_t w = screen->GetFullScreenWidth(), h = screen->GetFullScreenHeight();
  if (Beyond(from.x, w) || Beyond(to.x, w) || Beyond(from.y, h) || Beyond(to.y, h)) return 0;
  int64_t threshold = (w < h ? w : h) / 5;
  if (threshold < 30) threshold = 30;
  return AxisGesture(int64_t(from.y) - to.y, threshold, 1, 2) | AxisGesture(int64_t(from.x) - to.x, threshold, 4, 8);
}

tagRECT CFullScreenDialog::GetCMRect(bool inPixels) {
  IScreenInfo* screen = GetIScreenInfo();
  tagRECT r = screen->GetFullScreenHeight() >= screen->GetFullScreenWidth() ? tagRECT{0, 40, 100, 100}
                                                                             : tagRECT{40, 15, 100, 100};
  if (inPixels) ToPixels(r.left, r.top, r.right, r.bottom);
  return r;
}

void VxRegisterDialogs() { VxSetResizeAllDialogs(&IAbstractVXDialog::ResizeAll); }
