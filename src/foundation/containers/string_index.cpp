// The string index. Plain comparisons carry no context, so they reach the
// index through one module-wide pointer: index operations run on one thread.
//
// Sorted adds do not shift the table for every new string. While the table
// is known to be strictly ascending, a new entry is appended after it and
// found again through a hash of its folded text; these entries are sorted
// and merged in, in one pass, before anything reads the table by index, and
// once they are as many as the ordered ones. Each result is the one that
// inserting in place gives: in a strictly ascending table a string has one
// place, however it is searched for. A table of unknown order is checked
// once; one that is not strictly ascending (plain adds, a sort that kept
// equal strings) takes every insert in place, with the searches' own probe
// order.
#include "foundation/containers/string_index.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/text_case.h"

namespace {

cIndStr* g_current = nullptr;

// Below this many ordered entries a sorted add inserts in place: the shift
// is short and a hash would not pay for itself.
constexpr unsigned kDeferFrom = 64;
// Pending entries the first hash block has room for; a block this small is
// kept across merges, larger ones are given back.
constexpr unsigned kFirstRoom = 64;

// Upper case as VXCharUpper and the Windows-1251 table give it, read from a
// table: the case map changes no unit from 1120 on.
struct FoldTable {
  static constexpr unsigned kWide = 1120;
  uint16_t wide[kWide];
  unsigned char narrow[256];
  FoldTable() {
    for (unsigned c = 0; c < kWide; ++c) wide[c] = VXCharUpper(static_cast<vxchar>(c));
    for (unsigned c = 0; c < 256; ++c)
      narrow[c] = static_cast<unsigned char>(cStrProc::SmallToCapitalCharS(static_cast<char>(c)));
  }
  unsigned up(vxchar c) const { return c < kWide ? wide[c] : c; }
  unsigned up(char c) const { return narrow[static_cast<unsigned char>(c)]; }
};
const FoldTable& foldTable() {
  static const FoldTable table;
  return table;
}

inline unsigned code(vxchar c) { return c; }
inline unsigned code(char c) { return static_cast<unsigned char>(c); }

// The string comparison of the index (cStrProc::StringCompareW/S with the
// exact flag): units equal as they stand need no folding. Loops take the
// table once and pass it in.
template <class C>
int compareTexts(const C* a, const C* b, bool exact, const FoldTable& fold) {
  static const C kEmpty[1] = {0};
  if (!a) a = kEmpty;
  if (!b) b = kEmpty;
  for (size_t i = 0;; ++i) {
    unsigned x = code(a[i]), y = code(b[i]);
    if (x == y) {
      if (!x) return 0;
      continue;
    }
    if (!exact) {
      x = fold.up(a[i]);
      y = fold.up(b[i]);
      if (x == y) continue;
    }
    return x < y ? -1 : 1;
  }
}
template <class C>
int compareTexts(const C* a, const C* b, bool exact) {
  return compareTexts(a, b, exact, foldTable());
}

// Texts that compare equal hash alike: the hash runs over folded units.
template <class C>
uint32_t hashText(const C* s, bool exact) {
  const FoldTable& fold = foldTable();
  uint32_t h = 2166136261u;
  for (; s && *s; ++s) h = (h ^ (exact ? code(*s) : fold.up(*s))) * 16777619u;
  return h;
}

// The first four folded units, the first in the top bits; a text that ends
// sooner leaves zeros, which sort below every unit as its end does.
template <class C>
uint64_t keyOf(const C* s, bool exact, const FoldTable& fold) {
  uint64_t key = 0;
  bool ended = !s;
  for (unsigned i = 0; i < 4; ++i) {
    ended = ended || !s[i];
    key = key << 16 | (ended ? 0 : exact ? code(s[i]) : fold.up(s[i]));
  }
  return key;
}

// Strings of a pool by position; a position past the pool reads as null,
// as getStrW/getStrS give it.
template <class C>
struct PoolView {
  explicit PoolView(const cMemStruct& pool) : base(reinterpret_cast<const C*>(pool.getAll(&count))) {}
  const C* at(vxulong pos) const { return pos < count ? base + pos : nullptr; }
  unsigned count = 0;
  const C* base;
};

const cIndStr::Entry* entryOf(const void* p) { return static_cast<const cIndStr::Entry*>(p); }

template <class C>
constexpr bool isWide() {
  return sizeof(C) == 2;
}

const cMemStruct& poolFor(const cIndStr& ix, const vxchar*) { return ix.m_poolW; }
const cMemStruct& poolFor(const cIndStr& ix, const char*) { return ix.m_poolS; }
cMemStruct& poolFor(cIndStr& ix, const vxchar*) { return ix.m_poolW; }
cMemStruct& poolFor(cIndStr& ix, const char*) { return ix.m_poolS; }

template <class C>
PoolView<C> viewOf(const cIndStr& ix) {
  return PoolView<C>(poolFor(ix, static_cast<const C*>(nullptr)));
}

template <class C>
int cmpSearch(void* index, const void* key, const void* entry) {
  const cIndStr* ix = static_cast<const cIndStr*>(index);
  if (!ix) return 0;
  return compareTexts(static_cast<const C*>(key), viewOf<C>(*ix).at(entryOf(entry)->pos), ix->m_exact != 0);
}

// Without a live current index (the last one was destroyed) there is nothing
// to compare by: every entry compares equal.
template <class C>
int cmpSort(const void* a, const void* b) {
  if (!g_current) return 0;
  const PoolView<C> pool = viewOf<C>(*g_current);
  return compareTexts(pool.at(entryOf(a)->pos), pool.at(entryOf(b)->pos), g_current->m_exact != 0);
}

template <class C>
cMemStruct::Cmp searchCmp() {
  return isWide<C>() ? CmpSearchIndStrW : CmpSearchIndStrS;
}

unsigned textLength(const vxchar* s) { return cStrProc::GetStrLengthU(s); }
unsigned textLength(const char* s) { return cStrProc::GetStrLengthS(s); }

// Appends len characters of s and a terminator to the pool. The text may lie
// in the pool itself (a string of this index added again): the pool's own
// append follows it across the growth, then the terminator goes after it.
template <class C>
C* appendText(cMemStruct& pool, const C* s, unsigned len, unsigned* pos) {
  static const C kTerminator = 0;
  unsigned first = pool.getCount();
  if (len && !pool.add(len, nullptr, s)) return nullptr;
  if (!pool.addOne(nullptr, &kTerminator)) {
    pool.truncate(first);
    return nullptr;
  }
  if (pos) *pos = first;
  return reinterpret_cast<C*>(pool.getByIndex(first, nullptr));
}

cIndStr::Entry* entriesOf(const cMemStruct& table) { return reinterpret_cast<cIndStr::Entry*>(table.getAll(nullptr)); }

}  // namespace

