// VXUIContext: touches (press, drag, release), keys with their repeat, and
// the timer. The handlers keep the root and the window they found referenced
// until they return: a command may replace the layout while they still walk
// the old tree.
#include "foundation/time/tick_clock.h"
#include "gui/context/ui_context.h"
#include "platform/command_interface.h"
#include "platform/screen_info.h"

// The repeat state is static, so all contexts share one repeating key; all bits set stands for no
// key.
uint32_t VXUIContext::m_dwKeyDownCode = 0xFFFFFFFFu;
// Tick of the key press or last repeat; zero means that no key is repeating.
uint32_t VXUIContext::m_dwKeyDownTimer = 0;
uint32_t VXUIContext::m_dwKeyDownTimerDelay = 700;

namespace {

const uint32_t kFirstRepeat = 700;
const uint32_t kNextRepeat = 100;
// A move further than this (squared, in pixels) from the press starts a drag.
const int64_t kDragDistance2 = 4;

// A selectable window ends the walk even if it did not handle the press, so the window found and
// the handled flag are separate answers.
class MouseDownVisitor : public VXWindow::PointVisitor {
 public:
  MouseDownVisitor(unsigned flags, const vxPoint& p) : PointVisitor(p), m_flags(flags) {}
  bool Act(VXWindow& w) override {
    if (w.CanActivated()) w.SetActive(true);
    handled = w.OnLButtonDown(m_flags, m_point);
    return w.CanSelected() || handled;
  }
  bool handled = false;

 private:
  unsigned m_flags;
};

class MouseUpVisitor : public VXWindow::PointVisitor {
 public:
  MouseUpVisitor(unsigned flags, const vxPoint& p) : PointVisitor(p), m_flags(flags) {}
  bool Act(VXWindow& w) override {
    // Unlike a press, a release passes over selectable windows until one handles it.
    handled = w.OnLButtonUp(m_flags, m_point);
    return handled;
  }
  bool handled = false;

 private:
  unsigned m_flags;
};

class DragStartVisitor : public VXWindow::PointVisitor {
 public:
  explicit DragStartVisitor(const vxPoint& p) : PointVisitor(p) {}
  bool Act(VXWindow& w) override { return w.OnDragStart(m_point); }
};

}  // namespace

int VXUIContext::OnLButtonDown(unsigned int flags, const vxPoint& point) {
  HandlerScope scope(this);
  if (!m_root) return 0;
  di::IntrusivePtr<VXWindow> root(m_root);
  MouseDownVisitor visitor(flags, point);
  di::IntrusivePtr<VXWindow> hit(root->InverseTraverse(visitor));
  m_pressPoint = point;
  if (!UpdateFocus(hit.get())) return visitor.handled ? 1 : (hit ? 1 : 0);
  if (visitor.handled) return 1;
  // Reached only when the focus changed and no window handled the press itself.
  GetCommandProcessor()->PlayTickWave();
  return 1;
}

int VXUIContext::OnMouseMove(unsigned int, const vxPoint& point) {
  HandlerScope scope(this);
  if (!m_dragging) {
    const int64_t dx = point.x - m_pressPoint.x;
    const int64_t dy = point.y - m_pressPoint.y;
    // A move by (2, 0) gives 4 and is not yet a drag; (2, 1) gives 5 and is.
    if (!m_dragWindow && dx * dx + dy * dy > kDragDistance2) {
      // Set even if no window accepts the drag, so the tree is searched once per press and later
      // moves return early.
      m_dragging = true;
      if (m_root) {
        di::IntrusivePtr<VXWindow> root(m_root);
        // Asks at the press point, because the pointer may already have left the window where the
        // drag began.
        DragStartVisitor visitor(m_pressPoint);
        m_dragWindow = root->InverseTraverse(visitor);
      }
    }
    return 0;
  }
  if (!m_dragWindow) return 0;
  di::IntrusivePtr<VXWindow> dragged(m_dragWindow);
  dragged->OnDragMove(point);
  if (VXWindow* target = dragged->GetWin2FocusUpd()) UpdateFocus(target);
  return 1;
}

int VXUIContext::OnLButtonUp(unsigned int flags, const vxPoint& point) {
  HandlerScope scope(this);
  HideKeyPressedView();
  int result = 0;
  if (m_root) {
    di::IntrusivePtr<VXWindow> root(m_root);
    MouseUpVisitor visitor(flags, point);
    di::IntrusivePtr<VXWindow> hit(root->InverseTraverse(visitor));
    const bool hadFocus = static_cast<bool>(m_focus);
    // Cleared only after the walk: UnhandledEvent accepts a click only from the focused window.
    // The earlier focus is noted first, since it makes the release count as used.
    UpdateFocus(nullptr);
    if (visitor.handled) result = 1;
    else result = hadFocus || hit ? 1 : 0;
  }
  if (m_dragging && m_dragWindow) {
    di::IntrusivePtr<VXWindow> dragged(m_dragWindow);
    dragged->OnDragSuccess(point, di::IntrusivePtr<VXWindow>());
    m_dragWindow.reset();
  }
  // Reset along with the drag window, so that the next press can start a new drag.
  m_dragging = false;
  return result;
}

void VXUIContext::StopKeyRepeat() {
  m_dwKeyDownCode = 0xFFFFFFFFu;
  m_dwKeyDownTimer = 0;
  m_dwKeyDownTimerDelay = kFirstRepeat;
}

// Only starts the repeat clock; the receiver gets the key from OnKeyPressed or from OnTimer.
void VXUIContext::OnKeyDown(unsigned long key) {
  m_dwKeyDownCode = static_cast<uint32_t>(key);
  m_dwKeyDownTimer = VXGetTickCount();
  m_dwKeyDownTimerDelay = kFirstRepeat;
}

void VXUIContext::OnKeyPressed(unsigned long key, bool replace) {
  StopKeyRepeat();
  SetExtDrawRect(nullptr);
  if (m_keyReceiver) {
    di::IntrusivePtr<VXWindow> receiver(m_keyReceiver);
    receiver->OnKeyPressed(key, replace);
  }
}

bool VXUIContext::OnTimer(unsigned int id) {
  bool redraw = false;
  unsigned cursor = 0;
  // The listener is called on the left of the "or", so each one is ticked even after another has
  // asked for a redraw.
  while (VxDelegate* d = m_timerListeners.GetNextListener(&cursor))
    if (VxTimerNotifierEx* listener = dynamic_cast<VxTimerNotifierEx*>(d))
      redraw = listener->OnClientTimer(id) != 0 || redraw;
  // A key down at tick 1000 repeats first after 1700; if that happens at 1710, the next repeat
  // comes after 1810.
  if (m_dwKeyDownTimer == 0 || VXGetTickCount() - m_dwKeyDownTimer <= m_dwKeyDownTimerDelay) return redraw;
  m_dwKeyDownTimerDelay = kNextRepeat;
  m_dwKeyDownTimer = VXGetTickCount();
  if (!m_keyReceiver) return redraw;
  di::IntrusivePtr<VXWindow> receiver(m_keyReceiver);
  // Goes straight to the receiver, since this context's own OnKeyPressed would stop the repeat.
  receiver->OnKeyPressed(m_dwKeyDownCode, false);
  const vxRect screen = GetIScreenInfo()->GetFullScreenRect();
  // Widens the redraw to the full screen until OnKeyPressed clears it.
  SetExtDrawRect(&screen);
  return true;
}
