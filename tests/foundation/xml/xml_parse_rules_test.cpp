// The parser's scanning, name cache and value pooling against the grammar
// written out one character at a time: tabled documents and random ones
// (entities, markup, both quote characters, blanks, long names and values,
// and edits that break the text at every kind of position) must give the
// same result, error line, records, links, names and values.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/xml/xml_document.h"
#include "xml_grammar_reference.h"

namespace {

using vxtest::xmlref::u16;

void expectSame(const u16& text) { EXPECT_EQ(vxtest::xmlref::difference(text), "") << vxtest::xmlref::show(text); }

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

// A record's own fields hold 16-bit indexes: from index 65535 on, the
// document keeps its links elsewhere, and a parse across that point (by an
// element, an attribute run, a text or a closing tag) still follows the
// grammar record for record.
TEST(XmlParseRules, PastTheSixteenBitRecordIndexes) {
  u16 fits = u"<r>";
  for (int k = 1; k < 65533; ++k) fits += u"<a/>";
  expectSame(fits + u"<a/></r>");
  expectSame(fits + u"\n<a/><b/></r>");
  expectSame(fits + u"\n<a x=\"1\" y=\"2\" z=\"3\"><c>t</c></a><d/></r><e/>");
  expectSame(fits + u"<a>text</a><a><b/></a></r x>");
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
