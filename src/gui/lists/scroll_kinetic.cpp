// VXScrollList: following the finger, the decision whether a release
// flings, the fling with its exponential slow-down, the ends of the list,
// the smooth pixel shift, and the stopper a touch on another thread raises.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "foundation/time/tick_clock.h"
#include "graphics/viewport/system_buffer.h"
#include "gui/lists/scroll_list.h"
#include "platform/command_interface.h"
#include "platform/screen_info.h"
#include "platform/system_message.h"

namespace {

int32_t HeightOf(const VXWindow* w) { return w->GetRect().bottom - w->GetRect().top; }

const uint32_t kListTimer = 555;
// Pixels of total finger travel from which a release no longer counts as a click.
const int32_t kClickMove = 7;

// The list whose fling runs and the stop a touch asks for. The notifier runs
// on the posting thread inside the queue's lock: it only raises the flag;
// the fling loop on the engine thread stops the fling itself.
std::atomic<VXScrollList*> g_running{nullptr};
std::atomic<bool> g_stopRequested{false};

class VXMScrollMessageNotifier : public ILibSysMessageNotifier {
 public:
  bool LIB_ProcessMessage(const tagSystemMsg& msg) override {
    // A touch while no fling runs leaves the flag alone.
    if ((msg.code == MOUSE_DOWN || msg.code == MOUSE_UP) && g_running.load() != nullptr) g_stopRequested.store(true);
    return false;
  }
};

VXMScrollMessageNotifier& Notifier() {
  static VXMScrollMessageNotifier notifier;
  return notifier;
}

// Signed tick order, so that wrapping ticks compare right.
bool Before(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

}  // namespace

VXScrollList* VXScrollList::RunningList() { return g_running.load(); }

void VXScrollList::InitAutoScroll() {
  Notifier();
  m_releaseTime = 0;
  m_smooth = true;
  m_speed = m_initialSpeed = 0;
  m_durationLimit = 1500;
  m_shift = m_dragShift = 0;
  m_totalDrag = 0;
  m_lastStep = 0;
  m_flingEnabled = true;
  // 0 is idle, 1 is running, and -1 means the last step has been taken and the next AutoScroll
  // call stops the fling.
  m_flingState = 0;
  m_bufRect = GetRect();
  m_bufDirty = true;
  m_keyColor = 0xFF00FF;
  // 0 is normal, 1 a fling, 2 a drag held past the end of the list, 3 a drag held past its top.
  m_phase = 0;
  m_suppress = 0;
  m_releaseHandled = false;
  m_pressTime = 0;
  m_flingStart = 0;
  m_canScroll = true;
}

bool VXScrollList::OnDragStart(const vxPoint& point) {
  const uint32_t now = VXGetTickCount();
  // A nonzero release time means a fling was granted but has not started. A touch in that gap
  // continues the old drag with its samples, and clearing the time below cancels the waiting
  // fling.
  if (m_releaseTime == 0) {
    m_pressPoint = m_lastPoint = point;
    m_flingState = 0;
    m_dragShift = 0;
    m_totalDrag = 0;
    m_direction = 0;
    m_releaseSpeed = 0;
    m_segY = m_lastY = point.y;
    m_segTick = m_lastTick = now;
    m_samples.clear();
  }
  m_releaseTime = 0;
  m_canScroll = IsVerticalSizeLargeHeight();
  return true;
}

void VXScrollList::OnDragMove(const vxPoint& point) {
  di::IntrusivePtr<VXWindow> self(this);
  if (m_context) {
    const vxRect screen = GetIScreenInfo()->GetFullScreenRect();
    m_context->SetExtDrawRect(&screen);
  }
  const int32_t dy = point.y - m_lastPoint.y;
  AddMoving(point.y, VXGetTickCount());
  m_shift = m_canScroll ? m_shift + dy : 0;
  m_dragShift += dy;
  // Counts the path, not the distance from the press: 5 pixels down and 5 back up make 10, so the
  // release is no click.
  m_totalDrag += static_cast<uint32_t>(dy < 0 ? -dy : dy);
  m_lastPoint = point;
  if (m_smooth) {
    if (m_shift == 0) return;
    m_shift = RestrictScrollShift(m_shift);
    // Whole rows are moved between the lists here; what comes back is the pixel offset that
    // remains.
    m_shift = m_shift < 0 ? ScrollDown_Cont(m_shift) : ScrollUp_Cont(m_shift);
    m_layoutValid = false;
    return;
  }
  if (m_shift < 0) {
    // Row mode scrolls one row for each row height the finger has travelled and moves the press
    // point along. With rows of 40, a press at 300 and the finger at 210, two rows scroll and the
    // press point ends at 220. A height of zero must break, or the press point would never
    // advance.
    while (VXWindow* first = m_children.First()) {
      const int32_t h = HeightOf(first);
      if (h <= 0 || m_below.Empty() || point.y > m_pressPoint.y - h) break;
      ScrollDown();
      m_pressPoint.y -= h;
    }
    return;
  }
  while (VXWindow* last = m_children.Last()) {
    const int32_t h = HeightOf(last);
    if (h <= 0 || m_above.Empty() || point.y < m_pressPoint.y + h) break;
    ScrollUp();
    m_pressPoint.y += h;
  }
}

// The release of a touch is processed once: by its click, or here.
void VXScrollList::OnDragSuccess(const vxPoint&, const di::IntrusivePtr<VXWindow>&) {
  di::IntrusivePtr<VXWindow> self(this);
  if (!m_releaseHandled) {
    ProcessRelease();
    m_suppress = 0;
  }
  m_releaseHandled = false;
  m_pressPending = false;
}

bool VXScrollList::ProcessRelease() {
  if (m_context) m_context->SetExtDrawRect(nullptr);
  AddMoving(0);
  return TryStartAutoScroll();
}

// Turns finger positions into samples of time, distance and speed for the stroke in the current
// direction. The first call after a new press only fixes the direction and the starting position,
// and stores no sample.
void VXScrollList::AddMoving(int y, uint32_t t) {
  if (t == 0) t = VXGetTickCount();
  if (m_direction == 0) {
    m_lastY = y;
    m_lastTick = t;
    m_direction = y - m_segY > 0 ? 1 : -1;
    return;
  }
  const int32_t dy = y - m_lastY;
  const uint32_t dt = t - m_lastTick;
  const int32_t dist = dy < 0 ? -dy : dy;
  // A resting finger slows the last sample instead of adding one: 10 pixels in 10 ms are 1000
  // pixels per second, and after 10 ms more of rest they are 500.
  if (dy == 0) {
    m_lastTick = t;
    if (m_samples.empty()) return;
    MOVE_& last = m_samples.back();
    last.time += dt;
    last.speed = last.time ? last.dist * 1000.0 / last.time : 0.0;
    return;
  }
  const MOVE_ sample{dt, dist, dt ? dist * 1000.0 / dt : 0.0};
  const int32_t sign = dy > 0 ? 1 : -1;
  // Turning round drops the earlier samples, so the release speed describes the last stroke alone.
  if (sign != m_direction) {
    m_segY = m_lastY;
    m_segTick = m_lastTick;
    m_samples.clear();
    m_direction = sign;
  }
  m_lastY = y;
  m_lastTick = t;
  m_samples.push_back(sample);
}

// Repeats the last position at a later time, which charges the rest before the release to the last
// sample.
void VXScrollList::AddMoving(uint32_t t) {
  if (m_direction != 0) AddMoving(m_lastY, t);
}

// Decides only whether a fling will follow. If so, the release time stays set and StartAutoScroll
// picks it up on a later timer tick; if not, the drag ends here and rows held past an end go back.
bool VXScrollList::TryStartAutoScroll() {
  m_releaseTime = VXGetTickCount();
  if (m_releaseTime == 0) m_releaseTime = 1;  // 0 is "none"
  if (IsCanRunAutoScroll()) {
    m_busy = 1;
    return true;
  }
  m_releaseTime = 0;
  if (m_totalDrag >= static_cast<uint32_t>(kClickMove)) m_suppress |= 2;
  OnEndDrop();
  return false;
}

// Replaces each speed by the total distance over the total time of the sample and its neighbours.
// With 10, 40 and 10 pixels in 10 ms each, the middle one drops from 4000 to 2000 pixels per
// second, so one jerky sample cannot decide a fling.
void VXScrollList::Smoothing(vx_vector<MOVE_>& s) const {
  const size_t n = s.size();
  vx_vector<double> speeds(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t from = i == 0 ? 0 : i - 1, to = i + 1 < n ? i + 1 : n - 1;
    double dist = 0, time = 0;
    for (size_t j = from; j <= to; ++j) {
      dist += s[j].dist;
      time += s[j].time;
    }
    speeds[i] = time ? dist * 1000.0 / time : 0.0;
  }
  for (size_t i = 0; i < n; ++i) s[i].speed = speeds[i];
}

bool VXScrollList::RowsBeyond(double speed) const { return speed < 0 ? !m_below.Empty() : !m_above.Empty(); }

// A screen size that is no positive number, or samples without time, give
// no fling: the release is a plain drop.
bool VXScrollList::IsCanRunAutoScroll() {
  const size_t n = m_samples.size();
  if (n == 0) return false;
  const double w = m_vp ? GetViewportWidth(m_vp) : GetRect().right - GetRect().left;
  const double inches = GetCommandProcessor()->GetScreenResolutionInInches();
  if (!(inches > 0) || !std::isfinite(inches) || !(w > 0)) return false;
  // The thresholds follow the screen: a width of 508 and 4 inches give p = 2.5, a distance of 5
  // pixels and a speed of 100 pixels per second.
  const double p = w * 0.5 / inches / 25.4;
  const int32_t mm = static_cast<int32_t>(2 * p + 0.5);
  const double vmin = 40 * p;
  uint64_t timeSum = 0;
  for (const MOVE_& s : m_samples) timeSum += s.time;
  const uint32_t mean = static_cast<uint32_t>(timeSum / n);
  if (mean == 0) return false;
  // Moves that fell into the same tick have no time of their own and get the mean, so that they
  // gain a usable speed.
  for (MOVE_& s : m_samples)
    if (s.time == 0) {
      s.time = mean;
      s.speed = s.dist * 1000.0 / mean;
    }
  if (n > 3) Smoothing(m_samples);
  size_t k = 0;
  uint64_t sum = 0;
  // Walks back from the release until more than 300 ms are covered; k is the oldest sample that
  // counts. Times of 200, 150, 100 and 80 give k = 1. A shorter stroke leaves k at 0 and counts
  // whole.
  for (size_t i = n; i-- > 0;) {
    sum += m_samples[i].time;
    if (sum > 300) {
      k = i;
      break;
    }
  }
  // The last sample alone fills the window and hardly moved: the finger rested before it was
  // lifted.
  if (sum > 300 && k == n - 1 && m_samples[k].dist < mm) {
    m_releaseSpeed = 0;
    return false;
  }
  double dist = 0, time = 0, fastTime = 0, fastDist = 0;
  for (size_t i = k; i < n; ++i) {
    dist += m_samples[i].dist;
    time += m_samples[i].time;
    if (m_samples[i].speed < vmin) continue;
    fastTime += m_samples[i].time;
    fastDist += m_samples[i].dist;
  }
  const double avg = time ? dist * 1000.0 / time : 0.0;
  // Either enough fast movement in the window, or a flick so short that it left at most two
  // samples but was fast on average.
  const bool fling = (fastTime > 30 && fastDist > mm) || (avg >= vmin && n - k <= 2);
  if (!fling) return false;
  m_releaseSpeed = std::min(avg, 4000.0) * m_direction;
  return RowsBeyond(m_releaseSpeed);
}

void VXScrollList::StartAutoScroll(uint32_t t) {
  if (t == 0) t = VXGetTickCount();
  // The wait of more than 20 ms after the release gives a new touch time to take the drag up
  // again.
  if (!m_flingEnabled || m_releaseTime == 0 || !Before(m_releaseTime + 20, t)) return;
  // Steps are measured from the release, so the first one also covers the wait; the slow-down is
  // measured from now.
  m_lastStep = m_releaseTime;
  m_releaseTime = 0;
  m_samples.clear();
  // Cleared before the notifier is registered, so that a touch from before cannot stop this fling.
  g_stopRequested.store(false);
  LIB_AddSysMessageHandler(&Notifier());
  g_running.store(this);
  m_flingStart = t;
  m_prevStep = 0;
  m_initialSpeed = m_speed = std::fabs(m_releaseSpeed) * m_direction;
  m_flingState = 1;
  m_phase = 1;
  m_layoutValid = false;
}

bool VXScrollList::NextScrollParams(double seconds, double& speed, double& shift) {
  shift = 0;
  if (seconds == 0) return true;
  const uint32_t dt = VXGetTickCount() - m_flingStart;
  // Computed from the fling's start rather than from the last step, so uneven steps do not alter
  // the curve. It begins at twice the initial speed and halves about every 346 ms.
  speed = 2 * std::pow(0.998, static_cast<double>(dt)) * m_initialSpeed;
  if (std::fabs(speed) < 5 || dt > m_durationLimit) {
    speed = 0;
    return false;
  }
  shift = seconds * speed;
  return true;
}

// Takes one step: speed and shift from the clock, rows through the scroll functions, then layout
// and drawing. A step that sets the state to -1 is still drawn; the call after it stops the fling.
int VXScrollList::AutoScroll(uint32_t t) {
  if (m_flingState == -1) {
    StopScroll(false);
    return 1;
  }
  if (m_flingState == 0) return 0;
  m_busy = 1;
  if (t == 0) t = VXGetTickCount();
  if (Before(t, m_lastStep + 2)) return 0;
  double speed = m_speed, shift = 0;
  if (!NextScrollParams((t - m_lastStep) / 1000.0, speed, shift)) {
    m_flingState = -1;
  } else if (m_flingState == 1) {
    // m_lastStep stays untouched, so time builds up until a whole pixel is due: at 200 pixels per
    // second, 2 ms give 0.4 and 6 ms give 1.2.
    if (std::fabs(shift) < 1) return 0;
    // A late step must not make the list jump: after a step of 4 pixels, one of 10 is cut to 4.
    if (m_prevStep != 0 && std::fabs(shift) > 1.3 * std::fabs(m_prevStep)) shift = m_prevStep;
    m_prevStep = shift;
    // Makes up for the cast, which truncates toward zero: 4.6 moves 5 pixels, and -2.3 moves -3.
    shift += shift < 0 ? -1 : 1;
    m_shift += static_cast<int32_t>(shift);
  }
  m_speed = speed;
  m_lastStep = t;
  if (!m_smooth) {
    speed > 0 ? ScrollUp() : ScrollDown();
    return 1;
  }
  m_shift = RestrictScrollShift(m_shift);
  m_shift = speed > 0 ? ScrollUp_Cont(m_shift) : ScrollDown_Cont(m_shift);
  Update();
  // The fling plays inside one timer tick, so each step is drawn and shown from here. The viewport
  // is the one DrawMenu last stored, and is null before that.
  if (m_vp) {
    CViewPort target(m_vp);
    DrawContent(*GetViewportOutRect(m_vp), target);
    RenderViewport(m_vp, nullptr, nullptr, nullptr);
    ResetDrawRect();
  }
  return 0;
}

// Can be called at any time: without a fling it only clears m_busy and returns false. The pixel
// shift is kept, so the rows stay where they stopped.
bool VXScrollList::StopScroll(bool byTouch) {
  if (m_flingState == 0) {
    m_busy = 0;
    return false;
  }
  LIB_RemoveSysMessageHandler(&Notifier());
  VXScrollList* self = this;
  // Clears the pointer only if it is this list's. The local copy is needed because a failed
  // exchange writes the current value into it.
  g_running.compare_exchange_strong(self, nullptr);
  m_samples.clear();
  m_speed = m_initialSpeed = m_releaseSpeed = 0;
  m_flingState = 0;
  m_bufDirty = true;
  m_phase = 0;
  m_busy = byTouch ? 2 : 0;
  m_layoutValid = false;
  return true;
}

// Reverses the speed and cuts it to the limit, so 800 becomes -50 in a list that is not short. At
// or below the limit nothing changes, and the false result makes ScrollUp_Cont stop the fling.
bool VXScrollList::OnAutoScrollTop() {
  const double limit = IsShortList() ? 16 : 50;
  if (std::fabs(m_speed) <= limit) return false;
  m_speed = m_speed > 0 ? -limit : limit;
  return true;
}

// The pressed row lights up when the finger rests on it.
int VXScrollList::AutoActiveItem() {
  VXWindow* pressed = m_pressed ? m_pressed.get() : m_pressSource.get();
  if (!m_pressPending || !Before(m_pressTime + 200, VXGetTickCount()) || !IsShortScroll() || IsAutoScroll() ||
      pressed == nullptr || pressed == m_active.get())
    return 0;
  m_active = pressed;
  // The buffer still shows the old active row, so it has to be painted anew.
  m_bufDirty = true;
  m_layoutValid = false;
  return 1;
}

void VXScrollList::OnEndDrop() {
  // Rows dragged past an end move back by the whole shift; elsewhere the list keeps its pixel
  // offset.
  if (m_phase == 2 || m_phase == 3) {
    ShiftChilds(-m_shift);
    m_shift = 0;
    m_layoutValid = false;
  }
  m_bufDirty = true;
  m_phase = 0;
}

// The whole fling plays inside one tick of the widget timer, one step every
// 2 ms (sleeping in between), for at most the duration limit's worth of
// steps, so a clock that stands still cannot hold it; a touch on another
// thread stops it at the next step.
void VXScrollList::FlingLoop() {
  const uint32_t steps = m_durationLimit / 2 + 1;
  uint32_t slot = VXGetTickCount();
  for (uint32_t i = 0; i < steps && IsAutoScroll(); ++i) {
    // Slots advance by 2 ms whatever the drawing costs. After a slow step the wait is negative,
    // and steps run without sleep until they catch up.
    slot += 2;
    const int32_t wait = static_cast<int32_t>(slot - VXGetTickCount());
    if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::min(wait, 2)));
    AutoScroll(0);
    m_layoutValid = false;
    if (g_stopRequested.exchange(false)) StopScroll(true);
  }
  if (IsAutoScroll()) StopScroll(false);
}