int CmpSortIndStrW(const void* a, const void* b) { return cmpSort<vxchar>(a, b); }
int CmpSortIndStrS(const void* a, const void* b) { return cmpSort<char>(a, b); }
int CmpSearchIndStrW(const void* key, const void* entry) { return cmpSearch<vxchar>(g_current, key, entry); }
int CmpSearchIndStrS(const void* key, const void* entry) { return cmpSearch<char>(g_current, key, entry); }
int CmpSearchIndStrExW(void* index, const void* key, const void* entry) {
  return cmpSearch<vxchar>(index, key, entry);
}
int CmpSearchIndStrExS(void* index, const void* key, const void* entry) {
  return cmpSearch<char>(index, key, entry);
}

cIndStr::cIndStr(unsigned tableStep, unsigned poolStep)
    : m_poolW(2, poolStep),
      m_poolS(1, poolStep),
      m_exact(0),
      m_table(sizeof(Entry), tableStep),
      m_sorted(0),
      m_order(kUnknown),
      m_orderWide(false),
      m_orderExact(false),
      m_slots(nullptr),
      m_slotMask(0),
      m_room(0),
      m_keys(nullptr),
      m_keyCount(0),
      m_keyRoom(0) {
  g_current = this;
}

// The comparators must not reach an index that is gone.
cIndStr::~cIndStr() {
  dropPending();
  dropKeys();
  if (g_current == this) g_current = nullptr;
}

