// The strict parser of cXml: five states over 16-bit text, records appended
// and linked as start tags are read, line feeds counted for error lines.
// Each state scans ahead over the units that cannot end its token, one table
// look-up per unit, and names seen before in the same parse come from a small
// cache in front of the name index.
#include <cstring>
#include <string>

#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "foundation/xml/xml_document.h"

namespace {

enum State { kContent, kTagName, kAttributes, kAttrValue, kText };

const unsigned kMaxName = 255;
const unsigned kMaxValue = 511;

// Classes of the units below 0x80, one bit per scan: a scan passes over
// every unit whose bit is clear. The end of text and the line feed stop
// every scan, so no scan needs a length. Units from 0x80 up stop none but
// the scan for the start of a text run.
enum : uint8_t {
  kEndsTagName = 1,   // tab, space, '>', '/', '<'
  kEndsAttrName = 2,  // '=', '<', '>'
  kEndsValue = 4,     // '"', '<', '>'; '&' and '\' to note that decoding is needed
  kEndsText = 8,      // '<', '>'; '&' and '\' as for values
  kEndsOutside = 16,  // '<', '>': content outside any element
  kStartsText = 32,   // content inside an element: all but tab, CR, space, '=', '"', '/'
  kBlank = 64,        // tab, CR, LF, space
};

struct UnitClasses {
  uint8_t bits[0x80];
};

constexpr UnitClasses makeClasses() {
  UnitClasses t{};
  const uint8_t all = kEndsTagName | kEndsAttrName | kEndsValue | kEndsText | kEndsOutside;
  for (unsigned c = 0; c < 0x80; ++c) t.bits[c] = kStartsText;
  t.bits[0] |= all;
  t.bits[u'\n'] |= all | kBlank;
  t.bits[u'\t'] = kEndsTagName | kBlank;
  t.bits[u' '] = kEndsTagName | kBlank;
  t.bits[u'\r'] = kBlank;
  t.bits[u'='] = kEndsAttrName;
  t.bits[u'"'] = kEndsValue;
  t.bits[u'/'] = kEndsTagName;
  t.bits[u'<'] |= all;
  t.bits[u'>'] |= all;
  t.bits[u'&'] |= kEndsValue | kEndsText;
  t.bits[u'\\'] |= kEndsValue | kEndsText;
  return t;
}

constexpr UnitClasses kClasses = makeClasses();

inline bool is(unsigned c, uint8_t bit) { return c < 0x80 && (kClasses.bits[c] & bit); }

// First unit at or after p that ends a token of the scan's class.
template <uint8_t kStop>
inline const vxchar* scan(const vxchar* p) {
  while (!is(*p, kStop)) ++p;
  return p;
}

// Inside an element, content blanks (and '=', '"', '/') are passed over up to
// what starts a text run or ends the scan.
inline const vxchar* skipContent(const vxchar* p) {
  for (;; ++p) {
    const unsigned c = *p;
    if (c >= 0x80 || (kClasses.bits[c] & kStartsText)) return p;
  }
}

// The arrays grow in fixed steps; a large document would be copied over and
// over, so room is made by doubling ahead of the appends.
void reserve(cMemStruct& m, unsigned n) {
  unsigned count = m.getCount();
  if (m.getCapacity() - count >= n) return;
  unsigned more = m.getCapacity() > n ? m.getCapacity() : n;
  if (m.addEx(more)) m.truncate(count);
}

// Most values are a few units long, shorter than a library call costs.
inline void copyUnits(const vxchar* from, unsigned n, vxchar* out) {
  if (n > 24) {
    std::memcpy(out, from, n * sizeof(vxchar));
    return;
  }
  for (unsigned k = 0; k < n; ++k) out[k] = from[k];
}

bool startsWith(const vxchar* p, const char16_t* s) {
  for (; *s; ++p, ++s)
    if (*p != *s) return false;
  return true;
}

// Entities and the escaped blank of values and text runs; returns the
// number of units written to out (never more than the run's length).
unsigned decode(const vxchar* from, const vxchar* to, vxchar* out) {
  static const struct {
    const char16_t* name;
    unsigned length;
    vxchar ch;
  } entities[] = {{u"amp;", 4, u'&'}, {u"lt;", 3, u'<'}, {u"gt;", 3, u'>'}, {u"quot;", 5, u'"'}, {u"apos;", 5, u'\''}};
  unsigned n = 0;
  for (const vxchar* q = from; q < to; ++q) {
    vxchar c = *q;
    if (c == u'&') {
      for (const auto& e : entities) {
        if (to - (q + 1) >= static_cast<long>(e.length) && startsWith(q + 1, e.name)) {
          c = e.ch;
          q += e.length;
          break;
        }
      }
    } else if (c == u'\\' && q + 1 < to && q[1] == u' ') {
      c = u' ';
      ++q;
    }
    out[n++] = c;
  }
  return n;
}

bool sameUnits(const vxchar* a, const vxchar* b, unsigned n) {
  for (unsigned k = 0; k < n; ++k)
    if (a[k] != b[k]) return false;
  return true;
}

// Names met earlier in this parse, by their exact spelling in the text (which
// outlives the parse), with the pool position the index gave them. A miss or
// a collision just asks the index again.
class NameCache {
 public:
  bool find(const vxchar* s, unsigned len, uint32_t* pos) const {
    const Slot& slot = m_slots[slotOf(s, len)];
    if (!slot.text || slot.length != len || !sameUnits(slot.text, s, len)) return false;
    *pos = slot.pos;
    return true;
  }
  void keep(const vxchar* s, unsigned len, uint32_t pos) {
    m_slots[slotOf(s, len)] = {s, len, pos};
  }

