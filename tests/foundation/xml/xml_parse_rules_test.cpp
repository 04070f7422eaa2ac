// The parser's scanning, name cache and value pooling against the grammar
// written out one character at a time: tabled documents and random ones
// (entities, markup, both quote characters, blanks, long names and values,
// and edits that break the text at every kind of position) must give the
// same result, error line, records, links, names and values.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/xml/xml_document.h"

namespace {

using u16 = std::u16string;

// ---- The reference: the grammar, one character per step ----

struct RefRec {
  bool tagNone;
  u16 tag;
  bool itemNone;
  u16 item;
  bool hasValue;
  u16 value;
  bool last;
  long parent, child, sibling;
};

struct RefDoc {
  int ok = 0;
  int line = 1;
  long lastTop = -1;
  std::vector<RefRec> recs;
};

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

u16 decodeRun(const u16& raw) {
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

  char16_t at(size_t k) const { return k < t_.size() ? t_[k] : 0; }
  u16 since(size_t from) const { return t_.substr(from, i_ - from); }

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
    if (i_ - from > 511) return false;
    *out = decodeRun(since(from));
    return true;
  }

  bool add(bool itemNone, const u16& item, bool hasValue, const u16& v, bool first) {
    if (d_.recs.size() >= 0xFFFF) return false;
    const long idx = static_cast<long>(d_.recs.size());
    d_.recs.push_back({tagNone_, tag_, itemNone, item, hasValue, v, true, cur_, -1, -1});
    if (cur_ >= 0 && d_.recs[cur_].child < 0) d_.recs[cur_].child = idx;
    if (first) {
      if (prev_ >= 0 && d_.recs[prev_].sibling < 0) d_.recs[prev_].sibling = idx;
    } else {
      d_.recs[idx - 1].last = false;
    }
    if (cur_ < 0) {
      if (d_.lastTop >= 0 && d_.recs[d_.lastTop].sibling < 0) d_.recs[d_.lastTop].sibling = idx;
      d_.lastTop = idx;
    }
    return true;
  }

  void open(long idx) {
    open_.push_back(written_);
    cur_ = idx;
    prev_ = -1;
  }

  bool lessThan() {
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
        if (cur_ >= 0 && !blank(c) && c != u'=' && c != u'"' && c != u'/') {
          start_ = i_;
          st_ = kText;
        }
        break;
    }
    ++i_;
    return true;
  }

  const u16& t_;
  size_t i_ = 0;
  RefDoc d_;
  State st_ = kContent;
  long cur_ = -1, prev_ = -1, elemFirst_ = -1;
  bool firstAttr_ = true;
  size_t start_ = 0;
  bool tagNone_ = true, itemNone_ = true;
  u16 tag_, item_, written_;
  std::vector<u16> open_;
};

// ---- Comparison ----

