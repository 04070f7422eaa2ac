// The taxi order model: tariffs and their prices, the order's points, the
// tariff choice by region and service, the 12-hour tariff pacing, the texts
// of time, length and cost, and the dates the user types, on the clock seam.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/time/local_clock.h"
#include "gui/language/lang_manager.h"
#include "online/taxi/taxi_dates.h"
#include "online/taxi/taxi_order_man.h"
#include "support/test_clocks.h"

namespace {

std::string Narrow(const VXString& s) { return narrow(s); }

TEST(TaxiTarif, TheDefaultTariffPricesByTheTable) {
  const cTaxiTarif t;
  EXPECT_EQ(t.type, kTarifDefault);
  const struct {
    double metres;
    int cost;
  } cases[] = {{0, 300},    {3000, 300},  {4999, 300},  {5000, 310},
               {5001, 310}, {7500, 390},  {10000, 470}, {12300, 540}};
  for (const auto& c : cases) EXPECT_EQ(t.GetRouteCostByDistMeter(c.metres), c.cost) << c.metres;
}

class TaxiTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    CLangManager* lang = GetLangManager();
    const unsigned cp = lang->GetDefaultCP();
    for (auto [id, text] : {std::pair{u"taxi_min", u"min"}, {u"taxi_hour", u"h"}, {u"taxi_meter", u"m"},
                            {u"taxi_km", u"km"}, {u"taxi_currency", u"rub"}, {u"taxi_no_tarifs", u"no tariff"},
                            {u"taxi_cost_no_many", u" (short)"}})
      lang->AddString(id, text, cp);
  }
  cTaxiUserOrderMan man;
};

TEST_F(TaxiTexts, TimeLengthAndCostReadAsTheTablesSay) {
  const struct {
    int seconds;
    const char* text;
  } times[] = {{0, "1 min."},           {3540, "60 min."},          {3600, "61 min."},
               {3601, "1 h. 00 min."},  {7260, "2 h. 01 min."}};
  VXString out;
  for (const auto& c : times) {
    man.FormatRouteTime(c.seconds, out);
    EXPECT_EQ(Narrow(out), c.text) << c.seconds;
  }
  const struct {
    int metres;
    const char* text;
  } lengths[] = {{999, "999 m."}, {1000, "1.000 km."}, {9999, "9.999 km."}, {10000, "10 km."}, {12345, "12 km."}};
  for (const auto& c : lengths) {
    man.FormatRouteLength(c.metres, out);
    EXPECT_EQ(Narrow(out), c.text) << c.metres;
  }
  const struct {
    int cost;
    bool noTariff;
    const char* text;
  } costs[] = {{310, false, " 310 rub."}, {-310, false, " 310 rub. (short)"}, {450, true, "no tariff,~ 450 rub."}};
  for (const auto& c : costs) {
    man.FormatCost(c.cost, c.noTariff, out);
    EXPECT_EQ(Narrow(out), c.text) << c.cost;
  }
}

