// The paging client: its requests' records decoded by the tests' Python
// envelope reader (the edge cases as a table, then every request once
// through the launcher to the seven-port Python server, checked against the
// Python request table), the periodic requests over mask settings and
// exchanges, the switch, the announced result, and the dispatch of every
// listened code from a reply to its handler.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mapview/workspace/work_space.h"
#include "online/messaging/message_provider.h"
#include "online/paging/adv_poi_statistic.h"
#include "online/paging/counting_client.h"
#include "online/paging/paging_client.h"
#include "online/protocols/protocol_launcher.h"
#include "online/support/mapped_socket.h"
#include "online/support/mess_server.h"
#include "online_links/exchange_driver.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "support/temp_dir.h"
#include "support/test_clocks.h"

namespace {

struct TestCommand : CVxCommand {
  IAbstractSocketFactory* GetAbstractSocketFactory() override { return &factory; }
  IAbstractProtocolHistory* GetDefaultProtocolHistory() override { return &history; }
  void SetDinEvents(int kind, const vx_vector<jFL>&) override { cleared.push_back(kind); }
  int GetData(vx_vector<VXRoutePoint>& route, double& lat, double& lon, unsigned& status, double& value,
              vxchar*) override {
    lat = 55.75;
    lon = 37.62;
    value = 12.9;
    status |= 4;
    if (routeNow.empty()) return 0;
    status |= 2;
    if (route.size() == routeNow.size() && std::equal(route.begin(), route.end(), routeNow.begin())) return 0;
    route.assign(routeNow.begin(), routeNow.end());
    return 1;
  }
  bool IsSimulatorGPS() override { return simulator; }
  bool GetScreenCenterGeoPoint(GEO_POINT& c) override {
    c = centre;
    return hasCentre;
  }
  bool GetAdvDinEventCodes(const VXMS_ADV_DIN_POI_CODE** codes, unsigned& n) override {
    *codes = advCodes.data();
    n = unsigned(advCodes.size());
    return !advCodes.empty();
  }
  int GetDinTextPoiStamps(VxArraySquareEvent& out) override {
    out.Append(9, 1234, 0);
    return 1;
  }
  int Say(const vxchar* text, unsigned) override {
    said.push_back(VXString(text).GetAString());
    return 0;
  }
  unsigned GetLanguage() override { return 7; }

  vxtest::MappedFactory factory;
  vxtest::RecordingHistory history;
  std::vector<int> cleared;
  std::vector<VXRoutePoint> routeNow;
  std::vector<std::string> said;
  std::vector<VXMS_ADV_DIN_POI_CODE> advCodes;
  GEO_POINT centre{43.7384, 7.4246};
  bool hasCentre = false;
  bool simulator = false;
};

VXRoutePoint Point(double lat, double lon, double time, const char16_t* name) {
  VXRoutePoint p;
  p.latitude = lat;
  p.longitude = lon;
  p.time = time;
  for (unsigned i = 0; name[i] && i + 1 < VXRoutePoint::kNameUnits; ++i) p.name[i] = name[i];
  return p;
}

std::string Python(const std::string& args) { return vxtest::CommandOutput("python3 " VX_PAGING_REQUESTS_PY " " + args); }

class PagingClient : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", dir.str().c_str(), "1.0");
    VxSetCommandProcessor(&command);
    VxSetMessHostSuffix(u".Test");
    launcher.reset(VxMakeProtocolLauncher(nullptr, true));
    SetSrvProtProcessManager(launcher.get());
    client.reset(new VXPagingClientImpl());
  }
  void TearDown() override {
    client.reset();
    SetSrvProtProcessManager(nullptr);
    launcher.reset();
    VxSetMessHostSuffix(nullptr);
    VxSetCommandProcessor(nullptr);
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  CVxMessSubInfo& Sub(const char16_t* tag) {
    for (CVxMessSubInfo* s : client->Provider().Subscriptions())
      if (s->m_tag == tag) return *s;
    throw std::runtime_error("no subscription");
  }
  // The records queued for the subscription, as the Python reader decodes them.
  std::vector<std::string> Records(const char16_t* tag) {
    const cMemStruct& since = *Sub(tag).m_since;
    std::vector<std::string> out;
    if (since.getCount() == 0) return out;
    const std::string bytes(reinterpret_cast<const char*>(since.getAll(nullptr)), since.getCount());
    std::istringstream lines(vxtest::MessEnvelope("read", vxtest::ToHex(bytes)));
    for (std::string l; std::getline(lines, l);)
      if (l.compare(0, 4, "hdr ") != 0) out.push_back(l);
    return out;
  }
  void Drain() {
    for (CVxMessSubInfo* s : client->Provider().Subscriptions()) {
      s->m_since->truncate(0);
      s->m_send->truncate(0);
    }
  }

  vxtest::TempDir dir;
  vxtest::FixedClocks clocks{1000000};
  TestCommand command;
  std::unique_ptr<VXProcessManager> launcher;
  std::unique_ptr<VXPagingClientImpl> client;
};