u16 fold(const u16& s) {
  u16 out = s;
  for (char16_t& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return out;
}

// The index keeps the spelling it met first among names equal but for case.
struct Spellings {
  std::map<u16, u16> first;
  const u16& of(const u16& name) { return first.emplace(fold(name), name).first->second; }
};

std::string show(const u16& s) {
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

long link(uint16_t v) { return v == cXml::kNone ? -1 : v; }

void expectSame(const u16& text) {
  const RefDoc want = RefParser(text).run();
  cXml doc;
  int line = 0;
  const int ok = doc.addFromText(text.c_str(), u"src", &line);
  SCOPED_TRACE(show(text));
  ASSERT_EQ(ok, want.ok);
  ASSERT_EQ(line, want.line);
  ASSERT_EQ(doc.getRecordsNumber(), want.recs.size());
  EXPECT_EQ(doc.m_lastTop, want.lastTop);
  Spellings tags, items;
  for (size_t k = 0; k < want.recs.size(); ++k) {
    const int i = static_cast<int>(k);
    const RefRec& w = want.recs[k];
    const VX_XML_REC* r = doc.getRec(i);
    SCOPED_TRACE(k);
    EXPECT_EQ(link(r->parent), w.parent);
    EXPECT_EQ(link(r->child), w.child);
    EXPECT_EQ(link(r->sibling), w.sibling);
    EXPECT_EQ((r->value & cXml::kLastBit) != 0, w.last);
    EXPECT_EQ(r->user, 0xFFFFFFFFu);
    EXPECT_EQ(u16(doc.getXmlName(i)), u"src");
    if (w.tagNone)
      EXPECT_EQ(doc.getTagName(i), nullptr);
    else if (doc.getTagName(i))
      EXPECT_EQ(u16(doc.getTagName(i)), tags.of(w.tag));
    else
      ADD_FAILURE() << "tag name missing";
    if (w.itemNone)
      EXPECT_EQ(doc.getItemName(i), nullptr);
    else if (doc.getItemName(i))
      EXPECT_EQ(u16(doc.getItemName(i)), items.of(w.item));
    else
      ADD_FAILURE() << "item name missing";
    if (!w.hasValue) {
      EXPECT_EQ(r->value, vxulong{cXml::kNoValue});
    } else if (doc.getItemValue(i)) {
      EXPECT_EQ(u16(doc.getItemValue(i)), w.value);
    } else {
      ADD_FAILURE() << "value missing";
    }
  }
}

TEST(XmlParseRules, TabledDocumentsFollowTheGrammar) {
  const char16_t* cases[] = {
      u"",
      u"\uFEFF<r/>",
      u"<r>\n  <a x=\"1\" y=\"2\"/>\n  <b>t</b>\n</r>\n",
      u"<?xml version=\"1.0\"?>\n<!-- c -->\n<r a='1' b=\"it's\">x&amp;y&lt;&gt;&quot;&apos;z</r>",
      u"<r>t<!--a&amp;b-->u<?pi &lt; ?>v</r>",
      u"<r>&AMP;&am&amp&lt&;</r>",
      u"<r v=\"a\\ b\\nc\\\\ d\\\"/>",
      u"<r v=\"a\\ \"/>",
      u"<r>\r\n\t= \"/ text\r\n</r>",
      u"<r x =\"1\" y\t=\t\"2\"\n z\n=\n\"3\"/>",
      u"<r a=\"1\"b=\"2\"/>",
      u"<r a=\"1\" \"b=\"2\"/>",
      u"<r a=\"1\"=\"2\"/>",
      u"<r><a/><A/><a></a><A></A></r>",
      u"<r>\n<a ></a>\n</r>",
      u"<r>\n\n<a />\n</r>",
      u"<r><a x=\"1\" /></r>",
      u"<r><a></a x></r>",
      u"<r><a></ a></r>",
      u"<a\nb>t</a\nb>\n<c/>",
      u"<a\rb/>",
      u"<r>",
      u"<r>\n",
      u"<r/>\n",
      u"<r/>",
      u"</r>",
      u"<r></r></r>",
      u"<r>a>b</r>",
      u"<r x=\"a>b\"/>",
      u"<r x=\"a<b\"/>",
      u"<r x=\"1\"<",
      u"<r x=1/>",
      u"<r x=",
      u"<r x=\"",
      u"<r x=\"1\"",
      u"<r x=\"1\" ",
      u"<r x=\"1\"/",
      u"<r x=\"1\"/x",
      u"<r/x>",
      u"<!- x -><r/>",
      u"<!x/>",
      u"<r><!-- open",
      u"<r><? open",
      u"<r>text<!-- open",
      u"<>",
      u"<r><></></r>",
      u"< r/>",
      u"<r>\u0416\u00E9 \uFFFF</r>",
      u"<\u0416 \u00E9=\"\u0416\"/>",
      u"<p a=\"1\" b=\"2\"/><q/><s>t</s>",
      u"<r><e a=\"1\" b=\"2\">txt</e><e a=\"1\">x<f/>y</e></r>",
      u"text outside <r/> more",
      u"<r/><s x=\"1\"></s>tail",
  };
  for (const char16_t* c : cases) expectSame(c);
  // A lone surrogate is one more unit of text.
  expectSame(u"<r a=\"" + u16(1, char16_t(0xD800)) + u"\">" + u16(1, char16_t(0xDC00)) + u"</r>");
}

TEST(XmlParseRules, LimitsOfNamesAndValues) {
  for (size_t n : {254, 255, 256, 300}) {
    const u16 name(n, u'n');
    expectSame(u"<r><" + name + u" " + name + u"=\"v\">t</" + name + u"></r>");
    expectSame(u"<r><" + name + u"/><" + name + u">x</" + name + u"></r>");
  }
  for (size_t n : {510, 511, 512, 600}) {
    const u16 v(n, u'v');
    expectSame(u"<r a=\"" + v + u"\"/>");
    expectSame(u"<r>" + v + u"</r>");
    // Decoding shortens the text, but the limit counts the text as written.
    expectSame(u"<r a=\"" + v.substr(0, n - 5) + u"&amp;\"/>");
  }
}

// Record indexes are 16-bit: the record that would take index 65535 fails the
// parse, and the records before it stay.
TEST(XmlParseRules, RecordLimit) {
  u16 fits = u"<r>";
  for (int k = 1; k < 65535; ++k) fits += u"<a/>";
  expectSame(fits + u"</r>");
  expectSame(fits + u"\n<a/></r>");
  expectSame(fits + u"\n<a x=\"1\"/></r>");
}

// More names than the cache holds, meeting again in every order and case.
TEST(XmlParseRules, ManyNamesInEveryOrder) {
  std::mt19937 rng(7);
  std::vector<u16> names;
  for (int k = 0; k < 300; ++k) {
    u16 n;
    const int len = 1 + k % 7;
    for (int j = 0; j < len; ++j) n += static_cast<char16_t>(u'a' + rng() % 4);
    if (rng() % 3 == 0) n[0] = static_cast<char16_t>(n[0] - u'a' + u'A');
    names.push_back(n);
  }
  u16 text = u"<r>\n";
  for (int e = 0; e < 400; ++e) {
    const u16& tag = names[rng() % names.size()];
    text += u"<" + tag;
    for (int a = 0; a < 3; ++a) text += u" " + names[rng() % names.size()] + u"=\"" + tag + u"\"";
    text += u"/>\n";
  }
  expectSame(text + u"</r>");
}

// ---- Random documents, whole and broken ----

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {
    static const char16_t* fixed[] = {u"node", u"Node", u"tag", u"k", u"v", u"nd", u"ref", u"a", u"A", u"id", u"lat"};
    for (const char16_t* n : fixed) names_.push_back(n);
    for (int k = 0; k < 12; ++k) {
      u16 n;
      for (int j = 0, len = 1 + pick(6); j < len; ++j) n += u"abAB_1-."[pick(8)];
      names_.push_back(n);
    }
  }

  u16 document() {
    u16 s;
    if (pick(4) == 0) s += u"\uFEFF";
    if (pick(2)) s += u"<?xml version=\"1.0\"?>\n";
    s += element(0);
    s += blanks();
    return s;
  }

  // Up to three edits, each an insertion of a character that matters to the
  // grammar, a deletion, or a cut.
  u16 broken(u16 s) {
    static const char16_t kSpecial[] = u"<>/\"=! -?&\\\n\t\ra";
    for (int e = 0, n = 1 + pick(3); e < n && !s.empty(); ++e) {
      const size_t at = pick(static_cast<unsigned>(s.size()));
      switch (pick(3)) {
        case 0: s.insert(s.begin() + static_cast<long>(at), kSpecial[pick(sizeof kSpecial / 2 - 1)]); break;
        case 1: s.erase(at, 1); break;
        default: s.resize(at);
      }
    }
    return s;
  }

 private:
  unsigned pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }

  u16 blanks() {
    static const char16_t* kBlanks[] = {u"", u" ", u"\n", u"\r\n", u"\t", u"  \n  "};
    return kBlanks[pick(6)];
  }

  u16 name() {
    if (pick(40) == 0) return u16(250 + pick(10), u'L');
    return names_[pick(static_cast<unsigned>(names_.size()))];
  }

  u16 run(bool inValue) {
    static const char16_t* kPieces[] = {u"x",     u"text ", u"&amp;", u"&lt;", u"&gt;", u"&quot;", u"&apos;", u"&am",
                                        u"&",     u"\\ ",   u"\\",    u"\\n",  u"\n",   u"\r",     u"\t",     u" ",
                                        u"\u00E9", u"\u0416", u"=",   u"/",    u"'",    u"12.5"};
    if (pick(30) == 0) return u16(505 + pick(10), u'w');
    u16 s;
    for (int k = 0, n = pick(6); k < n; ++k) {
      s += kPieces[pick(sizeof kPieces / sizeof *kPieces)];
      if (!inValue && pick(8) == 0) s += pick(2) ? u"<!-- c&amp; -->" : u"<?p?>";
    }
    return s;
  }

  u16 element(int depth) {
    const u16 tag = name();
    u16 s = u"<" + tag;
    for (int a = 0, n = pick(4); a < n; ++a) {
      s += pick(4) ? u" " : u"\n ";
      s += name();
      if (pick(6) == 0) s += u" ";
      s += u"=";
      if (pick(6) == 0) s += u" ";
      s += u"\"" + run(true) + u"\"";
    }
    if (depth > 3 || pick(3) == 0) return s + u"/>";
    s += u">";
    for (int c = 0, n = pick(5); c < n; ++c) {
      s += blanks();
      switch (pick(4)) {
        case 0: s += run(false); break;
        case 1: s += u"<!-- note -->"; break;
        default: s += element(depth + 1);
      }
    }
    return s + blanks() + u"</" + tag + u">";
  }

  std::mt19937 rng_;
  std::vector<u16> names_;
};

TEST(XmlParseRules, RandomDocumentsFollowTheGrammar) {
  for (unsigned seed = 1; seed <= 1500; ++seed) {
    Generator g(seed);
    const u16 doc = g.document();
    expectSame(doc);
    expectSame(g.broken(doc));
    if (HasFatalFailure()) return;
  }
}

}  // namespace
