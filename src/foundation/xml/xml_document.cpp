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
      m_block(1, 1),
      m_links(sizeof(Links), 1024),
      m_sortWide(4, 1) {}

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
  m_links.reset();
  m_sortWide.reset();
  m_wide = false;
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

const vxchar* cXml::nameIn(const cIndStr& index, uint32_t pos) const {
  return pos == kNoLink ? nullptr : index.getStrW(pos);
}

int cXml::widen() {
  if (m_wide) return 1;
  const unsigned n = m_recs.getCount();
  Links* l = n ? reinterpret_cast<Links*>(m_links.addEx(n)) : nullptr;
  if (n && !l) return 0;
  for (unsigned i = 0; i < n; ++i) {
    VX_XML_REC* r = rec(i);
    l[i] = {r->source, wideOf(r->tag), wideOf(r->item), wideOf(r->parent), wideOf(r->child), wideOf(r->sibling)};
    // Whatever still read the record's own fields would find no names and links.
    r->tag = r->item = r->parent = r->child = r->sibling = kNone;
  }
  m_sortIndex.erase();
  m_sorted = 0;
  m_wide = true;
  return 1;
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

static int linkOf(uint32_t v) { return v == cXml::kNoLink ? -1 : static_cast<int>(v); }

int cXml::getChildTagInd(int i) const { return getRec(i) ? linkOf(childOf(unsigned(i))) : -1; }
int cXml::getParentTagInd(int i) const { return getRec(i) ? linkOf(parentOf(unsigned(i))) : -1; }
int cXml::getNextTagInd(int i) const { return getRec(i) ? linkOf(siblingOf(unsigned(i))) : -1; }

int cXml::getNextItemInd(int i) const {
  const VX_XML_REC* r = getRec(i);
  return r && !(r->value & kLastBit) && getRec(i + 1) ? i + 1 : -1;
}

int cXml::getPrevItemInd(int i) const {
  const VX_XML_REC* r = getRec(i);
  const VX_XML_REC* p = r ? getRec(i - 1) : nullptr;
  return p && parentOf(unsigned(i)) == parentOf(unsigned(i - 1)) ? i - 1 : -1;
}

const vxchar* cXml::getTagName(int i) const { return getRec(i) ? nameIn(m_tags, tagOf(unsigned(i))) : nullptr; }
const vxchar* cXml::getItemName(int i) const { return getRec(i) ? nameIn(m_items, itemOf(unsigned(i))) : nullptr; }
const vxchar* cXml::getXmlName(int i) const {
  return getRec(i) ? reinterpret_cast<const vxchar*>(m_sources.getByIndex(sourceOf(unsigned(i)), nullptr)) : nullptr;
}
const vxchar* cXml::getItemValue(int i) const {
  const VX_XML_REC* r = getRec(i);
  return r ? valueText(r) : nullptr;
}
const vxchar* cXml::getItemText(int i) const {
  const VX_XML_REC* r = getRec(i);
  return r && itemOf(unsigned(i)) == kNoLink ? valueText(r) : nullptr;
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
    const vxchar* item = nameIn(m_items, itemOf(i));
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
  // The tables span the positions in use, with one slot more for "none",
  // so a small document pays for a small table.
  struct Ranks {
    vx_vector<uint32_t> table;
    unsigned none = 0;
    uint32_t count = 0;  // distinct ranks
    uint32_t operator[](uint32_t pos) const { return table[pos == cXml::kNoLink ? none : pos]; }
  };

  // The names a field uses, gathered for the three fields in two passes over
  // the records: the highest position (none aside) and which positions occur.
  struct Used {
    unsigned limit = 0;
    vx_vector<uint8_t> seen;
    vx_vector<uint32_t> list;
    void mark(uint32_t pos) {
      const unsigned slot = pos == cXml::kNoLink ? limit : pos;
      if (!seen[slot]) list.push_back(pos);
      seen[slot] = 1;
    }
  };

  template <class NameOf>
  static void rankField(Used* used, NameOf name, Ranks* ranks) {
    vx_vector<uint32_t>& list = used->list;
    std::sort(list.begin(), list.end(), [&](uint32_t a, uint32_t b) { return cmpI(name(a), name(b)) < 0; });
    const unsigned limit = used->limit;
    ranks->none = limit;
    ranks->table.assign(limit + 1, 0);
    uint32_t r = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (i && cmpI(name(list[i - 1]), name(list[i])) != 0) ++r;
      ranks->table[list[i] == cXml::kNoLink ? limit : list[i]] = r;
    }
    ranks->count = list.empty() ? 0 : r + 1;
  }

  // The bits a rank of `count` distinct values takes in a key.
  static unsigned bitsFor(uint32_t count) { return count <= 1 ? 0 : 32 - unsigned(__builtin_clz(count - 1)); }

  // A record's names as the sort reads them, from the records themselves or
  // from a wide document's side table.
  struct NarrowNames {
    const VX_XML_REC* r;
    uint32_t source(unsigned i) const { return r[i].source; }
    uint32_t tag(unsigned i) const { return cXml::wideOf(r[i].tag); }
    uint32_t item(unsigned i) const { return cXml::wideOf(r[i].item); }
  };
  struct WideNames {
    const cXml::Links* l;
    uint32_t source(unsigned i) const { return l[i].source; }
    uint32_t tag(unsigned i) const { return l[i].tag; }
    uint32_t item(unsigned i) const { return l[i].item; }
  };


  // One entry of the sort: an order-preserving integer key and the record it
  // stands for.
  struct Entry {
    uint64_t key;
    uint32_t idx;
  };

  // Sorts a[0, n) by key. Every range handed in lists its records in
  // increasing record order, and every way through here keeps equal keys in
  // the order they came, so the whole index ends with equal records in
  // record order whichever way a range went. tmp has room for n entries.
  static void sortByKey(Entry* a, Entry* tmp, size_t n) {
    // Bits that every key shares need no pass; when all keys are equal
    // (a long prefix shared by a whole run of texts) nothing moves.
    uint64_t any = 0, all = ~uint64_t(0);
    for (size_t i = 0; i < n; ++i) any |= a[i].key, all &= a[i].key;
    sortByKey(a, tmp, n, any ^ all);
  }

  // The same, given the bits in which the keys differ.
  static void sortByKey(Entry* a, Entry* tmp, size_t n, uint64_t varies) {
    if (!varies) return;
    if (n < 16) {
      for (size_t i = 1; i < n; ++i) {
        const Entry e = a[i];
        size_t k = i;
        for (; k > 0 && a[k - 1].key > e.key; --k) a[k] = a[k - 1];
        a[k] = e;
      }
      return;
    }
    if (n < 128) {
      // The record index breaks ties, which is the order they came in.
      std::sort(a, a + n, [](const Entry& x, const Entry& y) { return x.key != y.key ? x.key < y.key : x.idx < y.idx; });
      return;
    }
    // Stable radix sort a byte at a time from the lowest, skipping bytes
    // that never vary: keys are ranks and folded letters, most of whose
    // bytes are the same throughout.
    Entry* from = a;
    Entry* to = tmp;
    for (unsigned shift = 0; shift < 64; shift += 8) {
      if (!((varies >> shift) & 0xFF)) continue;
      uint32_t start[256] = {};
      for (size_t i = 0; i < n; ++i) ++start[(from[i].key >> shift) & 0xFF];
      uint32_t sum = 0;
      for (uint32_t& c : start) {
        const uint32_t here = c;
        c = sum;
        sum += here;
      }
      for (size_t i = 0; i < n; ++i) to[start[(from[i].key >> shift) & 0xFF]++] = from[i];
      std::swap(from, to);
    }
    if (from != a) std::copy(from, from + n, a);
  }

  // The upper-case forms of the units below kFoldSpan (every unit the case
  // map changes), taken from the case map itself once; comparing folded
  // units is the case-insensitive comparison.
  static const unsigned kFoldSpan = 1120;
  struct FoldTable {
    uint16_t upper[kFoldSpan];
    FoldTable() {
      for (unsigned c = 0; c < kFoldSpan; ++c) upper[c] = VXCharUpper(static_cast<vxchar>(c));
    }
  };

  // Four folded units of a text from p on, the first in the highest bits;
  // p moves past them. Units past the text's end are 0, so a text that ends
  // sorts before one that goes on, and the lowest unit is 0 exactly when the
  // text has ended within these four. Nothing past the terminator is read.
  static uint64_t chunk(const FoldTable& fold, const vxchar*& p) {
    uint64_t k = 0;
    for (int u = 0; u < 4; ++u) {
      const vxchar c = *p;
      k = k << 16 | (c < kFoldSpan ? fold.upper[c] : c);
      p += c != 0;
    }
    return k;
  }

  // A record's text and sixteen of its folded units from `at` on, as four
  // keys. Texts lie all over the value pool; one visit folds sixteen units
  // from one or two cache lines, and the next four levels of the text sort
  // read them here instead of the pool. `room` is how many units may be read
  // from the text's start (to the end of the pool), terminator or not.
  struct Window {
    const vxchar* text;
    uint32_t at, room;
    uint64_t keys[4];
  };

  // Sixteen units of ASCII at once, eight bytes at a time: the units after
  // the first 0 are cleared, lower-case letters lose 32, and the units are
  // turned so that the first is the highest. False (nothing written) when
  // any of the sixteen is outside ASCII; p must have sixteen readable units.
  static bool foldAscii(const vxchar* p, uint64_t* keys) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const uint64_t high = 0x8000800080008000ull;
    uint64_t w[4];
    std::memcpy(w, p, sizeof w);
    if ((w[0] | w[1] | w[2] | w[3]) & 0xFF80FF80FF80FF80ull) return false;
    bool ended = false;
    for (int c = 0; c < 4; ++c) {
      uint64_t x = ended ? 0 : w[c];
      // Units are below 0x80, so adding to each never carries into the next.
      const uint64_t zero = ~(x + 0x7FFF7FFF7FFF7FFFull) & high;
      if (zero) {
        x &= ((zero & (0 - zero)) >> 15) - 1;
        ended = true;
      }
      const uint64_t lower = (x + 0x7F9F7F9F7F9F7F9Full) & ~(x + 0x7F857F857F857F85ull) & high;  // 'a' to 'z'
      x -= lower >> 10;
      x = x >> 32 | x << 32;
      keys[c] = (x & 0xFFFF0000FFFF0000ull) >> 16 | (x & 0x0000FFFF0000FFFFull) << 16;
    }
    return true;
#else
    (void)p;
    (void)keys;
    return false;
#endif
  }

  static uint64_t keyAt(const FoldTable& fold, Window* w, uint32_t depth) {
    const uint32_t at = depth & ~15u;
    if (w->at != at) {
      // The text goes on at least to depth, so at (no further) is inside it.
      const vxchar* p = w->text + at;
      if (w->room - at < 16 || !foldAscii(p, w->keys))
        for (uint64_t& k : w->keys) k = chunk(fold, p);
      w->at = at;
    }
    return w->keys[(depth >> 2) & 3];
  }

  // A converted number as an unsigned key in its type's order: integers
  // signed; reals with -0 equal to 0 and every NaN after every number.
  static uint64_t numberKey(const unsigned char* p) {
    const Number v = readNumber(p);
    if (v.type == VX_TYPE_INT) return uint64_t(static_cast<uint32_t>(v.l) ^ 0x80000000u);
    if (std::isnan(v.d)) return ~uint64_t(0);
    const double d = v.d == 0 ? 0.0 : v.d;
    uint64_t bits = 0;
    std::memcpy(&bits, &d, 8);
    return bits >> 63 ? ~bits : bits | (uint64_t(1) << 63);
  }

  struct Range {
    uint32_t begin, n, depth;
  };

  // The texts of a run of equal names, four folded units at a time: a range
  // whose texts share their first `depth` units is sorted on the next four,
  // and each group that still ties and has not ended goes on four further.
  // Only the units up to a window past where texts part are ever folded,
  // and a prefix the whole range shares costs one pass per four units. The
  // work list (not recursion) holds the groups still to do, however long
  // the texts.
  static void sortTexts(Entry* a, Entry* tmp, uint32_t n, Window* win, vx_vector<Range>* work) {
    static const FoldTable fold;
    const uint32_t kAhead = 8;
    work->clear();
    work->push_back({0, n, 0});
    while (!work->empty()) {
      Range r = work->back();
      work->pop_back();
      Entry* b = a + r.begin;
      uint64_t varies = 0;
      for (;;) {
        // Windows and texts are visited in the range's order, which is not
        // theirs once a level has moved records: ask for those a little
        // ahead.
        const bool refill = (r.depth & 15) == 0;
        uint64_t any = 0, all = ~uint64_t(0);
        for (uint32_t i = 0; i < r.n; ++i) {
          if (i + 2 * kAhead < r.n) __builtin_prefetch(win + b[i + 2 * kAhead].idx);
          if (refill && i + kAhead < r.n) __builtin_prefetch(win[b[i + kAhead].idx].text + r.depth);
          const uint64_t key = keyAt(fold, win + b[i].idx, r.depth);
          b[i].key = key;
          any |= key, all &= key;
        }
        varies = any ^ all;
        // A prefix the whole range shares moves nothing: on to the next
        // four units at once, unless the texts have all ended (then equal).
        if (varies || !(all & 0xFFFF)) break;
        r.depth += 4;
      }
      if (!varies) continue;
      sortByKey(b, tmp, r.n, varies);
      for (uint32_t i = 0; i < r.n;) {
        uint32_t j = i + 1;
        while (j < r.n && b[j].key == b[i].key) ++j;
        if (j - i > 1 && (b[i].key & 0xFFFF)) work->push_back({r.begin + i, j - i, r.depth + 4});
        i = j;
      }
    }
  }

  // Names and the kind of value first, as one key per record: the three
  // name ranks, each in as many bits as its distinct names need, and two
  // bits for integer, real or text; then each run of equal keys by its
  // numbers or its texts. False when the ranks do not fit one key (names
  // by the million in every field), the index then untouched.
  template <class Index>
  static bool sort(const cXml* doc, Index* idx, unsigned n) {
    if (n < 2) return true;
    const VX_XML_REC* recs = reinterpret_cast<const VX_XML_REC*>(doc->m_recs.getAll(nullptr));
    if (doc->m_wide) return sortBy(doc, WideNames{reinterpret_cast<const cXml::Links*>(doc->m_links.getAll(nullptr))}, recs, idx, n);
    return sortBy(doc, NarrowNames{recs}, recs, idx, n);
  }

  template <class Names, class Index>
  static bool sortBy(const cXml* doc, const Names& names, const VX_XML_REC* recs, Index* idx, unsigned n) {
    Used used[3];
    auto grow = [](Used& u, uint32_t pos) {
      if (pos != cXml::kNoLink) u.limit = std::max(u.limit, pos + 1u);
    };
    for (unsigned i = 0; i < n; ++i)
      grow(used[0], names.source(i)), grow(used[1], names.tag(i)), grow(used[2], names.item(i));
    for (Used& u : used) u.seen.assign(u.limit + 1, 0);
    for (unsigned i = 0; i < n; ++i)
      used[0].mark(names.source(i)), used[1].mark(names.tag(i)), used[2].mark(names.item(i));
    Ranks src, tag, item;
    rankField(&used[0], [&](uint32_t p) { return reinterpret_cast<const vxchar*>(doc->m_sources.getByIndex(p, nullptr)); },
              &src);
    rankField(&used[1], [&](uint32_t p) { return doc->nameIn(doc->m_tags, p); }, &tag);
    rankField(&used[2], [&](uint32_t p) { return doc->nameIn(doc->m_items, p); }, &item);
    const unsigned itemShift = 2, tagShift = itemShift + bitsFor(item.count), srcShift = tagShift + bitsFor(tag.count);
    if (srcShift + bitsFor(src.count) > 64) return false;
    vx_vector<Entry> entries(n), tmp(n);
    vx_vector<Window> windows(n);
    unsigned poolUnits = 0;
    const vxchar* pool = reinterpret_cast<const vxchar*>(doc->m_values.getAll(&poolUnits));
    for (unsigned i = 0; i < n; ++i) {
      const VX_XML_REC* r = recs + i;
      const bool converted = r->value != cXml::kNoValue && (r->value & cXml::kConvBit);
      const unsigned char* number = converted ? doc->convertedAt(r) : nullptr;
      const uint64_t kind = number ? (number[0] == VX_TYPE_INT ? 0 : 1) : 2;
      entries[i] = {uint64_t(src[names.source(i)]) << srcShift | uint64_t(tag[names.tag(i)]) << tagShift |
                        uint64_t(item[names.item(i)]) << itemShift | kind,
                    i};
      // The value text straight from the pool (what valueText reads).
      const vxchar* t = converted || r->value == cXml::kNoValue || (r->value & cXml::kPosMask) >= poolUnits
                            ? nullptr
                            : pool + (r->value & cXml::kPosMask);
      windows[i].text = t ? t : u"";
      windows[i].at = 1;  // no window yet (windows start at multiples of 16)
      windows[i].room = t ? static_cast<uint32_t>(poolUnits - (t - pool)) : 0;
    }
    sortByKey(entries.data(), tmp.data(), n);
    vx_vector<Range> work;
    for (unsigned i = 0; i < n;) {
      const uint64_t key = entries[i].key;
      unsigned j = i + 1;
      while (j < n && entries[j].key == key) ++j;
      Entry* run = entries.data() + i;
      if (j - i > 1 && (key & 3) == 2) {
        sortTexts(run, tmp.data(), j - i, windows.data(), &work);
      } else if (j - i > 1) {
        for (unsigned m = 0; m < j - i; ++m) run[m].key = numberKey(doc->convertedAt(recs + run[m].idx));
        sortByKey(run, tmp.data(), j - i);
      }
      i = j;
    }
    for (unsigned i = 0; i < n; ++i) idx[i] = static_cast<Index>(entries[i].idx);
    return true;
  }
};

