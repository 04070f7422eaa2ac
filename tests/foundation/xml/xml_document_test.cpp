// Parsing, linking, conversion, lookup and the binary image of cXml.
#include "foundation/xml/xml_document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>
#include <random>
#include <string>

#include "foundation/storage/durable_file.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

using u16 = std::u16string;

u16 str(const vxchar* s) { return s ? u16(s) : u16(u"<null>"); }

std::string narrow(const vxchar* s) {
  std::string out;
  for (; *s; ++s) out += *s < 128 ? static_cast<char>(*s) : '?';
  return out;
}

u16 wide(const std::string& s) { return u16(s.begin(), s.end()); }

u16 fileIn(const vxtest::TempDir& dir, const char* name) { return wide((dir.path() / name).string()); }

struct Parsed {
  cXml doc;
  int ok = 0;
  int line = 0;
  explicit Parsed(const u16& text, const vxchar* source = u"src") { ok = doc.addFromText(text.c_str(), source, &line); }
};

bool isLast(const cXml& doc, int i) { return (doc.getRec(i)->value & cXml::kLastBit) != 0; }

TEST(XmlParse, ExampleGivesFourLinkedRecords) {
  Parsed p(u"<r>\n  <a x=\"1\" y=\"2\"/>\n  <b>t</b>\n</r>\n");
  ASSERT_EQ(p.ok, 1);
  const cXml& d = p.doc;
  ASSERT_EQ(d.getRecordsNumber(), 4u);
  EXPECT_EQ(str(d.getTagName(0)), u"r");
  EXPECT_EQ(d.getItemName(0), nullptr);
  EXPECT_EQ(d.getChildTagInd(0), 1);
  EXPECT_EQ(d.getParentTagInd(0), -1);

  EXPECT_EQ(str(d.getTagName(1)), u"a");
  EXPECT_EQ(str(d.getItemName(1)), u"x");
  EXPECT_EQ(str(d.getItemValue(1)), u"1");
  EXPECT_EQ(d.getNextTagInd(1), 3);
  EXPECT_FALSE(isLast(d, 1));
  EXPECT_EQ(d.getNextItemInd(1), 2);

  EXPECT_EQ(str(d.getItemName(2)), u"y");
  EXPECT_TRUE(isLast(d, 2));
  EXPECT_EQ(d.getNextItemInd(2), -1);
  EXPECT_EQ(d.getNextTagInd(2), -1);
  EXPECT_EQ(d.getPrevItemInd(2), 1);

  EXPECT_EQ(str(d.getTagName(3)), u"b");
  EXPECT_EQ(str(d.getItemText(3)), u"t");
  EXPECT_EQ(d.getNextTagInd(3), -1);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(d.getParentTagInd(i), 0);
  EXPECT_EQ(str(d.getXmlName(3)), u"src");
  EXPECT_EQ(d.GetUserData(3), 0xFFFFFFFFu);
}

TEST(XmlParse, ErrorsReportTheirLine) {
  const struct {
    const char16_t* text;
    int ok;
    int line;
  } cases[] = {
      {u"<r>\n<a ></a>\n</r>", 0, 2},            // blank before '>'
      {u"<r>\n\n<a />\n</r>", 0, 3},             // blank before "/>"
      {u"<r>\n<a></A>\n</r>", 0, 2},             // close tag differs in case
      {u"<r>\n<a></b>\n</r>", 0, 2},             // close tag names another element
      {u"<r><A/>\n<a></A></r>", 0, 2},          // differs from its own spelling
      {u"<r><A/>\n<a></a>\n</r>", 1, 3},         // matches its own, not the interned one
      {u"<r><a></a x>\n</r>", 0, 1},             // characters before the '>'
      {u"</r>", 0, 1},                           // nothing open
      {u"<r>\n<a x=1/></r>", 0, 2},              // value without quotes
      {u"<r>\n<a/x></r>", 0, 2},                 // '/' not followed by '>'
      {u"<r>a>b</r>", 0, 1},                     // bare '>' in text
      {u"<r>\n<!-- open", 0, 2},                 // comment runs out
      {u"<r>\n<a/><b x=\"1\"/>\n</r>\n", 1, 4},  // empty elements without blanks
      {u"<r>\n<a", 1, 2},                        // unterminated tag at the end
  };
  for (const auto& c : cases) {
    Parsed p(c.text);
    EXPECT_EQ(p.ok, c.ok) << narrow(c.text);
    EXPECT_EQ(p.line, c.line) << narrow(c.text);
  }
}

TEST(XmlParse, LongTagNamesStillClose) {
  const u16 name(300, u't');
  Parsed p(u"<r><" + name + u">x</" + name + u"></r>");
  ASSERT_EQ(p.ok, 1);
  EXPECT_EQ(p.doc.getTagName(1), nullptr);  // too long to intern
  EXPECT_EQ(p.doc.getParentTagInd(1), 0);
}

TEST(XmlParse, ValueLengthLimit) {
  Parsed ok(u"<r>\n<a v=\"" + u16(511, u'x') + u"\"/></r>");
  EXPECT_EQ(ok.ok, 1);
  EXPECT_EQ(str(ok.doc.getItemValue(1)).size(), 511u);
  Parsed bad(u"<r>\n<a v=\"" + u16(512, u'x') + u"\"/></r>");
  EXPECT_EQ(bad.ok, 0);
  EXPECT_EQ(bad.line, 2);
}

