// The companion-application exchange: the camera record, route requests and
// their answers byte for byte, the route points, show and hide, and the
// records that end or are refused by the parsing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "mapview/navi/app_exchange.h"
#include "mapview/navi/navi_fixture.h"

namespace {

using vxtest::kMonaco;
using vxtest::ViewWorld;
using Bytes = std::vector<unsigned char>;

// Messages built by hand from the record layout: u32 type, u32 length, payload.
struct Message {
  Bytes bytes;
  Message& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    return *this;
  }
  Message& F64(double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<unsigned char>(b >> (8 * i)));
    return *this;
  }
  Message& Head(uint32_t type, uint32_t length) { return U32(type).U32(length); }
  Message& Camera(double lat, double lon, double rotation, double pitch, double scale) {
    return Head(1, 48).F64(lat).F64(lon).F64(rotation).F64(pitch).F64(scale);
  }
};

std::vector<Bytes>& Sent() {
  static std::vector<Bytes> sent;
  return sent;
}
std::vector<std::string>& Commands() {
  static std::vector<std::string> commands;
  return commands;
}

struct Exchange : ::testing::Test {
  Exchange() : world(VX_SAMPLE_PACK), view(&world.ws) {}
  void SetUp() override {
    ASSERT_TRUE(world.ok);
    vxtest::Attach(view, world);
    Sent().clear();
    Commands().clear();
    world.ws.m_exchangeCallback = [](unsigned size, const void* data) {
      const auto* p = static_cast<const unsigned char*>(data);
      Sent().emplace_back(p, p + size);
    };
    VxSetExchangeCommandSink([](const char* c) { Commands().push_back(c); });
  }
  void TearDown() override { VxSetExchangeCommandSink(nullptr); }
  void Handle(const Message& m) { view.GetAppExchange()->HandleObtainedData(unsigned(m.bytes.size()), m.bytes.data()); }
  struct Camera {
    unsigned scale;
    GEO_POINT centre;
    double rotation, pitch;
  };
  Camera Now() {
    Camera c{0, {0, 0}, 0, 0};
    view.GetCamera(&c.scale, &c.centre, &c.rotation, &c.pitch);
    return c;
  }
  ViewWorld world;
  vxtest::TestNaviView view;
};

TEST_F(Exchange, ACameraRecordAtZeroZeroChangesOnlyScaleRotationAndPitch) {
  const Camera before = Now();
  Handle(Message().Camera(0, 0, 30, 20, 25000));
  const Camera after = Now();
  EXPECT_EQ(after.scale, 25000u);
  EXPECT_NEAR(after.rotation, 30, 1e-9);
  EXPECT_NEAR(after.pitch, 20, 1e-9);
  EXPECT_NEAR(after.centre.lat, before.centre.lat, 1e-6);
  EXPECT_NEAR(after.centre.lon, before.centre.lon, 1e-6);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Exchange, ACameraRecordMovesTheCentreInsideTheAtlas) {
  Handle(Message().Camera(43.7350, 7.4200, 0, 0, 0));
  EXPECT_NEAR(Now().centre.lat, 43.7350, 1e-6);
  EXPECT_NEAR(Now().centre.lon, 7.4200, 1e-6);
}

// Values that cannot be camera values are left out, the rest still applies.
TEST_F(Exchange, ACameraValueThatIsNoCameraValueIsNotGiven) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double lat, lon, rotation, pitch, scale;
  } cases[] = {{"NaN scale", 0, 0, 10, 5, nan},      {"negative scale", 0, 0, 10, 5, -3000},
               {"huge scale", 0, 0, 10, 5, 1e12},    {"NaN rotation", 0, 0, nan, 5, 30000},
               {"rotation past 360", 0, 0, 400, 5, 30000}, {"infinite pitch", 0, 0, 10, inf, 30000},
               {"NaN centre", nan, 7.42, 10, 5, 30000},    {"infinite centre", 43.7, inf, 10, 5, 30000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unsigned scale = 15000;
    const double zero = 0;
    view.GetProjection()->SetProjCamera(&scale, &kMonaco, &zero, &zero);
    Handle(Message().Camera(c.lat, c.lon, c.rotation, c.pitch, c.scale));
    const Camera after = Now();
    EXPECT_TRUE(std::isfinite(after.centre.lat) && std::isfinite(after.centre.lon));
    EXPECT_NEAR(after.centre.lat, kMonaco.lat, 1e-6);
    const bool scaleGiven = c.scale == 30000;
    EXPECT_EQ(after.scale, scaleGiven ? 30000u : 15000u);
    EXPECT_NEAR(after.rotation, c.rotation == 10 ? 10 : 0, 1e-9);
  }
}

// The answer: type 3, length 32, the id, 0, metres and seconds; then the end
// record.
TEST_F(Exchange, ARouteRequestIsAnsweredByteForByteAndClearedAfter) {
  vxtest::RouteManagerMaker maker;
  auto* manager = new vxtest::RouteManagerDouble();
  manager->metres = 1234.5, manager->seconds = 99.25;
  vxtest::NextRouteManager() = manager;
  view.Initialize();
  Handle(Message().Head(2, 48).U32(77).U32(1).F64(43.73).F64(7.42).F64(43.74).F64(7.43));
  const Bytes want = Message().Head(3, 32).U32(77).U32(0).F64(1234.5).F64(99.25).Head(0xFFFFFFFF, 8).bytes;
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0], want);
  EXPECT_EQ(manager->routeSet, &view.GetRouteSet());
  EXPECT_EQ(view.GetRouteSet().GetStart(), nullptr);
  EXPECT_EQ(view.GetRouteSet().GetFinish(), nullptr);
}

