// The monitored friends: adding under case-blind keys and the first server
// list replacing loaded friends, the flag setters, status and offline time,
// removal and routes, the radius search with its strict bound, the zone
// watch calling the alarm receiver as a friend walks through a square, and a
// friend's pictures and label drawn into a real viewport (left as PNG).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mapview/layers/objects/objects_fixture.h"
#include "mapview/monitoring/alarm_zones.h"
#include "mapview/monitoring/monitoring_container.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/command_interface.h"
#include "support/png_file.h"
#include "support/test_clocks.h"

namespace {

constexpr int64_t kNow = 1735732800;
// Turns seconds into a day number: 1735732800 / 86400 is 20089.5, and adding 25569 gives 45658.5.
// One minute is therefore 1/1440, the step the status test uses.
const double kToday = double(kNow) / 86400 + 25569;
constexpr double kDegreesPerRadian = 57.29577951308232;

// Cuts each unit to a char, which suits the ASCII keys and names used in these tests.
std::string Narrow(const VXString& s) { return std::string(s.begin(), s.end()); }

// Notes every call of both observer kinds.
struct Recorder : IMonitoringDelegate, AlarmDelegate {
  void OnObjectAdded(CMonitoringObject* o) override { Note("added", o); }
  void OnObjectRemoved(CMonitoringObject* o) override { Note("removed", o); }
  void OnObjectChanged(CMonitoringObject* o) override { Note("changed", o); }
  void OnObjectSelected(CMonitoringObject* o) override { Note("selected", o); }
  void OnZoneReturned(CMonitoringObject* o, AlarmZone* z) override { Zone("returned", o, z); }
  void OnZoneLeft(CMonitoringObject* o, AlarmZone* z) override { Zone("left", o, z); }
  void OnZoneEntered(CMonitoringObject* o, AlarmZone* z) override { Zone("entered", o, z); }
  void OnZoneExited(CMonitoringObject* o, AlarmZone* z) override { Zone("exited", o, z); }
  // The object may be null: selecting an unknown key is announced that way and is logged as "-".
  void Note(const char* what, CMonitoringObject* o) { log.push_back(std::string(what) + " " + (o ? Narrow(o->key) : "-")); }
  // Unlike Note, this needs both a friend and a zone, because it reads the key and the name
  // directly.
  void Zone(const char* what, CMonitoringObject* o, AlarmZone* z) {
    log.push_back(std::string(what) + " " + Narrow(o->key) + " " + Narrow(z->name));
  }
  std::vector<std::string> log;
};

// Counts map updates; converts nothing (the controller's own answer).
struct Command : CVxCommand {
  void UpdateMap() override { ++updates; }
  int updates = 0;
};

// The paging client owns both the friends and the alarm zones, so a test that changes zones
// through the pager affects what the friends are checked against.
class Friends : public ::testing::Test {
 protected:
  void SetUp() override {
    VxSetCommandProcessor(&command);
    // The same delegate is given twice on purpose. If it were kept twice, every expected log below
    // would show its lines doubled.
    friends.SetMonitoringDelegate(&recorder);
    friends.SetMonitoringDelegate(&recorder);  // registered once
  }
  // The command is a member of the fixture, so the global pointer has to be cleared before it is
  // destroyed.
  void TearDown() override { VxSetCommandProcessor(nullptr); }
  // Empties the recorder by swapping, so each call returns just the events since the one before. A
  // bare Log() throws away the events of the preparation.
  std::vector<std::string> Log() {
    std::vector<std::string> out;
    out.swap(recorder.log);
    return out;
  }