int CmpSortXlmRecW(const cXml* doc, const void* a, const void* b) {
  const unsigned i = doc->entryAt(a), j = doc->entryAt(b);
  const VX_XML_REC* x = doc->rec(i);
  const VX_XML_REC* y = doc->rec(j);
  int c = cmpI(doc->getXmlName(int(i)), doc->getXmlName(int(j)));
  if (!c) c = cmpI(doc->nameIn(doc->m_tags, doc->tagOf(i)), doc->nameIn(doc->m_tags, doc->tagOf(j)));
  if (!c) c = cmpI(doc->nameIn(doc->m_items, doc->itemOf(i)), doc->nameIn(doc->m_items, doc->itemOf(j)));
  return c ? c : cXmlRecOrder::values(doc, x, y);
}

int CmpSortXlmRecW(const void* a, const void* b) { return g_current ? CmpSortXlmRecW(g_current, a, b) : 0; }
int CmpSearchXlmRecW(const void* key, const void* entry) {
  return g_current ? CmpSearchXlmRecExW(const_cast<cXml*>(g_current), key, entry) : 0;
}

namespace {

template <class Index>
int sortInto(const cXml* doc, Index* idx, unsigned n) {
  if (n && !idx) return 0;
  for (unsigned i = 0; i < n; ++i) idx[i] = static_cast<Index>(i);
  try {
    return cXmlRecOrder::sort(doc, idx, n) ? 1 : 0;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return 0;
  }
}

}  // namespace