TEST(XmlParse, ValuesAreDecoded) {
  const struct {
    const char16_t* raw;
    const char16_t* decoded;
  } cases[] = {
      {u"&lt;b&gt;", u"<b>"}, {u"a&amp;b", u"a&b"}, {u"&quot;&apos;", u"\"'"},
      {u"x\\ y", u"x y"},     {u"x\\ny", u"x\\ny"}, {u"&AMP;", u"&AMP;"},
  };
  for (const auto& c : cases) {
    Parsed p(u"<a v=\"" + u16(c.raw) + u"\"/>");
    ASSERT_EQ(p.ok, 1) << narrow(c.raw);
    EXPECT_EQ(str(p.doc.getItemValue(0)), c.decoded) << narrow(c.raw);
  }
}

TEST(XmlParse, NamesAndMarkup) {
  Parsed blank(u"<a x =\"1\"/>");
  ASSERT_EQ(blank.ok, 1);
  EXPECT_EQ(str(blank.doc.getItemName(0)), u"x ");

  Parsed text(u"<?xml version=\"1.0\"?>\n<!-- head -->\n<r>t<!--c-->u</r>");
  ASSERT_EQ(text.ok, 1);
  ASSERT_EQ(text.doc.getRecordsNumber(), 1u);
  EXPECT_EQ(str(text.doc.getItemText(0)), u"t<!--c-->u");

  // Names differing only in case are interned once.
  Parsed names(u"<r><Item/><ITEM/></r>");
  ASSERT_EQ(names.ok, 1);
  EXPECT_EQ(names.doc.getTagName(1), names.doc.getTagName(2));

  // Text of an element with attributes replaces its first value and ends it.
  Parsed mixed(u"<r><e a=\"1\" b=\"2\">txt</e></r>");
  ASSERT_EQ(mixed.ok, 1);
  EXPECT_EQ(str(mixed.doc.getItemValue(1)), u"txt");
  EXPECT_EQ(mixed.doc.getNextItemInd(1), -1);
}

TEST(XmlParse, TopLevelAttributeRecordsAreSiblings) {
  Parsed p(u"<p a=\"1\" b=\"2\"/><q/>");
  ASSERT_EQ(p.ok, 1);
  EXPECT_EQ(p.doc.getNextTagInd(0), 1);
  EXPECT_EQ(p.doc.getNextTagInd(1), 2);
  EXPECT_EQ(p.doc.m_lastTop, 2);
}

const char16_t* kMenu =
    u"<menu>\n"
    u" <item id=\"1\" name=\"Open\"/>\n"
    u" <item id=\"2\" name=\"Save\"/>\n"
    u" <sep/>\n"
    u" <Item id=\"3\" name=\"Quit\"/>\n"
    u"</menu>\n";

TEST(XmlNavigate, ChildrenSiblingsAndItems) {
  Parsed p(kMenu);
  ASSERT_EQ(p.ok, 1);
  const cXml& d = p.doc;
  EXPECT_EQ(d.getChildTagsNumber(0, u"ITEM"), 3);
  EXPECT_EQ(d.goToChildTag(0, 2, u"item"), 6);
  EXPECT_EQ(d.goToChildTag(0, 3, u"item"), -1);
  bool first = true;
  EXPECT_EQ(d.pickUpTagInd(1, u"item", &first), 1);
  EXPECT_FALSE(first);
  EXPECT_EQ(d.pickUpTagInd(1, u"item", &first), 3);
  // "Item" shares the interned name of "item".
  EXPECT_EQ(d.pickUpTagInd(3, u"item", &first), 6);
  EXPECT_EQ(d.pickUpTagInd(6, u"item", &first), -1);
  EXPECT_EQ(d.pickUpTagInd(1, u"ITEM", &first), -1);
  VX_VARIANT v;
  ASSERT_EQ(d.pickUpItemVal(3, u"name", VX_TYPE_TEXT, &v), 1);
  EXPECT_EQ(str(v.v.s), u"Save");
  EXPECT_EQ(d.pickUpItemVal(3, u"name", VX_TYPE_INT, &v), 0);
  EXPECT_EQ(d.pickUpItemVal(3, u"none", VX_TYPE_NONE, &v), 0);
  for (int bad : {-1, 8, 70000}) {
    EXPECT_EQ(d.getTagName(bad), nullptr);
    EXPECT_EQ(d.getChildTagInd(bad), -1);
    EXPECT_EQ(d.getNextItemInd(bad), -1);
    EXPECT_EQ(d.GetUserData(bad), 0xFFFFFFFFu);
  }
}