 private:
  struct Slot {
    const vxchar* text;
    uint32_t length;
    uint32_t pos;
  };
  static const unsigned kSlots = 256;
  // The length, both ends and the middle: independent products, so the
  // slot is known a few cycles after the name ends.
  static unsigned slotOf(const vxchar* s, unsigned len) {
    uint32_t h = len * 0x9E5u;
    if (len) h += s[0] * 0x3Bu + s[len / 2] * 0x1F3u + s[len - 1] * 0x2C9u + s[len > 1 ? 1 : 0] * 0x65u;
    return (h ^ (h >> 8)) & (kSlots - 1);
  }
  Slot m_slots[kSlots] = {};
};

}  // namespace

class cXmlParser {
 public:
  cXmlParser(cXml* doc, const vxchar* text, int* line) : m_doc(doc), m_p(text), m_line(line) {}
  ~cXmlParser() { countValues(); }
  int run(const vxchar* source);

 private:
  bool step();
  bool content();
  bool tagName();
  bool attrName();
  bool attrValue();
  bool text();
  bool newLine();
  bool skipBlanks();
  bool skipPast(const char16_t* end);
  enum Markup { kNoMarkup, kSkipped, kBroken };
  Markup skipMarkup();
  bool intern(cIndStr& index, NameCache& cache, const vxchar* from, const vxchar* to, uint32_t* pos);
  bool poolValue(const vxchar* from, const vxchar* to, vxulong* pos);
  bool makeValueRoom(unsigned n);
  void countValues();
  VX_XML_REC* records() const;
  bool addRec(uint32_t tag, uint32_t item, vxulong value, bool firstOfElement);
  bool addWideRec(uint32_t tag, uint32_t item, bool firstOfElement, unsigned idx);
  bool onTagNameBlank();
  bool onTagNameEnd(bool empty);
  bool onEquals();
  bool onValueEnd();
  bool onLessThan();
  bool onCloseTag();
  bool storeText();
  bool internTag();
  bool openElement(long idx);
  void startRun(State state) {
    m_start = m_p;
    m_decode = false;
    m_state = state;
  }

  cXml* m_doc;
  const vxchar* m_p;
  int* m_line;
  State m_state = kContent;
  long m_cur = -1;
  long m_prev = -1;
  long m_elemFirst = -1;
  uint32_t m_source = 0;
  uint32_t m_tag = cXml::kNoLink;
  uint32_t m_item = cXml::kNoLink;
  bool m_firstAttr = true;
  // The value or text run since m_start holds an '&' or a '\' (or markup).
  bool m_decode = false;
  const vxchar* m_start = nullptr;
  // Room taken ahead in the value pool: values are written there and the
  // pool's count catches up when more room is taken and when the parse ends.
  vxchar* m_valueFree = nullptr;
  unsigned m_valueAt = 0;
  unsigned m_valueRoom = 0;
  NameCache m_tagCache;
  NameCache m_itemCache;
  // The open elements' names as written: a closing tag must repeat its own
  // element's spelling, not the interned one another element may have set.
  struct Written {
    const vxchar* name;
    unsigned length;
  };
  Written m_tagName = {nullptr, 0};
  vx_vector<Written> m_open;
};

