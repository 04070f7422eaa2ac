// cXml: the record model, navigation, number conversion, the sort index and
// its packed-key search, the single-block form and the checksum. Sorts and
// searches pass the document along; no module-wide document pointer.
#include "foundation/xml/xml_document.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "foundation/memory/memory_boundary.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/binary_file.h"
#include "foundation/text/string_proc.h"
#include "foundation/text/text_case.h"

namespace {

const unsigned kMaxKeyString = 254;  // key strings are shorter than 255

int cmpI(const vxchar* a, const vxchar* b) {
  return cStrProc::StringCompareW(a, b, 0, static_cast<unsigned*>(nullptr));
}

bool sameExact(const vxchar* a, const vxchar* b) {
  return a && b && std::char_traits<char16_t>::compare(a, b, std::char_traits<char16_t>::length(b) + 1) == 0;
}

template <class T>
int order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// A total order on doubles (NaN after every number) keeps the sort sound.
int orderReal(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return order(std::isnan(a), std::isnan(b));
  return order(a, b);
}

struct Number {
  unsigned type;
  vxlong l;
  double d;
};

Number readNumber(const unsigned char* p) {
  Number n = {p[0], 0, 0.0};
  if (n.type == VX_TYPE_INT) std::memcpy(&n.l, p + 1, 4);
  if (n.type == VX_TYPE_DBL) std::memcpy(&n.d, p + 1, 8);
  return n;
}

int compareNumbers(const Number& a, const Number& b) {
  if (a.type != b.type) return order(a.type, b.type);
  return a.type == VX_TYPE_INT ? order(a.l, b.l) : orderReal(a.d, b.d);
}

bool isConverted(const VX_XML_REC* r) { return r->value != cXml::kNoValue && (r->value & cXml::kConvBit); }

uint16_t readUnit(const vxchar* p) { return static_cast<uint16_t>(*p); }

}  // namespace

cXml::cXml()
    : m_lastTop(-1),
      m_ownerStamp(0xFFFFFFFFu),
      m_changes(0),
      m_sorted(0),
      m_converted(0),
      m_loaded(0),
      m_recs(sizeof(VX_XML_REC), 1024),
      m_tags(256, 512),
      m_items(256, 512),
      m_values(2, 8192),
      m_sources(2, 256),
      m_sortIndex(2, 1),
      m_convValues(1, 400),
      m_block(1, 1) {}

namespace {
// The document the two-argument comparisons work on.
const cXml* g_current = nullptr;
}  // namespace

cXml::~cXml() {
  if (g_current == this) g_current = nullptr;
  reset();
}

void cXml::reset() {
  for (unsigned k = 0; k < kSections; ++k) section(k)->reset();
  m_tags.resetAll();
  m_items.resetAll();
  m_block.reset();
  m_lastTop = -1;
  m_ownerStamp = 0xFFFFFFFFu;
  m_sorted = m_converted = m_loaded = 0;
}

cMemStruct* cXml::section(unsigned k) {
  cMemStruct* all[kSections] = {&m_recs,          &m_sources, &m_tags.entryTable(), &m_tags.m_poolW,
                                &m_items.entryTable(), &m_items.m_poolW, &m_values, &m_sortIndex, &m_convValues};
  return k < kSections ? all[k] : nullptr;
}

int cXml::addFromFile(const vxchar* path, const vxchar* source, int* line) {
  if (line) *line = 1;
  return VxFailOnNoMemory("read an xml file", [&] { return addFromFileText(path, source, line); });
}

int cXml::addFromFileText(const vxchar* path, const vxchar* source, int* line) {
  cBinaryFile f(path, 0);
  cMemStruct text(2, 1);
  if (!path || !f.readAll(&text, 1)) return 0;
  const vxchar* units = reinterpret_cast<const vxchar*>(text.getAll(nullptr));
  // The content is zero-terminated after the file's last whole unit.
  if (units[0] != 0xFEFF) return 0;
  return addFromText(units + 1, source, line);
}

const VX_XML_REC* cXml::getRec(int i) const { return i < 0 ? nullptr : rec(static_cast<unsigned>(i)); }

const vxchar* cXml::nameIn(const cIndStr& index, uint16_t pos) const {
  return pos == kNone ? nullptr : index.getStrW(pos);
}