// ---- the requests' edge cases ----

struct RequestCase {
  const char* what;
  std::function<int(VXPagingClientImpl&)> call;
  int result;
  const char16_t* tag;
  std::vector<std::string> records;
};

TEST_F(PagingClient, RequestEdgeCasesAsThePythonReaderDecodesThem) {
  const std::string twoPoints =
      Python("route '[[55.75, 37.62, 0, \"A\"], [43.7384, 7.4246, 45658.75, \"Monaco\"]]'");
  ASSERT_EQ(twoPoints.size(), 2u * 560u);
  const std::string longName = std::string(300, 'n') + "\\u041f\\u0440\\u0438";
  const std::u16string longWide = std::u16string(300, u'n') + u"\u041f\u0440\u0438";
  const std::vector<RequestCase> cases = {
      {"position without bit 4", [](VXPagingClientImpl& c) { return c.SendPosition(55.75, 37.62, 2, 7); }, 1,
       u"MONI", {"rec code=1 n=2 4:3:45658.5 6:1:2"}},
      {"position with bit 4", [](VXPagingClientImpl& c) { return c.SendPosition(55.75, 37.62, 6, 7); }, 1, u"MONI",
       {"rec code=1 n=5 25:1:5196276 26:1:3506438 13:1:7 4:3:45658.5 6:1:6"}},
      {"broadcasts without a kind",
       [](VXPagingClientImpl& c) { return c.GetBroadCastByInstId(u"ab12", 1.5, -1); }, 1, u"MESS",
       {"rec code=10 n=2 29:5:\"ab12\" 22:3:1.5"}},
      {"broadcasts of kind 3", [](VXPagingClientImpl& c) { return c.GetBroadCastByInstId(u"ab12", 1.5, 3); }, 1,
       u"MESS", {"rec code=10 n=3 29:5:\"ab12\" 22:3:1.5 6:1:3"}},
      {"friends list without an id",
       [](VXPagingClientImpl& c) { return c.SendGetMonObjectList(0xFFFFFFFF); }, 1, u"MONI",
       {"rec code=51 n=1 8:1:5"}},
      {"friends list with an id", [](VXPagingClientImpl& c) { return c.SendGetMonObjectList(42); }, 1, u"MONI",
       {"rec code=51 n=2 29:1:42 8:1:5"}},
      {"a route of two points",
       [](VXPagingClientImpl& c) {
         return c.SendRoute({Point(55.75, 37.62, 0, u"A"), Point(43.7384, 7.4246, 45658.75, u"Monaco")});
       },
       1, u"MESS", {"rec code=9 n=5 22:3:45658.5 6:1:1 5:1:1440 20:8:" + twoPoints + " 8:1:1"}},
      {"an empty route", [](VXPagingClientImpl& c) { return c.SendRoute({}); }, 0, u"MESS", {}},
      {"an event of no type",
       [](VXPagingClientImpl& c) { return c.SendDinEvent(u"x", 55.75, 37.62, unsigned(-1)); }, 1, u"DPOI",
       {"rec code=7 n=5 6:0 25:1:5196276 26:1:3506438 30:4:\"x\" 4:3:45658.5"}},
      {"a group nobody is in", [](VXPagingClientImpl& c) { return c.SendMessageByGroup(u"none", u"hi", 1); }, 0,
       u"MESS", {}},
      {"events of kinds 2 and 5",
       [](VXPagingClientImpl& c) {
         c.SetMessagesType(2, true);
         c.SetMessagesType(5, true);
         return c.GetEvents(u"t");
       },
       1, u"DPOI", {"rec code=43 n=3 6:1:2 22:3:0.0 30:4:\"t\"", "rec code=43 n=3 6:1:5 22:3:0.0 30:4:\"t\""}},
      {"a long 8-bit name is sent whole",
       [&](VXPagingClientImpl& c) { return c.SendMessageByName(longWide.c_str(), u"hi", nullptr, 1); }, 1, u"MESS",
       {"rec code=6 n=3 1:5:\"" + longName + "\" 7:4:\"hi\" 6:1:1"}},
      {"nothing while inactive",
       [](VXPagingClientImpl& c) {
         c.SetActive(false);
         return c.SendDinEvent(u"x", 1, 2, 3);
       },
       0, u"DPOI", {}},
      {"a code no subscription carries", [](VXPagingClientImpl& c) { return c.GetProfile(u"p", u"c"); }, 1,
       u"MESS", {}},
      {"a file that is not there",
       [](VXPagingClientImpl& c) { return c.SetBinaryData(u"me", u"b", u"/nonexistent/x.bin"); }, 0, u"MESS", {}},
      {"double events need their flag",
       [](VXPagingClientImpl& c) { return c.SendDinEvent(1.0, 2.0, 3.0, 4, 0); }, 0, u"DPOI", {}},
      {"a friend added by login needs a name",
       [](VXPagingClientImpl& c) { return c.SendAddMonObject(u"login", nullptr, 1, 0xFFFFFFFF); }, 0, u"MONI", {}},
  };
  for (const RequestCase& k : cases) {
    client.reset(new VXPagingClientImpl());
    EXPECT_EQ(k.call(*client), k.result) << k.what;
    EXPECT_EQ(Records(k.tag), k.records) << k.what;
  }
}