int cXmlParser::run(const vxchar* source) {
  static const vxchar empty[1] = {0};
  if (!source) source = empty;
  unsigned pos = 0;
  unsigned len = cStrProc::GetStrLengthU(source);
  if (!m_doc->m_sources.add(len + 1, &pos, source)) return 0;
  // Records keep 16-bit name positions: a pool beyond that makes the
  // document wide.
  if (pos >= cXml::kNone && !m_doc->widen()) return 0;
  m_source = pos;
  if (*m_p == 0xFEFF) ++m_p;
  while (*m_p)
    if (!step()) return 0;
  m_doc->m_endedInside = m_cur >= 0 || m_state == kTagName || m_state == kAttributes || m_state == kAttrValue;
  return 1;
}

// One token of the current state: the scan to the unit that ends it, then
// that unit's action. The end of text ends the parse in every state.
bool cXmlParser::step() {
  switch (m_state) {
    case kContent: return content();
    case kTagName: return tagName();
    case kAttributes: return attrName();
    case kAttrValue: return attrValue();
    case kText: return text();
  }
  return false;
}

bool cXmlParser::newLine() {
  ++*m_line;
  ++m_p;
  return true;
}

bool cXmlParser::content() {
  m_p = m_cur >= 0 ? skipContent(m_p) : scan<kEndsOutside>(m_p);
  switch (*m_p) {
    case 0: return true;
    case u'\n': return newLine();
    case u'<': return onLessThan();
    case u'>': return false;
  }
  startRun(kText);
  return true;
}

bool cXmlParser::text() {
  m_p = scan<kEndsText>(m_p);
  switch (*m_p) {
    case 0: return true;
    case u'\n': return newLine();
    case u'<': return onLessThan();
    case u'>': return false;
  }
  m_decode = true;
  ++m_p;
  return true;
}

bool cXmlParser::tagName() {
  m_p = scan<kEndsTagName>(m_p);
  switch (*m_p) {
    case 0: return true;
    case u'\n': return newLine();
    case u' ':
    case u'\t': return onTagNameBlank();
    case u'>': return onTagNameEnd(false);
    case u'/': return onTagNameEnd(true);
  }
  return false;  // '<'
}

bool cXmlParser::attrName() {
  m_p = scan<kEndsAttrName>(m_p);
  switch (*m_p) {
    case 0: return true;
    case u'\n': return newLine();
    case u'=': return onEquals();
  }
  return false;  // '<' or '>'
}

bool cXmlParser::attrValue() {
  m_p = scan<kEndsValue>(m_p);
  switch (*m_p) {
    case 0: return true;
    case u'\n': return newLine();
    case u'"': return onValueEnd();
    case u'<':
    case u'>': return false;
  }
  m_decode = true;
  ++m_p;
  return true;
}

bool cXmlParser::skipBlanks() {
  for (; is(*m_p, kBlank); ++m_p)
    if (*m_p == u'\n') ++*m_line;
  return *m_p != 0;
}

// Moves to just after the next occurrence of end; false when the text ends.
bool cXmlParser::skipPast(const char16_t* end) {
  for (; *m_p; ++m_p) {
    if (startsWith(m_p, end)) {
      m_p += std::char_traits<char16_t>::length(end);
      return true;
    }
    if (*m_p == u'\n') ++*m_line;
  }
  return false;
}

// At a '<': declarations, processing instructions and comments are passed
// over, leaving the state as it was.
cXmlParser::Markup cXmlParser::skipMarkup() {
  if (m_p[1] == u'?') {
    m_p += 2;
    return skipPast(u">") ? kSkipped : kBroken;
  }
  if (m_p[1] == u'!' && m_p[2] == u'-' && m_p[3] == u'-') {
    m_p += 4;
    return skipPast(u"-->") ? kSkipped : kBroken;
  }
  return kNoMarkup;
}

bool cXmlParser::intern(cIndStr& index, NameCache& cache, const vxchar* from, const vxchar* to, uint32_t* pos) {
  unsigned len = static_cast<unsigned>(to - from);
  if (len > kMaxName) {
    *pos = cXml::kNoLink;
    return true;
  }
  if (cache.find(from, len, pos)) return true;
  int at = index.addSortedStrW(from, len, 0);
  if (at < 0 || (at >= cXml::kNone && !m_doc->widen())) return false;
  *pos = static_cast<uint32_t>(at);
  cache.keep(from, len, *pos);
  return true;
}

