// The handlers of other users' records end to end: the tests' asyncio
// message server answers the client's monitoring exchange with records its
// own envelope writer builds (route points and custom events packed here by
// hand from their byte tables); the provider walks the reply and the client
// handles each record. A table of cases, what the message boxes, the two
// listeners, the history and the friends saw; then hostile replies, after
// which the client keeps exchanging.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "online/paging/paging_client.h"
#include "online/paging/paging_setup.h"
#include "online/support/mapped_socket.h"
#include "online/support/mess_server.h"
#include "online_links/exchange_driver.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "support/case_names.h"
#include "support/le_bytes.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace {

using vxtest::Bytes;
// One line of text for each observed call, in the order they came, so a single comparison checks
// the calls, their arguments and their order.
typedef std::vector<std::string> Seen;

// Units from 128 up become a question mark, and a null pointer gives an empty string. Where null
// and empty must be told apart, the caller writes "null" itself.
std::string Narrow(const vxchar* s) {
  std::string out;
  for (; s && *s; ++s) out.push_back(*s < 128 ? char(*s) : '?');
  return out;
}

// Six decimals are enough to tell a position sent as integers (43.738396) from one sent as doubles
// (43.738400).
std::string Num(double v) {
  char s[40];
  std::snprintf(s, sizeof s, "%.6f", v);
  return s;
}

// The doubles and the plain function NoteDelMe have no way to the fixture, so they write through
// this pointer. It is set first in SetUp and cleared last in TearDown; a call outside that span
// would dereference null.
Seen* g_seen = nullptr;

// The controller: the sockets mapped to the server, the custom events shown.
struct Command : CVxCommand {
  IAbstractSocketFactory* GetAbstractSocketFactory() override { return &factory; }
  IAbstractProtocolHistory* GetDefaultProtocolHistory() override { return &history; }
  // The bitmap is left out of the note, so the cases say nothing about it.
  int addCustomPoi(int type, double lat, double lon, BMP*, const vxchar* text) override {
    g_seen->push_back("custom " + std::to_string(type) + " " + Num(lat) + " " + Num(lon) + " " + Narrow(text));
    return 1;
  }
  vxtest::MappedFactory factory;
  vxtest::RecordingHistory history;
};

// A client whose message boxes note their arguments, and which notes the
// last record of every reply (code 41, nothing else sends it here).
struct Client : VXPagingClientImpl {
  // The position is optional: the client passes null unless the record has both latitude and
  // longitude, and the note then ends in "none".
  void DialogMessage(const vxchar* name, const vxchar* text, int time, const GEO_POINT* at) override {
    g_seen->push_back("message " + Narrow(name) + "|" + Narrow(text) + "|" + std::to_string(time) + "|" +
                      (at ? Num(at->lat) + "," + Num(at->lon) : "none"));
  }
  void DialogSetRoute(const vxchar* login, VXRoutePoint* points, unsigned count, const vxchar* comment) override {
    std::string s = "route " + Narrow(login) + "|" + std::to_string(count) + "|";
    for (unsigned i = 0; i < count; ++i) s += Narrow(points[i].name) + "@" + Num(points[i].latitude) + ",";
    g_seen->push_back(s + "|" + Narrow(comment));
  }
  // A missing name arrives as null and is noted as such, which keeps it apart from an empty one.
  void DialogRequest(const vxchar* login, const vxchar* name, unsigned id, unsigned value) override {
    g_seen->push_back("request " + Narrow(login) + "|" + (name ? Narrow(name) : "null") + "|" + std::to_string(id) +
                      "|" + std::to_string(value));
  }
  void DialogConfirm(const vxchar* login, const vxchar* name, const vxchar* extra, bool accepted,
                     unsigned id) override {
    g_seen->push_back("confirm " + Narrow(login) + "|" + (name ? Narrow(name) : "null") + "|" + Narrow(extra) + "|" +
                      std::to_string(accepted) + "|" + std::to_string(id));
  }
  // Deliver waits for this count to rise, so the closing record tells it that the records ahead of
  // it have been handled.
  void ProcessTextEvents(unsigned, VXMS_PARAM*) override { ++replies; }
  int replies = 0;
};