// The mend of the provider's refusal: a record the full buffer did not take
// makes the request answer 0, so a dialog can say it was not queued.
TEST_F(PagingClient, ARequestTheProviderRefusedAnswersZero) {
  for (int i = 0; i < int(VxMessFormat::kMaxRecords); ++i)
    ASSERT_EQ(client->SendDinEvent(u"e", 1.0 + i, 2.0, 3), 1) << i;
  EXPECT_EQ(client->SendDinEvent(u"e", 0.5, 2.0, 3), 0);
  EXPECT_EQ(Records(u"DPOI").size(), size_t(VxMessFormat::kMaxRecords));
}

// ---- every request once, through the server ----

TEST_F(PagingClient, EveryRequestReachesItsServersAsTheRequestTableSays) {
  struct Quiet : VXPagingClientImpl {
    void OutputMessage() override {}
  };
  client.reset(new Quiet());
  vxtest::MessServer server({{0, R"(["request", {"reply": {}}])"},
                             {1, R"(["request", {"reply": {}}])"},
                             {2, R"(["request", {"reply": {}}])"},
                             {3, R"(["request", {"reply": {}}])"},
                             {4, R"(["request", {"reply": {}}])"},
                             {5, R"(["request", {"reply": {}}])"},
                             {6, R"(["request", {"reply": {}}])"}},
                            7);
  command.factory.map = [&](unsigned port) { return server.Port(int(port) - 2010); };
  command.advCodes = {{77, 3}};
  CMonitoringObject* friend1 = client->GetMonitoringContainer().Add(u"Ann", u"ann-key", u"g", false);
  client->GetMonitoringContainer().Add(u"Bob", u"bob-key", u"g", false);
  friend1->instanceId = 501;
  friend1->woman = 1;
  client->SetMessagesType(10, true);
  client->SetMessagesType(3, true);
  const std::vector<VXRoutePoint> route = {Point(1, 2, 0, u"a"), Point(3, 4, 45658.6, u"b")};
  const GEO_POINT here{43.7384, 7.4246};
  const uint32_t ids[] = {501, 502};
  const unsigned char token[] = {1, 2, 3};
  const VxBinaryParam block("order", 5);
  std::vector<std::string> calls;
  auto call = [&](const char* name, int result) {
    EXPECT_EQ(result, 1) << name;
    calls.push_back(name);
  };
  ASSERT_EQ(client->Init("0123-4567-89ab", 10, nullptr), 1);
  launcher->AddProtocol(1, client->GetMessProvider(), 0.0);
  calls = {"GetBroadCastByInstIdText", "SendGetInstID"};
  call("SendRequestAuthorization", client->SendRequestAuthorization(u"login", u"let me", 1));
  call("SendConfirmAuthorization", client->SendConfirmAuthorization(u"login", u"ok", 2, 77, true));
  call("SendAddMonObject", client->SendAddMonObject(u"login", u"Name", 3, 78));
  call("SendDeleMonObject", client->SendDeleMonObject(79));
  call("SendGetMonObjectList", client->SendGetMonObjectList(80));
  call("SendGetMonObjectPos", client->SendGetMonObjectPos());
  call("SendUpdateMonObj", client->SendUpdateMonObj(friend1, 7));
  call("SendUpdateMeMonObj", client->SendUpdateMeMonObj(81, 4));
  call("SendDelFromContacts", client->SendDelFromContacts(82));
  call("SendDeviceToken", client->SendDeviceToken(token, 3));
  call("SendPosition", client->SendPosition(55.75, 37.62, 6, 9));
  call("GetPosition", client->GetPosition(u"p1", 2));
  call("GetBroadCastByName", client->GetBroadCastByName(u"op", 1.25, 4));
  call("GetBroadCastByInstIdWide", client->GetBroadCastByInstId(u"w1", 2.0, 3));
  call("GetBroadCastByInstIdObject", client->GetBroadCastByInstId(uint32_t(501), 2.0, 3));
  call("SendBroadCast", client->SendBroadCast(5, 60, 3, token, true, VXMS_OVERRIDE_ADD));
  call("SendRoute", client->SendRoute(vx_vector<VXRoutePoint>(route.begin(), route.end())));
  call("SendOperatorMessage", client->SendOperatorMessage(u"to the operators"));
  call("SendCustomEvent", client->SendCustomEvent(2, 43.7, 7.4, 30, u"works"));
  call("OfferRoute", client->OfferRoute(u"ann-key", vx_vector<VXRoutePoint>(route.begin(), route.end()), u"go"));
  call("SendAcceptRoute", client->SendAcceptRoute(u"ann-key", 1));
  call("SendMessageByInstId", client->SendMessageByInstId(u"ann-key", u"hello", &here, 1));
  call("SendMessageByName", client->SendMessageByName(u"bob", u"hi bob", nullptr, 2));
  call("SendMessageByInstIds", client->SendMessageByInstId(ids, 2, u"to both", nullptr, 3));
  call("SendMessageByGroup", client->SendMessageByGroup(u"g", u"group text", 4));
  calls.push_back("SendMessageByGroup");
  call("SendDinEvent", client->SendDinEvent(u"jam", 43.7, 7.4, 2));
  call("SendDinEventDoubles", client->SendDinEvent(1.0, 2.0, 3.0, 4, 1));
  call("SendDinTextEvent", client->SendDinTextEvent(u"t1", 43.7, 7.4, u"t2", 5));
  call("SendDinTextEventDoubles", client->SendDinTextEvent(4.0, 5.0, 6.0, 6, 1));
  call("GetEvents", client->GetEvents(u"ev"));
  call("GetTextEvents", client->GetTextEvents(u"tx"));
  call("GetSquareEvents", client->GetSquareEvents(43.7, 7.4, true));
  calls.push_back("GetSquareEventsAdv");
  call("GetSquareTextEvents", client->GetSquareTextEvents(43.7, 7.4));
  call("SendClientCustomEvent", client->SendClientCustomEvent(u"ann-key", 43.7, 7.4, 600, u"c"));
  call("GetNews", client->GetNews(45658.0, &here));
  call("SendSos", client->SendSos(1, u"a", u"b", u"c", &here));
  call("SendClientTaxiOrder", client->SendClientTaxiOrder(u"from", u"to", u"note", 45658.6, 3, 1, block));
  call("GetTaxiTarif", client->GetTaxiTarif());
  call("SetBinaryData", client->SetBinaryData(u"backup", token, 3));
  call("GetBinaryData", client->GetBinaryData(u"backup"));
  call("SendProfile", client->SendProfile(u"prof", u"comment", token, 3));
  call("GetProfile", client->GetProfile(u"prof", u"comment"));
  // A finished statistics slot: one group, sent at the next call.
  GetAdvStat().AddEvent(u"Adv", VX_ADV_POI_EVENT(0), 7, 2);
  vxtest::TestNow() += 1810;
  vxtest::TestTick() += 5000;
  call("SetAdvPoiStatistic", client->SetAdvPoiStatistic());
  std::ofstream(dir.str() + "/calls.txt") << [&] {
    std::string all;
    for (const std::string& c : calls) all += c + "\n";
    return all;
  }();
  // Every subscription with records goes once (five due, three pending).
  ASSERT_TRUE(vxtest::RunUntil(
      *launcher, [&] { return command.history.lines.size() > 0 && server.Ended(0) + server.Ended(1) +
                                  server.Ended(2) + server.Ended(3) + server.Ended(4) + server.Ended(5) +
                                  server.Ended(6) >= 7; },
      &vxtest::TestTick(), 100));
  std::ofstream seen(dir.str() + "/seen.txt");
  for (const vxtest::MessSeen& l : server.Seen()) seen << l.port << "\t" << l.connection << "\t" << l.line << "\n";
  seen.close();
  // The history holds the transport's steps, never a text or the identity.
  for (const vxtest::HistoryLine& l : command.history.lines)
    for (const char* secret : {"hello", "let me", "group text", "0123", "login"})
      EXPECT_EQ(l.text.find(secret), std::string::npos) << l.text;
  EXPECT_FALSE(command.history.lines.empty());
  const std::string verdict = Python("check " + dir.str() + "/seen.txt " + dir.str() + "/calls.txt");
  EXPECT_EQ(verdict.substr(0, 3), "ok ") << verdict << "\n" << [&] {
    std::string all;
    for (const vxtest::MessSeen& l : server.Seen()) all += std::to_string(l.port) + " " + l.line + "\n";
    return all;
  }();
}

}  // namespace