TEST(XmlConvert, NumbersReplaceTextAndCanBeSet) {
  Parsed p(u"<r><n d=\"-12\" h=\"1F\" b=\"0b101\" f=\"2.5\" t=\"12\"/></r>");
  ASSERT_EQ(p.ok, 1);
  cXml& d = p.doc;
  const vxchar* dn[] = {u"d"};
  const vxchar* hn[] = {u"h"};
  const vxchar* bn[] = {u"b"};
  const vxchar* fn[] = {u"f", u"T"};  // names match with their case
  ASSERT_EQ(d.convertDec(1, dn), 1);
  ASSERT_EQ(d.convertHex(1, hn), 1);
  ASSERT_EQ(d.convertBin(1, bn), 1);
  ASSERT_EQ(d.convertDbl(2, fn), 1);
  VX_VARIANT v;
  const struct {
    int rec;
    vxulong type;
    double value;
  } want[] = {{1, VX_TYPE_INT, -12}, {2, VX_TYPE_INT, 31}, {3, VX_TYPE_INT, 5}, {4, VX_TYPE_DBL, 2.5}};
  for (const auto& w : want) {
    ASSERT_EQ(d.getItemValue(w.rec, &v), 1);
    EXPECT_EQ(v.type, w.type);
    EXPECT_EQ(w.type == VX_TYPE_INT ? v.v.l : v.v.d, w.value);
    EXPECT_EQ(d.getItemValue(w.rec), nullptr);
  }
  EXPECT_EQ(str(d.getItemValue(5)), u"12");
  v.type = VX_TYPE_INT;
  v.v.l = 99;
  EXPECT_EQ(d.setItemValue(1, &v), 1);
  EXPECT_EQ(d.setItemValue(4, &v), 0);  // stored as a real
  EXPECT_EQ(d.setItemValue(5, &v), 0);  // text
  EXPECT_EQ(d.m_changes, 1u);
  ASSERT_EQ(d.getItemValue(1, &v), 1);
  EXPECT_EQ(v.v.l, 99);
  ASSERT_EQ(d.sort(), 1);
  EXPECT_EQ(d.convertDec(1, dn), 0);  // refused once sorted
}

// A converted 5 and a text "5" under the same source, tag and attribute.
struct Lookup : ::testing::Test {
  cXml d;
  int line = 0;
  void SetUp() override {
    ASSERT_EQ(d.addFromText(u"<r><e v=\"7\"/><e v=\"5\"/><f/></r>", u"base", &line), 1);
    const vxchar* names[] = {u"v"};
    ASSERT_EQ(d.convertDec(1, names), 1);
    ASSERT_EQ(d.addFromText(u"<e v=\"5\"/>", u"base", &line), 1);
    ASSERT_EQ(d.sort(), 1);
  }
};

TEST_F(Lookup, IntegerKeyFindsTheConvertedValue) {
  VX_VARIANT key;
  key.type = VX_TYPE_INT;
  key.v.l = 5;
  EXPECT_EQ(d.findInd(u"BASE", u"E", u"V", &key), 2);
  key.type = VX_TYPE_TEXT;
  key.v.s = u"5";
  EXPECT_EQ(d.findInd(u"base", u"e", u"v", &key), 4);
  key.type = VX_TYPE_INT;
  key.v.l = 6;
  EXPECT_EQ(d.findInd(u"base", u"e", u"v", &key), -1);
}

TEST_F(Lookup, ShortKeysAndFirstRecords) {
  // Sort order within tag "e": the converted 5, the converted 7, the text 5.
  EXPECT_EQ(d.findInd(u"base", u"e", nullptr, nullptr), 2);
  EXPECT_EQ(d.findInd(u"base", u"f", nullptr, nullptr), 3);
  EXPECT_EQ(d.findInd(u"base", u"g", nullptr, nullptr), -1);
  EXPECT_EQ(d.findInd(u"other", u"e", nullptr, nullptr), -1);
  EXPECT_EQ(d.findInd(nullptr, u"e", nullptr, nullptr), -1);
  EXPECT_EQ(d.findIndFirst(u"base", u"r", nullptr, nullptr), 0);
}

TEST_F(Lookup, LongKeysAreRefused) {
  EXPECT_EQ(d.findInd(u16(254, u'a').c_str(), u"e", nullptr, nullptr), -1);
  EXPECT_EQ(d.findInd(u16(255, u'a').c_str(), u"e", nullptr, nullptr), -1);
  EXPECT_EQ(d.findInd(u"base", u"e", u16(300, u'v').c_str(), nullptr), -1);
}

TEST_F(Lookup, AddingTextInvalidatesTheIndex) {
  ASSERT_EQ(d.addFromText(u"<g/>", u"base", &line), 1);
  EXPECT_EQ(d.findInd(u"base", u"e", nullptr, nullptr), -1);
}

TEST(XmlLookup, FirstRecordOfTheFirstElement) {
  Parsed p(u"<r a=\"1\" b=\"2\"><c/></r>");
  ASSERT_EQ(p.ok, 1);
  ASSERT_EQ(p.doc.sort(), 1);
  EXPECT_EQ(p.doc.findIndFirst(u"src", u"r", u"b", nullptr), 0);
  EXPECT_EQ(p.doc.findInd(u"src", u"r", u"b", nullptr), 1);
  const u16 longTag(254, u't');
  Parsed q(u"<" + longTag + u"/>");
  ASSERT_EQ(q.ok, 1);
  ASSERT_EQ(q.doc.sort(), 1);
  EXPECT_EQ(q.doc.findInd(u"src", longTag.c_str(), nullptr, nullptr), 0);
}