// One object plays three listeners and writes to the same list as the message boxes, so the order
// between them is checked too, for example the history line of a message before its box.
struct Listeners : IPagingHistoryListener, IPagingPositionListener, IMonitoringDelegate {
  void OnMessage(double, int code, const vxchar* peer, const vxchar* text, bool out) override {
    g_seen->push_back("history " + std::to_string(code) + " " + Narrow(peer) + "|" + Narrow(text) + "|" +
                      std::to_string(out));
  }
  void OnPosition(CMonitoringObject* o) override {
    // The object keeps its position in radians; the factor 180/pi turns it back into degrees for
    // the table.
    g_seen->push_back("position " + Narrow(o->key.c_str()) + " " + Num(o->latitude * 57.29577951308232) + "," +
                      Num(o->longitude * 57.29577951308232));
  }
  void OnObjectAdded(CMonitoringObject* o) override { g_seen->push_back("added " + Narrow(o->key.c_str())); }
  void OnObjectRemoved(CMonitoringObject* o) override { g_seen->push_back("removed " + Narrow(o->key.c_str())); }
  // Changes are left unnoted, so the expected lists need no line for them; the cases look at the
  // changed fields through their check instead.
  void OnObjectChanged(CMonitoringObject*) override {}
  void OnObjectSelected(CMonitoringObject* o) override {
    g_seen->push_back("selected " + (o ? Narrow(o->key.c_str()) : std::string("-")));
  }
};

// It has to be a plain function because the dialog table holds a function pointer.
int NoteDelMe(uint32_t id) {
  g_seen->push_back("delme " + std::to_string(id));
  return 1;
}

// ---- the records' bodies, packed from their byte tables ----