namespace {

// ---- the periodic requests ----

// Each test a day later at noon: the taxi tariff (once in 12 hours) is due
// again and the statistics slot is the same one.
class Periodic : public PagingClient {
 protected:
  void SetUp() override {
    static int day = 0;
    PagingClient::SetUp();
    vxtest::TestNow() += 86400 * ++day;
    cAdvPoiStatictic& stat = GetAdvStat();
    stat.StartGetDataForSend();
    unsigned short slot;
    while (stat.GetNextDataForSend(slot, nullptr, nullptr)) {
    }
  }
  std::string Now() const {
    char t[32];
    std::snprintf(t, sizeof t, "%.1f", double(vxtest::TestNow()) / 86400 + 25569);
    return t;
  }
  // The records of every subscription that has any, as "TAG record".
  std::vector<std::string> All() {
    std::string args;
    for (CVxMessSubInfo* s : client->Provider().Subscriptions()) {
      const cMemStruct& since = *s->m_since;
      if (since.getCount() == 0) continue;
      const std::string bytes(reinterpret_cast<const char*>(since.getAll(nullptr)), since.getCount());
      args += " " + s->m_tag.GetAString() + "=" + vxtest::ToHex(bytes);
    }
    std::vector<std::string> out;
    std::istringstream lines(args.empty() ? std::string() : Python("read" + args));
    for (std::string l; std::getline(lines, l);) out.push_back(l);
    return out;
  }
};

const char kInstId[] = "MONI rec code=51 n=1 8:1:7";
const char kTariff[] = "TAXI rec code=50 n=0";
const char kTextStamps[] = " 18:7:12:1:09000000d204000000000000";

std::vector<std::string> Squares(const std::string& at) {
  return {"DPOI rec code=44 n=3 " + at + " 18:7:12:0:", "DPOI rec code=13 n=4 " + at + " 66:1:3 8:1:1",
          "DPOI rec code=42 n=3 " + at + kTextStamps, "ADDP rec code=13 n=4 " + at + " 66:1:3 8:1:1"};
}

struct PeriodicCase {
  const char* what;
  std::function<void(VXPagingClientImpl&, TestCommand&)> setup;
  std::function<std::vector<std::string>(const std::string& now)> want;
};

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::stable_sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) {
    return a.substr(0, 4) < b.substr(0, 4);
  });
  return v;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return Sorted(a);
}