TEST(XmlBlock, OneBlockKeepsNavigationAndIsReadOnly) {
  Parsed p(kMenu);
  ASSERT_EQ(p.ok, 1);
  ASSERT_EQ(p.doc.sort(), 1);
  vxulong crc = p.doc.computeCrc();
  ASSERT_EQ(p.doc.moveToOneBlock(), 1);
  EXPECT_EQ(p.doc.computeCrc(), crc);
  EXPECT_EQ(p.doc.goToChildTag(0, 1, u"item"), 3);
  EXPECT_EQ(p.doc.findInd(u"src", u"sep", nullptr, nullptr), 5);
  EXPECT_EQ(p.doc.addFromText(u"<x/>", u"src", &p.line), 0);
  ASSERT_EQ(p.doc.sort(), 1);  // in place, in the block
  EXPECT_EQ(p.doc.findInd(u"src", u"sep", nullptr, nullptr), 5);
  p.doc.m_sorted = 0;
  const vxchar* names[] = {u"id"};
  EXPECT_EQ(p.doc.convertDec(1, names), 0);
  p.doc.reset();
  EXPECT_EQ(p.doc.addFromText(u"<x/>", u"src", &p.line), 1);
}

vx_vector<unsigned char> imageOf(const char16_t* text) {
  Parsed p(text);
  EXPECT_EQ(p.ok, 1);
  const vxchar* names[] = {u"id"};
  p.doc.convertDec(1, names);
  p.doc.sort();
  vx_vector<unsigned char> image;
  EXPECT_EQ(p.doc.storeImage(&image), 1);
  return image;
}

vxulong u32At(const vx_vector<unsigned char>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (vxulong(b[at + 3]) << 24);
}

TEST(XmlImage, HeaderLayout) {
  vx_vector<unsigned char> image = imageOf(u"<r><a x=\"1\"/></r>");
  ASSERT_GE(image.size(), 104u);
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "MXXV");
  EXPECT_EQ(u32At(image, 4), 2u);
  EXPECT_EQ(u32At(image, 8), 104u);
  EXPECT_EQ(u32At(image, 24), 1u);  // sorted
  EXPECT_EQ(u32At(image, 28), 1u);  // converted
  const unsigned sizes[] = {20, 2, 8, 2, 8, 2, 2, 2, 1};
  size_t at = 104;
  for (unsigned k = 0; k < 9; ++k) {
    EXPECT_EQ(u32At(image, 32 + 8 * k), at) << k;
    at += u32At(image, 36 + 8 * k) * sizes[k];
  }
  EXPECT_EQ(u32At(image, 36), 2u);  // two records
  EXPECT_EQ(at, image.size());
}

// Sorts doc and checks the sort index read back from its image (section 8,
// u16 record indexes): a permutation ordered by the document's comparison.
void expectSortIndexInOrder(cXml& doc) {
  ASSERT_EQ(doc.sort(), 1);
  vx_vector<unsigned char> image;
  ASSERT_EQ(doc.storeImage(&image), 1);
  const unsigned offset = u32At(image, 32 + 8 * 7), count = u32At(image, 36 + 8 * 7);
  ASSERT_EQ(count, doc.getRecordsNumber());
  std::vector<uint16_t> order(count);
  std::memcpy(order.data(), image.data() + offset, 2 * count);
  std::vector<uint16_t> sorted(order);
  std::sort(sorted.begin(), sorted.end());
  for (unsigned i = 0; i < count; ++i) ASSERT_EQ(sorted[i], i);  // a permutation
  for (unsigned i = 1; i < count; ++i)
    ASSERT_LE(CmpSortXlmRecW(&doc, &order[i - 1], &order[i]), 0) << i;
  // The two-argument form compares through the document last sorted.
  for (unsigned i = 1; i < count; ++i) {
    ASSERT_EQ(CmpSortXlmRecW(&order[i - 1], &order[i]), CmpSortXlmRecW(&doc, &order[i - 1], &order[i])) << i;
    ASSERT_EQ(CmpSortXlmRecW(&order[i], &order[i - 1]), -CmpSortXlmRecW(&order[i - 1], &order[i])) << i;
  }
}

// The sort index read back from the image (section 8, u16 record indexes)
// is ordered by the document's own comparison, also with names that differ
// only in letter case, several sources, numbers and texts mixed.
TEST(XmlSort, IndexFollowsTheRecordOrder) {
  cXml doc;
  int line = 0;
  u16 text;
  const char* tags[] = {"Road", "road", "ROAD", "area", "Zone", "b"};
  const char* items[] = {"id", "ID", "name", "Kind", "x"};
  std::mt19937 rng(7);
  for (int i = 0; i < 400; ++i) {
    text += wide(std::string("<") + tags[rng() % 6] + " " + items[rng() % 5] + "=\"" +
                 std::to_string(rng() % 50) + (rng() % 3 ? "" : "a") + "\" " + items[rng() % 5] +
                 "2=\"V" + std::to_string(rng() % 9) + "\"/>");
  }
  ASSERT_EQ(doc.addFromText((u"<r>" + text + u"</r>").c_str(), u"Src", &line), 1);
  ASSERT_EQ(doc.addFromText((u"<r>" + text + u"</r>").c_str(), u"other", &line), 1);
  const vxchar* numeric[] = {u"id"};
  ASSERT_EQ(doc.convertDec(1, numeric), 1);
  expectSortIndexInOrder(doc);
}