const vxchar* cXml::valueText(const VX_XML_REC* r) const {
  if (r->value == kNoValue || (r->value & kConvBit)) return nullptr;
  return reinterpret_cast<const vxchar*>(m_values.getByIndex(r->value & kPosMask, nullptr));
}

const unsigned char* cXml::convertedAt(const VX_XML_REC* r) const {
  if (!isConverted(r)) return nullptr;
  uint64_t pos = r->value & kPosMask;
  const unsigned char* p = m_convValues.getByIndex(static_cast<unsigned>(pos), nullptr);
  if (!p) return nullptr;
  uint64_t size = p[0] == VX_TYPE_INT ? 5 : (p[0] == VX_TYPE_DBL ? 9 : 0);
  return size && pos + size <= m_convValues.getCount() ? p : nullptr;
}

static int linkOf(uint16_t v) { return v == cXml::kNone ? -1 : v; }

int cXml::getChildTagInd(int i) const {
  const VX_XML_REC* r = getRec(i);
  return r ? linkOf(r->child) : -1;
}
int cXml::getParentTagInd(int i) const {
  const VX_XML_REC* r = getRec(i);
  return r ? linkOf(r->parent) : -1;
}
int cXml::getNextTagInd(int i) const {
  const VX_XML_REC* r = getRec(i);
  return r ? linkOf(r->sibling) : -1;
}

int cXml::getNextItemInd(int i) const {
  const VX_XML_REC* r = getRec(i);
  return r && !(r->value & kLastBit) && getRec(i + 1) ? i + 1 : -1;
}

int cXml::getPrevItemInd(int i) const {
  const VX_XML_REC* r = getRec(i);
  const VX_XML_REC* p = r ? getRec(i - 1) : nullptr;
  return p && r->parent == p->parent ? i - 1 : -1;
}

const vxchar* cXml::getTagName(int i) const {
  const VX_XML_REC* r = getRec(i);
  return r ? nameIn(m_tags, r->tag) : nullptr;
}
const vxchar* cXml::getItemName(int i) const {
  const VX_XML_REC* r = getRec(i);
  return r ? nameIn(m_items, r->item) : nullptr;
}
const vxchar* cXml::getXmlName(int i) const {
  const VX_XML_REC* r = getRec(i);
  return r ? reinterpret_cast<const vxchar*>(m_sources.getByIndex(r->source, nullptr)) : nullptr;
}
const vxchar* cXml::getItemValue(int i) const {
  const VX_XML_REC* r = getRec(i);
  return r ? valueText(r) : nullptr;
}
const vxchar* cXml::getItemText(int i) const {
  const VX_XML_REC* r = getRec(i);
  return r && r->item == kNone ? valueText(r) : nullptr;
}

int cXml::goToChildTag(int tag, int n, const vxchar* name) const {
  for (int c = getChildTagInd(tag); c >= 0; c = getNextTagInd(c)) {
    const vxchar* t = getTagName(c);
    if (t && cmpI(t, name) == 0 && n-- == 0) return c;
  }
  return -1;
}

int cXml::getChildTagsNumber(int tag, const vxchar* name) const {
  int n = 0;
  for (int c = getChildTagInd(tag); c >= 0; c = getNextTagInd(c)) {
    const vxchar* t = getTagName(c);
    if (t && cmpI(t, name) == 0) ++n;
  }
  return n;
}

int cXml::pickUpTagInd(int i, const vxchar* name, bool* testFirst) const {
  if (!getRec(i) || !name) return -1;
  if (testFirst && *testFirst) {
    *testFirst = false;
    if (sameExact(getTagName(i), name)) return i;
  }
  for (int j = getNextTagInd(i); j >= 0; j = getNextTagInd(j))
    if (sameExact(getTagName(j), name)) return j;
  return -1;
}

int cXml::pickUpItemVal(int i, const vxchar* name, VX_TYPE_VALUE type, VX_VARIANT* v) const {
  if (!name || !v) return 0;
  for (int j = getRec(i) ? i : -1; j >= 0; j = getNextItemInd(j)) {
    if (!sameExact(getItemName(j), name)) continue;
    return getItemValue(j, v) && (type == VX_TYPE_NONE || v->type == type) ? 1 : 0;
  }
  return 0;
}