TEST_F(Periodic, OneExchangesRequestsOverMaskSettings) {
  const std::string here = "25:1:5196276 26:1:3506438", centre = "25:1:4076714 26:1:692022";
  const std::vector<VXRoutePoint> route = {Point(55.75, 37.62, 0, u"a"), Point(55.8, 37.7, 45700.1, u"b")};
  const std::vector<PeriodicCase> cases = {
      {"mask 0", [](VXPagingClientImpl&, TestCommand&) {},
       [&](const std::string&) { return Join({kInstId, kTariff}, Squares(here)); }},
      {"type 8, the route unchanged", [](VXPagingClientImpl& c, TestCommand&) { c.SetMessagesType(8, true); },
       [&](const std::string& now) {
         const std::string p = "rec code=1 n=5 " + here + " 13:1:12 4:3:" + now + " 6:1:4";
         return Join({kInstId, "MONI " + p, "TAXI " + p, kTariff}, Squares(here));
       }},
      {"type 8, the route changed: broadcast, then position",
       [&](VXPagingClientImpl& c, TestCommand& t) {
         c.SetMessagesType(8, true);
         t.routeNow = route;
       },
       [&](const std::string& now) {
         const std::string b = "rec code=9 n=5 22:3:" + now + " 6:1:1 5:1:1440 20:8:";
         const std::string p = "rec code=1 n=5 " + here + " 13:1:12 4:3:" + now + " 6:1:6";
         return Join({kInstId, "MONI " + b, "MONI " + p, "MESS " + b, "TAXI " + p, kTariff}, Squares(here));
       }},
      {"type 8 on the simulator: the route, no position",
       [&](VXPagingClientImpl& c, TestCommand& t) {
         c.SetMessagesType(8, true);
         t.routeNow = route;
         t.simulator = true;
       },
       [&](const std::string& now) {
         const std::string b = "rec code=9 n=5 22:3:" + now + " 6:1:1 5:1:1440 20:8:";
         return Join({kInstId, "MONI " + b, "MESS " + b, kTariff}, Squares(here));
       }},
      {"type 10 without 9: the operators only",
       [](VXPagingClientImpl& c, TestCommand&) {
         c.SetMessagesType(10, true);
         c.GetOperators().push_back(OperatorRecord{VXString(u"op1"), 1.5});
         c.GetMonitoringContainer().Add(u"Ann", u"ann", u"g", false)->instanceId = 11;
       },
       [&](const std::string&) {
         const std::string op = "rec code=10 n=3 29:5:\"op1\" 22:3:1.5 6:1:3";
         return Join({kInstId, "MONI " + op, "MESS " + op, kTariff}, Squares(here));
       }},
      {"types 9 and 10: friends inside their windows, not external",
       [](VXPagingClientImpl& c, TestCommand&) {
         c.SetMessagesType(9, true);
         c.SetMessagesType(10, true);
         CMonitoringContainer& m = c.GetMonitoringContainer();
         CMonitoringObject* in = m.Add(u"In", u"in", u"g", false);
         in->instanceId = 11;
         in->lastBroadcastTime = 2.5;
         CMonitoringObject* late = m.Add(u"Late", u"late", u"g", false);
         late->instanceId = 12;
         late->fromHour = 13;
         late->toHour = 14;
         CMonitoringObject* ext = m.Add(u"Ext", u"ext", u"g", false);
         ext->instanceId = 13;
         ext->external = 1;
         CMonitoringObject* edge = m.Add(u"Edge", u"edge", u"g", false);
         edge->instanceId = 14;
         edge->fromHour = 12;  // from 12:00 exclusive
       },
       [&](const std::string&) {
         const std::string b = "rec code=10 n=3 29:1:11 22:3:2.5 6:1:3";
         return Join({kInstId, "MONI rec code=51 n=2 8:1:6 6:1:3", "MONI " + b, "MESS " + b, kTariff},
                     Squares(here));
       }},
      {"type 9 with no friends asks for the list",
       [](VXPagingClientImpl& c, TestCommand&) { c.SetMessagesType(9, true); },
       [&](const std::string&) {
         return Join({kInstId, "MONI rec code=51 n=1 8:1:5", "MONI rec code=51 n=1 8:1:6", kTariff}, Squares(here));
       }},
      {"type 11: news without a point while the route stands",
       [](VXPagingClientImpl& c, TestCommand&) { c.SetMessagesType(11, true); },
       [&](const std::string&) {
         return Join({kInstId, "NEWS rec code=38 n=2 22:3:0.0 8:1:1", kTariff}, Squares(here));
       }},
      {"the screen centre while the route stands",
       [](VXPagingClientImpl&, TestCommand& t) { t.hasCentre = true; },
       [&](const std::string&) { return Join({kInstId, kTariff}, Squares(centre)); }},
      {"a far screen centre with a changed route",
       [&](VXPagingClientImpl&, TestCommand& t) {
         t.hasCentre = true;
         t.routeNow = route;
       },
       [&](const std::string&) { return Join({kInstId, kTariff}, Squares(centre)); }},
      {"a near screen centre with a changed route: the position",
       [&](VXPagingClientImpl&, TestCommand& t) {
         t.hasCentre = true;
         t.centre = GEO_POINT{55.7501, 37.6201};
         t.routeNow = route;
       },
       [&](const std::string&) { return Join({kInstId, kTariff}, Squares(here)); }},
  };
  for (const PeriodicCase& k : cases) {
    client.reset(new VXPagingClientImpl());
    command.routeNow.clear();
    command.simulator = command.hasCentre = false;
    command.centre = GEO_POINT{43.7384, 7.4246};
    vxtest::TestNow() += 86400;
    k.setup(*client, command);
    client->OutputMessage();
    std::vector<std::string> got = Sorted(All());
    std::vector<std::string> want = k.want(Now());
    // Blobs are compared up to their bytes: the route's are checked elsewhere.
    for (std::string& g : got)
      if (g.find(" 20:8:") != std::string::npos) g = g.substr(0, g.find(" 20:8:") + 6);
    EXPECT_EQ(got, want) << k.what;
  }
}