// Texts that share long prefixes, differ only in letter case (Latin and
// Cyrillic), end where another goes on, or repeat: the index still follows
// the document's comparison, run after run of equal names.
TEST(XmlSort, LongSharedPrefixesFollowTheRecordOrder) {
  cXml doc;
  int line = 0;
  u16 text;
  const std::u16string stems[] = {u"images/icons/long/shared/path/", u"IMAGES/icons/LONG/shared/", u"\u0416\u0436\u0410/",
                                  u"\u0436\u0416\u0430/", u""};
  std::mt19937 rng(11);
  for (int i = 0; i < 1500; ++i) {
    std::u16string v = stems[rng() % 5];
    for (unsigned k = rng() % 6; k > 0; --k) v += static_cast<char16_t>(rng() % 2 ? u'a' + rng() % 3 : u'A' + rng() % 3);
    text += u"<t k=\"" + v + u"\" m=\"" + v + u"x\"/>";
  }
  ASSERT_EQ(doc.addFromText((u"<r>" + text + u"</r>").c_str(), u"Src", &line), 1);
  expectSortIndexInOrder(doc);
}

// The index read back from the image, in entry order.
std::vector<uint16_t> sortIndexOf(const cXml& doc) {
  vx_vector<unsigned char> image;
  EXPECT_EQ(doc.storeImage(&image), 1);
  const unsigned offset = u32At(image, 32 + 8 * 7), count = u32At(image, 36 + 8 * 7);
  std::vector<uint16_t> order(count);
  if (!image.empty()) std::memcpy(order.data(), image.data() + offset, 2 * count);
  return order;
}

// The reference order: records by the document's comparison, equal records
// in record order.
std::vector<uint16_t> referenceOrder(const cXml& doc) {
  std::vector<uint16_t> order(doc.getRecordsNumber());
  for (unsigned i = 0; i < order.size(); ++i) order[i] = static_cast<uint16_t>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint16_t a, uint16_t b) { return CmpSortXlmRecW(&doc, &a, &b) < 0; });
  return order;
}

// Random documents built to meet every branch of the key: many records with
// equal names, values sharing prefixes of every length around a multiple of
// four units, values that are prefixes of one another or differ only in
// letter case (ASCII, Latin-1, Turkish, Cyrillic), empty and missing values,
// integers, reals (-0 and 0 among them) and texts under one attribute name,
// names differing only in case, several sources. The index is exactly the
// reference order, equal records in record order.
TEST(XmlSort, RandomDocumentsFollowTheReferenceOrderExactly) {
  const std::u16string stems[] = {u"", u"abc", u"abcd", u"ABCDe", u"abcdefg", u"AbCdEfGh", u"abcdefghi",
                                  u"\u00e9t\u00c9", u"\u011f\u0131\u015f", u"\u0436\u0416\u0430\u0410\u0451\u0401",
                                  u"images/icons/00/resource_", u"IMAGES/ICONS/00/RESOURCE_long"};
  const char16_t tails[] = {u'a', u'A', u'b', u'B', u'z', u'_', u'\u00e0', u'\u00c0', u'\u0430', u'\u0410', u'1'};
  const char* tags[] = {"road", "Road", "ROAD", "area", "b"};
  const char* items[] = {"id", "ID", "name", "Name", "v", "w"};
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    auto value = [&] {
      std::u16string v = stems[rng() % 12];
      for (unsigned k = rng() % 7; k > 0; --k) v += tails[rng() % 11];
      return v;
    };
    auto number = [&] {
      const char* specials[] = {"0", "-0", "-0.0", "0.0", "2147483647", "-2147483648", "-1", "1.5", "-1.5", "1e300"};
      return rng() % 3 ? std::to_string(static_cast<int>(rng() % 21) - 10) : std::string(specials[rng() % 10]);
    };
    cXml doc;
    int line = 0;
    const unsigned elements = seed < 4 ? 300 : 4000;  // above and below the radix sort's thresholds
    for (int part = 0; part < 2; ++part) {
      u16 text;
      for (unsigned i = 0; i < elements; ++i) {
        const unsigned shape = rng() % 4;
        const u16 tag = wide(tags[rng() % 5]);
        if (shape == 0) {
          text += u"<" + tag + u"/>";
        } else if (shape == 1) {
          text += u"<" + tag + u">" + value() + u"</" + tag + u">";
        } else {
          text += u"<" + tag;
          for (unsigned k = 1 + rng() % 3; k > 0; --k) {
            const unsigned it = rng() % 6;
            text += u" " + wide(items[it]) + u"=\"" + (it < 2 || it == 4 ? wide(number()) : value()) + u"\"";
          }
          text += u"/>";
        }
      }
      const vxchar* source = part ? u"SRC" : (seed % 2 ? u"src" : u"other");
      ASSERT_EQ(doc.addFromText((u"<r>" + text + u"</r>").c_str(), source, &line), 1) << seed;
      // Integers for "id" in the first part, reals in the second: one name
      // holds both types; "v" stays text.
      const vxchar* numeric[] = {u"id", u"ID"};
      ASSERT_EQ(part ? doc.convertDbl(2, numeric) : doc.convertDec(2, numeric), 1);
    }
    ASSERT_EQ(doc.sort(), 1);
    ASSERT_EQ(sortIndexOf(doc), referenceOrder(doc)) << seed;
  }
}