int cXml::getItemValue(int i, VX_VARIANT* v) const {
  if (!v) return 0;
  v->type = VX_TYPE_NONE;
  const VX_XML_REC* r = getRec(i);
  if (!r) return 0;
  if (isConverted(r)) {
    const unsigned char* p = m_converted ? convertedAt(r) : nullptr;
    if (!p) return 0;
    Number n = readNumber(p);
    v->type = n.type;
    if (n.type == VX_TYPE_INT)
      v->v.l = n.l;
    else
      v->v.d = n.d;
    return 1;
  }
  const vxchar* t = valueText(r);
  if (!t) return 0;
  v->type = VX_TYPE_TEXT;
  v->v.s = t;
  return 1;
}

int cXml::setItemValue(int i, VX_VARIANT* v) {
  const VX_XML_REC* r = getRec(i);
  if (!v || !r || !m_converted) return 0;
  unsigned char* p = const_cast<unsigned char*>(convertedAt(r));
  if (!p || p[0] != v->type) return 0;
  if (v->type == VX_TYPE_INT)
    std::memcpy(p + 1, &v->v.l, 4);
  else
    std::memcpy(p + 1, &v->v.d, 8);
  ++m_changes;
  return 1;
}

vxulong cXml::GetUserData(int i) const {
  const VX_XML_REC* r = getRec(i);
  return r ? r->user : 0xFFFFFFFFu;
}

int cXml::SetUserData(int i, unsigned v) {
  VX_XML_REC* r = const_cast<VX_XML_REC*>(getRec(i));
  if (!r) return 0;
  r->user = v;
  return 1;
}

void cXml::ResetAllUserData() {
  for (unsigned i = 0; i < m_recs.getCount(); ++i) rec(i)->user = 0xFFFFFFFFu;
}

int cXml::convert(VX_TYPE_CONV kind, int n, const vxchar** names) {
  // Conversion appends to the value pool: not while sorted or read-only.
  if (m_sorted || m_block.getCount()) return 0;
  m_converted = 0;
  for (unsigned i = 0; i < m_recs.getCount(); ++i) {
    VX_XML_REC* r = rec(i);
    const vxchar* text = valueText(r);
    const vxchar* item = nameIn(m_items, r->item);
    if (!text || !item) continue;
    bool wanted = false;
    for (int k = 0; k < n && names && !wanted; ++k) wanted = sameExact(item, names[k]);
    if (!wanted) continue;
    unsigned char entry[9];
    unsigned size = 5;
    entry[0] = VX_TYPE_INT;
    const vxchar* end = nullptr;
    vxlong l = 0;
    if (kind == CONV_DBL) {
      double d = cStrProc::TokenToDoubleU(text, &end);
      entry[0] = VX_TYPE_DBL;
      std::memcpy(entry + 1, &d, 8);
      size = 9;
    } else {
      l = kind == CONV_HEX
              ? cStrProc::HexTokenToLongU(text, &end)
              : (kind == CONV_BIN ? cStrProc::BinTokenToLongU(text, &end) : cStrProc::TokenToLongU(text, &end));
      std::memcpy(entry + 1, &l, 4);
    }
    unsigned pos = 0;
    if (!m_convValues.add(size, &pos, entry) || pos > kPosMask) return 0;
    r->value = (r->value & kLastBit) | kConvBit | pos;
  }
  m_converted = 1;
  return 1;
}

struct cXmlRecOrder {
  // The value part of the sort order: a converted number before a text,
  // numbers by type then value, texts ignoring letter case.
  static int values(const cXml* doc, const VX_XML_REC* x, const VX_XML_REC* y) {
    const unsigned char* nx = doc->convertedAt(x);
    const unsigned char* ny = doc->convertedAt(y);
    if (nx && ny) return compareNumbers(readNumber(nx), readNumber(ny));
    if (nx || ny) return nx ? -1 : 1;
    return cmpI(doc->valueText(x), doc->valueText(y));
  }

  // Names are interned, so each field holds few distinct positions: their
  // case-insensitive order is worked out once as ranks (names that compare
  // equal share a rank), and the sort compares integers instead of texts.
  // The tables span the positions in use, with one slot more for "none"
  // (0xFFFF), so a small document pays for a small table.
  struct Ranks {
    vx_vector<uint32_t> table;
    unsigned none = 0;
    uint32_t operator[](uint16_t pos) const { return table[pos == 0xFFFF ? none : pos]; }
  };

