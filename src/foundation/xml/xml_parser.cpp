// The strict parser of cXml: five states over 16-bit text, records appended
// and linked as start tags are read, line feeds counted for error lines.
#include <cstring>
#include <string>

#include "foundation/memory/memory_boundary.h"
#include "foundation/text/string_proc.h"
#include "foundation/xml/xml_document.h"

namespace {

enum State { kContent, kTagName, kAttributes, kAttrValue, kText };

const unsigned kMaxName = 255;
const unsigned kMaxValue = 511;

bool isBlank(vxchar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The arrays grow in fixed steps; a large document would be copied over and
// over, so room is made by doubling ahead of the appends.
void reserve(cMemStruct& m, unsigned n) {
  unsigned count = m.getCount();
  if (m.getCapacity() - count >= n) return;
  unsigned more = m.getCapacity() > n ? m.getCapacity() : n;
  if (m.addEx(more)) m.truncate(count);
}

bool startsWith(const vxchar* p, const char16_t* s) {
  for (; *s; ++p, ++s)
    if (*p != *s) return false;
  return true;
}

}  // namespace

class cXmlParser {
 public:
  cXmlParser(cXml* doc, const vxchar* text, int* line) : m_doc(doc), m_p(text), m_line(line) {}
  int run(const vxchar* source);

 private:
  bool step();
  bool skipBlanks();
  bool skipPast(const char16_t* end);
  enum Markup { kNoMarkup, kSkipped, kBroken };
  Markup skipMarkup();
  bool intern(cIndStr& index, const vxchar* from, const vxchar* to, uint16_t* pos);
  bool poolValue(const vxchar* from, const vxchar* to, vxulong* pos);
  bool addRec(uint16_t tag, uint16_t item, vxulong value, bool firstOfElement);
  bool onTagNameBlank();
  bool onTagNameEnd(bool empty);
  bool onEquals();
  bool onValueEnd();
  bool onLessThan();
  bool onCloseTag();
  bool storeText();
  bool internTag();
  bool openElement(long idx);

