/*
 * Grows the arrays of both search fronts: new blocks are had first and old ones freed last, so a
 * failed growth throws with the front unchanged.
 */
#include "routing/search/search_front.h"

#include <cstring>
#include <new>

void c_front_on_priority_queue::grow(size_t capacity) {
  // A slot must fit the low 32 bits of its key.
  if (capacity > kSlots) throw std::bad_alloc();
  Key* heap = static_cast<Key*>(vx_malloc(capacity * sizeof(Key)));
  c_front_item* items = static_cast<c_front_item*>(vx_malloc(capacity * sizeof(c_front_item)));
  if (!heap || !items) {
    if (heap) vx_free(heap);
    if (items) vx_free(items);
    throw std::bad_alloc();
  }
  if (m_size) std::memcpy(heap, m_heap, m_size * sizeof(Key));
  // Popped items are copied too, since pushed_item can still list them.
  if (m_used) std::memcpy(items, m_items, m_used * sizeof(c_front_item));
  if (m_heap) vx_free(m_heap);
  if (m_items) vx_free(m_items);
  m_heap = heap;
  m_items = items;
  m_capacity = capacity;
}

void c_lane_front::grow(size_t capacity) {
  if (capacity > front_heap::kLowWord) throw std::bad_alloc();
  front_heap::Key* heap = static_cast<front_heap::Key*>(vx_malloc(capacity * sizeof(front_heap::Key)));
  if (!heap) throw std::bad_alloc();
  if (m_size) std::memcpy(heap, m_heap, m_size * sizeof(front_heap::Key));
  if (m_heap) vx_free(m_heap);
  m_heap = heap;
  m_capacity = uint32_t(capacity);
}
