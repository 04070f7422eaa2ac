// The taxi sheets on the writer's "taxisheet" page through the real modal
// loop: the order sheet's rows, its locked rows, the pick-up time row, the
// three ways out; the route sheet, the delete sheet, the time entry and the
// region warning. Texts are the writer's English ones; dates are checked
// against Python's datetime day counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/taxi/taxi_dates.h"
#include "support/test_clocks.h"
#include "support/trace_log.h"
#include "online/taxi/taxi_screens.h"

namespace {

using taxitest::Utf8;

constexpr double kMarch5th2030At1430 = 47547.604166666664;
constexpr double kJuly6th2031At0815 = 48035.34375;

class TaxiSheets : public taxitest::Screens {
 protected:
  cTaxiUserOrderMan& man = *GetTaxiUserMan();
  CTaxiOrder& order = *GetTaxiUserMan()->GetCurrentOrder();
  vxtest::FixedClocks clocks{1000, 1735732800};  // 2025-01-01 12:00:00 UTC
};

TEST_F(TaxiSheets, TheOrderSheetsRowsFollowTheOrder) {
  struct Case {
    const char* what;
    bool sober, child, woman, animal;
    const vxchar* comment;
    double stamp;
    int length;
    bool noTariff;
    bool departure;
    std::vector<std::string> rows;
  } cases[] = {
      {"only a destination", false, false, false, false, u"", 0.0, 0, false, false,
       {"Price|-", "Name|Anna", "Telephone|555", "Comment|", "Pick-up|Now", "From|", "To|Casino"}},
      {"sober driver and child, no comment", true, true, false, false, u"", kMarch5th2030At1430, 5000, false, true,
       {"Price| 310 EUR.", "Name|Anna", "Telephone|555", "Comment|Sober driver,Child seat",
        "Pick-up|05.03.2030 14:30", "From|Port", "To|Casino"}},
      {"a comment and the other options", false, false, true, true, u"quiet", 0.0, 12300, true, true,
       {"Price|No tariff,~ 540 EUR.", "Name|Anna", "Telephone|555", "Comment|quiet,Woman driver,Animal",
        "Pick-up|Now", "From|Port", "To|Casino"}},
  };
  for (const Case& c : cases) {
    taxitest::ResetOrder();
    man.SetDefName(u"Anna");
    man.SetDefTelephone(u"555");
    man.SetSoberDriver(c.sober);
    man.SetChild(c.child);
    man.SetWomanDriver(c.woman);
    man.SetAnimal(c.animal);
    man.AddDestPoint(43.7395, 7.4277, u"Casino", false);
    if (c.departure) man.AddDestPoint(43.7350, 7.4210, u"Port", true);
    man.SetComment(c.comment);
    order.timeStamp = c.stamp;
    order.routeLength = c.length;
    order.cost = man.GetTarifs()[0].GetRouteCostByDistMeter(c.length);
    VXSetingsList rows;
    CTaxiUserDlg dlg(nullptr, nullptr);
    dlg.SetSettings(&rows);
    dlg.InitTaxiOrder(&order, c.noTariff);
    EXPECT_EQ(taxitest::RowTexts(rows), c.rows) << c.what;
    for (unsigned i = 0; i < rows.Size(); ++i) EXPECT_TRUE(rows[i].stored) << c.what << " row " << i;
    EXPECT_EQ(dlg.TestValidity(), c.departure) << c.what;
    EXPECT_EQ(dlg.GetWorkingTimeStamp(), c.stamp) << c.what;
  }
}

TEST_F(TaxiSheets, APlaceholderDepartureCannotBeEditedAndNextStaysOff) {
  man.SetDefName(u"Anna");
  man.SetDefTelephone(u"555");
  man.AddDestPoint(43.7395, 7.4277, u"Casino", false);
  bool nextOn = true, editOpened = false;
  const int result = Run(ShowTaxiOrderDlg, [&](int pass) {
    if (pass == 1) {
      nextOn = Enabled(u"StdButtonNext");
      EditRow(CTaxiUserDlg::kFirstPointRow);
    } else if (pass == 2) {
      editOpened = EditOpen();
      TapBar("StdButtonNext");  // disabled: nothing happens
    } else if (pass == 4) {
      TapBar("StdButtonBack");
    }
  });
  EXPECT_FALSE(nextOn);
  EXPECT_FALSE(editOpened);
  EXPECT_EQ(result, 0) << "Next did not end the sheet; Back did";
  EXPECT_EQ(Utf8(order.points[0].name), "");
  EXPECT_FALSE(order.points[0].valid);
  EXPECT_TRUE(controller.said.empty());
}

TEST_F(TaxiSheets, ThePickUpTimeRowTakesATimeOrTheCurrentTime) {
  struct Case {
    const char* what;
    double before;
    const vxchar* typed;
    double after;
    const char* shown;
    bool message;
  } cases[] = {
      {"erased", kMarch5th2030At1430, u"", 0.0, "Now", false},
      {"malformed", kMarch5th2030At1430, u"31.04.2030 10:00", kMarch5th2030At1430, "05.03.2030 14:30", true},
      {"a later day", 0.0, u"  06.07.2031 08:15 ", kJuly6th2031At0815, "06.07.2031 08:15", false},
  };
  for (const Case& c : cases) {
    taxitest::ResetOrder();
    controller.said.clear();
    order.timeStamp = c.before;
    std::string during, after;
    const int result = Run(ShowTaxiOrderDlg, [&](int pass) {
      if (pass == 1) {
        EditRow(4);
      } else if (pass == 2) {
        ASSERT_TRUE(EditOpen()) << c.what;
        during = Utf8(VXUIContext::GetSharedEditBox()->GetText());
        TypeAndConfirm(c.typed);
      } else if (pass == 4) {
        VXSetingsList shownRows = rows();
        VXSetting* row = shownRows._find(u"Pick-up");
        after = row ? Utf8(row->value_text) : "none";
        TapBar("StdButtonClose");
      }
    });
    EXPECT_EQ(result, 2) << c.what;
    EXPECT_EQ(during, c.before == 0.0 ? "" : "05.03.2030 14:30") << c.what << ": the current time is typed afresh";
    EXPECT_EQ(after, c.shown) << c.what;
    EXPECT_NEAR(order.timeStamp, c.after, 1e-9) << c.what << ": Close keeps the sheet's time";
    EXPECT_EQ(controller.said, c.message ? std::vector<std::string>{"Not a pick-up time"} : std::vector<std::string>{})
        << c.what;
  }
}

TEST_F(TaxiSheets, BackDropsTheSheetsEditsCloseAndNextKeepThem) {
  struct Case {
    const char* button;
    int result;
    const char* name;
  } cases[] = {{"StdButtonBack", 0, ""}, {"StdButtonClose", 2, "Bea"}, {"StdButtonNext", 1, "Bea"}};
  for (const Case& c : cases) {
    taxitest::ResetOrder();
    man.SetDefTelephone(u"555");
    man.AddDestPoint(43.7395, 7.4277, u"Casino", false);
    man.AddDestPoint(43.7350, 7.4210, u"Port", true);
    bool nextBefore = true, nextAfter = false;
    const int result = Run(ShowTaxiOrderDlg, [&](int pass) {
      if (pass == 1) {
        nextBefore = Enabled(u"StdButtonNext");
        EditRow(1);
      } else if (pass == 2) {
        TypeAndConfirm(u"Bea");
      } else if (pass == 4) {
        nextAfter = Enabled(u"StdButtonNext");
        TapBar(c.button);
      }
    });
    EXPECT_FALSE(nextBefore) << "no name yet";
    EXPECT_TRUE(nextAfter) << c.button;
    EXPECT_EQ(result, c.result) << c.button;
    EXPECT_EQ(Utf8(order.clientName), c.name) << c.button;
    EXPECT_EQ(Utf8(order.telephone), c.result ? "555" : "") << c.button << ": the row of the default";
    EXPECT_EQ(Utf8(man.GetDefName()), "") << c.button << ": the default stays";
  }
}

TEST_F(TaxiSheets, TheRouteSheetShowsCostLengthAndTimeAndNextShowsTheRoute) {
  man.AddDestPoint(43.7395, 7.4277, u"Casino", false);
  man.AddDestPoint(43.7350, 7.4210, u"Port", true);
  order.routeLength = 5000;
  order.routeTime = 600;
  std::vector<std::string> shown;
  const int result = Run(ShowTaxiRouteDlg, [&](int pass) {
    if (pass == 1) {
      shown = taxitest::RowTexts(rows());
      TapBar("StdButtonNext");
    }
  });
  // No map covers the departure here: the default tariff's price, flagged.
  EXPECT_EQ(shown, (std::vector<std::string>{"Cost|No tariff,~ 310 EUR.", "Length|5.000 km.", "Time|11 min."}));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(controller.shownRoutes, 1);

  taxitest::ResetOrder();
  const int empty = Run(ShowTaxiRouteDlg, [&](int pass) {
    if (pass == 1) {
      shown = taxitest::RowTexts(rows());
      TapBar("StdButtonBack");
    }
  });
  EXPECT_TRUE(shown.empty()) << "no route without points";
  EXPECT_EQ(empty, 0);
  EXPECT_EQ(controller.shownRoutes, 1);
}

TEST_F(TaxiSheets, TheDeleteSheetRemovesTheTappedPoint) {
  man.AddDestPoint(43.7395, 7.4277, u"Casino", false);
  man.AddDestPoint(43.7350, 7.4210, u"Port", true);
  order.routeLength = 5000;
  ShowTaxiMenu(nullptr);  // stores the departure and destination texts
  EXPECT_EQ(controller.menus, std::vector<std::string>{"taxi_user"});
  std::vector<std::string> shown;
  bool nextFirst = true, nextAfterTap = false;
  Run(ShowTaxiDeleteAddressesDlg, [&](int pass) {
    if (pass == 1) {
      shown = taxitest::RowTexts(rows());
      nextFirst = Enabled(u"StdButtonNext");
      EditRow(1);
    } else if (pass == 2) {
      nextAfterTap = Enabled(u"StdButtonNext");
      TapBar("StdButtonNext");
    }
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"Port|Port", "Casino|Casino"}));
  EXPECT_FALSE(nextFirst);
  EXPECT_TRUE(nextAfterTap);
  ASSERT_EQ(order.points.size(), 1u);
  EXPECT_EQ(Utf8(order.points[0].name), "Port");
  EXPECT_EQ(order.routeLength, 0) << "the route is dropped";
}

