// VXScrollList: the selection and the keys, whole-row scrolling, touches and
// clicks.
#include "foundation/time/tick_clock.h"
#include "gui/lists/scroll_list.h"
#include "platform/command_interface.h"

namespace {

int32_t HeightOf(const VXWindow* w) { return w->GetRect().bottom - w->GetRect().top; }

}  // namespace

// Events come from the labels inside a row; the list keeps the row.
VXWindow* VXScrollList::RowOf(VXWindow* source) {
  // Climbs to the ancestor that is a direct child of this list. A source outside the list comes
  // back unchanged, and null stays null.
  for (VXWindow* w = source; w; w = w->GetParent())
    if (w->GetParent() == this) return w;
  return source;
}

// Moves the view down by one whole row: the first displayed row goes above and one from m_below
// joins the end. It does not ask for more items, so callers that want them call HasNextElement
// first. With nothing left below, a running fling is stopped.
void VXScrollList::ScrollDown() {
  if (m_children.Empty()) return;
  di::IntrusivePtr<VXWindow> row = GetNextElement();
  if (!row) {
    StopScroll(false);
    return;
  }
  di::IntrusivePtr<VXWindow> first(m_children.First());
  m_children.Remove(first.get());
  m_above.PushBack(first.get());
  m_children.PushBack(row.get());
  FitRow(row.get());
  m_bufDirty = true;
  m_layoutValid = false;
}

// The mirror of ScrollDown, with the last displayed row going to the front of m_below.
void VXScrollList::ScrollUp() {
  if (m_children.Empty()) return;
  di::IntrusivePtr<VXWindow> row = GetPrevElement();
  if (!row) {
    StopScroll(false);
    return;
  }
  di::IntrusivePtr<VXWindow> last(m_children.Last());
  m_children.Remove(last.get());
  m_below.PushFront(last.get());
  m_children.PushFront(row.get());
  FitRow(row.get());
  m_bufDirty = true;
  m_layoutValid = false;
}

void VXScrollList::ClearSelection() {
  VXWindow::ClearSelection();
  m_active.reset();
  m_bufDirty = true;
}

void VXScrollList::SelectFirst() {
  if (!m_store || m_store->GetSize() == 0 || m_children.Empty()) return;
  VXWindow* first = m_children.First();
  if (m_active && m_active.get() != first) m_active->SetActive(false);
  m_active = first;
  first->SetActive(true);
}

void VXScrollList::SelectNext() {
  if (!m_store || m_store->GetSize() == 0 || IsAutoScroll() || m_children.Empty()) return;
  di::IntrusivePtr<VXWindow> old(m_active);
  if (old) {
    old->SetActive(false);
    old->SetContentUpdated(false);
  }
  VXWindow* next;
  // When the active row has been scrolled out of view, selection starts again from the first
  // displayed row.
  if (!IsActiveItemVisible()) {
    ClearSelection();
    next = m_children.First();
  } else {
    next = old->m_next;
  }
  if (next) {
    m_active = next;
    // How far the next row reaches past the content's bottom. At 130 against 100 this is 30: if
    // more rows follow, the list scrolls by a row, otherwise the shift drops by 30 to bring the
    // last row fully in.
    const int32_t overflow = next->GetRect().bottom - m_box.content.bottom;
    if (overflow >= 0) {
      if (HasNextElement()) {
        m_shift = 0;
        ScrollDown();
      } else {
        m_shift -= overflow;
        m_layoutValid = false;
      }
    }
  } else if (HasNextElement()) {
    ScrollDown();
    m_active = m_children.Last();
  } else {
    // At the very end the old row stays active; it was switched off above, so it is switched on
    // again below.
    m_active = old;
  }
  m_active->SetActive(true);
  m_active->SetContentUpdated(false);
  ResetDrawRect();
  m_bufDirty = true;
}

void VXScrollList::SelectPrev() {
  if (!m_store || m_store->GetSize() == 0 || IsAutoScroll() || !m_active) return;
  di::IntrusivePtr<VXWindow> old(m_active);
  old->SetActive(false);
  VXWindow* prev;
  if (!IsActiveItemVisible()) {
    ClearSelection();
    prev = m_children.Last();
  } else {
    prev = old->m_prev;
  }
  // Going up from the first displayed row brings in one from above. At the real top ScrollUp
  // changes nothing and the same row is selected again.
  if (prev == nullptr) {
    ScrollUp();
    prev = m_children.First();
  }
  if (prev == nullptr) return;
  m_active = prev;
  if (prev == m_children.First() && m_shift != 0) {
    m_shift = 0;
    m_layoutValid = false;
  }
  m_active->SetActive(true);
  m_active->SetContentUpdated(false);
  ResetDrawRect();
  m_bufDirty = true;
}