// The run is decoded straight into the value pool's free room.
bool cXmlParser::poolValue(const vxchar* from, const vxchar* to, vxulong* pos) {
  const unsigned n = static_cast<unsigned>(to - from);
  if (n > kMaxValue) return false;
  if (m_valueRoom <= n && !makeValueRoom(n + 1)) return false;
  if (m_valueAt > cXml::kPosMask) return false;
  vxchar* out = m_valueFree;
  unsigned len = n;
  if (m_decode)
    len = decode(from, to, out);
  else
    copyUnits(from, n, out);
  out[len] = 0;
  *pos = m_valueAt;
  m_valueFree += len + 1;
  m_valueAt += len + 1;
  m_valueRoom -= len + 1;
  return true;
}

bool cXmlParser::makeValueRoom(unsigned n) {
  countValues();
  cMemStruct& pool = m_doc->m_values;
  reserve(pool, n);
  unsigned count = 0;
  vxchar* free = reinterpret_cast<vxchar*>(pool.expand(n, &count));
  if (!free) return false;
  m_valueFree = free;
  m_valueAt = count;
  m_valueRoom = pool.getCapacity() - count;
  return true;
}

void cXmlParser::countValues() {
  cMemStruct& pool = m_doc->m_values;
  if (m_valueFree && m_valueAt > pool.getCount()) pool.addEx(m_valueAt - pool.getCount());
  m_valueFree = nullptr;
  m_valueRoom = 0;
}

// The records' storage; valid until the next record is added.
VX_XML_REC* cXmlParser::records() const {
  const cMemStruct& recs = m_doc->m_recs;
  return reinterpret_cast<VX_XML_REC*>(recs.getFree()) - recs.getCount();
}

bool cXmlParser::addRec(uint32_t tag, uint32_t item, vxulong value, bool firstOfElement) {
  cMemStruct& recs = m_doc->m_recs;
  unsigned idx = recs.getCount();
  if (idx >= cXml::kMaxRecords) return false;
  // Index 0xFFFF would read as "none" in a record: from there on the names
  // and links go to the side table.
  if (idx >= cXml::kNone && !m_doc->widen()) return false;
  if (m_doc->m_wide) {
    if (!addWideRec(tag, item, firstOfElement, idx)) return false;
  }
  reserve(recs, 1);
  VX_XML_REC* r = reinterpret_cast<VX_XML_REC*>(recs.addOne(nullptr, nullptr));
  if (!r) return false;
  if (m_doc->m_wide) {
    *r = {value, cXml::kNone, cXml::kNone, cXml::kNone, cXml::kNone, cXml::kNone, cXml::kNone, 0xFFFFFFFFu};
    if (!firstOfElement) r[-1].value &= ~cXml::kLastBit;
    if (m_cur < 0) m_doc->m_lastTop = static_cast<vxlong>(idx);
    return true;
  }
  *r = {value,
        static_cast<uint16_t>(m_source),
        static_cast<uint16_t>(tag == cXml::kNoLink ? cXml::kNone : tag),
        static_cast<uint16_t>(item == cXml::kNoLink ? cXml::kNone : item),
        static_cast<uint16_t>(m_cur < 0 ? cXml::kNone : m_cur),
        cXml::kNone,
        cXml::kNone,
        0xFFFFFFFFu};
  VX_XML_REC* all = r - idx;
  uint16_t link = static_cast<uint16_t>(idx);
  if (m_cur >= 0 && all[m_cur].child == cXml::kNone) all[m_cur].child = link;
  if (firstOfElement) {
    if (m_prev >= 0 && all[m_prev].sibling == cXml::kNone) all[m_prev].sibling = link;
  } else {
    all[idx - 1].value &= ~cXml::kLastBit;
  }
  if (m_cur < 0) {
    // Top-level records, attribute records too, are chained one after another.
    if (m_doc->m_lastTop >= 0 && all[m_doc->m_lastTop].sibling == cXml::kNone) all[m_doc->m_lastTop].sibling = link;
    m_doc->m_lastTop = static_cast<vxlong>(idx);
  }
  return true;
}

// The names and links of record idx of a wide document, linked as addRec
// links the records of a narrow one; added before the record itself.
bool cXmlParser::addWideRec(uint32_t tag, uint32_t item, bool firstOfElement, unsigned idx) {
  cMemStruct& table = m_doc->m_links;
  if (table.getCount() != idx) return false;
  reserve(table, 1);
  cXml::Links* l = reinterpret_cast<cXml::Links*>(table.addOne(nullptr, nullptr));
  if (!l) return false;
  *l = {m_source, tag, item, m_cur < 0 ? cXml::kNoLink : static_cast<uint32_t>(m_cur), cXml::kNoLink, cXml::kNoLink};
  cXml::Links* all = l - idx;
  if (m_cur >= 0 && all[m_cur].child == cXml::kNoLink) all[m_cur].child = idx;
  if (firstOfElement && m_prev >= 0 && all[m_prev].sibling == cXml::kNoLink) all[m_prev].sibling = idx;
  const vxlong top = m_doc->m_lastTop;
  if (m_cur < 0 && top >= 0 && all[top].sibling == cXml::kNoLink) all[top].sibling = idx;
  return true;
}

