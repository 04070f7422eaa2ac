// Test support: the XML grammar of cXml written out one character per step,
// as the plain reference that the parser's scanning fast paths are compared
// with (by the parse-rules test and the parse fuzz target). Foundation tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/text/string_proc.h"
#include "foundation/xml/xml_document.h"

namespace vxtest {
namespace xmlref {

using u16 = std::u16string;

// An element gives one record per attribute, each repeating the tag, or a single record without an
// item when it has no attributes.
struct RefRec {
  bool tagNone;
  u16 tag;
  bool itemNone;
  u16 item;
  bool hasValue;
  u16 value;
  bool last;
  // Indexes into RefDoc::recs, with -1 for no link.
  long parent, child, sibling;
};

struct RefDoc {
  // Becomes 1 only when the end of the text is reached. After a failure, line and recs keep what
  // was read so far, and difference() compares those too.
  int ok = 0;
  int line = 1;
  long lastTop = -1;
  std::vector<RefRec> recs;
};

inline bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Decodes in one pass, so the result of an entity is not read again: "&amp;lt;" gives "&lt;". An
// unknown or unfinished entity keeps its "&", and a backslash disappears only before a space.
inline u16 decodeRun(const u16& raw) {
  static const std::pair<u16, char16_t> entities[] = {
      {u"amp;", u'&'}, {u"lt;", u'<'}, {u"gt;", u'>'}, {u"quot;", u'"'}, {u"apos;", u'\''}};
  u16 out;
  for (size_t k = 0; k < raw.size(); ++k) {
    char16_t c = raw[k];
    if (c == u'&') {
      for (const auto& e : entities)
        if (raw.compare(k + 1, e.first.size(), e.first) == 0) {
          c = e.second;
          k += e.first.size();
          break;
        }
    } else if (c == u'\\' && k + 1 < raw.size() && raw[k + 1] == u' ') {
      c = u' ';
      ++k;
    }
    out += c;
  }
  return out;
}

class RefParser {
 public:
  explicit RefParser(const u16& text) : t_(text) {}

  RefDoc run() {
    if (at(0) == 0xFEFF) i_ = 1;
    for (;;) {
      const char16_t c = at(i_);
      // The end is accepted in whatever state the parser is in: "<r>t" succeeds unclosed. Input
      // that must go on fails earlier, inside the step that needs more.
      if (c == 0) {
        d_.ok = 1;
        return d_;
      }
      if (c == u'\n') ++d_.line;
      if (!step(c)) return d_;
    }
  }

 private:
  enum State { kContent, kTagName, kAttributes, kAttrValue, kText };

  // Reading past the end gives 0, so the lookahead below needs no bounds checks. A zero unit
  // inside the text ends the parse in the same way.
  char16_t at(size_t k) const { return k < t_.size() ? t_[k] : 0; }
  u16 since(size_t from) const { return t_.substr(from, i_ - from); }

  // False means the text ended here, which callers treat as an error: "<r>" alone fails, while
  // "<r/>" does not come this way. Newlines are counted here because run() sees only the character
  // each step starts on.
  bool skipBlanks() {
    for (; blank(at(i_)); ++i_)
      if (at(i_) == u'\n') ++d_.line;
    return at(i_) != 0;
  }

  bool skipPast(const u16& end) {
    for (; at(i_); ++i_) {
      if (t_.compare(i_, end.size(), end) == 0) {
        i_ += end.size();
        return true;
      }
      if (at(i_) == u'\n') ++d_.line;
    }
    return false;
  }

  void name(const u16& n, bool* none, u16* out) {
    *none = n.size() > 255;
    *out = n;
  }

  bool value(size_t from, u16* out) {
    // Counts units as written, before decoding: 506 letters and "&amp;" make 511 and pass, though
    // they decode to 507.
    if (i_ - from > 511) return false;
    *out = decodeRun(since(from));
    return true;
  }

