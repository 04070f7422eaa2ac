// Pattern descriptions: every key of the grammar, the number forms, the
// bounds that keep outside texts inside the caller's buffers, and the line
// form with its short form, dropped layers, marked layer and dash buffer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mapdata/patterns/pattern_parser.h"

namespace {

constexpr int kCanary = 0x5A5A5A5A;
constexpr vxchar kUnitCanary = 0x7777;

// Every output of one parse, preset to values no description writes, with a
// canary after each buffer.
struct Outputs {
  vxchar name[kVxPatternNameUnits + 1];
  double size = -7.5;
  vxchar codes[kVxPatternCodeUnits + 1];
  int list1[kVxPatternListInts + 1], list2[kVxPatternListInts + 1], list3[kVxPatternListInts + 1];
  int colour = -11, x = -12, y = -13, w = -14, o = -15, ax = -16;
  int result = -1;

  Outputs() {
    for (auto& u : name) u = kUnitCanary;
    for (auto& u : codes) u = kUnitCanary;
    for (int* l : {list1, list2, list3})
      for (int i = 0; i <= kVxPatternListInts; ++i) l[i] = kCanary;
  }
  void Parse(const std::u16string& text, bool withAx = true) {
    result = VXParseName(text.c_str(), name, &size, codes, list1, list2, list3, &colour, &x, &y, &w, &o,
                         withAx ? &ax : nullptr);
  }
  std::u16string Name() const { return std::u16string(name); }
  std::vector<int> List(const int* l) const { return std::vector<int>(l + 1, l + 1 + l[0]); }
  bool CanariesIntact() const {
    return name[kVxPatternNameUnits] == kUnitCanary && codes[kVxPatternCodeUnits] == kUnitCanary &&
           list1[kVxPatternListInts] == kCanary && list2[kVxPatternListInts] == kCanary &&
           list3[kVxPatternListInts] == kCanary;
  }
};

TEST(ParseName, EachKeyWritesItsOutput) {
  Outputs out;
  out.Parse(u"#r0000FF;w40;x-3;y7;o-2;ax9;dx1:2;dy3:4:5;p30:20;fArial:12;s109:46;*");
  EXPECT_EQ(out.result, 1);
  EXPECT_EQ(out.colour, 0xFF0000);  // blue: RRGGBB read with red in the low byte
  EXPECT_EQ(out.w, 40);
  EXPECT_EQ(out.x, -3);
  EXPECT_EQ(out.y, 7);
  EXPECT_EQ(out.o, -2);
  EXPECT_EQ(out.ax, 9);
  EXPECT_EQ(out.List(out.list1), (std::vector<int>{1, 2}));
  EXPECT_EQ(out.List(out.list2), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(out.List(out.list3), (std::vector<int>{30, 20}));
  EXPECT_EQ(out.Name(), u"Arial");
  EXPECT_DOUBLE_EQ(out.size, 12.0);
  EXPECT_EQ(out.codes[0], 2);
  EXPECT_EQ(out.codes[1], 109);
  EXPECT_EQ(out.codes[2], 46);
}

TEST(ParseName, IgnoredKeysConsumeTheirValues) {
  // a<other>, b, e, l, m, n, t<any> read a value and write nothing.
  Outputs out;
  out.Parse(u"#ab5;b1.5;e-2.5;l3;m4;n5;tq6;w8");
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.ax, -16);
  EXPECT_EQ(out.w, 8);
  EXPECT_EQ(out.size, -7.5);
}

TEST(ParseName, NumberForms) {
  struct Case {
    const char16_t* text;
    int w, x, colour;
  } cases[] = {
      {u"#w12.5", 13, -12, -11},          // a real after the digits is rounded
      {u"#w12.4", 12, -12, -11},
      {u"#x-7", -14, -7, -11},            // signed
      {u"#x-2.7", -14, -2, -11},          // -2.7 + 0.5 truncated towards zero
      {u"#rFF0000", -14, -12, 0x0000FF},  // pure red
      {u"#r00FF00", -14, -12, 0x00FF00},
      {u"#rFF", -14, -12, 0xFF0000},      // fewer digits are right-aligned
      {u"#r1234567", -14, -12, 0x563412}, // six digits at most; the seventh is the separator
      {u"#w;x5", 0, 5, -11},              // no digits reads 0
  };
  for (const Case& c : cases) {
    Outputs out;
    out.Parse(c.text);
    EXPECT_EQ(out.w, c.w) << std::string(c.text, c.text + std::u16string(c.text).size());
    EXPECT_EQ(out.x, c.x);
    EXPECT_EQ(out.colour, c.colour);
  }
}

TEST(ParseName, SizeFactorOnlyAtANormalEnd) {
  Outputs a;
  a.Parse(u"#fArial:10;z1.5");
  EXPECT_DOUBLE_EQ(a.size, 15.0);
  Outputs b;
  b.Parse(u"#fArial:10;q;z2");  // an unlisted key ends the parse: "z" is never read
  EXPECT_EQ(b.result, 0);
  EXPECT_DOUBLE_EQ(b.size, 10.0);
  Outputs c;
  c.Parse(u"#z2;*;fArial:10;Q");  // read, but the parse does not end normally
  EXPECT_EQ(c.result, 0);
  EXPECT_DOUBLE_EQ(c.size, 10.0);
  Outputs d;
  d.Parse(u"#z2");  // the caller's size is scaled too
  EXPECT_DOUBLE_EQ(d.size, -15.0);
}

TEST(ParseName, SeparatorsBlocksAndTheNextDescription) {
  Outputs a;
  a.Parse(u"#w5;;x3");  // one separator per field: the second ";" is a key
  EXPECT_EQ(a.w, 5);
  EXPECT_EQ(a.x, -12);
  EXPECT_EQ(a.result, 0);
  Outputs b;
  b.Parse(u"#k{w9;x9}w5;x3");  // a block is skipped whole, the next field follows at once
  EXPECT_EQ(b.w, 5);
  EXPECT_EQ(b.x, 3);
  Outputs c;
  c.Parse(u"#w5#w7;*");  // "#" ends the description
  EXPECT_EQ(c.w, 5);
  EXPECT_EQ(c.result, 0);
  Outputs d;
  d.Parse(u"w5");  // no leading "#": parsed from the first unit
  EXPECT_EQ(d.w, 5);
}

TEST(ParseName, UntouchedOutputsKeepTheCallersValues) {
  Outputs out;
  out.Parse(u"#w5");
  EXPECT_EQ(out.colour, -11);
  EXPECT_EQ(out.y, -13);
  EXPECT_EQ(out.ax, -16);
  EXPECT_EQ(out.name[0], kUnitCanary);
  EXPECT_EQ(out.list3[0], kCanary);
  Outputs nulls;
  nulls.Parse(u"#ax5;w2", false);  // the "ax" output may be null
  EXPECT_EQ(nulls.w, 2);
  EXPECT_EQ(VXParseName(u"#w5;r00FF00;fA:1;s1;dx1;d2;p3;x1;y1;o1;ax1;*", nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            1);
}

// Descriptions come from map files: nothing may be written past the buffers.
TEST(ParseName, OutsideTextsStayInsideTheBuffers) {
  Outputs name;
  name.Parse(u"#f" + std::u16string(100, u'N') + u":7;w3");
  EXPECT_EQ(name.Name(), std::u16string(31, u'N'));
  EXPECT_DOUBLE_EQ(name.size, 7.0);
  EXPECT_EQ(name.w, 3);
  EXPECT_TRUE(name.CanariesIntact());

  std::u16string many;
  for (int i = 1; i <= 40; ++i) many += (i > 1 ? u":" : u"") + std::u16string(1, u'0' + i % 10);
  Outputs lists;
  lists.Parse(u"#p" + many + u";dx" + many + u";d" + many + u";s" + many + u";w4");
  EXPECT_EQ(lists.list3[0], 16);  // further values are read and dropped
  EXPECT_EQ(lists.list1[0], 16);
  EXPECT_EQ(lists.list2[0], 16);
  EXPECT_EQ(lists.list3[16], 6);
  EXPECT_EQ(lists.codes[0], 14);
  EXPECT_EQ(lists.codes[14], 4);
  EXPECT_EQ(lists.w, 4);
  EXPECT_TRUE(lists.CanariesIntact());
}

TEST(ParseName, UnfinishedFieldsStopAtTheEndOfTheText) {
  // Exactly sized heap copies, so a read past the terminator is caught.
  for (const std::u16string text : {u"#k{w5;x5", u"#fArial", u"#a", u"#d", u"#t", u"#p1:", u"#f:"}) {
    std::unique_ptr<vxchar[]> copy(new vxchar[text.size() + 1]);
    std::copy(text.begin(), text.end(), copy.get());
    copy[text.size()] = 0;
    Outputs out;
    out.result = VXParseName(copy.get(), out.name, &out.size, out.codes, out.list1, out.list2, out.list3,
                             &out.colour, &out.x, &out.y, &out.w, &out.o, &out.ax);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.w, -14);
    EXPECT_TRUE(out.CanariesIntact());
  }
}

struct Line {
  int colours[kVxLineLayerMax], widths[kVxLineLayerMax], offsets[kVxLineLayerMax];
  int dashes[kVxLineDashInts + 1];
  int marked = 99;
  int count = -1;
  Line() {
    for (int i = 0; i < kVxLineLayerMax; ++i) colours[i] = widths[i] = offsets[i] = kCanary;
    for (int& d : dashes) d = kCanary;
  }
  void Parse(const vxchar* text) { count = VXParseLine(text, colours, widths, offsets, dashes, &marked); }
};

TEST(ParseLine, ShortFormReadsColourAndTheTwoFastWidths) {
  struct Case {
    const char16_t* text;
    int width;
  } cases[] = {
      {u"#rFF0000 w50", 50},     {u"#rFF0000 w150", 150}, {u"#rFF0000 w1500", 1500},
      {u"#rFF0000 w5", 5},       {u"#rFF0000 w15", 10},   // two digits: ten times the first
      {u"#rFF0000 w155", 150},   {u"#rFF0000 wA0", 100},  {u"#rFF0000 w", 0},
      {u"#rFF00 0 w12", 12},     // four hex digits: the decimal reading
  };
  for (const Case& c : cases) {
    Line l;
    l.Parse(c.text);
    ASSERT_EQ(l.count, 1);
    EXPECT_EQ(l.widths[0], c.width) << std::string(c.text, c.text + std::u16string(c.text).size());
    EXPECT_EQ(l.offsets[0], 0);
    EXPECT_EQ(l.dashes[0], 0);
    EXPECT_EQ(l.marked, -1);
  }
  Line red;
  red.Parse(u"#rFF0000 w50");
  EXPECT_EQ(red.colours[0], 0x0000FF);
}

TEST(ParseLine, ShortTextsAreNotReadPastTheirEnd) {
  for (const std::u16string text : {u"#r", u"#rFF", u"#rFF0000 "}) {
    std::unique_ptr<vxchar[]> copy(new vxchar[text.size() + 1]);
    std::copy(text.begin(), text.end(), copy.get());
    copy[text.size()] = 0;
    Line l;
    l.Parse(copy.get());
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(l.widths[0], 0);
  }
  Line none;
  none.Parse(u"r00FF00;w4");
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.marked, -1);
}