int cIndStr::addStrW(const vxchar* s, unsigned cookie) { return addPlain(s, cookie); }
int cIndStr::addStrS(const char* s, unsigned cookie) { return addPlain(s, cookie); }

// The entry goes after every entry so far, pending ones included. The table
// stays known to be in order when the new string sorts after the last one.
template <class C>
int cIndStr::addPlain(const C* s, unsigned cookie) {
  settle();
  cMemStruct& pool = poolFor(*this, s);
  unsigned pos = 0;
  if (!appendText(pool, s, textLength(s), &pos)) return -1;
  Entry e = {pos, cookie};
  if (!m_table.addOne(nullptr, &e)) {
    pool.truncate(pos);
    return -1;
  }
  const unsigned n = m_table.getCount();
  if (m_orderWide != isWide<C>()) {
    m_order = kUnknown;
  } else if (m_order == kOrdered && n >= 2) {
    const PoolView<C> view = viewOf<C>(*this);
    const Entry* t = entriesOf(m_table);
    if (compareTexts(view.at(t[n - 2].pos), view.at(t[n - 1].pos), m_orderExact) >= 0) m_order = kUnordered;
  }
  m_sorted = n;
  return static_cast<int>(pos);
}

// The candidate goes into the pool first so that exactly len characters are
// searched for; it is taken back when the string is already indexed.
template <class C>
int cIndStr::addSorted(const C* s, unsigned len, unsigned cookie) {
  g_current = this;
  if (!knowsOrder<C>(m_exact != 0)) learnOrder<C>();
  cMemStruct& pool = poolFor(*this, s);
  unsigned pos = 0;
  const C* text = appendText(pool, s, len, &pos);
  if (!text) return -1;
  if (m_order == kOrdered) return addInOrder(text, pos, cookie, pool);
  bool found = false;
  unsigned at = m_table.BSearch(searchCmp<C>(), text, &found);
  if (found) return replaceCookie(entriesOf(m_table) + at, cookie, pool, pos);
  return insertAt(at, pos, cookie, pool);
}

int cIndStr::addSortedStrW(const vxchar* s, unsigned len, unsigned cookie) { return addSorted(s, s ? len : 0, cookie); }
int cIndStr::addSortedStrW(const vxchar* s, unsigned cookie) { return addSorted(s, textLength(s), cookie); }
int cIndStr::addSortedStrS(const char* s, unsigned len, unsigned cookie) { return addSorted(s, s ? len : 0, cookie); }
int cIndStr::addSortedStrS(const char* s, unsigned cookie) { return addSorted(s, textLength(s), cookie); }

// A table in order. From kDeferFrom ordered entries on, a new one is left
// pending; when there is no room for the hash it goes in place, as it would
// without deferring.
template <class C>
int cIndStr::addInOrder(const C* text, unsigned pos, unsigned cookie, cMemStruct& pool) {
  const bool defer = m_sorted >= kDeferFrom;
  const uint32_t hash = defer ? hashText(text, m_orderExact) : 0;
  unsigned at = 0;
  if (Entry* e = lookup(text, hash, &at)) return replaceCookie(e, cookie, pool, pos);
  if (defer && pendingRoom()) {
    const unsigned index = m_table.getCount();
    Entry e = {pos, cookie};
    if (!m_table.insertByIndex(index, 1, &e)) {
      pool.truncate(pos);
      return -1;
    }
    placeSlot(hash, index);
    if (pendingCount() >= m_sorted) settle();
    return static_cast<int>(pos);
  }
  if (pendingCount()) {
    settle();
    lookup(text, 0, &at);
  }
  return insertAt(at, pos, cookie, pool);
}

