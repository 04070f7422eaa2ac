// The route-seek parameters: tags, defaults and order, the text form that
// takes no value above 255, and the 4-byte binary form.
#include "guidance/route_info/route_seek_params.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using u16 = std::u16string;

TEST(RouteSeekParams, RegistersTheThreeLengthsWithTheirDefaults) {
  jRouteSeekParams p;
  struct Case {
    const char16_t* tag;
    vxulong value;
  } cases[] = {
      {u"minlength_to_calc_edgeangle_meters", 40},
      {u"minlength_to_use_edge_meters", 40},
      {u"maxlength_to_marker_meters", 100},
  };
  for (const Case& c : cases) {
    c_cfg_param* param = p.FindParam(c.tag);
    // The tag is UTF-16, so the failure message narrows it unit by unit; a temporary u16string
    // supplies the length. The assertion also ends the test before a null param is dereferenced
    // below.
    ASSERT_NE(param, nullptr) << std::string(c.tag, c.tag + u16(c.tag).size());
    vxchar text[16] = {};
    param->ToString(text, 16);
    EXPECT_EQ(u16(text), c.value == 40 ? u"40" : u"100");
  }
  EXPECT_EQ(p.Get<c_rspar_minlength_to_calc_edgeangle_meters>(), 40u);
  EXPECT_EQ(p.Get<c_rspar_minlength_to_use_edge_meters>(), 40u);
  EXPECT_EQ(p.Get<c_rspar_maxlength_to_marker_meters>(), 100u);
  // The walk goes in tag order.
  ASSERT_TRUE(p.StartLoop());
  // Every tag is followed by a space, the last included, so the expected string ends in one.
  // "maxlength" sorts before "minlength", then "calc" before "use", unlike the order of the table
  // above.
  u16 tags;
  for (c_cfg_param* q = p.GetNext(); q; q = p.GetNext()) tags += u16(q->Tag()) + u" ";
  EXPECT_EQ(tags, u"maxlength_to_marker_meters minlength_to_calc_edgeangle_meters minlength_to_use_edge_meters ");
}

TEST(RouteSeekParams, TextFormTakesUpTo255) {
  struct Case {
    const char16_t* text;
    vxulong want;
  } cases[] = {
      {u"255", 255}, {u"256", 40}, {u"0", 0},   {u"12abc", 12},        {u"abc", 40},
      {u"", 40},     {u"-1", 40},  {u" 7", 7},  {u"4294967295", 40},
  };
  for (const Case& c : cases) {
    jRouteSeekParams p;
    // 99 is neither the default nor a wanted result, so a 40 afterwards proves that rejected text
    // writes the default and doesn't leave the old value standing.
    p.Get<c_rspar_minlength_to_calc_edgeangle_meters>() = 99;
    p.FindParam(u"minlength_to_calc_edgeangle_meters")->FromString(c.text);
    EXPECT_EQ(p.Get<c_rspar_minlength_to_calc_edgeangle_meters>(), c.want)
        << std::string(c.text, c.text + u16(c.text).size());
  }
  // Each parameter falls back to its own default.
  jRouteSeekParams p;
  // 300 is over the limit and gives 100 here, where the parameter above gives 40.
  p.FindParam(u"maxlength_to_marker_meters")->FromString(u"300");
  EXPECT_EQ(p.Get<c_rspar_maxlength_to_marker_meters>(), 100u);
  p.FindParam(u"maxlength_to_marker_meters")->FromString(u"77");
  vxchar text[16] = {};
  p.FindParam(u"maxlength_to_marker_meters")->ToString(text, 16);
  EXPECT_EQ(u16(text), u"77");
}

TEST(RouteSeekParams, BinaryFormIsFourBytesLittleEndian) {
  jRouteSeekParams p;
  c_cfg_param* param = p.FindParam(u"minlength_to_use_edge_meters");
  p.Get<c_rspar_minlength_to_use_edge_meters>() = 0x000000C8;
  uint8_t out[8] = {};
  ASSERT_EQ(param->ToBinary(out), 4u);
  EXPECT_EQ(out[0], 0xC8);
  // The OR is zero only if all three upper bytes are.
  EXPECT_EQ(out[1] | out[2] | out[3], 0);

  const uint8_t four[4] = {0x63, 0, 0, 0};
  param->FromBinary(four, 4);
  EXPECT_EQ(p.Get<c_rspar_minlength_to_use_edge_meters>(), 99u);
  const uint8_t two[2] = {0x11, 0};
  // A length other than four restores the default: the two bytes would read as 17, yet 40 is
  // expected.
  param->FromBinary(two, 2);
  EXPECT_EQ(p.Get<c_rspar_minlength_to_use_edge_meters>(), 40u);
  // Puts 99 back so that the 40 below can't be left over from the two-byte call. The eight bytes
  // begin with a valid 200, so reading just the first four would show up as 200.
  param->FromBinary(four, 4);
  param->FromBinary(out, 8);
  EXPECT_EQ(p.Get<c_rspar_minlength_to_use_edge_meters>(), 40u);
}

}  // namespace