// Steps n rows on from the first displayed row, so n matches a store index only while no rows are
// above the view.
void VXScrollList::SetActiveIndex(int n) {
  SelectFirst();
  for (int i = 0; i < n; ++i) SelectNext();
  m_pressSource = m_active;
  ScrollSelected2Top();
}

void VXScrollList::ScrollSelected2Top() {
  // Clears the pixel shift, then scrolls by rows until the row in m_pressSource is first. Near the
  // end the rows below run out and it stays lower down.
  ShiftChilds(-m_shift);
  m_shift = 0;
  while (m_pressSource && m_pressSource.get() != m_children.First() && HasNextElement()) ScrollDown();
  if (m_active && m_active != m_pressSource.get()) {
    m_active->SetActive(false);
    m_active->SetSelected(false);
    m_active.reset();
  }
  ResetDrawRect();
}

bool VXScrollList::HandleEvent(VXWindowEvent event, const di::IntrusivePtr<VXWindow>& source, void*) {
  di::IntrusivePtr<VXWindow> self(this);
  di::IntrusivePtr<VXWindow> row(RowOf(source.get()));
  if (event == VXWindowEvent_Press) {
    // Without a press source the click that follows can't match its row, so OnClick neither
    // selects nor acts.
    m_pressSource = m_busy == 2 ? di::IntrusivePtr<VXWindow>() : row;
    // A press that halts a fling marks its own click as used up, so that stopping the list does
    // not also pick a row.
    if (StopScroll(true)) m_suppress |= 1;
    if (row) {
      row->SetActive(false);
      row->SetSelected(false);
    }
    m_bufDirty = true;
    m_dragShift = 0;
    m_totalDrag = 0;
    m_pressPending = true;
    m_releaseHandled = false;
    m_pressTime = VXGetTickCount();
    if (m_context) m_context->SetExtDrawRect(&GetRect());
  } else if (event == VXWindowEvent_Click) {
    m_pressPending = false;
    const bool fling = ProcessRelease();
    m_releaseHandled = true;
    // A click counts if it starts no fling, comes at least 5 ms after the press, follows less than
    // 7 px of dragging and is not suppressed.
    if (!fling && !IsShortClick(0) && IsShortAllShift() && m_suppress == 0 && OnClick(row))
      GetCommandProcessor()->PlayTickWave();
    m_pressSource.reset();
    m_bufDirty = true;
    m_suppress = 0;
  }
  ResetDrawRect();
  return true;
}

// The first click on a row makes it active; a click on the row that is already active runs its
// model's action. The result is 1 in both cases, which lets HandleEvent play the sound.
int VXScrollList::OnClick(const di::IntrusivePtr<VXWindow>& source) {
  if (!source) return 0;
  if (m_suppress) {
    source->SetSelected(false);
    source->SetActive(false);
    return 0;
  }
  if (source == m_pressSource.get()) {
    if (source != m_active.get()) {
      if (m_active) m_active->SetActive(false);
      m_active = source;
      return 1;
    }
    VXDataModel* model = source->GetDataModel();
    if (model == nullptr) return 0;
    model->Action(source.get());
    ShiftChilds(-m_shift);
    m_shift = 0;
    return 1;
  }
  if (m_active) m_active->SetActive(false);
  return 0;
}

bool VXScrollList::IsShortClick(uint32_t t) const {
  if (t == 0) t = VXGetTickCount();
  // The signed difference stays right when the tick counter wraps. For a press at 1000, 1003 gives
  // -2 and is short, while 1005 gives 0 and is not.
  return static_cast<int32_t>(t - (m_pressTime + 5)) < 0;
}

int32_t VXScrollList::RowsHeight() const {
  int64_t sum = 0;
  // Spacing is added after the last row too: three rows of 40 with spacing 1 give 123.
  for (VXWindow* w = m_children.First(); w; w = w->m_next) sum += HeightOf(w) + m_spacing;
  return static_cast<int32_t>(sum);
}