int VXScrollList::OnClientTimer(unsigned int id) {
  if (id != kListTimer) return 0;
  di::IntrusivePtr<VXWindow> self(this);
  StartAutoScroll(0);
  const int r = AutoActiveItem();
  if (!IsAutoScroll()) return r;
  FlingLoop();
  return 1;
}

// Bounds one move so that the row passing works on a limited distance. With a list height of 400,
// rows of 500 in total, a first row of 40 and a last of 60, -300 becomes -100 and 300 becomes 60.
int VXScrollList::RestrictScrollShift(int d) const {
  if (m_children.Empty()) return 0;
  const vxRect rows = GetChildsRect();
  const int32_t m = std::min<int32_t>(Height(), rows.bottom - rows.top);
  const int32_t first = HeightOf(m_children.First()), last = HeightOf(m_children.Last());
  if (d < 0) return std::max(d, -std::min(first + last, m));
  return std::min({d, m, last});
}

void VXScrollList::ShiftChilds(int d) {
  if (d == 0) return;
  for (VXWindow* w = m_children.First(); w; w = w->m_next)
    w->SetPosition(vxPoint{w->GetRect().left, w->GetRect().top + d});
}

// Starts at the list's own top, not where the first row lies; only the height comes from the rows.
// Three rows of 40 with spacing 1 make 123 while rows wait below, and 122 at the end of the list.
vxRect VXScrollList::GetChildsRect() const {
  const vxRect& r = GetRect();
  int64_t sum = 0;
  for (VXWindow* w = m_children.First(); w; w = w->m_next) sum += HeightOf(w) + m_spacing;
  if (m_below.Empty() && !m_children.Empty()) sum -= m_spacing;
  return vxRect{r.left, r.top, r.right, TruncateSize(static_cast<double>(r.top + sum))};
}