// One route point: latitude, longitude, time (f64), 128 UTF-16 units of name.
Bytes Point(double lat, double lon, const std::u16string& name, bool terminated = true) {
  // Three doubles and 128 two-byte units make 24 + 256 = 280 bytes, the element size the route
  // arrays state. With terminated false the rest of the name is filled with x instead of zeros, so
  // no terminator is left in the field; a name of 128 units leaves none either way.
  Bytes b;
  vxtest::PutDouble(b, lat);
  vxtest::PutDouble(b, lon);
  vxtest::PutDouble(b, 45658.5);
  for (unsigned i = 0; i < 128; ++i) {
    const char16_t c = i < name.size() ? name[i] : (terminated ? 0 : u'x');
    b.push_back(uint8_t(c & 0xFF));
    b.push_back(uint8_t(c >> 8));
  }
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::string Hex(const Bytes& b) { return vxtest::ToHex(std::string(b.begin(), b.end())); }

// A custom event: i32 type, f64 latitude, longitude and expiry, u32 count
// and the text's units; `cut` bytes taken off its end.
Bytes CustomEvent(int32_t type, const std::u16string& text, size_t cut = 0) {
  // The fixed part is 4 + 3 * 8 + 4 = 32 bytes and each unit adds two. So "ab" gives 36, an empty
  // text cut by one gives 31, and "abc" cut by one gives 37 where its count needs 38.
  Bytes b;
  vxtest::PutU32(b, uint32_t(type));
  vxtest::PutDouble(b, 43.7384);
  vxtest::PutDouble(b, 7.4246);
  vxtest::PutDouble(b, 45700.25);
  vxtest::PutU32(b, uint32_t(text.size()));
  for (char16_t c : text) b.push_back(uint8_t(c & 0xFF)), b.push_back(uint8_t(c >> 8));
  // The cut comes after the count is written, so the count still promises the whole text.
  b.resize(b.size() - cut);
  return b;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Objects at namespace scope in one file are initialized in the order they are defined, so these
// strings have to stand above the tables that join them in.
const std::string kTwoPoints = Hex(Join({Point(0.76, 0.13, u"P1"), Point(0.77, 0.14, u"P2")}));
const std::string kNaNBetween =
    Hex(Join({Point(0.76, 0.13, u"P1"), Point(kNaN, 0.2, u"bad"), Point(0.77, 0.14, u"P2")}));
// 43.7384 N 7.4246 E as the server's integers (degrees x 2^24 / 180), by hand.
const char* const kLat = "[25, 1, 4076714]";
// A parameter is written as id, type and value. Worked back, 692022 * 180 / 2^24 is 7.424591 and
// the latitude's 4076714 gives 43.738396, slightly under the original degrees because the integers
// drop the fraction. These are the figures the table expects.
const char* const kLon = "[26, 1, 692022]";

// Several parameters are passed as one comma-separated text; an empty text gives a record without
// parameters, as the closing code 41 uses.
std::string Rec(int code, const std::string& params) {
  return "{\"code\": " + std::to_string(code) + ", \"params\": [" + params + "]}";
}

// ---- the fixture ----

// The index of the "MONI" subscription's port (2013), where the replies go.
constexpr int kMoni = 3;

class ContactHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = &seen;
    // The dialog table outlives the fixture, so TearDown puts the null back and later tests do not
    // reach this function.
    VxDialogRunTable().delMeFromContacts = &NoteDelMe;
    client->SetHistoryListener(&listeners);
    client->SetPositionListener(&listeners);
    CMonitoringContainer& friends = client->GetMonitoringContainer();
    friends.SetMonitoringDelegate(&listeners);
    ann = friends.Add(u"Ann", u"ann-key", u"All", false);
    ann->instanceId = 501;
    ann->login = u"ann";
    bob = friends.Add(u"Bob", u"bob-key", u"All", false);
    bob->instanceId = 502;
    bob->login = u"bob";
    // Bob has no display name, so his messages must show his login instead.
    bob->name = u"";
    // Two operators whose keys differ only in case show that operators are matched exactly, while
    // friends are found whatever the case.
    client->GetOperators().push_back(OperatorRecord{u"ann-key", 1.0});
    client->GetOperators().push_back(OperatorRecord{u"ANN-KEY", 1.0});
    // Adding the two friends already told the delegate; those lines are dropped so that each case
    // starts from an empty list.
    seen.clear();
  }
  void TearDown() override {
    // The client goes while the list and the listeners still exist, because calls made during its
    // destruction may write to them. Left to the member order, both would be destroyed before the
    // client.
    client.reset();
    VxDialogRunTable().delMeFromContacts = nullptr;
    g_seen = nullptr;
  }
  // Serves each reply in turn to the monitoring exchanges (the last one
  // again once they run out), and runs the client until `done`.
  bool Exchange(const std::vector<std::string>& moniScripts, const std::function<bool()>& done) {
    // Each script is paired with a port index. The replies under test go to the monitoring port,
    // and the other six ports answer with an empty reply so that their exchanges end without
    // adding records.
    std::vector<std::pair<int, std::string>> scripts;
    for (const std::string& s : moniScripts) scripts.push_back({kMoni, s});
    for (int port = 0; port < 7; ++port)
      if (port != kMoni) scripts.push_back({port, R"(["request", {"reply": {}}])"});
    server.reset(new vxtest::MessServer(scripts, 7));
    // Client ports 2010 to 2016 become server indexes 0 to 6, so 2013 is kMoni. The map reads the
    // server through the fixture, which is why the server is made before the client starts.
    command.factory.map = [this](unsigned port) { return server->Port(int(port) - 2010); };
    if (client->Init("0123-4567-89ab", 10, nullptr) != 1) return false;
    setup.launcher->AddProtocol(1, client->GetMessProvider(), 0.0);
    return vxtest::RunUntil(*setup.launcher, done, &vxtest::TestTick(), 100);
  }
  static std::string Served(const std::string& records) {
    return R"(["request", {"reply": {"records": [)" + records + R"(]}}])";
  }
  // The records, then the closing record, in one reply.
  bool Deliver(const std::string& records) {
    // The closing record always comes last. Since records are walked in order, its arrival means
    // the ones before it were already dealt with, including those expected to cause no call.
    const std::string all = records.empty() ? Rec(41, "") : records + ", " + Rec(41, "");
    return Exchange({Served(all)}, [this] { return client->replies > 0; });
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{1735732800};
  Command command;
  // The setup is given the command and the directory, so both are declared before it and destroyed
  // after it.
  vxtest::PagingSetup setup{&command, dir.str()};
  std::unique_ptr<Client> client{new Client()};
  std::unique_ptr<vxtest::MessServer> server;
  Listeners listeners;
  Seen seen;
  CMonitoringObject* ann = nullptr;
  CMonitoringObject* bob = nullptr;
};

// ---- the table ----

struct HandlerCase {
  const char* name;
  std::string records;
  Seen seen;
  // The friends' and client's state after it, when the case looks at it.
  std::function<void(ContactHandlers&, VXPagingClientImpl&)> check;
};

// GoogleTest finds this overload by argument and prints the case's name; without it a failure
// would show the struct's raw bytes.
void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.name; }

// The object is used without a null check, so the key must be one of the friends added in SetUp.
double BroadcastTime(VXPagingClientImpl& c, const char16_t* key) {
  return c.GetMonitoringContainer().GetObject(key)->lastBroadcastTime;
}