  template <class Field, class NameOf>
  static void rankField(unsigned n, Field field, NameOf name, Ranks* ranks) {
    unsigned limit = 0;
    for (unsigned i = 0; i < n; ++i)
      if (field(i) != 0xFFFF) limit = std::max(limit, field(i) + 1u);
    vx_vector<uint8_t> seen(limit + 1, 0);
    vx_vector<uint16_t> used;
    for (unsigned i = 0; i < n; ++i) {
      const uint16_t pos = field(i);
      const unsigned slot = pos == 0xFFFF ? limit : pos;
      if (!seen[slot]) used.push_back(pos);
      seen[slot] = 1;
    }
    std::sort(used.begin(), used.end(), [&](uint16_t a, uint16_t b) { return cmpI(name(a), name(b)) < 0; });
    ranks->none = limit;
    ranks->table.assign(limit + 1, 0);
    uint32_t r = 0;
    for (size_t i = 0; i < used.size(); ++i) {
      if (i && cmpI(name(used[i - 1]), name(used[i])) != 0) ++r;
      ranks->table[used[i] == 0xFFFF ? limit : used[i]] = r;
    }
  }

  // The value pool upper-cased unit by unit: comparing folded units is the
  // case-insensitive comparison. Empty when it cannot be allocated.
  static vx_vector<vxchar> foldedPool(const cMemStruct& pool) {
    vx_vector<vxchar> out;
    try {
      const unsigned n = pool.getCount();
      const vxchar* units = reinterpret_cast<const vxchar*>(pool.getAll(nullptr));
      out.resize(n);
      for (unsigned i = 0; i < n; ++i) out[i] = VXCharUpper(units[i]);
    } catch (const std::bad_alloc&) {
      out.clear();
    }
    return out;
  }

  struct Key {
    uint32_t src, tag, item;
    const unsigned char* number;  // converted value, or null
    const vxchar* text;           // folded text (or the text itself without a folded pool)
  };

  static bool textBefore(const vxchar* a, const vxchar* b, bool folded) {
    if (!folded) return cmpI(a, b) < 0;
    while (*a && *a == *b) ++a, ++b;
    return *a < *b;
  }

  static void sort(const cXml* doc, uint16_t* idx, unsigned n) {
    Ranks src, tag, item;
    rankField(n, [&](unsigned i) { return doc->rec(i)->source; },
              [&](uint16_t p) { return reinterpret_cast<const vxchar*>(doc->m_sources.getByIndex(p, nullptr)); }, &src);
    rankField(n, [&](unsigned i) { return doc->rec(i)->tag; },
              [&](uint16_t p) { return doc->nameIn(doc->m_tags, p); }, &tag);
    rankField(n, [&](unsigned i) { return doc->rec(i)->item; },
              [&](uint16_t p) { return doc->nameIn(doc->m_items, p); }, &item);
    const vx_vector<vxchar> folded = foldedPool(doc->m_values);
    const bool fold = !folded.empty();
    vx_vector<Key> keys(n);
    for (unsigned i = 0; i < n; ++i) {
      const VX_XML_REC* r = doc->rec(i);
      const vxchar* text = doc->valueText(r);
      if (text && fold) text = folded.data() + (r->value & cXml::kPosMask);
      keys[i] = {src[r->source], tag[r->tag], item[r->item], doc->convertedAt(r), text ? text : u""};
    }
    // Names and numbers first; texts of equal names compare equal here and
    // are then ordered run by run with a multikey sort of the folded texts,
    // which looks at each unit of a long shared prefix once per run rather
    // than once per comparison.
    std::sort(idx, idx + n, [&](uint16_t a, uint16_t b) {
      const Key& x = keys[a];
      const Key& y = keys[b];
      if (x.src != y.src) return x.src < y.src;
      if (x.tag != y.tag) return x.tag < y.tag;
      if (x.item != y.item) return x.item < y.item;
      if (x.number && y.number) return compareNumbers(readNumber(x.number), readNumber(y.number)) < 0;
      if (x.number || y.number) return x.number != nullptr;
      return !fold && textBefore(x.text, y.text, false);
    });
    if (!fold) return;
    vx_vector<Text> run;
    for (unsigned i = 0; i < n;) {
      const Key& k = keys[idx[i]];
      unsigned j = i + 1;
      if (!k.number)
        while (j < n && !keys[idx[j]].number && keys[idx[j]].src == k.src && keys[idx[j]].tag == k.tag &&
               keys[idx[j]].item == k.item)
          ++j;
      if (j - i > 1) {
        run.clear();
        for (unsigned m = i; m < j; ++m) run.push_back({keys[idx[m]].text, idx[m]});
        multikey(run.data(), run.size(), 0);
        for (unsigned m = i; m < j; ++m) idx[m] = run[m - i].idx;
      }
      i = j;
    }
  }