TEST_F(TaxiSheets, TheTimeEntrySetsOnlyATimeThatReads) {
  struct Case {
    const char* what;
    double before;
    const vxchar* typed;
    double after;
  } cases[] = {{"erased", kMarch5th2030At1430, u"", 0.0},
               {"a later day", 0.0, u"06.07.2031 08:15", kJuly6th2031At0815},
               {"a past year", kMarch5th2030At1430, u"06.07.2024 08:15", kMarch5th2030At1430},
               {"no time", kMarch5th2030At1430, u"soon", kMarch5th2030At1430}};
  for (const Case& c : cases) {
    order.timeStamp = c.before;
    std::string during, language, title;
    Run(ShowTaxiTimeStampDlg, [&](int pass) {
      if (pass == 1) {
        ASSERT_TRUE(EditOpen()) << c.what;
        during = Utf8(VXUIContext::GetSharedEditBox()->GetText());
        language = VXUIContext::GetKeyboardLanguage().GetAString();
        title = Utf8(GetLangManager()->GetString(u"@EditKbd_title"));
        TypeAndConfirm(c.typed);
      }
    });
    EXPECT_EQ(during, c.before == 0.0 ? "" : "05.03.2030 14:30") << c.what;
    EXPECT_EQ(language, "en") << c.what;
    EXPECT_EQ(title, "Pick-up time (dd.mm.yyyy hh:mm)") << c.what;
    EXPECT_NEAR(order.timeStamp, c.after, 1e-9) << c.what;
  }
  EXPECT_TRUE(controller.said.empty()) << "the entry refuses silently";
}

