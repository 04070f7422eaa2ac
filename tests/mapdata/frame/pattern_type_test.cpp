// Pattern types of presentation pattern lists (attribute 1655). Colours are
// written as the descriptions store them: red first, so 0xE7F7FF is "FFF7E7".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapdata/frame/frame_object.h"
#include "resources/object_attribute.h"

namespace {

VX_ATTRIBUTE Text(uint16_t code, const char16_t* s) {
  VX_ATTRIBUTE a{};
  a.code = code;
  a.value.type = VX_ATTR_TEXT;
  a.value.v.s = s;
  return a;
}

int TypeOf(const char16_t* pattern, int* colour = nullptr, int* width = nullptr) {
  std::vector<VX_ATTRIBUTE> attrs{Text(7, u"#r0000FF"), Text(kVxPatternAttribute, pattern)};
  return CFrameObject::GetPatternType(uint16_t(attrs.size()), attrs.data(), colour, width);
}

struct Case {
  const char16_t* pattern;
  int type;
};

class PatternTypes : public testing::TestWithParam<Case> {};

TEST_P(PatternTypes, ClassifiesByComponents) {
  EXPECT_EQ(TypeOf(GetParam().pattern), GetParam().type);
}

const Case kCases[] = {
    {u"r0000FF", 0},                                    // not a pattern list
    {u"", 0},
    // one component
    {u"#fS52-3:10;s109;*", 5},
    {u"#fs52-3:10;s109;*", 5},                          // names ignore case
    {u"#fS52-3:10;s109", 1},                    // no star, no colour: 1
    {u"#fS52-3:10;s109:46;*", 1},                       // two codes
    {u"#r787878;p300:200", 12},                         // (300, 200) whatever the colour
    {u"#r112233;p300:200", 12},
    {u"#p300:100", 13},
    {u"#p10:20", 10},
    {u"#p20:10", 9},
    {u"#p20:20", 9},
    {u"#p30:30:9:30", 8},                               // 30 / 3 = 10 > 9
    {u"#p30:30:10:30", 1},                              // 10 is not above 10; no colour
    {u"#r112233;p30:30:10:30", 17},
    {u"#r787878", 11},
    {u"#r787878;p5:5:5", 17},                           // three dashes: not empty
    {u"#w3", 1},                                        // no colour
    {u"##r787878", 11},                                 // "##" like "#"
    // two components
    {u"#r000000#fS52-2:8;s46;*", 3},
    {u"#r000000#fquarmap01:8;s90;*", 4},
    {u"#r000000#fS52-3:8;s85;*", 16},
    {u"#rFFF7E7#fs52-1:8;s61;*;rD6CBB5", 2},           // "s52-1" matches "S52-1"
    {u"#rB8DEFE#fS52-2:8;s61;*;r7D3F00", 15},
    {u"#rB5CAA3#fS52-4:8;s61;*;rFFFFFF", 6},
    {u"#rB5CAA3#fS52-4:8;s61;*;rFFFFFE", 1},
    {u"#r000000#fS52-2:8;s47;*", 1},                    // another code
    {u"#r000000#fS52-9:8;s46;*", 1},                    // another name
    {u"#fA:1#fS52-2:8;s46;*", 1},                       // first component named
    {u"#r000000#p4:2;rFFFFFF", 7},                      // the dashed edge
    {u"#r000000#p4:2;r00FFFF", 1},
    {u"#r000000;p1:1#p4:2;rFFFFFF", 1},
    // three components
    {u"#r000000#p30:180;y2#p5:5;y-2", 11},
    {u"#r000000#p600:180;y2#p5:5;y-2", 14},
    {u"#r000000#p601:180;y2#p5:5;y-2", 1},
    {u"#r000000#p30:180#p5:5;y-2", 1},                  // no offset
    {u"#r000000#p30:180;y2#p5;y-2", 1},
    // four components
    {u"#r000000#p4:2#y1#y-1", 7},
    {u"#r000000#p4:2#y1#r000000", 1},
    {u"#r000000#p4:2#p1:1;y1#y-1", 1},
    // five to eight
    {u"#r1#r2#r3#r4#r5", 1},
    {u"#r1#r2#r3#r4#r5#r6#r7", 1},
    {u"#r1#r2#r3#r4#r5#r6#r7#r8", 1},
    {u"#r1#r2#r3#r4#r5#r6#r7#r8#r9", 1},
};

INSTANTIATE_TEST_SUITE_P(Table, PatternTypes, testing::ValuesIn(kCases));

TEST(PatternType, NoPatternAttributeGivesZero) {
  VX_ATTRIBUTE a = Text(12, u"#r787878");
  EXPECT_EQ(CFrameObject::GetPatternType(1, &a, nullptr, nullptr), 0);
  EXPECT_EQ(CFrameObject::GetPatternType(0, nullptr, nullptr, nullptr), 0);
}

TEST(PatternType, ThePlainColourIsHandedBackWithItsWidth) {
  int colour = -5, width = -5;
  EXPECT_EQ(TypeOf(u"#r112233;w40", &colour, &width), 17);
  EXPECT_EQ(colour, 0x332211);
  EXPECT_EQ(width, 40);
  colour = width = -5;
  EXPECT_EQ(TypeOf(u"#r787878", &colour, &width), 11);
  EXPECT_EQ(colour, -5);  // only type 17 writes them
  EXPECT_EQ(width, -5);
  EXPECT_EQ(TypeOf(u"#r112233"), 17);  // both outputs optional
}

TEST(PatternType, TheLastPatternAttributeHolds) {
  VX_ATTRIBUTE attrs[] = {Text(kVxPatternAttribute, u"#r787878"), Text(kVxPatternAttribute, u"#p300:100")};
  EXPECT_EQ(CFrameObject::GetPatternType(2, attrs, nullptr, nullptr), 13);
}

TEST(PatternType, CountedTextsAreReadToTheirLength) {
  // The count stops the text before the dash list that follows in memory.
  std::u16string counted = u"\x0008#r787878;p300:200";
  VX_ATTRIBUTE a{};
  a.code = kVxPatternAttribute;
  a.value.type = VX_ATTR_COUNTED;
  a.value.v.s = counted.c_str();
  EXPECT_EQ(CFrameObject::GetPatternType(1, &a, nullptr, nullptr), 11);
}

TEST(PatternType, EmptyFrameStartsEmpty) {
  EXPECT_EQ(g_vxEmptyObjectFrame.x1, 0);
  EXPECT_EQ(g_vxEmptyObjectFrame.y1, 0);
  EXPECT_EQ(g_vxEmptyObjectFrame.x2, 0);
  EXPECT_EQ(g_vxEmptyObjectFrame.y2, 0);
}

}  // namespace