int cIndStr::replaceCookie(Entry* e, unsigned cookie, cMemStruct& pool, unsigned candidate) {
  pool.truncate(candidate);
  e->cookie = cookie;
  return static_cast<int>(e->pos);
}

int cIndStr::insertAt(unsigned at, unsigned pos, unsigned cookie, cMemStruct& pool) {
  Entry e = {pos, cookie};
  if (!m_table.insertByIndex(at, 1, &e)) {
    pool.truncate(pos);
    return -1;
  }
  m_sorted = m_table.getCount();
  return static_cast<int>(pos);
}

// The entry equal to text, ordered part first, then the pending ones; at
// receives the insertion index in the ordered part.
template <class C>
cIndStr::Entry* cIndStr::lookup(const C* text, uint32_t hash, unsigned* at) const {
  Entry* t = entriesOf(m_table);
  const PoolView<C> pool = viewOf<C>(*this);
  const FoldTable& fold = foldTable();
  const uint64_t* keys = m_keys && m_keyCount == m_sorted ? m_keys : nullptr;
  const uint64_t key = keys ? keyOf(text, m_orderExact, fold) : 0;
  unsigned lo = 0, hi = m_sorted;
  while (lo < hi) {
    const unsigned mid = lo + (hi - lo) / 2;
    const int r = keys && keys[mid] != key ? (key < keys[mid] ? -1 : 1)
                                           : compareTexts(text, pool.at(t[mid].pos), m_orderExact, fold);
    if (!r) {
      *at = mid;
      return t + mid;
    }
    if (r > 0) lo = mid + 1;
    else hi = mid;
  }
  *at = lo;
  if (!pendingCount()) return nullptr;
  for (unsigned i = hash & m_slotMask;; i = (i + 1) & m_slotMask) {
    const Slot& s = m_slots[i];
    if (!s.index) return nullptr;
    Entry* e = t + s.index - 1;
    if (s.hash == hash && compareTexts(text, pool.at(e->pos), m_orderExact, fold) == 0) return e;
  }
}

void cIndStr::placeSlot(uint32_t hash, unsigned index) const {
  unsigned i = hash & m_slotMask;
  while (m_slots[i].index) i = (i + 1) & m_slotMask;
  m_slots[i] = Slot{hash, index + 1};
}

// Room in the hash for one more pending entry; false when the block cannot
// be had.
bool cIndStr::pendingRoom() {
  const unsigned need = pendingCount() + 1;
  if (need <= m_room) return true;
  const uint64_t room = std::max<uint64_t>(kFirstRoom, uint64_t{m_room} * 2);
  uint64_t slots = 1;
  while (slots < 2 * room) slots <<= 1;
  const uint64_t size = slots * sizeof(Slot) + room * sizeof(Keyed);
  if (size > UINT32_MAX) return false;
  Slot* block = static_cast<Slot*>(chkMalloc(0, static_cast<uint32_t>(size), __FILE__, __LINE__));
  if (!block) return false;
  std::memset(block, 0, slots * sizeof(Slot));
  Slot* old = m_slots;
  const unsigned oldSlots = old ? m_slotMask + 1 : 0;
  m_slots = block;
  m_slotMask = static_cast<unsigned>(slots - 1);
  m_room = static_cast<unsigned>(room);
  for (unsigned i = 0; i < oldSlots; ++i)
    if (old[i].index) placeSlot(old[i].hash, old[i].index - 1);
  if (old) chkFree(0, old, __FILE__, __LINE__);
  return true;
}

void cIndStr::dropPending() const {
  if (m_slots) chkFree(0, m_slots, __FILE__, __LINE__);
  m_slots = nullptr;
  m_slotMask = 0;
  m_room = 0;
}

unsigned cIndStr::pendingCount() const { return m_order == kOrdered ? m_table.getCount() - m_sorted : 0; }

template <class C>
bool cIndStr::knowsOrder(bool exact) const {
  return m_order != kUnknown && m_orderWide == isWide<C>() && m_orderExact == exact;
}

