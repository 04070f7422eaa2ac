// The string index. Plain comparisons carry no context, so they reach the
// index through one module-wide pointer: index operations run on one thread.
#include "foundation/containers/string_index.h"

#include <cstring>

#include "foundation/text/string_proc.h"

namespace {

cIndStr* g_current = nullptr;

const cIndStr::Entry* entryOf(const void* p) { return static_cast<const cIndStr::Entry*>(p); }

int compare(const cIndStr* index, const vxchar* a, const vxchar* b) {
  return cStrProc::StringCompareW(a, b, index->m_exact, static_cast<unsigned*>(nullptr));
}
int compare(const cIndStr* index, const char* a, const char* b) {
  return cStrProc::StringCompareS(a, b, index->m_exact, static_cast<unsigned*>(nullptr));
}

const vxchar* stringOf(const cIndStr* index, const void* entry, const vxchar*) {
  return index->getStrW(entryOf(entry)->pos);
}
const char* stringOf(const cIndStr* index, const void* entry, const char*) {
  return index->getStrS(entryOf(entry)->pos);
}

template <class C>
int cmpSearch(void* index, const void* key, const void* entry) {
  const cIndStr* ix = static_cast<const cIndStr*>(index);
  if (!ix) return 0;
  return compare(ix, static_cast<const C*>(key), stringOf(ix, entry, static_cast<const C*>(nullptr)));
}

// Without a live current index (the last one was destroyed) there is nothing
// to compare by: every entry compares equal.
template <class C>
int cmpSort(const void* a, const void* b) {
  if (!g_current) return 0;
  return compare(g_current, stringOf(g_current, a, static_cast<const C*>(nullptr)),
                 stringOf(g_current, b, static_cast<const C*>(nullptr)));
}

unsigned textLength(const vxchar* s) { return cStrProc::GetStrLengthU(s); }
unsigned textLength(const char* s) { return cStrProc::GetStrLengthS(s); }

cMemStruct& poolFor(cIndStr* ix, const vxchar*) { return ix->m_poolW; }
cMemStruct& poolFor(cIndStr* ix, const char*) { return ix->m_poolS; }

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

template <class C>
int addPlain(cIndStr* ix, const C* s, unsigned cookie) {
  cMemStruct& pool = poolFor(ix, s);
  unsigned pos = 0;
  if (!appendText(pool, s, textLength(s), &pos)) return -1;
  cIndStr::Entry e = {pos, cookie};
  if (!ix->m_table.addOne(nullptr, &e)) {
    pool.truncate(pos);
    return -1;
  }
  return static_cast<int>(pos);
}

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
    : m_table(sizeof(Entry), tableStep), m_poolW(2, poolStep), m_poolS(1, poolStep), m_exact(0) {
  g_current = this;
}

// The comparators must not reach an index that is gone.
cIndStr::~cIndStr() {
  if (g_current == this) g_current = nullptr;
}

int cIndStr::addStrW(const vxchar* s, unsigned cookie) { return addPlain(this, s, cookie); }
int cIndStr::addStrS(const char* s, unsigned cookie) { return addPlain(this, s, cookie); }

// The candidate goes into the pool first so that exactly len characters are
// searched for; it is taken back when the string is already indexed.
template <class C>
int cIndStr::addSorted(cMemStruct& pool, const C* s, unsigned len, unsigned cookie) {
  g_current = this;
  unsigned pos = 0;
  const C* text = appendText(pool, s, len, &pos);
  if (!text) return -1;
  bool found = false;
  unsigned at = m_table.BSearch(sizeof(C) == 2 ? CmpSearchIndStrW : CmpSearchIndStrS, text, &found);
  if (found) {
    pool.truncate(pos);
    Entry* e = reinterpret_cast<Entry*>(m_table.getByIndex(at, nullptr));
    e->cookie = cookie;
    return static_cast<int>(e->pos);
  }
  Entry e = {pos, cookie};
  if (!m_table.insertByIndex(at, 1, &e)) {
    pool.truncate(pos);
    return -1;
  }
  return static_cast<int>(pos);
}

int cIndStr::addSortedStrW(const vxchar* s, unsigned len, unsigned cookie) {
  return addSorted(m_poolW, s, s ? len : 0, cookie);
}
int cIndStr::addSortedStrW(const vxchar* s, unsigned cookie) { return addSorted(m_poolW, s, textLength(s), cookie); }
int cIndStr::addSortedStrS(const char* s, unsigned len, unsigned cookie) {
  return addSorted(m_poolS, s, s ? len : 0, cookie);
}
int cIndStr::addSortedStrS(const char* s, unsigned cookie) { return addSorted(m_poolS, s, textLength(s), cookie); }

template <class C>
int cIndStr::find(const C* s, unsigned* pos, unsigned* tableIndex) {
  g_current = this;
  static const C empty[1] = {0};
  bool found = false;
  unsigned at = m_table.BSearch(sizeof(C) == 2 ? CmpSearchIndStrW : CmpSearchIndStrS, s ? s : empty, &found);
  if (!found) return -1;
  const Entry* e = reinterpret_cast<const Entry*>(m_table.getByIndex(at, nullptr));
  if (pos) *pos = e->pos;
  if (tableIndex) *tableIndex = at;
  return static_cast<int>(e->cookie);
}

int cIndStr::findStrW(const vxchar* s, unsigned* pos, unsigned* tableIndex) { return find(s, pos, tableIndex); }
int cIndStr::findStrS(const char* s, unsigned* pos, unsigned* tableIndex) { return find(s, pos, tableIndex); }

template <class C>
int cIndStr::entryAt(unsigned tableIndex, const C** s, unsigned* cookie) const {
  const Entry* e = reinterpret_cast<const Entry*>(m_table.getByIndex(tableIndex, nullptr));
  if (!e) return 0;
  if (s) *s = reinterpret_cast<const C*>((sizeof(C) == 2 ? m_poolW : m_poolS).getByIndex(e->pos, nullptr));
  if (cookie) *cookie = e->cookie;
  return 1;
}

int cIndStr::getByPositW(unsigned i, const vxchar** s, unsigned* c) const { return entryAt(i, s, c); }
int cIndStr::getByPositS(unsigned i, const char** s, unsigned* c) const { return entryAt(i, s, c); }

int cIndStr::setCookieByTablePos(unsigned tableIndex, unsigned cookie) {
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

void cIndStr::sortW() {
  g_current = this;
  m_table.QSort(CmpSortIndStrW, 0, 0xFFFFFFFFu);
}
void cIndStr::sortS() {
  g_current = this;
  m_table.QSort(CmpSortIndStrS, 0, 0xFFFFFFFFu);
}

void cIndStr::resetAll() {
  m_table.reset();
  m_poolW.reset();
  m_poolS.reset();
}