bool cXmlParser::internTag() {
  m_tagName = {m_start, static_cast<unsigned>(m_p - m_start)};
  return intern(m_doc->m_tags, m_tagCache, m_start, m_p, &m_tag);
}

bool cXmlParser::openElement(long idx) {
  m_open.push_back(m_tagName);
  m_cur = idx;
  m_prev = -1;
  return true;
}

bool cXmlParser::onTagNameBlank() {
  if (!internTag() || !skipBlanks()) return false;
  m_state = kAttributes;
  m_firstAttr = true;
  m_start = m_p;
  return true;
}

// '>' or '/' right after a tag name: an element without attributes.
bool cXmlParser::onTagNameEnd(bool empty) {
  if (!internTag()) return false;
  ++m_p;
  if (empty) {
    if (*m_p != u'>') return false;
    ++m_p;
  } else if (!skipBlanks()) {
    return false;
  }
  long idx = m_doc->m_recs.getCount();
  if (!addRec(m_tag, cXml::kNoLink, cXml::kNoValue, true)) return false;
  m_state = kContent;
  if (!empty) return openElement(idx);
  m_prev = idx;
  return true;
}

bool cXmlParser::onEquals() {
  if (!intern(m_doc->m_items, m_itemCache, m_start, m_p, &m_item)) return false;
  ++m_p;
  if (!skipBlanks() || *m_p != u'"') return false;
  ++m_p;
  startRun(kAttrValue);
  return true;
}

bool cXmlParser::onValueEnd() {
  vxulong pos = 0;
  if (!poolValue(m_start, m_p, &pos)) return false;
  ++m_p;
  if (!skipBlanks()) return false;
  long idx = m_doc->m_recs.getCount();
  if (m_firstAttr) m_elemFirst = idx;
  if (!addRec(m_tag, m_item, pos | cXml::kLastBit, m_firstAttr)) return false;
  m_firstAttr = false;
  if (*m_p == u'/') {
    if (m_p[1] != u'>') return false;
    m_p += 2;
    m_prev = m_elemFirst;
    m_state = kContent;
  } else if (*m_p == u'>') {
    ++m_p;
    m_state = kContent;
    return openElement(m_elemFirst);
  } else {
    m_start = m_p;
    m_state = kAttributes;
  }
  return true;
}

bool cXmlParser::storeText() {
  vxulong pos = 0;
  if (!poolValue(m_start, m_p, &pos)) return false;
  records()[m_cur].value = pos | cXml::kLastBit;
  return true;
}

// The name's line feeds count as the line feeds of any other state do.
bool cXmlParser::onCloseTag() {
  if (m_cur < 0 || m_open.empty()) return false;
  const Written& open = m_open.back();
  const vxchar* q = m_p + 2;
  for (unsigned k = 0; k < open.length; ++k, ++q) {
    if (*q != open.name[k]) return false;
    if (*q == u'\n') ++*m_line;
  }
  if (*q != u'>') return false;
  m_open.pop_back();
  m_p = q + 1;
  m_prev = m_cur;
  const uint32_t parent = m_doc->parentOf(static_cast<unsigned>(m_cur));
  m_cur = parent == cXml::kNoLink ? -1 : static_cast<long>(parent);
  return true;
}

bool cXmlParser::onLessThan() {
  Markup markup = skipMarkup();
  if (markup != kNoMarkup) {
    // Markup inside a text run stays part of it, and is decoded with it.
    m_decode = true;
    return markup == kSkipped;
  }
  if (m_state == kText) {
    if (!storeText()) return false;
    m_state = kContent;
  }
  if (m_p[1] == u'/') return onCloseTag();
  ++m_p;
  m_start = m_p;
  m_state = kTagName;
  return true;
}

int cXml::addFromText(const vxchar* text, const vxchar* source, int* line) {
  int ownLine = 0;
  if (!line) line = &ownLine;
  *line = 1;
  // A document moved into one block is read-only.
  if (!text || m_block.getCount()) return 0;
  m_sorted = 0;
  m_sortIndex.erase();
  m_sortWide.erase();
  // Running out of memory ends the parse as a syntax error does.
  return VxFailOnNoMemory("parse xml", [&] {
    cXmlParser parser(this, text, line);
    return parser.run(source);
  });
}