vxRect VXScrollList::GetChildItemsRect() const {
  vxRect r = GetChildsRect();
  if (VXWindow* first = m_children.First()) {
    // The height has to be taken before the top moves to the first row's real position.
    const int32_t h = r.bottom - r.top;
    r.top = first->GetRect().top;
    r.bottom = r.top + h;
  }
  return r;
}

// Content moving down (d > 0): rows come in from above; without one the
// drag is held at the top and a fling turns back or stops.
int VXScrollList::ScrollUp_Cont(int d) {
  if (m_children.Empty()) return 0;
  if (m_phase == 3) return std::min(d, HeightOf(m_children.First()));
  if (m_phase == 2 && d >= 0) m_phase = 0;
  const int32_t top = m_box.content.top, bottom = m_box.content.bottom;
  while (m_children.First() != m_children.Last()) {
    VXWindow* last = m_children.Last();
    // The last row leaves once its top would lie below the bottom edge. At least one row stays, as
    // the code after the loop reads the first one.
    if (top + RowsHeight() - (HeightOf(last) + m_spacing) + d <= bottom) break;
    di::IntrusivePtr<VXWindow> row(last);
    m_children.Remove(last);
    m_below.PushFront(last);
  }
  while (d > 0) {
    if (di::IntrusivePtr<VXWindow> row = GetPrevElement()) {
      m_children.PushFront(row.get());
      FitRow(row.get());
      row->SetPosition(vxPoint{m_box.content.left, top});
      AddToBuff(row.get(), false);
      // The shift now counts from the new first row: with d = 15 and a row of 40 without spacing
      // it becomes -25, which shows the row's lowest 15 pixels.
      d -= HeightOf(row.get()) + m_spacing;
      continue;
    }
    // With nothing above, a drag may pull the first row down by at most its own height, while a
    // fling is pinned to the top.
    if (m_flingState == 0) {
      m_phase = 3;
      d = std::min(d, HeightOf(m_children.First()));
    } else {
      const bool turned = OnAutoScrollTop();
      d = 0;
      if (!turned) StopScroll(false);
    }
    break;
  }
  return d;
}