TEST(TaxiOrder, PointsComeAndGoByTheirRules) {
  cTaxiUserOrderMan man;
  CTaxiOrder& order = *man.GetCurrentOrder();
  order.cost = 99, order.routeTime = 60, order.routeLength = 1000;
  man.AddDestPoint(43.74, 7.43, u"Casino", false);
  ASSERT_EQ(order.points.size(), 2u);
  EXPECT_FALSE(order.points[0].valid);
  EXPECT_EQ(order.points[1].kind, cDestPoint::kAddress);
  EXPECT_EQ(order.cost + order.routeTime + order.routeLength, 0) << "the route is dropped";
  EXPECT_FALSE(order.IsEnaghDestPoints());
  EXPECT_EQ(Narrow(man.GetDepartAddress()), "-");
  EXPECT_EQ(Narrow(man.GetDestinAddress()), "Casino");

  man.AddDestPoint(43.73, 7.42, u"Port", true);
  EXPECT_TRUE(order.IsEnaghDestPoints());
  EXPECT_EQ(Narrow(man.GetDepartAddress()), "Port");
  man.AddDestPoint(43.75, 7.44, u"Beach", false);
  ASSERT_EQ(order.points.size(), 2u);
  EXPECT_EQ(Narrow(man.GetDestinAddress()), "Beach");
  EXPECT_EQ(order.TestValidity(), 2) << "no client name or telephone";

  // The client's position goes before an address departure, over its own.
  order.AddClientPosition(cDestPoint(u"Here", 43.72, 7.41, cDestPoint::kAddress));
  ASSERT_EQ(order.points.size(), 3u);
  EXPECT_EQ(order.points[0].kind, cDestPoint::kClientPosition);
  order.AddClientPosition(cDestPoint(u"There", 43.71, 7.40, cDestPoint::kAddress));
  ASSERT_EQ(order.points.size(), 3u);
  EXPECT_EQ(Narrow(order.points[0].name), "There");

  order.routeLength = 5;
  man.DeleteDestPoint(3);
  EXPECT_EQ(order.routeLength, 5) << "an index past the points changes nothing";
  man.DeleteDestPoint(0);
  EXPECT_EQ(order.points.size(), 2u);
  EXPECT_EQ(order.routeLength, 0);

  EXPECT_FALSE(order.SelDestPoint(2));
  ASSERT_TRUE(order.SelDestPoint(1));
  ASSERT_TRUE(order.ErazeSelDestPoint());
  EXPECT_EQ(order.selected, -1);
  EXPECT_FALSE(order.ErazeSelDestPoint());
  EXPECT_EQ(order.TestValidity(), 3);

  man.SetDefTelephone(u"+377");
  order.cost = 7;
  man.ClearCurrOrder();
  EXPECT_TRUE(order.points.empty());
  EXPECT_EQ(Narrow(order.telephone), "+377");
  EXPECT_EQ(order.cost, 7) << "Clear keeps the cost";
}

TEST(TaxiOrder, TariffsAreAddedUpdatedAndChosenByRegionAndService) {
  cTaxiUserOrderMan man;
  man.AddTarif(1, 200, 3, 20, u"Monaco");
  man.AddTarif(1, 250, 4, 25, u"MONACO");  // an update, not a new one
  man.AddTarif(3, 100, 1, 10, u"Nice");    // no such service
  man.AddTarif(1, 0, 3, 20, u"Nice");      // incomplete
  man.AddTarif(1, 100, 3, 20, nullptr);
  man.AddTarif(2, 400, 2, 50, u"Menton");
  ASSERT_EQ(man.GetTarifs().size(), 3u);
  EXPECT_EQ(man.GetTarifs()[1].minimumCost, 250);
  EXPECT_EQ(man.GetTarifs()[0].type, kTarifDefault);

  const struct {
    const char* what;
    bool sober;
    const vxchar* region;
    int metres;
    int cost;
    bool noTariff;
  } cases[] = {
      {"taxi in monaco", false, u"monaco", 6000, 310, false},  // 250 + 2 x 25 = 300, then up
      {"taxi with no map: the first taxi tariff", false, nullptr, 6000, 310, false},
      {"taxi elsewhere: the default", false, u"Nice", 6000, 340, true},
      {"sober driver in monaco: none, the default", true, u"Monaco", 6000, 340, true},
      {"sober driver in menton", true, u"Menton", 3000, 460, false},
  };
  for (const auto& c : cases) {
    man.SetSoberDriver(c.sober);
    EXPECT_EQ(man.GetSoberDriver(), c.sober);
    bool noTariff = !c.noTariff;
    EXPECT_EQ(man.GetRouteCost(c.metres, c.region, &noTariff), c.cost) << c.what;
    EXPECT_EQ(noTariff, c.noTariff) << c.what;
  }
  EXPECT_TRUE(man.IsEdvance()) << "the sober-driver bit";
  man.SetChild(true);
  man.ResetAdvance();
  EXPECT_FALSE(man.IsChild());
  EXPECT_TRUE(man.GetSoberDriver()) << "the service stays";
}

TEST(TaxiOrder, TariffsAreAskedForAtMostOnceInTwelveHours) {
  vxtest::FixedClocks clocks;
  cTaxiUserOrderMan man;
  EXPECT_TRUE(man.IsCanTaxiTarifUpdate());
  const struct {
    int64_t later;
    bool asks;
  } steps[] = {{60, false}, {12 * 3600 - 61, false}, {2, true}, {3600, false}};  // cumulative
  for (const auto& s : steps) {
    vxtest::TestNow() += s.later;
    EXPECT_EQ(man.IsCanTaxiTarifUpdate(), s.asks) << s.later;
  }
}