  // Holds the time at kNow, the moment from which kToday and the report ages are worked out.
  vxtest::FixedClocks clocks{1000000, kNow};
  Command command;
  Recorder recorder;  // outlives the paging client, whose end announces each removal
  VXPagingClient pager;
  // A reference into the pager, so it must be declared after it.
  CMonitoringContainer& friends = pager.GetMonitoringContainer();
};

TEST_F(Friends, AddKeepsTheFriendUnderACaseBlindKeyAndRefusesEmptyTexts) {
  CMonitoringObject* anna = friends.Add(u"Anna", u"Key7", nullptr, false);
  ASSERT_NE(anna, nullptr);
  EXPECT_TRUE(anna->group.empty());
  EXPECT_EQ(anna->owner, &friends);
  EXPECT_EQ(anna->zoneStore, &pager.GetAlarmZones());
  // The initial id has all bits set, so a search for a small id such as 5 cannot hit a friend who
  // was not given one.
  EXPECT_EQ(anna->instanceId, 0xFFFFFFFFu);
  EXPECT_EQ(anna->toHour, 23);
  EXPECT_EQ(anna->toMinute, 59);
  EXPECT_TRUE(friends.IsModified());
  // The key differs only in case, so the present friend is returned instead of null or a second
  // entry.
  EXPECT_EQ(friends.Add(u"Other", u"kEY7", u"All", false), anna);
  EXPECT_EQ(anna->name, u"Anna") << "the second name is not applied";
  EXPECT_EQ(friends.GetObject(u"KEY7"), anna);
  EXPECT_EQ(friends.Add(u"", u"k", nullptr, false), nullptr);
  EXPECT_EQ(friends.Add(u"N", nullptr, nullptr, false), nullptr);
  EXPECT_EQ(friends.GetObjects().size(), 1u);
  // One line for five calls: neither the repeated key nor the refused texts reach the observers.
  EXPECT_EQ(Log(), (std::vector<std::string>{"added Key7"}));

  anna->login = u"anna.s";
  EXPECT_EQ(friends.GetObjectByLogin(u"anna.s"), anna);
  EXPECT_EQ(friends.GetObjectByLogin(u"Anna.S"), nullptr) << "logins are case-sensitive";
  // A trailing space is enough to miss; logins are not trimmed.
  EXPECT_EQ(friends.GetObjectByLogin(u"anna.s "), nullptr);

  // Where Add leaves a present friend alone, AddObject overwrites his name, the spelling of his
  // key and his group. The object stays the same, so the pointer in anna remains valid.
  friends.AddObject(u"Anne", u"KEY7", u"Team");
  EXPECT_EQ(anna->name, u"Anne");
  EXPECT_EQ(anna->key, u"KEY7");
  EXPECT_EQ(friends.GetObjects().begin()->first, u"KEY7");
  EXPECT_EQ(anna->group, u"Team");
  EXPECT_TRUE(Log().empty()) << "AddObject on a present key tells no observer";
}

TEST_F(Friends, TheFirstServerListReplacesTheLoadedFriendsOnce) {
  friends.Add(u"A", u"a", nullptr, false);
  friends.Add(u"B", u"b", nullptr, false);
  Log();
  // The last argument marks an entry from the server. The first of these removes the loaded
  // friends, in key order, before the new one is added.
  friends.Add(u"C", u"7", u"All", true);
  EXPECT_EQ(Log(), (std::vector<std::string>{"removed a", "removed b", "added 7"}));
  EXPECT_TRUE(friends.IsObjRecieveFromServer());
  // The container now knows that a server list has begun, so this entry joins "7" instead of
  // replacing it.
  friends.Add(u"D", u"8", u"All", true);
  EXPECT_EQ(Log(), (std::vector<std::string>{"added 8"}));
  EXPECT_EQ(friends.GetObjects().size(), 2u);
}

TEST_F(Friends, TheFlagSettersFollowTheOfferedBits) {
  // Bit 1 stands for the track and bit 2 for the position. Setting the current flags touches a
  // switch only when its bit is in myFlags: with my = 2 and current = 0, showOnMap drops to 0 and
  // recordTrack keeps its 1.
  const struct {
    uint8_t my;
    bool viaMy;  // SetMyMonitoringFlags(my) instead of setting myFlags alone
    uint8_t current;
    uint8_t showOnMap, recordTrack;
  } cases[] = {
      {0, false, 3, 1, 1},  // nothing offered: only currentFlags changes (both stay at 1)
      {2, false, 0, 0, 1},  // position offered: showOnMap follows, recordTrack stays
      {1, false, 0, 1, 0},  // track offered
      {1, true, 1, 0, 1},   // SetMyMonitoringFlags(1): track on, map off
  };
  for (const auto& c : cases) {
    // A new object for each row, because the expectations count on both switches starting at 1.
    CMonitoringObject o(u"N", u"k", nullptr);
    if (c.viaMy) {
      // This route sets the current flags as well and makes both switches follow the bits. With 1
      // the map is turned off, although the third row, with the same bit in myFlags, leaves it on.
      o.SetMyMonitoringFlags(c.my);
      EXPECT_EQ(o.GetCurrentMonitoringFlags(), c.my);
    } else {
      o.myFlags = c.my;
      o.SetCurrentMonitoringFlags(c.current);
      EXPECT_EQ(o.GetCurrentMonitoringFlags(), c.current);
    }
    EXPECT_EQ(o.showOnMap, c.showOnMap) << int(c.my);
    EXPECT_EQ(o.recordTrack, c.recordTrack) << int(c.my);
  }
  CMonitoringObject o(u"N", u"k", nullptr);
  o.SetMeMonitoringFlags(2);
  EXPECT_EQ(o.GetMeMonitoringFlags(), 2);
  o.SetStatusState(0x6, 0xFF);
  EXPECT_EQ(o.statusState, 0x6u);
  // The argument is a mask on the stored state: 0x6 and 0x2 leave 0x2.
  EXPECT_EQ(o.GetStatusState(0x2), 0x2u);
  o.SetMan(false);
  EXPECT_TRUE(o.IsMan()) << "SetMan stores its flag into `woman`";
}

TEST_F(Friends, StatusComesFromTheLastReportAndTheLifetime) {
  CMonitoringObject* f = friends.Add(u"F", u"f", nullptr, false);
  // Without a recent report the status is 0, otherwise 1 for alarm, 3 for finish and 2 for
  // neither; a woman adds 10, so a finish gives 13. The last row has the alarm bit set but is 156
  // seconds old, which shows that offline comes before the alarm.
  const struct {
    double minutesAgo;
    uint32_t state;
    bool woman;
    uint32_t status;
  } cases[] = {
      {-1, 0, false, 0},   // no report at all
      {-1, 0, true, 10},
      {1, 3, false, 1},    // alarm wins over finish
      {1, 2, true, 13},
      {1, 0, false, 2},
      {2.4, 0, false, 2},  // 150 s lifetime
      {2.6, 1, false, 0},
  };
  for (const auto& c : cases) {
    // A negative age stands for a friend who never reported and is stored as time 0. Otherwise the
    // minutes are taken off as a fraction of a day: 2.4 minutes are 144 seconds and fall within
    // the 150.
    f->updateTimeUtc = c.minutesAgo < 0 ? 0.0 : kToday - c.minutesAgo / 1440;
    f->statusState = c.state;
    f->woman = c.woman;
    EXPECT_EQ(f->GetObjStatus(), c.status) << c.minutesAgo << " " << c.state;
  }
  CMonitoringObject alone(u"L", u"l", nullptr);  // without an owner: 4 minutes
  // Six seconds to either side of the limit, so rounding in the day number cannot decide the
  // result.
  alone.updateTimeUtc = kToday - 3.9 / 1440;
  EXPECT_FALSE(alone.IsOffline());
  alone.updateTimeUtc = kToday - 4.1 / 1440;
  EXPECT_TRUE(alone.IsOffline());
  EXPECT_EQ(CMonitoringContainer::GetMonStatusImg(1), VXString()) << "no picture table registered";
  // The hook shows the name that is asked for: the status with two digits after "MON_", so 1
  // becomes MON_01.
  VxSetPoiImageNameHook([](const vxchar* name) { return VXString(u"poi/") + name; });
  EXPECT_EQ(CMonitoringContainer::GetMonStatusImg(1), VXString(u"poi/MON_01"));
  EXPECT_EQ(CMonitoringContainer::GetMonStatusImg(13), VXString(u"poi/MON_13"));
  // The hook outlives this test unless it is taken out, and the check for an empty name above
  // needs it absent.
  VxSetPoiImageNameHook(nullptr);
}

TEST_F(Friends, PositionsAreStoredInRadiansAndNonFiniteOnesRefused) {
  CMonitoringObject* f = friends.Add(u"F", u"f", nullptr, false);
  // Lets the refused report below go through the overload that finds a friend by number.
  f->instanceId = 42;
  Log();
  ASSERT_EQ(friends.SetPosition(u"F", 2, kToday, 46000.25, 43.7384, 7.4246, 9), f);
  // The call takes degrees and the friend keeps radians: 43.7384 degrees are stored as about
  // 0.7634.
  EXPECT_DOUBLE_EQ(f->latitude * kDegreesPerRadian, 43.7384);
  EXPECT_DOUBLE_EQ(f->longitude * kDegreesPerRadian, 7.4246);
  EXPECT_EQ(f->reportTime, 46000.25);
  EXPECT_EQ(f->reportValue, 9);
  EXPECT_EQ(command.updates, 1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"changed f"}));
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The refused reports carry state 0 while the accepted one carried 2, so the state check below
  // shows that the coordinates are tested before any field is written.
  EXPECT_EQ(friends.SetPosition(42u, 0, kToday, 1, nan, 7.0, 0), nullptr);
  EXPECT_EQ(friends.SetPosition(u"f", 0, kToday, 1, 43.0, -inf, 0), nullptr);
  EXPECT_DOUBLE_EQ(f->latitude * kDegreesPerRadian, 43.7384) << "the refused report changed nothing";
  EXPECT_EQ(f->statusState, 2u);
  EXPECT_TRUE(Log().empty());

  // An unknown key creates the friend first, which is why an addition is logged before the change.
  friends.SetPositionExternal(u"ext", u"Outside", nullptr, 0, kToday, 2, 1.0, 2.0, 0);
  CMonitoringObject* ext = friends.GetObject(u"EXT");
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(ext->external, 1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"added ext", "changed ext"}));
  // The empty name prevents the creation, so there is no friend to give the position to.
  friends.SetPositionExternal(u"none", u"", nullptr, 0, kToday, 2, 1.0, 2.0, 0);
  EXPECT_EQ(friends.GetObject(u"none"), nullptr);
}