// The menu loop runs a name that is no page as a command: without the page
// "taxi_user" opening it would run the command "taxi_user" again, and so on.
TEST_F(TaxiSheets, TheTaxiMenuOpensOnlyWhenThePackHasItsPage) {
  man.AddDestPoint(43.7395, 7.4277, u"Casino", false);
  CVXMenu2::m_arAllMenuList().clear();
  const std::string log = vxtest::TraceOf([] { ShowTaxiMenu(nullptr); });
  EXPECT_TRUE(controller.menus.empty());
  EXPECT_NE(log.find("no menu page \"taxi_user\""), std::string::npos) << log;
  EXPECT_EQ(Utf8(GetLangManager()->GetString(u"@taxi_to")), "Casino") << "the texts are stored all the same";
  EXPECT_EQ(Utf8(GetLangManager()->GetString(u"@taxi_from")), "-");
  CVXMenu2::m_arAllMenuList() = {VXString(u"TAXI_USER")};
  ShowTaxiMenu(nullptr);
  EXPECT_EQ(controller.menus, std::vector<std::string>{"taxi_user"});
}

TEST_F(TaxiSheets, TheRegionWarningShowsTwiceARunWithoutAFix) {
  for (int call = 0; call < 4; ++call) EXPECT_TRUE(ShowTaxiRegionWarn(nullptr)) << call;
  EXPECT_EQ(controller.said, (std::vector<std::string>{"The taxi serves Monaco only", "The taxi serves Monaco only"}));
  EXPECT_EQ(controller.sayFlags, (std::vector<unsigned>{0, 0}));
}

}  // namespace