// An empty list means the record must cause no call, not that it is left unchecked. Type 10 ids
// are eight little-endian bytes: f501000000000000 is 0x1F5 = 501, which is Ann, while
// 2a00000000000000 is 42, which nobody has and which is therefore shown as a number. A message
// whose id is a plain integer keeps the login as its name. A message without parameter 6 is shown
// for 20.
const HandlerCase kCases[] = {
    {"position of id 17 nobody has", Rec(1, std::string("[29, 1, 17], ") + kLat + ", " + kLon), {}, nullptr},
    {"position of id 501",
     Rec(1, std::string("[29, 1, 501], [6, 1, 2], [13, 1, 9], [4, 3, 45658.5], ") + kLat + ", " + kLon),
     {"position ann-key 43.738396,7.424591"},
     [](ContactHandlers&, VXPagingClientImpl& c) {
       // The record names Ann by her instance id 501, not by her key. Parameters 6, 13 and 4 end
       // up in the state, the report value and the time.
       const CMonitoringObject* a = c.GetMonitoringContainer().GetObject(u"ann-key");
       EXPECT_EQ(a->statusState, 2u);
       EXPECT_EQ(a->reportValue, 9);
       EXPECT_EQ(a->updateTimeUtc, 45658.5);
     }},
    {"position by a key text in another case",
     Rec(1, std::string("[29, 5, \"ANN-KEY\"], ") + kLat + ", " + kLon),
     {"position ann-key 43.738396,7.424591"},
     nullptr},
    {"position by a wide key text", Rec(1, "[29, 4, \"Bob-Key\"], " + std::string(kLat)),
     {"position bob-key 43.738396,0.000000"}, nullptr},
    {"message without a display time",
     Rec(6, "[1, 5, \"ann\"], [7, 4, \"hello\"]"),
     {"history 6 ann|hello|0", "message Ann|hello|20|none"},
     [](ContactHandlers&, VXPagingClientImpl& c) {
       // The kept message holds the login, "ann", while the box shows the display name, "Ann".
       ASSERT_EQ(c.GetMessageHistory().size(), 1u);
       EXPECT_EQ(c.GetMessageHistory()[0].code, 6);
       EXPECT_EQ(c.GetMessageHistory()[0].peer, u"ann");
       EXPECT_EQ(c.GetMessageHistory()[0].text, u"hello");
       EXPECT_FALSE(c.GetMessageHistory()[0].outgoing);
     }},
    {"message with only a latitude", Rec(6, "[1, 5, \"ann\"], [7, 4, \"hi\"], [6, 1, 5], " + std::string(kLat)),
     {"history 6 ann|hi|0", "message Ann|hi|5|none"}, nullptr},
    {"message with a position", Rec(6, "[1, 4, \"ann\"], [7, 4, \"hi\"], " + std::string(kLat) + ", " + kLon),
     {"history 6 ann|hi|0", "message Ann|hi|20|43.738396,7.424591"}, nullptr},
    {"message from a friend without a display name", Rec(6, "[1, 5, \"bob\"], [7, 5, \"yo\"]"),
     {"history 6 bob|yo|0", "message bob|yo|20|none"}, nullptr},
    {"message from a stranger", Rec(6, "[1, 5, \"login\"], [7, 4, \"who\"]"),
     {"history 6 login|who|0", "message login|who|20|none"}, nullptr},
    {"message from an id nobody has", Rec(6, "[1, 5, \"zed\"], [7, 4, \"x\"], [29, 10, \"2a00000000000000\"]"),
     {"history 6 zed|x|0", "message 42|x|20|none"}, nullptr},
    {"message from a friend's id", Rec(6, "[1, 5, \"zed\"], [7, 4, \"x\"], [29, 10, \"f501000000000000\"]"),
     {"history 6 zed|x|0", "message Ann|x|20|none"}, nullptr},
    {"message whose id is an int", Rec(6, "[1, 5, \"zed\"], [7, 4, \"x\"], [29, 1, 501]"),
     {"history 6 zed|x|0", "message zed|x|20|none"}, nullptr},
    {"route offer without points", Rec(11, "[1, 5, \"ann\"], [7, 4, \"see you\"]"), {}, nullptr},
    {"route offer of two points",
     Rec(11, "[1, 5, \"ann\"], [7, 4, \"see you\"], [18, 7, [280, 2, \"" + kTwoPoints + "\"]]"),
     {"history 11 ann|P1;\nP2;\nsee you|0", "route ann|2|P1@0.760000,P2@0.770000,|see you"},
     [](ContactHandlers&, VXPagingClientImpl& c) {
       // The route is kept as one message whose text is each point's name followed by a semicolon
       // and a line break, and then the comment.
       ASSERT_EQ(c.GetMessageHistory().size(), 1u);
       EXPECT_EQ(c.GetMessageHistory()[0].code, 11);
     }},
    {"route answer 0", Rec(12, "[6, 1, 0], [29, 5, \"ann-key\"]"), {}, nullptr},
    {"route answer 1", Rec(12, "[6, 1, 1], [29, 5, \"ANN-KEY\"]"), {"selected ann-key"}, nullptr},
    {"broadcast of kind -1",
     Rec(10, "[4, 3, 45658.75], [6, 1, -1], [29, 5, \"ann-key\"]"),
     {},
     [](ContactHandlers&, VXPagingClientImpl& c) { EXPECT_EQ(BroadcastTime(c, u"ann-key"), 0.0); }},
    {"broadcast without a sender", Rec(10, "[4, 3, 45658.75], [6, 1, 3]"), {},
     [](ContactHandlers&, VXPagingClientImpl& c) { EXPECT_EQ(c.GetOperators()[0].lastTime, 1.0); }},
    {"broadcast of kind 0 by a key in another case",
     Rec(10, "[4, 3, 45658.75], [6, 1, 0], [29, 4, \"ANN-key\"]"),
     {},
     [](ContactHandlers&, VXPagingClientImpl& c) {
       // Kind 0 moves the friend's broadcast time, with the key found in another case, and leaves
       // the operators' times as SetUp made them.
       EXPECT_EQ(BroadcastTime(c, u"ann-key"), 45658.75);
       EXPECT_EQ(c.GetOperators()[0].lastTime, 1.0);
     }},
    {"broadcast of a friend's route",
     Rec(10, "[4, 3, 45658.75], [6, 1, 1], [29, 5, \"ann-key\"], [20, 8, \"" + kTwoPoints + "\"]"),
     {},
     [](ContactHandlers&, VXPagingClientImpl& c) {
       // The blob is 560 bytes, which is two points of 280. The size is asserted first because the
       // lines after it index the second point.
       const CMonitoringObject* a = c.GetMonitoringContainer().GetObject(u"ann-key");
       ASSERT_EQ(a->route.size(), 2u);
       EXPECT_EQ(VXString(a->route[1].name), u"P2");
       EXPECT_EQ(a->route[1].longitude, 0.14);
     }},
    {"custom event of 31 bytes",
     Rec(10, "[4, 3, 45658.75], [6, 1, 3], [29, 5, \"ann-key\"], [20, 8, \"" + Hex(CustomEvent(4, u"", 1)) + "\"]"),
     {},
     [](ContactHandlers&, VXPagingClientImpl& c) {
       // The operator's time moves although the event is refused: at 31 bytes the blob is one
       // short of the fixed part, so no event is kept or shown.
       EXPECT_EQ(c.GetOperators()[0].lastTime, 45658.75);
       EXPECT_EQ(c.GetOperators()[1].lastTime, 1.0) << "operators are matched by the exact key";
       EXPECT_TRUE(c.GetCustomPoiContainer().GetEvents().empty());
     }},
    {"custom event of 36 bytes",
     Rec(10, "[4, 3, 45658.75], [6, 1, 3], [29, 5, \"ann-key\"], [20, 8, \"" + Hex(CustomEvent(4, u"ab")) + "\"]"),
     {"custom 4 43.738400 7.424600 ab"},
     [](ContactHandlers&, VXPagingClientImpl& c) {
       // 32 bytes and two units make 36, the exact length for a count of 2. The coordinates travel
       // as doubles here, so they come back as 43.738400 and not 43.738396.
       ASSERT_EQ(c.GetCustomPoiContainer().GetEvents().size(), 1u);
       EXPECT_EQ(c.GetCustomPoiContainer().GetEvents()[0].expiry, 45700.25);
     }},
    {"custom event whose text ends past the blob",
     Rec(10, "[4, 3, 45658.75], [6, 1, 3], [29, 5, \"ann-key\"], [20, 8, \"" + Hex(CustomEvent(4, u"abc", 1)) +
                 "\"]"),
     {},
     [](ContactHandlers&, VXPagingClientImpl& c) { EXPECT_TRUE(c.GetCustomPoiContainer().GetEvents().empty()); }},
    {"friends list entry without a name", Rec(51, "[8, 1, 5], [29, 1, 777], [1, 5, \"zed\"]"), {}, nullptr},
    {"friends list entry with a name that is no text", Rec(51, "[8, 1, 5], [29, 1, 777], [30, 1, 5]"), {}, nullptr},
    {"friends list entry without an id", Rec(51, "[8, 1, 5], [30, 4, \"Zed\"]"), {}, nullptr},
    {"friends list entry",
     Rec(51, "[8, 1, 5], [30, 4, \"Zed\"], [1, 5, \"zed\"], [29, 1, 777], [6, 1, -65533], [21, 1, -1], [43, 1, 1]"),
     {"removed ann-key", "removed bob-key", "added 777"},
     [](ContactHandlers&, VXPagingClientImpl& c) {
       // The list replaces the friends, so Ann and Bob, who are not in it, are removed before 777
       // is added. The flags value -65533 is 0xFFFF0003: the low half gives 3, and the high half
       // 0xFFFF means no value. Parameter 21 as -1 keeps the entry out of the may list.
       const CMonitoringObject* z = c.GetMonitoringContainer().GetObject(u"777");
       ASSERT_NE(z, nullptr);
       EXPECT_EQ(z->name, u"Zed");
       EXPECT_EQ(z->group, u"All");
       EXPECT_EQ(z->login, u"zed");
       EXPECT_EQ(z->instanceId, 777u);
       EXPECT_EQ(z->myFlags, 3);
       EXPECT_EQ(z->meFlags, 0) << "high half 0xFFFF leaves the own flags";
       EXPECT_FALSE(z->IsInMayList());
       EXPECT_EQ(z->woman, 1);
     }},
    {"friends list entry with both flag halves",
     Rec(51, "[8, 1, 5], [30, 5, \"Zed\"], [29, 1, 777], [6, 1, 393218], [21, 1, 2]"),
     {"removed ann-key", "removed bob-key", "added 777"},
     [](ContactHandlers&, VXPagingClientImpl& c) {
       // 393218 is 6 * 65536 + 2, so the high half gives 6 and the low half 2. Parameter 21 as 2
       // puts the entry in the may list, and the absent login stays empty.
       const CMonitoringObject* z = c.GetMonitoringContainer().GetObject(u"777");
       ASSERT_NE(z, nullptr);
       EXPECT_EQ(z->myFlags, 2);
       EXPECT_EQ(z->meFlags, 6);
       EXPECT_EQ(z->currentFlags, 2);
       EXPECT_TRUE(z->IsInMayList());
       EXPECT_EQ(z->login, u"");
     }},
    {"contact request without a value", Rec(51, "[8, 1, 1], [1, 5, \"zed\"], [29, 1, 601]"),
     {"request zed|null|601|3"}, nullptr},
    {"contact request", Rec(51, "[8, 1, 1], [1, 4, \"zed\"], [30, 4, \"Zed\"], [29, 1, 601], [6, 1, 1]"),
     {"request zed|Zed|601|1"}, nullptr},
    {"answer accepted", Rec(51, "[8, 1, 2], [1, 5, \"zed\"], [7, 5, \"ok\"], [29, 1, 601], [6, 1, 1]"),
     {"confirm zed|null|ok|1|601"}, nullptr},
    {"answer without a value", Rec(51, "[8, 1, 2], [1, 5, \"zed\"], [30, 5, \"Zed\"], [29, 1, 601]"),
     {"confirm zed|Zed||0|601"}, nullptr},
    {"removed from a friend's list", Rec(51, "[8, 1, 4], [29, 1, 501]"), {"delme 501"}, nullptr},
    {"commands 3 and 6 and without a command",
     Rec(51, "[8, 1, 3], [29, 1, 501]") + ", " + Rec(51, "[8, 1, 6], [29, 1, 501]") + ", " + Rec(51, "[29, 1, 501]"),
     {}, nullptr},
    {"own installation id", Rec(51, "[8, 1, 7], [29, 1, 123]"), {},
     [](ContactHandlers&, VXPagingClientImpl& c) { EXPECT_EQ(c.GetInstID(), 123); }},
};