// Pending entries were placed by the rules they came under; they are merged
// by those before the table is judged by the current ones.
template <class C>
void cIndStr::learnOrder() {
  settle();
  const bool exact = m_exact != 0;
  const Entry* t = entriesOf(m_table);
  const unsigned n = m_table.getCount();
  const PoolView<C> pool = viewOf<C>(*this);
  const FoldTable& fold = foldTable();
  bool ascending = true;
  for (unsigned i = 1; i < n && ascending; ++i)
    ascending = compareTexts(pool.at(t[i - 1].pos), pool.at(t[i].pos), exact, fold) < 0;
  m_order = ascending ? kOrdered : kUnordered;
  m_orderWide = isWide<C>();
  m_orderExact = exact;
  m_sorted = n;
  m_keyCount = 0;
  if (ascending) buildKeys<C>();
}

// Keys pay for themselves on tables long enough to defer inserts; without
// room for them the search reads the texts.
template <class C>
void cIndStr::buildKeys() const {
  const unsigned n = m_sorted;
  m_keyCount = 0;
  if (n < kDeferFrom || !keyRoom(n)) return;
  const Entry* t = entriesOf(m_table);
  const PoolView<C> pool = viewOf<C>(*this);
  const FoldTable& fold = foldTable();
  for (unsigned i = 0; i < n; ++i) m_keys[i] = keyOf(pool.at(t[i].pos), m_orderExact, fold);
  m_keyCount = n;
}

// A failed growth keeps the keys held so far.
bool cIndStr::keyRoom(unsigned n) const {
  if (n <= m_keyRoom) return true;
  const uint64_t room = std::max<uint64_t>(n, uint64_t{m_keyRoom} * 2);
  if (room * sizeof(uint64_t) > UINT32_MAX) return false;
  void* p = chkRealloc(0, m_keys, static_cast<uint32_t>(room * sizeof(uint64_t)), __FILE__, __LINE__);
  if (!p) return false;
  m_keys = static_cast<uint64_t*>(p);
  m_keyRoom = static_cast<unsigned>(room);
  return true;
}

void cIndStr::dropKeys() const {
  if (m_keys) chkFree(0, m_keys, __FILE__, __LINE__);
  m_keys = nullptr;
  m_keyCount = m_keyRoom = 0;
}

void cIndStr::settle() const {
  if (!pendingCount()) return;
  if (m_orderWide) mergeAs<vxchar>();
  else mergeAs<char>();
}

// The pending entries are sorted with their keys in the block's scratch
// room and merged into the table from its end; the merged keys are written
// as they go (the ordered part's own are read where they are valid). No two
// entries are equal, so no tie arises.
template <class C>
void cIndStr::mergeAs() const {
  Entry* t = entriesOf(m_table);
  const unsigned total = m_table.getCount(), ordered = m_sorted, pending = total - ordered;
  const PoolView<C> pool = viewOf<C>(*this);
  const bool exact = m_orderExact;
  const FoldTable& fold = foldTable();
  const bool mainKeys = m_keys && m_keyCount == ordered;
  const bool writeKeys = keyRoom(total);
  Keyed* tail = reinterpret_cast<Keyed*>(m_slots + m_slotMask + 1);
  for (unsigned p = 0; p < pending; ++p) {
    const Entry& e = t[ordered + p];
    tail[p] = Keyed{keyOf(pool.at(e.pos), exact, fold), e};
  }
  auto less = [&pool, &fold, exact](const Keyed& a, const Keyed& b) {
    if (a.key != b.key) return a.key < b.key;
    return compareTexts(pool.at(a.entry.pos), pool.at(b.entry.pos), exact, fold) < 0;
  };
  std::sort(tail, tail + pending, less);
  unsigned i = ordered, j = pending, k = total;
  while (j) {
    Keyed chosen = tail[j - 1];
    bool fromOrdered = false;
    if (i) {
      const Keyed top = {mainKeys ? m_keys[i - 1] : keyOf(pool.at(t[i - 1].pos), exact, fold), t[i - 1]};
      fromOrdered = less(chosen, top);
      if (fromOrdered) chosen = top;
    }
    if (fromOrdered) --i;
    else --j;
    t[--k] = chosen.entry;
    if (writeKeys) m_keys[k] = chosen.key;
  }
  m_sorted = total;
  m_keyCount = 0;
  if (writeKeys && mainKeys) m_keyCount = total;
  else buildKeys<C>();
  if (m_room > kFirstRoom) dropPending();
  else std::memset(m_slots, 0, (m_slotMask + 1) * sizeof(Slot));
}