  cXml* m_doc;
  const vxchar* m_p;
  int* m_line;
  State m_state = kContent;
  long m_cur = -1;
  long m_prev = -1;
  long m_elemFirst = -1;
  uint16_t m_source = 0;
  uint16_t m_tag = cXml::kNone;
  uint16_t m_item = cXml::kNone;
  bool m_firstAttr = true;
  const vxchar* m_start = nullptr;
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
  // Records keep 16-bit name positions: a pool beyond that cannot be linked.
  if (pos >= cXml::kNone) return 0;
  m_source = static_cast<uint16_t>(pos);
  if (*m_p == 0xFEFF) ++m_p;
  while (*m_p)
    if (!step()) return 0;
  return 1;
}

bool cXmlParser::skipBlanks() {
  for (; isBlank(*m_p); ++m_p)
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

bool cXmlParser::intern(cIndStr& index, const vxchar* from, const vxchar* to, uint16_t* pos) {
  unsigned len = static_cast<unsigned>(to - from);
  if (len > kMaxName) {
    *pos = cXml::kNone;
    return true;
  }
  int at = index.addSortedStrW(from, len, 0);
  if (at < 0 || at >= cXml::kNone) return false;
  *pos = static_cast<uint16_t>(at);
  return true;
}

bool cXmlParser::poolValue(const vxchar* from, const vxchar* to, vxulong* pos) {
  if (to - from > static_cast<long>(kMaxValue)) return false;
  vxchar buf[kMaxValue + 1];
  unsigned n = 0;
  static const struct {
    const char16_t* name;
    vxchar ch;
  } entities[] = {{u"amp;", u'&'}, {u"lt;", u'<'}, {u"gt;", u'>'}, {u"quot;", u'"'}, {u"apos;", u'\''}};
  for (const vxchar* q = from; q < to; ++q) {
    vxchar c = *q;
    if (c == u'&') {
      for (const auto& e : entities) {
        unsigned elen = static_cast<unsigned>(std::char_traits<char16_t>::length(e.name));
        if (to - (q + 1) >= static_cast<long>(elen) && startsWith(q + 1, e.name)) {
          c = e.ch;
          q += elen;
          break;
        }
      }
    } else if (c == u'\\' && q + 1 < to && q[1] == u' ') {
      c = u' ';
      ++q;
    }
    buf[n++] = c;
  }
  buf[n] = 0;
  unsigned at = 0;
  reserve(m_doc->m_values, n + 1);
  if (!m_doc->m_values.add(n + 1, &at, buf)) return false;
  if (at > cXml::kPosMask) return false;
  *pos = at;
  return true;
}

bool cXmlParser::addRec(uint16_t tag, uint16_t item, vxulong value, bool firstOfElement) {
  cMemStruct& recs = m_doc->m_recs;
  unsigned idx = recs.getCount();
  if (idx >= cXml::kNone) return false;
  VX_XML_REC r = {value,       m_source,    tag,        item, static_cast<uint16_t>(m_cur < 0 ? cXml::kNone : m_cur),
                  cXml::kNone, cXml::kNone, 0xFFFFFFFFu};
  reserve(recs, 1);
  if (!recs.addOne(nullptr, &r)) return false;
  uint16_t link = static_cast<uint16_t>(idx);
  if (m_cur >= 0 && m_doc->rec(m_cur)->child == cXml::kNone) m_doc->rec(m_cur)->child = link;
  if (firstOfElement) {
    if (m_prev >= 0 && m_doc->rec(m_prev)->sibling == cXml::kNone) m_doc->rec(m_prev)->sibling = link;
  } else {
    m_doc->rec(idx - 1)->value &= ~cXml::kLastBit;
  }
  if (m_cur < 0) {
    // Top-level records, attribute records too, are chained one after another.
    if (m_doc->m_lastTop >= 0 && m_doc->rec(m_doc->m_lastTop)->sibling == cXml::kNone)
      m_doc->rec(m_doc->m_lastTop)->sibling = link;
    m_doc->m_lastTop = static_cast<vxlong>(idx);
  }
  return true;
}

bool cXmlParser::internTag() {
  m_tagName = {m_start, static_cast<unsigned>(m_p - m_start)};
  return intern(m_doc->m_tags, m_start, m_p, &m_tag);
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
  if (!addRec(m_tag, cXml::kNone, cXml::kNoValue, true)) return false;
  m_state = kContent;
  if (!empty) return openElement(idx);
  m_prev = idx;
  return true;
}

bool cXmlParser::onEquals() {
  if (!intern(m_doc->m_items, m_start, m_p, &m_item)) return false;
  ++m_p;
  if (!skipBlanks() || *m_p != u'"') return false;
  ++m_p;
  m_start = m_p;
  m_state = kAttrValue;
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
  m_doc->rec(m_cur)->value = pos | cXml::kLastBit;
  return true;
}

bool cXmlParser::onCloseTag() {
  if (m_cur < 0 || m_open.empty()) return false;
  const Written& open = m_open.back();
  const vxchar* q = m_p + 2;
  for (unsigned k = 0; k < open.length; ++k, ++q)
    if (*q != open.name[k]) return false;
  if (*q != u'>') return false;
  m_open.pop_back();
  m_p = q + 1;
  m_prev = m_cur;
  uint16_t parent = m_doc->rec(m_cur)->parent;
  m_cur = parent == cXml::kNone ? -1 : parent;
  return true;
}

bool cXmlParser::onLessThan() {
  Markup markup = skipMarkup();
  if (markup != kNoMarkup) return markup == kSkipped;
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

bool cXmlParser::step() {
  vxchar c = *m_p;
  if (c == u'\n') ++*m_line;
  switch (m_state) {
    case kTagName:
      if (c == u' ' || c == u'\t') return onTagNameBlank();
      if (c == u'>') return onTagNameEnd(false);
      if (c == u'/') return onTagNameEnd(true);
      if (c == u'<') return false;
      break;
    case kAttributes:
      if (c == u'=') return onEquals();
      if (c == u'<' || c == u'>') return false;
      break;
    case kAttrValue:
      if (c == u'"') return onValueEnd();
      if (c == u'<' || c == u'>') return false;
      break;
    case kText:
      if (c == u'<') return onLessThan();
      if (c == u'>') return false;
      break;
    case kContent:
      if (c == u'<') return onLessThan();
      if (c == u'>') return false;
      if (m_cur >= 0 && !isBlank(c) && c != u'=' && c != u'"' && c != u'/') {
        m_start = m_p;
        m_state = kText;
      }
      break;
  }
  ++m_p;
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
  // Running out of memory ends the parse as a syntax error does.
  return VxFailOnNoMemory("parse xml", [&] {
    cXmlParser parser(this, text, line);
    return parser.run(source);
  });
}