// Long runs of equal names whose texts part only far in: equal texts, texts
// sharing 40 units, one text the prefix of the next.
TEST(XmlSort, LongRunsOfSharedTextFollowTheReferenceOrderExactly) {
  cXml doc;
  int line = 0;
  u16 text;
  std::mt19937 rng(3);
  const u16 shared = u"Description of resource, with enough words ";
  for (int i = 0; i < 3000; ++i) {
    u16 v = shared.substr(0, 36 + rng() % 8);
    for (unsigned k = rng() % 5; k > 0; --k) v += rng() % 2 ? u'x' : u'X';
    text += u"<t k=\"" + v + u"\" same=\"icon\">" + v + u"</t>";
  }
  ASSERT_EQ(doc.addFromText((u"<r>" + text + u"</r>").c_str(), u"Src", &line), 1);
  ASSERT_EQ(doc.sort(), 1);
  ASSERT_EQ(sortIndexOf(doc), referenceOrder(doc));
}

// A handful of records in the order the rules give, worked out by hand:
// source, tag, attribute ignoring case; numbers before texts, integers
// before reals; texts ignoring case, a text before its continuations; equal
// records in record order.
TEST(XmlSort, SmallDocumentInTheOrderOfTheRules) {
  cXml doc;
  int line = 0;
  ASSERT_EQ(doc.addFromText(u"<r><a n=\"b\"/><a n=\"AB\"/><a k=\"2\"/><a n=\"ab\"/><a n=\"a\"/><A K=\"-3\"/>"
                            u"<a n=\"\"/><a m=\"z\"/><b n=\"0\"/></r>",
                            u"s", &line),
            1);
  // Records: 0 r, 1 a n=b, 2 a n=AB, 3 a k=2, 4 a n=ab, 5 a n=a, 6 A K=-3,
  // 7 a n="", 8 a m=z, 9 b n=0; the k values become integers. Then record
  // 10, a k=1.5 as a real, from a source equal to the first ignoring case.
  const vxchar* numeric[] = {u"k"};
  ASSERT_EQ(doc.convertDec(1, numeric), 1);
  ASSERT_EQ(doc.addFromText(u"<a k=\"1.5\"/>", u"S", &line), 1);
  ASSERT_EQ(doc.convertDbl(1, numeric), 1);
  ASSERT_EQ(doc.sort(), 1);
  const std::vector<uint16_t> expected = {6, 3, 10, 8, 7, 5, 2, 4, 1, 9, 0};
  EXPECT_EQ(sortIndexOf(doc), expected);
}

// Each allocation of a sort fails in turn: sort reports 0 with the index not
// usable or 1 with the full index, and nothing escapes.
TEST(XmlSort, SortUnderAllocationFailureIsHonest) {
  Parsed p(kMenu);
  ASSERT_TRUE(p.ok);
  const std::vector<uint16_t> expected = referenceOrder(p.doc);
  int result = 0;
  vxtest::AllocSweep([] {}, [&] { result = p.doc.sort(); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       EXPECT_EQ(p.doc.m_sorted, static_cast<vxulong>(result)) << run.n;
                       if (result) { EXPECT_EQ(sortIndexOf(p.doc), expected) << run.n; }
                       else EXPECT_EQ(p.doc.findInd(u"src", u"item", nullptr, nullptr), -1) << run.n;
                     });
  EXPECT_EQ(result, 1);
}

// Walks everything a caller could reach; a bad link must not crash or loop.
unsigned walk(const cXml& d) {
  unsigned seen = 0;
  for (unsigned i = 0; i < d.getRecordsNumber(); ++i) {
    int n = static_cast<int>(i);
    VX_VARIANT v;
    d.getItemValue(n, &v);
    if (v.type == VX_TYPE_TEXT) seen += static_cast<unsigned>(std::char_traits<char16_t>::length(v.v.s));
    for (const vxchar* s : {d.getTagName(n), d.getItemName(n), d.getXmlName(n), d.getItemText(n)})
      if (s) seen += static_cast<unsigned>(std::char_traits<char16_t>::length(s));
    seen += d.getChildTagsNumber(n, u"item");
    d.getNextItemInd(n);
    d.getPrevItemInd(n);
    d.pickUpItemVal(n, u"id", VX_TYPE_NONE, &v);
    d.getParentTagInd(n);
  }
  seen += d.findInd(u"src", u"item", u"id", nullptr) + 1;
  return seen;
}