TEST(TaxiDates, OleDatesFromCalendarFields) {
  const struct {
    int y, mo, d, h, mi, s;
    bool ok;
    double day;
  } cases[] = {{1970, 1, 1, 0, 0, 0, true, 25569.0},   {1970, 1, 2, 12, 0, 0, true, 25570.5},
               {2000, 3, 1, 6, 0, 0, true, 36586.25},  {2024, 12, 31, 0, 0, 0, true, 45657.0},
               {1969, 12, 31, 0, 0, 0, false, -1.0}};
  for (const auto& c : cases) {
    double out = -1.0;
    EXPECT_EQ(time2ole(c.y, c.mo, c.d, c.h, c.mi, c.s, out), c.ok) << c.y;
    EXPECT_DOUBLE_EQ(out, c.day) << c.y << "-" << c.mo << "-" << c.d;
  }
  double t = 0;
  ASSERT_TRUE(time2ole(2013, 3, 5, 14, 30, 0, t));
  EXPECT_EQ(Narrow(DoubleTimeToString_Taxi(t)), "05.03.2013 14:30");
}

TEST(TaxiDates, TypedDatesParseInEveryFormOrFailAndKeepTheValue) {
  vxtest::FixedClocks clocks(1000000, 1735732800 + 17);  // 2025-01-01 12:00:17 UTC
  double today1430 = 0, march = 0, leap = 0;
  time2ole(2025, 1, 1, 14, 30, 17, today1430);
  time2ole(2026, 3, 5, 9, 5, 17, march);
  time2ole(2028, 2, 29, 10, 0, 17, leap);
  const struct {
    const vxchar* text;
    bool ok;
    double value;
  } cases[] = {
      {u"", true, 0.0},
      {nullptr, true, 0.0},
      {u"14:30", true, today1430},
      {u"05.03.2026 09:05", true, march},
      {u"05-03-2026 09:05", true, march},
      {u"05/03/26 09:05", true, march},
      {u"09:05 05.03.2026", true, march},
      {u"09:05 05-03-26", true, march},
      {u"09:05 05/03/2026", true, march},
      {u"29.02.2028 10:00", true, leap},
      {u"29.02.2026 10:00", false, -1},
      {u"31.04.2026 10:00", false, -1},
      {u"01.13.2026 10:00", false, -1},
      {u"01.01.2024 10:00", false, -1},  // a past year
      {u"24:00", false, -1},
      {u"12:60", false, -1},
      {u"soon", false, -1},
  };
  for (const auto& c : cases) {
    double out = -1;
    EXPECT_EQ(ParseDateTime(c.text, out), c.ok) << (c.text ? Narrow(c.text) : "null");
    EXPECT_DOUBLE_EQ(out, c.value) << (c.text ? Narrow(c.text) : "null");
  }
}

TEST(TaxiOrder, TimeStampsAndDriverAgesFollowTheZoneAndTheClock) {
  vxtest::FixedClocks clocks;
  CTaxiOrder order;
  order.SetTimeStampFromUTC(45000.5);
  EXPECT_DOUBLE_EQ(order.TimeStampToUtc(), 45000.5);
  order.SetAction(4);
  EXPECT_EQ(order.GetAction(), 0);
  order.SetStatus(6);
  EXPECT_EQ(order.GetStatus(), 6);
  CTaxiDriver driver(u"a", u"b", u"c", 1, 2, 3, 5, 6, 4);
  EXPECT_EQ(Narrow(driver.texts[6]), "b");
  EXPECT_EQ(driver.given4, 4);
  driver.lastReport = GetCurrentDoubleTimeUtc() - 3.0 / 1440;
  EXPECT_FALSE(driver.IsOffLine(0.0)) << "three minutes";
  driver.lastReport -= 2.0 / 1440;
  EXPECT_TRUE(driver.IsOffLine(0.0)) << "five minutes";
  driver.stateFlags = 1u << 20;
  EXPECT_TRUE(driver.IsBusy());
  EXPECT_FALSE(driver.IsOnOrder());
}

}  // namespace
