// The paging client's event containers: the square stamps a request carries
// with their read marks, the removal of old squares, and the custom events
// shown through the controller until they expire on the clock seam.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/time/local_clock.h"
#include "online/paging/event_containers.h"
#include "platform/command_interface.h"
#include "support/test_clocks.h"

namespace {

struct Stamp {
  uint32_t stamp;
  int32_t square;
  uint32_t kind;
  bool operator==(const Stamp& o) const { return stamp == o.stamp && square == o.square && kind == o.kind; }
};

uint32_t Le(const vx_vector<unsigned char>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The array's records as the request's reader takes them apart.
std::vector<Stamp> Records(const VxArraySquareEvent& a) {
  const vx_vector<unsigned char>& b = a.Bytes();
  EXPECT_EQ(Le(b, 0), 12u);
  EXPECT_EQ(b.size(), 8u + 12 * Le(b, 4));
  std::vector<Stamp> out;
  for (size_t at = 8; at + 12 <= b.size(); at += 12) out.push_back({Le(b, at), int32_t(Le(b, at + 4)), Le(b, at + 8)});
  return out;
}

vx_vector<jFL> Points(double a, double b) { return vx_vector<jFL>{jFL{a, b}}; }

TEST(DinPoiContainer, StampsReadMarksAndOldSquaresByTheTable) {
  const struct {
    const char* what;
    unsigned mask;
    std::vector<Stamp> stamps;
  } cases[] = {
      {"nothing known: one entry per enabled kind", 0x05, {{0, -1, 1}, {0, -1, 3}}},
      {"kind 2 knows square 77", 0x02, {{1000, 77, 2}}},
      {"all seven", 0x7F, {{0, -1, 1}, {1000, 77, 2}, {0, -1, 3}, {0, -1, 4}, {0, -1, 5}, {0, -1, 6}, {0, -1, 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CDinPoiContainer d;
    if (c.mask & 0x02) d.UpdateEventCode(2, 77, 1000, Points(0.1, 0.2));
    VxArraySquareEvent a;
    a.Append(9, 9, 9);  // what the caller had: the count grows from it
    d.GetStamps(c.mask, a);
    std::vector<Stamp> got = Records(a);
    ASSERT_EQ(got.size(), c.stamps.size() + 1);
    got.erase(got.begin());
    EXPECT_EQ(got, c.stamps);
    vx_vector<jFL> v;
    EXPECT_FALSE(d.GetEventsByType(2, v)) << "the stamps marked kind 2 as read";
    EXPECT_TRUE(v.empty());
  }
}

TEST(DinPoiContainer, ADisabledKindLosesItsSquaresAndAChangedKindIsReadOnce) {
  CDinPoiContainer d;
  d.UpdateEventCode(2, 77, 1000, Points(0.1, 0.2));
  d.UpdateEventCode(4, 3, 5, Points(0.3, 0.4));
  d.UpdateEventCode(4, 1, 6, Points(0.5, 0.6));
  vx_vector<jFL> v;
  ASSERT_TRUE(d.GetEventsByType(4, v));
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].lat, 0.5) << "squares in ascending key order";
  EXPECT_FALSE(d.GetEventsByType(4, v));
  EXPECT_TRUE(v.empty());

  VxArraySquareEvent a;
  d.GetStamps(0x05, a);
  EXPECT_EQ(d.GetSquares().count(2), 0u);
  EXPECT_EQ(d.GetSquares().count(4), 0u);
  EXPECT_EQ(d.GetChanged(2), 1);
  EXPECT_EQ(d.GetChanged(4), 1);
  EXPECT_EQ(d.GetChanged(6), 0) << "a kind that had nothing is not marked";
  EXPECT_EQ(d.GetChanged(1), 0);
}

TEST(DinPoiContainer, OldSquaresGoAndAnUnknownSquareChangesNoMark) {
  CDinPoiContainer d;
  d.UpdateEventCode(1, 5, 1, Points(0, 0));
  d.UpdateEventCode(1, 6, 1, Points(0, 0));
  d.UpdateEventCode(3, 5, 1, Points(0, 0));
  vx_vector<jFL> v;
  d.GetEventsByType(1, v);
  d.GetEventsByType(3, v);
  d.KillOldSquares({5});
  EXPECT_EQ(d.GetSquares().at(1).size(), 1u);
  EXPECT_EQ(d.GetSquares().at(1).count(5), 1u);
  EXPECT_EQ(d.GetChanged(1), 1);
  EXPECT_EQ(d.GetChanged(3), 0) << "kind 3 had only square 5";

  d.UpdateEventCodeNoData(3, 99);
  EXPECT_EQ(d.GetChanged(3), 0);
  d.UpdateEventCodeNoData(7, 1);
  EXPECT_EQ(d.GetChanged(7), 0);
  d.UpdateEventCodeNoData(3, 5);
  EXPECT_EQ(d.GetChanged(3), 1);
  EXPECT_TRUE(d.GetSquares().at(3).empty());

  d.KillOldSquares({});
  EXPECT_TRUE(d.GetSquares().at(1).empty());
}

struct Controller : CVxCommand {
  void ClearCustomPoi() override { calls.push_back("clear"); }
  int addCustomPoi(int type, double, double, BMP* picture, const vxchar* text) override {
    calls.push_back("add " + std::to_string(type) + (picture ? " picture " : " ") + narrow(VXString(text)));
    return 1;
  }
  void RedrawAll(bool) override { calls.push_back("redraw"); }
  std::vector<std::string> calls;
};

class CustomPoi : public ::testing::Test {
 protected:
  void SetUp() override { VxSetCommandProcessor(&controller); }
  void TearDown() override { VxSetCommandProcessor(nullptr); }
  vxtest::FixedClocks clocks;
  Controller controller;
};

TEST_F(CustomPoi, ExpiredEventsGoAndTheRestAreShownOnce) {
  const double now = GetCurrentDoubleTimeUtc(), minute = 1.0 / 1440;
  const struct {
    const char* what;
    std::vector<double> expiries;
    std::vector<std::string> calls;
    size_t left;
  } cases[] = {
      {"one a minute ago, one in a minute", {now - minute, now + minute}, {"clear", "add 1 b", "redraw"}, 1},
      {"none expired: nothing shown", {now + minute, now}, {}, 2},
      {"all expired", {now - minute, now - 2 * minute}, {"clear", "redraw"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CCustomPoiContainer pois;
    pois.Add(0, 43.7, 7.4, c.expiries[0], u"a");
    pois.Add(1, 43.8, 7.5, c.expiries[1], u"b");
    controller.calls.clear();
    pois.CheckExpTime();
    EXPECT_EQ(controller.calls, c.calls);
    EXPECT_EQ(pois.GetEvents().size(), c.left);
  }
}

TEST_F(CustomPoi, EqualEventsAreBothKeptAndShownInOrder) {
  CCustomPoiContainer pois;
  pois.Add(3, 43.7, 7.4, 50000, u"same");
  pois.Add(3, 43.7, 7.4, 50000, u"same");
  pois.Add(4, 43.7, 7.4, 50000, nullptr);
  pois.Update();
  EXPECT_EQ(controller.calls, (std::vector<std::string>{"clear", "add 3 same", "add 3 same", "add 4 ", "redraw"}));
}

}  // namespace
