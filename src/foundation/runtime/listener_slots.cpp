/*
 * Keeps listener pointers in two fixed arrays and walks them with a cursor the caller holds. One
 * list closes the gap when a listener goes, which keeps the order but changes slot numbers. The
 * other leaves the gap, so an index returned on adding stays good until that slot is cleared.
 */
#include "foundation/runtime/listener_slots.h"

void cListeners::AddListener(VxDelegate* d) {
  for (VxDelegate*& slot : m_slots)
    if (!slot) {
      slot = d;
      return;
    }
}

int cListeners::RemoveListener(VxDelegate* d) {
  for (unsigned i = 0; i < kSlots && m_slots[i]; ++i) {
    if (m_slots[i] != d) continue;
    for (unsigned j = i; j + 1 < kSlots; ++j) m_slots[j] = m_slots[j + 1];
    m_slots[kSlots - 1] = nullptr;
    return 1;
  }
  return 0;
}

VxDelegate* cListeners::GetNextListener(unsigned* cursor) const {
  if (*cursor == 0xFFFFFFFFu) *cursor = 0;
  if (*cursor >= kSlots) return nullptr;
  return m_slots[(*cursor)++];
}

int cListenerContainer::AddListener(VxDelegate* d) {
  // Gaps come before growth: with slots 0 to 2 used and slot 1 cleared, the next listener gets 1,
  // not 3.
  for (unsigned i = 0; i < m_count; ++i)
    if (!m_slots[i]) {
      m_slots[i] = d;
      return static_cast<int>(i);
    }
  if (m_count >= kSlots) return -1;
  m_slots[m_count] = d;
  return static_cast<int>(m_count++);
}

int cListenerContainer::RemoveListener(unsigned slot) {
  if (slot >= m_count || !m_slots[slot]) return 0;
  m_slots[slot] = nullptr;
  return 1;
}

int cListenerContainer::RemoveListener(VxDelegate* d) {
  if (!d) return 0;
  for (VxDelegate*& slot : m_slots)
    if (slot == d) {
      slot = nullptr;
      return 1;
    }
  return 0;
}

void cListenerContainer::ClearListeners() {
  for (unsigned i = 0; i < m_count; ++i) m_slots[i] = nullptr;
}

VxDelegate* cListenerContainer::GetNextListener(unsigned* cursor) const {
  for (unsigned i = *cursor; i < m_count; ++i)
    if (m_slots[i]) {
      *cursor = i + 1;
      return m_slots[i];
    }
  *cursor = m_count;
  return nullptr;
}