// Content moving up (d < 0): rows come in from below; at the end a drag is
// held there and a fling finishes with the last row at the bottom.
int VXScrollList::ScrollDown_Cont(int d) {
  if (m_children.Empty()) return 0;
  if (m_phase == 2) return !m_below.Empty() ? d : std::max(d, -HeightOf(m_children.Last()));
  if (m_phase == 3) {
    if (d <= 0) m_phase = 0;
    return d;
  }
  const int32_t top = m_box.content.top, bottom = m_box.content.bottom;
  const bool fling = m_flingState != 0;
  while (top + RowsHeight() - m_spacing + d < bottom) {
    // A drag takes only rows already waiting below; a fling also asks for further elements.
    if (!m_below.Empty() || (fling && HasNextElement())) {
      di::IntrusivePtr<VXWindow> row = GetNextElement();
      // Worked out before the row joins the children, because RowsHeight would then include it.
      const int32_t y = top + RowsHeight() + d;
      m_children.PushBack(row.get());
      FitRow(row.get());
      row->SetPosition(vxPoint{m_box.content.left, y});
      AddToBuff(row.get(), true);
      continue;
    }
    // The shift that sets the last row's bottom on the edge: an edge at 400 and rows reaching 430
    // give -30. Rows too short to fill the view give a positive value, and the fling then ends at
    // 0.
    const int32_t fill = bottom - (top + RowsHeight() - m_spacing);
    if (fling) {
      OnAutoScrollTop();
      m_flingState = -1;
      d = fill < 0 ? fill : 0;
    } else {
      m_phase = 2;
      d = std::max(d, -HeightOf(m_children.Last()));
    }
    break;
  }
  while (m_children.First() != m_children.Last()) {
    VXWindow* first = m_children.First();
    const int32_t leave = HeightOf(first) + m_spacing;
    // A row leaves only when it is wholly above the top, and the shift then counts from the next
    // one: with d = -50 and 41 for row and spacing, -9 remains. The buffer drops the same height
    // to stay in step with the first row.
    if (d >= -leave) break;
    di::IntrusivePtr<VXWindow> row(first);
    m_children.Remove(first);
    m_above.PushBack(first);
    DeleteFromBuff(leave);
    d += leave;
  }
  return d;
}
