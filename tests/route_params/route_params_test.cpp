// The route parameters: text and binary forms by type, the registry by tag,
// the loop in tag order, and assignment between sets.
#include "route_params/route_params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The returned string is built from the buffer up to its terminator, so ToString must end its text
// within the 64 characters. The longest text expected in these tests, the forecast with 16
// decimals, has 18.
std::u16string Text(const c_cfg_param& p) {
  vxchar buffer[64];
  p.ToString(buffer, 64);
  return buffer;
}

// A null text and an empty one are separate inputs. Both give the default in the table, but only
// the null one reaches FromString as a null pointer.
struct TextCase {
  const char16_t* tag;
  const char16_t* text;  // null: no text
  const char16_t* expected;
};

// The value read back as text after FromString; a refused text gives the default.
const TextCase kTextCases[] = {
    {u"use_yards", u"1abc", u"1"},          {u"use_limits", u"1abc", u"1"},
    {u"use_yards", u"0", u"0"},             {u"use_yards", u"2", u"1"},
    {u"use_limits", u"2", u"0"},            {u"use_yards", u"", u"1"},
    {u"use_limits", nullptr, u"0"},         {u"use_yards", nullptr, u"1"},
    {u"routype", u"255", u"255"},           {u"routype", u"256", u"0"},
    {u"routype", u"-1", u"0"},              {u"routype", u" 7", u"7"},
    {u"routype", u"3x", u"3"},              {u"routype", u"abc", u"0"},
    {u"xte_met", u"abc", u"30"},            {u"xte_met", u"-1", u"4294967295"},
    {u"xte_met", u"4294967295", u"4294967295"}, {u"xte_met", u" 120m", u"120"},
    {u"warn_sec", u"", u"3"},               {u"calc_forecast", u"2.5", u"2.5000000000000000"},
    {u"calc_forecast", u"0", u"0.0000000000000000"}, {u"calc_forecast", u"abc", u"0.0000000000000000"},
    {u"detailed_route", u"0", u"0"},        {u"detailed_route", u"x", u"1"},
};

// The limits follow the type. The one-byte routype keeps 255, while 256 and -1 fall back to its
// default 0; the 32-bit xte_met takes -1 as 4294967295. Leading blanks and trailing letters are
// tolerated, so " 120m" reads as 120, but a text without a leading number gives the default. Flags
// accept only 0 or 1: "2" gives use_yards its default 1 and use_limits its default 0.
TEST(RouteParams, TextForms) {
  for (const TextCase& c : kTextCases) {
    jRouteParamUser set;
    c_cfg_param* p = set.FindParam(c.tag);
    ASSERT_NE(p, nullptr);
    p->FromString(u"1");  // something other than the default first
    p->FromString(c.text);
    // The tag is narrowed one character at a time for the failure message, which works because the
    // tags are plain ASCII.
    EXPECT_EQ(Text(*p), std::u16string(c.expected))
        << std::string(c.tag, c.tag + std::char_traits<char16_t>::length(c.tag));
  }
}

TEST(RouteParams, DefaultsAsText) {
  jRouteParamUser set;
  const struct {
    const char16_t* tag;
    const char16_t* text;
  } defaults[] = {{u"routype", u"0"},          {u"smooth_route", u"0"},      {u"avoid_turns", u"0"},
                  {u"xte_met", u"30"},         {u"xte_met_cfg", u"30"},      {u"warn_sec", u"3"},
                  {u"use_limits", u"0"},       {u"use_yards", u"1"},         {u"use_paid_roads", u"1"},
                  {u"use_ground_roads", u"1"}, {u"use_side_ways", u"0"},     {u"say_new_route", u"0"},
                  {u"say_jam_update_error", u"0"}, {u"detailed_route", u"1"}, {u"calc_using_jams", u"1"},
                  {u"calc_forecast", u"0.0000000000000000"}, {u"check_two_way", u"1"}, {u"allow_uturn", u"1"},
                  {u"warn_short_dist", u"1"},  {u"warn_long_dist", u"1"},    {u"warn_long_dist_periodic", u"1"},
                  {u"update_file_near_map", u"0"}};
  for (const auto& d : defaults) {
    // The cast selects the const overload of FindParam, so this test also covers reading through a
    // constant set.
    const c_cfg_param* p = static_cast<const jRouteParamUser&>(set).FindParam(d.tag);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Text(*p), std::u16string(d.text));
  }
}