TEST(XmlImage, RoundTripThroughFiles) {
  vxtest::TempDir dir;
  u16 path = fileIn(dir, "menu.bin");
  Parsed p(kMenu);
  const vxchar* names[] = {u"id"};
  ASSERT_EQ(p.doc.convertDec(1, names), 1);
  ASSERT_EQ(p.doc.sort(), 1);
  p.doc.m_ownerStamp = 0x1234;
  ASSERT_EQ(p.doc.store(path.c_str()), 1);

  for (bool oneBlock : {true, false}) {
    cXml back;
    ASSERT_EQ(oneBlock ? back.restoreAsOneBlock(path.c_str()) : back.restore(path.c_str()), 1);
    EXPECT_EQ(back.m_loaded, 1u);
    EXPECT_EQ(back.m_ownerStamp, 0x1234u);
    EXPECT_EQ(back.computeCrc(), p.doc.computeCrc());
    EXPECT_EQ(walk(back), walk(p.doc));
    VX_VARIANT key;
    key.type = VX_TYPE_INT;
    key.v.l = 2;
    EXPECT_EQ(back.findInd(u"src", u"item", u"id", &key), 3);
    EXPECT_EQ(str(back.getItemValue(6 + 1)), u"Quit");
  }

  FILE* f = std::fopen((dir.path() / "menu.bin").c_str(), "ab");
  ASSERT_NE(f, nullptr);
  std::fputc(0, f);
  std::fclose(f);
  cXml longer;
  EXPECT_EQ(longer.restoreAsOneBlock(path.c_str()), 0);
  EXPECT_EQ(longer.getRecordsNumber(), 0u);
  EXPECT_EQ(longer.restore(path.c_str()), 1);
  EXPECT_EQ(longer.getRecordsNumber(), p.doc.getRecordsNumber());
}

bool failWrites(VxDurableStep step, const vxchar*) { return step == VxDurableStep::Write; }

TEST(XmlImage, FailedStoreKeepsThePreviousImage) {
  vxtest::TempDir dir;
  u16 path = fileIn(dir, "cache.bin");
  Parsed first(u"<a/>");
  ASSERT_EQ(first.doc.store(path.c_str()), 1);
  Parsed second(kMenu);
  vx_set_durable_fault_hook(failWrites);
  EXPECT_EQ(second.doc.store(path.c_str()), 0);
  vx_set_durable_fault_hook(nullptr);
  cXml back;
  ASSERT_EQ(back.restoreAsOneBlock(path.c_str()), 1);
  EXPECT_EQ(back.getRecordsNumber(), 1u);
}

// Each allocation of a parse (from text and from a file) fails in turn: the
// parse reports 0 as for a syntax error or 1 with the whole document, and
// nothing escapes.
TEST(XmlParse, ParseUnderAllocationFailureIsHonest) {
  vxtest::TempDir dir;
  const std::string file = (dir.path() / "menu.xml").string();
  std::string bytes = "\xFF\xFE";
  for (const char16_t* c = kMenu; *c; ++c) bytes += std::string{char(*c & 0xFF), char(*c >> 8)};
  vxtest::WriteBytes(file, bytes);
  const u16 path = fileIn(dir, "menu.xml");
  const unsigned records = Parsed(kMenu).doc.getRecordsNumber();
  for (bool fromFile : {false, true}) {
    std::unique_ptr<cXml> doc;
    int result = 0;
    vxtest::AllocSweep([&] { doc.reset(new cXml()); },
                       [&] {
                         int line = 0;
                         result = fromFile ? doc->addFromFile(path.c_str(), u"src", &line)
                                           : doc->addFromText(kMenu, u"src", &line);
                       },
                       [&](const vxtest::SweepRun& run) {
                         EXPECT_FALSE(run.threw_bad_alloc) << run.n << (fromFile ? " file" : " text");
                         if (result) {
                           EXPECT_EQ(doc->getRecordsNumber(), records) << run.n;
                         }
                         doc.reset();
                       });
    EXPECT_EQ(result, 1);
  }
}

// Each allocation of a store and of a restore fails in turn: each call
// reports failure or success honestly, a failed store keeps the previous
// image, a failed restore leaves the document empty, and nothing escapes.
TEST(XmlImage, StoreAndRestoreUnderAllocationFailureAreHonest) {
  vxtest::TempDir dir;
  const u16 path = fileIn(dir, "cache.bin");
  const std::string file = (dir.path() / "cache.bin").string();
  Parsed first(u"<a/>");
  ASSERT_EQ(first.doc.store(path.c_str()), 1);
  const std::string old = vxtest::ReadBytes(file);
  Parsed second(kMenu);
  const unsigned records = second.doc.getRecordsNumber();
  int result = 0;
  vxtest::AllocSweep([&] { vxtest::WriteBytes(file, old); }, [&] { result = second.doc.store(path.c_str()); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       cXml back;
                       ASSERT_EQ(back.restore(path.c_str()), 1) << run.n;
                       EXPECT_EQ(back.getRecordsNumber(), result ? records : 1u) << run.n;
                     });
  EXPECT_EQ(result, 1);

  vx_vector<unsigned char> reference;
  ASSERT_EQ(second.doc.storeImage(&reference), 1);
  vx_vector<unsigned char> image;
  vxtest::AllocSweep([] {}, [&] { result = second.doc.storeImage(&image); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       EXPECT_EQ(image == reference, result == 1) << run.n;
                     });

  for (bool oneBlock : {false, true}) {
    std::unique_ptr<cXml> back;
    vxtest::AllocSweep([&] { back.reset(new cXml()); },
                       [&] { result = oneBlock ? back->restoreAsOneBlock(path.c_str()) : back->restore(path.c_str()); },
                       [&](const vxtest::SweepRun& run) {
                         EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                         EXPECT_EQ(back->getRecordsNumber(), result ? records : 0u) << run.n;
                         back.reset();
                       });
    EXPECT_EQ(result, 1);
    vxtest::AllocSweep([&] { back.reset(new cXml()); },
                       [&] { result = back->restoreImage(reference.data(), reference.size(), oneBlock); },
                       [&](const vxtest::SweepRun& run) {
                         EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                         EXPECT_EQ(back->getRecordsNumber(), result ? records : 0u) << run.n;
                         back.reset();
                       });
    EXPECT_EQ(result, 1);
  }
}