  bool add(bool itemNone, const u16& item, bool hasValue, const u16& v, bool first) {
    const long idx = static_cast<long>(d_.recs.size());
    d_.recs.push_back({tagNone_, tag_, itemNone, item, hasValue, v, true, cur_, -1, -1});
    // Only the first record added under a parent becomes its child; later elements are reached
    // through sibling links.
    if (cur_ >= 0 && d_.recs[cur_].child < 0) d_.recs[cur_].child = idx;
    if (first) {
      // Below the top level, siblings link first record to first record, skipping the other
      // attributes.
      if (prev_ >= 0 && d_.recs[prev_].sibling < 0) d_.recs[prev_].sibling = idx;
    } else {
      // Attributes of one element are added back to back, so the record before this one belongs to
      // the same element and is no longer its last.
      d_.recs[idx - 1].last = false;
    }
    // At the top level every record joins the chain, attributes included: <p a="1" b="2"/><q/>
    // links 0 to 1 and 1 to 2. Record 0 already has its sibling when q arrives, so prev_ does not
    // change it.
    if (cur_ < 0) {
      if (d_.lastTop >= 0 && d_.recs[d_.lastTop].sibling < 0) d_.recs[d_.lastTop].sibling = idx;
      d_.lastTop = idx;
    }
    return true;
  }

  void open(long idx) {
    // The name is kept as written, since the closing tag must match it exactly, letter case
    // included.
    open_.push_back(written_);
    cur_ = idx;
    prev_ = -1;
  }

  bool lessThan() {
    // Instructions and comments leave the state alone. Inside text, start_ stays put too, so their
    // markup becomes part of the value and counts towards its limit.
    if (at(i_ + 1) == u'?') {
      i_ += 2;
      return skipPast(u">");
    }
    if (at(i_ + 1) == u'!' && at(i_ + 2) == u'-' && at(i_ + 3) == u'-') {
      i_ += 4;
      return skipPast(u"-->");
    }
    if (st_ == kText) {
      u16 v;
      if (!value(start_, &v)) return false;
      // Text goes to the open element's first record, so in <e a="1">x</e> it replaces the 1, and
      // a later run replaces an earlier one.
      d_.recs[cur_].hasValue = true;
      d_.recs[cur_].value = v;
      d_.recs[cur_].last = true;
      st_ = kContent;
    }
    if (at(i_ + 1) == u'/') {
      if (cur_ < 0) return false;
      const u16& want = open_.back();
      size_t q = i_ + 2;
      for (char16_t w : want) {
        if (at(q) != w) return false;
        // A tag name may contain newlines, and run() never sees the ones passed over here.
        if (w == u'\n') ++d_.line;
        ++q;
      }
      if (at(q) != u'>') return false;
      open_.pop_back();
      i_ = q + 1;
      prev_ = cur_;
      cur_ = d_.recs[cur_].parent;
      return true;
    }
    ++i_;
    start_ = i_;
    st_ = kTagName;
    return true;
  }

  bool tagEnd(bool empty) {
    written_ = since(start_);
    name(written_, &tagNone_, &tag_);
    ++i_;
    if (empty) {
      if (at(i_) != u'>') return false;
      ++i_;
    } else if (!skipBlanks()) {
      return false;
    }
    const long idx = static_cast<long>(d_.recs.size());
    if (!add(true, u"", false, u"", true)) return false;
    st_ = kContent;
    if (empty)
      prev_ = idx;
    else
      open(idx);
    return true;
  }

  bool valueEnd() {
    u16 v;
    if (!value(start_, &v)) return false;
    ++i_;
    // Blanks are skipped before the record is added, so <r x="1" cut after the quote fails with no
    // record, while <r x="1"/x fails with one.
    if (!skipBlanks()) return false;
    const long idx = static_cast<long>(d_.recs.size());
    if (firstAttr_) elemFirst_ = idx;
    if (!add(itemNone_, item_, true, v, firstAttr_)) return false;
    firstAttr_ = false;
    if (at(i_) == u'/') {
      if (at(i_ + 1) != u'>') return false;
      i_ += 2;
      prev_ = elemFirst_;
      st_ = kContent;
    } else if (at(i_) == u'>') {
      ++i_;
      st_ = kContent;
      // Children hang from the element's first attribute record, not from the one just added.
      open(elemFirst_);
    } else {
      start_ = i_;
      st_ = kAttributes;
    }
    return true;
  }