  struct Text {
    const vxchar* t;
    uint16_t idx;
  };

  // Three-way radix quicksort on the unit at `depth` (all texts of the range
  // share their first `depth` units); a 0 unit ends a text.
  static void multikey(Text* a, size_t n, size_t depth) {
    while (n > 1) {
      if (n < 12) {
        for (size_t i = 1; i < n; ++i)
          for (size_t k = i; k > 0 && textBefore(a[k].t + depth, a[k - 1].t + depth, true); --k) std::swap(a[k], a[k - 1]);
        return;
      }
      const vxchar p0 = a[0].t[depth], p1 = a[n / 2].t[depth], p2 = a[n - 1].t[depth];
      const vxchar pivot = std::max(std::min(p0, p1), std::min(std::max(p0, p1), p2));
      // [0, lt) below the pivot, [lt, i) equal, (gt, n) above.
      size_t lt = 0, i = 0, gt = n;
      while (i < gt) {
        const vxchar c = a[i].t[depth];
        if (c < pivot)
          std::swap(a[lt++], a[i++]);
        else if (c > pivot)
          std::swap(a[i], a[--gt]);
        else
          ++i;
      }
      // The two smaller parts recursively, the largest in this loop, so the
      // recursion stays logarithmic in n whatever the texts. Equal texts that
      // have all ended (pivot 0) need no more work.
      struct Part {
        Text* a;
        size_t n, depth;
      } parts[3] = {{a, lt, depth}, {a + lt, pivot ? gt - lt : 0, depth + 1}, {a + gt, n - gt, depth}};
      Part* largest = &parts[0];
      for (Part& q : parts)
        if (q.n > largest->n) largest = &q;
      for (Part& q : parts)
        if (&q != largest) multikey(q.a, q.n, q.depth);
      a = largest->a;
      n = largest->n;
      depth = largest->depth;
    }
  }
};

int CmpSortXlmRecW(const cXml* doc, const void* a, const void* b) {
  const VX_XML_REC* x = doc->rec(*static_cast<const uint16_t*>(a));
  const VX_XML_REC* y = doc->rec(*static_cast<const uint16_t*>(b));
  int c = cmpI(doc->getXmlName(*static_cast<const uint16_t*>(a)), doc->getXmlName(*static_cast<const uint16_t*>(b)));
  if (!c) c = cmpI(doc->nameIn(doc->m_tags, x->tag), doc->nameIn(doc->m_tags, y->tag));
  if (!c) c = cmpI(doc->nameIn(doc->m_items, x->item), doc->nameIn(doc->m_items, y->item));
  return c ? c : cXmlRecOrder::values(doc, x, y);
}

int CmpSortXlmRecW(const void* a, const void* b) { return g_current ? CmpSortXlmRecW(g_current, a, b) : 0; }
int CmpSearchXlmRecW(const void* key, const void* entry) {
  return g_current ? CmpSearchXlmRecExW(const_cast<cXml*>(g_current), key, entry) : 0;
}

