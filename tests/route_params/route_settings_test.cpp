// The route-settings record: its bytes as the route log stores them, the
// validity rule at its bounds (a refused record changes nothing), the
// copies between the record and the parameters, and the parameters the
// record leaves alone.
#include "route_params/route_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "route_params/route_params.h"
#include "support/trace_log.h"

namespace {

// The whole record is compared as raw memory, padding included, so records count as equal only if
// their padding bytes agree as well. Code that fills a record has to leave those at 0.
std::vector<uint8_t> Bytes(const CRouteSettings& s) {
  std::vector<uint8_t> b(sizeof s);
  std::memcpy(b.data(), &s, sizeof s);
  return b;
}

// FromParams does not read the effective cross-track distance, so its low byte is appended;
// otherwise a refused record that changed only this parameter would go unnoticed.
std::vector<uint8_t> ParamBytes(const jRouteParamUser& p) {
  std::vector<uint8_t> b = Bytes(CRouteSettings::FromParams(p));
  b.push_back(uint8_t(p.Get<c_rpar_xte_met>()));
  return b;
}

// The record takes 28 bytes: three one-byte choices and a pad, two four-byte numbers, 13 one-byte
// flags and three bytes of padding. Adding or reordering a field breaks this comparison, and with
// it the reading of stored records.
TEST(RouteSettings, TheDefaultsReadBackAsTheirBytes) {
  const jRouteParamUser params;
  // Little-endian: type, smooth, avoid, pad; 30 m; 3 s; the flags from
  // limits to the periodic warning; three bytes of padding.
  const std::vector<uint8_t> expected = {0, 0, 0, 0, 30, 0, 0, 0, 3, 0, 0, 0, 0, 1,
                                         1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0};
  EXPECT_EQ(Bytes(CRouteSettings::FromParams(params)), expected);
}

TEST(RouteSettings, ARecordBeyondABoundIsRefusedAndChangesNothing) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*change)(CRouteSettings&);
    bool valid;
  };
  const Case cases[] = {
      {"route type 3", [](CRouteSettings& s) { s.routype = 3; }, false},
      {"smooth route 3", [](CRouteSettings& s) { s.smooth_route = 3; }, false},
      {"avoid turns 3", [](CRouteSettings& s) { s.avoid_turns = 3; }, false},
      {"cross-track 1048575", [](CRouteSettings& s) { s.xte_met = 1048575; }, false},
      {"600 seconds", [](CRouteSettings& s) { s.warn_sec = 600; }, false},
      {"type, smooth and avoid 2", [](CRouteSettings& s) { s.routype = s.smooth_route = s.avoid_turns = 2; }, true},
      {"cross-track 1048574", [](CRouteSettings& s) { s.xte_met = 1048574; }, true},
      {"599 seconds", [](CRouteSettings& s) { s.warn_sec = 599; }, true},
  };
  // Each bound is tried on both sides: 2 passes and 3 fails for the choices, 1048574 passes and
  // 1048575 fails for the distance, 599 passes and 600 fails for the seconds. Every case starts
  // from the defaults, so only the changed field can cause the refusal.
  for (const Case& c : cases) {
    jRouteParamUser params;
    CRouteSettings s = CRouteSettings::FromParams(params);
    c.change(s);
    // The snapshot is taken from the parameters, which the change to the record has not touched,
    // and before ToParams may write to them.
    const std::vector<uint8_t> before = ParamBytes(params);
    bool valid = false, applied = false;
    const std::string log = vxtest::TraceOf([&] {
      valid = s.is_valid();
      applied = s.ToParams(params);
    });
    EXPECT_EQ(valid, c.valid) << c.what;
    EXPECT_EQ(applied, c.valid) << c.what;
    // Both calls above run inside the trace. A refused record leaves the tag twice over the two of
    // them, a valid one not at all.
    EXPECT_EQ(vxtest::TagCount(log, "VIn"), c.valid ? 0u : 2u) << c.what;
    if (c.valid) {
      EXPECT_EQ(Bytes(CRouteSettings::FromParams(params)), Bytes(s)) << c.what;
    } else {
      EXPECT_EQ(ParamBytes(params), before) << c.what;
    }
  }
}

