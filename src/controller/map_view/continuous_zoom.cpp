// The zoom buttons: a click zooms one step, a press held past the delay
// zooms on until the next touch (the touch listener stops it from the
// posting thread) and the click that ends it; and the controller's timer
// that sees the held presses.
#include "controller/main_command.h"
#include "foundation/time/tick_clock.h"
#include "mapview/navi/navi_view.h"
#include "platform/dialog_runs.h"
#include "platform/system_message.h"

namespace {

constexpr uint32_t kHoldMs = 500;
constexpr uint32_t kPopupRefreshMs = 1000;
uint32_t g_lastPopupTick = 0;

// 0 means "not pressed": a press at tick 0 is taken one tick later.
uint32_t PressTick() {
  const uint32_t now = VXGetTickCount();
  return now ? now : 1;
}

void ListenToTouches(bool on) {
  VXMCLibSysMessageNotifier* listener = VxControllerMessageNotifier();
  if (!listener) return;
  LIB_RemoveSysMessageHandler(listener);
  if (on) LIB_AddSysMessageHandler(listener);
}

}  // namespace

void CMainCommand::StopContinuousZoom() {
  m_zoomRepeating = false;
  if (m_view) m_view->ZoomStop();
  ListenToTouches(false);
}

void CMainCommand::OnZoomIn() { ZoomClick(true); }
void CMainCommand::OnZoomOut() { ZoomClick(false); }

// The click that ends a continuous zoom only stops it.
void CMainCommand::ZoomClick(bool in) {
  if (m_zoomRepeating)
    StopContinuousZoom();
  else if (m_view)
    in ? m_view->ZoomIn() : m_view->ZoomOut();
  (in ? m_zoomInTick : m_zoomOutTick) = 0;
}

void CMainCommand::OnZoomIn_MD() {
  uint32_t none = 0;
  m_zoomInTick.compare_exchange_strong(none, PressTick());
}

void CMainCommand::OnZoomOut_MD() {
  uint32_t none = 0;
  m_zoomOutTick.compare_exchange_strong(none, PressTick());
}

void CMainCommand::StopZooming() {
  if (!m_zoomInTick && !m_zoomOutTick) return;
  m_zoomRepeating = false;
  m_zoomInTick = 0;
  m_zoomOutTick = 0;
}

// True when the press was held past the delay: the zoom then runs in the
// view until a touch interrupts it.
bool CMainCommand::ZoomDelayOver(std::atomic<uint32_t>& pressTick, bool in) {
  const uint32_t pressed = pressTick.load();
  if (!pressed || uint32_t(VXGetTickCount() - pressed) <= kHoldMs) return false;
  pressTick = 0;
  if (!m_view) return true;
  m_zoomRepeating = true;
  ListenToTouches(true);
  m_view->ZoomStart(in ? 1 : 0);
  return true;
}

void CMainCommand::OnTimer() {
  const uint32_t now = VXGetTickCount();
  if (IsMinimized() && GetShowPopupWindow() == 2 && IsGuideRoute() && now - g_lastPopupTick > kPopupRefreshMs) {
    DisplayPopupWindow();
    g_lastPopupTick = now;
  }
  if (!ZoomDelayOver(m_zoomInTick, true)) ZoomDelayOver(m_zoomOutTick, false);
  if (void (*panelTimer)() = VxDialogRunTable().messagePanelTimer) panelTimer();
}

// On the posting thread, inside the queue's lock: only the atomic state and
// the view's interrupt are touched.
void CMainCommand::OnNoActiveButtons() {
  if (!m_zoomRepeating && !m_zoomInTick && !m_zoomOutTick) return;
  m_zoomInTick = 0;
  m_zoomOutTick = 0;
  if (!m_view) return;
  m_view->SetInterrupt(1);
  ListenToTouches(false);
}