TEST(ParseLine, GeneralFormLayersDashesAndMark) {
  Line l;
  l.Parse(u"##r102030;w40;y3;p30:20#fArial:9;w7#s109;w8#r0000FF;w20;*#f:5;w11;p1:2:3");
  ASSERT_EQ(l.count, 3);  // the "f" and "s" layers are not line layers
  EXPECT_EQ(l.colours[0], 0x302010);
  EXPECT_EQ(l.widths[0], 40);
  EXPECT_EQ(l.offsets[0], 3);
  EXPECT_EQ(l.colours[1], 0xFF0000);
  EXPECT_EQ(l.widths[1], 20);
  EXPECT_EQ(l.offsets[1], 0);
  EXPECT_EQ(l.widths[2], 11);  // an empty font name is still a line layer
  EXPECT_EQ(l.colours[2], 0);
  EXPECT_EQ(l.marked, 1);
  const std::vector<int> dashes(l.dashes, l.dashes + 8);
  EXPECT_EQ(dashes, (std::vector<int>{2, 30, 20, 0, 3, 1, 2, 3}));
}

TEST(ParseLine, TheSeventeenthLayerIsNeverRead) {
  std::u16string text;
  for (int i = 1; i <= 17; ++i) {
    std::string n = std::to_string(i);
    text += u"#p1:1;w" + std::u16string(n.begin(), n.end());
  }
  text += u";*";  // marks the seventeenth
  Line l;
  l.Parse(text.c_str());
  EXPECT_EQ(l.count, 16);
  EXPECT_EQ(l.widths[15], 16);
  EXPECT_EQ(l.marked, -1);
  EXPECT_EQ(l.dashes[16 * 3], kCanary);  // the dash buffer ends after layer 16's list
}

}  // namespace