// WithParamInterface adds the parameter to the existing fixture, so the table and the single tests
// share one SetUp and one server arrangement.
class ContactCases : public ContactHandlers, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(ContactCases, TheServersRecordGivesTheseCalls) {
  const HandlerCase& c = GetParam();
  ASSERT_TRUE(Deliver(c.records));
  // The whole list is compared, so an extra call fails a case as much as a missing one. This also
  // pins the defaults: a contact request without parameter 6 is shown with value 3, and an answer
  // without it counts as not accepted.
  EXPECT_EQ(seen, c.seen);
  if (c.check) c.check(*this, *client);
}

INSTANTIATE_TEST_SUITE_P(Table, ContactCases, ::testing::ValuesIn(kCases), vxtest::CaseName<HandlerCase>);

// The id answers the client's own request for it, which it sent at start
// and would send again before every exchange until then.
TEST_F(ContactHandlers, TheOwnInstallationIdEndsTheRequestsForIt) {
  // This is how the server prints the client's question: code 51 with the integer 7 as parameter
  // 8. The answer in the table carries the same 7 as its command.
  const std::string ask = "rec code=51 n=1 8:1:7";
  auto asked = [&](int connection) {
    int n = 0;
    // Only lines of one connection on the monitoring port are counted, so the first exchange and
    // the second can be judged apart.
    for (const vxtest::MessSeen& l : server->Seen()) n += l.port == kMoni && l.connection == connection && l.line == ask;
    return n;
  };
  // Waiting for the id alone could read the server's lines too early; the ended connection shows
  // that the first exchange is over on its side too.
  ASSERT_TRUE(Exchange({Served(Rec(51, "[8, 1, 7], [29, 1, 123]")), Served("")},
                       [&] { return client->GetInstID() == 123 && server->Ended(kMoni) >= 1; }));
  EXPECT_GE(asked(0), 1);
  // The next monitoring exchange carries a command of the user's, not the ask.
  ASSERT_EQ(client->SendDeleMonObject(999), 1);
  ASSERT_TRUE(vxtest::RunUntil(*setup.launcher, [&] { return server->Ended(kMoni) >= 2; }, &vxtest::TestTick(), 100));
  EXPECT_EQ(asked(1), 0);
}