TEST_F(Exchange, ARouteThatCannotBeMadeAnswersZeros) {
  Handle(Message().Head(2, 48).U32(5).U32(0).F64(43.73).F64(7.42).F64(43.74).F64(7.43));
  const Bytes want = Message().Head(3, 32).U32(5).U32(0).F64(0).F64(0).Head(0xFFFFFFFF, 8).bytes;
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0], want);
  // Without the clear-after flag the points stay, in radians.
  ASSERT_NE(view.GetRouteSet().GetFinish(), nullptr);
  EXPECT_NEAR(view.GetRouteSet().GetFinish()->lat, 43.74 * 0.01745329252, 1e-12);
}

TEST_F(Exchange, AMessageWithoutARouteRequestSendsNothing) {
  Handle(Message().Camera(0, 0, 0, 0, 20000).Head(5, 8).Head(6, 8).Head(0xFFFFFFFF, 8));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Commands(), std::vector<std::string>{"Maximize"});
}

TEST_F(Exchange, ShowAndHideSetTheProcessStateAndTellTheHost) {
  Handle(Message().Head(7, 8));
  EXPECT_EQ(view.GetProcState(), VX_PROC_INACTIVE);
  Handle(Message().Head(6, 8));
  EXPECT_EQ(view.GetProcState(), VX_PROC_ACTIVE);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"Minimize", "Maximize"}));
}

// A length below the head or past the bytes left ends the parsing; a record
// too short for its type is passed over.
TEST_F(Exchange, RecordsThatCannotBeFollowedEndTheParsing) {
  struct Case {
    const char* what;
    Message m;
    std::vector<std::string> commands;
  } cases[] = {
      {"length 0", Message().Head(7, 0).Head(6, 8), {}},
      {"length 4", Message().Head(7, 4).Head(6, 8), {}},
      {"past the end", Message().Head(6, 8).Head(7, 40), {"Maximize"}},
      {"a short camera record passed over", Message().Head(1, 16).F64(1).Head(7, 8), {"Minimize"}},
      {"a tail under 8 bytes", Message().Head(6, 8).U32(7), {"Maximize"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Commands().clear();
    Handle(c.m);
    EXPECT_EQ(Commands(), c.commands);
  }
}

TEST_F(Exchange, RoutePointsMakeViaPointsAndTheFinish) {
  Handle(Message().Head(4, 12 + 48).U32(3).F64(43.73).F64(7.41).F64(43.735).F64(7.415).F64(43.74).F64(7.42));
  const jRouteSet& set = view.GetRouteSet();
  ASSERT_EQ(set.GetViaPoints().size(), 2u);
  EXPECT_NEAR(set.GetViaPoints()[1].lon, 7.415 * 0.01745329252, 1e-12);
  ASSERT_NE(set.GetFinish(), nullptr);
  EXPECT_NEAR(set.GetFinish()->lat, 43.74 * 0.01745329252, 1e-12);
}

// The route manager's set only redraws until making is allowed, so the
// exchange makes the route as the view's route changes do.
TEST_F(Exchange, RoutePointsMakeTheRoute) {
  vxtest::RouteManagerMaker maker;
  auto* manager = new vxtest::RouteManagerDouble();
  vxtest::NextRouteManager() = manager;
  view.Initialize();
  Handle(Message().Head(4, 12 + 16).U32(1).F64(43.74).F64(7.42));
  EXPECT_EQ(manager->routeSet, &view.GetRouteSet());
  EXPECT_EQ(manager->made, 1) << "MakeRoute was called";
}

// 12 + 16 x n is worked out in 64 bits: a count whose product wraps 32 bits
// is refused, as is a count past the record and a point that is no number.
TEST_F(Exchange, RoutePointCountsAreCheckedAgainstTheRecord) {
  struct Case {
    const char* what;
    Message m;
  } cases[] = {
      {"16 x n wraps to 0", Message().Head(4, 28).U32(0x10000000).F64(43.73).F64(7.41)},
      {"more points than bytes", Message().Head(4, 28).U32(2).F64(43.73).F64(7.41)},
      {"a NaN point",
       Message().Head(4, 28).U32(1).F64(std::numeric_limits<double>::quiet_NaN()).F64(7.41)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handle(c.m);
    EXPECT_TRUE(view.GetRouteSet().GetViaPoints().empty());
    EXPECT_EQ(view.GetRouteSet().GetFinish(), nullptr);
  }
}

TEST_F(Exchange, SwitchingOnMinimisesAndSendsTheShowMessage) {
  view.GetAppExchange()->SwitchOnExchangeApp();
  EXPECT_EQ(view.GetProcState(), VX_PROC_INACTIVE);
  EXPECT_EQ(Commands(), std::vector<std::string>{"Minimize"});
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0], Message().Head(6, 8).Head(0xFFFFFFFF, 8).bytes);
  // Without "AppExchange.xml" the flag is clear and the start does nothing.
  EXPECT_EQ(view.GetAppExchange()->Start(), 0);
}

}  // namespace
