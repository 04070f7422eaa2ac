// VXScrollList: rows in their rings and groups.
#include "gui/lists/scroll_list.h"

VXScrollList::VXScrollList(VXUIContext* context, VXWindow* parent) : VXScrollArea(context, parent) { m_spacing = 1; }

VXScrollList::~VXScrollList() {
  for (Rows* r : {&m_savedAbove, &m_savedBelow, &m_savedBefore, &m_savedAfter, &m_above, &m_below}) r->Clear();
}

void VXScrollList::MoveAll(Rows& from, Rows& to) {
  while (VXWindow* row = from.First()) {
    di::IntrusivePtr<VXWindow> hold(row);
    from.Remove(row);
    to.PushBack(row);
  }
}

void VXScrollList::InsertRowAfter(VXWindow* pos, VXWindow* row) {
  m_children.InsertAfter(pos, row);
  m_layoutValid = false;
}

void VXScrollList::UnlinkRow(VXWindow* row) {
  for (Rows* r : {&m_children, &m_above, &m_below})
    if (r->Contains(row)) {
      r->Remove(row);
      return;
    }
}

void VXScrollList::OnOpenGroup(VXWindow* group) {
  m_groupOpen = true;
  di::IntrusivePtr<VXWindow> hold(group);
  MoveAll(m_below, m_savedBelow);
  MoveAll(m_above, m_savedAbove);
  while (m_children.First() && m_children.First() != group) {
    di::IntrusivePtr<VXWindow> row(m_children.First());
    m_children.Remove(row.get());
    m_savedBefore.PushBack(row.get());
  }
  if (m_children.Contains(group)) m_children.Remove(group);
  MoveAll(m_children, m_savedAfter);
  m_children.PushBack(group);
}

void VXScrollList::OnCloseGroup() {
  if (!m_groupOpen) return;
  m_groupOpen = false;
  MoveAll(m_savedBelow, m_below);
  MoveAll(m_savedAbove, m_above);
  di::IntrusivePtr<VXWindow> group(m_children.First());
  if (group) m_children.Remove(group.get());
  MoveAll(m_savedBefore, m_children);
  if (group) m_children.PushBack(group.get());
  MoveAll(m_savedAfter, m_children);
}

void VXScrollList::ScrollSelected2Top() {}