// Only a search that names the table index needs the pending entries merged;
// a search for the cookie and position finds them through the hash.
template <class C>
int cIndStr::find(const C* s, unsigned* pos, unsigned* tableIndex) {
  g_current = this;
  static const C kEmpty[1] = {0};
  if (!s) s = kEmpty;
  const bool inOrder = m_order == kOrdered && knowsOrder<C>(m_exact != 0);
  if (tableIndex || !inOrder) settle();
  const Entry* e = nullptr;
  if (inOrder) {
    unsigned at = 0;
    e = lookup(s, pendingCount() ? hashText(s, m_orderExact) : 0, &at);
  } else {
    bool found = false;
    const unsigned at = m_table.BSearch(searchCmp<C>(), s, &found);
    if (found) e = entriesOf(m_table) + at;
  }
  if (!e) return -1;
  if (pos) *pos = e->pos;
  if (tableIndex) *tableIndex = static_cast<unsigned>(e - entriesOf(m_table));
  return static_cast<int>(e->cookie);
}

int cIndStr::findStrW(const vxchar* s, unsigned* pos, unsigned* tableIndex) { return find(s, pos, tableIndex); }
int cIndStr::findStrS(const char* s, unsigned* pos, unsigned* tableIndex) { return find(s, pos, tableIndex); }

template <class C>
int cIndStr::entryAt(unsigned tableIndex, const C** s, unsigned* cookie) const {
  settle();
  const Entry* e = reinterpret_cast<const Entry*>(m_table.getByIndex(tableIndex, nullptr));
  if (!e) return 0;
  if (s) *s = reinterpret_cast<const C*>(poolFor(*this, static_cast<const C*>(nullptr)).getByIndex(e->pos, nullptr));
  if (cookie) *cookie = e->cookie;
  return 1;
}

int cIndStr::getByPositW(unsigned i, const vxchar** s, unsigned* c) const { return entryAt(i, s, c); }
int cIndStr::getByPositS(unsigned i, const char** s, unsigned* c) const { return entryAt(i, s, c); }

int cIndStr::setCookieByTablePos(unsigned tableIndex, unsigned cookie) {
  settle();
  Entry* e = reinterpret_cast<Entry*>(m_table.getByIndex(tableIndex, nullptr));
  if (!e) return 0;
  e->cookie = cookie;
  return 1;
}

const vxchar* cIndStr::getStrW(unsigned pos) const {
  return reinterpret_cast<const vxchar*>(m_poolW.getByIndex(pos, nullptr));
}
const char* cIndStr::getStrS(unsigned pos) const {
  return reinterpret_cast<const char*>(m_poolS.getByIndex(pos, nullptr));
}

// A sort keeps strings that compare equal, so the order is judged again.
void cIndStr::sortW() {
  g_current = this;
  settle();
  m_table.QSort(CmpSortIndStrW, 0, 0xFFFFFFFFu);
  m_order = kUnknown;
}
void cIndStr::sortS() {
  g_current = this;
  settle();
  m_table.QSort(CmpSortIndStrS, 0, 0xFFFFFFFFu);
  m_order = kUnknown;
}

void cIndStr::resetAll() {
  dropPending();
  dropKeys();
  m_table.reset();
  m_poolW.reset();
  m_poolS.reset();
  m_order = kUnknown;
  m_sorted = 0;
}

cMemStruct& cIndStr::entryTable() {
  settle();
  m_order = kUnknown;
  return m_table;
}

const cMemStruct& cIndStr::entryTable() const {
  settle();
  return m_table;
}