// ToParams writes the record's distance to the configured and the effective parameter, but
// FromParams reads only the configured one. Setting the effective value to 5 below therefore
// leaves 120 in the record, and a temporary narrowing is never saved as the user's choice.
TEST(RouteSettings, TheCrossTrackDistanceGoesIntoBothParametersAndComesFromTheUsers) {
  jRouteParamUser params;
  CRouteSettings s = CRouteSettings::FromParams(params);
  s.xte_met = 120;
  ASSERT_TRUE(s.ToParams(params));
  EXPECT_EQ(params.Get<c_rpar_xte_met_cfg>(), 120u);
  EXPECT_EQ(params.Get<c_rpar_xte_met>(), 120u);
  // The route manager narrows the effective distance for route type 2.
  params.Get<c_rpar_xte_met>() = 5;
  EXPECT_EQ(CRouteSettings::FromParams(params).xte_met, 120u);
}

TEST(RouteSettings, TheParametersOutsideTheRecordAreLeftAlone) {
  jRouteParamUser params;
  // The three parameters get values other than their defaults (true, 0.0 and false), so a ToParams
  // that reset them would be noticed.
  params.Get<c_rpar_calc_using_jams>() = false;
  params.Get<c_rpar_calc_forecast_datetime>() = 46000.5;
  params.Get<c_rpar_update_file_near_map>() = true;
  CRouteSettings s;  // every field 0
  ASSERT_TRUE(s.ToParams(params));
  EXPECT_FALSE(params.Get<c_rpar_calc_using_jams>());
  EXPECT_EQ(params.Get<c_rpar_calc_forecast_datetime>(), 46000.5);
  EXPECT_TRUE(params.Get<c_rpar_update_file_near_map>());
  // Both flags are 1 by default, so reading false proves that the all-zero record, which is valid,
  // was really applied.
  EXPECT_FALSE(params.Get<c_rpar_use_yards>());
  EXPECT_FALSE(params.Get<c_rpar_detailed_route>());
}

// Parameter 14 keeps its own tag, so the tag of parameter 12 finds 12.
TEST(RouteSettings, SayNewRouteFindsParameterTwelve) {
  jRouteParamUser params;
  EXPECT_EQ(params.FindParam(u"say_new_route"),
            static_cast<c_cfg_param*>(static_cast<t_cfg_param<c_rpar_say_new_route>*>(&params)));
  EXPECT_EQ(params.FindParam(u"detailed_route"),
            static_cast<c_cfg_param*>(static_cast<t_cfg_param<c_rpar_detailed_route>*>(&params)));
}

TEST(RouteSettings, RandomValidRecordsComeBackByteForByte) {
  // The fixed seed yields the same 500 records in every run, so a failing record number can be
  // reproduced.
  std::mt19937 random(20261229);
  // The upper bound is exclusive: below(3) gives 0 to 2 and below(600) gives 0 to 599. The calls
  // thus cover the valid range up to its last value and never leave it.
  auto below = [&](uint32_t n) { return uint32_t(random() % n); };
  for (int i = 0; i < 500; ++i) {
    CRouteSettings s;
    s.routype = uint8_t(below(3));
    s.smooth_route = uint8_t(below(3));
    s.avoid_turns = uint8_t(below(3));
    s.xte_met = below(1048575);
    s.warn_sec = below(600);
    // All 13 flags are listed by hand. A flag added to the record has to be added here too, or it
    // is only ever tested as 0.
    for (uint8_t* flag : {&s.use_limits, &s.use_yards, &s.use_paid_roads, &s.use_ground_roads, &s.use_side_ways,
                          &s.say_new_route, &s.say_jam_update_error, &s.detailed_route, &s.check_two_way,
                          &s.allow_uturn, &s.warn_short_dist, &s.warn_long_dist, &s.warn_long_dist_periodic})
      *flag = uint8_t(below(2));
    // New parameters for every record keep a field that ToParams forgot from passing on the value
    // of the turn before.
    jRouteParamUser params;
    ASSERT_TRUE(s.ToParams(params));
    ASSERT_EQ(Bytes(CRouteSettings::FromParams(params)), Bytes(s)) << "record " << i;
  }
}

}  // namespace