TEST_F(Periodic, SquaresEveryFourthExchangeAndTheStatisticsWhenASlotEnded) {
  std::vector<int> squares;
  for (int i = 1; i <= 9; ++i) {
    if (i == 6) client->ResetDinPoiCounter();
    client->OutputMessage();
    if (!Records(u"DPOI").empty()) squares.push_back(i);
    Drain();
  }
  EXPECT_EQ(squares, (std::vector<int>{1, 5, 6}));
  // A finished statistics slot goes with the next exchange.
  GetAdvStat().AddEvent(u"Grp", VX_ADV_POI_EVENT(0), 5, 1);
  vxtest::TestNow() += 1810;
  client->OutputMessage();
  bool found = false;
  for (const std::string& r : Records(u"ADDP")) found |= r.find("rec code=49 n=6 30:4:\"Grp\"") == 0;
  EXPECT_TRUE(found);
}

TEST_F(Periodic, AChangedRouteIsSentOnceAndThenKept) {
  client->SetMessagesType(8, true);
  command.routeNow = {Point(55.75, 37.62, 0, u"a"), Point(55.8, 37.7, 45700.1, u"b")};
  client->OutputMessage();
  EXPECT_EQ(Records(u"MESS").size(), 1u);
  Drain();
  client->OutputMessage();
  EXPECT_TRUE(Records(u"MESS").empty());
}