TEST(RouteParams, BinaryForms) {
  jRouteParamUser set;
  struct Case {
    const char16_t* tag;
    unsigned size;
  };
  for (const Case& c : {Case{u"use_yards", 1}, Case{u"routype", 1}, Case{u"xte_met", 4}, Case{u"calc_forecast", 8}}) {
    // Eight bytes are room for the largest form, the double; ToBinary is given no buffer size and
    // relies on the caller for it.
    unsigned char out[8];
    EXPECT_EQ(set.FindParam(c.tag)->ToBinary(out), c.size);
  }
  c_cfg_param* xte = set.FindParam(u"xte_met");
  // Little-endian 0x00002710, that is 10000. Writing the value back must give the same four bytes.
  const unsigned char four[4] = {0x10, 0x27, 0, 0};
  xte->FromBinary(four, 4);
  EXPECT_EQ(set.Get<c_rpar_xte_met>(), 10000u);
  unsigned char out[8];
  ASSERT_EQ(xte->ToBinary(out), 4u);
  EXPECT_EQ(std::memcmp(out, four, 4), 0);
  // Two bytes are the wrong size for a four-byte value. The 10000 set above is not kept: the
  // parameter goes back to its default 30.
  xte->FromBinary(four, 2);
  EXPECT_EQ(set.Get<c_rpar_xte_met>(), 30u) << "a wrong size sets the default";
  const unsigned char seven = 7;
  set.FindParam(u"use_yards")->FromBinary(&seven, 1);
  EXPECT_EQ(set.FindParam(u"use_yards")->ToBinary(out), 1u);
  // Any non-zero byte counts as true and is stored as 1, so the 7 that was read in does not come
  // back out.
  EXPECT_EQ(out[0], 1) << "a bool keeps true";
  // Only one byte stands behind this pointer though four are announced, so the size has to be
  // refused before the data is touched.
  set.FindParam(u"use_yards")->FromBinary(&seven, 4);
  EXPECT_TRUE(set.Get<c_rpar_use_yards>());
  double d = 2.5;
  set.FindParam(u"calc_forecast")->FromBinary(&d, 8);
  EXPECT_EQ(set.Get<c_rpar_calc_forecast_datetime>(), 2.5);
  set.FindParam(u"calc_forecast")->FromBinary(&d, 7);
  EXPECT_EQ(set.Get<c_rpar_calc_forecast_datetime>(), 0.0);
  set.FindParam(u"routype")->FromBinary(&seven, 1);
  EXPECT_EQ(set.Get<c_rpar_routype>(), 7);
  // Size 0 is a wrong size like any other: the 7 set just above is replaced by the default 0.
  set.FindParam(u"routype")->FromBinary(four, 0);
  EXPECT_EQ(set.Get<c_rpar_routype>(), 0);
}

TEST(RouteParams, FindByExactTag) {
  jRouteParamUser set;
  // The cast goes through the parameter's own base class first, because the set contains one
  // c_cfg_param per parameter and a direct conversion would be ambiguous. Equal pointers show that
  // the registry leads to the member itself and not to a copy.
  EXPECT_EQ(set.FindParam(u"routype"), static_cast<c_cfg_param*>(static_cast<t_cfg_param<c_rpar_routype>*>(&set)));
  EXPECT_EQ(set.FindParam(u"Routype"), nullptr);
  EXPECT_EQ(set.FindParam(u""), nullptr);
  EXPECT_EQ(set.FindParam(u"routyp"), nullptr);
  EXPECT_EQ(set.FindParam(u"calc_forecast_datetime"), nullptr) << "the tag is calc_forecast";
}

TEST(RouteParams, LoopInTagOrder) {
  // The order is that of the tags' characters, not of declaration, and a tag that is the beginning
  // of another comes first: warn_long_dist before warn_long_dist_periodic. A new parameter has to
  // be added here at its sorted place and to the count of 22 below.
  const std::vector<std::u16string> order = {
      u"allow_uturn",      u"avoid_turns",    u"calc_forecast",        u"calc_using_jams",
      u"check_two_way",    u"detailed_route", u"routype",              u"say_jam_update_error",
      u"say_new_route",    u"smooth_route",   u"update_file_near_map", u"use_ground_roads",
      u"use_limits",       u"use_paid_roads", u"use_side_ways",        u"use_yards",
      u"warn_long_dist",   u"warn_long_dist_periodic", u"warn_sec",    u"warn_short_dist",
      u"xte_met",          u"xte_met_cfg"};
  jRouteParamUser set;
  std::vector<std::u16string> seen;
  ASSERT_TRUE(set.StartLoop());
  while (c_cfg_param* p = set.GetNext()) seen.push_back(p->Tag());
  EXPECT_EQ(seen, order);
  // Once the loop has ended, another GetNext still answers null instead of starting over;
  // StartLoop is what rewinds it.
  EXPECT_EQ(set.GetNext(), nullptr);
  // A constant set can be looped too. StartLoop has to go back to the first tag here, as the loop
  // above left the position at the end.
  const jRouteParamUser& constant = set;
  ASSERT_TRUE(constant.StartLoop());
  size_t n = 0;
  while (constant.GetNext()) ++n;
  EXPECT_EQ(n, 22u);
}

TEST(RouteParams, AssignmentCopiesValuesOnly) {
  jRouteParamUser live, copy;
  // Get returns a reference to the stored value. All four values chosen differ from the defaults
  // (0, 30, true and 0.0), so a copy that was merely default-constructed would fail.
  live.Get<c_rpar_routype>() = 2;
  live.Get<c_rpar_xte_met>() = 75;
  live.Get<c_rpar_use_yards>() = false;
  live.Get<c_rpar_calc_forecast_datetime>() = 46000.25;
  copy = live;
  // The source changes after the assignment, once directly and once through the registry. The copy
  // must keep 2 and 75, which shows that the two sets share no storage.
  live.Get<c_rpar_routype>() = 1;
  live.FindParam(u"xte_met")->FromString(u"90");
  EXPECT_EQ(copy.Get<c_rpar_routype>(), 2);
  EXPECT_EQ(copy.Get<c_rpar_xte_met>(), 75u);
  EXPECT_FALSE(copy.Get<c_rpar_use_yards>());
  EXPECT_EQ(copy.Get<c_rpar_calc_forecast_datetime>(), 46000.25);
  EXPECT_EQ(copy.FindParam(u"xte_met"), static_cast<c_cfg_param*>(static_cast<t_cfg_param<c_rpar_xte_met>*>(&copy)))
      << "the copy's registry points at its own members";
  // The copy constructor takes the source as it is now, 90 and 1, and has to build a registry of
  // its own, which the lookup by tag then uses.
  jRouteParamUser made(live);
  EXPECT_EQ(made.Get<c_rpar_xte_met>(), 90u);
  EXPECT_EQ(Text(*made.FindParam(u"routype")), u"1");
}

}  // namespace