int cXml::sort() {
  g_current = this;
  m_sorted = 0;
  unsigned n = m_recs.getCount();
  uint16_t* idx = nullptr;
  if (m_sortIndex.isOwner()) {
    m_sortIndex.erase();
    idx = reinterpret_cast<uint16_t*>(m_sortIndex.addEx(n));
  } else if (m_sortIndex.getCount() == n) {
    idx = reinterpret_cast<uint16_t*>(m_sortIndex.getAll(nullptr));  // a view of the block: sorted in place
  }
  if (n && !idx) return 0;
  for (unsigned i = 0; i < n; ++i) idx[i] = static_cast<uint16_t>(i);
  try {
    cXmlRecOrder::sort(this, idx, n);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  m_sorted = 1;
  return 1;
}

// Key layout, in 16-bit units: {count, characters, 0} for source, tag and
// (when given) item; then 0, or a value type and the value (an integer in 2
// units, a real in 4, a text as another counted string).
int CmpSearchXlmRecExW(void* context, const void* key, const void* entry) {
  const cXml* doc = static_cast<const cXml*>(context);
  unsigned i = *static_cast<const uint16_t*>(entry);
  const VX_XML_REC* r = doc->rec(i);
  const vxchar* k = static_cast<const vxchar*>(key);
  const vxchar* names[3] = {doc->getXmlName(i), doc->nameIn(doc->m_tags, r->tag), doc->nameIn(doc->m_items, r->item)};
  for (const vxchar* name : names) {
    uint16_t count = readUnit(k);
    if (!count) return 0;
    int c = cmpI(k + 1, name);
    if (c) return c;
    k += 1 + count;
  }
  uint16_t type = readUnit(k);
  if (!type) return 0;
  const unsigned char* stored = doc->convertedAt(r);
  if (type == VX_TYPE_TEXT) return stored ? 1 : cmpI(k + 2, doc->valueText(r));
  if (!stored) return -1;
  Number n = {type, 0, 0.0};
  if (type == VX_TYPE_INT)
    std::memcpy(&n.l, k + 1, 4);
  else
    std::memcpy(&n.d, k + 1, 8);
  return compareNumbers(n, readNumber(stored));
}

namespace {

bool packString(vxchar* key, unsigned* n, const vxchar* s) {
  size_t len = std::char_traits<char16_t>::length(s);
  if (len > kMaxKeyString) return false;
  key[(*n)++] = static_cast<vxchar>(len + 1);
  std::memcpy(key + *n, s, (len + 1) * sizeof(vxchar));
  *n += static_cast<unsigned>(len + 1);
  return true;
}

bool packValue(vxchar* key, unsigned* n, const VX_VARIANT* v) {
  key[(*n)++] = static_cast<vxchar>(v->type);
  if (v->type == VX_TYPE_INT) {
    std::memcpy(key + *n, &v->v.l, 4);
    *n += 2;
    return true;
  }
  if (v->type == VX_TYPE_DBL) {
    std::memcpy(key + *n, &v->v.d, 8);
    *n += 4;
    return true;
  }
  return v->type == VX_TYPE_TEXT && v->v.s && packString(key, n, v->v.s);
}

}  // namespace

int cXml::findInd(const vxchar* source, const vxchar* tag, const vxchar* item, const VX_VARIANT* value) const {
  if (!m_sorted || m_sortIndex.getCount() != m_recs.getCount() || !source || !tag) return -1;
  vxchar key[4 * (kMaxKeyString + 2) + 2];
  unsigned n = 0;
  if (!packString(key, &n, source) || !packString(key, &n, tag)) return -1;
  if (item && !packString(key, &n, item)) return -1;
  bool withValue = item && value && value->type != VX_TYPE_NONE;
  if (withValue && !packValue(key, &n, value)) return -1;
  if (!withValue) key[n++] = 0;
  bool found = false;
  g_current = this;
  unsigned at = m_sortIndex.BSearchFirstEx(CmpSearchXlmRecExW, const_cast<cXml*>(this), key, &found);
  if (!found) return -1;
  return *reinterpret_cast<const uint16_t*>(m_sortIndex.getByIndex(at, nullptr));
}

int cXml::findIndFirst(const vxchar* source, const vxchar* tag, const vxchar* item, const VX_VARIANT* value) const {
  int i = findInd(source, tag, item, value);
  while (i > 0 && !(rec(i - 1)->value & kLastBit)) --i;
  return i;
}

int cXml::moveToOneBlock() {
  if (m_block.getCount()) return 1;
  uint64_t total = 0;
  for (unsigned k = 0; k < kSections; ++k)
    total += (section(k)->getCount() * uint64_t(section(k)->getElemSize()) + 3) & ~3ull;
  if (!total) return 1;
  unsigned char* block = total <= 0x7FFFFFFF ? m_block.addEx(static_cast<unsigned>(total)) : nullptr;
  if (!block) return 0;
  uint64_t at = 0;
  for (unsigned k = 0; k < kSections; ++k) {
    cMemStruct* a = section(k);
    unsigned count = 0;
    unsigned char* data = a->getAll(&count);
    uint64_t bytes = uint64_t(count) * a->getElemSize();
    if (bytes) std::memcpy(block + at, data, bytes);
    a->setMemoryData(block + at, count);
    at += (bytes + 3) & ~3ull;
  }
  return 1;
}

vxulong cXml::computeCrc() const {
  cCrc32 crc(0);
  m_recs.addCrc(&crc);
  m_tags.m_poolW.addCrc(&crc);
  m_items.m_poolW.addCrc(&crc);
  return m_values.addCrc(&crc);
}