// ---- the switch and the announced result ----

TEST_F(PagingClient, SwitchingDropsStampsOnlyOnARealChange) {
  CDinPoiContainer& stamps = client->GetDinPoiContainer();
  const vx_vector<jFL> points(1);
  stamps.UpdateEventCode(3, 77, 5, points);
  client->SetActive(true);
  EXPECT_EQ(stamps.GetSquares().size(), 1u);
  EXPECT_TRUE(command.cleared.empty());
  client->SetActive(false);
  EXPECT_TRUE(stamps.GetSquares().empty() || stamps.GetSquares().begin()->second.empty());
  EXPECT_EQ(command.cleared, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(client->IsActive());
  stamps.UpdateEventCode(3, 78, 6, points);
  client->SetActive(false);
  EXPECT_EQ(stamps.GetSquares().at(3).size(), 1u);
  EXPECT_EQ(command.cleared.size(), 16u);
  client->SetActive(true);
  EXPECT_TRUE(stamps.GetSquares().empty() || stamps.GetSquares().begin()->second.empty());
  EXPECT_TRUE(client->IsActive());
}

TEST_F(PagingClient, AnAnnouncedUploadSaysItsSuccessOnce) {
  const unsigned char data[] = {1, 2};
  command.SetWaitFlag(true);
  client->OutputResult(0);
  EXPECT_TRUE(command.said.empty());
  ASSERT_EQ(client->SetBinaryData(u"me", u"b", data, 2), 1);
  client->OutputResult(kSrvProtNet);
  EXPECT_TRUE(command.said.empty());
  EXPECT_TRUE(command.GetWaitFlag());
  client->OutputResult(0);
  client->OutputResult(0);
  EXPECT_EQ(command.said, (std::vector<std::string>{"@say_data_send_succes"}));
  EXPECT_FALSE(command.GetWaitFlag());
}

}  // namespace