TEST(XmlImage, BadImagesLeaveTheDocumentEmpty) {
  const vx_vector<unsigned char> good = imageOf(kMenu);
  const size_t recs = u32At(good, 32);
  auto patched = [&](size_t at, unsigned char b) {
    vx_vector<unsigned char> img = good;
    img[at] = b;
    return img;
  };
  const struct {
    const char* what;
    vx_vector<unsigned char> image;
  } cases[] = {
      {"short header", vx_vector<unsigned char>(good.begin(), good.begin() + 103)},
      {"magic", patched(0, 'X')},
      {"version", patched(4, 3)},
      {"header size", patched(8, 100)},
      {"section length", patched(36 + 8 * 6, 0xFF)},
      {"section offset", patched(32 + 8 * 3 + 3, 0x7F)},
      {"child link backwards", patched(recs + 12, 0)},
      {"sibling past the end", patched(recs + 20 + 15, 0x70)},
      {"tag name position", patched(recs + 7, 0x70)},
      {"value position", patched(recs + 20 + 2, 0x30)},
      {"last top-level element", patched(20, 0x70)},
      {"cut last byte", vx_vector<unsigned char>(good.begin(), good.end() - 1)},
  };
  for (const auto& c : cases) {
    for (bool oneBlock : {true, false}) {
      cXml d;
      ASSERT_EQ(d.addFromText(kMenu, u"old", nullptr), 1);
      EXPECT_EQ(d.restoreImage(c.image.data(), c.image.size(), oneBlock), 0) << c.what;
      EXPECT_EQ(d.getRecordsNumber(), 0u) << c.what;
      EXPECT_EQ(d.m_loaded, 0u);
      EXPECT_EQ(d.getFirstTagInd(), -1);
    }
  }
}

TEST(XmlImage, SortIndexEntryOutOfRangeFailsCleanly) {
  vx_vector<unsigned char> img = imageOf(kMenu);
  size_t sortAt = u32At(img, 32 + 8 * 7);
  img[sortAt + 1] = 0x7F;
  cXml d;
  EXPECT_EQ(d.restoreImage(img.data(), img.size(), true), 0);
  EXPECT_EQ(d.getRecordsNumber(), 0u);
}

TEST(XmlImage, RandomCorruptionNeverCrashes) {
  const vx_vector<unsigned char> good = imageOf(kMenu);
  std::mt19937 rng(20240611);
  unsigned loaded = 0;
  for (int round = 0; round < 4000; ++round) {
    vx_vector<unsigned char> img = good;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < flips; ++k) img[rng() % img.size()] = static_cast<unsigned char>(rng());
    if (rng() % 8 == 0) img.resize(rng() % img.size());
    for (bool oneBlock : {true, false}) {
      cXml d;
      if (d.restoreImage(img.data(), img.size(), oneBlock)) {
        ++loaded;
        walk(d);
        d.sort();
        walk(d);
      } else {
        EXPECT_EQ(d.getRecordsNumber(), 0u);
      }
    }
  }
  EXPECT_GT(loaded, 0u);  // some mutations hit bytes that do not matter
}

TEST(XmlFile, TextFilesNeedTheByteOrderMark) {
  vxtest::TempDir dir;
  auto write = [&](const char* name, const std::string& bytes) {
    FILE* f = std::fopen((dir.path() / name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return fileIn(dir, name);
  };
  const std::string body("<\0a\0/\0>\0", 8);
  cXml d;
  int line = 0;
  EXPECT_EQ(d.addFromFile(write("with.xml", "\xFF\xFE" + body).c_str(), u"f", &line), 1);
  EXPECT_EQ(str(d.getTagName(0)), u"a");
  EXPECT_EQ(d.addFromFile(write("without.xml", body).c_str(), u"f", &line), 0);
  EXPECT_EQ(d.addFromFile(fileIn(dir, "missing.xml").c_str(), u"f", &line), 0);
}

}  // namespace

// The two-argument comparisons follow the document last sorted and let a
// destroyed one go instead of reading it.
TEST(XmlSort, TwoArgumentComparisonsFollowTheLastSortedDocument) {
  const uint16_t first = 0, second = 1;
  {
    Parsed p(u"<r><a/></r>");
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.doc.sort(), 1);
    // Record 0 is the element r, record 1 its child a: r sorts after a.
    EXPECT_EQ(CmpSortXlmRecW(&first, &second), 1);
    EXPECT_EQ(CmpSortXlmRecW(&second, &first), -1);
  }
  EXPECT_EQ(CmpSortXlmRecW(&first, &second), 0);
}