TEST_F(Friends, RemovalRoutesSelectionAndNames) {
  // Added out of key order and all with the same id, so the removal by id shows which order is
  // searched and that one call takes a single friend.
  for (const char16_t* k : {u"c", u"a", u"b"}) friends.Add(u"N", k, nullptr, false)->instanceId = 5;
  Log();
  EXPECT_TRUE(friends.Remove(5u));
  EXPECT_EQ(friends.GetObject(u"a"), nullptr) << "the first of that id in key order";
  EXPECT_NE(friends.GetObject(u"b"), nullptr);
  EXPECT_FALSE(friends.Remove(6u));
  EXPECT_FALSE(friends.Remove(u"zz"));
  EXPECT_TRUE(friends.Remove(u"C"));
  EXPECT_EQ(Log(), (std::vector<std::string>{"removed a", "removed c"}));

  VXRoutePoint points[2];
  points[0].latitude = 1;
  points[1].latitude = 2;
  EXPECT_TRUE(friends.SetRoute(u"B", points, 2));
  EXPECT_EQ(friends.GetObject(u"b")->route.size(), 2u);
  // A count of 0 clears the route even though the pointer is valid.
  EXPECT_TRUE(friends.SetRoute(u"b", points, 0));
  EXPECT_TRUE(friends.GetObject(u"b")->route.empty());
  EXPECT_FALSE(friends.SetRoute(u"x", points, 2));

  EXPECT_EQ(friends.SelectObject(u"B"), friends.GetObject(u"b"));
  // A miss is still announced, with a null object, so observers can drop the selection they show.
  EXPECT_EQ(friends.SelectObject(u"gone"), nullptr);
  // The friend under "b" is the last one left with id 5. Nobody has id 9, and that call logs
  // nothing.
  friends.SetObjectName(5, u"Bea");
  friends.SetObjectName(9, u"Nobody");
  EXPECT_EQ(friends.GetObject(u"b")->name, u"Bea");
  EXPECT_EQ(Log(), (std::vector<std::string>{"selected b", "selected -", "changed b"}));

  CMonitoringObject copy(u"", u"", nullptr);
  // Returns the friend held by the container and also fills the caller's copy.
  EXPECT_EQ(friends.GetObject(5, &copy), friends.GetObject(u"b"));
  EXPECT_EQ(copy.name, u"Bea");
  EXPECT_NE(copy.track.get(), friends.GetObject(u"b")->track.get()) << "the copy has its own recorder";
}