namespace {

// ---- dispatch ----

// A reply holding every listened code (with k parameters for code k % 3)
// and codes nobody listens to reaches each handler once, in reply order.
TEST_F(PagingClient, EveryListenedCodeOfAReplyReachesItsHandlerOnce) {
  const unsigned listened[] = {11, 6, 8, 13, 1, 12, 10, 15, 38, 18, 41, 42, 43, 44, 49, 50, 51};
  std::string records;
  std::vector<vxtest::HandledRecord> want;
  for (unsigned code : {7u, 17u, 99u}) records += (records.empty() ? "" : ",") + std::string("{\"code\": ") +
                                                std::to_string(code) + "}";
  for (unsigned code : listened) {
    std::string params;
    for (unsigned i = 0; i < code % 3; ++i) params += std::string(i ? "," : "") + "[6, 1, " + std::to_string(i) + "]";
    records += ",{\"code\": " + std::to_string(code) + ", \"params\": [" + params + "]}";
    want.push_back({code, code % 3, -1});
  }
  const std::string reply = vxtest::FromHex(vxtest::MessEnvelope("write", "{\"records\": [" + records + "]}"));
  auto* counting = new vxtest::CountingClient();
  client.reset(counting);
  client->Provider().OnPagingProtSuccess(reply.data(), int(reply.size()), 0);
  EXPECT_EQ(counting->calls, want);
  // Called directly, the profile code has its (empty) handler; others none.
  counting->calls.clear();
  client->IncomMessage(17, 0, nullptr);
  client->IncomMessage(99, 0, nullptr);
  EXPECT_EQ(counting->calls, (std::vector<vxtest::HandledRecord>{{17, 0, -1}}));
}

// ---- Init and the work space ----

TEST_F(PagingClient, InitKeepsTheIdentifierWithoutDashesAndAsksForItsBroadcastsAndId) {
  const std::string id = "0123-4567-89ab-" + std::string(300, 'z');
  ASSERT_EQ(client->Init(id.c_str(), 10, &command), 1);
  EXPECT_EQ(client->GetOwnIdentifier().GetAString(), "0123456789ab" + std::string(255 - 15, 'z'));
  EXPECT_EQ(client->GetParentWindow(), &command);
  EXPECT_EQ(client->Provider().GetExchangeInterval(), 10u);
  EXPECT_EQ(Records(u"MESS"), (std::vector<std::string>{"rec code=10 n=3 29:5:\"" + id + "\" 22:3:0.0 6:1:3"}));
  EXPECT_EQ(Records(u"MONI"), (std::vector<std::string>{"rec code=10 n=3 29:5:\"" + id + "\" 22:3:0.0 6:1:3",
                                                        "rec code=51 n=1 8:1:7"}));
  VXPagingClientImpl wide;
  ASSERT_EQ(wide.Init(u"ab-cd", 10, nullptr), 1);
  EXPECT_EQ(wide.GetOwnIdentifier().GetAString(), "abcd");
}

TEST_F(PagingClient, TheWorkSpaceMakesTheRealClientAndRunsItsProvider) {
  client.reset();
  SetSrvProtProcessManager(nullptr);
  const VxNeighbourFactories saved = VxGetNeighbourFactories();
  VxRegisterPagingClient();
  {
    VxWorkSpace workSpace;
    auto* pager = dynamic_cast<VXPagingClientImpl*>(workSpace.GetPagingClient());
    ASSERT_NE(pager, nullptr);
    workSpace.InitPaging("0123-4567", 10);
    EXPECT_EQ(pager->GetOwnIdentifier().GetAString(), "01234567");
    // The map's friends layer reads the client's own friends.
    pager->GetMonitoringContainer().Add(u"Ann", u"ann", u"g", false);
    VXPagingClient& shown = *workSpace.GetPagingClient();
    EXPECT_EQ(shown.GetMonObjects().size(), 1u);
    EXPECT_TRUE(workSpace.GetSrvProtProcessManager()->RemoveProcessManager(pager->GetMessProvider()));
  }
  VxSetNeighbourFactories(saved);
}

}  // namespace
