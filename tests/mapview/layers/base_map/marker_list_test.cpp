// The marker lists of point symbols: keys by prefix in their fixed order,
// markers apart at a single "#" and joined by " #", the font name bounded,
// and a list that ends inside a key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapview/layers/base_map/marker_list.h"

namespace {

// Every marker of a list as the symbol drawer walks it.
std::vector<VX_MARKER_KEYS> Markers(const std::u16string& list) {
  std::vector<VX_MARKER_KEYS> out;
  const vxchar* end = list.data() + list.size();
  VxWalkMarkers(list.data(), end, [&](const vxchar** cursor) {
    out.emplace_back();
    VxParseMarker(cursor, end, &out.back());
  });
  return out;
}

std::u16string Font(const VX_MARKER_KEYS& k) { return k.font; }

TEST(MarkerList, EveryKeyByItsPrefix) {
  const auto m = Markers(u"#fDejaVu:12 r1A2B3C z2.5 orient=90 x4 y-3 s65");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(Font(m[0]), u"DejaVu");
  EXPECT_EQ(m[0].size, 12);
  EXPECT_EQ(m[0].colour, 0x1A2B3Cu);  // the number as written
  EXPECT_EQ(m[0].orientation, 90);
  EXPECT_EQ(m[0].shiftX, 4);
  EXPECT_EQ(m[0].shiftY, -3);
  EXPECT_EQ(m[0].glyph, 65);
}

TEST(MarkerList, ShiftKeysAreTestedBeforeTheGlyph) {
  const auto m = Markers(u"#shiftx=7 shifty=-2 s66");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].shiftX, 7);
  EXPECT_EQ(m[0].shiftY, -2);
  EXPECT_EQ(m[0].glyph, 66);
}

TEST(MarkerList, ASingleHashStartsAMarkerASpacedOneGoesOn) {
  struct Case {
    const char16_t* list;
    std::vector<uint16_t> glyphs;
  } cases[] = {
      {u"#s65#s66", {65, 66}},         // two glyphs at the point
      {u"#s65 #s66", {66}},            // one marker: the second key overrides
      {u"##s65#s66#s67", {65, 66, 67}},  // a leading "##" counts as one "#"
      {u"#s65##s66", {65, 66}},
      {u"#s65 q9 #s66 s67", {67}},     // an unknown key is passed over
      {u"#s65#", {65}},                // nothing after the last "#"
      {u"#s65# s66", {65}},            // the next token is not at a "#"
      {u"#", {0}},
  };
  for (const Case& c : cases) {
    const auto m = Markers(c.list);
    std::vector<uint16_t> glyphs;
    for (const auto& k : m) glyphs.push_back(k.glyph);
    EXPECT_EQ(glyphs, c.glyphs) << std::string(c.list, c.list + std::char_traits<char16_t>::length(c.list));
  }
}

TEST(MarkerList, ACursorNotAtAHashGivesTheDefaults) {
  const std::u16string list = u"s65";
  const vxchar* cursor = list.data();
  VX_MARKER_KEYS k;
  VxParseMarker(&cursor, list.data() + list.size(), &k);
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(k.glyph, 0);
  EXPECT_EQ(k.colour, 0xFFFFFFFFu);
  const vxchar* none = nullptr;
  VxParseMarker(&none, list.data() + list.size(), &k);
  EXPECT_EQ(none, nullptr);
}

// The map's fault: a font name longer than the marker's buffer.
TEST(MarkerList, ALongFontNameIsCutToTheBuffer) {
  const std::u16string name(1000, u'N');
  const auto m = Markers(u"#f" + name + u":14 s70");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(Font(m[0]), name.substr(0, kVxMarkerFontUnits - 1));
  EXPECT_EQ(m[0].size, 14);
  EXPECT_EQ(m[0].glyph, 70);
}

// A list cut inside a key (its text not terminated) ends the marker there.
TEST(MarkerList, AListEndingInsideAKeyEndsTheMarker) {
  const std::u16string text = u"#fDejaVu:12 s65#s66 orient=45";
  for (size_t cut : {size_t(4), size_t(9), size_t(14), size_t(17), size_t(24)}) {
    std::vector<vxchar> bytes(text.begin(), text.begin() + cut);  // no terminator after the cut
    const vxchar* cursor = bytes.data();
    VX_MARKER_KEYS k;
    VxParseMarker(&cursor, bytes.data() + bytes.size(), &k);
    if (cut <= 15) { EXPECT_EQ(cursor, nullptr) << cut; }
  }
  std::vector<vxchar> cut(text.begin(), text.begin() + 4);  // "#fDe"
  const vxchar* cursor = cut.data();
  VX_MARKER_KEYS k;
  VxParseMarker(&cursor, cut.data() + cut.size(), &k);
  EXPECT_EQ(Font(k), u"De");
  EXPECT_EQ(k.size, 0);
}

TEST(MarkerList, HugeNumbersSaturate) {
  const auto m = Markers(u"#s999999 x99999999999999999999 rFFFFFFFFFFFF");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].glyph, 0xFFFF);
  EXPECT_EQ(m[0].shiftX, INT32_MAX);
  EXPECT_EQ(m[0].colour, 0xFFFFFFFFu);
}

}  // namespace