int cXml::sort() {
  g_current = this;
  m_sorted = 0;
  unsigned n = m_recs.getCount();
  if (m_wide) {
    m_sortWide.erase();
    if (!sortInto(this, reinterpret_cast<uint32_t*>(n ? m_sortWide.addEx(n) : nullptr), n)) return 0;
    m_sorted = 1;
    return 1;
  }
  uint16_t* idx = nullptr;
  if (m_sortIndex.isOwner()) {
    m_sortIndex.erase();
    idx = reinterpret_cast<uint16_t*>(m_sortIndex.addEx(n));
  } else if (m_sortIndex.getCount() == n) {
    idx = reinterpret_cast<uint16_t*>(m_sortIndex.getAll(nullptr));  // a view of the block: sorted in place
  }
  if (!sortInto(this, idx, n)) return 0;
  m_sorted = 1;
  return 1;
}

// Key layout, in 16-bit units: {count, characters, 0} for source, tag and
// (when given) item; then 0, or a value type and the value (an integer in 2
// units, a real in 4, a text as another counted string).
int CmpSearchXlmRecExW(void* context, const void* key, const void* entry) {
  const cXml* doc = static_cast<const cXml*>(context);
  unsigned i = doc->entryAt(entry);
  const VX_XML_REC* r = doc->rec(i);
  const vxchar* k = static_cast<const vxchar*>(key);
  const vxchar* names[3] = {doc->getXmlName(int(i)), doc->nameIn(doc->m_tags, doc->tagOf(i)),
                            doc->nameIn(doc->m_items, doc->itemOf(i))};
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
  const cMemStruct& index = sortIndex();
  if (!m_sorted || index.getCount() != m_recs.getCount() || !source || !tag) return -1;
  vxchar key[4 * (kMaxKeyString + 2) + 2];
  unsigned n = 0;
  if (!packString(key, &n, source) || !packString(key, &n, tag)) return -1;
  if (item && !packString(key, &n, item)) return -1;
  bool withValue = item && value && value->type != VX_TYPE_NONE;
  if (withValue && !packValue(key, &n, value)) return -1;
  if (!withValue) key[n++] = 0;
  bool found = false;
  g_current = this;
  unsigned at = index.BSearchFirstEx(CmpSearchXlmRecExW, const_cast<cXml*>(this), key, &found);
  if (!found) return -1;
  return static_cast<int>(entryAt(index.getByIndex(at, nullptr)));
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
  if (m_wide) m_links.addCrc(&crc);
  m_tags.m_poolW.addCrc(&crc);
  m_items.m_poolW.addCrc(&crc);
  return m_values.addCrc(&crc);
}