TEST_F(Friends, TheRadiusSearchFindsFriendsStrictlyInsideNearestFirst) {
  // The centre on the equator (cosine 1) 0.009 degrees east of a friend who
  // never reported, so he counts at (0, 0).
  const double v = 0.009, k = 111111.11111111111;
  // 0.009 degrees times 111111.11 metres is about 1000 metres, so the search for the exact radius
  // starts close to 1 km.
  const double d2 = (v * k) * (v * k);
  double edgeKm = v * k / 1000.0;
  // Moves the radius by one representable double at a time until its square in metres equals d2
  // bit for bit. Without that equality the strict bound could not be told from an inclusive one.
  for (int i = 0; i < 64 && (edgeKm * 1000.0) * (edgeKm * 1000.0) != d2; ++i)
    edgeKm = std::nextafter(edgeKm, (edgeKm * 1000.0) * (edgeKm * 1000.0) < d2 ? 1e9 : 0.0);
  ASSERT_EQ((edgeKm * 1000.0) * (edgeKm * 1000.0), d2) << "a radius exactly at the friend";
  CMonitoringObject* edge = friends.Add(u"E", u"edge", nullptr, false);
  edge->instanceId = 1;
  CMonitoringObject* near = friends.Add(u"N", u"near", nullptr, false);
  near->instanceId = 2;
  // 0.001 degrees from the centre, about 111 metres.
  friends.SetPosition(u"near", 0, kToday, 46000.5, 0.0, v - 0.001, 0);
  CMonitoringObject* far = friends.Add(u"F", u"far", nullptr, false);
  far->instanceId = 3;
  // 0.05 degrees north of the centre is about 5.5 km, outside every radius used here.
  friends.SetPosition(u"far", 0, kToday, 1, 0.05, v, 0);

  // 50 metres do not reach even the nearest friend, and a search without a result answers false.
  EXPECT_FALSE(friends.SearchItems(0.0, v, 0.05));
  ASSERT_TRUE(friends.SearchItems(0.0, v, edgeKm));
  ASSERT_TRUE(friends.StartEnumItems());
  // The starting values differ from the expected results, so an output that was not written would
  // be noticed.
  double lat = 9, lon = 0, report = 0;
  uint32_t index = 9, found = 0, spare = 77;
  ASSERT_TRUE(friends.GetNextItem(&lat, &lon, &report, &spare, &index, &found));
  EXPECT_EQ(found, 2u);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(report, 46000.5);
  EXPECT_EQ(spare, 77u) << "the fourth output is never written";
  // The longitude has gone from degrees to radians and back, hence a tolerance instead of
  // equality.
  EXPECT_NEAR(lon, v - 0.001, 1e-15);
  EXPECT_NEAR(lat, 0.0, 1e-15);
  EXPECT_FALSE(friends.GetNextItem(nullptr, nullptr, nullptr, nullptr, nullptr, &found)) << "d2 = r2 is outside";
  // The next larger double is enough to bring the edge friend in. He is given second, after the
  // nearer one, although he was added first.
  ASSERT_TRUE(friends.SearchItems(0.0, v, std::nextafter(edgeKm, 1e9)));
  ASSERT_TRUE(friends.StartEnumItems());
  ASSERT_TRUE(friends.GetNextItem(nullptr, nullptr, nullptr, nullptr, nullptr, &found));
  ASSERT_TRUE(friends.GetNextItem(nullptr, nullptr, nullptr, nullptr, &index, &found));
  EXPECT_EQ(found, 1u);
  EXPECT_EQ(index, 1u);

  EXPECT_TRUE(friends.SearchItems(0.0, v, 0.0)) << "radius 0 answers true with no result";
  // The zero radius has also dropped the results of the search before it, so there is nothing left
  // to enumerate.
  EXPECT_FALSE(friends.StartEnumItems());
  EXPECT_FALSE(friends.GetNextItem(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(Friends, WalkingThroughTheSquareRaisesAndClearsTheZoneAlarms) {
  const double d = 57.29577951308232;
  // The zone takes longitude first as x, then latitude, both in radians, whereas SetPosition takes
  // latitude first and in degrees. The square reaches from 6.995 to 7.005 degrees east.
  AlarmZone square(7.0 / d, 43.0 / d, 0.01 / d);  // 0.01 degrees wide around 43 N 7 E
  square.name = u"Park";
  pager.GetAlarmZones().zones[u"Park"] = square;
  friends.SetAlarmDelegate(&recorder);
  CMonitoringObject* stay = friends.Add(u"S", u"in", nullptr, false);
  CMonitoringObject* keep = friends.Add(u"K", u"out", nullptr, false);
  CMonitoringObject* lost = friends.Add(u"L", u"lost", nullptr, false);
  // With a last value of 1 the friend is expected to stay in the zone and is reported when leaving
  // and returning. With 0 he is expected to keep out and is reported when entering and exiting.
  stay->zoneRefs.push_back(AlarmZonePtr{u"Park", 0, 1});
  keep->zoneRefs.push_back(AlarmZonePtr{u"Park", 0, 0});
  lost->zoneRefs.push_back(AlarmZonePtr{u"Nowhere", 1, 0});
  Log();
  const double walk[] = {6.99, 7.0, 7.001, 7.02};  // west of it, inside twice, east of it
  std::vector<std::string> zoneCalls;
  for (double lon : walk) {
    // The three friends move together in this order, which fixes the order of the calls at each
    // step of the walk.
    for (const char16_t* k : {u"in", u"out", u"lost"}) friends.SetPosition(k, 0, kToday, 0, 43.0, lon, 0);
    // Each position also logs a "changed" line; only the lines that do not begin with that word
    // are kept.
    for (const std::string& line : Log())
      if (line.compare(0, 7, "changed")) zoneCalls.push_back(line);
  }
  // At 6.99 the first friend is already outside, so his first report counts as leaving. At 7.0 he
  // returns and the second enters. At 7.001 nobody crosses the border and nothing is called. At
  // 7.02 the first leaves again and the second exits.
  EXPECT_EQ(zoneCalls, (std::vector<std::string>{"left in Park", "returned in Park", "entered out Park", "left in Park",
                                                 "exited out Park"}));
  // The walk ends outside the square, which is an alarm for the friend who should stay in and none
  // for the one who should keep out.
  EXPECT_TRUE(stay->ZoneAlarm());
  EXPECT_FALSE(keep->ZoneAlarm());
  EXPECT_FALSE(lost->ZoneAlarm()) << "an unknown zone never raises the alarm";
}

TEST_F(Friends, TheHitTestFindsNoFriendWhileTheControllerConvertsNothing) {
  friends.Add(u"F", u"f", nullptr, false)->updateTimeUtc = kToday;
  EXPECT_EQ(friends.GetObjectAtXY(0, 0), nullptr);
  struct Converting : Command {
    bool geo2win(double, double, int* x, int* y) override {
      *x = 100;
      *y = 50;
      return true;
    }
  } converting;
  VxSetCommandProcessor(&converting);
  // The friend is at (100,50), and 11 pixels off on both axes still hits while 12 on one axis does
  // not. The diagonal distance here is about 15.6, so the area is a square and not a circle.
  EXPECT_NE(friends.GetObjectAtXY(111, 39), nullptr);
  EXPECT_EQ(friends.GetObjectAtXY(112, 50), nullptr);
  // A friend hidden from the map cannot be hit, even exactly at his point.
  friends.GetObject(u"f")->showOnMap = 0;
  EXPECT_EQ(friends.GetObjectAtXY(100, 50), nullptr);
  // The local processor is about to go out of scope, so the global pointer goes back to the
  // fixture's own.
  VxSetCommandProcessor(&command);
}

// ---- drawing ----

constexpr int kW = 160, kH = 64;
// Every picture has its own colour, so counting pixels tells which of them was drawn and where.
constexpr uint32_t kOfflineColour = 0x00808080, kAlarmColour = 0x000000FF, kFinishColour = 0x0000FF00,
                   kFreeColour = 0x00FFFF00;

TEST_F(Friends, AFriendsPicturesAndLabelAreDrawnAtHisPoint) {
  vxtest::PictureWorkSpace pictures(VX_SYSTEM_VXF);
  pictures.Add(u"m_offline.bmp", 24, 24, kOfflineColour);
  pictures.Add(u"m_alarm.bmp", 24, 24, kAlarmColour);
  pictures.Add(u"m_free.bmp", 24, 24, kFreeColour);
  pictures.Add(u"m_finish.bmp", 12, 12, kFinishColour);  // small: the alarm shows around it
  VxDevRecord device;
  ASSERT_EQ(device.Initialize(nullptr, kW, kH, 3.0, 0), 1);
  // Clears the surface to 0, a colour that none of the counts below looks for.
  device.FillSurface(0);
  CMonitoringObject* off = friends.Add(u"Offline", u"1", nullptr, false);
  CMonitoringObject* alarm = friends.Add(u"Alarm", u"2", nullptr, false);
  alarm->updateTimeUtc = kToday;
  // Both the alarm and the finish bit. GetObjStatus would answer with the alarm alone, but drawing
  // shows both pictures.
  alarm->statusState = 3;
  // This friend never reported, so he is offline. His 24 pixel picture is centred on the point and
  // covers 8 to 32 on both axes.
  off->Draw(device.GetViewport(), 20, 20);
  alarm->Draw(device.GetViewport(), 20, 44);
  off->drawOffline = 0;
  off->Draw(device.GetViewport(), 100, 20);  // nothing
  // The full picture has 576 pixels; the lower bound leaves room for whatever else is drawn over
  // it.
  EXPECT_GT(vxtest::CountColour(device, 8, 8, 32, 32, kOfflineColour), 400);
  EXPECT_GT(vxtest::CountColour(device, 8, 32, 32, 56, kAlarmColour), 300);
  // Looks at the upper left quarter of the alarm picture. A finish picture centred on the point
  // would have just 36 of its 144 pixels there, so more than 80 means that it sits towards that
  // corner.
  EXPECT_GT(vxtest::CountColour(device, 8, 32, 20, 44, kFinishColour), 80) << "finish over the alarm";
  EXPECT_EQ(vxtest::CountColour(device, 88, 8, 112, 32, kOfflineColour), 0);
  // Starts right of the picture and ends above the second friend's point, so the white pixels come
  // from the first friend's label.
  EXPECT_GT(vxtest::CountColour(device, 32, 0, kW, 30, 0x00FFFFFF), 10) << "the white label";
  const std::vector<uint32_t> frame = vxtest::SoftwareFrame(device, kW, kH);
  // Goes to the folder named in the environment or else to /tmp, and is left there so that the
  // drawing can be looked at.
  const std::string out = std::string(std::getenv("VX_TEST_TMP") ? std::getenv("VX_TEST_TMP") : "/tmp") +
                          "/Friends_PicturesAndLabel.png";
  EXPECT_TRUE(vxtest::WritePng(out, kW, kH, frame.data()));
}

}  // namespace