  bool step(char16_t c) {
    switch (st_) {
      case kTagName:
        // Only a space or tab ends the name here; a newline or carriage return becomes part of it.
        if (c == u' ' || c == u'\t') {
          written_ = since(start_);
          name(written_, &tagNone_, &tag_);
          if (!skipBlanks()) return false;
          st_ = kAttributes;
          firstAttr_ = true;
          start_ = i_;
          return true;
        }
        if (c == u'>') return tagEnd(false);
        if (c == u'/') return tagEnd(true);
        if (c == u'<') return false;
        break;
      case kAttributes:
        if (c == u'=') {
          // The name runs right up to the "=", so blanks before it are kept: x ="1" is named "x ".
          name(since(start_), &itemNone_, &item_);
          ++i_;
          if (!skipBlanks() || at(i_) != u'"') return false;
          start_ = ++i_;
          st_ = kAttrValue;
          return true;
        }
        if (c == u'<' || c == u'>') return false;
        break;
      case kAttrValue:
        if (c == u'"') return valueEnd();
        if (c == u'<' || c == u'>') return false;
        break;
      case kText:
        if (c == u'<') return lessThan();
        if (c == u'>') return false;
        break;
      case kContent:
        if (c == u'<') return lessThan();
        if (c == u'>') return false;
        // Text starts only inside an element, and leading blanks, "=", quotes and slashes are
        // dropped. Once it has started, they are kept.
        if (cur_ >= 0 && !blank(c) && c != u'=' && c != u'"' && c != u'/') {
          start_ = i_;
          st_ = kText;
        }
        break;
    }
    ++i_;
    return true;
  }

  // Held by reference, so the text must outlive the parser.
  const u16& t_;
  size_t i_ = 0;
  RefDoc d_;
  State st_ = kContent;
  // cur_ is the first record of the open element, prev_ that of the last finished element beside
  // the next one; -1 means none.
  long cur_ = -1, prev_ = -1, elemFirst_ = -1;
  bool firstAttr_ = true;
  size_t start_ = 0;
  bool tagNone_ = true, itemNone_ = true;
  u16 tag_, item_, written_;
  std::vector<u16> open_;
};

// Names equal but for letter case share the spelling the index met first.
class Spellings {
 public:
  // The reference holds only until the next new name, because push_back may move the stored
  // strings.
  const u16& of(const u16& name) {
    for (const u16& s : first_)
      if (cStrProc::StringCompareW(s.c_str(), name.c_str(), 0, static_cast<unsigned*>(nullptr)) == 0) return s;
    first_.push_back(name);
    return first_.back();
  }

 private:
  std::vector<u16> first_;
};

inline std::string show(const u16& s) {
  std::string out;
  for (char16_t c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out;
}

// A null text differs even from an empty one.
inline bool same(const vxchar* got, const u16& want) { return got && u16(got) == want; }

// The first difference between cXml's parse of text and the reference's, or
// an empty text when they agree on the result, the line, and every record's
// links, last-record bit, user word, source, names and value.
inline std::string difference(const u16& text) {
  const RefDoc want = RefParser(text).run();
  cXml doc;
  int line = 0;
  const int ok = doc.addFromText(text.c_str(), u"src", &line);
  char buf[160];
  // Equal record counts are settled first, so the loop below can use one index for both sides.
  if (ok != want.ok || line != want.line || doc.getRecordsNumber() != want.recs.size() || doc.m_lastTop != want.lastTop) {
    std::snprintf(buf, sizeof buf, "result %d/%d, line %d/%d, records %u/%zu, last top %ld/%ld", ok, want.ok, line,
                  want.line, doc.getRecordsNumber(), want.recs.size(), static_cast<long>(doc.m_lastTop), want.lastTop);
    return buf;
  }
  // Tags and items have separate spellings, and records must be visited in order for the first
  // spelling met to be the right one.
  Spellings tags, items;
  for (size_t k = 0; k < want.recs.size(); ++k) {
    const int i = static_cast<int>(k);
    const RefRec& w = want.recs[k];
    const VX_XML_REC* r = doc.getRec(i);
    const char* what = nullptr;
    if (doc.getParentTagInd(i) != w.parent || doc.getChildTagInd(i) != w.child || doc.getNextTagInd(i) != w.sibling)
      what = "links";
    else if (((r->value & cXml::kLastBit) != 0) != w.last)
      what = "last-record bit";
    else if (r->user != 0xFFFFFFFFu || !same(doc.getXmlName(i), u"src"))
      what = "user word or source";
    else if (w.tagNone ? doc.getTagName(i) != nullptr : !same(doc.getTagName(i), tags.of(w.tag)))
      what = "tag name";
    else if (w.itemNone ? doc.getItemName(i) != nullptr : !same(doc.getItemName(i), items.of(w.item)))
      what = "item name";
    else if (w.hasValue ? !same(doc.getItemValue(i), w.value) : r->value != cXml::kNoValue)
      what = "value";
    if (what) {
      std::snprintf(buf, sizeof buf, "record %zu: %s", k, what);
      return buf;
    }
  }
  return "";
}

}  // namespace xmlref
}  // namespace vxtest
