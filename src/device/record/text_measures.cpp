/*
 * Caches text sizes in an open-addressed hash table whose entries point by offset into one shared
 * character store. A lookup hashes the viewport's font state and the text, and a miss is measured
 * by AATextExtentEx and then kept. Nothing is evicted singly: at either bound the whole table is
 * emptied.
 */
#include "device/record/text_measures.h"

#include <cstring>
#include <new>

#include "foundation/memory/memory_boundary.h"
#include "foundation/text/wide_runtime.h"
#include "graphics/text/text_layout.h"
#include "graphics/viewport/viewport.h"

namespace {

// A frame's names fit many times over; past either bound everything kept
// is dropped and measured anew.
constexpr uint32_t kSlots = 2048, kMostKept = kSlots / 2, kMostChars = 1u << 16;

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull; }

// The bits are hashed while Key compares by value, so 0.0 and -0.0 would at worst take two
// entries.
uint64_t Bits(double d) {
  uint64_t b = 0;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

}  // namespace

void VxTextMeasures::Clear() {
  m_slots = vx_vector<Entry>();
  m_texts = vx_vector<vxchar>();
  m_used = 0;
}

// Marking the slots free is enough, as find never looks into a free slot's other fields.
void VxTextMeasures::forget() {
  for (Entry& e : m_slots) e.textLength = 0;
  m_texts.clear();
  m_used = 0;
}

bool VxTextMeasures::Extent(VIEWPORT* vp, const vxchar* chars, int length, tagSIZE* extent, tagSIZE* extra) {
  if (!vp->curFont) return AATextExtentEx(vp, extent, extra, chars, length) != 0;
  const Key key{vp->curFont, vp->faceAdvances, vp->scaledEm, vp->extraAdvance, vp->italic, vp->halo, vp->fontHeight};
  uint64_t hash = 0xCBF29CE484222325ull;
  hash = Mix(Mix(Mix(hash, reinterpret_cast<uintptr_t>(key.font)), reinterpret_cast<uintptr_t>(key.advances)),
             Bits(key.height));
  hash = Mix(Mix(Mix(hash, uint32_t(key.scaledEm)), uint32_t(key.extraAdvance)), uint32_t(key.italic << 1 | key.halo));
  // As the measure reads it: up to the terminator, or the length when shorter.
  size_t n = 0;
  // A length of 2 on "abc" gives n = 2 and shares the entry of "ab".
  for (; chars[n] && (length < 0 || n < size_t(length)); ++n) {
    if (chars[n] == u'<') return AATextExtentEx(vp, extent, extra, chars, length) != 0;
    hash = Mix(hash, chars[n]);
  }
  if (n == 0 || n > kMostChars) return AATextExtentEx(vp, extent, extra, chars, length) != 0;
  try {
    Entry* slot = find(key, hash, chars, uint32_t(n));
    if (slot && slot->textLength) {
      *extent = slot->extent;
      *extra = slot->extra;
      return true;
    }
    // A failed measure is not kept, so it is tried again next time.
    if (!AATextExtentEx(vp, extent, extra, chars, length)) return false;
    // At most half the slots fill, so a probe is sure to reach a free one. The slot must be sought
    // again after forget, because in the emptied table the text's probe starts at its home slot.
    if (m_used >= kMostKept || m_texts.size() + n > kMostChars) {
      forget();
      slot = find(key, hash, chars, uint32_t(n));
    }
    keep(slot, key, hash, chars, uint32_t(n), *extent, *extra);
    return true;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    // Nothing more is kept; the text is measured as it is.
    Clear();
    return AATextExtentEx(vp, extent, extra, chars, length) != 0;
  }
}

// Linear probing, wrapping from slot 2047 to 0. A free slot ends the search, which holds because
// entries are never removed one by one. The full key and text are compared, so a hash collision
// cannot return another text's size.
VxTextMeasures::Entry* VxTextMeasures::find(const Key& key, uint64_t hash, const vxchar* chars, uint32_t n) {
  if (m_slots.empty()) m_slots.resize(kSlots);
  for (uint32_t i = uint32_t(hash ^ hash >> 32) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
    Entry& e = m_slots[i];
    if (!e.textLength) return &e;
    if (e.hash == hash && e.textLength == n && e.key == key &&
        std::memcmp(m_texts.data() + e.textAt, chars, n * sizeof(vxchar)) == 0)
      return &e;
  }
}

void VxTextMeasures::keep(Entry* slot, const Key& key, uint64_t hash, const vxchar* chars, uint32_t n,
                          const tagSIZE& extent, const tagSIZE& extra) {
  // The characters go in before the slot is written: if the insert throws, the slot is still free.
  const uint32_t at = uint32_t(m_texts.size());
  m_texts.insert(m_texts.end(), chars, chars + n);
  *slot = Entry{hash, key, at, n, extent, extra};
  ++m_used;
}