// ---- hostile replies ----

std::string Message(const char* text) { return Rec(6, std::string("[1, 5, \"ann\"], [7, 4, \"") + text + "\"]"); }

// The extra text is appended after the records as further keys of the reply, such as the false
// size and the cut.
std::string Reply(const std::string& records, const std::string& more = "") {
  return "{\"records\": [" + records + "]" + more + "}";
}

// The length in bytes of the reply the envelope tool writes.
size_t ReplyBytes(const std::string& spec) { return vxtest::MessEnvelope("write", spec).size() / 2; }

// Both words are little-endian, so Head(280, 0xFFFFFFFF) is 18010000ffffffff: an element size that
// is right with a count the data cannot fill.
std::string Head(uint32_t size, uint32_t count) {
  Bytes b;
  vxtest::PutU32(b, size);
  vxtest::PutU32(b, count);
  return Hex(b);
}

// The steps are a function so that a case needing the envelope tool, as the cut one does for its
// length, runs it during the test and not while the table is being initialized.
struct HostileCase {
  const char* name;
  // The steps of the first monitoring exchange.
  std::function<std::string()> steps;
  Seen boxes;
  std::function<void(VXPagingClientImpl&)> check;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// The name fills its 128 units and has no terminator. The client must end it itself, so the
// expected box shows 127 letters.
const std::string kRouteOf =
    Rec(11, "[1, 5, \"ann\"], [18, 7, [280, 1, \"" + Hex(Point(0.5, 0.5, std::u16string(128, u'n'), false)) + "\"]]");

// Unlike the fixture's Served, this takes the whole reply description, so a case can add keys
// beside the records.
std::string Served1(const std::string& spec) { return R"(["request", {"reply": )" + spec + "}]"; }

// The blob is given as raw hex, size word included, so a case can state a size that does not fit.
// That word counts its own four bytes: 07000000 with three bytes after it is consistent, while 3
// and 0 cannot be.
std::string BlobBroadcast(const std::string& blobBody) {
  return Rec(10, "[6, 1, 1], [29, 5, \"ann-key\"], [20, 8, {\"hex\": \"" + blobBody + "\"}]");
}

// "before" must be shown and "lost" must not: damage to a parameter's length ends the walk,
// because the start of the next record can no longer be found. "also" follows a record whose
// lengths add up but whose content is unusable, so only that record is passed over. A point is
// dropped if either coordinate is NaN, and an offer left without points shows no box.
const HostileCase kHostile[] = {
    {"an array of 0xFFFFFFFF elements",
     [] {
       // The data holds one point while the count claims 0xFFFFFFFF, so the array runs past the
       // reply and the walk stops there.
       return Served1(Reply(Message("before") + ", " +
                            Rec(11, "[18, 7, {\"hex\": \"" + Head(280, 0xFFFFFFFFu) + Hex(Point(0.5, 0.5, u"x")) +
                                        "\"}]") +
                            ", " + Message("lost")));
     },
     {"message Ann|before|20|none"},
     nullptr},
    {"elements of 279 bytes",
     [] {
       // 2 * 279 = 558 bytes are really there, so the walk can step over the array; the offer
       // itself is refused because a point is 280 bytes.
       return Served1(Reply(Message("before") + ", " +
                            Rec(11, "[1, 5, \"ann\"], [18, 7, [279, 2, \"" + Hex(Bytes(558, 0x41)) + "\"]]") + ", " +
                            Message("also")));
     },
     {"message Ann|before|20|none", "message Ann|also|20|none"},
     nullptr},
    {"a blob whose size word is 3",
     [] { return Served1(Reply(Message("before") + ", " + BlobBroadcast("03000000") + ", " + Message("lost"))); },
     {"message Ann|before|20|none"},
     [](VXPagingClientImpl& c) { EXPECT_EQ(c.GetMonitoringContainer().GetObject(u"ann-key")->route.size(), 1u); }},
    {"a blob whose size word is 0",
     [] { return Served1(Reply(Message("before") + ", " + BlobBroadcast("00000000") + ", " + Message("lost"))); },
     {"message Ann|before|20|none"},
     nullptr},
    {"a route blob of 3 bytes clears the friend's route",
     [] { return Served1(Reply(BlobBroadcast("07000000010203") + ", " + Message("also"))); },
     {"message Ann|also|20|none"},
     [](VXPagingClientImpl& c) { EXPECT_TRUE(c.GetMonitoringContainer().GetObject(u"ann-key")->route.empty()); }},
    {"a wide text without its terminator",
     [] { return Served1(Reply(Message("before") + ", " + Rec(6, "[1, 5, \"ann\"], [7, 4, {\"hex\": \"41004200\"}]"))); },
     {"message Ann|before|20|none"},
     nullptr},
    {"an 8-bit text without its terminator",
     [] { return Served1(Reply(Message("before") + ", " + Rec(6, "[1, 5, {\"hex\": \"616e6e\"}]"))); },
     {"message Ann|before|20|none"},
     nullptr},
    {"a NaN point among others and a name of 128 units",
     [] {
       // Of the three points the middle one has a NaN latitude, so the box shows two, in their
       // order. The second record checks the name without a terminator.
       return Served1(Reply(Rec(11, "[1, 5, \"ann\"], [18, 7, [280, 3, \"" + kNaNBetween + "\"]]") + ", " + kRouteOf));
     },
     {"route ann|2|P1@0.760000,P2@0.770000,|", "route ann|1|" + std::string(127, 'n') + "@0.500000,|"},
     nullptr},
    {"a route of NaN points only",
     [] { return Served1(Reply(Rec(11, "[1, 5, \"ann\"], [18, 7, [280, 1, \"" + Hex(Point(0.1, kNaN, u"x")) + "\"]]"))); },
     {},
     [](VXPagingClientImpl& c) { EXPECT_EQ(c.GetMessageHistory().size(), 1u) << "only the message after it"; }},
    {"an envelope cut inside its second record",
     [] {
       // The stated size and the cut are the same number, so the transport sees a complete reply
       // and hands it over; the damage is met only in the walk, after the first record was
       // applied. In the dropped-socket case the transport never gets the whole reply, so not even
       // "before" appears.
       const std::string records = Message("before") + ", " + Message("cut short");
       const size_t whole = ReplyBytes(Reply(records));
       const std::string n = std::to_string(whole - 6);
       return Served1(Reply(records, ", \"size\": " + n + ", \"cut\": " + n));
     },
     {"message Ann|before|20|none"},
     nullptr},
    {"a slow server",
     [] { return R"(["request", {"trickle": )" + Reply(Message("slow")) + "}]"; },
     {"message Ann|slow|20|none"},
     nullptr},
    {"a socket dropped mid-reply",
     [] { return R"(["request", {"drop": [)" + Reply(Message("before") + ", " + Message("lost")) + ", 60]}]"; },
     {},
     nullptr},
};

class HostileReplies : public ContactHandlers, public ::testing::WithParamInterface<HostileCase> {
 protected:
  // The history, position and other lines are filtered out, so a hostile case lists just its
  // message and route boxes. The lengths 8 and 6 are those of the two prefixes, trailing space
  // included.
  Seen Boxes() const {
    Seen out;
    for (const std::string& s : seen)
      if (s.compare(0, 8, "message ") == 0 || s.compare(0, 6, "route ") == 0) out.push_back(s);
    return out;
  }
};

TEST_P(HostileReplies, TheRecordsBeforeTheDamageApplyAndTheClientKeepsExchanging) {
  const HostileCase& c = GetParam();
  // One point is put into Ann's route beforehand, so a check can tell a route left alone (size 1)
  // from one that was cleared (empty).
  ann->route.assign(1, VXRoutePoint());
  const std::string after = "message Ann|after|20|none";
  // The second script is a healthy reply, and the run ends only when its box is the newest line. A
  // client that stopped exchanging after the damage would make this fail. The steps are printed on
  // failure because they show what was served.
  ASSERT_TRUE(Exchange({c.steps(), Served(Message("after"))}, [&] {
    return !seen.empty() && seen.back() == after;
  })) << c.steps();
  Seen expected = c.boxes;
  // The box of the healthy reply must come after those of the damaged one, and nothing may stand
  // between or behind them.
  expected.push_back(after);
  EXPECT_EQ(Boxes(), expected);
  if (c.check) c.check(*client);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileReplies, ::testing::ValuesIn(kHostile), vxtest::CaseName<HostileCase>);

}  // namespace
